"""What the web page's tests and benchmark share: where the builds are, a
static server for the page, runs of the native program, and readers for
the pictures both give (svi's BMP screenshots, the browser's PNGs)."""

import functools
import http.server
import os
import struct
import subprocess
import tempfile
import threading
import urllib.parse
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))


def setting(name, default):
    """A path from the environment (CTest sets them), else the default
    folders of a checkout."""
    return os.environ.get(name) or os.path.join(SOURCE, default)


SVI = setting("SVI_BINARY", "build/svi")         # the native program
ROMS = setting("SVI_ROM_DIR", "build/roms")      # the project's assembled programs
WEB = setting("SVI_WEB_DIR", "build-web")        # the page: index.html, svi.js, svi.wasm


class Server:
    """The page's folder over HTTP on 127.0.0.1 and a free port, in a
    thread; /roms/ is served from the ROM folder of the native build, so
    that the page runs the very files the native program runs.  Every
    request is noted as (path, status)."""

    def __init__(self, root=WEB, roms=ROMS):
        self.requests = []
        server = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                              ".wasm": "application/wasm", ".js": "text/javascript"}

            def translate_path(self, path):
                clean = urllib.parse.unquote(urllib.parse.urlsplit(path).path)
                if clean.startswith("/roms/") and roms:
                    name = os.path.normpath(clean[len("/roms/"):]).lstrip("/")
                    if not name.startswith(".."):
                        return os.path.join(roms, name)
                return super().translate_path(path)

            def end_headers(self):
                self.send_header("Cache-Control", "no-store")
                super().end_headers()

            def log_request(self, code="-", size="-"):
                server.requests.append((urllib.parse.urlsplit(self.path).path, int(code) if str(code).isdigit() else 0))

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=root))
        self.httpd.daemon_threads = True
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path="index.html", args=None):
        """The page's URL, with args (a list) as the args parameter."""
        url = f"http://127.0.0.1:{self.port}/{path}"
        if args is not None:
            url += "?args=" + urllib.parse.quote(" ".join(args), safe="")
        return url

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()
        self.thread.join(5)


def run_native(args, timeout=60):
    """Runs build/svi headless in a fresh folder with args (-go added):
    (exit status, what it printed, {name: bytes} of the files it wrote)."""
    with tempfile.TemporaryDirectory(prefix="svi-native-") as folder:
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=folder,
                   XDG_CONFIG_HOME=folder, XDG_DATA_HOME=folder)
        run = subprocess.run([SVI, "-go"] + list(args), cwd=folder, env=env, stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout)
        files = {}
        for name in os.listdir(folder):
            path = os.path.join(folder, name)
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    files[name] = f.read()
        return run.returncode, run.stdout.decode("utf-8", "replace"), files


class Picture:
    """Width, height and a row-major list of (r, g, b) pixels."""

    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels

    def at(self, x, y):
        return self.pixels[y * self.width + x]

    def colours(self):
        return set(self.pixels)


def read_bmp(data):
    """svi's screenshots: 8-bit indexed BMP, a palette of 256 BGRx entries,
    rows bottom-up, each padded to four bytes."""
    if data[:2] != b"BM" or len(data) < 54:
        raise ValueError("not a BMP file")
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bits = struct.unpack_from("<H", data, 28)[0]
    if bits != 8:
        raise ValueError(f"BMP of {bits} bits a pixel, not 8")
    palette = [(data[54 + 4 * i + 2], data[54 + 4 * i + 1], data[54 + 4 * i]) for i in range(256)]
    stride = (width + 3) & ~3
    rows = range(height - 1, -1, -1) if height > 0 else range(-height)
    height = abs(height)
    pixels = []
    for y in rows:
        start = offset + y * stride
        pixels.extend(palette[i] for i in data[start:start + width])
    return Picture(width, height, pixels)


def read_png(data):
    """The browser's screenshots: 8-bit RGB or RGBA PNG, not interlaced."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    at, idat, head = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack_from(">I4s", data, at)
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            head = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = head
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"PNG of depth {depth}, colour type {colour}, interlace {interlace}")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    previous = bytearray(stride)
    pixels = []
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        pixels.extend(tuple(line[i:i + 3]) for i in range(0, stride, channels))
        previous = line
    return Picture(width, height, pixels)
