#!/usr/bin/env python3
"""The browser build, played in headless Chromium as a player would start it.

Serves the built page folder (build/web/app) on 127.0.0.1 at a free port, opens it in Debian's
chromium (headless, driven over its DevTools protocol), and checks that the boot scene appears,
the home screen follows, a click on the play button reaches the room selection, and the saved
progress reached the browser's storage and is read back on the next visit; that in a window of
another shape the picture is letterboxed and the play button still answers; then that downloads
from the local promotion server arrive, and fail with the native reasons under its faults. Saves a screenshot of the room selection and prints the
start-up time (page load to the first frame of the home screen). Every process it starts is
stopped before it returns.

    tests/web/boot_to_room_selection.py [--app build/web/app] [--screenshot build/web/room-selection.png]

Chromium is found on PATH (chromium, chromium-browser) or given with --chromium or $CHROMIUM.
"""
import argparse
import base64
import functools
import http.server
import json
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Where the play button rests once the home screen's intro is over, in the page's pixels (the
# game's 1280x720 picture fills the 1280x720 window exactly).
PLAY_BUTTON = (640, 408)
BOOT_SCENE, HOME_SCENE, ROOM_SELECTION = "Load", "Home", "LevelSelection"


class Failure(Exception):
    pass


# ---- the page's server ------------------------------------------------------------------------
class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream"}

    def log_message(self, *args):  # quiet: the test prints its own steps
        pass


def serve(folder):
    handler = functools.partial(PageHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


# ---- a small DevTools protocol client (WebSocket, text frames) --------------------------------
class DevTools:
    def __init__(self, ws_url, timeout=10):
        assert ws_url.startswith("ws://")
        host_port, path = ws_url[5:].split("/", 1)
        host, port = host_port.split(":")
        self.sock = socket.create_connection((host, int(port)), timeout=timeout)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET /{path} HTTP/1.1\r\nHost: {host_port}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n").encode())
        answer = b""
        while b"\r\n\r\n" not in answer:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise Failure("the browser closed the DevTools connection")
            answer += chunk
        if b" 101 " not in answer.split(b"\r\n", 1)[0]:
            raise Failure("the browser refused the DevTools connection: " + answer.split(b"\r\n", 1)[0].decode())
        self.buffer = answer.split(b"\r\n\r\n", 1)[1]
        self.next_id = 0
        self.events = []

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(1 << 16)
            if not chunk:
                raise Failure("the browser closed the DevTools connection")
            self.buffer += chunk
        out, self.buffer = self.buffer[:n], self.buffer[n:]
        return out

    def _message(self):
        payload = b""
        while True:
            head = self._read(2)
            final, opcode, length = head[0] & 0x80, head[0] & 0x0F, head[1] & 0x7F
            if length == 126:
                length = struct.unpack(">H", self._read(2))[0]
            elif length == 127:
                length = struct.unpack(">Q", self._read(8))[0]
            data = self._read(length)
            if opcode == 8:
                raise Failure("the browser closed the DevTools connection")
            if opcode in (0, 1, 2):
                payload += data
                if final:
                    return json.loads(payload)

    def call(self, method, **params):
        self.next_id += 1
        body = json.dumps({"id": self.next_id, "method": method, "params": params}).encode()
        mask = os.urandom(4)
        head = bytes([0x81])
        if len(body) < 126:
            head += bytes([0x80 | len(body)])
        elif len(body) < 1 << 16:
            head += bytes([0x80 | 126]) + struct.pack(">H", len(body))
        else:
            head += bytes([0x80 | 127]) + struct.pack(">Q", len(body))
        self.sock.sendall(head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(body)))
        while True:
            message = self._message()
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise Failure(f"{method}: {message['error'].get('message')}")
                return message.get("result", {})
            self.events.append(message)

    def evaluate(self, expression, await_promise=False):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=await_promise)
        if "exceptionDetails" in result:
            raise Failure(f"the page could not evaluate {expression!r}: {result['exceptionDetails'].get('text')}")
        return result["result"].get("value")

    def console_lines(self):
        lines = []
        for event in self.events:
            if event.get("method") == "Runtime.consoleAPICalled":
                lines.append(" ".join(str(a.get("value", a.get("description", ""))) for a in event["params"]["args"]))
            elif event.get("method") == "Runtime.exceptionThrown":
                details = event["params"]["exceptionDetails"]
                lines.append("exception: " + details.get("text", "") + " " +
                             details.get("exception", {}).get("description", "").split("\n")[0])
        return lines

    def close(self):
        self.sock.close()


