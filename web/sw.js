// The offline copy of the game: every file of the site is cached on install under this build's
// version (the build writes it), and served from the cache first; a new version installs beside
// the old, takes over at once and deletes the old cache, so the next visit plays the new one.
const VERSION = 'dev';
const CACHE = 'tether-' + VERSION;
const FILES = ['./', 'index.html', 'tether-page.js', 'tether.js', 'tether.wasm', 'tether.data', 'manifest.json',
               'icon.png', 'fonts/Quicksand-Light.ttf', 'fonts/Quicksand-Bold.ttf'];

self.addEventListener('install', event => {
  event.waitUntil(caches.open(CACHE).then(c => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(keys => Promise.all(keys.filter(k => k.startsWith('tether-') && k !== CACHE).map(k => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', event => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== location.origin) return;  // requests of the game itself
  event.respondWith(caches.open(CACHE).then(c => c.match(event.request, { ignoreSearch: true })
    .then(hit => hit || fetch(event.request))));
});
