// End-to-end test of the web version in headless Chromium, as a phone would run it: the page
// loads, the board fades in (checked on the canvas's pixels), a finger drags a piece onto the
// board (checked through the page's test hook), and a reload finds the unfinished game.
//
// usage: node e2e.cjs SITE_FOLDER [--shots FOLDER] [--chromium PATH] [--keep-profile]
// Prints what it measured; exits 1 with the reason when a check fails.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');

const args = process.argv.slice(2);
const site = args[0];
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
};
const shots = option('--shots', null);
const chromium = option('--chromium', '/usr/bin/chromium');
const VIEWPORT = { width: 412, height: 915, isMobile: true, hasTouch: true, deviceScaleFactor: 1 };
/// A lifted piece rides this many world units above the finger.
const PICK_OFFSET = 2.6;

function fail(message) {
  throw new Error(message);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// --- PNG (8-bit RGB or RGBA, not interlaced: what Chromium's screenshots are) ---------------
function decodePng(buffer) {
  let at = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('ascii', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) fail('unexpected PNG format');
      channels = { 2: 3, 6: 4 }[body[9]] || fail('unexpected PNG colour type ' + body[9]);
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rgba = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? line[x - channels] : 0;
      const b = previous[x];
      const c = x >= channels ? previous[x - channels] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) {
        const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[x] = (line[x] + p) & 255;
    }
    for (let x = 0; x < width; x++) {
      const o = (y * width + x) * 4;
      rgba[o] = line[x * channels];
      rgba[o + 1] = line[x * channels + 1];
      rgba[o + 2] = line[x * channels + 2];
      rgba[o + 3] = channels === 4 ? line[x * channels + 3] : 255;
    }
    previous = line;
  }
  return { width, height, rgba };
}

/// Over a region given in fractions of the image: the number of distinct colours (4 bits a
/// channel) and, with a second image of the same size, the mean difference per channel (0..255).
function regionStats(image, region, other = null) {
  const [left, top, right, bottom] = region;
  const colours = new Set();
  let difference = 0, count = 0;
  for (let y = Math.floor(top * image.height); y < Math.floor(bottom * image.height); y++) {
    for (let x = Math.floor(left * image.width); x < Math.floor(right * image.width); x++) {
      const o = (y * image.width + x) * 4;
      const r = image.rgba[o], g = image.rgba[o + 1], b = image.rgba[o + 2];
      colours.add(((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
      if (other) difference += (Math.abs(r - other.rgba[o]) + Math.abs(g - other.rgba[o + 1]) + Math.abs(b - other.rgba[o + 2])) / 3;
      count++;
    }
  }
  return { colours: colours.size, difference: difference / Math.max(count, 1) };
}

// --- the page ----------------------------------------------------------------------------------
function serve(folder) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(__dirname, '..', 'serve.py'), folder, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    server.on('error', reject);
    server.stdout.on('data', (chunk) => {
      const m = /at (http:\/\/\S+)/.exec(chunk.toString());
      if (m) resolve({ server, url: m[1] });
    });
    server.on('exit', (code) => reject(new Error('the static server stopped (' + code + ')')));
  });
}

async function canvasShot(page, file) {
  const canvas = await page.$('#canvas');
  const png = await canvas.screenshot({ type: 'png' });
  if (file) fs.writeFileSync(file, png);
  return decodePng(Buffer.from(png));
}

const state = (page) => page.evaluate(() => polygem.state());
const occupied = (board) => board.flat().filter((cell) => cell.status !== 0).length;

/// Waits until the play scene has run `seconds` and dealt its pieces (the board's intro is over):
/// the start scene opens it by itself, as on a phone.
async function waitForPlay(page, seconds) {
  await page.waitForFunction((s) => {
    const st = polygem.state();
    if (st.scene !== 'GamePlay') { polygem.playSince = null; return false; }
    if (polygem.playSince === null || polygem.playSince === undefined) polygem.playSince = st.time;
    return st.time - polygem.playSince >= s && st.blocks.length > 0;
  }, { timeout: 30000, polling: 50 }, seconds).catch(async () => {
    const st = await state(page);
    fail('the board did not come: scene ' + st.scene + ', ' + st.blocks.length + ' pieces');
  });
}

async function load(page, url) {
  const started = Date.now();
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(() => polygem.firstFrameMs !== null || polygem.failed !== null, { timeout: 60000, polling: 20 });
  const failed = await page.evaluate(() => polygem.failed);
  if (failed) fail('the page could not start the game: ' + failed);
  return { firstFrameMs: await page.evaluate(() => polygem.firstFrameMs), wallMs: Date.now() - started };
}

/// A finger on the canvas: from and to are fractions of the canvas.
async function touchDrag(page, client, from, to, steps = 24, stepMs = 16) {
  const box = await (await page.$('#canvas')).boundingBox();
  const point = (f) => ({ x: box.x + f.x * box.width, y: box.y + f.y * box.height, id: 1 });
  await client.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point(from)] });
  await sleep(150);  // the piece lifts to the finger
  for (let i = 1; i <= steps; i++) {
    const t = i / steps;
    const at = { x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t };
    await client.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [point(at)] });
    await sleep(stepMs);
  }
  await sleep(100);
  await client.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

