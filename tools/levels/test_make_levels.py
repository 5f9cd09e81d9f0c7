"""The generator keeps hand-made and hand-edited levels, follows the level list of the config,
and names what it refuses. Each case works on a copy of the assets folder."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))
SCRIPT = os.path.join(HERE, "make_levels.py")


class MakeLevelsTest(unittest.TestCase):
    def setUp(self):
        self.dir = None
        self.fresh()

    def fresh(self):
        """A new copy of the config and the levels."""
        self.tearDown()
        self.dir = tempfile.mkdtemp(prefix="wyrm-levels-")
        for part in ("config", "levels"):
            shutil.copytree(os.path.join(ASSETS, part), os.path.join(self.dir, part))

    def tearDown(self):
        if self.dir:
            shutil.rmtree(self.dir)
        self.dir = None

    def path(self, rel):
        return os.path.join(self.dir, rel)

    def run_tool(self, *args):
        p = subprocess.run([sys.executable, SCRIPT, "--assets", self.dir, *args], capture_output=True, text=True)
        return p.returncode, p.stdout + p.stderr

    def load(self, rel):
        with open(self.path(rel)) as f:
            return json.load(f)

    def save(self, rel, data):
        with open(self.path(rel), "w") as f:
            json.dump(data, f, indent=2)

    def edit(self, rel, drop_mark=False):
        level = self.load(rel)
        level["LevelItemCfgs"][0]["WallNumList"][0] += 1
        if drop_mark:
            del level["_comment"]
        self.save(rel, level)
        return level

    def test_the_generated_levels_are_left_as_they_are_when_nothing_changed(self):
        before = {n: self.load("levels/" + n) for n in os.listdir(self.path("levels"))}
        code, out = self.run_tool()
        self.assertEqual(code, 0, out)
        self.assertNotIn("written:", out)
        self.assertEqual(before, {n: self.load("levels/" + n) for n in os.listdir(self.path("levels"))})

    def test_hand_edits(self):
        cases = [
            # (what, edit keeps the mark, exit code, the edit survives, text in the output)
            ("an edited generated level stops the run", False, 1, True, "levels/level_007.json changed since it was generated"),
            ("a level whose mark was deleted is hand-made and kept", True, 0, True, "level_007.json  Meadow  by hand"),
        ]
        for what, drop, code, survives, text in cases:
            with self.subTest(what):
                self.fresh()
                edited = self.edit("levels/level_007.json", drop_mark=drop)
                other = self.load("levels/level_008.json")
                os.remove(self.path("levels/level_009.json"))
                got, out = self.run_tool()
                self.assertEqual(got, code, out)
                self.assertIn(text, out)
                self.assertEqual(self.load("levels/level_007.json") == edited, survives)
                self.assertEqual(self.load("levels/level_008.json"), other)
                # A refused run writes nothing, not even a missing level; a run that goes on writes it.
                self.assertEqual(os.path.exists(self.path("levels/level_009.json")), code == 0)
                code2, out2 = self.run_tool("--verify")
                self.assertEqual(code2, 1 if code else 0, out2)

    def test_the_level_list_comes_from_the_config(self):
        with open(self.path("config/game.json")) as f:
            game = json.load(f)
        mine = self.load("levels/level_002.json")
        del mine["_comment"]
        self.save("levels/my_level.json", mine)
        # Level 40 leaves the list, a hand-made level joins it at the front.
        game["LevelCfgDatas"] = ["levels/my_level.json"] + game["LevelCfgDatas"][:-1]
        with open(self.path("config/game.json"), "w") as f:
            json.dump(game, f)
        os.remove(self.path("levels/level_040.json"))
        code, out = self.run_tool()
        self.assertEqual(code, 0, out)
        self.assertTrue(out.startswith("levels/my_level.json  Meadow  by hand"), out)
        self.assertEqual(out.count("\n"), 40)
        self.assertFalse(os.path.exists(self.path("levels/level_040.json")))
        self.assertEqual(self.load("levels/my_level.json"), mine)
        with open(self.path("config/game.json")) as f:
            self.assertEqual(json.load(f), game)

    def test_faults_are_named(self):
        cases = [
            ("a listed file that is missing", "levels/gone.json", None, "levels/gone.json: the level list names it, but there is no such file"),
            ("a file that is not JSON", "levels/bad.json", "{", "levels/bad.json: not valid JSON"),
            ("an unknown template", "levels/odd.json",
             {"FinishPos": [0, 0, 40], "LevelGroundCfgs": [], "LevelItemCfgs": [{"ItemName": "Wall_Four", "Position": [0, 0, 10]}]},
             "levels/odd.json: field 'LevelItemCfgs[0].ItemName': unknown item template 'Wall_Four'"),
            ("a number an item does not take", "levels/odd.json",
             {"FinishPos": [0, 0, 40], "LevelGroundCfgs": [],
              "LevelItemCfgs": [{"ItemName": "Wall_Single", "Position": [0, 0, 10], "WallNumList": [1], "WallCalTypeList": [2]}]},
             "levels/odd.json: field 'LevelItemCfgs[0].WallNumList[0]': Wall_Single Mult 1 is outside 2..9"),
        ]
        for what, rel, content, text in cases:
            with self.subTest(what):
                self.fresh()
                if content is not None:
                    with open(self.path(rel), "w") as f:
                        f.write(content if isinstance(content, str) else json.dumps(content))
                with open(self.path("config/game.json")) as f:
                    game = json.load(f)
                game["LevelCfgDatas"].append(rel)
                with open(self.path("config/game.json"), "w") as f:
                    json.dump(game, f)
                code, out = self.run_tool("--check")
                self.assertEqual(code, 1, out)
                self.assertIn(text, out)


if __name__ == "__main__":
    unittest.main()
