#!/usr/bin/env python3
"""The PNG export against the scene's ANSI renderer, as users run them.

Writes the 18 information files of png_fixtures.py into a scratch folder,
then, in the same run and in turns:
  - one process a file: `vorn-viewer --export-png OUT FILE` against
    `ansilove -q -o OUT FILE`, each file RUNS times (median wall time a
    file, summed over the files), the peak resident memory (the most of any
    one process) and the bytes of the pictures;
  - the batch: `vorn-viewer --export-png-dir DIR FILE...` over all the files,
    RUNS times (median), against the sum of ansilove's medians above.

    bench/png_bench.py build/vorn-viewer [--runs N] [--keep DIR]

The viewer runs with a scratch settings folder (its first-run colours and
font). ansilove is a measured peer only (Debian's `ansilove`).
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import png_fixtures  # noqa: E402


def run(command, env):
    """Wall seconds, peak resident KB and exit status of one process."""
    start = time.perf_counter()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    errors = process.stderr.read().decode(errors="replace")
    process.stderr.close()
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        sys.exit(f"{' '.join(command)} failed ({process.returncode}): {errors.strip()}")
    return wall, usage.ru_maxrss


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("viewer")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--keep", help="keep the files and pictures in this folder")
    options = parser.parse_args()
    ansilove = shutil.which("ansilove")
    if ansilove is None:
        sys.exit("ansilove is not installed (make bench-png installs it)")
    viewer = os.path.abspath(options.viewer)

    work = options.keep or tempfile.mkdtemp(prefix="vorn-png-bench-")
    folders = {name: os.path.join(work, name) for name in ("files", "vorn", "ansilove", "batch",
                                                           "config")}
    for folder in folders.values():
        os.makedirs(folder, exist_ok=True)
    env = dict(os.environ, XDG_CONFIG_HOME=folders["config"])
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
        env.pop(name, None)
    files = []
    for name, data in png_fixtures.fixtures().items():
        path = os.path.join(folders["files"], name)
        with open(path, "wb") as out:
            out.write(data)
        files.append(path)

    times = {"vorn": {}, "ansilove": {}}
    peaks = {"vorn": 0, "ansilove": 0}
    for path in files:
        name = os.path.basename(path)
        ours = [viewer, "--export-png", os.path.join(folders["vorn"], name + ".png"), path]
        theirs = [ansilove, "-q", "-o", os.path.join(folders["ansilove"], name + ".png"), path]
        for tool in times:
            times[tool][name] = []
        for _ in range(options.runs):
            for tool, command in (("vorn", ours), ("ansilove", theirs)):
                wall, peak = run(command, env)
                times[tool][name].append(wall)
                peaks[tool] = max(peaks[tool], peak)
    batch_times = []
    batch_peak = 0
    for _ in range(options.runs):
        wall, peak = run([viewer, "--export-png-dir", folders["batch"]] + files, env)
        batch_times.append(wall)
        batch_peak = max(batch_peak, peak)

    def png_bytes(folder):
        return sum(os.path.getsize(os.path.join(folder, f)) for f in os.listdir(folder))

    print(f"{len(files)} files, median of {options.runs} runs each, ms")
    print(f"{'file':<20} {'vorn':>8} {'ansilove':>9} {'ratio':>6}")
    totals = {}
    for tool in times:
        totals[tool] = sum(statistics.median(t) for t in times[tool].values())
    for path in files:
        name = os.path.basename(path)
        ours = statistics.median(times["vorn"][name]) * 1000
        theirs = statistics.median(times["ansilove"][name]) * 1000
        print(f"{name:<20} {ours:8.1f} {theirs:9.1f} {theirs / ours:6.2f}")
    batch = statistics.median(batch_times)
    print()
    print(f"{'':<34} {'vorn':>10} {'ansilove':>10} {'ansilove/vorn':>14}")
    print(f"{'one process a file, wall s':<34} {totals['vorn']:10.3f} {totals['ansilove']:10.3f}"
          f" {totals['ansilove'] / totals['vorn']:14.2f}")
    print(f"{'batch (--export-png-dir), wall s':<34} {batch:10.3f} {totals['ansilove']:10.3f}"
          f" {totals['ansilove'] / batch:14.2f}")
    print(f"{'peak memory, one a file, MiB':<34} {peaks['vorn'] / 1024:10.1f}"
          f" {peaks['ansilove'] / 1024:10.1f} {peaks['ansilove'] / peaks['vorn']:14.2f}")
    print(f"{'peak memory, batch, MiB':<34} {batch_peak / 1024:10.1f}")
    ours_bytes, theirs_bytes = png_bytes(folders["vorn"]), png_bytes(folders["ansilove"])
    print(f"{'PNG bytes':<34} {ours_bytes:10d} {theirs_bytes:10d}"
          f" {theirs_bytes / ours_bytes:14.2f}")
    if not options.keep:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
