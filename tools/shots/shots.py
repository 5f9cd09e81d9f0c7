#!/usr/bin/env python3
"""Renders every screen and key moment of the game, in each language, into a folder with a
contact sheet per language.

    tools/shots/shots.py [--out shots] [--build build] [--lang en,zh-Hans] [--only NAME,...]
    tools/shots/shots.py --readme     the README's pictures: docs/pictures/game_LANG.jpg
    tools/shots/shots.py --motion     the moments in motion: docs/pictures/motion/NAME_LANG.jpg

Screens come from tools/shots/screens.json. Key moments (walls, each hazard, a tower climb and
break, both finishes) come from the levels: a headless run of each level with the bot finds when
the head reaches each item, then a window under Xvfb replays the same run (same seed, clock and
fixed frame time) and takes a burst of shots 0.2 s apart. Shot times in screens.json may be
given relative to a game state ("Fail+1.6", "Fail-0.3"), found the same way. --motion takes the
"motion" list of screens.json instead: each entry's bursts (0.1 s apart unless it says "gap") make
one sheet per language, to see how a moment moves. --only takes screen names and
moment levels (level3); an unknown name stops the run with the list of names. Progress shows on
stderr; the last line names the sheets written.
"""
import argparse
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from progress import Progress  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
FRAME_TIME = "0.0166666667"
NOW = "2026-03-02T10:00:00"
BURST_GAP = 0.2
SAMPLE_GAP = 0.05


def base_args(lang, data_dir):
    return ["--lang", lang, "--seed", "1", "--now", NOW, "--frame-time", FRAME_TIME, "--data-dir", data_dir]


def run(cmd, what):
    p = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if p.returncode not in (0,):
        tail = "\n".join(p.stderr.strip().splitlines()[-3:])
        raise RuntimeError(f"{what}: exit {p.returncode}\n{tail}")


def timeline(app, lang, args, steps, seconds, work):
    """Samples a headless run every SAMPLE_GAP s: [(time, state, head z)]."""
    os.makedirs(work, exist_ok=True)
    samples, t = [], 1.0
    while t < seconds:
        samples.append({"at": round(t, 3), "dump": os.path.join(work, f"t{len(samples):05d}.json")})
        t += SAMPLE_GAP
    script = os.path.join(work, "script.json")
    with open(script, "w") as f:
        json.dump(sorted(steps + samples, key=lambda s: s["at"]), f)
    run([app, "--headless", *base_args(lang, os.path.join(work, "data")), *args, "--script", script,
         "--seconds", str(seconds)], "timeline " + " ".join(args))
    out = []
    for s in samples:
        if not os.path.exists(s["dump"]):
            continue
        with open(s["dump"]) as f:
            d = json.load(f)
        head = (d.get("snake") or {}).get("head") or [0, 0, 0]
        out.append((s["at"], d["gameState"], head[2]))
    return out


def when_state(tl, state):
    for t, s, _ in tl:
        if s == state:
            return t
    return None


def when_z(tl, z):
    for t, s, hz in tl:
        if s not in ("Playing", "MoveToFinishPoint", "EndShow", "EndShow_Tower", "Win"):
            continue
        if hz >= z:
            return t
    return None


def resolve(at, tl):
    if isinstance(at, (int, float)):
        return float(at)
    m = re.fullmatch(r"([A-Za-z_]+)([+-])([0-9.]+)", at)
    if not m:
        raise ValueError(f"bad time '{at}'")
    t = when_state(tl, m.group(1))
    offset = float(m.group(3)) * (1 if m.group(2) == "+" else -1)
    return None if t is None else t + offset


def level_files():
    """The level list of config/game.json, in play order: --level N plays entry N."""
    with open(os.path.join(ROOT, "assets", "config", "game.json")) as f:
        return json.load(f)["LevelCfgDatas"]


def level_record(level):
    with open(os.path.join(ROOT, "assets", level_files()[level - 1])) as f:
        return json.load(f)


def level_items(level):
    return [(i["ItemName"], i["Position"][2]) for i in level_record(level)["LevelItemCfgs"]]


def level_finish(level):
    return level_record(level)["FinishPos"][2]


def level_count():
    return len(level_files())


def moment_plan():
    """{level: [(name, kind, arg, burst)]}: the first wall, the first of each hazard, the first
    tower, and both kinds of finish (odd levels end in a shaft, even ones at a tower)."""
    plan, seen = {}, set()
    plan.setdefault(1, []).append(("walls", "z", level_items(1)[0][1] - 2.5, 4))
    for n in range(1, level_count() + 1):
        for name, z in level_items(n):
            kind = "tower" if name.startswith("Tower") else name
            if name in ("Wall_Two", "Wall_Three") or kind in seen:
                continue
            seen.add(kind)
            if kind == "tower":
                plan.setdefault(n, []).append(("tower_" + name.lower(), "z", z - 3.0, 8))
            else:
                prefix = "wall_" if name.startswith("Wall") else "hazard_"
                plan.setdefault(n, []).append((prefix + name.lower().removeprefix("wall_"), "z", z - 3.5, 4))
    # The whole end of each: the wait at the edge, the hand-over to the shaft's camera and the dive;
    # the run-up, the climb and the break. The climb of a finish tower happens while the state is
    # still Playing.
    plan.setdefault(1, []).append(("finish_shaft", "state", "EndShow", 18))
    plan.setdefault(2, []).append(("finish_tower", "z", level_finish(2) - 4.0, 18))
    return plan


