#!/usr/bin/env python3
"""Browser tests of the web build: the built page in headless Chromium.

    python3 web/test_web.py PAGE_DIR [--figures FILE] [--shot FILE]

Serves PAGE_DIR (web/serve.py) and drives Debian's chromium through its
DevTools protocol over a pipe. Every wait is on the page's own signals
(window.arrowDuel, set by web/page.js) with a bounded time-out.

  - autoplay: week 0's first song played by the autoplay bot (?autoplay);
    the result read from the page: a win, every player note hit, no miss;
  - progress: a value written to the progress store (?probe=write) is found
    after the page is loaded again (?probe=read), and after the browser is
    closed and started again on the same profile;
  - the page fills a portrait phone screen: a screenshot of the first scene
    in a phone-sized window (--shot; beside it -title and -song), and the
    canvas's shape;
  - the more-games panel: the shipped list and icons, fetched from beside
    the page; its first link opens in a new tab; a missing list, a server
    that does not answer and a page without the web leave the panel in its
    own state while the page runs on;
  - two fingers on two lanes at once are two presses;
  - every box of each house advert lies inside the viewport of phones from
    9:19.5 to 9:21 and of a tablet (?advert=KIND);
  - the consent screen's privacy policy opens in a new tab, served beside
    the page;
  - a touch whose handler ran late counts from the browser's stamp of it;
  - the back gesture is the game's Escape, and only the quit question leaves;
  - memory after each of twelve different songs (?tour=12): what is in use
    and the WebAssembly memory itself within 1.2 times their size after the
    first;
  - the game follows the phone turning, with a card while it is sideways;
  - the page's files come precompressed (br, gzip), and the first frame
    with the processor slowed four times is measured.

The figures measured on the way (time to the first frame, how long a write
takes to reach the browser's disk, the download's size) are printed and,
with --figures, written as JSON.
"""
import argparse
import base64
import fcntl
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
PHONE = {"width": 390, "height": 844}  # CSS pixels of a common phone, portrait

PAGE_DIR = None
FIGURES = {}
SHOT_FILE = None


def chromium_binary():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


class Server:
    """web/serve.py on a free port."""

    def __init__(self, directory):
        env = dict(os.environ, ARROWDUEL_WEB_QUIET="1")
        self.process = subprocess.Popen([sys.executable, os.path.join(HERE, "serve.py"), directory],
                                        stdout=subprocess.PIPE, text=True, env=env)
        line = self.process.stdout.readline()
        if "http://" not in line:
            self.process.kill()
            self.process.stdout.close()
            raise RuntimeError("the page server did not start: " + line)
        self.url = line.split()[1]

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        self.process.stdout.close()


