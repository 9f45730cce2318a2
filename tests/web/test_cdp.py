"""The DevTools driver the page's tests stand on (tests/web/cdp.py): its
WebSocket client against a small server of the test's own that sends what
Chromium seldom does (fragments, pings between them, every length form),
and the driver against headless Chromium on a page of the test's own.

python3 tests/web/test_cdp.py [-v] [NAME...]; --list prints the names."""

import base64
import hashlib
import os
import socket
import struct
import sys
import threading
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import cdp  # noqa: E402
from webpage import read_png  # noqa: E402


def server_frame(opcode, payload, fin=True):
    """A frame as a server sends it: unmasked."""
    n = len(payload)
    head = bytes([(0x80 if fin else 0) | opcode])
    if n < 126:
        head += bytes([n])
    elif n < 1 << 16:
        head += bytes([126]) + struct.pack(">H", n)
    else:
        head += bytes([127]) + struct.pack(">Q", n)
    return head + payload


class ScriptedServer:
    """One WebSocket connection on 127.0.0.1: the handshake, then script(conn,
    read_frame) in a thread; what it records goes in self.seen."""

    def __init__(self, script):
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.port = self.listener.getsockname()[1]
        self.seen = []
        self.error = None
        self.thread = threading.Thread(target=self._serve, args=(script,), daemon=True)
        self.thread.start()

    def _serve(self, script):
        conn, _ = self.listener.accept()
        conn.settimeout(10)
        buffer = b""

        def take(n):
            nonlocal buffer
            while len(buffer) < n:
                chunk = conn.recv(1 << 16)
                if not chunk:
                    raise EOFError("client went away")
                buffer += chunk
            data, buffer = buffer[:n], buffer[n:]
            return data

        def read_frame():
            b0, b1 = take(2)
            n = b1 & 0x7F
            if n == 126:
                n = struct.unpack(">H", take(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", take(8))[0]
            if not b1 & 0x80:
                raise AssertionError("a client frame without a mask")
            key = take(4)
            return bool(b0 & 0x80), b0 & 0x0F, cdp.mask_payload(key, take(n)), n

        try:
            request = b""
            while b"\r\n\r\n" not in request:
                request += conn.recv(4096)
            head, buffer = request.split(b"\r\n\r\n", 1)
            key = [line.split(b":", 1)[1].strip() for line in head.split(b"\r\n")
                   if line.lower().startswith(b"sec-websocket-key:")][0]
            accept = base64.b64encode(hashlib.sha1(key + cdp.WS_GUID.encode()).digest())
            conn.sendall(b"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                         b"Connection: Upgrade\r\nSec-WebSocket-Accept: " + accept + b"\r\n\r\n")
            script(conn, read_frame, self.seen)
        except Exception as e:  # reported by the test
            self.error = e
        finally:
            conn.close()
            self.listener.close()

    def url(self):
        return f"ws://127.0.0.1:{self.port}/devtools/page/x"


class WebSocketFraming(unittest.TestCase):

    def test_fragments_pings_and_lengths(self):
        """Messages in fragments with a ping between them, payloads of
        the 7-, 16- and 64-bit length forms both ways, and the close."""
        long_text = "x" * 3_000_000   # sent by the client in three fragments of up to 1 MiB

        def script(conn, read_frame, seen):
            conn.sendall(server_frame(cdp.OP_PING, b"p1"))
            conn.sendall(server_frame(cdp.OP_TEXT, b"hel", fin=False))
            conn.sendall(server_frame(cdp.OP_PING, b"p2"))
            conn.sendall(server_frame(cdp.OP_CONTINUATION, b"lo ", fin=False))
            conn.sendall(server_frame(cdp.OP_CONTINUATION, "w\u00f6rld".encode(), fin=True))
            conn.sendall(server_frame(cdp.OP_BINARY, bytes(range(256)) * 2))        # 16-bit length
            conn.sendall(server_frame(cdp.OP_TEXT, b"y" * 70000))                   # 64-bit length
            for _ in range(2):                                                      # the two pongs
                fin, op, payload, _ = read_frame()
                seen.append(("pong", op, payload))
            parts, sizes = [], []
            while True:
                fin, op, payload, n = read_frame()
                parts.append(payload)
                sizes.append((op, n))
                if fin:
                    break
            seen.append(("message", sizes, hashlib.sha1(b"".join(parts)).hexdigest()))
            fin, op, payload, _ = read_frame()                                      # the client's ping
            seen.append(("ping", op, payload))
            conn.sendall(server_frame(cdp.OP_TEXT, b"short"))
            conn.sendall(server_frame(cdp.OP_PONG, payload))
            fin, op, payload, _ = read_frame()                                      # the client's close
            seen.append(("close", op, payload))
            conn.sendall(server_frame(cdp.OP_CLOSE, payload))

        server = ScriptedServer(script)
        ws = cdp.WebSocket(server.url(), timeout=10)
        self.assertEqual(ws.receive(10), "hello w\u00f6rld")
        self.assertEqual(ws.receive(10), bytes(range(256)) * 2)
        self.assertEqual(ws.receive(10), "y" * 70000)
        ws.send_text(long_text)
        self.assertEqual(ws.ping(b"p3"), ["short"])   # the message before the pong is kept
        ws.close()
        server.thread.join(10)
        self.assertIsNone(server.error)
        self.assertEqual(server.seen[0], ("pong", cdp.OP_PONG, b"p1"))
        self.assertEqual(server.seen[1], ("pong", cdp.OP_PONG, b"p2"))
        self.assertEqual(server.seen[2], ("message", [(cdp.OP_TEXT, 1 << 20), (cdp.OP_CONTINUATION, 1 << 20),
                                                      (cdp.OP_CONTINUATION, 3_000_000 - (2 << 20))],
                                          hashlib.sha1(long_text.encode()).hexdigest()))
        self.assertEqual(server.seen[3], ("ping", cdp.OP_PING, b"p3"))
        self.assertEqual(server.seen[4], ("close", cdp.OP_CLOSE, struct.pack(">H", 1000)))

    def test_timeout_keeps_a_frame_that_came_in_pieces(self):
        """A receive that runs out of time in the middle of a frame leaves
        it whole for the next receive."""
        gate = threading.Event()

        def script(conn, read_frame, seen):
            frame = server_frame(cdp.OP_TEXT, b"z" * 300)
            conn.sendall(frame[:100])
            gate.wait(10)
            conn.sendall(frame[100:])
            read_frame()

        server = ScriptedServer(script)
        ws = cdp.WebSocket(server.url(), timeout=10)
        with self.assertRaises(cdp.CdpTimeout):
            ws.receive(0.3)
        gate.set()
        self.assertEqual(ws.receive(10), "z" * 300)
        ws.close(timeout=0.5)
        server.thread.join(10)
        self.assertIsNone(server.error)


PAGE = """<!doctype html><meta charset=utf-8><title>driver</title>
<style>body{margin:0} #box{width:50vw;height:25vh;background:#00ff00}</style>
<div id=box></div><script>
window.keys = [];
document.addEventListener('keydown', e => keys.push(['down', e.code, e.key, e.shiftKey]));
document.addEventListener('keyup', e => keys.push(['up', e.code, e.key, e.shiftKey]));
console.log('plain', 1, true);
console.warn('careful');
console.error('bad thing');
setTimeout(() => { throw new Error('thrown late'); }, 0);
</script>"""


class Driver(unittest.TestCase):

    def test_page_console_keys_layout_and_screenshot(self):
        """Against a page of the test's own: console lines with their
        levels and the uncaught exception, keys with code, key and Shift,
        evaluate of a promise, a box that follows the viewport, a
        screenshot of the right size and colours, and chromium gone after
        close."""
        browser = cdp.Browser()
        try:
            page = browser.page()
            page.navigate("data:text/html;base64," + base64.b64encode(PAGE.encode()).decode())
            page.wait_for("document.readyState === 'complete'", timeout=10)
            page.pump(0.3)
            said = [(m.level, m.text) for m in page.console]
            self.assertIn(("log", "plain 1 true"), said)
            self.assertIn(("warning", "careful"), said)
            self.assertIn(("error", "bad thing"), said)
            self.assertTrue(any(m.source == "exception" and "thrown late" in m.text for m in page.errors()),
                            page.console)
            self.assertEqual(page.evaluate("new Promise(r => setTimeout(() => r(6 * 7), 10))"), 42)
            with self.assertRaises(cdp.JavaScriptError):
                page.evaluate("undefinedName.x")
            with self.assertRaises(cdp.CdpTimeout):
                page.wait_for("false", timeout=0.3)

            page.press("KeyQ")
            page.press("Digit2", shift=True)
            self.assertEqual(page.evaluate("keys"), [
                ["down", "KeyQ", "q", False], ["up", "KeyQ", "q", False],
                ["down", "ShiftLeft", "Shift", True], ["down", "Digit2", "@", True],
                ["up", "Digit2", "@", True], ["up", "ShiftLeft", "Shift", False]])

            page.set_viewport(800, 600)
            self.assertEqual(page.box("#box"), {"x": 0, "y": 0, "width": 400, "height": 150})
            page.set_viewport(600, 400)
            self.assertEqual(page.box("#box"), {"x": 0, "y": 0, "width": 300, "height": 100})
            self.assertIsNone(page.box("#none"))
            shot = read_png(page.screenshot())
            self.assertEqual((shot.width, shot.height), (600, 400))
            self.assertEqual(shot.at(10, 10), (0, 255, 0))
            self.assertEqual(shot.at(299, 99), (0, 255, 0))
            self.assertEqual(shot.at(300, 100), (255, 255, 255))
        finally:
            pid, profile = browser.process.pid, browser.profile
            browser.close()
        with self.assertRaises(ProcessLookupError):
            os.killpg(pid, 0)
        self.assertFalse(os.path.exists(profile))


if __name__ == "__main__":
    if sys.argv[1:] == ["--list"]:
        suite = unittest.defaultTestLoader.loadTestsFromModule(sys.modules[__name__])
        print("\n".join(t.id().split(".", 1)[1] for s in suite for t in s))
        sys.exit(0)
    unittest.main()
