// The web version as an installed app, in headless Chromium with a phone's touch screen: it is
// installable, it starts and plays offline, a new build served replaces the old one whole at the
// next start, share goes to the browser's share sheet (stubbed here) or to a download and the
// clipboard, vibrations follow the sound switch, there is no Exit, the browser's back is the
// game's back key, and the page around the canvas continues the game's backdrop.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {
  VIEWPORT, PICK_OFFSET, fail, sleep, decodePng, regionStats, serve, state, occupied,
  waitForPlay, load, touchDrag, touchTap, waitForState, launch, newProfile,
} = require('./page.cjs');

/// What the page's own stubs record: the browser's share, clipboard, downloads and vibration.
/// `polygemTest.share` picks how the share sheet behaves: 'share', 'cancel' or 'none' (the
/// browser cannot share files).
function stubBrowser() {
  const t = window.polygemTest = { share: 'share', shared: [], copied: [], downloads: [], vibrations: [] };
  const define = (target, name, value) => Object.defineProperty(target, name, { value, configurable: true, writable: true });
  define(Navigator.prototype, 'canShare', (data) => t.share !== 'none' && !!data && Array.isArray(data.files) && data.files.length > 0);
  define(Navigator.prototype, 'share', (data) => {
    const files = data.files || [];
    return Promise.all(files.map((f) => f.arrayBuffer())).then((bodies) => {
      t.shared.push({
        title: data.title, text: data.text,
        files: files.map((f, i) => ({ name: f.name, type: f.type, size: f.size, png: new Uint8Array(bodies[i]).slice(1, 4).join(',') === '80,78,71' })),
      });
      if (t.share === 'cancel') throw new DOMException('Share canceled', 'AbortError');
    });
  });
  define(Navigator.prototype, 'vibrate', (pattern) => { t.vibrations.push(pattern); return true; });
  const clipboard = { writeText: (text) => { t.copied.push(text); return Promise.resolve(); } };
  define(Navigator.prototype, 'clipboard', clipboard);
  document.addEventListener('click', (e) => {
    const a = e.target;
    if (a && a.tagName === 'A' && a.hasAttribute('download')) {
      e.preventDefault();
      t.downloads.push({ name: a.download, blob: a.href.startsWith('blob:') });
    }
  }, true);
}

const recorded = (page) => page.evaluate(() => JSON.parse(JSON.stringify(window.polygemTest)));

/// The first piece of the tray, dragged by a finger to `right` and `up` world units from the
/// board's middle, or, when the pieces dealt do not fit there, to the next spot that takes it
/// (the deal is random); returns the cells taken.
async function place(page, client, up, right = 0) {
  const spots = [[up, right], [up, right + 2.4], [up, right - 2.4], [up - 2.4, right], [up + 2.4, right]];
  for (let i = 0; i < spots.length; i++) {
    const taken = await placeAt(page, client, spots[i][0], spots[i][1], i === spots.length - 1);
    if (taken > 0) return taken;
    await sleep(800);  // the piece flies back to the tray
  }
  return 0;
}

async function placeAt(page, client, up, right, last) {
  let piece = null;
  for (let tries = 0; tries < 60 && !piece; tries++) {
    const st = await state(page);
    piece = st.blocks.find((b) => b.isVisible) || null;
    if (!piece) await sleep(150);
  }
  if (!piece) fail('no piece in the tray');
  await sleep(600);  // the tray's slide-in
  piece = (await state(page)).blocks.find((b) => b.id === piece.id);
  const before = occupied((await state(page)).board);
  const frame = await page.evaluate(() => polygem.locate('frame'));
  const from = await page.evaluate((p) => polygem.worldToCanvas(p[0], p[1]), piece.position);
  const to = await page.evaluate((x, y) => polygem.worldToCanvas(x, y), frame.world[0] + right, frame.world[1] + up - PICK_OFFSET);
  await touchDrag(page, client, from, to, () => sleep(200));
  await sleep(400);
  const taken = occupied((await state(page)).board) - before;
  if (taken === 0 && !last) return 0;
  if (taken !== piece.squares.length) fail('a finger\'s drag took ' + taken + ' cells of ' + piece.squares.length);
  return taken;
}

/// The settings pop-up by a finger on the gear.
async function openSettings(page, client) {
  await touchTap(page, client, 'ButtonSetting');
  await waitForState(page, 'the settings pop-up', () => polygem.state().popup === 'settings');
  await sleep(500);  // its pop-in
}

