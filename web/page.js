// The page side of the browser build, run before the game starts:
//  - the page address becomes the game's arguments (?scene=Main, ?autoplay, ...);
//  - the progress store's disk: IndexedDB, read in full before the game
//    starts, written one strict-durability transaction per change;
//  - the "Saving" / "Saved" mark, and a warning before the page is closed
//    while a change is still on its way to the disk;
//  - sound starts on the first touch, click or key, as browsers require;
//  - the game's web transfers, through fetch();
//  - the game's signals (first frame, a song's result, saved), kept in
//    window.arrowDuel and on <body> as data-* attributes, for the page and
//    the browser tests (web/test_web.py).

var ArrowDuelPage = {
  startedAt: (typeof performance !== "undefined") ? performance.now() : 0,
  params: new URLSearchParams(window.location.search),
  signals: {},

  // Records a signal on the page (window.arrowDuel and data-* of <body>).
  signal: function (name, data) {
    data = data || {};
    data.pageMs = Math.round(performance.now());
    ArrowDuelPage.signals[name] = data;
    if (name === "memory") (ArrowDuelPage.memory = ArrowDuelPage.memory || []).push([data.bytes, data.inUse]);
    window.arrowDuel = ArrowDuelPage.signals;
    if (document.body) document.body.setAttribute("data-" + name, JSON.stringify(data));
    if (name === "result") ArrowDuelPage.showResult(data);
    document.dispatchEvent(new CustomEvent("arrowduel-" + name, { detail: data }));
  },

  showResult: function (data) {
    var box = document.getElementById("result");
    if (!box) return;
    box.textContent = (data.result === "win" ? "Won" : "Lost") + ": " + data.totalClicked + " hits (" +
      data.perfectShot + " perfect, " + data.goodShot + " good, " + data.badShot + " bad), " +
      data.totalMissed + " misses";
    box.hidden = false;
  },

  // The logical height the game lays itself out on, for its width: the
  // page's own shape between the shortest (9:16) and the tallest allowed.
  // The canvas keeps that shape from then on (--game-aspect).
  logicalHeight: function (width, shortest, tallest) {
    // The safe area's shape: the stage spans it (shell.html).
    var stage = document.getElementById("stage");
    var w = (stage && stage.clientWidth) || window.innerWidth || 1;
    var h = (stage && stage.clientHeight) || window.innerHeight || 1;
    var height = Math.round(width * h / w);
    height = Math.max(shortest, Math.min(tallest, height));
    document.documentElement.style.setProperty("--game-aspect", String(height / width));
    return height;
  },

  // Where the named control lies on the game's screen (see arrowduel_box).
  box: function (name) {
    var text = ArrowDuelStore.newString(name);
    try {
      _arrowduel_box(text);
    } finally {
      _free(text);
    }
    return ArrowDuelPage.signals.box;
  },

  // ?scene=Main&autoplay&week=1&diff=2&probe=write&moreGames=URL&web=off  ->  game arguments.
  argumentsFromAddress: function () {
    var p = ArrowDuelPage.params, args = [];
    if (p.get("scene")) args.push("--scene", p.get("scene"));
    if (p.has("autoplay")) args.push("--autoplay");
    if (p.has("song")) args.push("--song");
    if (p.get("moreGames")) args.push("--more-games-url", p.get("moreGames"));
    if (p.get("web") === "off") args.push("--no-web");
    if (p.get("week")) args.push("--week", p.get("week"));
    if (p.get("diff")) args.push("--diff", p.get("diff"));
    if (p.get("probe")) args.push("--probe", p.get("probe"));
    if (p.get("advert")) args.push("--advert", p.get("advert"));
    if (p.get("tour")) args.push("--tour", p.get("tour"));
    return args;
  },
};