class Browser:
    """Headless Chromium driven through --remote-debugging-pipe: JSON
    messages, each ended by a NUL byte, on file descriptors 3 (to the
    browser) and 4 (from it)."""

    def __init__(self, profile, size=None, sound_needs_touch=False):
        self.size = size or PHONE
        # Pipe ends above 3 and 4, so that wiring them there cannot clobber one.
        def high(fd):
            moved = fcntl.fcntl(fd, fcntl.F_DUPFD_CLOEXEC, 10)
            os.close(fd)
            return moved

        to_browser_r, self.to_browser = map(high, os.pipe())
        self.from_browser, from_browser_w = map(high, os.pipe())
        args = [chromium_binary(), "--headless=new", "--no-sandbox", "--remote-debugging-pipe",
                "--user-data-dir=" + profile, "--no-first-run", "--no-default-browser-check",
                "--autoplay-policy=" + ("document-user-activation-required" if sound_needs_touch
                                        else "no-user-gesture-required"),
                "--hide-scrollbars", "--mute-audio",
                "--window-size=%d,%d" % (self.size["width"], self.size["height"]), "about:blank"]

        def wire():
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)

        # close_fds=False: the wired 3 and 4 must stay open; every other
        # descriptor of this process is close-on-exec.
        self.process = subprocess.Popen(args, preexec_fn=wire, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, start_new_session=True, close_fds=False)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.buffer = b""
        self.next_id = 0
        self.session = None
        targets = self.call("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.call("Target.attachToTarget", targetId=page["targetId"], flatten=True)["sessionId"]
        self.call("Page.enable")
        self.resize(self.size["width"], self.size["height"])
        self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def resize(self, width, height, scale=1):
        """The emulated screen, in CSS pixels: a page loaded after takes its shape."""
        self.size = {"width": width, "height": height}
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=scale, mobile=True)

    def _read_message(self, deadline):
        while b"\0" not in self.buffer:
            if time.monotonic() > deadline:
                raise TimeoutError("the browser did not answer")
            chunk = os.read(self.from_browser, 1 << 20)
            if not chunk:
                raise RuntimeError("the browser closed its pipe")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, timeout=30, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if self.session and not method.startswith(("Target.", "Browser.")):
            message["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            reply = self._read_message(deadline)
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError("%s: %s" % (method, reply["error"]))
                return reply.get("result", {})

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True)
        if "exceptionDetails" in result:
            raise RuntimeError("page script failed: %s" % result["exceptionDetails"])
        return result["result"].get("value")

    def open(self, url):
        self.call("Page.navigate", url=url)

    def signals(self):
        return json.loads(self.evaluate("JSON.stringify(window.arrowDuel || {})") or "{}")

    def wait_for(self, name, timeout):
        """The page's signal `name`, or a failure naming what the page said."""
        deadline = time.monotonic() + timeout
        while True:
            signals = self.signals()
            if "failed" in signals:
                raise AssertionError("the page failed: %s" % signals["failed"])
            if name in signals:
                return signals[name]
            if time.monotonic() > deadline:
                raise AssertionError("no %r from the page within %d s (it said: %s)" % (name, timeout, signals))
            time.sleep(0.25)

    def wait_for_value(self, name, accept, timeout):
        """The page's signal `name` once `accept` takes it."""
        deadline = time.monotonic() + timeout
        while True:
            signal = self.signals().get(name)
            if signal is not None and accept(signal):
                return signal
            if time.monotonic() > deadline:
                raise AssertionError("no acceptable %r from the page within %d s (last: %s)" % (name, timeout, signal))
            time.sleep(0.1)

    def tap(self, x, y):
        """One finger down and up at (x, y), in CSS pixels of the page."""
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y, "id": 0}])
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def canvas_box(self):
        return json.loads(self.evaluate(
            "JSON.stringify(document.getElementById('canvas').getBoundingClientRect())"))

    def to_page(self, game_box, game_width):
        """A box in the game's screen pixels (from the top left) in CSS pixels of the page."""
        canvas = self.canvas_box()
        scale = canvas["width"] / game_width
        x, y, w, h = game_box
        return [canvas["x"] + x * scale, canvas["y"] + y * scale, w * scale, h * scale]

    def tap_object(self, name):
        """A finger on the centre of the game's control of that name."""
        box = json.loads(self.evaluate("JSON.stringify(ArrowDuelPage.box(%s))" % json.dumps(name)))
        if not box or not box.get("found"):
            raise AssertionError("no control %r on the screen" % name)
        x, y, w, h = self.to_page([box["x"], box["y"], box["w"], box["h"]], box["width"])
        self.tap(x + w / 2, y + h / 2)

    def page_urls(self):
        return [t["url"] for t in self.call("Target.getTargets")["targetInfos"] if t["type"] == "page"]

    def wait_for_tab(self, url, timeout=30):
        deadline = time.monotonic() + timeout
        while url not in self.page_urls():
            if time.monotonic() > deadline:
                raise AssertionError("no tab opened at %s (pages: %s)" % (url, self.page_urls()))
            time.sleep(0.25)

    def wait_frames(self, count, timeout=60):
        """Until the page has drawn at least `count` frames more (its "frames" signal)."""
        now = self.signals().get("frames", {}).get("frames", 0)
        self.wait_for_value("frames", lambda f: f["frames"] >= now + count, timeout)

    def screenshot(self, file):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(file, "wb") as out:
            out.write(base64.b64decode(data))

    def close(self):
        if self.process is None:
            return
        try:
            self.call("Browser.close", timeout=10)
            self.process.wait(timeout=20)
        except Exception:
            pass
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait(timeout=10)
        os.close(self.to_browser)
        os.close(self.from_browser)
        self.process = None


