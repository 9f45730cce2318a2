"""A small driver of headless Chromium through the DevTools protocol.

Plain Python (standard library only): it starts Debian's chromium headless
with a throw-away profile, finds the DevTools port it opened, talks to the
page target over a WebSocket of its own (RFC 6455, client side) and offers
the few calls the page's tests need: load a URL, evaluate an expression,
wait for one to become true, read what the page logged, type keys, take a
screenshot, measure an element and set the viewport.

Every wait has a timeout, and the browser is killed when the Browser is
closed (it is a context manager), whatever happened in between, or when
this process ends, however it ends:

    with Browser() as browser:
        page = browser.page()
        page.navigate("http://127.0.0.1:8000/index.html")
        page.wait_for("window.svi && window.svi.done", timeout=20)
        print(page.evaluate("window.svi.status"), page.console)
"""

import base64
import ctypes
import errno
import hashlib
import json
import os
import shutil
import signal
import socket
import struct
import subprocess
import tempfile
import time
import urllib.parse
import urllib.request

CHROMIUM = "/usr/bin/chromium"


class CdpError(Exception):
    """The browser, the socket or a protocol call failed."""


class CdpTimeout(CdpError):
    """A wait ran out of time."""


class JavaScriptError(CdpError):
    """An evaluated expression threw."""


# ---------------------------------------------------------------------------
# WebSocket client (RFC 6455): the opening handshake, masked frames from the
# client, unmasked ones from the server, messages in several fragments,
# payloads of any length (7-, 16- and 64-bit lengths), ping answered with
# pong, and the closing handshake.

OP_CONTINUATION, OP_TEXT, OP_BINARY = 0x0, 0x1, 0x2
OP_CLOSE, OP_PING, OP_PONG = 0x8, 0x9, 0xA
WS_GUID = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11"