var ArrowDuelStore = {
  db: null,
  loaded: [],
  batch: null,
  pending: 0,
  written: 0,
  failed: 0,
  lastDelayMs: 0,
  longestDelayMs: 0,

  available: function () { return ArrowDuelStore.db !== null; },

  // Opens the database and reads every value. Resolves either way: without
  // a database the game keeps its progress for this visit only.
  open: function () {
    return new Promise(function (resolve) {
      var request;
      try {
        request = indexedDB.open("arrowduel", 1);
      } catch (e) {
        resolve();
        return;
      }
      request.onupgradeneeded = function () {
        request.result.createObjectStore("progress", { keyPath: "k" });
      };
      request.onerror = function () { resolve(); };
      request.onblocked = function () { resolve(); };
      request.onsuccess = function () {
        var db = request.result;
        var read;
        try {
          read = db.transaction("progress", "readonly").objectStore("progress").getAll();
        } catch (e) {
          resolve();
          return;
        }
        read.onsuccess = function () {
          ArrowDuelStore.loaded = read.result.filter(function (r) {
            return typeof r.k === "string" && (r.t === "i" || r.t === "s");
          });
          ArrowDuelStore.db = db;
          resolve();
        };
        read.onerror = function () { resolve(); };
      };
    });
  },

  newString: function (text) {
    var size = lengthBytesUTF8(text) + 1;
    var pointer = _malloc(size);
    stringToUTF8(text, pointer, size);
    return pointer;
  },

  begin: function () { ArrowDuelStore.batch = []; },
  put: function (key, kind, value) { ArrowDuelStore.batch.push({ k: key, t: kind, v: value }); },

  // One transaction per change, strict: complete means on the disk.
  commit: function () {
    var values = ArrowDuelStore.batch || [];
    ArrowDuelStore.batch = null;
    if (!ArrowDuelStore.db || values.length === 0) return;
    var started = performance.now();
    var tx;
    try {
      tx = ArrowDuelStore.db.transaction("progress", "readwrite", { durability: "strict" });
      var table = tx.objectStore("progress");
      values.forEach(function (v) { table.put(v); });
    } catch (e) {
      ArrowDuelStore.failedWrite(String(e));
      return;
    }
    ArrowDuelStore.pending++;
    ArrowDuelStore.showMark();
    tx.oncomplete = function () {
      var delay = performance.now() - started;
      ArrowDuelStore.pending--;
      ArrowDuelStore.written++;
      ArrowDuelStore.lastDelayMs = delay;
      ArrowDuelStore.longestDelayMs = Math.max(ArrowDuelStore.longestDelayMs, delay);
      if (ArrowDuelStore.pending === 0) {
        ArrowDuelPage.signal("saved", {
          writes: ArrowDuelStore.written,
          lastDelayMs: Math.round(delay * 10) / 10,
          longestDelayMs: Math.round(ArrowDuelStore.longestDelayMs * 10) / 10,
        });
      }
      ArrowDuelStore.showMark();
    };
    tx.onabort = function () {
      ArrowDuelStore.pending--;
      ArrowDuelStore.failedWrite(tx.error ? String(tx.error) : "aborted");
    };
  },

  failedWrite: function (why) {
    ArrowDuelStore.failed++;
    err("Progress store: a change could not be written to the browser's storage (" + why +
      "); it is kept for this visit only");
    ArrowDuelStore.showMark();
  },

  // "Saving" while a change is on its way, "Saved" once all are on the disk.
  showMark: function () {
    var mark = document.getElementById("saved");
    if (!mark) return;
    clearTimeout(ArrowDuelStore.markTimer);
    if (ArrowDuelStore.pending > 0) {
      mark.textContent = "Saving\u2026";
      mark.className = "on";
    } else if (ArrowDuelStore.failed > 0) {
      mark.textContent = "Not saved";
      mark.className = "on failed";
    } else {
      mark.textContent = "Saved";
      mark.className = "on";
      ArrowDuelStore.markTimer = setTimeout(function () { mark.className = ""; }, 1200);
    }
  },
};

