#!/usr/bin/env python3
"""Writes the generated levels in assets/levels/ and checks every level in the list of
config/game.json: known templates, numbers each item accepts, and a finish deep enough for the
longest snake the walls allow.

    make_levels.py            write the generated levels, then check every level
    make_levels.py --check    only check the files as they are (hand edits included)
    make_levels.py --verify   fail unless the generated levels and the template table in
                              docs/levels.md are what this script makes (the test suite runs it)
    make_levels.py --docs     rewrite the template table in docs/levels.md
    --assets DIR              the assets folder to read and write (default: the tree's)

The level list is the one in config/game.json. A file levels/level_NNN.json is the generator's
when it carries the generator's "_comment" line: it is written from recipe NNN (levels 1-5 are
written out by hand below and teach the walls one sign at a time; the others are laid out from a
list of what each level brings and a difficulty aim, with a seeded random source, so a rerun
writes the same files). A file without that line is hand-made and never written. A generated
file changed since it was written is not overwritten: the run stops and names it. Delete a
generated file to have it written afresh; delete its "_comment" line to keep it as edited.
tools/levels/fit chooses each level's draw (draws.json) by playing the candidates."""
import hashlib, json, os, random, re, sys

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "..", "..", "assets")
OPS = {"+": "Add", "-": "Sub", "x": "Mult", "/": "Div"}
SIGN = {v: k for k, v in OPS.items()}

# The game's rules as content/LevelRules.hpp has them (a test of the content suite compares):
# the snake's length at the start, what the main panel's video offer can add before the run, and
# the deepest pad the finish builds (labelled with this length; the shaft is sized to it).
START_LENGTH = 12
START_OFFER = 20
FINISH_MAX_LENGTH = 600
WORLDS = ["Meadow", "Canyon", "Frost", "Ember"]

# The template table the game is built with: what each piece takes, and the numbers accepted.
TABLE_FILE = os.path.join(ASSETS, "config", "level_templates.json")
with open(TABLE_FILE) as _f:
    TABLE = json.load(_f)
ITEMS = {t["Name"]: {"walls": len(t["Walls"])} if t.get("Walls") else {"tower": True} if t.get("Tower") else {}
         for t in TABLE["Items"]}
# The walls of each item as its template builds them: [(operation, number)].
TEMPLATE_WALLS = {t["Name"]: [(OPS[w[0]], int(w[1:])) for w in t.get("Walls", [])] for t in TABLE["Items"]}
GROUNDS = {g["Name"]: g["Length"] for g in TABLE["Grounds"]}
NUM_RANGE = {op: tuple(TABLE["Numbers"][op]) for op in OPS.values()}
TOWER_RANGE = tuple(TABLE["Numbers"]["Tower"])
TOWER_FLOOR = 6  # the length the best path must keep after paying a tower
DOCS_FILE = os.path.join(HERE, "..", "..", "docs", "levels.md")


class LevelError(Exception):
    pass