async function closeSettings(page, client) {
  await touchTap(page, client, 'SettingClose');
  await waitForState(page, 'closing the settings', () => polygem.state().popup === 'none');
  await sleep(300);
}

/// The service worker of the page has its build's set and controls the page.
async function offlineReady(page, build) {
  await page.waitForFunction(async (b) => {
    const r = await navigator.serviceWorker.getRegistration();
    return !!(r && r.active && navigator.serviceWorker.controller && (await caches.keys()).includes('polygem-' + b));
  }, { timeout: 30000, polling: 200 }, build).catch(() => fail('the service worker did not take the build ' + build));
}

/// Runs every check; `site` is the built site, `assets` the web assets (for a second build's
/// stamp), `scoresUrl` the score server the page's config names.
async function appChecks({ site, assets, chromium, shots, scoresUrl, scoresKey, spkiHash }) {
  const report = {};
  const shot = (name) => (shots ? path.join(shots, name) : null);
  // A copy of the site, so that a "new build" can be served in its place.
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'polygem-web-app-'));
  execFileSync('cp', ['-r', site + '/.', folder]);
  fs.writeFileSync(path.join(folder, 'config.json'), JSON.stringify({ 'server.baseUrl': scoresUrl, 'server.key': scoresKey }));
  const profile = newProfile();
  let server = null, browser = null;
  const errors = [];
  try {
    const served = await serve(folder);
    server = served.server;
    const url = served.url;
    const port = new URL(url).port;
    browser = await launch(chromium, profile, ['--ignore-certificate-errors-spki-list=' + spkiHash]);
    let page = await browser.newPage();
    await page.setViewport(VIEWPORT);
    page.on('pageerror', (e) => errors.push(e.message));
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    await page.evaluateOnNewDocument(stubBrowser);
    let client = await page.createCDPSession();

    // Installable: the manifest and the worker as Chromium sees them.
    await load(page, url);
    const build = await page.evaluate(() => polygem.build);
    await offlineReady(page, build).catch(async () => {
      await load(page, url);  // the first load registers the worker; it controls from the next
      await offlineReady(page, build);
    });
    const { installabilityErrors } = await client.send('Page.getInstallabilityErrors');
    if (installabilityErrors.length) fail('not installable: ' + JSON.stringify(installabilityErrors));
    const manifest = await page.evaluate(() => fetch('manifest.webmanifest').then((r) => r.json()));
    const sizes = manifest.icons.map((i) => i.sizes + ' ' + i.purpose);
    for (const wanted of ['192x192 any', '512x512 any', '512x512 maskable'])
      if (!sizes.includes(wanted)) fail('the manifest has no ' + wanted + ' icon: ' + sizes.join(', '));
    if (manifest.orientation !== 'portrait' || !['fullscreen', 'standalone'].includes(manifest.display))
      fail('the manifest asks for ' + manifest.display + ' ' + manifest.orientation);
    report.installable = { build, display: manifest.display, icons: sizes.length };

    // Play: a placement buzzes; with the sound off it does not.
    await load(page, url);
    await waitForPlay(page, 2.5);
    client = await page.createCDPSession();
    await place(page, client, 1.675);
    let buzzes = (await recorded(page)).vibrations;
    if (!buzzes.length) fail('placing a piece with the sound on did not vibrate');
    await openSettings(page, client);
    if (await page.evaluate(() => polygem.locate('ExitButton'))) fail('the page shows an Exit button');
    if (!(await page.evaluate(() => polygem.locate('ShareButton')))) fail('the settings have no share button');
    await touchTap(page, client, 'SoundButton');
    await waitForState(page, 'the sound going off', () => polygem.state().settings.isSound === 0);
    await closeSettings(page, client);
    await page.evaluate(() => { polygemTest.vibrations.length = 0; });
    await place(page, client, -1.675);
    if ((await recorded(page)).vibrations.length) fail('a placement vibrated with the sound off');
    await openSettings(page, client);
    await touchTap(page, client, 'SoundButton');
    await waitForState(page, 'the sound coming back', () => polygem.state().settings.isSound === 1);
    report.vibrations = buzzes;

    // Share: the share sheet takes the PNG with the text and subject; a cancel is no error; a
    // browser that cannot share files downloads the PNG and copies the text.
    await touchTap(page, client, 'ShareButton');
    await page.waitForFunction(() => polygemTest.shared.length === 1, { timeout: 10000 }).catch(() => fail('share did not reach the share sheet'));
    const sent = (await recorded(page)).shared[0];
    const request = (await state(page)).share.last;
    if (sent.files.length !== 1 || sent.files[0].type !== 'image/png' || !sent.files[0].png || sent.files[0].size < 1000)
      fail('the share sheet got ' + JSON.stringify(sent.files));
    if (sent.text !== request.text || sent.title !== request.subject || !sent.text) fail('the share sheet got the text ' + JSON.stringify(sent));
    await page.evaluate(() => { polygemTest.share = 'cancel'; });
    await sleep(1200);  // the share's capture ends
    await touchTap(page, client, 'ShareButton');
    await page.waitForFunction(() => Module.polygemShare.shared.some((s) => s.cancelled), { timeout: 10000 })
      .catch(() => fail('a cancelled share was not seen as cancelled'));
    await page.evaluate(() => { polygemTest.share = 'none'; });
    await sleep(1200);
    await touchTap(page, client, 'ShareButton');
    await page.waitForFunction(() => polygemTest.downloads.length === 1 && polygemTest.copied.length === 1, { timeout: 10000 })
      .catch(async () => fail('no download and clipboard: ' + JSON.stringify(await recorded(page))));
    const fallback = await recorded(page);
    if (fallback.copied[0] !== request.text || !fallback.downloads[0].blob) fail('the fallback share gave ' + JSON.stringify(fallback));
    report.share = { file: sent.files[0], fallback: fallback.downloads[0].name };
    await sleep(600);
    await page.screenshot({ path: shot('web-app-share-note.png') || undefined });
    await closeSettings(page, client);

    // The browser's back (an installed app's back key) is the game's: it opens the settings on
    // the board and closes them again.
    const back = async (what, test) => {
      const before = await page.evaluate(() => { window.polygemSameDocument = true; return history.length; });
      await page.evaluate(() => history.back());
      await waitForState(page, what, test);
      const after = await page.evaluate(() => ({ same: window.polygemSameDocument === true, length: history.length, scene: polygem.state().scene }));
      if (!after.same || after.scene !== 'GamePlay') fail(what + ' left the game: ' + JSON.stringify({ before, after }));
    };
    await back('the back key opening the settings', () => polygem.state().popup === 'settings');
    await sleep(600);
    await back('the back key closing the settings', () => polygem.state().popup === 'none');
    await sleep(600);
    report.backKey = 'settings';

    // A wide window: the page around the canvas continues the game's backdrop.
    await page.setViewport({ ...VIEWPORT, width: 1280, height: 720 });  // (a change of isMobile would reload)
    await sleep(700);
    const wide = decodePng(Buffer.from(await page.screenshot({ type: 'png', path: shot('web-app-wide.png') || undefined })));
    const box = await (await page.$('#canvas')).boundingBox();
    // The mean colour of a band of columns over the top rows, left of the header's crown.
    const mean = (x0, x1) => {
      const sum = [0, 0, 0];
      let n = 0;
      for (let y = 0; y < wide.height * 0.15; y++) for (let x = Math.round(x0); x < Math.round(x1); x++) {
        const o = (y * wide.width + x) * 4;
        for (let c = 0; c < 3; c++) sum[c] += wide.rgba[o + c];
        n++;
      }
      return sum.map((v) => v / n);
    };
    const outside = mean(box.x - 18, box.x - 2), inside = mean(box.x + 2, box.x + 18);
    const step = Math.max(...outside.map((v, c) => Math.abs(v - inside[c])));
    if (outside.every((v) => v < 8) || step > 14)
      fail('beside the canvas the page is ' + outside.map(Math.round) + ', inside its edge ' + inside.map(Math.round));
    report.wideSide = { outside: outside.map(Math.round), inside: inside.map(Math.round) };
    await page.setViewport(VIEWPORT);
    await sleep(500);

    if (errors.length) fail('the page reported errors: ' + errors.join(' | '));

    // Offline: no server, no network; the page starts from the worker's set and plays, and the
    // leaderboard says there is no connection.
    server.kill();
    server = null;
    await page.setOfflineMode(true);
    await load(page, url);
    await waitForPlay(page, 2.5);
    client = await page.createCDPSession();
    await page.screenshot({ path: shot('web-app-offline.png') || undefined });
    await place(page, client, 0, 1);  // beside the two pieces placed before
    await openSettings(page, client);
    await touchTap(page, client, 'RankButton');
    await waitForState(page, 'the no-connection notice', () => polygem.state().leaderboard.notice, 30000);
    await sleep(800);
    await page.screenshot({ path: shot('web-app-offline-leaderboard.png') || undefined });
    await touchTap(page, client, 'LeaderBoardNotiClose');
    await waitForState(page, 'closing the notice', () => !polygem.state().leaderboard.open);
    report.offline = 'plays';

    // A new build on the server: the next start after the worker has it runs it whole.
    const js = path.join(folder, 'polygem.js');
    fs.appendFileSync(js, '\n;window.polygemSecondBuild = true;\n');
    fs.rmSync(js + '.gz', { force: true });
    execFileSync('python3', [path.join(__dirname, '..', 'site.py'), folder, path.join(__dirname, '..'), assets], { stdio: 'ignore' });
    server = (await serve(folder, null, Number(port))).server;
    await page.setOfflineMode(false);
    await load(page, url);  // the old build still, while the new one is fetched
    const second = (/build: '([0-9a-f]+)'/.exec(fs.readFileSync(path.join(folder, 'index.html'), 'utf8')) || [])[1];
    if (!second || second === build) fail('the second build has no name of its own');
    await page.waitForFunction(async (b) => (await caches.keys()).join() === 'polygem-' + b, { timeout: 30000, polling: 200 }, second)
      .catch(async () => fail('the new build did not replace the old: caches ' + (await page.evaluate(() => caches.keys()))));
    await load(page, url);
    const now = await page.evaluate(() => ({ build: polygem.build, script: window.polygemSecondBuild === true }));
    if (now.build !== second || !now.script) fail('the start after the update ran ' + JSON.stringify(now) + ', not ' + second);
    await waitForPlay(page, 2.5);
    report.update = { from: build, to: second };

    // A data folder an earlier page kept in emscripten's own IndexedDB layout (a database named
    // after the folder, a record {mode, contents} per file) is taken over by a first start: the
    // same files in a fresh browser's old-style database bring the same game back.
    const saved = await state(page);
    const files = await page.evaluate(() => new Promise((resolve, reject) => {
      const open = indexedDB.open('polygem-data');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const out = [];
        const cursor = open.result.transaction(['files']).objectStore('files').openCursor();
        cursor.onsuccess = () => {
          const c = cursor.result;
          if (!c) return resolve(out);
          out.push({ path: c.key, bytes: Array.from(c.value) });
          c.continue();
        };
      };
    }));
    if (!files.some((f) => f.path.startsWith('/libsdl/'))) fail('the page keeps no files: ' + JSON.stringify(files.map((f) => f.path)));
    await browser.close();
    browser = null;
    const earlierProfile = newProfile();
    try {
      browser = await launch(chromium, earlierProfile);
      page = await browser.newPage();
      await page.setViewport(VIEWPORT);
      await page.goto(url + 'manifest.webmanifest');  // the origin, before the page's first start
      await page.evaluate((list) => new Promise((resolve, reject) => {
        const open = indexedDB.open('/libsdl', 21);
        open.onupgradeneeded = () => open.result.createObjectStore('FILE_DATA');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const t = open.result.transaction(['FILE_DATA'], 'readwrite');
          for (const f of list) t.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 0o100666, contents: new Uint8Array(f.bytes) }, f.path);
          t.oncomplete = () => { open.result.close(); resolve(); };
          t.onerror = () => reject(t.error);
        };
      }), files);
      await load(page, url);
      await waitForPlay(page, 2.5);
      const taken = await state(page);
      if (taken.bestScore !== saved.bestScore || occupied(taken.board) !== occupied(saved.board))
        fail('the earlier folder gave best ' + taken.bestScore + ' and ' + occupied(taken.board) + ' cells, not ' + saved.bestScore + ' and ' + occupied(saved.board));
      report.earlierFolder = { files: files.length, bestScore: taken.bestScore };
    } finally {
      // The browser first: it writes into its profile until it is gone.
      if (browser) await browser.close();
      browser = null;
      fs.rmSync(earlierProfile, { recursive: true, force: true, maxRetries: 5 });
    }
    return report;
  } finally {
    if (browser) await browser.close();
    if (server) server.kill();
    fs.rmSync(folder, { recursive: true, force: true });
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
  }
}

module.exports = { appChecks };
