'use strict';
// The game's offline copy. Each published version has a cache of its own holding the page and the
// files that version runs (asked for with ?v=VERSION, so two versions never share an entry):
// - installing copies all of them, or the install fails and the previous version stays in charge;
// - once a new version is installed it takes over, and the caches of older versions are removed;
// - the page is asked of the network first (a newer version shows at once when online) and comes
//   from the cache when the network fails; the game's files come from the cache.
const VERSION = '@BRUSHLINE_VERSION@';
const CACHE = 'brushline-' + VERSION;
const FILES = @BRUSHLINE_CACHED@;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    // A file named with its version never changes, so the copy the page has just downloaded (in
    // the browser's HTTP cache) will do; the others are asked again.
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: /\?v=/.test(f) ? 'default' : 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('brushline-') && k !== CACHE)
                                    .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('message', (event) => {
  if (event.data === 'version' && event.source) event.source.postMessage({ version: VERSION });
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request).catch(() =>
      caches.open(CACHE).then((cache) => cache.match('./'))
        .then((page) => page || Response.error())));
    return;
  }
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(request).then((hit) => {
    if (hit) return hit;
    return fetch(request).then((response) => {
      // A file of this version asked for before the install finished copying it.
      if (response.ok && new URL(request.url).searchParams.get('v') === VERSION)
        cache.put(request, response.clone());
      return response;
    });
  })));
});
