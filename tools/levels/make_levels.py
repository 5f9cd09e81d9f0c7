#!/usr/bin/env python3
"""Writes assets/levels/level_NNN.json from the layouts below and checks that the sensible
choice of walls leaves enough length for every tower."""
import json, os, sys

OPS = {"+": "Add", "-": "Sub", "x": "Mult", "/": "Div"}
START_LENGTH = 12

def W(z, *walls, kind=None, x=0.0):
    kind = kind or {1: "Wall_Single", 2: "Wall_Two", 3: "Wall_Three"}[len(walls)]
    return {"ItemName": kind, "z": z, "x": x, "walls": walls}

def H(kind, z, x=0.0):
    return {"ItemName": kind, "z": z, "x": x}

def T(z, price, tall=False):
    return {"ItemName": "Tower_Tall" if tall else "Tower", "z": z, "x": 0.0, "price": price}

LEVELS = [
    (80, [W(15, "+5", "-3"), W(30, "x2", "+2"), W(45, "-4", "+6"), W(60, "+10", "/2")]),
    (90, [W(15, "+6", "-2"), W(28, "+3", "x2"), H("Blade", 45, 0.0), W(60, "-5", "+8"), W(74, "x2", "-6")]),
    (100, [W(15, "+8", "-4"), W(28, "x2", "+3"), W(42, "+6", "/2"), T(58, 10), W(72, "+5", "-5"), W(86, "x2", "+4")]),
    (100, [W(15, "+5", "-5", "x2"), H("Blade", 30, 1.8), W(42, "+10", "-3"), T(58, 12), H("Blade", 70, -1.8), W(82, "x2", "+6", "-8")]),
    (110, [W(15, "x2", "+4"), H("Spikes", 27, -1.4), W(38, "+8", "-6", "+2"), H("Hammer", 52, 1.6), W(64, "x3", "+5"), T(80, 20), W(95, "+6", "-2")]),
    (110, [W(14, "+6", "-4"), H("Blade_Slider", 26, 1.6), W(38, "x2", "+5", "-5"), T(52, 14), W(64, "+7", "/2"), H("Blade_Big", 76, 0.0), W(90, "x2", "+10")]),
    (120, [W(14, "+10", "-5"), H("ClampGate", 28), W(40, "x2", "+6"), H("Spikes_Wide", 52, -1.3), W(64, "+8", "x2", "-10"), T(80, 25), W(94, "+5", "-5"), W(106, "x2", "+3")]),
    (120, [W(14, "x2", "-3"), W(26, "+5", kind="Wall_Slider"), H("Hammer", 38, -1.5), W(50, "+8", "-8", "x2"), T(66, 20), H("Blade", 78, 1.5), W(90, "x3", "-6"), W(104, "+6", "/2")]),
    (130, [W(14, "+8", "-2"), H("Blade", 24, -1.6), W(34, "x2", "+5"), H("Spikes", 46, 1.4), W(56, "+12", "-9", "/2"), T(72, 28), H("ClampGate", 86), W(98, "x2", "+8"), W(112, "+5", "-5")]),
    (130, [W(14, "+6", "x2"), H("Blade_Slider", 26, -1.6), W(36, "x2", "-5"), T(50, 18), W(62, "+10", "-4", "x2"), H("Hammer", 74, 0.0), W(86, "x3", "+8"), H("Spikes_Wide", 98, 1.3), W(110, "+5", "-5")]),
    (140, [W(14, "x2", "+5"), H("Blade", 24, 1.6), H("Blade", 30, -1.6), W(40, "+10", "-5", "/2"), W(52, "x2", "+4"), T(66, 30), H("Blade_Big", 78, 1.9), W(90, "x3", "-10"), H("ClampGate", 104), W(116, "+8", "/2")]),
    (140, [W(14, "+8", "-4"), W(24, "x2", kind="Wall_Slider"), H("Spikes", 36, -1.4), W(46, "x2", "+6", "-6"), H("Hammer", 58, 1.6), T(72, 32, tall=True), W(86, "+12", "/2"), H("Blade_Slider", 98, 1.6), W(110, "x2", "+8"), W(124, "+6", "-8")]),
    (140, [W(12, "+10", "-5"), H("Blade", 22, 0.0), W(32, "x2", "+8"), H("Spikes_Wide", 44, 1.3), W(54, "-6", "x3"), T(68, 40), W(80, "+10", "-10"), H("Hammer", 92, -1.6), W(104, "x2", "/2", "+15"), H("Blade", 116, 1.6), W(126, "+5", "-5")]),
    (150, [W(12, "x2", "-6"), H("Blade_Slider", 22, 1.6), W(32, "+8", "x2", "-8"), T(46, 20), H("ClampGate", 58), W(68, "x3", "+10"), H("Blade_Big", 80, -1.9), W(90, "+12", "/3"), T(104, 40, tall=True), W(116, "x2", "-10"), H("Spikes", 128, 0.0), W(138, "+6", "-6")]),
    (150, [W(12, "+6", "-4"), H("Hammer", 22, 1.6), W(32, "x2", "+8"), W(42, "x2", kind="Wall_Slider"), H("Blade", 52, -1.6), W(62, "+10", "-8", "/2"), T(76, 36), H("Spikes_Wide", 88, -1.3), W(98, "x3", "-12"), H("Blade_Slider", 110, -1.6), W(120, "+10", "/2"), W(132, "x2", "+6")]),
    (150, [W(12, "x2", "+4"), H("Blade", 21, 1.6), H("Spikes", 27, -1.4), W(36, "+10", "-6", "x2"), T(50, 24), W(62, "x3", "/2"), H("Hammer", 72, 0.0), W(82, "+15", "-10"), H("Blade_Big", 94, 1.9), W(104, "x2", "-8", "+6"), T(118, 45, tall=True), W(130, "+8", "-4")]),
    (160, [W(12, "+8", "-4"), H("Blade_Slider", 21, 1.6), W(30, "x2", "+6"), H("ClampGate", 40), W(50, "x3", "-8", "+10"), H("Spikes_Wide", 62, 1.3), T(74, 40), W(86, "x2", kind="Wall_Slider"), H("Hammer", 96, -1.6), W(106, "+12", "/2"), H("Blade", 116, 0.0), W(126, "x2", "-15", "+5"), W(140, "+10", "-10")]),
    (160, [W(12, "x2", "-5"), H("Blade", 21, -1.6), W(30, "+10", "x2"), H("Hammer", 40, 1.6), W(50, "-8", "x3", "+6"), T(64, 35), H("Blade_Slider", 76, -1.6), W(86, "x2", "/2"), H("Spikes", 96, 1.4), W(106, "+15", "-10", "x2"), T(120, 60, tall=True), H("Blade_Big", 132, 1.9), W(142, "+8", "-8")]),
    (160, [W(12, "+10", "-6"), H("Spikes_Wide", 21, -1.3), W(30, "x2", "+8", "-4"), H("Blade_Slider", 40, 1.6), W(50, "x2", kind="Wall_Slider"), T(62, 30), H("ClampGate", 74), W(84, "x3", "-12"), H("Hammer", 94, 0.0), W(104, "+12", "/2", "-6"), H("Blade", 114, -1.6), W(124, "x2", "+10"), T(138, 50), W(150, "+10", "-10")]),
    (160, [W(12, "x2", "+6"), H("Blade", 20, 1.6), H("Blade", 26, -1.6), W(35, "+12", "-8", "x2"), H("Spikes_Wide", 46, 1.3), W(56, "x3", "/2"), T(68, 45, tall=True), H("Hammer", 80, -1.6), W(90, "x2", "-10"), H("Blade_Slider", 100, 1.6), W(110, "+15", "-5", "/3"), H("ClampGate", 120), W(130, "x2", "+8"), T(142, 60), W(152, "+10", "-10")]),
]

