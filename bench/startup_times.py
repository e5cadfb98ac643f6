#!/usr/bin/env python3
"""Start-up of the game, against floors measured in the same run (min / median / max of N runs,
taken in turn so machine noise hits each alike):

  headless  `trapworlds --headless --scene "WORLD 01" --frames 1` to its end, against the same
            executable's own floor `trapworlds --help` (it loads the same libraries and does nothing).
            Goal: at most 3 times the floor, and under 20 ms.
  window    (when DISPLAY is set, e.g. under Xvfb) from launch to the first frame on the screen:
            `trapworlds --scene "WORLD 01"` with TRAPWORLDS_MARK_FIRST_FRAME set, which writes a line
            when its first frame is presented, against bench's sdl_floor (the same SDL subsystems,
            window and renderer, one frame presented). Goal: at most 1.25 times the floor.

  cmake --preset release && cmake --build build/release -j6
  Xvfb :57 -screen 0 1280x800x24 &
  DISPLAY=:57 python3 bench/startup_times.py build/release [runs]
"""

import os
import statistics
import subprocess
import sys
import time

MARK = b"first frame shown"


def whole_run(cmd):
    start = time.perf_counter()
    subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def to_first_frame(cmd, env):
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    shown = None
    for line in proc.stderr:
        if MARK in line and shown is None:
            shown = time.perf_counter() - start
    proc.wait()
    if shown is None:
        raise RuntimeError(" ".join(cmd) + ": no first frame was shown")
    return shown


def spread(values):
    return "%7.1f / %7.1f / %7.1f ms" % (min(values) * 1e3, statistics.median(values) * 1e3, max(values) * 1e3)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    game = os.path.join(build, "app", "trapworlds")
    floor_program = os.path.join(build, "bench", "sdl_floor")
    level = ["--scene", "WORLD 01", "--memory-prefs", "--frames"]
    print("load average %.1f, %d runs each (min / median / max)" % (os.getloadavg()[0], runs))

    floor, start = [], []
    for _ in range(runs):
        floor.append(whole_run([game, "--help"]))
        start.append(whole_run([game, "--headless", *level, "1"]))
    ratios = [s / f for s, f in zip(start, floor)]
    print("headless floor (--help)        " + spread(floor))
    print("headless start to first frame  " + spread(start))
    print("  ratio per run                %7.2f / %7.2f / %7.2f (goal <= 3, and under 20 ms)" %
          (min(ratios), statistics.median(ratios), max(ratios)))

    if not os.environ.get("DISPLAY"):
        print("window: no DISPLAY, not measured")
        return
    env = dict(os.environ, TRAPWORLDS_MARK_FIRST_FRAME="1")
    sdl, window = [], []
    for _ in range(runs):
        sdl.append(to_first_frame([floor_program], env))
        window.append(to_first_frame([game, *level, "2"], env))
    ratios = [w / s for w, s in zip(window, sdl)]
    print("window floor (sdl_floor)       " + spread(sdl))
    print("window first frame             " + spread(window))
    print("  ratio per run                %7.2f / %7.2f / %7.2f (goal <= 1.25)" %
          (min(ratios), statistics.median(ratios), max(ratios)))


if __name__ == "__main__":
    main()
