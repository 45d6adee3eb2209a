#!/usr/bin/env python3
"""The figures of a recorded game (tools/play/record-mix.sh): loudness as ffmpeg's ebur128 filter measures
it (ITU BS.1770, LUFS), per part of the game and around each kind of event the game's log names.

  tools/play/mix-figures.py WAVE LOG MARKS

MARKS holds lines "PART HH:MM:SS.mmm", each part lasting to the next line ("end" closes the last).
The wave starts when the game opened its sound device, which it logs as the sound model's
construction."""
import re
import statistics
import subprocess
import sys
from collections import defaultdict

LINE = re.compile(r"^(\d\d):(\d\d):(\d\d):(\d\d\d) \| (.*)$")


def seconds(h, m, s, ms):
    return int(h) * 3600 + int(m) * 60 + int(s) + int(ms) / 1000.0


def read_log(path):
    """(time, text) of every line with the game's time prefix."""
    out = []
    with open(path, errors="replace") as f:
        for line in f:
            m = LINE.match(line.rstrip("\n"))
            if m:
                out.append((seconds(*m.groups()[:4]), m.group(5)))
    return out


def ffmpeg_ebur128(wave, start=None, length=None, framelog=False):
    args = ["ffmpeg", "-hide_banner", "-nostats", "-v", "verbose" if framelog else "info"]
    if start is not None:
        args += ["-ss", "%.3f" % start, "-t", "%.3f" % length]
    args += ["-i", wave, "-af", "ebur128=peak=sample" + (":framelog=verbose" if framelog else ""), "-f", "null", "-"]
    return subprocess.run(args, capture_output=True, text=True).stderr


def summary(text):
    integrated = re.findall(r"I:\s+(-?[\d.]+|-inf) LUFS", text)
    peak = re.findall(r"Peak:\s+(-?[\d.]+|-inf) dBFS", text)
    return float(integrated[-1]) if integrated else float("nan"), float(peak[-1]) if peak else float("nan")


def momentary(text):
    """(t, M) every 100 ms."""
    return [(float(t), float(m)) for t, m in re.findall(r"t:\s*([\d.]+)\s+TARGET:.*?M:\s*(-?[\d.]+|-inf)", text)]


def loudest(frames, start, end):
    values = [m for t, m in frames if start <= t <= end]
    return max(values) if values else float("-inf")


# Each kind with the time after its start that its loudest moment falls in (its length, about).
KINDS = [
    ("foul whistle", r"sounds/whistle[12]\.wav", 0.6), ("card whistle", r"sounds/whistle3\.wav", 1.2),
    ("final whistle", r"sounds/whistle_gameEnds1\.wav", 2.2), ("goal crowd", r"sounds/audience_goal1\.wav", 3.0),
    ("explosion", r"sounds/explosion1\.wav", 1.0), ("gun shot", r"sounds/shot_gun\d\.wav", 0.6),
    ("tank shot", r"sounds/tank_shot1\.wav", 1.0), ("kick", r"sounds/kick_ball\d\.wav", 0.6),
    ("fall", r"sounds/impact_foul\.wav", 0.6), ("cry", r"sounds/\w+_(dies|reaction|push)\d+\.wav", 1.0),
    ("menu chime", r"sounds/ui_\w+\.wav", 0.6),
]


def main():
    wave, log_path, marks_path = sys.argv[1:4]
    log = read_log(log_path)
    zero = next((t for t, text in log if "SoundModel - constructor" in text), None)
    if zero is None:
        sys.exit("mix-figures: the log does not say when the sound model was made")
    marks = []
    with open(marks_path) as f:
        for line in f:
            name, at = line.split()
            h, m, s = at.split(":")
            marks.append((name, int(h) * 3600 + int(m) * 60 + float(s) - zero))

    print("part                  from      to   integrated   peak")
    parts = defaultdict(list)
    for (name, start), (_, end) in zip(marks, marks[1:]):
        integrated, peak = summary(ffmpeg_ebur128(wave, max(0.0, start), end - max(0.0, start)))
        parts[name].append(integrated)
        print("%-18s %7.1f %7.1f %9.1f LUFS %5.1f dBFS" % (name, start, end, integrated, peak))
    whole_i, whole_peak = summary(ffmpeg_ebur128(wave))
    print("%-18s %7s %7s %9.1f LUFS %5.1f dBFS" % ("the whole wave", "", "", whole_i, whole_peak))

    frames = momentary(ffmpeg_ebur128(wave, framelog=True))
    plays = [(t - zero, text.split()[-1]) for t, text in log if text.startswith("SoundModel::playSound sounds/")]
    print("\nthe loudest 400 ms within its length of each play (median, lowest, highest; LUFS)")
    for kind, pattern, length in KINDS:
        values = [loudest(frames, t, t + length) for t, file in plays if re.fullmatch(pattern, file)]
        values = [v for v in values if v != float("-inf")]
        if values:
            print("  %-14s %4d plays  %6.1f %6.1f %6.1f" % (kind, len(values), statistics.median(values), min(values),
                                                            max(values)))
    goals = [t for t, file in plays if file == "sounds/audience_goal1.wav"]
    for t in goals:
        print("  goal at %6.1f s: the 3 s before %6.1f, the crowd's 3 s %6.1f" %
              (t, loudest(frames, t - 3, t - 0.1), loudest(frames, t, t + 3)))

    last = {}
    doubled = 0
    for t, file in plays:
        if file in last and t - last[file] < 0.05:
            doubled += 1
        last[file] = t
    dropped = sum(1 for _, text in log if "played less than 50 ms ago" in text)
    print("\n%d sounds played, %d of them within 50 ms of the same sound; %d requests within 50 ms not played again"
          % (len(plays), doubled, dropped))


if __name__ == "__main__":
    main()
