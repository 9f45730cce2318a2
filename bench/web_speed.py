#!/usr/bin/env python3
"""Unthrottled speed of the web build against the native program, on the
same machine in the same run: the busy program (roms/busy.asm), -speed 0
-sound 0, run to -frames N by build/svi and by the page (build-web/) in
headless Chromium.  Each is run to two frame counts and the difference is
timed, so that starting (the process, the page, compiling svi.wasm) does
not count; the best of a few tries is kept.  The page's run is timed by
the console's own times of its first line and of "Emulation stopped".  Prints frames a second, times
real time (50 frames a second), and the ratio of the page to the native
program.

    bench/web_speed.py [FRAMES] [TRIES]

FRAMES (default 40000) is the longer run, a tenth of it the shorter.
SVI_BINARY, SVI_ROM_DIR and SVI_WEB_DIR choose other builds than
build/svi, build/roms and build-web/ (build a Release build/ for figures
worth comparing)."""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))

import cdp  # noqa: E402
import webpage  # noqa: E402

FRAME_RATE = 50   # the SVI's frames a second (PAL)


def args(rom_dir, frames):
    return ["-rom", f"{rom_dir}/busy.rom", "-speed", "0", "-sound", "0", "-frames", str(frames)]


def native_seconds(frames):
    start = time.perf_counter()
    status, output, _ = webpage.run_native(args(webpage.ROMS, frames), timeout=600)
    seconds = time.perf_counter() - start
    if status != 0:
        sys.exit(f"build/svi ended with {status}:\n{output}")
    return seconds


def page_seconds(page, server, frames):
    """From the program's first line to its "Emulation stopped" line, by
    the times the page's console gave them (nothing polls the page while
    it runs)."""
    page.console.clear()
    page.navigate(server.url(args=args("roms", frames)), timeout=60)
    page.wait_for("window.svi && window.svi.done === true", timeout=600, interval=0.2)
    status = page.evaluate("window.svi.status")
    lines = [m for m in page.console if m.source == "console"]
    stopped = [m for m in lines if m.text.startswith("Emulation stopped")]
    if status != 0 or not stopped:
        sys.exit(f"the page ended with {status}: {[m.text for m in page.console]}")
    return (stopped[0].time - lines[0].time) / 1000


def rate(seconds_of, short, long, tries):
    """Frames a second over the frames between the two runs, best times."""
    best_short = min(seconds_of(short) for _ in range(tries))
    best_long = min(seconds_of(long) for _ in range(tries))
    return (long - short) / max(best_long - best_short, 1e-9), best_short, best_long


def main():
    long = int(sys.argv[1]) if len(sys.argv) > 1 else 40000
    tries = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    short = max(long // 10, 1)
    for path in (webpage.SVI, os.path.join(webpage.ROMS, "busy.rom"), os.path.join(webpage.WEB, "index.html")):
        if not os.path.isfile(path):
            sys.exit(f"{path}: missing (build/ with cmake, build-web/ with scripts/web.sh --build)")

    native, n_short, n_long = rate(native_seconds, short, long, tries)
    server = webpage.Server()
    try:
        with cdp.Browser() as browser:
            page = browser.page()
            web, w_short, w_long = rate(lambda n: page_seconds(page, server, n), short, long, tries)
    finally:
        server.close()

    print(f"The busy program, -speed 0 -sound 0, {short} and {long} frames (best of {tries}; "
          "the difference timed):")
    print(f"  {'native ' + os.path.relpath(webpage.SVI, webpage.SOURCE):25s}: {native:8.0f} frames/s, {native / FRAME_RATE:6.1f} times real time "
          f"({n_short:.3f} s and {n_long:.3f} s)")
    print(f"  page in headless Chromium: {web:8.0f} frames/s, {web / FRAME_RATE:6.1f} times real time "
          f"({w_short:.3f} s and {w_long:.3f} s)")
    print(f"  page / native: {web / native:.2f} (the goal: at least 0.50)")


if __name__ == "__main__":
    main()
