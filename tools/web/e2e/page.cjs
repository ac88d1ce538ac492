// What the web version's test and benchmark share: a static server for the built site, headless
// Chromium with a phone's touch screen, the page's test hook, a finger on the canvas, and the
// canvas's pixels.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');

/// A phone's screen: 412 x 915 CSS pixels, touch.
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
/// Serves the folder on a loopback port (a free one when `port` is 0): { server, url }. `config`,
/// when given, is the file served as the page's config.json.
function serve(folder, config = null, port = 0) {
  return new Promise((resolve, reject) => {
    const args = [path.join(__dirname, '..', 'serve.py'), folder, String(port)].concat(config ? ['--config', config] : []);
    const server = spawn('python3', args, { stdio: ['ignore', 'pipe', 'inherit'] });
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

/// A finger on the canvas: from and to are fractions of the canvas. `beforeLift` runs with the
/// finger still down at `to`.
async function touchDrag(page, client, from, to, beforeLift = null, steps = 24, stepMs = 16) {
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
  if (beforeLift) await beforeLift();
  await client.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

/// A finger taps the named object as a player would.
async function touchTap(page, client, name) {
  const at = await page.evaluate((n) => polygem.locate(n), name);
  if (!at) fail('nothing named ' + name + ' on the canvas');
  await touchDrag(page, client, at, at, null, 1, 30);
}

async function waitForState(page, what, test, timeoutMs = 15000, arg = undefined) {
  await page.waitForFunction(test, { timeout: timeoutMs, polling: 50 }, arg).catch(async () => {
    const st = await state(page);
    fail(what + ' did not happen: scene ' + st.scene + ', popup ' + st.popup);
  });
}

/// Headless Chromium with WebGL on the CPU; `profile` keeps IndexedDB between pages. `extra`
/// are further command-line switches.
function launch(chromium, profile, extra = []) {
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--mute-audio', '--no-first-run'].concat(extra),
  });
}

/// A fresh browser profile folder.
const newProfile = () => fs.mkdtempSync(path.join(os.tmpdir(), 'polygem-chromium-'));

/// Picture and size of a built file: bytes and gzip -9 bytes.
function fileSizes(file) {
  const bytes = fs.readFileSync(file);
  return { bytes: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length };
}

module.exports = {
  VIEWPORT, PICK_OFFSET, fail, sleep, decodePng, regionStats, serve, canvasShot, state, occupied,
  waitForPlay, load, touchDrag, touchTap, waitForState, launch, newProfile, fileSizes,
};
