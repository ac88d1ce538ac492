#!/usr/bin/env python3
"""How far apart the six jewels stay without colour, measured on screenshots of the game.

Runs the headless game (the built-in player) on the 8 x 8 and the 10 x 10 board, takes
screenshots with a dump of the board beside each, and cuts every plain jewel cell out of them.
Each cut is seen as a viewer with protanopia, deuteranopia or tritanopia sees it (the Machado,
Oliveira and Fernandes 2009 matrices at full severity, applied in linear RGB), and in greyscale;
and as a greyed piece (the renderer's 120/255 tint). Of each view only the luminance is kept and
brought to zero mean and unit spread, so that what is compared is the pattern alone, not the hue
or the brightness. Two jewels differ by 1 - NCC of their mean patterns (0 the same pattern, 1
unrelated). Prints the table per board and view and exits non-zero when a pair stays under
--min.

Usage: tools/jewel-patterns.py [--game build/test/polygem] [--min 0.2] [--keep DIR]
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

NAMES = ["skyblue", "green", "pink", "red", "purple", "orange"]
GRID = 24  # a cell is compared on GRID x GRID samples

# Machado, Oliveira, Fernandes (2009), severity 1.0, on linear RGB.
VIEWS = {
    "protanopia": [[0.152286, 1.052583, -0.204868], [0.114503, 0.786281, 0.099216], [-0.003882, -0.048116, 1.051998]],
    "deuteranopia": [[0.367322, 0.860646, -0.227968], [0.280085, 0.672501, 0.047413], [-0.011820, 0.042940, 0.968881]],
    "tritanopia": [[1.255528, -0.076749, -0.178779], [-0.078411, 0.930809, 0.147602], [0.004733, 0.691367, 0.303900]],
    "greyscale": "grey",
    "greyed piece": "greyed",
}


def load_ppm(path):
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True, check=True).stdout
    fields, i = [], 0
    while len(fields) < 4:
        while data[i:i + 1].isspace():
            i += 1
        j = i
        while not data[j:j + 1].isspace():
            j += 1
        fields.append(data[i:j])
        i = j
    return int(fields[1]), int(fields[2]), data[i + 1:]


def linear(c):
    c /= 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


LINEAR = [linear(float(v)) for v in range(256)]


def luminance(rgb, view):
    m = VIEWS[view]
    if m == "greyed":
        rgb = tuple(v * 120 // 255 for v in rgb)  # the renderer's tint scales the encoded values
    r, g, b = (LINEAR[v] for v in rgb)
    if isinstance(m, list):
        r, g, b = (max(0.0, min(1.0, row[0] * r + row[1] * g + row[2] * b)) for row in m)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def cut(image, cx, cy, side):
    """GRID x GRID mean RGB samples of the square of `side` pixels centred on (cx, cy)."""
    w, h, d = image
    out = []
    for gy in range(GRID):
        for gx in range(GRID):
            x = int(cx - side / 2 + (gx + 0.5) * side / GRID)
            y = int(cy - side / 2 + (gy + 0.5) * side / GRID)
            x, y = min(max(x, 0), w - 1), min(max(y, 0), h - 1)
            o = (y * w + x) * 3
            out.append((d[o], d[o + 1], d[o + 2]))
    return out


def normalised(values):
    n = len(values)
    mean = sum(values) / n
    spread = (sum((v - mean) ** 2 for v in values) / n) ** 0.5 or 1e-9
    return [(v - mean) / spread for v in values]


def shots(game, mode, folder, seed):
    script = os.path.join(folder, f"s{mode}.txt")
    with open(script, "w") as f:
        for k in range(4):
            f.write(f"wait 15\ndump {folder}/m{mode}_{k}.json\nscreenshot {folder}/m{mode}_{k}.png\n")
    data = os.path.join(folder, f"data{mode}")
    subprocess.run([game, "--headless", "--autoplay", "--seed", str(seed), "--mode", str(mode), "--data-dir", data,
                    "--script", script], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return [(os.path.join(folder, f"m{mode}_{k}.png"), os.path.join(folder, f"m{mode}_{k}.json")) for k in range(4)]


def main():
    args, folder, worst = measure()
    if not args.keep:
        shutil.rmtree(folder, ignore_errors=True)
    if worst is None:
        return 2
    print(f"smallest pattern difference of any pair in any view: {worst:.3f} (wanted at least {args.min})")
    return 0 if worst >= args.min else 1


def measure():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", default="build/test/polygem")
    ap.add_argument("--min", type=float, default=0.2, help="smallest pattern difference allowed")
    ap.add_argument("--keep", help="keep the screenshots in this folder")
    ap.add_argument("--seed", type=int, default=7)
    args = ap.parse_args()
    folder = args.keep or tempfile.mkdtemp(prefix="jewel-patterns-")
    os.makedirs(folder, exist_ok=True)
    worst = 1.0
    for mode in (8, 10):
        samples = {k: [] for k in range(6)}
        for png, dump in shots(args.game, mode, folder, args.seed):
            image = load_ppm(png)
            state = json.load(open(dump))
            rows, places = state["board"], state["boardScreen"]
            pitch = abs(places[0][1][0] - places[0][0][0])
            for row, where in zip(rows, places):
                for cell, (x, y) in zip(row, where):
                    if cell["status"] == 1 and cell["alpha"] >= 0.99:
                        samples[cell["idSprite"]].append(cut(image, x, y, pitch * 0.86))
        missing = [NAMES[k] for k in range(6) if not samples[k]]
        if missing:
            print(f"{mode}x{mode}: no cell of {', '.join(missing)} on the screenshots", file=sys.stderr)
            return args, folder, None
        print(f"== {mode} x {mode} board: cells of {pitch:.0f} px; cells per jewel "
              + ", ".join(f"{NAMES[k]} {len(samples[k])}" for k in range(6)))
        for view in VIEWS:
            patterns = []
            for k in range(6):
                lum = [[luminance(rgb, view) for rgb in s] for s in samples[k]]
                mean = [sum(col) / len(col) for col in zip(*lum)]
                patterns.append(normalised(mean))
            table, low = [], 1.0
            for a in range(6):
                line = []
                for b in range(6):
                    d = 1 - sum(x * y for x, y in zip(patterns[a], patterns[b])) / len(patterns[a])
                    line.append(d)
                    if a != b:
                        low = min(low, d)
                table.append(line)
            worst = min(worst, low)
            print(f"-- {view}: smallest pattern difference {low:.3f}")
            print("          " + " ".join(f"{nm[:7]:>7}" for nm in NAMES))
            for a in range(6):
                print(f"  {NAMES[a][:7]:>7} " + " ".join(f"{table[a][b]:7.3f}" for b in range(6)))
    return args, folder, worst


if __name__ == "__main__":
    sys.exit(main())
