// The game's first frame beside a blank WebGL page's: both from the same loopback server in a
// fresh headless Chromium and profile per load, each timed from the page's navigation to the
// end of the animation frame that first draws (the game: its first frame; the blank page: a
// cleared WebGL canvas of the same size). Prints both medians and their ratio.
//
// usage: node first-frame-vs-blank.cjs SITE_FOLDER [--loads N] [--chromium PATH]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { VIEWPORT, serve, load, launch, newProfile } = require('../../tools/web/e2e/page.cjs');

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
};
const site = args[0];
const loads = Number(option('--loads', '5'));
const chromium = option('--chromium', '/usr/bin/chromium');
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const BLANK = `<!doctype html><html><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<style>html,body{margin:0;height:100%;background:#000}canvas{width:100%;height:100%;display:block}</style></head>
<body><canvas id="c"></canvas><script>
  window.firstFrameAt = null;
  const c = document.getElementById('c');
  c.width = innerWidth * devicePixelRatio; c.height = innerHeight * devicePixelRatio;
  const gl = c.getContext('webgl2') || c.getContext('webgl');
  requestAnimationFrame(() => { gl.clearColor(0.1, 0.05, 0.2, 1); gl.clear(gl.COLOR_BUFFER_BIT); window.firstFrameAt = performance.now(); });
</script></body></html>`;

async function timeLoads(url, blank) {
  const times = [];
  for (let i = 0; i < loads; i++) {
    const profile = newProfile();
    const browser = await launch(chromium, profile);
    try {
      const page = await browser.newPage();
      await page.setViewport(VIEWPORT);
      if (blank) {
        await page.goto(url, { waitUntil: 'domcontentloaded' });
        await page.waitForFunction(() => window.firstFrameAt !== null, { polling: 10, timeout: 30000 });
        times.push(await page.evaluate(() => window.firstFrameAt));
      } else {
        await load(page, url);
        times.push(await page.evaluate(() => polygem.started + polygem.firstFrameMs));
      }
    } finally {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    }
  }
  return times;
}

async function main() {
  const blankDir = fs.mkdtempSync(path.join(os.tmpdir(), 'polygem-blank-'));
  fs.writeFileSync(path.join(blankDir, 'index.html'), BLANK);
  const game = await serve(site), blank = await serve(blankDir);
  try {
    const ours = await timeLoads(game.url, false), theirs = await timeLoads(blank.url, true);
    console.log(`web first frame: game median ${Math.round(median(ours))} ms (all ${ours.map(Math.round).join(' ')}),` +
      ` blank WebGL page median ${Math.round(median(theirs))} ms (all ${theirs.map(Math.round).join(' ')});` +
      ` ratio ${(median(ours) / median(theirs)).toFixed(2)} (goal <= 1.4)`);
  } finally {
    game.server.kill();
    blank.server.kill();
    fs.rmSync(blankDir, { recursive: true, force: true });
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