# ---- the browser ------------------------------------------------------------------------------
def find_chromium(given):
    for name in [given, os.environ.get("CHROMIUM"), "chromium", "chromium-browser"]:
        if name and shutil.which(name):
            return shutil.which(name)
    raise Failure("chromium not found (install Debian's chromium package, or give --chromium)")


def start_chromium(binary, profile, extra=()):
    args = [binary, *extra, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--autoplay-policy=no-user-gesture-required", "--window-size=1280,720",
            f"--user-data-dir={profile}", "--remote-debugging-port=0", "about:blank"]
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        args.insert(1, "--no-sandbox")  # Chromium will not start as root without it
    log = open(os.path.join(profile, "chromium.log"), "wb")
    process = subprocess.Popen(args, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
    port_file = os.path.join(profile, "DevToolsActivePort")
    deadline = time.monotonic() + 30
    while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
        if process.poll() is not None or time.monotonic() > deadline:
            raise Failure("chromium did not start (see its log: " + log.name + ")")
        time.sleep(0.1)
    port = int(open(port_file).read().split()[0])
    return process, port


def stop(process):
    if process.poll() is None:
        os.killpg(process.pid, signal.SIGTERM)
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()


def page_socket(port):
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=5))
        pages = [t for t in targets if t.get("type") == "page"]
        if pages:
            return pages[0]["webSocketDebuggerUrl"]
        time.sleep(0.2)
    raise Failure("chromium opened no page")


class Browser:
    """Chromium in a throwaway profile, with a DevTools connection to its page; closed on exit."""

    def __init__(self, binary, extra=()):
        self.profile = tempfile.mkdtemp(prefix="castlebright-web-test-")
        self.process = self.tools = None
        try:
            self.process, port = start_chromium(binary, self.profile, extra)
            self.tools = DevTools(page_socket(port))
            self.tools.call("Runtime.enable")
            self.tools.call("Page.enable")
            self.tools.call("Emulation.setDeviceMetricsOverride", width=1280, height=720, deviceScaleFactor=1,
                            mobile=False)
        except BaseException:
            self.close()
            raise

    def close(self):
        if self.tools:
            self.tools.close()
        if self.process:
            stop(self.process)
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, kind, failure, trace):
        if isinstance(failure, Failure) and self.tools:
            for line in self.tools.console_lines()[-20:]:
                print("  page: " + line, file=sys.stderr)
        self.close()


# ---- the checks -------------------------------------------------------------------------------
def scenes(tools):
    return json.loads(tools.evaluate("JSON.stringify(window.cbScenes || [])") or "[]")


def wait_for_scene(tools, name, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for scene in scenes(tools):
            if scene["name"] == name:
                return scene
        time.sleep(0.2)
    shown = [s["name"] for s in scenes(tools)]
    raise Failure(f"the scene {name} did not appear within {seconds} s (scenes so far: {shown or 'none'})")


def click(tools, x, y):
    for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
        tools.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)
        time.sleep(0.05)


# The play button flies in with the home screen's intro: pressed where it comes to rest, once a
# second until the room selection opens (a press before it arrives finds nothing).
def press_play_until_room_selection(tools, point):
    deadline = time.monotonic() + 40
    presses = 0
    while not any(s["name"] == ROOM_SELECTION for s in scenes(tools)):
        if time.monotonic() > deadline:
            raise Failure(f"{presses} presses on the play button at {point} did not reach the room selection")
        click(tools, *point)
        presses += 1
        time.sleep(1)
    return presses


