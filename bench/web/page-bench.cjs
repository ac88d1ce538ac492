// Measures the web version against its goals: the download (script + program + data, plain
// and gzip), the first frame from a loopback server, frame times while a finger drags a piece,
// and the page's memory (JS heap + the game's memory).
//
// usage: node page-bench.cjs SITE_FOLDER [--loads N] [--chromium PATH]
'use strict';
const path = require('path');
const {
  VIEWPORT, PICK_OFFSET, sleep, serve, state, waitForPlay, load, launch, newProfile, fileSizes,
} = require('../../tools/web/e2e/page.cjs');
const fs = require('fs');

const args = process.argv.slice(2);
const site = args[0];
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
};
const loads = Number(option('--loads', '5'));
const chromium = option('--chromium', '/usr/bin/chromium');
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const MB = (n) => +(n / 1048576).toFixed(2);

async function main() {
  // The download.
  const files = ['polygem.js', 'polygem.wasm', 'polygem.data'];
  let bytes = 0, gzip = 0;
  for (const f of files) {
    const s = fileSizes(path.join(site, f));
    console.log(`download ${f}: ${MB(s.bytes)} MB, gzip ${MB(s.gzip)} MB`);
    bytes += s.bytes;
    gzip += s.gzip;
  }
  console.log(`download total: ${MB(bytes)} MB (goal <= 8), gzip ${MB(gzip)} MB (goal <= 3)`);

  const { server, url } = await serve(site);
  try {
    // First frames: each load in a fresh browser and profile, as a first visit.
    const first = [], boardAt = [], data = [], main = [];
    for (let i = 0; i < loads; i++) {
      const profile = newProfile();
      const browser = await launch(chromium, profile);
      try {
        const page = await browser.newPage();
        await page.setViewport(VIEWPORT);
        const r = await load(page, url);
        // The start scene hands over to the board at once, as on a phone.
        await page.waitForFunction(() => polygem.state().scene === 'GamePlay', { polling: 10, timeout: 30000 });
        boardAt.push(await page.evaluate(() => performance.now() - polygem.started));
        const marks = await page.evaluate(() => polygem.marks);
        first.push(r.firstFrameMs);
        data.push(marks.data || 0);
        main.push(marks.main || 0);
      } finally {
        await browser.close();
        fs.rmSync(profile, { recursive: true, force: true });
      }
    }
    console.log(`first frame: median ${Math.round(median(first))} ms of ${loads} loads (goal <= 1500);` +
      ` all ${first.map(Math.round).join(' ')}; data downloaded at ${Math.round(median(data))} ms,` +
      ` game started at ${Math.round(median(main))} ms`);
    console.log(`first frame of the board: median ${Math.round(median(boardAt))} ms (goal <= 1500); all ${boardAt.map(Math.round).join(' ')}`);

    // A finger dragging a piece over the board for three seconds, and the page's memory.
    const profile = newProfile();
    const browser = await launch(chromium, profile);
    try {
      const page = await browser.newPage();
      await page.setViewport(VIEWPORT);
      await load(page, url);
      await waitForPlay(page, 2.5);
      const st = await state(page);
      const piece = st.blocks.find((b) => b.isVisible);
      const frame = await page.evaluate(() => polygem.locate('frame'));
      const box = await (await page.$('#canvas')).boundingBox();
      const client = await page.createCDPSession();
      const toPage = async (x, y) => {
        const f = await page.evaluate((a, b) => polygem.worldToCanvas(a, b), x, y);
        return { x: box.x + f.x * box.width, y: box.y + f.y * box.height, id: 1 };
      };
      await client.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [await toPage(piece.position[0], piece.position[1])] });
      await sleep(200);
      await page.evaluate(() => { polygem.frames.length = 0; polygem.work.length = 0; });
      const [cx, cy] = frame.world;
      const moves = 180;
      const points = [];
      for (let i = 0; i < moves; i++) {
        // A circle over the board's middle, the piece lifted above the finger.
        const a = (2 * Math.PI * i) / moves;
        points.push(await toPage(cx + 2.5 * Math.cos(a), cy - PICK_OFFSET + 2.5 * Math.sin(a)));
      }
      for (const p of points) {
        await client.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [p] });
        await sleep(16);
      }
      const frames = await page.evaluate(() => polygem.frameStats('frames'));
      const work = await page.evaluate(() => polygem.frameStats('work'));
      await client.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      const f = (s) => `mean ${s.meanMs.toFixed(2)} ms, p95 ${s.p95Ms.toFixed(2)} ms, max ${s.maxMs.toFixed(2)} ms`;
      console.log(`dragging: ${frames.count} frames, ${(1000 / frames.meanMs).toFixed(1)} fps (goal 60); interval ${f(frames)}`);
      console.log(`dragging: the game's own time in a frame ${f(work)}`);

      await client.send('Performance.enable');
      const metrics = (await client.send('Performance.getMetrics')).metrics;
      const heap = metrics.find((m) => m.name === 'JSHeapUsedSize').value;
      const wasm = await page.evaluate(() => Module.HEAPU8.length);
      console.log(`memory: JS heap ${MB(heap)} MB + game memory ${MB(wasm)} MB = ${MB(heap + wasm)} MB (goal <= 64)`);
    } finally {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    }
  } finally {
    server.kill();
  }
}

main().catch((e) => {
  console.error('web bench: FAILED: ' + e.message);
  process.exit(1);
});
