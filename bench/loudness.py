#!/usr/bin/env python3
"""Loudness of the game's sound as a device plays it, measured with an EBU R128 meter.

Plays the game in a window (under Xvfb when there is no display) with the built-in player,
recording what the sound device is sent through SDL's disk audio driver, three times with the
same seed: the whole mix, the music alone (effects switched off in the settings) and the
effects alone (music off). Each recording goes through ffmpeg's ebur128 filter (true peak on).

Reports: the mix's integrated loudness and true peak and its clipped samples; the music's
integrated loudness; the effects' loudness while they play (their integrated loudness, whose
gates keep only the moments they sound) and how far that is over the music; and the loudest
moments of the mix, with whether they fall on a praise (the sounds the game played, from its
state dumps). Checks the targets: -16 LUFS +-1, true peak <= -1 dBTP, no clipped sample,
effects 3 to 6 LU over the music, a praise the loudest moment.

Usage: bench/loudness.py [--game build/test/polygem] [--seconds 90] [--seed 5] [--keep DIR]
"""
import argparse
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

RATE, CHANNELS = 44100, 2


def record(game, folder, name, seconds, seed, toggle):
    """One window run; returns (raw file, plays [(time, name)])."""
    raw = os.path.join(folder, name + ".raw")
    script = os.path.join(folder, name + ".txt")
    with open(script, "w") as f:
        f.write("wait 3\n")  # the intro: the settings open once the game is on
        if toggle:
            f.write(f"key Escape\nwait 0.6\npress {toggle}\nwait 0.3\nkey Escape\n")
        for k in range(int(seconds * 2) - 8):
            f.write(f"wait 0.5\ndump {folder}/{name}_{k}.json\n")
    env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=raw, ASAN_OPTIONS="detect_leaks=0")
    command = [game, "--autoplay", "--mode", "8", "--seed", str(seed), "--seconds", str(seconds),
               "--data-dir", os.path.join(folder, name + "-data"), "--script", script]
    if not os.environ.get("DISPLAY"):
        command = ["xvfb-run", "-a", "-s", "-screen 0 720x1280x24"] + command
    subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=seconds + 60)
    plays = []
    for k in range(int(seconds * 2) - 8):
        try:
            for p in json.load(open(f"{folder}/{name}_{k}.json")).get("sounds", []):
                plays.append((p["time"], p["name"]))
        except (OSError, ValueError):
            pass
    return raw, plays


def meter(raw, skip=0.0):
    """(integrated LUFS, true peak dBTP, [(t, momentary LUFS)] every 0.1 s), from `skip` seconds on."""
    out = subprocess.run(["ffmpeg", "-hide_banner", "-nostats", "-v", "verbose", "-f", "s16le", "-ar", str(RATE), "-ac", str(CHANNELS),
                          "-ss", str(skip), "-i", raw, "-af", "ebur128=peak=true", "-f", "null", "-"],
                         capture_output=True, text=True).stderr
    frames = [(float(t), float(m)) for t, m in re.findall(r"t:\s*([\d.]+)\s+TARGET:.*?M:\s*(-?[\d.]+)", out)]
    integrated = float(re.search(r"I:\s+(-?[\d.]+) LUFS\s+Threshold", out).group(1))
    peak = float(re.search(r"True peak:\s+Peak:\s+(-?[\d.inf]+) dBFS", out).group(1))
    return integrated, peak, frames


def clipped(raw):
    data = open(raw, "rb").read()
    count = len(data) // 2
    values = struct.unpack(f"<{count}h", data[:count * 2])
    return sum(1 for v in values if v >= 32767 or v <= -32768)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", default="build/test/polygem")
    ap.add_argument("--seconds", type=float, default=90)
    ap.add_argument("--seed", type=int, default=5)
    ap.add_argument("--keep", help="keep the recordings in this folder")
    args = ap.parse_args()
    folder = args.keep or tempfile.mkdtemp(prefix="loudness-")
    os.makedirs(folder, exist_ok=True)
    mix, plays = record(args.game, folder, "mix", args.seconds, args.seed, None)
    music, _ = record(args.game, folder, "music", args.seconds, args.seed, "SoundButton")
    effects, _ = record(args.game, folder, "effects", args.seconds, args.seed, "MusicButton")

    mixI, mixTP, mixM = meter(mix)
    # The first seconds of these two are the whole mix still: the switch is turned at 3 s.
    musicI, _, _ = meter(music, 5)
    # The effects' integrated loudness: the meter's gates keep only the moments they sound.
    effectsI, effectsTP, _ = meter(effects, 5)
    clips = clipped(mix)
    over = effectsI - musicI

    # The dumps' clock started before the device: the offset that puts the explosions on the
    # loudness rises they make.
    booms = [t for t, n in plays if n.startswith("JewelExplose")]
    def fit(offset):
        marks = [m for t, m in mixM if any(0.1 <= t - (b - offset) <= 0.5 for b in booms)]
        return sum(10 ** (m / 10) for m in marks) / max(1, len(marks))
    offset = max((k * 0.05 for k in range(0, 120)), key=fit) if booms else 0.0
    plays = [(t - offset, n) for t, n in plays]
    # The loudest second of the mix, and the loudest around each praise.
    praises = [t for t, n in plays if n.startswith("sound_")]
    def loudest(near):
        window = [m for t, m in mixM if any(p - 0.2 <= t <= p + 1.2 for p in near)] if near else []
        return max(window) if window else float("-inf")
    top = max((m for _, m in mixM), default=float("-inf"))
    praiseTop = loudest(praises)
    elsewhere = max((m for t, m in mixM if not any(p - 0.2 <= t <= p + 1.2 for p in praises)), default=float("-inf"))

    print(f"mix: integrated {mixI:.1f} LUFS, true peak {mixTP:.1f} dBTP, clipped samples {clips}")
    print(f"music alone: integrated {musicI:.1f} LUFS")
    print(f"effects alone: {effectsI:.1f} LUFS integrated (gated: while they sound), true peak {effectsTP:.1f} dBTP; "
          f"{over:+.1f} LU over the music")
    print(f"(sound times moved {offset:.2f} s onto the recording)")
    print(f"loudest moment of the mix {top:.1f} LUFS; around the {len(praises)} praises {praiseTop:.1f} LUFS, "
          f"elsewhere at most {elsewhere:.1f} LUFS")
    ok = True
    for good, what in [(abs(mixI + 16) <= 1, "integrated -16 LUFS +-1"), (mixTP <= -1, "true peak <= -1 dBTP"),
                       (clips == 0, "no clipped sample"), (3 <= over <= 6, "effects 3-6 LU over the music"),
                       (None if not praises else praiseTop >= elsewhere, "a praise is the loudest moment")]:
        print(f"  {'ok  ' if good else 'n/a ' if good is None else 'MISS'} {what}"
              + (" (no praise in this run: try another --seed)" if good is None else ""))
        ok = ok and good is not False
    if not args.keep:
        shutil.rmtree(folder, ignore_errors=True)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
