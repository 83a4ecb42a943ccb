#!/usr/bin/env python3
"""The thumbnailer against the scene's ANSI renderer, as a file manager runs
them: one process a file, in processor time (user and system).

Writes the 18 information files of png_fixtures.py into a scratch folder,
then runs, in turns, `vorn-viewer --thumbnail SIZE FILE OUT` (the
thumbnailer's Exec line) and `ansilove -q -o OUT FILE` (the whole picture:
it has no smaller form) on each file RUNS times, and prints the median
processor time a file, the sums, and the peak resident memory of any one process.

    bench/thumbnail_bench.py build/vorn-viewer [--size N] [--runs N]

The viewer runs with a scratch settings folder. ansilove is a measured peer
only (Debian's `ansilove`).
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import png_fixtures  # noqa: E402


def run(command, env):
    """Processor seconds (user and system) and peak resident KB of one
    process: on a shared machine its wall time says more about the others."""
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    errors = process.stderr.read().decode(errors="replace")
    process.stderr.close()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(command)} failed: {errors.strip()}")
    return usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("viewer")
    parser.add_argument("--size", type=int, default=256)
    parser.add_argument("--runs", type=int, default=5)
    options = parser.parse_args()
    ansilove = shutil.which("ansilove")
    if ansilove is None:
        sys.exit("ansilove is not installed (make bench-thumbnail installs it)")
    viewer = os.path.abspath(options.viewer)

    work = tempfile.mkdtemp(prefix="vorn-thumbnail-bench-")
    try:
        config = os.path.join(work, "config")
        os.makedirs(config)
        env = dict(os.environ, XDG_CONFIG_HOME=config)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
            env.pop(name, None)
        out = os.path.join(work, "out.png")
        times = {}
        peaks = {"vorn": 0, "ansilove": 0}
        for name, data in png_fixtures.fixtures().items():
            path = os.path.join(work, name)
            with open(path, "wb") as file:
                file.write(data)
            commands = {"vorn": [viewer, "--thumbnail", str(options.size), path, out],
                        "ansilove": [ansilove, "-q", "-o", out, path]}
            times[name] = {tool: [] for tool in commands}
            for _ in range(options.runs):
                for tool, command in commands.items():
                    seconds, peak = run(command, env)
                    times[name][tool].append(seconds)
                    peaks[tool] = max(peaks[tool], peak)
    finally:
        shutil.rmtree(work)

    print(f"{len(times)} files, thumbnails at {options.size}, median of {options.runs} runs,"
          " processor ms")
    print(f"{'file':<20} {'vorn':>8} {'ansilove':>9} {'ratio':>6}")
    totals = {"vorn": 0.0, "ansilove": 0.0}
    worst = None
    for name, tools in times.items():
        ours = statistics.median(tools["vorn"]) * 1000
        theirs = statistics.median(tools["ansilove"]) * 1000
        totals["vorn"] += ours
        totals["ansilove"] += theirs
        worst = theirs / ours if worst is None else min(worst, theirs / ours)
        print(f"{name:<20} {ours:8.1f} {theirs:9.1f} {theirs / ours:6.2f}")
    print(f"{'sum':<20} {totals['vorn']:8.1f} {totals['ansilove']:9.1f}"
          f" {totals['ansilove'] / totals['vorn']:6.2f}")
    print(f"lowest ratio {worst:.2f} (target: at least 2)")
    print(f"peak memory, MiB: vorn {peaks['vorn'] / 1024:.1f}, ansilove {peaks['ansilove'] / 1024:.1f}")


if __name__ == "__main__":
    main()
