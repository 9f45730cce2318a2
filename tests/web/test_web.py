"""The web build in headless Chromium: the page runs the project's test
programs as the native program does (the same screenshots, byte for byte,
and the same printed lines), takes keys from the browser, shows the
picture in proportion and crisp at any window size, greets a first-time
user, and says which file it could not fetch; none of this logs an error.

Run by CTest (tests/web/CMakeLists.txt), or by hand after scripts/web.sh
--build and a native build:  python3 tests/web/test_web.py [-v] [NAME...];
--list prints the test names.  SVI_BINARY, SVI_ROM_DIR and SVI_WEB_DIR
name the native program, its ROM folder and the page's folder (build/svi,
build/roms and build-web/ by default)."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import cdp  # noqa: E402
import webpage  # noqa: E402
from webpage import read_bmp, read_png  # noqa: E402

LOAD_SECONDS = 20   # the page, svi.js and svi.wasm loaded and the first frame run
RUN_SECONDS = 40    # a run to its -frames limit
SHOT = "SHOT.BMP"   # what -snap shot.bmp writes: names are stored upper-cased


class SnapCase:
    """A test program run to a frame limit: the page's -snap must be the
    native one, byte for byte."""

    def __init__(self, name, rom, frames, extra=()):
        self.name, self.rom, self.frames, self.extra = name, rom, frames, list(extra)

    def args(self, rom_dir):
        return (["-rom", f"{rom_dir}/{self.rom}.rom", "-speed", "0", "-frames", str(self.frames),
                 "-snap", "shot.bmp"] + self.extra)


SNAP_CASES = [
    SnapCase("demo", "demo", 150),                          # text, sprites, its tune through Web Audio
    SnapCase("screen_g1", "screen_g1", 60, ["-sound", "0"]),
    SnapCase("screen_g2", "screen_g2", 60, ["-sound", "0"]),
    SnapCase("screen_mc", "screen_mc", 60, ["-sound", "0"]),
    SnapCase("screen_text", "screen_text", 60, ["-sound", "0"]),
    SnapCase("busy", "busy", 400, ["-sound", "0"]),         # every chip at work, sprites past the limit
    SnapCase("typed", "echo_keys", 200, ["-sound", "0", "-type", "Hello,web!\\n"]),   # args split on spaces
    # The exact chips: the backdrop split at its line, and the cycle-timed
    # sound chip's 48 kHz stream through the page's worklet.
    SnapCase("exact_split", "split_backdrop_60", 30, ["-sound", "0", "-chips", "1", "-cpu", "1"]),
    SnapCase("exact_demo", "demo", 150, ["-chips", "1"]),
]

# What the key test types, as KeyboardEvent.code and Shift, and the same
# text for -type in the native run it is compared with.
TYPED_KEYS = [("KeyS", False), ("KeyV", False), ("KeyI", False), ("Space", False), ("Digit3", False),
              ("Digit1", True), ("Enter", False), ("KeyO", True), ("KeyK", False)]
TYPED_TEXT = "svi 3!\\nOk"
KEYS_FRAMES = 400   # eight seconds at normal speed: room to type before the run ends
KEY_HOLD = 0.2      # seconds a key is held (ten frames: the program scans once a frame, repeats after 30)

# Window sizes for the picture's proportion: wide, tall, small, large.
VIEWPORTS = [(1280, 800), (700, 1000), (640, 360), (1920, 1080)]
GRIP = 20   # CSS pixels at the canvas's bottom right corner left to the page's resize grip


def snap_of(files):
    if SHOT not in files:
        raise AssertionError(f"the native run wrote no {SHOT}: {sorted(files)}")
    return files[SHOT]


class PageTest(unittest.TestCase):
    """A static server for the page and a fresh headless Chromium for
    every test; what the page logs is checked at the end of each."""

    @classmethod
    def setUpClass(cls):
        index = os.path.join(webpage.WEB, "index.html")
        if not os.path.isfile(index):
            raise AssertionError(f"{index}: no web build (scripts/web.sh --build makes it)")
        cls.server = webpage.Server()

    @classmethod
    def tearDownClass(cls):
        cls.server.close()

    def setUp(self):
        self.browser = cdp.Browser()
        self.addCleanup(self.browser.close)
        self.page = self.browser.page()

    def open(self, args=None):
        self.page.navigate(self.server.url(args=args), timeout=LOAD_SECONDS)

    def run_page(self, args, seconds=RUN_SECONDS):
        """Runs the page with args to its end: its exit status."""
        self.open(args)
        self.page.wait_for("window.svi && window.svi.done === true", timeout=seconds)
        return self.page.evaluate("window.svi.status")

    def read_file(self, name):
        data = self.page.read_bytes(f"window.svi.readFile({name!r})")
        self.assertIsNotNone(data, f"the page's files have no {name}")
        return data

    def printed(self):
        """The lines the page sent to the console (not those the browser
        added itself)."""
        return [m.text for m in self.page.console if m.source == "console"]

    def assertNoErrors(self, allowed=lambda message: False):
        """Nothing logged as an error and no uncaught exception, but for
        the messages allowed() accepts."""
        self.page.pump(0.2)
        errors = [m for m in self.page.errors() if not allowed(m)]
        self.assertEqual(errors, [], "the page logged errors")

    def assertSamePicture(self, expected, actual, what):
        if expected == actual:
            return
        a, b = read_bmp(expected), read_bmp(actual)
        differ = [i for i, (p, q) in enumerate(zip(a.pixels, b.pixels)) if p != q]
        first = f"first at x {differ[0] % a.width}, y {differ[0] // a.width}" if differ else "headers differ"
        self.fail(f"{what}: the page's screenshot differs from the native one "
                  f"({len(expected)} and {len(actual)} bytes, {len(differ)} pixels differ, {first})")


class Runs(PageTest):
    """Scripted runs through the args parameter."""

    def check_snap(self, case):
        status, output, files = webpage.run_native(case.args(webpage.ROMS))
        self.assertEqual(status, 0, output)
        self.assertEqual(self.run_page(case.args("roms")), 0, "\n".join(self.printed()))
        self.assertSamePicture(snap_of(files), self.read_file(SHOT), case.name)
        # What the native program printed from the ROM's loading on, line
        # for line (the banner's wording of its host may differ).
        native = output.splitlines()
        native = native[next(i for i, line in enumerate(native) if line.startswith("Loading ROM")):]
        lines = iter(self.printed())
        missing = [line for line in native if not any(line == got for got in lines)]
        self.assertEqual(missing, [], f"printed by the native program, not in the page's console "
                                      f"in that order; the console had: {self.printed()}")
        self.assertNoErrors()

    def test_keys_reach_the_program(self):
        """Keys dispatched to the page are typed on the SVI keyboard: the
        echo program shows what -type gives natively."""
        args = ["-rom", "roms/echo_keys.rom", "-sound", "0", "-frames", str(KEYS_FRAMES), "-snap", "shot.bmp"]
        self.open(args)
        self.page.wait_for("window.svi && window.svi.ready === true", timeout=LOAD_SECONDS)
        self.page.pump(0.5)   # the program is up and reads the keyboard
        for code, shift in TYPED_KEYS:
            self.page.press(code, shift=shift, hold=KEY_HOLD)
            self.page.pump(KEY_HOLD / 2)
        self.assertFalse(self.page.evaluate("window.svi.done"),
                         f"the run ended before the keys were typed: {KEYS_FRAMES} frames are too few")
        self.page.wait_for("window.svi.done === true", timeout=RUN_SECONDS)
        self.assertEqual(self.page.evaluate("window.svi.status"), 0, "\n".join(self.printed()))
        shot = self.read_file(SHOT)
        # The cursor blinks from the last key on, sixteen frames shown and
        # sixteen hidden, so the page's last frame is one of two pictures:
        # those of the native run with -type at the same frame count and
        # sixteen frames later.
        natives = []
        for frames in (KEYS_FRAMES, KEYS_FRAMES + 16):
            status, output, files = webpage.run_native(
                ["-rom", f"{webpage.ROMS}/echo_keys.rom", "-sound", "0", "-speed", "0", "-frames", str(frames),
                 "-snap", "shot.bmp", "-type", TYPED_TEXT])
            self.assertEqual(status, 0, output)
            natives.append(snap_of(files))
        self.assertNotEqual(natives[0], natives[1], "the cursor did not blink")
        if shot != natives[1]:
            self.assertSamePicture(natives[0], shot, "keys typed")
        self.assertNoErrors()

    def test_missing_file_is_named(self):
        """A file the page cannot fetch: a message that names it and the
        HTTP reason, in the console and on the page, and no run."""
        self.assertEqual(self.run_page(["-rom", "missing.rom", "-frames", "10"]), 1)
        self.assertIn(("/missing.rom", 404), self.server.requests)
        said = [line for line in self.printed() if "missing.rom" in line]
        self.assertTrue(said, f"no line names missing.rom: {self.printed()}")
        self.assertTrue(any("404" in line or "not found" in line.lower() for line in said), said)
        shown = self.page.evaluate("document.body.innerText")
        self.assertIn("missing.rom", shown)
        self.assertFalse(self.page.evaluate("window.svi.ready"), "the machine ran without its ROM")
        # The browser's own line for the failed request is the only error.
        self.assertNoErrors(lambda m: m.source == "network" and m.url.endswith("/missing.rom"))


def snap_test(case):
    def test(self):
        self.check_snap(case)
    test.__doc__ = f"-snap of {case.rom} after {case.frames} frames{' ' + ' '.join(case.extra) if case.extra else ''}: " \
                   "the same bytes as the native program's"
    return test


for _case in SNAP_CASES:
    setattr(Runs, f"test_snap_{_case.name}", snap_test(_case))


class Picture(PageTest):
    """The canvas: the picture in proportion, crisp, fitted to the window."""

    def logical_picture(self, shot, box, width, height):
        """The screenshot's canvas area sampled at the centres of a grid
        of width x height cells."""
        pixels = []
        for j in range(height):
            y = int(box["y"] + (j + 0.5) * box["height"] / height)
            for i in range(width):
                x = int(box["x"] + (i + 0.5) * box["width"] / width)
                pixels.append(shot.at(x, y))
        return webpage.Picture(width, height, pixels)

    def find(self, small, big):
        """Whether small is in big at some place."""
        rows = [small.pixels[y * small.width:(y + 1) * small.width] for y in range(small.height)]
        for oy in range(big.height - small.height + 1):
            for ox in range(big.width - small.width + 1):
                if all(big.pixels[(oy + y) * big.width + ox:(oy + y) * big.width + ox + small.width] == rows[y]
                       for y in range(small.height)):
                    return True
        return False

    def test_canvas_in_proportion_at_any_size(self):
        """At every window size the canvas box is 4:3 and fits the window,
        and it shows the program's picture, with hard-edged pixels only
        of the picture's colours."""
        status, output, files = webpage.run_native(
            ["-rom", f"{webpage.ROMS}/screen_g1.rom", "-sound", "0", "-speed", "0", "-frames", "60",
             "-snap", "shot.bmp"])
        self.assertEqual(status, 0, output)
        expected = read_bmp(snap_of(files))
        self.open(["-rom", "roms/screen_g1.rom", "-sound", "0", "-frames", "100000"])
        self.page.wait_for("window.svi && window.svi.ready === true", timeout=LOAD_SECONDS)
        self.page.pump(0.5)   # the picture is drawn
        widths = []
        for vw, vh in VIEWPORTS:
            with self.subTest(viewport=f"{vw}x{vh}"):
                self.page.set_viewport(vw, vh)
                self.page.pump(0.3)
                box = self.page.box("#screen")
                self.assertIsNotNone(box, "no canvas #screen")
                widths.append(box["width"])
                self.assertAlmostEqual(box["width"] * 3, box["height"] * 4, delta=6, msg=f"not 4:3: {box}")
                self.assertGreaterEqual(box["x"], -0.5, box)
                self.assertGreaterEqual(box["y"], -0.5, box)
                self.assertLessEqual(box["x"] + box["width"], vw + 0.5, box)
                self.assertLessEqual(box["y"] + box["height"], vh + 0.5, box)
                largest = min(vw, vh * 4 / 3)
                self.assertGreaterEqual(box["width"], largest / 2, f"the canvas uses little of the window: {box}")
                shot = read_png(self.page.screenshot())
                width, height = self.page.evaluate("(() => { const c = document.getElementById('screen');"
                                                   " return [c.width, c.height]; })()")
                # The canvas's pixels either square (its width across the
                # box, the rest of the box's height the frame around it) or
                # stretched to fill the box.
                grids = [(width, width * 3 // 4), (width, height)]
                shown = [g for g in grids if g[1] >= expected.height
                         and self.find(expected, self.logical_picture(shot, box, *g))]
                self.assertTrue(shown, f"the program's picture is not on the canvas ({width}x{height}, "
                                       f"sampled as {grids})")
                colours = self.logical_picture(shot, box, *shown[0]).colours()
                odd = {}
                for y in range(int(box["y"]) + 2, int(box["y"] + box["height"]) - 2):
                    for x in range(int(box["x"]) + 2, int(box["x"] + box["width"]) - 2):
                        if x >= box["x"] + box["width"] - GRIP and y >= box["y"] + box["height"] - GRIP:
                            continue   # the corner that resizes the box
                        if shot.at(x, y) not in colours:
                            odd.setdefault(shot.at(x, y), (x, y))
                self.assertEqual(odd, {}, "colours between the pixels (colour: first place): the scaling is smooth")
        self.assertGreater(max(widths), min(widths) * 1.5, f"the canvas does not follow the window: {widths}")
        self.assertNoErrors()


class FirstScreen(PageTest):
    """The page without args, as a first-time user opens it."""

    def test_explains_the_rom_and_takes_it(self):
        """The first screen says the BASIC ROM is the user's own and has
        the file button; a ROM chosen there runs, and a returning user
        starts at once with it (kept in the browser)."""
        self.open()
        # The file input shows itself or through its label.
        self.page.wait_for("(() => { const e = document.getElementById('rom-input');"
                           " return e && e.type === 'file' && [e, ...e.labels].some("
                           "(s) => s.getClientRects().length > 0 && s.getBoundingClientRect().width > 0); })()",
                           timeout=LOAD_SECONDS)
        text = self.page.evaluate("document.body.innerText")
        self.assertIn("ROM", text)
        self.assertRegex(text, r"(?i)\byour own\b|\bown file\b|\buser's own\b")
        self.assertFalse(self.page.evaluate("window.svi && window.svi.ready === true"),
                         "the machine runs before it has a ROM")
        self.page.set_file_input("#rom-input", [os.path.join(webpage.ROMS, "demo.rom")])
        self.page.wait_for("window.svi && window.svi.ready === true", timeout=LOAD_SECONDS)
        self.open()
        self.page.wait_for("window.svi && window.svi.ready === true", timeout=LOAD_SECONDS)
        self.assertNoErrors()


def test_names():
    loader = unittest.defaultTestLoader
    suite = loader.loadTestsFromModule(sys.modules[__name__])
    names = []

    def walk(s):
        for t in s:
            if isinstance(t, unittest.TestSuite):
                walk(t)
            else:
                names.append(t.id().split(".", 1)[1])
    walk(suite)
    return names


if __name__ == "__main__":
    if sys.argv[1:] == ["--list"]:
        print("\n".join(test_names()))
        sys.exit(0)
    unittest.main()
