#!/usr/bin/env python3
"""Writes the demo inventory of ZEMTAL-II into this folder.

Every value written here is INVENTED. The files have exactly the structure and the
shape of a licensed inventory (number of key entries per scale, keyed answers,
weights, table ranges, ceilings, notices, disclosure bands) so that the program and
its tests can run end to end, but the numbers mean nothing clinically.

Standard library only; the output is the same on every run (fixed seeds, sorted
output, LF line ends). Run:  python3 inventory/demo/generate.py [OUTDIR]
      python3 inventory/demo/generate.py --check   (exit 1 when the folder is stale)
"""
import csv
import io
import json
import os
import random
import sys

ITEMS = 175

# Worksheet order of the 25 scored scales.
SCALES = ["V", "Y", "Z", "1", "2", "3", "4", "5", "6A", "6B", "7", "8A", "8B",
          "S", "C", "P", "A", "H", "N", "D", "B", "T", "SS", "CC", "PP"]

# Published size of the key per scale: entries, keyed "2", weight 1, weight 2, weight 3.
KEY_SHAPE = {
    "V": (4, 0, 4, 0, 0),     "Y": (23, 0, 23, 0, 0),   "Z": (46, 0, 46, 0, 0),
    "1": (35, 10, 19, 9, 7),  "2": (41, 5, 17, 16, 8),  "3": (37, 15, 21, 7, 9),
    "4": (40, 8, 21, 9, 10),  "5": (49, 9, 23, 16, 10), "6A": (45, 5, 14, 21, 10),
    "6B": (45, 7, 19, 16, 10), "7": (38, 17, 18, 10, 10), "8A": (41, 3, 14, 17, 10),
    "8B": (40, 1, 17, 15, 8), "S": (44, 4, 17, 19, 8),  "C": (62, 0, 32, 19, 11),
    "P": (44, 0, 23, 12, 9),  "A": (25, 1, 12, 8, 5),   "H": (31, 1, 19, 6, 6),
    "N": (37, 4, 21, 12, 4),  "D": (36, 3, 11, 17, 8),  "B": (46, 3, 31, 11, 4),
    "T": (58, 1, 32, 20, 6),  "SS": (33, 0, 14, 13, 6), "CC": (31, 0, 14, 10, 7),
    "PP": (22, 0, 9, 10, 3),
}

# Entries that every key of this inventory has: (scale, item, keyed, weight).
# Item 22 appears twice under T (weights 2 and 1), which makes T's largest raw 90.
FIXED_ENTRIES = {
    "1": [(2, "1", 3), (14, "2", 1)],
    "T": [(22, "1", 2), (22, "1", 1)],
}

# Table shape: scale -> (male floor (L, BR, notice) or None, male first raw, male H,
#                        female last covered raw, female H, top BR)
TABLE_SHAPE = {
    "Y": (None, 0, 22, 21, 21, 100),
    "Z": (None, 0, 34, 35, 35, 100),
    "1": ((7, 0, ""), 7, 40, 44, 44, 121),
    "2": ((7, 6, "2 = Low score"), 7, 46, 51, 51, 121),
    "3": ((17, 0, "3 = Low score"), 17, 51, 53, 53, 121),
    "4": ((14, 6, "4 = Low score"), 14, 58, 52, 52, 121),
    "5": ((16, 0, ""), 16, 67, 57, 57, 121),
    "6A": ((8, 0, ""), 8, 54, 56, 55, 121),
    "6B": ((12, 0, ""), 12, 53, 62, 62, 121),
    "7": ((18, 6, ""), 18, 61, 60, 60, 121),
    "8A": ((7, 0, ""), 7, 55, 53, 53, 121),
    "8B": ((3, 0, ""), 3, 43, 48, 48, 121),
    "S": ((3, 6, ""), 3, 48, 48, 48, 121),
    "C": ((5, 0, ""), 5, 64, 65, 65, 121),
    "P": ((6, 0, ""), 6, 62, 59, 59, 121),
    "A": ((3, 0, ""), 3, 36, 39, 39, 115),
    "H": ((3, 0, ""), 3, 43, 44, 44, 115),
    "N": ((6, 0, ""), 6, 44, 45, 45, 115),
    "D": ((4, 0, ""), 4, 56, 57, 57, 115),
    "B": ((8, 0, ""), 8, 51, 50, 50, 115),
    "T": ((7, 0, ""), 7, 60, 63, 63, 115),
    "SS": ((3, 0, ""), 3, 39, 47, 47, 115),
    "CC": (None, 0, 46, 48, 48, 115),
    "PP": ((3, 0, ""), 3, 36, 36, 36, 115),
}