// The game's web (src/backends/browser/FetchWeb.h): fetch() with a time-out,
// a stop, and the body read piece by piece and cut off past its cap. Each
// outcome goes back to the game between frames (arrowduel_fetch_done).
var ArrowDuelFetch = {
  ANSWER: 0, OVER_CAP: 1, BAD_ANSWER: 2, NETWORK_ERROR: 3,
  running: {},

  resolve: function (base, reference, againstPage) {
    try {
      var url = againstPage ? new URL(reference, document.baseURI)
        : base ? new URL(reference, base) : new URL(reference);
      return url.href;
    } catch (e) {
      return "";
    }
  },

  start: function (id, url, totalMs, maxBytes, maxRedirects) {
    var controller = new AbortController();
    var entry = { controller: controller, timedOut: false };
    ArrowDuelFetch.running[id] = entry;
    var timer = setTimeout(function () {
      entry.timedOut = true;
      controller.abort();
    }, Math.max(1, totalMs));
    function done(outcome, status, bytes, why) {
      clearTimeout(timer);
      if (ArrowDuelFetch.running[id] !== entry) return;  // stopped by the game: nothing comes back
      delete ArrowDuelFetch.running[id];
      if (outcome !== ArrowDuelFetch.ANSWER) controller.abort();
      var size = bytes ? bytes.length : 0;
      var body = size ? _malloc(size) : 0;
      if (size) HEAPU8.set(bytes, body);
      var text = ArrowDuelStore.newString(why || "");
      try {
        _arrowduel_fetch_done(id, outcome, status, body, size, text);
      } finally {
        if (body) _free(body);
        _free(text);
      }
    }
    var status = 0;
    fetch(url, {
      signal: controller.signal,
      redirect: maxRedirects > 0 ? "follow" : "error",
      credentials: "omit",
      cache: "no-store",
    }).then(function (response) {
      status = response.status;
      if (!response.ok) return done(ArrowDuelFetch.BAD_ANSWER, status, null, "HTTP status " + status);
      var announced = Number(response.headers.get("Content-Length"));
      if (announced > maxBytes) {
        return done(ArrowDuelFetch.BAD_ANSWER, status, null, "answer larger than " + maxBytes + " bytes");
      }
      var reader = response.body.getReader(), pieces = [], total = 0;
      function next() {
        return reader.read().then(function (piece) {
          if (ArrowDuelFetch.running[id] !== entry) return reader.cancel();
          if (piece.done) {
            var whole = new Uint8Array(total), at = 0;
            pieces.forEach(function (p) { whole.set(p, at); at += p.length; });
            return done(ArrowDuelFetch.ANSWER, status, whole, "");
          }
          total += piece.value.length;
          if (total > maxBytes) {
            reader.cancel();
            return done(ArrowDuelFetch.OVER_CAP, status, null, "");
          }
          pieces.push(piece.value);
          return next();
        });
      }
      return next();
    }).catch(function (e) {
      done(ArrowDuelFetch.NETWORK_ERROR, 0, null,
        entry.timedOut ? "timed out after " + totalMs + " ms" : "no answer (" + (e && e.message || e) + ")");
    });
  },

  abort: function (id) {
    var entry = ArrowDuelFetch.running[id];
    if (!entry) return;
    delete ArrowDuelFetch.running[id];
    entry.controller.abort();
  },
};

// When each touch and mouse press on the game happened, on the page's clock
// (the browser's own stamp of the event): its handler, and SDL's with it, may
// run long after, and the game reads it at its next frame. The game takes one
// stamp per finger or press it reads, oldest first (arrowduel_press_age).
var ArrowDuelPresses = {
  touch: [],
  mouse: [],
  note: function (list, stamp) {
    list.push(stamp);
    if (list.length > 32) list.shift();
  },
  // Seconds since the oldest press of that kind not yet taken; -1 when there
  // is none from the last second.
  take: function (touch) {
    var list = touch ? ArrowDuelPresses.touch : ArrowDuelPresses.mouse, now = performance.now();
    while (list.length) {
      var age = now - list.shift();
      if (age >= 0 && age <= 1000) return age / 1000;
    }
    return -1;
  },
};
(function () {
  // On the canvas, as SDL's own handlers are, and before them.
  var canvas = Module["canvas"] || document.getElementById("canvas");
  if (!canvas) return;
  canvas.addEventListener("touchstart", function (e) {
    for (var i = 0; i < e.changedTouches.length; ++i) ArrowDuelPresses.note(ArrowDuelPresses.touch, e.timeStamp);
  }, { capture: true, passive: true });
  canvas.addEventListener("mousedown", function (e) {
    ArrowDuelPresses.note(ArrowDuelPresses.mouse, e.timeStamp);
  }, { capture: true, passive: true });
})();

// The phone's back gesture (and the browser's back button) is the game's
// Escape: pause, close a panel, go back a screen. An entry of the page's own
// history, pushed at the first touch (browsers skip entries pushed before
// the player has touched the page), takes the back step; the game answers it
// and the entry goes back on. The page is left only when the game quits
// (the title's quit question), by going back past its entries.
var ArrowDuelBack = {
  pushed: false,
  leaving: false,
  push: function () {
    if (ArrowDuelBack.pushed || ArrowDuelBack.leaving) return;
    ArrowDuelBack.pushed = true;
    history.pushState({ arrowDuel: "game" }, "");
  },
  leave: function () {
    ArrowDuelBack.leaving = true;
    var status = document.getElementById("status");
    if (status) {
      status.hidden = false;
      status.textContent = "The game has ended. You can close this page.";
    }
    if (history.length > 1) history.go(ArrowDuelBack.pushed ? -2 : -1);
  },
};
window.addEventListener("popstate", function () {
  if (ArrowDuelBack.leaving || !ArrowDuelBack.pushed) return;
  ArrowDuelBack.pushed = false;
  ArrowDuelBack.push();
  if (ArrowDuelPage.signals["first-frame"]) _arrowduel_back();  // the game is running
});
["pointerdown", "touchend", "keydown", "mousedown"].forEach(function (name) {
  window.addEventListener(name, ArrowDuelBack.push, { capture: true, passive: true });
});

