// Lighthouse's mobile audit of the web version (a mid-range phone: 4x slower CPU, slow 4G) with
// Debian's Chromium, and the page's own long tasks under the same slowdown: every main-thread
// task over 50 ms after the game's first frame is named.
//
// usage: node lighthouse.cjs SITE_FOLDER [--chromium PATH] [--json FILE] [--report FILE]
//        [--check | --check-categories]
// Prints the four category scores, the key timings and the long tasks; --json writes them to
// FILE and --report Lighthouse's own JSON report. --check exits 1 when a score or the long tasks
// miss the goals (GOALS below); --check-categories checks only the scores that do not hang on
// the machine's speed (accessibility, best practices, SEO), as the web test does.
'use strict';
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');
const { pathToFileURL } = require('url');
const { fail, serve, launch, newProfile, VIEWPORT, waitForPlay, load } = require('./page.cjs');

const GOALS = { performance: 0.9, accessibility: 1, 'best-practices': 1, seo: 1, longTasksAfterFirstFrame: 0 };
/// Lighthouse's mobile profile, as the page's own measurement applies it.
const CPU_SLOWDOWN = 4;
const SLOW_4G = { offline: false, latency: 150, downloadThroughput: (1.6 * 1024 * 1024) / 8, uploadThroughput: (750 * 1024) / 8 };

const args = process.argv.slice(2);
const site = args[0];
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
};
const chromium = option('--chromium', '/usr/bin/chromium');

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.on('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

/// The four scores and the timings of one Lighthouse run in a fresh profile.
async function audit(url) {
  const modules = process.env.POLYGEM_WEB_NODE_MODULES || path.join(__dirname, 'node_modules');
  const { default: lighthouse } = await import(pathToFileURL(path.join(modules, 'lighthouse', 'core', 'index.js')).href);
  const port = await freePort();
  const profile = newProfile();
  const browser = await launch(chromium, profile, ['--remote-debugging-port=' + port]);
  try {
    const result = await lighthouse(url, {
      port, output: 'json', logLevel: 'error',
      onlyCategories: ['performance', 'accessibility', 'best-practices', 'seo'],
    });
    const lhr = result.lhr;
    if (option('--report', null)) fs.writeFileSync(option('--report', null), result.report);
    const scores = {};
    for (const [id, c] of Object.entries(lhr.categories)) scores[id] = c.score;
    const ms = (id) => (lhr.audits[id] && lhr.audits[id].numericValue !== undefined ? Math.round(lhr.audits[id].numericValue) : null);
    const timings = {
      firstContentfulPaintMs: ms('first-contentful-paint'), largestContentfulPaintMs: ms('largest-contentful-paint'),
      speedIndexMs: ms('speed-index'), totalBlockingTimeMs: ms('total-blocking-time'), interactiveMs: ms('interactive'),
      cumulativeLayoutShift: lhr.audits['cumulative-layout-shift'] ? lhr.audits['cumulative-layout-shift'].numericValue : null,
    };
    // What kept a category from 1: the failing audits by name.
    const missed = {};
    for (const [id, c] of Object.entries(lhr.categories)) {
      const ids = c.auditRefs.filter((r) => r.weight > 0 && lhr.audits[r.id].score !== null && lhr.audits[r.id].score < 1).map((r) => r.id);
      if (ids.length) missed[id] = ids;
    }
    if (lhr.runtimeError) fail('Lighthouse: ' + lhr.runtimeError.message);
    return { scores, timings, missed };
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

/// The page's main-thread tasks over 50 ms from the first frame until the board has been in
/// play a few seconds, with the CPU slowed and the network throttled as Lighthouse's phone.
async function longTasks(url) {
  const profile = newProfile();
  const browser = await launch(chromium, profile);
  try {
    const page = await browser.newPage();
    await page.setViewport(VIEWPORT);
    await page.evaluateOnNewDocument(() => {
      window.polygemLongTasks = [];
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) window.polygemLongTasks.push({ startMs: Math.round(e.startTime), durationMs: Math.round(e.duration) });
      }).observe({ type: 'longtask', buffered: true });
    });
    const client = await page.createCDPSession();
    await client.send('Emulation.setCPUThrottlingRate', { rate: CPU_SLOWDOWN });
    await client.send('Network.enable');
    await client.send('Network.emulateNetworkConditions', SLOW_4G);
    await load(page, url);
    await waitForPlay(page, 3);
    const { firstFrameMs, tasks, scene } = await page.evaluate(() => ({
      firstFrameMs: Math.round(polygem.firstFrameMs), tasks: window.polygemLongTasks, scene: polygem.state().scene,
    }));
    // performance.now() and the page's start share their origin (the page's start is near 0).
    const started = await page.evaluate(() => polygem.started);
    const after = tasks.filter((t) => t.startMs >= started + firstFrameMs);
    return { firstFrameMs, scene, before: tasks.length - after.length, after };
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

async function main() {
  if (!site || !fs.existsSync(path.join(site, 'index.html'))) fail('no built site at ' + site);
  // The page's settings name no score server here: the audit is of the page and the game.
  const configFolder = fs.mkdtempSync(path.join(os.tmpdir(), 'polygem-lighthouse-'));
  const config = path.join(configFolder, 'config.json');
  fs.writeFileSync(config, '{}');
  const { server, url } = await serve(site, config);
  try {
    const figures = await audit(url);
    figures.longTasks = await longTasks(url);
    console.log('lighthouse: ' + JSON.stringify(figures));
    const json = option('--json', null);
    if (json) fs.writeFileSync(json, JSON.stringify(figures, null, 2) + '\n');
    const all = args.includes('--check');
    if (all || args.includes('--check-categories')) {
      const misses = [];
      for (const id of (all ? ['performance'] : []).concat(['accessibility', 'best-practices', 'seo']))
        if (!(figures.scores[id] >= GOALS[id])) misses.push(id + ' ' + figures.scores[id] + ' < ' + GOALS[id] + ' (' + (figures.missed[id] || []).join(', ') + ')');
      if (all && figures.longTasks.after.length > GOALS.longTasksAfterFirstFrame)
        misses.push('tasks over 50 ms after the first frame: ' + JSON.stringify(figures.longTasks.after));
      if (misses.length) fail('Lighthouse goals missed: ' + misses.join('; '));
    }
  } finally {
    server.kill();
    fs.rmSync(configFolder, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error('lighthouse: FAILED: ' + e.message);
  process.exit(1);
});
