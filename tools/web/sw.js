// The page's service worker: keeps one build of the game (the page, its script, program and data,
// the manifest and icons) as one set in a cache named after the build, so the game starts without
// the network. tools/web/site.py writes BUILD and FILES when it makes the site.
//
// A page asks for its build's files by name and build ("polygem.wasm?v=BUILD"), and is answered
// from that build's cache alone: a page never gets the program of one build with the script of
// another. A new build's worker fetches its whole set while the old one still serves; it takes
// over once a running game asks it to (the game has loaded all it needs by then) or when no page
// is open, then drops the older sets. The next start runs the new build.
'use strict';
const BUILD = '@BUILD@';
const FILES = @FILES@;
const PREFIX = 'polygem-';
const CACHE = PREFIX + BUILD;
// Fetched fresh when the network answers, the last copy otherwise: the score server's address.
const CONFIG = 'config.json';

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) =>
    // Checked with the server, never an old copy of the HTTP cache's taken unasked.
    Promise.all(FILES.map((file) => fetch(new Request(file, { cache: 'no-cache' })).then((response) => {
      if (!response.ok) throw new Error(file + ': HTTP ' + response.status);
      return cache.put(file, response);
    })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith(PREFIX) && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('message', (event) => {
  if (event.data === 'polygem-take-over') self.skipWaiting();
});

/// The set of `build` (when its cache is still here) answers `request`.
async function fromBuild(build, request) {
  const name = PREFIX + build;
  if (!(await caches.has(name))) return null;
  const cache = await caches.open(name);
  return (await cache.match(request)) || null;
}

async function answer(event) {
  const request = event.request;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  const path = url.pathname.slice(scope.pathname.length);
  if (request.mode === 'navigate' && (path === '' || path === 'index.html')) {
    // The start page of this build; the network only when the set is gone.
    return (await fromBuild(BUILD, new Request('index.html'))) || fetch(request);
  }
  if (path === CONFIG) {
    const cache = await caches.open(CACHE);
    try {
      const response = await fetch(request);
      if (response.ok) await cache.put(CONFIG, response.clone());
      return response;
    } catch (error) {
      const kept = await cache.match(CONFIG);
      if (kept) return kept;
      throw error;
    }
  }
  // A file of a build asks that build's set only (a set being replaced leaves it to the network).
  const build = url.searchParams.get('v');
  return (await fromBuild(build || BUILD, new Request(path + (build ? '?v=' + build : '')))) || fetch(request);
}

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  // Only this site's own files; the score server and anything else go to the network as they are.
  if (event.request.method !== 'GET' || url.origin !== self.location.origin ||
      !url.pathname.startsWith(new URL(self.registration.scope).pathname)) return;
  event.respondWith(answer(event));
});