# In a window of another shape the picture keeps 16:9 with bars, and presses land where they are
# seen: a 1000x800 window shows it 1000x562.5, 118.75 pixels down.
def check_letterboxed(tools, page_url):
    tools.call("Emulation.setDeviceMetricsOverride", width=1000, height=800, deviceScaleFactor=1, mobile=False)
    tools.call("Page.navigate", url=page_url + "?arg=--scene&arg=" + HOME_SCENE)
    wait_for_scene(tools, HOME_SCENE, 120)
    canvas = json.loads(tools.evaluate("JSON.stringify(document.getElementById('canvas').getBoundingClientRect())"))
    if [round(canvas[k], 2) for k in ("x", "y", "width", "height")] != [0, 118.75, 1000, 562.5]:
        raise Failure(f"the picture is not letterboxed at 16:9 in a 1000x800 window: {canvas}")
    scale = 1000 / 1280
    presses = press_play_until_room_selection(tools, (PLAY_BUTTON[0] * scale, 118.75 + PLAY_BUTTON[1] * scale))
    print(f"web test: letterboxed in a 1000x800 window, the play button still answers ({presses} press(es))")


SAVED_FILES = """new Promise((done, failed) => {
  const open = indexedDB.open('/save');
  open.onerror = () => failed(String(open.error));
  open.onsuccess = () => {
    const db = open.result;
    if (!db.objectStoreNames.contains('FILE_DATA')) { done([]); return; }
    const all = db.transaction('FILE_DATA').objectStore('FILE_DATA').getAll();
    all.onsuccess = () => done(all.result.filter(f => f.contents).map(f => f.contents.length));
    all.onerror = () => failed(String(all.error));
  };
})"""


# The downloads go through the browser's fetch with the native build's results: the feeds and
# adverts from the promotion server arrive (no error line), and its faults give the native
# reasons. The server's certificate is its own and it sends no cross-origin headers, so this
# browser (its own throwaway profile) is told to let both pass.
DOWNLOAD_CASES = [("none", None), ("404", "HTTP 404"), ("huge", "larger than the 1048576 bytes allowed")]


def check_downloads(binary, server):
    for fault, reason in DOWNLOAD_CASES:
        certs = tempfile.mkdtemp(prefix="castlebright-web-promo-")
        promo = subprocess.Popen([sys.executable, os.path.join(ROOT, "tools", "promo-server", "serve.py"), "--port", "0",
                                  "--cert-dir", certs, "--fault", fault], stdout=subprocess.PIPE, text=True)
        try:
            ready = promo.stdout.readline().split()
            if not ready or ready[0] != "ready":
                raise Failure("the promotion server did not start")
            host = ready[1]
            with Browser(binary, ["--ignore-certificate-errors", "--disable-web-security"]) as browser:
                check_download_case(browser.tools, server, host, fault, reason)
        finally:
            promo.terminate()
            promo.wait()
            shutil.rmtree(certs, ignore_errors=True)


def check_download_case(tools, server, host, fault, reason):
    tools.call("Page.navigate", url=f"http://127.0.0.1:{server.server_address[1]}/castlebright.html"
                                    f"?arg=--content-host&arg={host}")
    wait_for_scene(tools, HOME_SCENE, 120)
    deadline = time.monotonic() + (8 if reason is None else 20)
    net_errors = []
    while time.monotonic() < deadline:
        net_errors = [line for line in tools.console_lines() if line.startswith("error: net:")]
        if reason and any(reason in line for line in net_errors):
            break
        time.sleep(0.2)
    if reason is None and net_errors:
        raise Failure(f"downloads from the promotion server failed: {net_errors[0]}")
    if reason and not any(reason in line for line in net_errors):
        raise Failure(f"with the server's '{fault}' fault no download failed with '{reason}' "
                      f"(net errors: {net_errors or 'none'})")
    print(f"web test: downloads through the browser, server fault '{fault}': "
          + (net_errors[0] if reason else "every download arrived"))


