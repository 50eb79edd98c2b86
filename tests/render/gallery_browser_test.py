#!/usr/bin/env python3
"""The gallery page in a real browser: headless Chromium driven through chromedriver with
the W3C WebDriver protocol (standard library only). The page comes from the gallery_page
program; the test counts the pictures the browser drew, clicks one, checks that the large
view shows that packing, closes it with Escape, opens another and closes it with a click.
Exit code 77 (a skip) only when Chromium is not installed.

    gallery_browser_test.py GALLERY_PAGE WORKDIR
"""

import base64
import json
import os
import shutil
import socket
import subprocess
import sys
import time
import urllib.error
import urllib.request

SKIP = 77
ELEMENT = "element-6066-11e4-a52e-4f735466cecf"


def find(name, fallback):
    return shutil.which(name) or (fallback if os.path.exists(fallback) else None)


class WebDriver:
    def __init__(self, port):
        self.base = "http://127.0.0.1:%d" % port
        self.session = None

    def call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=120) as response:
                return json.loads(response.read() or b"{}").get("value")
        except urllib.error.HTTPError as e:
            raise AssertionError("%s %s: %s" % (method, path, e.read().decode(errors="replace")))

    def s(self, method, path, body=None):
        return self.call(method, "/session/%s%s" % (self.session, path), body)

    def find_all(self, css, within=None):
        base = "/element/%s/elements" % within if within else "/elements"
        return [e[ELEMENT] for e in self.s("POST", base, {"using": "css selector", "value": css})]

    def find(self, css, within=None):
        found = self.find_all(css, within)
        assert len(found) == 1, "%d elements for %s" % (len(found), css)
        return found[0]

    def attribute(self, element, name):
        return self.s("GET", "/element/%s/attribute/%s" % (element, name))

    def rect(self, element):
        return self.s("GET", "/element/%s/rect" % element)

    def displayed(self, element):
        return self.s("GET", "/element/%s/displayed" % element)

    def script(self, source, *args):
        return self.s("POST", "/execute/sync", {"script": source, "args": list(args)})

    def press(self, key):
        self.s("POST", "/actions", {"actions": [{"type": "key", "id": "keyboard", "actions": [
            {"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}]}]})
        self.s("DELETE", "/actions")


def screenshot(driver, path):
    with open(path, "wb") as f:
        f.write(base64.b64decode(driver.s("GET", "/screenshot")))


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_until_ready(driver, process):
    # chromedriver answers /status once it listens; a driver that died is reported at once.
    deadline = time.monotonic() + 60
    while True:
        if process.poll() is not None:
            raise AssertionError("chromedriver ended with %s" % process.returncode)
        try:
            if driver.call("GET", "/status").get("ready"):
                return
        except (OSError, AssertionError):
            pass
        if time.monotonic() > deadline:
            raise AssertionError("chromedriver did not start within a minute")
        time.sleep(0.1)


# Paths (piece outlines) and the size of the drawn content of one picture.
DRAWN = """
const svg = arguments[0].querySelector('svg');
const box = svg.getBBox();
const paths = svg.querySelectorAll('path[stroke]');
return {paths: paths.length, width: box.width, height: box.height,
        fill: paths.length ? getComputedStyle(paths[0]).fill : 'none'};
"""


def check_page(driver, page, expected, symmetric):
    driver.s("POST", "/url", {"url": "file://" + page})
    figures = driver.find_all("figure.packing")
    assert len(figures) == expected, "%d pictures on the page, %d packings" % (len(figures), expected)
    numbers = []
    for figure in figures:
        numbers.append(int(driver.attribute(figure, "data-number")))
        drawn = driver.script(DRAWN, {ELEMENT: figure})
        assert drawn["paths"] == 6, "picture %d has %d pieces" % (numbers[-1], drawn["paths"])
        assert drawn["width"] > 0 and drawn["height"] > 0, drawn
        assert drawn["fill"] not in ("none", "rgb(0, 0, 0)"), drawn
        rect = driver.rect(figure)
        assert rect["width"] > 100 and rect["height"] > 100, rect
        marked = driver.find_all(".badge", figure)
        assert (len(marked) == 1) == (numbers[-1] in symmetric), numbers[-1]
    assert numbers == list(range(1, expected + 1)), numbers

    viewer = driver.find("#viewer")
    assert not driver.displayed(viewer), "the large view is shown before any click"

    def open_picture(index):
        figure = figures[index]
        number = numbers[index]
        driver.s("POST", "/element/%s/click" % figure, {})
        assert driver.displayed(viewer), "no large view after a click on %d" % number
        assert driver.attribute(viewer, "data-number") == str(number)
        large = driver.find("svg", viewer)
        small = driver.find("svg", figure)
        assert driver.displayed(large)
        assert driver.rect(large)["width"] > 2 * driver.rect(small)["width"], "not larger"
        assert driver.script(DRAWN, {ELEMENT: viewer}) == driver.script(DRAWN, {ELEMENT: figure})
        caption = driver.s("GET", "/element/%s/text" % driver.find("#viewer-caption"))
        assert caption.startswith("No. %d" % number), caption
        assert ("symmetric" in caption) == (number in symmetric), caption
        return number

    open_picture(2)
    driver.press("\ue00c")  # Escape
    assert not driver.displayed(viewer), "Escape did not close the large view"
    assert driver.attribute(viewer, "data-number") is None

    last = open_picture(len(figures) - 1)
    driver.s("POST", "/element/%s/click" % viewer, {})
    assert not driver.displayed(viewer), "a click did not close the large view of %d" % last


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    program, work = sys.argv[1], os.path.abspath(sys.argv[2])
    chromium = find("chromium", "/usr/bin/chromium")
    if not chromium:
        print("Chromium is not installed: skipped")
        return SKIP
    chromedriver = find("chromedriver", "/usr/bin/chromedriver")
    if not chromedriver:
        print("chromedriver is missing (scripts/install-deps installs chromium-driver)")
        return 1

    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    page = os.path.join(work, "gallery.html")
    made = subprocess.run([program, page], capture_output=True, text=True, check=True).stdout
    lines = dict(line.split(" ", 1) if " " in line else (line, "") for line in made.splitlines())
    expected = int(lines["packings"])
    symmetric = {int(n) for n in lines["symmetric"].split()}

    port = free_port()
    log = open(os.path.join(work, "chromedriver.log"), "w")
    process = subprocess.Popen([chromedriver, "--port=%d" % port], stdout=log, stderr=log)
    driver = WebDriver(port)
    try:
        wait_until_ready(driver, process)
        options = {"binary": chromium,
                   "args": ["--headless=new", "--no-sandbox", "--disable-gpu",
                            "--disable-dev-shm-usage", "--window-size=1200,900",
                            "--user-data-dir=" + os.path.join(work, "profile")]}
        created = driver.call("POST", "/session", {"capabilities": {"alwaysMatch": {
            "browserName": "chrome", "goog:chromeOptions": options}}})
        driver.session = created["sessionId"]
        try:
            check_page(driver, page, expected, symmetric)
            # The sheet and a large view as the browser drew them, for a person to look at.
            screenshot(driver, os.path.join(work, "sheet.png"))
            driver.s("POST", "/element/%s/click" % driver.find_all("figure.packing")[1], {})
            screenshot(driver, os.path.join(work, "large-view.png"))
        finally:
            driver.call("DELETE", "/session/" + driver.session)
    finally:
        process.terminate()
        try:
            process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
        log.close()
    print("%d pictures drawn; the large view follows clicks and closes on Escape and a click"
          % expected)
    return 0


if __name__ == "__main__":
    sys.exit(main())