async function main() {
  if (!site || !fs.existsSync(path.join(site, 'index.html'))) fail('no built site at ' + site);
  if (shots) fs.mkdirSync(shots, { recursive: true });
  const shot = (name) => (shots ? path.join(shots, name) : null);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'polygem-chromium-'));
  const { server, url } = await serve(site);
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,  // kept across the reload: IndexedDB lives here
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--mute-audio', '--no-first-run'],
  });
  const report = {};
  try {
    const page = await browser.newPage();
    await page.setViewport(VIEWPORT);
    await page.evaluateOnNewDocument(() => { window.polygemKeepFirstFrame = true; });
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    page.on('console', (m) => {
      if (m.type() === 'error') errors.push(m.text());
      if (process.env.POLYGEM_WEB_VERBOSE) console.log('[page] ' + m.text());
    });

    // 1. The page loads; the title and the first frame.
    const first = await load(page, url);
    report.firstFrameMs = Math.round(first.firstFrameMs);
    if ((await page.title()) !== 'Polygem') fail('the page title is "' + (await page.title()) + '"');
    report.firstScene = (await state(page)).scene;
    const firstPng = Buffer.from((await page.evaluate(() => polygem.firstFrameImage)).split(',')[1], 'base64');
    if (shots) fs.writeFileSync(shot('web-first-frame.png'), firstPng);
    const early = decodePng(firstPng);

    // 2. The board fades in: its place changes from the backdrop to the framed grid, and the
    //    whole canvas shows the game's colours.
    await waitForPlay(page, 2.5);
    const board = await canvasShot(page, shot('web-board.png'));
    const frame = await page.evaluate(() => polygem.locate('frame'));
    if (!frame) fail('no board frame on the canvas');
    const boardArea = [0.05, frame.y - 0.2, 0.95, frame.y + 0.2];
    const change = regionStats(board, boardArea, early);
    report.boardChange = +change.difference.toFixed(1);
    report.canvasColours = regionStats(board, [0, 0, 1, 1]).colours;
    if (!(change.difference > 12)) fail('the board did not fade in: its place changed by ' + report.boardChange);
    if (change.colours < 12) fail('the board shows only ' + change.colours + ' colours');
    if (report.canvasColours < 40) fail('the canvas shows only ' + report.canvasColours + ' colours');

    // 3. A finger drags the first piece onto the middle of the board.
    const client = await page.createCDPSession();
    const ready = await state(page);
    if (occupied(ready.board) !== 0) fail('a fresh game starts with cells taken');
    const piece = ready.blocks.find((b) => b.isVisible) || fail('no piece in the tray');
    const from = await page.evaluate((p) => polygem.worldToCanvas(p[0], p[1]), piece.position);
    const centre = frame.world;
    const to = await page.evaluate((c, lift) => polygem.worldToCanvas(c[0], c[1] - lift), centre, PICK_OFFSET);
    await page.evaluate(() => { polygem.frames.length = 0; });
    await touchDrag(page, client, from, to);
    const dragFrames = await page.evaluate(() => polygem.frameStats());
    report.dragFrameMs = dragFrames && { mean: +dragFrames.meanMs.toFixed(2), p95: +dragFrames.p95Ms.toFixed(2), max: +dragFrames.maxMs.toFixed(2) };
    await sleep(400);
    const placed = await state(page);
    const taken = occupied(placed.board);
    if (taken !== piece.squares.length)
      fail('after the drag ' + taken + ' cells are taken, the piece has ' + piece.squares.length + ' squares');
    if (!(placed.score > 0)) fail('placing the piece scored nothing');
    report.placed = { cells: taken, score: placed.score };
    report.audio = await page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
    if (report.audio !== 'running') fail('the sound is not running after a touch: ' + report.audio);
    await canvasShot(page, shot('web-placed.png'));

    // Memory of the page: the JS heap and the game's memory.
    const metrics = await client.send('Performance.enable').then(() => client.send('Performance.getMetrics'));
    const heap = metrics.metrics.find((m) => m.name === 'JSHeapUsedSize');
    const wasm = await page.evaluate(() => (Module.HEAPU8 ? Module.HEAPU8.length : 0));
    report.memoryMB = { jsHeap: +(heap.value / 1048576).toFixed(1), wasm: +(wasm / 1048576).toFixed(1) };

    // 4. The page goes to the background (the window is minimised, as a phone does with a tab
    //    left for another app): the game saves, and the data folder reaches IndexedDB.
    const copies = await page.evaluate(() => Module.polygemStorage.copies);
    const { windowId } = await client.send('Browser.getWindowForTarget');
    await client.send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'minimized' } });
    await page.waitForFunction((n) => document.visibilityState === 'hidden' && Module.polygemStorage.copies > n && !Module.polygemStorage.busy,
      { timeout: 10000, polling: 20 }, copies).catch(() => fail('going to the background saved nothing to the browser storage'));
    await client.send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'normal' } });

    // 5. A reload finds the unfinished game: the same cells, score and best score.
    await load(page, url);
    await waitForPlay(page, 2.5);
    const restored = await state(page);
    if (occupied(restored.board) !== taken) fail('after the reload ' + occupied(restored.board) + ' cells are taken, not ' + taken);
    if (restored.score !== placed.score) fail('after the reload the score is ' + restored.score + ', not ' + placed.score);
    if (restored.bestScore !== placed.bestScore)
      fail('after the reload the best score is ' + restored.bestScore + ', not ' + placed.bestScore);
    await sleep(2000);  // the header's counts and the tray's slide-in settle for the picture
    await canvasShot(page, shot('web-restored.png'));

    if (errors.length) fail('the page reported errors: ' + errors.join(' | '));
    console.log('web e2e: ok ' + JSON.stringify(report));
  } finally {
    await browser.close();
    server.kill();
    if (!args.includes('--keep-profile')) fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error('web e2e: FAILED: ' + e.message);
  process.exit(1);
});