def grounds(length):
    out = [{"ItemName": "Ground_Start", "Position": [0, 0, -15], "Rotate": [0, 0, 0, 1], "Scale": [1, 1, 1]}]
    z = 0
    while z < length:
        rest = length - z
        piece = max([p for p in (10, 20, 30, 50) if p <= rest] or [10])
        out.append({"ItemName": "Ground_Straight_%d" % piece, "Position": [0, 0, z], "Rotate": [0, 0, 0, 1], "Scale": [1, 1, 1]})
        z += piece
    return out

def after(op, n, L):
    return {"+": L + n, "-": L - n, "x": L * n, "/": L // n if n else 0}[op]

def check(num, items):
    L = START_LENGTH
    for it in items:
        if "walls" in it:
            opts = [after(w[0], int(w[1:]), L) for w in it["walls"]]
            best = max(opts)
            if len(opts) == 1 and best <= L:
                continue
            L = best
        elif "price" in it:
            if L - it["price"] < 6:
                sys.exit("level %d: length %d is too short for the tower of %d at z=%d" % (num, L, it["price"], it["z"]))
            L -= it["price"]
    return L

def main(out_dir):
    for i, (length, items) in enumerate(LEVELS, start=1):
        final = check(i, items)
        cfgs = []
        for it in items:
            c = {"ItemName": it["ItemName"], "Position": [it["x"], 0, it["z"]], "Rotate": [0, 0, 0, 1], "Scale": [1, 1, 1]}
            if "walls" in it:
                c["WallNumList"] = [int(w[1:]) for w in it["walls"]]
                c["WallCalTypeList"] = [OPS[w[0]] for w in it["walls"]]
            if "price" in it:
                c["WallNumList"] = [it["price"]]
            cfgs.append(c)
        level = {"FinishPos": [0, 0, length], "LevelGroundCfgs": grounds(length), "LevelItemCfgs": cfgs}
        with open(os.path.join(out_dir, "level_%03d.json" % i), "w") as f:
            json.dump(level, f, indent=2)
            f.write("\n")
        print("level %2d: %3d units, %2d items, sensible end length %d" % (i, length, len(items), final))

if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "assets", "levels"))