# Female tables with one entry lower than the entry before it.
FEMALE_DIP = {"6B", "SS", "CC"}

# The interpretation keys, in the order the draft looks them up.
INTERPRETATION_KEYS = ["S", "C", "P", "1", "2", "3", "4", "5", "6a", "6b", "7", "8a", "8b",
                       "SS", "CC", "PP", "A", "H", "N", "D", "B", "T"]

SEX_MALE = "\u0645\u0631\u062f"
INPATIENT_NOT = "\u063a\u064a\u0631 \u0628\u0633\u062a\u0631\u064a"


def ceiling_notice(scale):
    return ("y" if scale == "Y" else scale) + " = High score"


# ---------------------------------------------------------------- item key

def build_key():
    rng = random.Random(20240611)
    uses = [0] * (ITEMS + 1)          # distinct scales per item
    chosen = {}
    # Largest scales first, so the small ones can fill the items still unused.
    for scale in sorted(SCALES, key=lambda s: (-KEY_SHAPE[s][0], SCALES.index(s))):
        n = KEY_SHAPE[scale][0]
        fixed = sorted({item for item, _, _ in FIXED_ENTRIES.get(scale, [])})
        picks = list(fixed)
        excluded = set(fixed)
        if scale == "T":
            # The duplicate of item 22 sits where an item between 31 and 34 would.
            picks += [31, 34]
            excluded |= {31, 32, 33, 34}
        distinct_needed = n - (1 if scale == "T" else 0)
        pool = [i for i in range(1, ITEMS + 1) if i not in excluded and uses[i] < 11]
        pool.sort(key=lambda i: (uses[i], rng.random()))
        picks += pool[:distinct_needed - len(picks)]
        for i in picks:
            uses[i] += 1
        chosen[scale] = sorted(picks)
    assert all(1 <= uses[i] <= 11 for i in range(1, ITEMS + 1)), "item coverage"

    rows = []
    for scale in SCALES:
        n, keyed2, w1, w2, w3 = KEY_SHAPE[scale]
        fixed = FIXED_ENTRIES.get(scale, [])
        weights = [1] * w1 + [2] * w2 + [3] * w3
        keyed = ["2"] * keyed2 + ["1"] * (n - keyed2)
        for _, k, w in fixed:
            weights.remove(w)
            keyed.remove(k)
        rng.shuffle(weights)
        rng.shuffle(keyed)
        fixed_items = {item: (k, w) for item, k, w in fixed}
        entries = []
        for item in chosen[scale]:
            if scale == "T" and item == 22:
                entries.append((item, "1", 2))
            elif item in fixed_items and scale != "T":
                entries.append((item, *fixed_items[item]))
            else:
                entries.append((item, keyed.pop(), weights.pop()))
            if scale == "T" and item == 31:
                entries.append((22, "1", 1))
        assert not keyed and not weights and len(entries) == n, scale
        rows += [(scale, item, k, w) for item, k, w in entries]
    assert len(rows) == 953
    return rows


# ---------------------------------------------------------------- BR tables

def ramp(rng, count, start, top):
    """count rising BR values from start to top (the last one is top)."""
    if count == 1:
        return [top]
    values = []
    for i in range(count):
        t = i / (count - 1)
        # An S-shaped invented curve with a little jitter: it means nothing.
        shaped = 0.55 * t + 0.45 * (t * t * (3 - 2 * t))
        v = start + (top - start) * shaped + rng.uniform(-1.5, 1.5)
        values.append(int(round(v)))
    values[0] = start
    values[-1] = top
    for i in range(1, count):
        values[i] = max(values[i], values[i - 1])
        values[i] = min(values[i], top)
    return values