// The phone turned (or the window changed): the game takes the new shape at
// once; a phone held sideways shows the "turn your phone" card (shell.html).
(function () {
  var due = false, sideways = false;
  var card = window.matchMedia ? window.matchMedia(
    "(orientation: landscape) and (pointer: coarse) and (max-height: 600px)") : null;
  function follow() {
    due = false;
    if (!ArrowDuelPage.signals["first-frame"]) return;
    _arrowduel_resize();
    // Under the card the game stands still, as in the background.
    var now = !!(card && card.matches);
    if (now !== sideways) {
      sideways = now;
      _arrowduel_sideways(now ? 1 : 0);
      ArrowDuelPage.signal("sideways", { sideways: now });
    }
  }
  function changed() {
    if (due) return;
    due = true;
    requestAnimationFrame(follow);
  }
  window.addEventListener("resize", changed);
  window.addEventListener("orientationchange", changed);
})();

window.addEventListener("beforeunload", function (event) {
  if (ArrowDuelStore.pending > 0) {
    event.preventDefault();
    event.returnValue = "";
  }
});

// Sound: browsers start a page's audio only after the player touches it.
(function () {
  function resume() {
    var sdl = Module["SDL2"];
    if (sdl && sdl.audioContext && sdl.audioContext.state === "suspended") sdl.audioContext.resume();
  }
  ["pointerdown", "touchend", "keydown", "mousedown"].forEach(function (name) {
    window.addEventListener(name, resume, { capture: true, passive: true });
  });
})();

// Offline and installable: the service worker keeps the page and its data
// (web/sw.js), the manifest names its icon and its upright shape.
if ("serviceWorker" in navigator && /^https?:$/.test(location.protocol)) {
  window.addEventListener("load", function () {
    navigator.serviceWorker.register("sw.js").then(function () {
      return navigator.serviceWorker.ready;
    }).then(function () {
      ArrowDuelPage.signal("offline-ready", {});
    }).catch(function (e) {
      console.debug("The page cannot be kept for offline play: " + e);
    });
  });
}

// A link straight into a song (?song, ?autoplay) where the browser plays
// sound only after a touch: "Tap to start" until the first touch, then the
// game starts, its sound with it.
ArrowDuelPage.needsTouchToStart = function () {
  var p = ArrowDuelPage.params;
  if (!p.has("song") && !p.has("autoplay")) return false;
  var Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return false;
  try {
    var probe = new Context();
    var suspended = probe.state === "suspended";
    probe.close();
    return suspended;
  } catch (e) {
    return false;
  }
};

// Drawing is the cost on a dense screen (a canvas at a phone's full density
// of 3 is 3 megapixels): the game draws at most at ?density=N canvas pixels
// per page pixel (2 unless asked), and the browser scales the canvas up. SDL
// takes the screen's density from devicePixelRatio when it opens the window.
(function () {
  var asked = Number(ArrowDuelPage.params.get("density"));
  var cap = asked > 0 ? asked : 2;
  var real = window.devicePixelRatio || 1;
  ArrowDuelPage.density = Math.min(real, cap);
  if (real <= cap) return;
  try {
    Object.defineProperty(window, "devicePixelRatio", { configurable: true, get: function () { return cap; } });
  } catch (e) {
    console.debug("The canvas draws at the screen's full density: " + e);
  }
})();

Module["arguments"] = ArrowDuelPage.argumentsFromAddress();
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  addRunDependency("arrowduel-progress");
  ArrowDuelStore.open().then(function () { removeRunDependency("arrowduel-progress"); });
  if (ArrowDuelPage.needsTouchToStart()) {
    var tap = document.getElementById("tap");
    addRunDependency("arrowduel-touch");
    tap.hidden = false;
    ArrowDuelPage.signal("tap-to-start", {});
    var started = false;
    var start = function () {
      if (started) return;
      started = true;
      tap.hidden = true;
      removeRunDependency("arrowduel-touch");
    };
    ["pointerdown", "touchend", "keydown", "mousedown"].forEach(function (name) {
      window.addEventListener(name, start, { capture: true, passive: true });
    });
  }
});
