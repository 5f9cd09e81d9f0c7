"""shots.py names what it cannot render and lists on its sheet only what it rendered."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import shots  # noqa: E402


class ShotsTest(unittest.TestCase):
    def test_unknown_names_stop_the_run_with_the_list(self):
        for only, code in (("nosuch", 2), ("main,mian", 2), ("level99", 2)):
            with self.subTest(only):
                p = subprocess.run([sys.executable, os.path.join(HERE, "shots.py"), "--only", only, "--build", "/nonexistent"],
                                   capture_output=True, text=True)
                self.assertEqual(p.returncode, code, p.stderr)
                self.assertIn("no screen or moment named", p.stderr)
                for name in ("main", "shop", "level1"):
                    self.assertIn("\n  %s\n" % name, p.stderr + "\n")

    def test_the_sheet_has_headings_only_above_shots_taken(self):
        screens = [{"name": "main", "shots": [{"name": "main"}]}, {"name": "fail", "shots": [{"name": "cut", "burst": 2}]}]
        plan = {1: [("walls", "z", 10, 2)], 2: [("finish_tower", "z", 60, 2)]}
        with tempfile.TemporaryDirectory() as folder:
            for name in ("cut_2", "finish_tower_1"):
                open(os.path.join(folder, name + ".png"), "w").close()
            lines = shots.sheet_lines(screens, plan, folder, "en")
        self.assertEqual([l.split("\t")[0] for l in lines],
                         ["# Screens en", "cut_2", "# finish_tower (level 2), 0.2 s apart", "finish_tower 1"])


if __name__ == "__main__":
    unittest.main()