def runs_over(rng, first, last, first_run_end=None, merges=0, keep_single=()):
    """Raw ranges covering first..last: an optional first run, single values, and a
    few merged runs of two or three scores inside (never touching the last score)."""
    ranges = []
    raw = first
    if first_run_end is not None:
        ranges.append((first, first_run_end))
        raw = first_run_end + 1
    singles = list(range(raw, last + 1))
    candidates = [r for r in singles[1:-3] if r not in keep_single and r + 1 not in keep_single]
    merge_at = set(rng.sample(candidates, min(merges, len(candidates)))) if candidates else set()
    i = 0
    while i < len(singles):
        r = singles[i]
        if r in merge_at and i + 2 < len(singles) - 1:
            length = rng.choice((2, 3))
            ranges.append((r, singles[i + length - 1]))
            i += length
        else:
            ranges.append((r, r))
            i += 1
    return ranges


def build_tables():
    rng = random.Random(19790301)
    rows = []  # (sex, scale, kind, low, high, br, notice)
    for scale in SCALES[1:]:
        floor, m_first, m_h, _, _, top = TABLE_SHAPE[scale]
        if floor:
            rows.append(("M", scale, "floor", floor[0], "", floor[1], floor[2]))
        ranges = runs_over(rng, m_first, m_h, merges=(m_h - m_first) // 12,
                           keep_single=(0, 22) if scale == "Y" else ())
        start = floor[1] if floor else 0
        start = start if scale in ("Y",) else start + rng.randint(0, 4)
        if scale == "Y":
            start = 0
        values = ramp(rng, len(ranges), start, top)
        for (lo, hi), br in zip(ranges, values):
            rows.append(("M", scale, "entry", lo, hi, br, ""))
        rows.append(("M", scale, "ceiling", "", m_h, top, ceiling_notice(scale)))
    for scale in SCALES[1:]:
        _, _, _, f_last, f_h, top = TABLE_SHAPE[scale]
        if scale == "1":
            first_run_end = 9
        elif scale == "P":
            first_run_end = 2
        elif scale == "Y":
            first_run_end = 3
        else:
            first_run_end = max(1, round(f_h * rng.uniform(0.08, 0.2)))
        ranges = runs_over(rng, 0, f_h, first_run_end=first_run_end, merges=(f_h // 15),
                           keep_single=(23,) if scale == "Z" else ())
        if scale == "Z":
            # No entry for raw 23 in the female table of Z.
            ranges = [r for r in ranges if r != (23, 23)]
            assert all(not (lo <= 23 <= hi) for lo, hi in ranges)
        start = 7 if scale == "P" else rng.randint(0, 8)
        values = ramp(rng, len(ranges), start, top)
        entries = list(zip(ranges, values))
        if scale == "Y":
            # The first entry 0..3 hides a later single entry for raw 3.
            (lo, hi), br = entries[0]
            hidden = min(br + 2, entries[1][1])
            entries.insert(1, ((3, 3), hidden))
        if scale in FEMALE_DIP:
            k = len(entries) // 2
            while entries[k - 1][1] < 3 or entries[k - 1][1] >= entries[k + 1][1] + 0:
                k += 1
            prev = entries[k - 1][1]
            entries[k] = (entries[k][0], prev - rng.randint(1, 3))
        if scale == "6A":
            # An entry for 56 above the ceiling bound 55, giving the top BR.
            entries.append(((56, 56), top))
        assert f_last == max(hi for (lo, hi), _ in entries)
        for (lo, hi), br in entries:
            rows.append(("F", scale, "entry", lo, hi, br, ""))
        rows.append(("F", scale, "ceiling", "", f_h, top, ceiling_notice(scale)))
    return rows


# ---------------------------------------------------------------- disclosure

def build_disclosure():
    # 28 contiguous bands over 181..557; three of them are fixed.
    lower = split(195, 319, 10)
    upper = split(345, 544, 15)
    bands = [(181, 194)] + lower + [(320, 344)] + upper + [(545, 557)]
    assert len(bands) == 28
    low_values = [5 + round(50 * (i + 1) / 11) for i in range(10)]
    high_values = [55 + round(42 * (i + 1) / 16) for i in range(15)]
    values = [5] + low_values + [55] + high_values + [97]
    assert all(values[i] < values[i + 1] for i in range(27))
    return [(lo, hi, v) for (lo, hi), v in zip(bands, values)]


def split(first, last, parts):
    width = last - first + 1
    edges = [first + round(width * i / parts) for i in range(parts + 1)]
    return [(edges[i], edges[i + 1] - 1) for i in range(parts)]


# ---------------------------------------------------------------- demo content

DEMO_TAG = "[\u0646\u0645\u0648\u0646\u0647]"  # [نمونه]


def item_text(n):
    return (DEMO_TAG + " \u0639\u0628\u0627\u0631\u062a \u0622\u0632\u0645\u0627\u06cc\u0634\u06cc "
            "\u0634\u0645\u0627\u0631\u0647 " + str(n) +
            " \u2014 \u0627\u06cc\u0646 \u0645\u062a\u0646 \u0633\u0627\u062e\u062a\u06af\u06cc "
            "\u0627\u0633\u062a \u0648 \u062c\u0632\u0648 \u0622\u0632\u0645\u0648\u0646 "
            "\u0646\u06cc\u0633\u062a.")
    # "[نمونه] عبارت آزمایشی شماره N — این متن ساختگی است و جزو آزمون نیست."


def paragraph(code):
    # "[نمونه] بند تفسیری آزمایشی برای کلید CODE. این متن ساختگی است و هیچ معنای
    #  بالینی ندارد؛ نسخه دارای مجوز باید جایگزین آن شود."
    return (DEMO_TAG + " \u0628\u0646\u062f \u062a\u0641\u0633\u06cc\u0631\u06cc "
            "\u0622\u0632\u0645\u0627\u06cc\u0634\u06cc \u0628\u0631\u0627\u06cc "
            "\u06a9\u0644\u06cc\u062f " + code + ". "
            "\u0627\u06cc\u0646 \u0645\u062a\u0646 \u0633\u0627\u062e\u062a\u06af\u06cc "
            "\u0627\u0633\u062a \u0648 \u0647\u06cc\u0686 \u0645\u0639\u0646\u0627\u06cc "
            "\u0628\u0627\u0644\u06cc\u0646\u06cc \u0646\u062f\u0627\u0631\u062f\u061b "
            "\u0646\u0633\u062e\u0647 \u062f\u0627\u0631\u0627\u06cc \u0645\u062c\u0648\u0632 "
            "\u0628\u0627\u06cc\u062f \u062c\u0627\u06cc\u06af\u0632\u06cc\u0646 \u0622\u0646 "
            "\u0634\u0648\u062f.")


TEST_TITLE = (DEMO_TAG + " \u0622\u0632\u0645\u0648\u0646 \u0646\u0645\u0648\u0646\u0647 "
              "\u0632\u0645\u062a\u0627\u0644")  # [نمونه] آزمون نمونه زمتال
TEST_INSTRUCTIONS = (
    # [نمونه] این دستورالعمل ساختگی است. در برابر هر عبارت، اگر درباره شما درست است
    # «بلي» و اگر نادرست است «خير» را انتخاب کنید. برای رفتن به عبارت بعد «بعدي» را بزنید.
    DEMO_TAG + " \u0627\u06cc\u0646 \u062f\u0633\u062a\u0648\u0631\u0627\u0644\u0639\u0645\u0644 "
    "\u0633\u0627\u062e\u062a\u06af\u06cc \u0627\u0633\u062a. "
    "\u062f\u0631 \u0628\u0631\u0627\u0628\u0631 \u0647\u0631 \u0639\u0628\u0627\u0631\u062a\u060c "
    "\u0627\u06af\u0631 \u062f\u0631\u0628\u0627\u0631\u0647 \u0634\u0645\u0627 "
    "\u062f\u0631\u0633\u062a \u0627\u0633\u062a \u00ab\u0628\u0644\u064a\u00bb "
    "\u0648 \u0627\u06af\u0631 \u0646\u0627\u062f\u0631\u0633\u062a \u0627\u0633\u062a "
    "\u00ab\u062e\u064a\u0631\u00bb \u0631\u0627 \u0627\u0646\u062a\u062e\u0627\u0628 "
    "\u06a9\u0646\u06cc\u062f. \u0628\u0631\u0627\u06cc \u0631\u0641\u062a\u0646 \u0628\u0647 "
    "\u0639\u0628\u0627\u0631\u062a \u0628\u0639\u062f \u00ab\u0628\u0639\u062f\u064a\u00bb "
    "\u0631\u0627 \u0628\u0632\u0646\u06cc\u062f.")


def sample_answers(key):
    """A deterministic answer sheet with no V item true and X inside 145..590."""
    rng = random.Random(7)
    v_items = {item for scale, item, _, _ in key if scale == "V"}
    while True:
        answers = ["1" if rng.random() < 0.4 else "2" for _ in range(ITEMS)]
        for i in v_items:
            answers[i - 1] = "2"
        raw = {s: 0 for s in SCALES}
        for scale, item, keyed, weight in key:
            if answers[item - 1] == keyed:
                raw[scale] += weight
        tenths = (10 * raw["V"] + 15 * (raw["4"] + raw["8A"])
                  + 16 * (raw["1"] + raw["2"] + raw["3"] + raw["8B"])
                  + 10 * (raw["5"] + raw["6A"] + raw["6B"] + raw["7"]))
        if 2500 <= tenths <= 4000:
            return answers


# ---------------------------------------------------------------- output

def csv_text(header, rows):
    buf = io.StringIO()
    writer = csv.writer(buf, lineterminator="\n")
    writer.writerow(header)
    writer.writerows(rows)
    return buf.getvalue()


def build_files():
    """File name -> content of every generated file."""
    key = build_key()
    client = {"sex": SEX_MALE, "inpatient": INPATIENT_NOT, "answers": sample_answers(key)}
    return {
        "item_key.csv": csv_text(["scale", "item", "keyed", "weight"], key),
        "br_tables.csv": csv_text(["sex", "scale", "kind", "low", "high", "br", "notice"],
                                  build_tables()),
        "disclosure_br.csv": csv_text(["low", "high", "br"], build_disclosure()),
        "items.csv": csv_text(["id", "text"], [(n, item_text(n)) for n in range(1, ITEMS + 1)]),
        "interpretation.csv": csv_text(["code", "text"],
                                       [(code, paragraph(code)) for code in INTERPRETATION_KEYS]),
        "test_window.csv": csv_text(["key", "text"],
                                    [("title", TEST_TITLE), ("instructions", TEST_INSTRUCTIONS)]),
        "DEMO": "This folder holds the invented demo inventory, not clinical norms.\n",
        "sample-client.json": json.dumps(client, ensure_ascii=False) + "\n",
    }


def main():
    args = sys.argv[1:]
    check = "--check" in args
    args = [a for a in args if a != "--check"]
    out = args[0] if args else os.path.dirname(os.path.abspath(__file__))
    files = build_files()
    if check:
        # Exit status 1 when a file of the folder differs from what this script writes.
        stale = []
        for name, text in files.items():
            try:
                with open(os.path.join(out, name), "rb") as f:
                    same = f.read() == text.encode("utf-8")
            except OSError:
                same = False
            if not same:
                stale.append(name)
        for name in stale:
            print(f"{os.path.join(out, name)} differs from what generate.py writes")
        sys.exit(1 if stale else 0)
    os.makedirs(out, exist_ok=True)
    for name, text in files.items():
        with open(os.path.join(out, name), "w", encoding="utf-8", newline="") as f:
            f.write(text)


if __name__ == "__main__":
    main()