# The README's pictures, in order: (label, shot name, the screen or moment level that makes it).
README_SHOTS = [("main panel", "main", "main"), ("play", "play", "play"),
                ("shaft finish", "finish_shaft_17", "level1"), ("shop", "shop_common", "shop")]
README_DIR = os.path.join(ROOT, "docs", "pictures")
MOTION_DIR = os.path.join(README_DIR, "motion")
MOTION_GAP = 0.1


def sheet_lines(screens, plan, folder, lang):
    """The contact sheet's listing: the screens in the order of screens.json, then the moments,
    each heading only above shots that were taken (files in `folder`)."""
    groups = [("Screens " + lang, [])]
    for sc in screens:
        for s in sc["shots"]:
            for k in range(s.get("burst", 1)):
                name = s["name"] + (f"_{k + 1}" if s.get("burst", 1) > 1 else "")
                groups[0][1].append((name, os.path.join(folder, name + ".png")))
    for level, moments in sorted(plan.items()):
        for name, _, _, burst in moments:
            groups.append((f"{name} (level {level}), {BURST_GAP} s apart",
                           [(f"{name} {k + 1}", os.path.join(folder, f"{name}_{k + 1}.png")) for k in range(burst)]))
    lines = []
    for heading, shots in groups:
        taken = [f"{label}\t{path}" for label, path in shots if os.path.exists(path)]
        if taken:
            lines += ["# " + heading] + taken
    return lines