def play_to_room_selection(tools, url, screenshot):
    print(f"web test: opening {url}")
    tools.call("Page.navigate", url=url)

    boot = wait_for_scene(tools, BOOT_SCENE, 120)
    print(f"web test: the boot scene appeared at {boot['at'] / 1000:.2f} s")
    home = wait_for_scene(tools, HOME_SCENE, 60)
    print(f"web test: start-up (page load to the home screen's first frame): {home['at'] / 1000:.2f} s")

    presses = press_play_until_room_selection(tools, PLAY_BUTTON)
    selection = wait_for_scene(tools, ROOM_SELECTION, 1)
    print(f"web test: the room selection opened after {presses} press(es), at {selection['at'] / 1000:.2f} s")

    time.sleep(2)  # its buttons settle
    shot = tools.call("Page.captureScreenshot", format="png")
    os.makedirs(os.path.dirname(os.path.abspath(screenshot)), exist_ok=True)
    with open(screenshot, "wb") as f:
        f.write(base64.b64decode(shot["data"]))
    print(f"web test: screenshot in {screenshot}")

    # The store commits within a second of a change, and the page then writes its save folder
    # to the browser's storage: the save file must be there.
    deadline = time.monotonic() + 10
    while not (saved := tools.evaluate(SAVED_FILES, await_promise=True)):
        if time.monotonic() > deadline:
            raise Failure("no saved progress reached the browser's storage")
        time.sleep(0.5)
    print(f"web test: saved progress in the browser's storage ({saved} bytes)")

    # A new visit reads the saved progress back before the game starts, and takes it as its
    # own (a save it could not use would be moved aside and logged).
    first_visit = tools.evaluate("performance.timeOrigin")
    tools.call("Page.reload", ignoreCache=True)
    deadline = time.monotonic() + 30
    while True:
        try:
            if tools.evaluate("performance.timeOrigin") != first_visit:
                break
        except Failure:
            pass  # between the two pages
        if time.monotonic() > deadline:
            raise Failure("the page did not load again")
        time.sleep(0.1)
    wait_for_scene(tools, BOOT_SCENE, 120)
    files = json.loads(tools.evaluate(
        "JSON.stringify(Module.FS.readdir('/save').filter(n => n[0] != '.')"
        ".map(n => [n, Module.FS.stat('/save/' + n).size]))"))
    if sorted(size for _, size in files) != sorted(saved) or any(".bad-" in name for name, _ in files):
        raise Failure(f"the next visit found {files} in its save folder, not the {saved} bytes saved")
    print(f"web test: the next visit read the saved progress back ({files})")

    errors = [line for line in tools.console_lines()
              if line.startswith(("exception:", "Aborted", "error: store", "castlebright: the saved"))]
    if errors:
        raise Failure("the page reported: " + errors[0])


def run(args):
    app = os.path.abspath(args.app)
    for part in ("castlebright.html", "castlebright.js", "castlebright.wasm", "castlebright.data"):
        if not os.path.exists(os.path.join(app, part)):
            raise Failure(f"{os.path.join(app, part)} is missing: build first (cmake --preset web && cmake --build --preset web)")
    binary = find_chromium(args.chromium)
    server = serve(app)
    try:
        page_url = f"http://127.0.0.1:{server.server_address[1]}/castlebright.html"
        with Browser(binary) as browser:
            play_to_room_selection(browser.tools, page_url, args.screenshot)
        with Browser(binary) as browser:
            check_letterboxed(browser.tools, page_url)
        check_downloads(binary, server)
    finally:
        server.shutdown()
        server.server_close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--app", default=os.path.join(ROOT, "build", "web", "app"))
    parser.add_argument("--screenshot", default=os.path.join(ROOT, "build", "web", "room-selection.png"))
    parser.add_argument("--chromium")
    args = parser.parse_args()
    try:
        run(args)
    except Failure as failure:
        print(f"web test: FAILED: {failure}", file=sys.stderr)
        print("0 passed, 1 failed")
        return 1
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