def after(op, n, L):
    """The length a wall leaves, as the game works it out: division truncates toward zero."""
    if op == "Div":
        return 0 if n == 0 else (abs(L) // abs(n)) * (1 if (L < 0) == (n < 0) else -1)
    return {"Add": L + n, "Sub": L - n, "Mult": L * n}[op]


def op_name(op):
    """An operation as a level file may give it: its name or its number 0..3."""
    return ["Add", "Sub", "Mult", "Div"][op] if isinstance(op, int) and not isinstance(op, bool) and 0 <= op <= 3 else op


def placed_walls(item):
    """The walls of a placed item as the game builds them: the template's, with the record's
    numbers and operations over the first ones."""
    walls = list(TEMPLATE_WALLS.get(item["ItemName"], []))
    nums, ops = item.get("WallNumList", []), item.get("WallCalTypeList", [])
    for i, n in enumerate(nums[:len(walls)]):
        walls[i] = (op_name(ops[i]) if i < len(ops) else walls[i][0], n)
    return walls


def best_path(level, start):
    """Longest length the walls allow, and the lowest length left after a tower on that path.
    Every operation keeps a longer snake at least as long, so the best wall of each group in turn
    is the best path; a lone wall is passed by when it would not lengthen the snake."""
    L, low = start, None
    for it in sorted(level["LevelItemCfgs"], key=lambda c: c["Position"][2]):
        rule = ITEMS.get(it["ItemName"], {})
        nums = it.get("WallNumList", [])
        if rule.get("walls"):
            opts = [after(op, n, L) for op, n in placed_walls(it)]
            L = max(opts) if len(opts) > 1 else max(L, opts[0])
        elif rule.get("tower") and nums:
            L -= nums[0]
            low = L if low is None else min(low, L)
    return L, low


def check_level(name, level):
    try:
        return check_record(name, level)
    except (KeyError, TypeError, ValueError, IndexError) as e:
        raise LevelError("%s: not a level record the checker can read (%s: %s)" % (name, type(e).__name__, e))


def check_record(name, level):
    def fail(field, why):
        raise LevelError("%s: field '%s': %s" % (name, field, why))
    for i, g in enumerate(level.get("LevelGroundCfgs", [])):
        if g.get("ItemName") not in GROUNDS:
            fail("LevelGroundCfgs[%d].ItemName" % i, "unknown ground template '%s'" % g.get("ItemName"))
    for i, it in enumerate(level.get("LevelItemCfgs", [])):
        item = "LevelItemCfgs[%d]" % i
        kind = it.get("ItemName")
        if kind not in ITEMS:
            fail(item + ".ItemName", "unknown item template '%s'" % kind)
        rule, nums, ops = ITEMS[kind], it.get("WallNumList", []), it.get("WallCalTypeList", [])
        if rule.get("walls"):
            if len(nums) > rule["walls"]:
                fail(item + ".WallNumList", "%s has %d walls, %d numbers given" % (kind, rule["walls"], len(nums)))
            for k, n in enumerate(nums):
                op = op_name(ops[k]) if k < len(ops) else TEMPLATE_WALLS[kind][k][0]
                if op not in NUM_RANGE:
                    fail("%s.WallCalTypeList[%d]" % (item, k), "unknown operation '%s'" % op)
                lo, hi = NUM_RANGE[op]
                if not lo <= n <= hi:
                    fail("%s.WallNumList[%d]" % (item, k), "%s %s %d is outside %d..%d" % (kind, op, n, lo, hi))
        elif rule.get("tower"):
            if len(nums) != 1:
                fail(item + ".WallNumList", "%s takes one number, %d given" % (kind, len(nums)))
            if not TOWER_RANGE[0] <= nums[0] <= TOWER_RANGE[1]:
                fail(item + ".WallNumList[0]", "tower number %d is outside %d..%d" % (nums[0], *TOWER_RANGE))
        elif nums or ops:
            fail(item + ".WallNumList", "%s takes no numbers" % kind)
    best, low = best_path(level, START_LENGTH)
    if low is not None and low < TOWER_FLOOR:
        fail("LevelItemCfgs", "the best path is left with length %d after a tower (at least %d)" % (low, TOWER_FLOOR))
    longest, _ = best_path(level, START_LENGTH + START_OFFER)
    if longest > FINISH_MAX_LENGTH:
        fail("FinishPos", "the best path reaches length %d; the finish holds up to %d" % (longest, FINISH_MAX_LENGTH))
    return best, longest


# ---- authoring helpers: z is along the track, x across it (lanes at about -2.3, 0, 2.3)

def W(z, *walls, kind=None, x=0.0):
    kind = kind or {1: "Wall_Single", 2: "Wall_Two", 3: "Wall_Three"}[len(walls)]
    return {"ItemName": kind, "z": z, "x": x, "walls": walls}


def H(kind, z, x=0.0):
    return {"ItemName": kind, "z": z, "x": x}


def T(z, price, tall=False):
    return {"ItemName": "Tower_Tall" if tall else "Tower", "z": z, "x": 0.0, "price": price}


# The teaching start: a straight-ahead run passes every sign before anything can cut it.
HAND = {
    # Only adding walls; one easy choice (both gain, one gains more).
    1: (82, [W(14, "+4"), W(28, "+6"), W(44, "+3", "+10"), W(60, "+8")]),
    # Subtracting walls: one across the middle, then choices with a loss on one side.
    2: (92, [W(14, "+6"), W(28, "+8", "-4"), W(42, "-3"), W(56, "+5", "+10", "-2"), W(72, "+6", x=-2.3)]),
    # The first multiply, and a blade on the lane of a bonus wall: the middle stays safe.
    3: (104, [W(14, "+5"), W(28, "x2", "+4"), W(42, "+8", x=-2.3), H("Blade", 52, -2.3), W(64, "+6", "x2", "-5"),
              W(80, "+10", "-6"), W(90, "+4", x=2.3)]),
    # The first tower: the walls before it pay for it.
    4: (112, [W(14, "+6", "-4"), W(28, "x2", "+5"), H("Blade", 38, 2.3), W(48, "+8", "-5", "x2"), T(64, 12),
              W(78, "+10", "-3"), H("Blade", 88, -2.3), W(98, "x2", "+6")]),
    # Breather.
    5: (86, [W(14, "+8", "+3"), W(28, "x2", "-2"), W(42, "+10", x=-2.3), T(56, 8), W(68, "+6", "x2")]),
}

# What each later level brings: a new thing, or two known ones together. Breathers bring nothing.
BRINGS = {
    6: ["div"], 7: ["spikes"], 8: ["hammer"], 9: ["three", "tower"], 10: [],
    11: ["slider"], 12: ["wall_slider"], 13: ["gate"], 14: ["spikes_wide"], 15: [],
    16: ["slider", "tower"], 17: ["tower_tall"], 18: ["blade_big"], 19: ["hammer", "spikes_wide"], 20: [],
    21: ["pair"], 22: ["three", "div"], 23: ["gate", "tower"], 24: ["tower_pair"], 25: [],
    26: ["slider", "pair"], 27: ["row"], 28: ["div", "tower_tall"], 29: ["blade_big", "hammer"], 30: [],
    31: ["single_trap"], 32: ["row", "tower"], 33: ["pair", "spikes_wide"], 34: ["tower_pair", "slider"], 35: [],
    36: ["row", "div"], 37: ["blade_big", "pair"], 38: ["tower_tall", "row"], 39: ["row", "tower_pair"], 40: [],
}
HAZARD_OF = {"blade": "Blade", "spikes": "Spikes", "hammer": "Hammer", "slider": "Blade_Slider",
             "spikes_wide": "Spikes_Wide", "blade_big": "Blade_Big"}
LANES = [-2.3, 0.0, 2.3]


def known_before(n):
    k = {"add", "sub", "mult", "blade", "tower", "single"}
    for m in range(6, n):
        k.update(BRINGS[m])
    return k


def aim(n):
    """0..1, the share of the track the simple strategies should leave unplayed. Each world rises
    from its start to its end, every fifth level is a breather, and each world starts and peaks
    above the one before, so the whole curve rises as a sawtooth."""
    world, pos = (n - 1) // 10, (n - 1) % 10
    start, peak = 0.22 + 0.08 * world, 0.54 + 0.09 * world
    if pos == 4:
        return start - 0.04
    if pos == 9:
        return start + 0.06
    return start + (peak - start) * (pos if pos < 4 else pos - 1) / 7


# What a level's own new thing costs of its hazard budget: the hazards it puts on the track.
FEATURE_COST = {"slider": 1, "spikes": 1, "hammer": 1, "spikes_wide": 1, "blade_big": 1, "gate": 1, "pair": 2, "row": 2}


def choice(rng, L, d, known, three, mults):
    """One wall group: the best option first, then the worse ones. `mults` counts the multiplying
    walls so far: doubling a snake that took the start offer soon outgrows any shaft."""
    if "mult" in known and mults < 3 and L < 60 + 40 * d and rng.random() < 0.55:
        best = "x%d" % (3 if L < 20 and mults == 0 and rng.random() < 0.5 else 2)
    else:
        best = "+%d" % rng.choice([6, 8, 10, 12, 15, 20] if L > 40 else [5, 6, 8, 10])
    bad = []
    cut = max(2, int(L * (0.15 + 0.35 * d)))
    pool = ["-%d" % cut, "+%d" % rng.choice([1, 2, 3])]
    if "div" in known and L >= 16:
        pool.append("/2")
        if d > 0.55:
            pool.append("/3" if L >= 24 else "/2")
    rng.shuffle(pool)
    bad = pool[: 2 if three else 1]
    opts = [best] + bad
    rng.shuffle(opts)
    return opts


def hazard_row(rng, n, z, d, known, focus, feature, room):
    """Hazards in one gap between wall rows, starting at z; there is always a lane left free.
    Returns the items and how far along the track they reach."""
    kinds = [HAZARD_OF[k] for k in HAZARD_OF if k in known and not (k == "blade_big" and d < 0.3)]
    if feature == "pair":
        kinds = [k for k in kinds if k in ("Blade", "Hammer", "Spikes")]
    kind = HAZARD_OF[feature] if feature in HAZARD_OF else rng.choice(kinds)
    if kind == "Blade_Slider":
        return [H(kind, z, 0.0)], 0
    if kind == "Spikes_Wide":
        return [H(kind, z, rng.choice([-1.3, 1.3]))], 0
    # Easy hazards sit mostly on a side; harder ones more often in the middle, where most runs go,
    # and now and then right in the lane the best wall pulled the snake into.
    lane = focus if rng.random() < 0.15 + 0.3 * d else (rng.choice([-2.3, 2.3]) if rng.random() < 0.85 - 0.6 * d else 0.0)
    if kind == "Blade_Big":
        return [H(kind, z, max(-1.9, min(1.9, lane)))], 0
    out = [H(kind, z, lane)]
    if feature == "pair" or ("pair" in known and room >= 2 and rng.random() < 0.2 + 0.4 * d):
        other = rng.choice([l for l in LANES if l != lane])
        out.append(H("Blade", z + 6, other))
        return out, 6
    return out, 0


# Which draw of the random source, and how far from its aim, each level is laid out with: the
# draw that leaves the bot a way through at every frame rate and comes closest to the aim,
# chosen by tools/levels/fit. A level not listed takes draw 0 at its aim.
DRAWS_FILE = os.path.join(HERE, "draws.json")


def draws():
    if not os.path.exists(DRAWS_FILE):
        return {}
    with open(DRAWS_FILE) as f:
        return {int(k): v for k, v in json.load(f).items()}


def generate(n, draw=0, shift=0.0):
    """Rows of walls 14 units apart; the gap after each row holds at most one thing: hazards, a
    tower, or a lone wall, so the snake always has room to pick its lane."""
    rng = random.Random(1000 + n + 100 * draw)
    d = max(0.0, min(1.0, aim(n) + shift))
    brings = BRINGS[n]
    known = known_before(n) | set(brings)
    breather = n % 5 == 0
    rows = 5 + int(round(4 * d)) + (0 if breather else 1)
    # `mid` follows a run that takes the middle wall of each row: easy towers are priced for it.
    items, L, mid, z = [], START_LENGTH, START_LENGTH, 14
    towers_left = 1 + (d > 0.45) + ("tower_pair" in brings or ("tower_pair" in known and d > 0.6))
    tower_rows = set(rng.sample(range(1, rows - 1), min(towers_left, rows - 2)))
    focus, mults = 0.0, 0
    # The hazard budget follows the difficulty: any hazard a random run meets can end it. The
    # level's own new things are paid for first; what is left goes to hazards drawn at random.
    budget = 1 + (n > 20) if breather else max(1, int(round(5.5 * d - 0.9)))
    spare = budget - sum(FEATURE_COST.get(f, 0) for f in brings)
    featured = [f for f in brings if f in FEATURE_COST or f in ("wall_slider", "single_trap")]
    # On an easy level hazards show up later, so the runs they end have come far; the new thing
    # later still.
    first_hazard = int((rows - 2) * (1 - d) * 0.5)
    first_feature = 1 + int((rows - 3) * (1 - d))
    for r in range(rows):
        three = ("three" in known and rng.random() < 0.5) or ("three" in brings and r % 2 == 0)
        opts = choice(rng, L, d, known, three, mults)
        mults += any(o[0] == "x" for o in opts)
        items.append(W(z, *opts))
        lane_of = (lambda i: LANES[i]) if three else (lambda i: (-1.75, 1.75)[i])
        bi = max(range(len(opts)), key=lambda i: after(OPS[opts[i][0]], int(opts[i][1:]), L))
        mid = sorted(after(OPS[o[0]], int(o[1:]), mid) for o in opts)[(len(opts) - 1) // 2]
        L = after(OPS[opts[bi][0]], int(opts[bi][1:]), L)
        focus = max(-2.3, min(2.3, lane_of(bi)))
        gap = 14
        if r == rows - 1:
            z += gap
            break
        zh = z + 7.5
        if r in tower_rows:
            tall = "tower_tall" in brings or ("tower_tall" in known and rng.random() < 0.5)
            k = 0.2 if breather else 0.12 + 0.4 * d
            price = max(4, min(L - 8, int(L * k), int(mid * 0.6 + (L - mid) * d)))
            if "gate" in featured and r >= first_feature:
                featured.remove("gate")
                items.append(H("ClampGate", zh - 2))
            elif "gate" in known and spare > 0 and rng.random() < 0.2:
                spare -= 1
                items.append(H("ClampGate", zh - 2))
            items.append(T(zh + 2, price, tall))
            L, mid = L - price, max(1, mid - price)
            z += gap + 6
            continue
        due = featured[0] if featured and r >= first_feature else None
        if due == "wall_slider" or (not due and "wall_slider" in known and mults < 3 and rng.random() < 0.08):
            if due:
                featured.pop(0)
            items.append(W(zh, "x2", kind="Wall_Slider"))
            L, mid, mults = L * 2, mid * 2, mults + 1
        elif due == "single_trap" or (not due and "single_trap" in known and rng.random() < 0.3):
            if due:
                featured.pop(0)
            items.append(W(zh, "-%d" % max(3, L // 4), x=rng.choice([0.0, -focus])))
        elif due or (spare > 0 and r >= first_hazard and rng.random() < 0.2 + 0.6 * d + 0.1 * r):
            # The level's new thing is paid for already; later draws may bring it again while
            # the budget has room for it.
            if due:
                feature, cost = featured.pop(0), 0
            else:
                again = [f for f in brings if FEATURE_COST.get(f, 0) and FEATURE_COST[f] <= spare]
                feature, cost = (rng.choice(again) if again else None), 1
            if feature == "gate":
                items.append(H("ClampGate", zh))
                spare -= cost
            elif feature == "row" or (feature is None and "row" in known and spare >= 2 and rng.random() < 0.3 * d):
                # Two hazards a lane apart, one after the other.
                lanes = LANES[:]
                rng.shuffle(lanes)
                for k, lane in enumerate(lanes[:2]):
                    items.append(H(rng.choice(["Blade", "Hammer", "Spikes"]), zh - 1 + 6 * k, lane))
                spare -= 2 * cost
                z += 5
            else:
                hz, extra = hazard_row(rng, n, zh, d, known, focus, feature, spare)
                spare -= len(hz) * cost
                items += hz
                z += extra
        elif "single" in known and rng.random() < 0.25:
            items.append(W(zh, "+%d" % rng.choice([4, 6, 8]), x=rng.choice([-2.3, 2.3])))
            L += int(items[-1]["walls"][0][1:])
            mid += int(items[-1]["walls"][0][1:])
        z += gap
    return z + 4, items


def grounds(length):
    """The run-up, then straights from z 0 to past `length`, the longest that fit first."""
    straights = {GROUNDS[n]: n for n in GROUNDS if n.startswith("Ground_Straight_")}
    out = [{"ItemName": "Ground_Start", "Position": [0, 0, -GROUNDS["Ground_Start"]], "Rotate": [0, 0, 0, 1], "Scale": [1, 1, 1]}]
    z = 0
    while z < length:
        rest = length - z
        piece = max([p for p in straights if p <= rest] or [min(straights)])
        out.append({"ItemName": straights[piece], "Position": [0, 0, z], "Rotate": [0, 0, 0, 1], "Scale": [1, 1, 1]})
        z += piece
    return out


def record(length, items):
    cfgs = []
    for it in sorted(items, key=lambda i: i["z"]):
        c = {"ItemName": it["ItemName"], "Position": [it["x"], 0, it["z"]], "Rotate": [0, 0, 0, 1], "Scale": [1, 1, 1]}
        if "walls" in it:
            c["WallNumList"] = [int(w[1:]) for w in it["walls"]]
            c["WallCalTypeList"] = [OPS[w[0]] for w in it["walls"]]
        if "price" in it:
            c["WallNumList"] = [it["price"]]
        cfgs.append(c)
    return {"FinishPos": [0, 0, length], "LevelGroundCfgs": grounds(length), "LevelItemCfgs": cfgs}


# ---- which files are the generator's

RECIPE_FILE = re.compile(r"levels/level_(\d{3})\.json")
MARK = re.compile(r"Made by tools/levels/make_levels\.py from recipe (\d+) \(fingerprint ([0-9a-f]{12})\)")


def recipes():
    return sorted(set(HAND) | set(BRINGS))


def level_files():
    """The level list of config/game.json, in play order."""
    with open(os.path.join(ASSETS, "config", "game.json")) as f:
        return json.load(f)["LevelCfgDatas"]


def fingerprint(level):
    body = {k: v for k, v in level.items() if k != "_comment"}
    return hashlib.sha256(json.dumps(body, sort_keys=True, separators=(",", ":")).encode()).hexdigest()[:12]


def recipe_record(n):
    """The record recipe n makes, with its mark first."""
    pick = draws().get(n, {})
    length, items = HAND[n] if n in HAND else generate(n, pick.get("draw", 0), pick.get("shift", 0.0))
    rec = record(length, items)
    mark = ("Made by tools/levels/make_levels.py from recipe %d (fingerprint %s). Change the recipe or draws.json and run it "
            "again; to edit this file by hand, delete this line first and the generator leaves the file alone." % (n, fingerprint(rec)))
    return {"_comment": mark, **rec}


def levels():
    """Every level of the list: its place (1 = played first), file, recipe (None for a file
    that is not generated) and whether it is written by hand, and the record if the file reads."""
    out = []
    for i, rel in enumerate(level_files()):
        path = os.path.join(ASSETS, rel)
        m = RECIPE_FILE.fullmatch(rel)
        n = int(m.group(1)) if m and int(m.group(1)) in recipes() else None
        data = None
        if os.path.exists(path):
            with open(path) as f:
                try:
                    data = json.load(f)
                except ValueError as e:
                    data = {"_unreadable": str(e)}
        mark = MARK.match(data.get("_comment", "")) if isinstance(data, dict) and isinstance(data.get("_comment"), str) else None
        owned = n is not None and (data is None or (mark is not None and int(mark.group(1)) == n))
        out.append({"place": i + 1, "rel": rel, "recipe": n if owned else None, "data": data,
                    "edited": owned and data is not None and mark.group(2) != fingerprint(data)})
    return out


def generated():
    """{recipe: the level of the list it is}: the generated levels."""
    return {lv["recipe"]: lv for lv in levels() if lv["recipe"] is not None}


class EditedLevels(Exception):
    pass


def write_all():
    """Writes the generated levels that changed; refuses (writing nothing) when one of them was
    edited since it was written. Returns the files written."""
    mine = generated().values()
    edited = [lv["rel"] for lv in mine if lv["edited"]]
    if edited:
        raise EditedLevels("%s changed since it was generated; nothing is written. Keep the edit by deleting its "
                           "\"_comment\" line (the file is then hand-made), or delete the file to have it generated "
                           "again." % ", ".join(edited))
    written = []
    for lv in mine:
        rec = recipe_record(lv["recipe"])
        if rec != lv["data"]:
            with open(os.path.join(ASSETS, lv["rel"]), "w") as f:
                json.dump(rec, f, indent=2)
                f.write("\n")
            written.append(lv["rel"])
    return written


def check_all():
    rows = []
    for lv in levels():
        if lv["data"] is None:
            raise LevelError("%s: the level list names it, but there is no such file" % lv["rel"])
        if "_unreadable" in lv["data"]:
            raise LevelError("%s: not valid JSON: %s" % (lv["rel"], lv["data"]["_unreadable"]))
        rows.append((lv["rel"],) + check_level(lv["rel"], lv["data"]))
    return rows


# ---- the template table in docs/levels.md

DOCS_BEGIN = "<!-- templates: made by tools/levels/make_levels.py --docs from assets/config/level_templates.json -->"
DOCS_END = "<!-- end of templates -->"
OP_WORDS = {"Add": "adds", "Sub": "takes away", "Mult": "multiplies by", "Div": "divides by (rounding down)"}


def docs_table():
    rows = ["Ground pieces (`LevelGroundCfgs`), laid from their `Position` towards +z:", "",
            "| `ItemName` | length | what it is |", "|---|---|---|"]
    rows += ["| `%s` | %g | %s |" % (g["Name"], g["Length"], g.get("About", "")) for g in TABLE["Grounds"]]
    rows += ["", "Items (`LevelItemCfgs`):", "",
             "| `ItemName` | `WallNumList` takes | walls as the template has them | what it is |", "|---|---|---|---|"]
    for t in TABLE["Items"]:
        walls = t.get("Walls", [])
        takes = (("up to %d numbers, one per wall from left to right" % len(walls) if len(walls) > 1 else "up to 1 number") if walls
                 else "exactly 1 number, the price" if t.get("Tower") else "nothing")
        shown = " ".join("`%s`" % w.replace("x", "×").replace("/", "÷") for w in walls) or "-"
        rows.append("| `%s` | %s | %s | %s |" % (t["Name"], takes, shown, t.get("About", "")))
    rows += ["", "Numbers the level checker accepts:", "", "| `WallCalTypeList` | sign | the wall | numbers |", "|---|---|---|---|"]
    for op, sign in (("Add", "+"), ("Sub", "-"), ("Mult", "×"), ("Div", "÷")):
        lo, hi = NUM_RANGE[op]
        rows.append("| `%s` | %s | %s the number | %d to %d |" % (op, sign, OP_WORDS[op], lo, hi))
    rows.append("| (a tower) | | costs the number in length | %d to %d |" % TOWER_RANGE)
    return "\n".join([DOCS_BEGIN, ""] + rows + ["", DOCS_END])


def docs_with_table(text):
    a, b = text.find(DOCS_BEGIN), text.find(DOCS_END)
    if a < 0 or b < a:
        raise LevelError("%s: the template table's markers are missing" % os.path.relpath(DOCS_FILE))
    return text[:a] + docs_table() + text[b + len(DOCS_END):]


def verify():
    """What differs from what this script makes: generated files and the docs' table."""
    problems = []
    for n, lv in sorted(generated().items()):
        if lv["data"] is None:
            problems.append("%s: missing" % lv["rel"])
        elif lv["edited"]:
            problems.append("%s: changed since it was generated" % lv["rel"])
        elif lv["data"] != recipe_record(n):
            problems.append("%s: not what recipe %d makes from draws.json now (run tools/levels/make_levels.py)" % (lv["rel"], n))
    with open(DOCS_FILE) as f:
        text = f.read()
    if docs_with_table(text) != text:
        problems.append("docs/levels.md: the template table is not the one in config/level_templates.json "
                        "(run tools/levels/make_levels.py --docs)")
    return problems


def main(argv):
    global ASSETS
    if "--assets" in argv:
        i = argv.index("--assets")
        if i + 1 >= len(argv):
            sys.exit("make_levels: --assets needs a folder")
        ASSETS = argv[i + 1]
        argv = argv[:i] + argv[i + 2:]
    unknown = [a for a in argv if a not in ("--check", "--verify", "--docs")]
    if unknown:
        sys.exit("make_levels: unknown argument '%s' (see the top of %s)" % (unknown[0], os.path.relpath(__file__)))
    try:
        if "--docs" in argv:
            with open(DOCS_FILE) as f:
                text = docs_with_table(f.read())
            with open(DOCS_FILE, "w") as f:
                f.write(text)
            print("written: %s" % os.path.relpath(DOCS_FILE))
            return
        if "--verify" in argv:
            problems = verify()
            check_all()
            for p in problems:
                print("make_levels: %s" % p, file=sys.stderr)
            if problems:
                sys.exit(1)
            print("make_levels: the %d generated levels and the docs' template table are current" % len(generated()))
            return
        if "--check" not in argv:
            for rel in write_all():
                print("written: %s" % rel)
        rows = check_all()
    except (LevelError, EditedLevels) as e:
        sys.exit("make_levels: %s" % e)
    kind = {lv["rel"]: "edited" if lv["edited"] else "generated" for lv in generated().values()}
    for i, (rel, best, longest) in enumerate(rows):
        print("%s  %-6s  %-9s  best length %3d (%3d with the start offer)" % (
            rel, WORLDS[min(i // 10, 3)], kind.get(rel, "by hand"), best, longest))


if __name__ == "__main__":
    main(sys.argv[1:])