def player_notes(chart_file):
    """The notes of the player's sections in a chart: what the bot must hit."""
    with open(chart_file, encoding="utf-8") as f:
        song = json.load(f)["song"]
    return sum(len(section["sectionNotes"]) for section in song["notes"] if section.get("mustHitSection"))


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server(PAGE_DIR)
        cls.profile = tempfile.mkdtemp(prefix="arrowduel-chromium-")

    @classmethod
    def tearDownClass(cls):
        cls.server.close()
        shutil.rmtree(cls.profile, ignore_errors=True)

    def page(self, query=""):
        return self.server.url + "arrowduel.html" + query

    def browser(self, profile=None):
        browser = Browser(profile or tempfile.mkdtemp(prefix="arrowduel-chromium-", dir=self.profile))
        self.addCleanup(browser.close)
        return browser

    def test_autoplay_plays_week_0_and_wins(self):
        browser = self.browser()
        started = time.monotonic()
        browser.open(self.page("?autoplay"))
        first = browser.wait_for("first-frame", timeout=120)
        FIGURES["firstFrameMs"] = first["pageMs"]
        FIGURES["renderer"] = first.get("renderer", "")
        # The song's tracks are made a piece per frame while the scene opens.
        made = browser.wait_for("tracks-made", timeout=120)
        FIGURES["tracksMade"] = made
        if SHOT_FILE:
            # The song under way: a few notes taken by the bot.
            browser.wait_for_value("presses", lambda p: sum(p["presses"]) >= 6, timeout=120)
            browser.screenshot(shot_file("song"))
        result = browser.wait_for("result", timeout=300)
        FIGURES["autoplaySeconds"] = round(time.monotonic() - started, 1)
        FIGURES["autoplayResult"] = result
        notes = player_notes(os.path.join(ROOT, "content", "Songs", "first-steps", "normal.json"))
        self.assertEqual(result["result"], "win", result)
        self.assertEqual(result["totalClicked"], notes, result)
        self.assertEqual(result["totalMissed"], 0, result)
        self.assertEqual(result["perfectShot"] + result["goodShot"] + result["badShot"], notes, result)
        # The page tells the player, too.
        self.assertIn("Won", browser.evaluate("document.getElementById('result').textContent"))

    def test_progress_survives_reload_and_restart(self):
        profile = tempfile.mkdtemp(prefix="arrowduel-chromium-", dir=self.profile)
        browser = Browser(profile)
        try:
            browser.open(self.page("?probe=write"))
            written = browser.wait_for("probe-written", timeout=120)
            saved = browser.wait_for("saved", timeout=30)
            FIGURES["saveDelayMs"] = saved["lastDelayMs"]
            FIGURES["saveDelayLongestMs"] = saved["longestDelayMs"]
            mark = browser.evaluate("document.getElementById('saved').textContent")
            self.assertEqual(mark, "Saved")

            browser.open(self.page("?probe=read"))
            found = browser.wait_for("probe-read", timeout=120)
            self.assertEqual(found["token"], written["token"], "after the page loaded again")
            self.assertTrue(found["textMatches"])
        finally:
            browser.close()

        # A new browser on the same profile: the value was on the disk.
        again = self.browser(profile)
        again.open(self.page("?probe=read"))
        found = again.wait_for("probe-read", timeout=120)
        self.assertEqual(found["token"], written["token"], "after the browser started again")
        self.assertTrue(found["textMatches"])

    def test_page_fills_a_portrait_phone_screen(self):
        browser = self.browser()
        browser.open(self.page())
        first = browser.wait_for("first-frame", timeout=120)
        box = json.loads(browser.evaluate(
            "JSON.stringify(document.getElementById('canvas').getBoundingClientRect())"))
        # A phone taller than 9:16: the game takes its shape and the whole screen.
        self.assertAlmostEqual(box["width"], PHONE["width"], delta=1)
        self.assertAlmostEqual(box["height"], PHONE["height"], delta=1)
        self.assertEqual(first["logicalHeight"], round(540 * PHONE["height"] / PHONE["width"]))
        if SHOT_FILE:
            browser.wait_for("two-seconds", timeout=60)  # the scene's opening moves are over
            browser.screenshot(SHOT_FILE)


    def test_title_on_a_phone_opens_the_first_more_games_page(self):
        browser = self.browser()
        browser.open(self.page("?scene=Main"))
        panel = browser.wait_for("more-games", timeout=120)
        self.assertEqual(panel["state"], "shown", panel)
        browser.wait_for("two-seconds", timeout=60)
        if SHOT_FILE:
            browser.screenshot(shot_file("how-to-play"))
        # A first visit opens with how to play: its button closes it.
        browser.tap_object("CloseHowToPlay")
        browser.wait_frames(30)
        if SHOT_FILE:
            browser.screenshot(shot_file("title"))
        # The panel's button, top left of the menu.
        browser.tap_object("MoreGamesBtn")
        # The first game's page opens in a new tab, on the page's own origin.
        with open(os.path.join(ROOT, "content", "MoreGames", "games.json"), encoding="utf-8") as f:
            link = json.load(f)[0]["Link"]
        browser.wait_for_tab(self.server.url + "MoreGames/" + link)

    def test_more_games_panel_shows_the_shipped_games(self):
        # The list and its icons come from beside the page, on its own origin.
        with open(os.path.join(ROOT, "content", "MoreGames", "games.json"), encoding="utf-8") as f:
            shipped = json.load(f)
        browser = self.browser()
        browser.open(self.page("?scene=MoreGames"))
        panel = browser.wait_for("more-games", timeout=120)
        self.assertEqual(panel["state"], "shown", panel)
        self.assertEqual(panel["games"], len(shipped))
        self.assertEqual(panel["icons"], len(shipped), "every icon arrived and decoded")
        self.assertEqual(panel["first"], shipped[0]["Name"])

    def test_more_games_panel_failures_keep_the_page_running(self):
        cases = [
            # (what, address flags, the panel's state)
            ("a list that is not there", "&moreGames=" + self.server.url + "MoreGames/none.json", "no-list"),
            ("a server that does not answer", "&moreGames=http://127.0.0.1:%d/games.json" % closed_port(), "hidden"),
            ("a page without the web", "&web=off", "hidden"),
        ]
        for what, flags, state in cases:
            with self.subTest(what):
                browser = self.browser()
                browser.open(self.page("?scene=MoreGames" + flags))
                panel = browser.wait_for("more-games", timeout=120)
                self.assertEqual(panel["state"], state, panel)
                self.assertEqual(panel["icons"], 0)
                # The page goes on drawing frames.
                browser.wait_for("two-seconds", timeout=60)
                browser.close()

    def test_a_touch_handled_late_counts_from_its_own_stamp(self):
        # The browser stamps the touch 80 ms before it hands it over (a busy
        # page): the game takes the touch's age from that stamp.
        browser = self.browser()
        browser.open(self.page("?song"))
        browser.wait_for("song-started", timeout=120)
        box = browser.canvas_box()
        finger = {"x": box["x"] + box["width"] * 0.625, "y": box["y"] + box["height"] * 0.85, "id": 0}
        now_ms = browser.evaluate("performance.timeOrigin + performance.now()")
        browser.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[finger],
                     timestamp=(now_ms - 80) / 1000.0)
        browser.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        presses = browser.wait_for_value("presses", lambda p: p["presses"][2] >= 1, timeout=30)
        FIGURES["lateTouchAgeMs"] = presses["lastAgeMs"]
        self.assertGreaterEqual(presses["lastAgeMs"], 79, presses)
        self.assertLess(presses["lastAgeMs"], 1000, presses)

    def shown(self, browser, name):
        return bool(json.loads(browser.evaluate("JSON.stringify(ArrowDuelPage.box(%s))" % json.dumps(name)))["found"])

    def back(self, browser):
        """The phone's back gesture (the browser's back), and a few frames for the game to answer."""
        browser.evaluate("history.back()")
        browser.wait_frames(30)

    def test_back_gesture_is_the_games_escape(self):
        browser = self.browser()
        # In a song: back pauses it, and the page stays.
        browser.open(self.page("?song"))
        browser.wait_for("song-started", timeout=120)
        box = browser.canvas_box()
        browser.tap(box["x"] + box["width"] / 2, box["y"] + box["height"] * 0.85)  # the first touch
        self.back(browser)
        self.assertTrue(self.shown(browser, "PausePanel"))
        self.assertIn("?song", browser.evaluate("location.href"))

        # On the title: back closes a panel, then asks whether to quit; only
        # quitting leaves the page (for the one before it).
        browser.open(self.page("?scene=Main"))
        browser.wait_for("two-seconds", timeout=120)
        browser.tap_object("CloseHowToPlay")
        browser.wait_frames(30)
        self.back(browser)
        self.assertTrue(self.shown(browser, "QuitPnl"))
        self.back(browser)
        self.assertFalse(self.shown(browser, "QuitPnl"), "back again answers no")
        self.assertIn("scene=Main", browser.evaluate("location.href"))
        self.back(browser)
        browser.tap_object("QuitGame")
        deadline = time.monotonic() + 30
        while "scene=Main" in browser.evaluate("location.href"):
            if time.monotonic() > deadline:
                self.fail("the page stayed after the quit question was answered")
            time.sleep(0.25)
        self.assertIn("?song", browser.evaluate("location.href"))

    def test_memory_comes_back_after_each_song(self):
        # Twelve different songs in turn: a song's tracks go with its scene,
        # so what the page holds after each song stays near what it held after
        # the first; and as the tracks take room of their own, which the next
        # song's take again, the WebAssembly memory itself (which never
        # shrinks) stays within the same bound of its size after the first.
        browser = self.browser()
        browser.open(self.page("?tour=12"))
        first = browser.wait_for("memory-first", timeout=300)
        browser.wait_for_value("memory", lambda m: m["songs"] >= 12, timeout=900)
        after = [[first["bytes"], first["inUse"]]] + json.loads(
            browser.evaluate("JSON.stringify(ArrowDuelPage.memory || [])"))
        heap = [a[0] for a in after]
        in_use = [a[1] for a in after]
        FIGURES["memoryMBAfterEachSong"] = [round(b / 1048576, 1) for b in heap]
        FIGURES["memoryInUseMBAfterEachSong"] = [round(b / 1048576, 1) for b in in_use]
        self.assertEqual(len(heap), 12, FIGURES)
        for song, held in enumerate(in_use):
            self.assertLessEqual(held, 1.2 * in_use[0], "after song %d: %s" % (song + 1, FIGURES))
        for song, size in enumerate(heap):
            self.assertLessEqual(size, 1.2 * heap[0], "the page's memory after song %d: %s" % (
                song + 1, FIGURES["memoryMBAfterEachSong"]))

    def test_the_game_follows_the_phone_turning(self):
        browser = self.browser()
        browser.open(self.page("?scene=Main"))
        browser.wait_for("two-seconds", timeout=120)

        def card_shown():
            return browser.evaluate("getComputedStyle(document.getElementById('turn')).display") != "none"

        self.assertFalse(card_shown())
        # Sideways: the column keeps 9:16, under the card.
        browser.resize(844, 390)
        browser.wait_for_value("screen", lambda s: s["logicalHeight"] == 960, timeout=30)
        self.assertTrue(card_shown())
        if SHOT_FILE:
            browser.screenshot(shot_file("landscape"))
        # Upright again, on a taller phone: the game takes its shape at once.
        browser.resize(390, 900)
        browser.wait_for_value("screen", lambda s: s["logicalHeight"] == round(540 * 900 / 390), timeout=30)
        self.assertFalse(card_shown())
        box = browser.canvas_box()
        self.assertAlmostEqual(box["width"], 390, delta=1)
        self.assertAlmostEqual(box["height"], 900, delta=1)
        browser.wait_frames(30)
        browser.tap_object("CloseHowToPlay")  # touches land where the new shape puts the controls
        browser.wait_frames(30)
        self.assertFalse(self.shown(browser, "HowToPlayPnl"))
        # A tablet held sideways keeps its column and no card.
        browser.resize(1366, 1024)
        browser.wait_for_value("screen", lambda s: s["logicalHeight"] == 960, timeout=30)
        self.assertFalse(card_shown())

    def test_the_page_comes_compressed(self):
        # Each file of the page in the encoding the browser accepts, as the
        # file itself once decoded.
        import gzip
        import urllib.request

        def fetch(name, accept):
            request = urllib.request.Request(self.server.url + name, headers={"Accept-Encoding": accept})
            with urllib.request.urlopen(request, timeout=30) as answer:
                return answer.headers, answer.read()

        for name in ("arrowduel.html", "arrowduel.js", "arrowduel.wasm", "arrowduel.data"):
            with self.subTest(name):
                with open(os.path.join(PAGE_DIR, name), "rb") as f:
                    plain = f.read()
                headers, body = fetch(name, "identity")
                self.assertIsNone(headers.get("Content-Encoding"))
                self.assertEqual(body, plain)
                headers, body = fetch(name, "gzip, deflate")
                self.assertEqual(headers.get("Content-Encoding"), "gzip")
                self.assertEqual(gzip.decompress(body), plain)
                headers, body = fetch(name, "gzip;q=0.5, br")
                self.assertEqual(headers.get("Content-Encoding"), "br")
                self.assertLess(len(body), len(plain) / 2)
                self.assertEqual(headers.get("Content-Type"), fetch(name, "identity")[0].get("Content-Type"))
                headers, _ = fetch(name, "br;q=0, gzip")
                self.assertEqual(headers.get("Content-Encoding"), "gzip", "a refused encoding is not sent")
        # The page in the browser: what came over the wire, and the first
        # frame with the processor slowed four times (a middling phone).
        browser = self.browser()
        browser.call("Emulation.setCPUThrottlingRate", rate=4)
        browser.open(self.page())
        first = browser.wait_for("first-frame", timeout=180)
        FIGURES["firstFrameMsThrottled4x"] = first["pageMs"]
        sizes = json.loads(browser.evaluate(
            "JSON.stringify(performance.getEntriesByType('resource').concat(performance.getEntriesByType('navigation'))"
            ".filter(function (e) { return /arrowduel\\.(wasm|data|js|html)/.test(e.name); })"
            ".map(function (e) { return [e.name, e.encodedBodySize, e.decodedBodySize]; }))"))
        FIGURES["transferBytes"] = {os.path.basename(n.split("?")[0]): encoded for n, encoded, _ in sizes}
        FIGURES["transferBytes"]["total"] = sum(encoded for _, encoded, _ in sizes)
        for name, encoded, decoded in sizes:
            if name.endswith((".wasm", ".data")):
                self.assertLess(encoded, decoded / 2, name)

    def test_offline_after_the_first_visit_and_installable(self):
        # A server of its own, stopped after the first visit: the page then
        # starts from what its service worker kept.
        server = Server(PAGE_DIR)
        try:
            browser = self.browser()
            address = server.url + "arrowduel.html?scene=Main"
            browser.open(address)
            browser.wait_for("first-frame", timeout=120)
            browser.wait_for("offline-ready", timeout=60)
            manifest = browser.call("Page.getAppManifest")
            self.assertEqual(manifest.get("errors"), [], manifest)
            data = json.loads(manifest["data"])
            self.assertEqual(data["orientation"], "portrait")
            icons = {icon["sizes"]: icon["src"] for icon in data["icons"]}
            self.assertIn("192x192", icons)
            self.assertIn("512x512", icons)
            import urllib.request
            favicon = browser.evaluate("document.querySelector('link[rel=icon]').href")
            for url in [favicon] + [server.url + src for src in icons.values()]:
                with urllib.request.urlopen(url, timeout=10) as answer:
                    self.assertEqual(answer.headers.get("Content-Type"), "image/png", url)
        finally:
            server.close()
        browser.open(address)
        first = browser.wait_for("first-frame", timeout=120)
        self.assertGreater(first["logicalHeight"], 0)
        browser.wait_for("two-seconds", timeout=60)

    def test_a_songs_charts_come_when_it_starts_and_stay_for_offline_play(self):
        # The first download holds what the menus need: no song's charts are
        # packed in the page's data, and none is asked for up to the title.
        with open(os.path.join(PAGE_DIR, "arrowduel.js"), encoding="utf-8") as f:
            self.assertNotIn("/content/Songs/", f.read())

        def fetched(browser):
            return json.loads(browser.evaluate(
                "JSON.stringify(performance.getEntriesByType('resource').map(function (e) { return e.name; })"
                ".filter(function (n) { return n.indexOf('/Songs/') >= 0; }))"))

        server = Server(PAGE_DIR)
        try:
            browser = self.browser()
            browser.open(server.url + "arrowduel.html?scene=Main")
            browser.wait_for("first-frame", timeout=120)
            browser.wait_for("offline-ready", timeout=60)
            self.assertEqual(fetched(browser), [])
            # A song fetches its own charts, and only those, and starts.
            browser.open(server.url + "arrowduel.html?song")
            browser.wait_for("song-started", timeout=120)
            names = sorted(n.split("/Songs/")[1] for n in fetched(browser))
            self.assertEqual(names, ["first-steps/easy.json", "first-steps/hard.json", "first-steps/normal.json"])
        finally:
            server.close()
        # Without the server: the song played before plays again; one never
        # fetched says so on the song's "cannot start" panel.
        browser.open(server.url + "arrowduel.html?song")
        browser.wait_for("song-started", timeout=120)
        browser.open(server.url + "arrowduel.html?song&week=1")
        unavailable = browser.wait_for("song-unavailable", timeout=120)
        self.assertTrue(unavailable["song"].startswith("Songs/"), unavailable)
        browser.wait_frames(2)
        box = json.loads(browser.evaluate("JSON.stringify(ArrowDuelPage.box('CannotStartPanel'))"))
        self.assertTrue(box and box.get("found"), box)
        self.assertNotIn("song-started", browser.signals())

    def test_a_song_link_waits_for_a_touch_where_sound_needs_one(self):
        browser = Browser(tempfile.mkdtemp(prefix="arrowduel-chromium-", dir=self.profile), sound_needs_touch=True)
        self.addCleanup(browser.close)
        browser.open(self.page("?song"))
        browser.wait_for("tap-to-start", timeout=120)
        self.assertFalse(browser.evaluate("document.getElementById('tap').hidden"))
        self.assertEqual(browser.evaluate("document.getElementById('tap').textContent"), "Tap to start")
        time.sleep(1)
        self.assertNotIn("first-frame", browser.signals(), "the song waits for the touch")
        browser.tap(PHONE["width"] / 2, PHONE["height"] / 2)
        browser.wait_for("song-started", timeout=120)
        self.assertTrue(browser.evaluate("document.getElementById('tap').hidden"))

    def test_the_canvas_draws_at_most_at_twice_the_page_pixels(self):
        # A phone at device scale 3: the canvas is drawn at 2 (the browser
        # scales it up) unless ?density asks for more; at scale 1, at 1.
        browser = self.browser()
        for scale, query, ratio in ((3, "", 2), (3, "&density=3", 3), (1, "", 1)):
            with self.subTest(scale=scale, query=query):
                browser.resize(390, 844, scale)
                browser.open(self.page("?scene=Main" + query))
                browser.wait_for("first-frame", timeout=120)
                width = browser.evaluate("document.getElementById('canvas').width")
                css = browser.canvas_box()["width"]
                self.assertAlmostEqual(width / css, ratio, delta=0.02)

    def test_a_song_pauses_while_the_phone_is_sideways(self):
        browser = self.browser()
        browser.open(self.page("?song"))
        browser.wait_for("song-started", timeout=120)
        browser.resize(844, 390)
        browser.wait_for_value("sideways", lambda s: s["sideways"], timeout=30)
        browser.wait_frames(30)
        browser.resize(390, 844)
        browser.wait_for_value("sideways", lambda s: not s["sideways"], timeout=30)
        browser.wait_frames(30)
        self.assertTrue(self.shown(browser, "PausePanel"), "the song waits for the player to go on")

    def test_a_notch_covers_none_of_the_game(self):
        # A phone whose notch and home bar take 47 and 34 pixels: the game
        # and an advert over it keep to the safe area between them.
        browser = self.browser()
        try:
            browser.call("Emulation.setSafeAreaInsetsOverride", insets={"top": 47, "bottom": 34})
        except RuntimeError as e:
            self.skipTest("this Chromium cannot emulate a notch (%s)" % e)
        browser.open(self.page("?scene=Main&advert=video"))
        overlay = browser.wait_for("overlay", timeout=120)
        box = browser.canvas_box()
        self.assertAlmostEqual(box["y"], 47, delta=1)
        self.assertAlmostEqual(box["y"] + box["height"], PHONE["height"] - 34, delta=1)
        self.assertEqual(overlay["height"], round(540 * (PHONE["height"] - 47 - 34) / PHONE["width"]))
        for game_box in overlay["boxes"]:
            x, y, w, h = browser.to_page(game_box, overlay["width"])
            self.assertTrue(y >= 46 and y + h <= PHONE["height"] - 33 and x >= -1 and x + w <= PHONE["width"] + 1,
                            "%s at %s" % (game_box, [x, y, w, h]))

    def test_house_adverts_lie_inside_the_screen(self):
        # Phones from 9:19.5 to 9:21 and a tablet: every box of every advert
        # within the page's viewport (a close control cut at the edge cannot
        # be pressed).
        browser = self.browser()
        for width, height in ((390, 844), (390, 900), (390, 910), (1024, 1366)):
            browser.resize(width, height)
            for advert in ("interstitial", "video", "offerwall", "banner"):
                with self.subTest(screen="%dx%d" % (width, height), advert=advert):
                    browser.open(self.page("?scene=Main&advert=" + advert))
                    overlay = browser.wait_for("overlay", timeout=120)
                    self.assertTrue(overlay["layer"].startswith("House"), overlay)
                    self.assertGreater(len(overlay["boxes"]), 3, overlay)
                    if SHOT_FILE and (width, height) == (390, 910) and advert == "video":
                        browser.screenshot(shot_file("advert-9x21"))
                    for box in overlay["boxes"]:
                        x, y, w, h = browser.to_page(box, overlay["width"])
                        self.assertTrue(x >= -1 and y >= -1 and x + w <= width + 1 and y + h <= height + 1,
                                        "%s box %s lies at %s outside %dx%d" % (advert, box, [x, y, w, h],
                                                                                width, height))

    def test_privacy_policy_opens_in_a_new_tab(self):
        # Read before agreeing: the consent screen's button opens the shipped
        # page, served beside the game on its own origin.
        browser = self.browser()
        browser.resize(390, 910)  # 9:21
        browser.open(self.page("?scene=Consent"))
        browser.wait_for("two-seconds", timeout=120)
        if SHOT_FILE:
            browser.screenshot(shot_file("consent-9x21"))
        browser.tap_object("PrivacyPolicyBtn")
        wanted = self.server.url + "Docs/PrivacyPolicy.html"
        browser.wait_for_tab(wanted)
        import urllib.request
        with urllib.request.urlopen(wanted, timeout=10) as answer:
            self.assertEqual(answer.status, 200)
            self.assertIn("text/html", answer.headers.get("Content-Type", ""))
            self.assertIn(b"privacy policy", answer.read())

    def test_two_fingers_press_two_lanes_at_once(self):
        browser = self.browser()
        browser.open(self.page("?song"))
        browser.wait_for("song-started", timeout=120)
        box = json.loads(browser.evaluate(
            "JSON.stringify(document.getElementById('canvas').getBoundingClientRect())"))
        # The lane buttons are four strips over the lower part of the screen.
        y = box["y"] + box["height"] * 0.85
        fingers = [{"x": box["x"] + box["width"] * (lane + 0.5) / 4, "y": y, "id": lane} for lane in (0, 3)]
        browser.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=fingers)
        browser.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        presses = browser.wait_for_value(
            "presses", lambda p: p["presses"][0] >= 1 and p["presses"][3] >= 1, timeout=30)
        self.assertEqual(presses["presses"][1], 0, presses)
        self.assertEqual(presses["presses"][2], 0, presses)


