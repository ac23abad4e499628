// The service worker: keeps the game's own files so that after one visit the game starts without
// a network and can be added to the home screen. Everything else (content/, the ad and feed
// addresses) goes to the network untouched: the game keeps its own caches of those.
//
// One cache per build. The build writes its hash and file list below; a new build is a changed
// worker, which the browser installs in the background: it fetches the new files into a new
// cache, takes over, and drops the old cache. A running game keeps its files; the next start
// gets the new build.
const BUILD = '@JIGSAW_BUILD@';
const CACHE = 'jigsaw-' + BUILD;
const SHELL = [@JIGSAW_SHELL@];

const scope = new URL(self.registration.scope);
const shellUrls = new Set(SHELL.map((file) => new URL(file, scope).href));

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Revalidate rather than trust the HTTP cache: a server that sends validators answers 304
    // for what the page has just downloaded.
    await cache.addAll(SHELL.map((file) => new Request(new URL(file, scope), {cache: 'no-cache'})));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys())
      if (key.startsWith('jigsaw-') && key !== CACHE) await caches.delete(key);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  url.search = '';
  url.hash = '';
  let key = url.href;
  // The page itself, with or without index.html and with any parameters (?test=1).
  if (request.mode === 'navigate' && (key === scope.href || key === new URL('index.html', scope).href))
    key = new URL('index.html', scope).href;
  if (!shellUrls.has(key)) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(key);
    return hit || fetch(request);
  })());
});