def mask_payload(key, data):
    """XORs data with the four-byte key repeated (both ways the same)."""
    n = len(data)
    if n == 0:
        return b""
    keys = (key * (n // 4 + 1))[:n]
    return (int.from_bytes(data, "little") ^ int.from_bytes(keys, "little")).to_bytes(n, "little")


def encode_frame(opcode, payload, fin=True, key=None):
    """One client frame: FIN bit, opcode, the mask bit always set, the
    length in the shortest form, the masking key and the masked payload."""
    key = os.urandom(4) if key is None else key
    head = bytes([(0x80 if fin else 0) | opcode])
    n = len(payload)
    if n < 126:
        head += bytes([0x80 | n])
    elif n < 1 << 16:
        head += bytes([0x80 | 126]) + struct.pack(">H", n)
    else:
        head += bytes([0x80 | 127]) + struct.pack(">Q", n)
    return head + key + mask_payload(key, payload)


class WebSocket:
    """A client connection to a ws:// URL."""

    def __init__(self, url, timeout=10.0):
        parts = urllib.parse.urlsplit(url)
        if parts.scheme != "ws":
            raise CdpError(f"{url}: only ws:// URLs are supported")
        self.sock = socket.create_connection((parts.hostname, parts.port or 80), timeout=timeout)
        self.buffer = b""
        self.closed = False
        self.max_fragment = 1 << 20  # messages longer than this go out in several frames
        self.opcode = None           # opcode of the message being received in fragments
        self.parts = []              # its fragments so far
        try:
            self._handshake(parts, timeout)
        except BaseException:
            self.sock.close()
            raise

    def _handshake(self, parts, timeout):
        key = base64.b64encode(os.urandom(16)).decode()
        path = parts.path or "/"
        if parts.query:
            path += "?" + parts.query
        request = (f"GET {path} HTTP/1.1\r\n"
                   f"Host: {parts.hostname}:{parts.port or 80}\r\n"
                   "Upgrade: websocket\r\n"
                   "Connection: Upgrade\r\n"
                   f"Sec-WebSocket-Key: {key}\r\n"
                   "Sec-WebSocket-Version: 13\r\n\r\n")
        self.sock.sendall(request.encode())
        deadline = time.monotonic() + timeout
        while b"\r\n\r\n" not in self.buffer:
            self._fill(deadline)
        head, self.buffer = self.buffer.split(b"\r\n\r\n", 1)
        lines = head.decode("latin-1").split("\r\n")
        if not lines[0].startswith("HTTP/1.1 101"):
            raise CdpError(f"WebSocket handshake refused: {lines[0]}")
        fields = {}
        for line in lines[1:]:
            name, _, value = line.partition(":")
            fields[name.strip().lower()] = value.strip()
        expected = base64.b64encode(hashlib.sha1((key + WS_GUID).encode()).digest()).decode()
        if fields.get("sec-websocket-accept") != expected:
            raise CdpError("WebSocket handshake: wrong Sec-WebSocket-Accept")

    def _fill(self, deadline):
        left = deadline - time.monotonic()
        if left <= 0:
            raise CdpTimeout("WebSocket: nothing received in time")
        self.sock.settimeout(left)
        try:
            chunk = self.sock.recv(1 << 16)
        except socket.timeout:
            raise CdpTimeout("WebSocket: nothing received in time") from None
        if not chunk:
            self.closed = True
            raise CdpError("WebSocket: the connection was closed")
        self.buffer += chunk

    def _read_frame(self, deadline):
        """The next frame (fin, opcode, payload).  Nothing is taken from the
        buffer until the whole frame is there, so a timeout loses nothing."""
        while True:
            frame = self._parse_frame()
            if frame:
                return frame
            self._fill(deadline)

    def _parse_frame(self):
        buf = self.buffer
        if len(buf) < 2:
            return None
        b0, b1 = buf[0], buf[1]
        if b0 & 0x70:
            raise CdpError("WebSocket: reserved bits set in a frame")
        n, at = b1 & 0x7F, 2
        if n == 126:
            if len(buf) < 4:
                return None
            n, at = struct.unpack(">H", buf[2:4])[0], 4
        elif n == 127:
            if len(buf) < 10:
                return None
            n, at = struct.unpack(">Q", buf[2:10])[0], 10
        key = None
        if b1 & 0x80:
            if len(buf) < at + 4:
                return None
            key, at = buf[at:at + 4], at + 4
        if len(buf) < at + n:
            return None
        payload, self.buffer = buf[at:at + n], buf[at + n:]
        if key:
            payload = mask_payload(key, payload)
        return bool(b0 & 0x80), b0 & 0x0F, payload

    def send_frame(self, opcode, payload, fin=True):
        if self.closed:
            raise CdpError("WebSocket: send on a closed connection")
        self.sock.sendall(encode_frame(opcode, payload, fin))

    def send_text(self, text):
        """Sends a text message, in fragments of max_fragment bytes if it is longer."""
        data = text.encode("utf-8")
        if len(data) <= self.max_fragment:
            self.send_frame(OP_TEXT, data)
            return
        pieces = [data[i:i + self.max_fragment] for i in range(0, len(data), self.max_fragment)]
        for i, piece in enumerate(pieces):
            self.send_frame(OP_TEXT if i == 0 else OP_CONTINUATION, piece, fin=i == len(pieces) - 1)

    def _next(self, deadline):
        """("data", message), ("pong", payload) or ("close", None): pings are
        answered here, and the fragments of a message received before a
        timeout are kept for the next call."""
        while True:
            fin, op, payload = self._read_frame(deadline)
            if op == OP_PING:
                self.send_frame(OP_PONG, payload)
                continue
            if op == OP_PONG:
                return "pong", payload
            if op == OP_CLOSE:
                if not self.closed:
                    try:
                        self.send_frame(OP_CLOSE, payload[:2])
                    except OSError:
                        pass
                self.closed = True
                return "close", None
            if op == OP_CONTINUATION:
                if self.opcode is None:
                    raise CdpError("WebSocket: continuation frame without a first frame")
            elif op in (OP_TEXT, OP_BINARY):
                if self.opcode is not None:
                    raise CdpError("WebSocket: new message inside a fragmented one")
                self.opcode = op
            else:
                raise CdpError(f"WebSocket: unknown opcode {op:#x}")
            self.parts.append(payload)
            if fin:
                data, opcode = b"".join(self.parts), self.opcode
                self.parts, self.opcode = [], None
                return "data", data.decode("utf-8") if opcode == OP_TEXT else data

    def receive(self, timeout):
        """The next whole data message (str for text, bytes for binary);
        None once the server has closed the connection."""
        deadline = time.monotonic() + timeout
        while True:
            kind, message = self._next(deadline)
            if kind != "pong":
                return message

    def ping(self, payload=b"", timeout=5.0):
        """Sends a ping and waits for its pong; the data messages that come
        first are returned (a list) so that nothing is lost."""
        self.send_frame(OP_PING, payload)
        deadline = time.monotonic() + timeout
        early = []
        while True:
            kind, message = self._next(deadline)
            if kind == "pong" and message == payload:
                return early
            if kind == "close":
                raise CdpError("WebSocket: closed while waiting for a pong")
            if kind == "data":
                early.append(message)

    def close(self, timeout=2.0):
        """The closing handshake (normal closure, 1000), then the socket."""
        if not self.closed:
            try:
                self.send_frame(OP_CLOSE, struct.pack(">H", 1000))
                deadline = time.monotonic() + timeout
                while True:
                    _, op, _ = self._read_frame(deadline)
                    if op == OP_CLOSE:
                        break
            except (CdpError, OSError):
                pass
            self.closed = True
        self.sock.close()


# ---------------------------------------------------------------------------
# Keys: what Input.dispatchKeyEvent needs for a KeyboardEvent.code.

NAMED_KEYS = {
    # code: (key, shifted key, Windows virtual key code, text typed or "")
    "Enter": ("Enter", "Enter", 13, "\r"),
    "NumpadEnter": ("Enter", "Enter", 13, "\r"),
    "Space": (" ", " ", 32, " "),
    "Backspace": ("Backspace", "Backspace", 8, ""),
    "Tab": ("Tab", "Tab", 9, ""),
    "Escape": ("Escape", "Escape", 27, ""),
    "ShiftLeft": ("Shift", "Shift", 16, ""),
    "ShiftRight": ("Shift", "Shift", 16, ""),
    "ControlLeft": ("Control", "Control", 17, ""),
    "ControlRight": ("Control", "Control", 17, ""),
    "AltLeft": ("Alt", "Alt", 18, ""),
    "AltRight": ("Alt", "Alt", 18, ""),
    "CapsLock": ("CapsLock", "CapsLock", 20, ""),
    "ArrowLeft": ("ArrowLeft", "ArrowLeft", 37, ""),
    "ArrowUp": ("ArrowUp", "ArrowUp", 38, ""),
    "ArrowRight": ("ArrowRight", "ArrowRight", 39, ""),
    "ArrowDown": ("ArrowDown", "ArrowDown", 40, ""),
    "Minus": ("-", "_", 189, "-"),
    "Equal": ("=", "+", 187, "="),
    "Comma": (",", "<", 188, ","),
    "Period": (".", ">", 190, "."),
    "Slash": ("/", "?", 191, "/"),
    "Semicolon": (";", ":", 186, ";"),
    "Quote": ("'", '"', 222, "'"),
    "BracketLeft": ("[", "{", 219, "["),
    "BracketRight": ("]", "}", 221, "]"),
    "Backslash": ("\\", "|", 220, "\\"),
    "Backquote": ("`", "~", 192, "`"),
}
SHIFTED_DIGITS = ")!@#$%^&*("
MODIFIER_BITS = {"Alt": 1, "Control": 2, "Meta": 4, "Shift": 8}


def key_info(code, shift=False):
    """(key, windowsVirtualKeyCode, text) of a KeyboardEvent.code on a US
    layout: KeyA-KeyZ, Digit0-Digit9, F1-F12 and the keys of NAMED_KEYS."""
    if code.startswith("Key") and len(code) == 4 and code[3].isalpha():
        letter = code[3].upper() if shift else code[3].lower()
        return letter, ord(code[3].upper()), letter
    if code.startswith("Digit") and len(code) == 6 and code[5].isdigit():
        d = int(code[5])
        ch = SHIFTED_DIGITS[d] if shift else code[5]
        return ch, 48 + d, ch
    if code.startswith("F") and code[1:].isdigit() and 1 <= int(code[1:]) <= 24:
        return code, 111 + int(code[1:]), ""
    if code in NAMED_KEYS:
        key, shifted, vk, text = NAMED_KEYS[code]
        key = shifted if shift else key
        if text and shift:
            text = shifted if len(shifted) == 1 else text
        return key, vk, text
    raise ValueError(f"no key for the code {code!r}")


# ---------------------------------------------------------------------------
# A page target.

class ConsoleMessage:
    """One line the page logged: its level ("log", "info", "warning",
    "error", "debug", "verbose"), its text, where it came from
    ("console", "exception" or the Log domain's source, e.g. "network"),
    the URL it names, if any, and when (ms since 1970, the page's clock)."""

    def __init__(self, level, text, source, url="", time=0.0):
        self.level, self.text, self.source, self.url, self.time = level, text, source, url, time

    def __repr__(self):
        return f"[{self.source}:{self.level}] {self.text}" + (f" ({self.url})" if self.url else "")


CONSOLE_LEVELS = {"warning": "warning", "assert": "error", "error": "error", "trace": "log"}


def remote_text(obj):
    """The text console.log would print for one argument."""
    if "value" in obj:
        value = obj["value"]
        return value if isinstance(value, str) else json.dumps(value)
    if obj.get("type") == "undefined":
        return "undefined"
    return obj.get("description", obj.get("type", "?"))


class Page:
    """A DevTools session on one page: calls (send) and the events that
    come with them, kept in order."""

    def __init__(self, ws_url, timeout=10.0):
        self.ws = WebSocket(ws_url, timeout)
        self.timeout = timeout
        self.next_id = 0
        self.events = []       # events not yet looked at: (method, params)
        self.console = []      # ConsoleMessage, in the order the page logged them
        self.send("Runtime.enable")
        self.send("Log.enable")
        self.send("Page.enable")
        # Headless pages do not always count as focused; keyboard events and
        # document.hasFocus() then behave as in a window that has the focus.
        self.send("Emulation.setFocusEmulationEnabled", {"enabled": True})

    def close(self):
        self.ws.close()

    def _note(self, method, params):
        if method == "Runtime.consoleAPICalled":
            level = CONSOLE_LEVELS.get(params["type"], params["type"])
            text = " ".join(remote_text(a) for a in params.get("args", []))
            self.console.append(ConsoleMessage(level, text, "console", time=params.get("timestamp", 0.0)))
        elif method == "Log.entryAdded":
            e = params["entry"]
            self.console.append(ConsoleMessage(e["level"], e.get("text", ""), e.get("source", "other"),
                                               e.get("url", ""), e.get("timestamp", 0.0)))
        elif method == "Runtime.exceptionThrown":
            d = params["exceptionDetails"]
            text = d.get("exception", {}).get("description") or d.get("text", "exception")
            self.console.append(ConsoleMessage("error", text, "exception", d.get("url", ""),
                                               params.get("timestamp", 0.0)))
        self.events.append((method, params))

    def _receive(self, deadline):
        left = deadline - time.monotonic()
        if left <= 0:
            raise CdpTimeout("no answer from the browser in time")
        message = self.ws.receive(left)
        if message is None:
            raise CdpError("the browser closed the DevTools connection")
        return json.loads(message)

    def send(self, method, params=None, timeout=None):
        """Calls a protocol method and returns its result; the events that
        arrive before the answer are kept."""
        self.next_id += 1
        call_id = self.next_id
        self.ws.send_text(json.dumps({"id": call_id, "method": method, "params": params or {}}))
        deadline = time.monotonic() + (timeout or self.timeout)
        while True:
            message = self._receive(deadline)
            if message.get("id") == call_id:
                if "error" in message:
                    raise CdpError(f"{method}: {message['error'].get('message')}")
                return message.get("result", {})
            if "method" in message:
                self._note(message["method"], message.get("params", {}))

    def pump(self, seconds=0.0):
        """Takes the events that arrive within seconds (at least those
        already there)."""
        deadline = time.monotonic() + seconds
        stop = deadline + 1.0  # a page that logs without a pause does not hold us here
        while time.monotonic() < stop:
            try:
                message = self._receive(max(deadline, time.monotonic() + 0.001))
            except CdpTimeout:
                return
            if "method" in message:
                self._note(message["method"], message.get("params", {}))

    def wait_event(self, method, timeout=None, predicate=None):
        """The params of the first event of that method (kept or new)."""
        deadline = time.monotonic() + (timeout or self.timeout)
        while True:
            for i, (m, p) in enumerate(self.events):
                if m == method and (predicate is None or predicate(p)):
                    del self.events[:i + 1]
                    return p
            self.events.clear()
            try:
                message = self._receive(deadline)
            except CdpTimeout:
                raise CdpTimeout(f"no {method} within {timeout or self.timeout} s") from None
            if "method" in message:
                self._note(message["method"], message.get("params", {}))

    def navigate(self, url, timeout=None):
        """Loads url and waits for its load event."""
        self.events.clear()
        result = self.send("Page.navigate", {"url": url})
        if result.get("errorText"):
            raise CdpError(f"{url}: {result['errorText']}")
        self.wait_event("Page.loadEventFired", timeout)

    def evaluate(self, expression, timeout=None):
        """The value of a JavaScript expression (a promise is awaited),
        as JSON gives it back."""
        result = self.send("Runtime.evaluate", {
            "expression": expression, "awaitPromise": True, "returnByValue": True,
            "userGesture": True}, timeout)
        if "exceptionDetails" in result:
            d = result["exceptionDetails"]
            text = d.get("exception", {}).get("description") or d.get("text", "exception")
            raise JavaScriptError(f"{expression}: {text}")
        return result.get("result", {}).get("value")

    def wait_for(self, expression, timeout=None, interval=0.05):
        """Evaluates expression until it is truthy and returns its value;
        CdpTimeout with the expression if it stays false for timeout s."""
        limit = timeout or self.timeout
        deadline = time.monotonic() + limit
        while True:
            value = self.evaluate(f"(() => {{ try {{ return {expression}; }} catch (e) {{ return false; }} }})()")
            if value:
                return value
            if time.monotonic() >= deadline:
                raise CdpTimeout(f"still false after {limit} s: {expression}")
            self.pump(interval)

    def errors(self):
        """What the page logged as errors, and its uncaught exceptions."""
        return [m for m in self.console if m.level == "error"]

    def key(self, kind, code, shift=False, modifiers=0):
        """One Input.dispatchKeyEvent: kind "keyDown" (with the text it
        types, as a real key press) or "keyUp"."""
        key, vk, text = key_info(code, shift)
        if shift:
            modifiers |= MODIFIER_BITS["Shift"]
        params = {"type": kind, "code": code, "key": key, "windowsVirtualKeyCode": vk,
                  "nativeVirtualKeyCode": vk, "modifiers": modifiers}
        if kind == "keyDown" and text and not modifiers & (MODIFIER_BITS["Control"] | MODIFIER_BITS["Alt"]):
            params["text"] = params["unmodifiedText"] = text
        elif kind == "keyDown":
            params["type"] = "rawKeyDown"
        self.send("Input.dispatchKeyEvent", params)

    def press(self, code, shift=False, hold=0.0):
        """Presses and releases a key, held for hold seconds; with shift,
        the left Shift key goes down before it and up after it."""
        if shift:
            self.key("keyDown", "ShiftLeft", modifiers=MODIFIER_BITS["Shift"])
        self.key("keyDown", code, shift)
        if hold:
            self.pump(hold)
        self.key("keyUp", code, shift)
        if shift:
            self.key("keyUp", "ShiftLeft")

    def screenshot(self, path=None):
        """A PNG of the viewport; written to path if one is given."""
        png = base64.b64decode(self.send("Page.captureScreenshot", {"format": "png"})["data"])
        if path:
            with open(path, "wb") as f:
                f.write(png)
        return png

    def box(self, selector):
        """The layout box of the first element matching a CSS selector
        (CSS pixels: x, y, width, height), None if there is none."""
        return self.evaluate(
            "(() => { const e = document.querySelector(%s); if (!e) return null;"
            " const r = e.getBoundingClientRect();"
            " return {x: r.x, y: r.y, width: r.width, height: r.height}; })()" % json.dumps(selector))

    def set_file_input(self, selector, paths):
        """Puts files in an <input type=file> as if the user had chosen
        them (it fires input and change)."""
        found = self.send("Runtime.evaluate", {"expression": f"document.querySelector({json.dumps(selector)})"})
        object_id = found.get("result", {}).get("objectId")
        if not object_id:
            raise CdpError(f"no element {selector}")
        self.send("DOM.setFileInputFiles", {"files": [os.path.abspath(p) for p in paths], "objectId": object_id})

    def set_viewport(self, width, height, scale=1):
        """The size of the page's window in CSS pixels."""
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": False})

    def read_bytes(self, expression, timeout=None):
        """The bytes of a Uint8Array expression (null gives None), carried
        as base64 in chunks so that large files cross quickly."""
        text = self.evaluate(
            "(() => { const a = %s; if (!a) return null; let s = '';"
            " for (let i = 0; i < a.length; i += 0x8000)"
            " s += String.fromCharCode.apply(null, a.subarray(i, i + 0x8000));"
            " return btoa(s); })()" % expression, timeout)
        return None if text is None else base64.b64decode(text)


# ---------------------------------------------------------------------------
# The browser process.

PR_SET_PDEATHSIG = 1
PR_SET_CHILD_SUBREAPER = 36
LIBC = ctypes.CDLL(None, use_errno=True)


def die_with_parent():
    """In the child before chromium starts: it is killed when this process
    ends, however it ends (even killed itself, with no cleanup run)."""
    LIBC.prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


def adopt_orphans():
    """Makes this process the reaper of its orphaned descendants (Linux),
    so that the helpers chromium leaves behind can be waited for here and
    do not stay zombies under an init that reaps nothing."""
    LIBC.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)


def reap_group(pgid, timeout):
    """Waits for every child of ours in process group pgid (chromium and the
    helpers it left to us), for at most timeout seconds."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            pid, _ = os.waitpid(-pgid, os.WNOHANG)
        except ChildProcessError:
            return
        except OSError as e:
            if e.errno == errno.EINTR:
                continue
            return
        if pid == 0:
            time.sleep(0.02)

class Browser:
    """Headless chromium with a temporary profile and a DevTools port.
    Close it (or use with) to kill it and remove the profile."""

    def __init__(self, chromium=CHROMIUM, timeout=20.0, width=1024, height=768, extra_args=()):
        if not os.access(chromium, os.X_OK):
            raise CdpError(f"{chromium}: not found or not executable")
        self.timeout = timeout
        self.profile = tempfile.mkdtemp(prefix="svi-chromium-")
        self.log_path = os.path.join(self.profile, "stderr.log")
        self.pages = []
        args = [chromium, "--headless", "--remote-debugging-port=0", f"--user-data-dir={self.profile}",
                "--no-first-run", "--no-default-browser-check", "--disable-extensions",
                "--disable-background-networking", "--disable-sync", "--disable-component-update",
                "--disable-default-apps", "--disable-breakpad", "--disable-dev-shm-usage",
                "--disable-gpu", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                "--autoplay-policy=no-user-gesture-required", "--mute-audio",
                "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
                "--disable-backgrounding-occluded-windows", "--password-store=basic",
                f"--window-size={width},{height}"]
        if os.geteuid() == 0:
            args.append("--no-sandbox")
        args += list(extra_args) + ["about:blank"]
        self.log = open(self.log_path, "wb")
        adopt_orphans()
        try:
            # A session of its own, so that the browser's helpers go with it.
            self.process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=self.log,
                                            stderr=subprocess.STDOUT, start_new_session=True,
                                            preexec_fn=die_with_parent)
        except BaseException:
            self.log.close()
            shutil.rmtree(self.profile, ignore_errors=True)
            raise
        try:
            self.port = self._find_port()
        except BaseException:
            self.close()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def stderr(self):
        """What chromium printed so far."""
        try:
            with open(self.log_path, "rb") as f:
                return f.read().decode("utf-8", "replace")
        except OSError:
            return ""

    def _find_port(self):
        """The port from DevToolsActivePort in the profile, or from the
        "DevTools listening on ws://..." line chromium prints."""
        deadline = time.monotonic() + self.timeout
        active = os.path.join(self.profile, "DevToolsActivePort")
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise CdpError(f"chromium ended with {self.process.returncode}:\n{self.stderr()[-3000:]}")
            try:
                with open(active) as f:
                    first = f.readline().strip()
                if first.isdigit():
                    return int(first)
            except OSError:
                pass
            for line in self.stderr().splitlines():
                if line.startswith("DevTools listening on ws://"):
                    return urllib.parse.urlsplit(line.split(" on ", 1)[1].strip()).port
            time.sleep(0.05)
        raise CdpTimeout(f"chromium opened no DevTools port in {self.timeout} s:\n{self.stderr()[-3000:]}")

    def _json(self, path):
        with urllib.request.urlopen(f"http://127.0.0.1:{self.port}{path}", timeout=self.timeout) as r:
            return json.loads(r.read().decode())

    def page(self):
        """A session on the browser's first page."""
        deadline = time.monotonic() + self.timeout
        while True:
            targets = [t for t in self._json("/json/list") if t.get("type") == "page"]
            if targets:
                break
            if time.monotonic() >= deadline:
                raise CdpTimeout("chromium shows no page target")
            time.sleep(0.05)
        page = Page(targets[0]["webSocketDebuggerUrl"], self.timeout)
        self.pages.append(page)
        return page

    def close(self):
        """Asks chromium to quit, then kills it and its helpers and waits for
        them all, and removes the profile.  Safe to call more than once."""
        for page in self.pages:
            try:
                page.send("Browser.close", timeout=2)
            except (CdpError, OSError):
                pass
            break
        for page in self.pages:
            try:
                page.close()
            except (CdpError, OSError):
                pass
        self.pages = []
        process = getattr(self, "process", None)
        if process is not None:
            try:
                process.wait(timeout=3)
            except subprocess.TimeoutExpired:
                pass
            # The browser's session: chromium if it is still there, and the
            # helpers it started.
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except (ProcessLookupError, PermissionError):
                pass
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                pass
            reap_group(process.pid, 5)
            self.process = None
        if not self.log.closed:
            self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)