def shot_file(name):
    """A screenshot beside --shot, named for what it shows."""
    base, ext = os.path.splitext(SHOT_FILE)
    return "%s-%s%s" % (base, name, ext or ".png")


def closed_port():
    """A port on 127.0.0.1 that nothing listens on."""
    import socket
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    return port


def download_size(directory):
    sizes = {}
    for name in sorted(os.listdir(directory)):
        ext = os.path.splitext(name)[1]
        if ext in (".wasm", ".data", ".js", ".html") and not name.startswith("index"):
            sizes[name] = os.path.getsize(os.path.join(directory, name))
    sizes["total"] = sum(sizes.values())
    return sizes


def main():
    global PAGE_DIR, SHOT_FILE
    parser = argparse.ArgumentParser(description="Browser tests of the web build")
    parser.add_argument("page_dir")
    parser.add_argument("--figures")
    parser.add_argument("--shot")
    args, unittest_args = parser.parse_known_args()  # the rest: test names, for unittest
    PAGE_DIR = os.path.abspath(args.page_dir)
    SHOT_FILE = args.shot
    if not chromium_binary():
        print("web tests: chromium is not installed (apt-get install chromium)", file=sys.stderr)
        return 1
    FIGURES["downloadBytes"] = download_size(PAGE_DIR)
    program = unittest.main(argv=[sys.argv[0], "-v"] + unittest_args, exit=False)
    print("web figures: " + json.dumps(FIGURES))
    if args.figures:
        with open(args.figures, "w", encoding="utf-8") as out:
            json.dump(FIGURES, out, indent=2)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
