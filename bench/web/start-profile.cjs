// Where the web version's start goes: loads the page in a fresh headless Chromium and profile per
// load, samples the main thread's JavaScript from the navigation to the game's first frame, and
// prints the page's own marks (files downloaded, the game's main begun, first frame) and the
// functions that took the most time, as medians over the loads. Browser calls the game makes
// through emscripten show by their JavaScript names (the WebGL context, the canvas size, the
// audio context); the game's own code is summed as "wasm".
//
// usage: node start-profile.cjs SITE_FOLDER [--loads N] [--top N] [--chromium PATH]
'use strict';
const fs = require('fs');
const { VIEWPORT, serve, load, launch, newProfile } = require('../../tools/web/e2e/page.cjs');

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
};
const site = args[0];
const loads = Number(option('--loads', '5'));
const top = Number(option('--top', '12'));
const chromium = option('--chromium', '/usr/bin/chromium');
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];

/// Self time in ms per function name over one CPU profile.
function selfTimes(profile) {
  const nodes = new Map(profile.nodes.map((n) => [n.id, n]));
  const times = new Map();
  profile.samples.forEach((id, i) => {
    const frame = nodes.get(id).callFrame;
    let name = frame.functionName || '(anonymous)';
    if (/\.wasm/.test(frame.url) || /^wasm-function/.test(name)) name = 'wasm';
    else if (/^\d+$/.test(name)) name = 'EM_ASM block ' + name + ' (the game\'s inline JavaScript)';
    else if (frame.url) name += ' (' + frame.url.replace(/.*\//, '').replace(/\?.*/, '') + ')';
    times.set(name, (times.get(name) || 0) + (profile.timeDeltas[i] || 0) / 1000);
  });
  return times;
}

async function main() {
  const game = await serve(site);
  const runs = [];
  try {
    for (let i = 0; i < loads; i++) {
      const profileDir = newProfile();
      const browser = await launch(chromium, profileDir);
      try {
        const page = await browser.newPage();
        await page.setViewport(VIEWPORT);
        const cdp = await page.target().createCDPSession();
        await cdp.send('Profiler.enable');
        await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
        await cdp.send('Profiler.start');
        await load(page, game.url);
        const { profile } = await cdp.send('Profiler.stop');
        const marks = await page.evaluate(() => Object.assign({ firstFrame: polygem.firstFrameMs }, polygem.marks));
        runs.push({ marks, times: selfTimes(profile) });
      } finally {
        await browser.close();
        fs.rmSync(profileDir, { recursive: true, force: true });
      }
    }
  } finally {
    game.server.kill();
  }
  const markNames = ['data', 'main', 'firstFrame'];
  console.log('marks, ms from the page\'s start (median of ' + loads + '): ' +
    markNames.map((m) => `${m} ${Math.round(median(runs.map((r) => r.marks[m] || 0)))}`).join(', '));
  const names = new Set(runs.flatMap((r) => [...r.times.keys()]));
  const rows = [...names].map((name) => [name, median(runs.map((r) => r.times.get(name) || 0))])
    .filter(([name]) => name !== '(idle)')
    .sort((a, b) => b[1] - a[1]).slice(0, top);
  for (const [name, ms] of rows) console.log(`${ms.toFixed(1).padStart(7)} ms  ${name}`);
}

main().catch((e) => { console.error(e); process.exit(1); });
