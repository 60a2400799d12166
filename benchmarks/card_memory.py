#!/usr/bin/env python3
"""Peak memory of the command-line tool on large cards, against the card's size.

Builds packages of one card whose item table holds the labels of examples/label_grid.qkx again
and again (N items, names and links renumbered, so the card is valid), and one whose card holds a
large picture. Runs `lumenset list`, `resave` (open and save as the editor does) and `render`
on each and reports the peak memory (maximum resident set size) above that of the small sample
card, as a multiple of the card's bytes.

usage: benchmarks/card_memory.py [--lumenset build/bin/lumenset] [--items 8000]
Exit status 0 when every command (list, resave, render) stays within 5 times the card's bytes
above the base.
"""
import argparse
import base64
import json
import os
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GOAL = 5.0
GOVERNED = ("list", "resave", "render")

KINDS = {"empty": 0, "null": 1, "i16": 2, "i32": 3, "f32": 4, "f64": 5, "text": 8, "bool": 11,
         "variant": 12, "byte": 17}


def encode_payload(v, kind):
    if kind in ("empty", "null"):
        return b""
    x = v.get("value")
    if kind == "i16":
        return struct.pack("<h", x)
    if kind == "i32":
        return struct.pack("<i", x)
    if kind == "f32":
        return struct.pack("<f", x)
    if kind == "f64":
        return struct.pack("<d", x)
    if kind == "text":
        b = x.encode("cp932")
        return struct.pack("<H", len(b)) + b
    if kind == "bool":
        return struct.pack("<H", 0xFFFF if x else 0)
    if kind == "byte":
        return struct.pack("<B", x)
    raise ValueError(kind)


def encode(v):
    kind = v["type"]
    if kind != "array":
        return struct.pack("<H", KINDS[kind]) + encode_payload(v, kind)
    of = v["of"]
    out = struct.pack("<HH", 0x2000 + KINDS[of], len(v["dims"]))
    for d in reversed(v["dims"]):
        out += struct.pack("<ii", d["count"], d["lower"])
    if "base64" in v:
        return out + base64.b64decode(v["base64"])
    parts = [encode(e) if of == "variant" else encode_payload(e, of) for e in v["values"]]
    return out + b"".join(parts)


def text(s):
    return {"type": "text", "value": s}


def package(card):
    data = encode(card)
    header = encode(text("大きなｶｰﾄﾞ")) + encode(text("")) * 3 + encode({"type": "empty"})
    return b"QKX100" + header + struct.pack("<i", len(data)) + data


def sample_card(lumenset):
    out = subprocess.run([lumenset, "dump", os.path.join(ROOT, "examples", "label_grid.qkx"), "--card", "1"],
                         check=True, capture_output=True).stdout
    return json.loads(out)["cards"][0]["data"]


def many_items(card, items):
    """The sample's items repeated until the table has `items` items, names and links renumbered."""
    table = card["values"][5]
    props = table["dims"][0]["count"]
    rows = [table["values"][r * props:(r + 1) * props] for r in range(table["dims"][1]["count"])]
    block = rows[1:]
    new_rows = [rows[0]]
    while len(new_rows) - 1 < items:
        shift = len(new_rows) - 1
        for row in block:
            if len(new_rows) - 1 == items:
                break
            row = [dict(c) for c in row]
            item_id = len(new_rows)
            row[4] = text("Item%d" % item_id)
            for link in (5, 6):
                if row[link]["type"] == "i16" and row[link]["value"] > 0:
                    target = row[link]["value"] + shift
                    row[link] = {"type": "i16", "value": target if target <= items else 0}
            new_rows.append(row)
    table = dict(table, dims=[table["dims"][0], {"count": len(new_rows), "lower": 0}],
                 values=[c for r in new_rows for c in r])
    values = list(card["values"])
    values[5] = table
    values[8] = {"type": "i16", "value": items}
    return dict(card, values=values)


def with_picture(card, size):
    """The sample card with one more item: a picture of `size` bytes (a bitmap file's bytes)."""
    table = card["values"][5]
    props = table["dims"][0]["count"]
    rows = table["dims"][1]["count"]
    row = [dict(c) for c in table["values"][props:2 * props]]
    row[3] = {"type": "i16", "value": 2}
    row[4] = text("Item%d" % rows)
    row[5] = row[6] = {"type": "i16", "value": 0}
    width, height = 1024, size // 3072
    pixels = bytes(range(256)) * (width * height * 3 // 256)
    bmp = (b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54)
           + struct.pack("<iiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0) + pixels)
    row[22] = {"type": "array", "of": "byte", "dims": [{"count": len(bmp), "lower": 0}],
               "base64": base64.b64encode(bmp).decode()}
    table = dict(table, dims=[table["dims"][0], {"count": rows + 1, "lower": 0}], values=table["values"] + row)
    values = list(card["values"])
    values[5] = table
    values[8] = {"type": "i16", "value": rows}
    return dict(card, values=values)


def peak_kib(cmd, work):
    """Runs cmd and returns its peak resident set size in KiB (failing loudly when it fails).

    Measured by /usr/bin/time, whose own small process starts the command: a child forked from
    this script would count this script's memory too."""
    report = os.path.join(work, "peak")
    proc = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report] + cmd,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if proc.returncode != 0:
        sys.exit("failed: %s\n%s" % (" ".join(cmd), proc.stderr.decode(errors="replace")))
    with open(report) as f:
        return int(f.read().split()[-1])


def commands(lumenset, path, work):
    return {
        "list": [lumenset, "list", path],
        "resave": [lumenset, "resave", path, "--card", "1"],
        "render": [lumenset, "render", path, "--card", "1", "-o", os.path.join(work, "out.png"), "--zoom", "25"],
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--lumenset", default=os.path.join(ROOT, "build", "bin", "lumenset"))
    parser.add_argument("--items", type=int, default=8000)
    parser.add_argument("--picture-mb", type=int, default=24)
    args = parser.parse_args()
    os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

    card = sample_card(args.lumenset)
    with tempfile.TemporaryDirectory() as work:
        cases = [("sample", card), ("%d items" % args.items, many_items(card, args.items)),
                 ("%d MB picture" % args.picture_mb, with_picture(card, args.picture_mb << 20))]
        base = {}
        worst = 0.0
        print("%-16s %12s %-8s %12s %8s" % ("card", "card bytes", "command", "peak KiB", "× card"))
        for name, c in cases:
            path = os.path.join(work, "card.qkx")
            data = package(c)
            with open(path, "wb") as f:
                f.write(data)
            for command, cmd in commands(args.lumenset, path, work).items():
                kib = peak_kib(cmd, work)
                if name == "sample":
                    base[command] = kib
                    print("%-16s %12d %-8s %12d %8s" % (name, len(data), command, kib, "base"))
                    continue
                ratio = (kib - base[command]) * 1024 / len(data)
                if command in GOVERNED:
                    worst = max(worst, ratio)
                print("%-16s %12d %-8s %12d %8.1f" % (name, len(data), command, kib, ratio))
    print("worst of %s: %.1f × the card's bytes above the base (goal %.0f)" % (", ".join(GOVERNED), worst, GOAL))
    return 0 if worst <= GOAL else 1


if __name__ == "__main__":
    sys.exit(main())
