// End-to-end test of the web version in headless Chromium, as a phone would run it: the page
// loads, the board fades in (checked on the canvas's pixels), a finger drags a piece onto the
// board (checked through the page's test hook), the page goes to the background and a reload
// finds the unfinished game, the game-over screen's buttons answer a finger, and the canvas
// follows the screen when the phone turns.
//
// usage: node e2e.cjs SITE_FOLDER [--shots FOLDER] [--chromium PATH] [--keep-profile]
// Prints what it measured; exits 1 with the reason when a check fails.
'use strict';
const fs = require('fs');
const path = require('path');
const {
  VIEWPORT, PICK_OFFSET, fail, sleep, decodePng, regionStats, serve, canvasShot, state, occupied,
  waitForPlay, load, touchDrag, touchTap, waitForState, launch, newProfile,
} = require('./page.cjs');

const args = process.argv.slice(2);
const site = args[0];
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
};
const shots = option('--shots', null);
const chromium = option('--chromium', '/usr/bin/chromium');

async function main() {
  if (!site || !fs.existsSync(path.join(site, 'index.html'))) fail('no built site at ' + site);
  if (shots) fs.mkdirSync(shots, { recursive: true });
  const shot = (name) => (shots ? path.join(shots, name) : null);
  const profile = newProfile();  // kept across the reload: IndexedDB lives here
  const { server, url } = await serve(site);
  const browser = await launch(chromium, profile);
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
    let dragFrames = null;  // measured before the picture, which holds frames up
    await touchDrag(page, client, from, to, async () => {
      dragFrames = await page.evaluate(() => polygem.frameStats());
      await canvasShot(page, shot('web-drag.png'));
    });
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

    // 6. The settings: a finger on the gear, then on the music switch, stops the music and
    //    starts it again; the switch is stored.
    if (restored.music !== 'bg') fail('the restored game plays no music: ' + restored.music);
    await touchTap(page, client, 'ButtonSetting');
    await waitForState(page, 'the settings pop-up', () => polygem.state().popup === 'settings');
    await sleep(500);  // its pop-in
    await touchTap(page, client, 'MusicButton');
    await waitForState(page, 'the music going off', () => { const st = polygem.state(); return st.settings.isMusic === 0 && st.music === null; });
    await canvasShot(page, shot('web-settings.png'));
    await touchTap(page, client, 'MusicButton');
    await waitForState(page, 'the music coming back', () => { const st = polygem.state(); return st.settings.isMusic === 1 && st.music === 'bg'; });
    await touchTap(page, client, 'SettingClose');
    await waitForState(page, 'closing the settings', () => polygem.state().popup === 'none');

    // 7. The game-over screen (the developer key X opens it), and a finger on its Home button
    //    takes the player to the menu: the buttons answer a touch.
    await page.keyboard.press('KeyX');
    await waitForState(page, 'the game-over screen', () => ['gameOver', 'highScore'].includes(polygem.state().popup));
    await sleep(2500);  // its counts and the best-score screen's entry
    await canvasShot(page, shot('web-game-over.png'));
    const over = await state(page);
    if (over.popup === 'highScore') {
      await touchTap(page, client, 'HighScoreClose');
      await waitForState(page, 'closing the best-score screen', () => polygem.state().popup === 'gameOver');
      await sleep(600);
    }
    if ((await state(page)).ads.interstitialOpen) {
      // The advertisement shown on closing the best-score screen.
      await canvasShot(page, shot('web-advertisement.png'));
      await touchTap(page, client, 'AdClose');
      await waitForState(page, 'closing the advertisement', () => !polygem.state().ads.interstitialOpen);
      await sleep(300);
    }
    await canvasShot(page, shot('web-game-over-panel.png'));
    await touchTap(page, client, 'GameOverHome');
    await waitForState(page, 'the menu', () => polygem.state().scene === 'Menu');
    await sleep(2000);  // the menu's entry animation
    await canvasShot(page, shot('web-menu.png'));

    // 8. The phone turns and the browser's bars come and go: the canvas follows the viewport and
    //    the camera keeps the screen's layout centred.
    for (const size of [{ width: 915, height: 412 }, { width: 360, height: 740 }]) {
      await page.setViewport({ ...VIEWPORT, ...size });
      await sleep(500);
      const canvas = await page.evaluate(() => ({ w: Module.canvas.width, h: Module.canvas.height }));
      const expected = { w: Math.min(size.width, Math.floor(size.height * 0.75)), h: size.height };
      if (Math.abs(canvas.w - expected.w) > 1 || canvas.h !== expected.h)
        fail('at ' + size.width + ' x ' + size.height + ' the canvas is ' + canvas.w + ' x ' + canvas.h);
      const title = await page.evaluate(() => polygem.locate('title'));
      if (!title || Math.abs(title.x - 0.5) > 0.01) fail('the menu is off centre after a resize: ' + JSON.stringify(title));
    }
    await canvasShot(page, shot('web-menu-360.png'));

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
