"""Headless plays of a level by the bot and by the simple strategies, and the difficulty read
from them: the share of the track the simple strategies leave unplayed, so a level that ends
most runs at its first hazard counts harder than one that ends them at its last."""
import json, os, subprocess

# Straight ahead, stick held left, stick held right, and 20 seeded random weaves.
SIMPLE = ["straight", "left", "right"] + ["weave:%d" % s for s in range(1, 21)]


def play(app, level, strategy, tmp, assets=None, fps=None):
    tag = "%02d-%s%s" % (level, strategy.replace(":", ""), "-%d" % fps if fps else "")
    dump = os.path.join(tmp, tag + ".json")
    cmd = [app, "--headless", "--data-dir", os.path.join(tmp, tag), "--level", str(level), "--strategy", strategy,
           "--until", "Win,Fail", "--seconds", "150", "--dump", dump]
    if assets:
        cmd += ["--assets", assets]
    if fps:
        cmd += ["--frame-time", "%.10f" % (1.0 / fps)]
    run = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if run.returncode not in (0, 3) or not os.path.exists(dump):
        raise RuntimeError("%s: exit %d: %s" % (" ".join(cmd), run.returncode, run.stderr.strip()))
    with open(dump) as f:
        d = json.load(f)
    return {"state": d["gameState"], "length": d["snake"]["length"], "z": d["snake"]["head"][2], **(d.get("autoplay") or {})}


def unplayed(runs, finish):
    """`runs` maps each simple strategy to its play."""
    return sum(0.0 if runs[s]["state"] == "Win" else 1.0 - max(0.0, min(1.0, runs[s]["z"] / finish)) for s in SIMPLE) / len(SIMPLE)


def parse_levels(text, count):
    """"1-10,15" as a list of level numbers; every level when empty."""
    if not text:
        return list(range(1, count + 1))
    out = []
    for part in text.split(","):
        a, _, b = part.partition("-")
        out += range(int(a), int(b or a) + 1)
    return out
