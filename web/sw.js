// The page's service worker: after the first visit the game starts with no
// network. Every request of the page's own origin goes to the network first
// (a new build is always taken when the server answers) and its answer is
// kept; without a network the kept answer is given. The page and its data
// are kept as soon as the worker is installed.
var CACHE = "arrowduel-page";
var PAGE = ["./", "arrowduel.html", "arrowduel.js", "arrowduel.wasm", "arrowduel.data", "manifest.webmanifest",
  "icons/icon-192.png", "icons/icon-512.png", "icons/favicon-32.png"];

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(PAGE); })
    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(self.clients.claim());
});

self.addEventListener("fetch", function (event) {
  var request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then(function (answer) {
    if (answer.ok && answer.type === "basic") {
      var copy = answer.clone();
      caches.open(CACHE).then(function (cache) { cache.put(request, copy); });
    }
    return answer;
  }).catch(function () {
    // The page's address carries its flags (?scene=Main): the page is the same.
    return caches.match(request, { ignoreSearch: true }).then(function (kept) {
      return kept || Response.error();
    });
  }));
});
