#!/usr/bin/env python3
"""Frame intervals of the page on a dense song, at each device scale.

    python3 web/frame_intervals.py PAGE_DIR [--seconds S]

Plays week 5's first song on hard by the autoplay bot in headless Chromium
(software drawing) on a 390 x 844 phone at device scales 1, 2 and 3, and at
scale 3 once more with the canvas at the screen's full density (?density=3),
and prints the interval between animation frames while the song plays: its
median and 99th percentile, in ms, with the canvas's size. A measure, not a
test: the figures are the machine's.
"""
import argparse
import json
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import test_web  # noqa: E402

COLLECT = """
window.arrowDuelIntervals = [];
(function next(last) {
  requestAnimationFrame(function (now) {
    if (last) window.arrowDuelIntervals.push(now - last);
    next(now);
  });
})(0);
"""


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100.0 * (len(ordered) - 1))))]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("page_dir")
    parser.add_argument("--seconds", type=float, default=10)
    args = parser.parse_args()
    if not test_web.chromium_binary():
        print("frame_intervals: chromium is not installed", file=sys.stderr)
        return 1
    server = test_web.Server(os.path.abspath(args.page_dir))
    results = []
    try:
        for scale, density in ((1, ""), (2, ""), (3, ""), (3, "&density=3")):
            browser = test_web.Browser(tempfile.mkdtemp(prefix="arrowduel-frames-"))
            try:
                browser.resize(390, 844, scale)
                browser.open(server.url + "arrowduel.html?autoplay&week=5&diff=2" + density)
                browser.wait_for("song-started", timeout=180)
                browser.evaluate(COLLECT)
                time.sleep(args.seconds)
                intervals = json.loads(browser.evaluate("JSON.stringify(window.arrowDuelIntervals)"))
                canvas = browser.evaluate("[document.getElementById('canvas').width, "
                                          "document.getElementById('canvas').height].join('x')")
                row = {"scale": scale, "density": density or "default", "canvas": canvas,
                       "frames": len(intervals), "p50Ms": round(percentile(intervals, 50), 1),
                       "p99Ms": round(percentile(intervals, 99), 1),
                       "p90Ms": round(percentile(intervals, 90), 1),
                       "meanMs": round(sum(intervals) / max(1, len(intervals)), 1)}
                results.append(row)
                print(json.dumps(row), flush=True)
            finally:
                browser.close()
    finally:
        server.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