def window_run(app, lang, args, steps, shots, work, out_dir):
    """shots: [(time, file name)]."""
    os.makedirs(work, exist_ok=True)
    script = [dict(s) for s in steps]
    end = 0.0
    for t, name in shots:
        script.append({"at": round(t, 3), "screenshot": os.path.join(out_dir, name + ".png")})
        end = max(end, t)
    script.append({"at": round(end + 0.1, 3), "quit": True})
    path = os.path.join(work, "script.json")
    with open(path, "w") as f:
        json.dump(sorted(script, key=lambda s: s["at"]), f)
    run(["xvfb-run", "-a", "-s", "-screen 0 540x960x24", app, *base_args(lang, os.path.join(work, "data")),
         "--size", "540x960", *args, "--script", path, "--seconds", str(end + 2.0)], "window " + " ".join(args))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", default="shots")
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--app", help="the game binary (default: BUILD/app/wyrmpath)")
    ap.add_argument("--lang", default="en,zh-Hans")
    ap.add_argument("--only", help="comma-separated screen names or moment levels (level3)")
    ap.add_argument("--readme", action="store_true", help="render only the README's pictures into docs/pictures/")
    ap.add_argument("--motion", action="store_true",
                    help="render the moments in motion of screens.json into docs/pictures/motion/")
    ap.add_argument("--jobs", type=int, default=4)
    o = ap.parse_args()

    if o.readme and o.motion:
        sys.exit("shots: --readme and --motion each render their own set; give one")
    with open(os.path.join(HERE, "screens.json")) as f:
        screens = json.load(f)["motion" if o.motion else "screens"]
    plan = {} if o.motion else moment_plan()
    names = [sc["name"] for sc in screens] + ["level%d" % n for n in sorted(plan)]
    if o.readme:
        if o.only:
            sys.exit("shots: --readme renders its own set; leave out --only")
        o.only = ",".join(sorted({source for _, _, source in README_SHOTS}))
    only = set(o.only.split(",")) if o.only else None
    unknown = sorted(only - set(names)) if only else []
    if unknown:
        print("shots: no screen or moment named %s; the names are:\n  %s" % (
            ", ".join("'%s'" % u for u in unknown), "\n  ".join(names)), file=sys.stderr)
        return 2

    app = o.app or os.path.join(o.build, "app", "wyrmpath")
    sheet = os.path.join(o.build, "tools", "shots", "contact_sheet")
    for exe in (app, sheet):
        if not os.access(exe, os.X_OK):
            sys.exit(f"shots: '{exe}' is missing; build first (scripts/setup.sh build)")
    if not shutil.which("xvfb-run"):
        sys.exit("shots: xvfb-run is missing (apt-get install xvfb)")
    langs = o.lang.split(",")
    os.makedirs(o.out, exist_ok=True)
    tmp = tempfile.mkdtemp(prefix="wyrm-shots-")

    def do_screen(lang, sc):
        work = os.path.join(tmp, lang, sc["name"])
        args, steps = sc.get("args", []), sc.get("steps", [])
        relative = [s for s in steps + sc["shots"] if isinstance(s["at"], str)]
        tl = []
        if relative:
            tl = timeline(app, lang, args, [s for s in steps if not isinstance(s["at"], str)], 40.0, work + "-tl")
        fixed = []
        for s in steps:
            t = resolve(s["at"], tl)
            if t is None:
                return [f"{lang}/{sc['name']}: step at {s['at']} never came"]
            fixed.append({**s, "at": t})
        shots, missed = [], []
        for s in sc["shots"]:
            t = resolve(s["at"], tl)
            if t is None:
                missed.append(f"{lang}/{s['name']}: {s['at']} never came")
                continue
            gap = s.get("gap", MOTION_GAP if o.motion else BURST_GAP)
            for k in range(s.get("burst", 1)):
                shots.append((t + k * gap, s["name"] + (f"_{k + 1}" if s.get("burst", 1) > 1 else "")))
        window_run(app, lang, args, fixed, shots, work, os.path.join(o.out, lang))
        return missed

    def do_level(lang, level, moments):
        work = os.path.join(tmp, lang, f"level{level}")
        args = ["--level", str(level), "--autoplay"]
        tl = timeline(app, lang, args, [], 45.0, work + "-tl")
        shots, missed = [], []
        for name, kind, arg, burst in moments:
            t = when_z(tl, arg) if kind == "z" else when_state(tl, arg)
            if t is None:
                missed.append(f"{lang}/{name}: level {level} never got there")
                continue
            for k in range(burst):
                shots.append((t + k * BURST_GAP, f"{name}_{k + 1}"))
        if shots:
            window_run(app, lang, args, [], shots, work, os.path.join(o.out, lang))
        return missed

    jobs = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=o.jobs) as pool:
        for lang in langs:
            os.makedirs(os.path.join(o.out, lang), exist_ok=True)
            for sc in screens:
                if not only or sc["name"] in only:
                    jobs.append(pool.submit(do_screen, lang, sc))
            for level, moments in sorted(plan.items()):
                if not only or f"level{level}" in only:
                    jobs.append(pool.submit(do_level, lang, level, moments))
        progress = Progress("shots", len(jobs), "runs")
        problems = []
        for j in concurrent.futures.as_completed(jobs):
            try:
                problems += j.result()
            except (RuntimeError, OSError) as e:
                problems.append(str(e))
            progress.step()
        progress.finish()

    def compose(lang, lines, out, columns, thumb):
        listing = os.path.splitext(out)[0] + ".txt"
        with open(listing, "w") as f:
            f.write("\n".join(lines) + "\n")
        subprocess.run([sheet, "--out", out, "--columns", str(columns), "--thumb", str(thumb), listing], check=True)
        return listing

    written = []
    for lang in langs:
        if o.motion:
            os.makedirs(MOTION_DIR, exist_ok=True)
            for sc in screens:
                if only and sc["name"] not in only:
                    continue
                lines = []
                for s in sc["shots"]:
                    gap = s.get("gap", MOTION_GAP)
                    for k in range(s.get("burst", 1)):
                        path = os.path.join(o.out, lang, f"{s['name']}_{k + 1}.png")
                        if os.path.exists(path):
                            lines.append(f"{s['name']} +{k * gap:.1f} s\t{path}")
                if not lines:
                    problems.append(f"{lang}/{sc['name']}: no shot was taken; no sheet")
                    continue
                out = os.path.join(MOTION_DIR, f"{sc['name']}_{lang}.jpg")
                os.remove(compose(lang, lines, out, sc.get("columns", 10), 150))
                written.append(out)
            continue
        if o.readme:
            shot = lambda name: os.path.join(o.out, lang, name + ".png")
            lines = [f"{label}\t{shot(name)}" for label, name, _ in README_SHOTS if os.path.exists(shot(name))]
            if len(lines) < len(README_SHOTS):
                problems.append(f"{lang}: the README's pictures are incomplete; docs/pictures left as they were")
                continue
            os.makedirs(README_DIR, exist_ok=True)
            out = os.path.join(README_DIR, f"game_{lang}.jpg")
            os.remove(compose(lang, lines, out, len(README_SHOTS), 200))
            written.append(out)
            continue
        lines = sheet_lines(screens, plan, os.path.join(o.out, lang), lang)
        if not lines:
            problems.append(f"{lang}: no shot was taken; no sheet")
            continue
        out = os.path.join(o.out, f"sheet_{lang}.png")
        compose(lang, lines, out, 8, 200)
        written.append(out)
    shutil.rmtree(tmp, ignore_errors=True)
    for p in problems:
        print("shots: " + p, file=sys.stderr)
    print("shots: " + (" ".join(written) if written else "nothing written"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
