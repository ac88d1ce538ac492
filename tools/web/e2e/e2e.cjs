// End-to-end test of the web version in headless Chromium, as a phone would run it: the page
// loads, the board fades in (checked on the canvas's pixels), a finger drags pieces onto the
// board (checked through the page's test hook), closing the tab and reloading the page (neither
// hidden first) find the unfinished game, the game-over screen's buttons answer a finger, its
// leaderboard shows the score our score server stored, the canvas follows the screen when the
// phone turns, a page on an origin the server does not allow gets the no-connection notice, and
// the page works as an installed app (app.cjs).
//
// usage: node e2e.cjs SITE_FOLDER [--shots FOLDER] [--chromium PATH] [--scores BINARY] [--assets WEB_ASSETS] [--app-only] [--keep-profile]
// BINARY is polygem-scores (default: $POLYGEM_SCORES_BINARY). Prints what it measured; exits 1
// with the reason when a check fails.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {
  VIEWPORT, PICK_OFFSET, fail, sleep, decodePng, regionStats, serve, canvasShot, state, occupied,
  waitForPlay, load, touchDrag, touchTap, waitForState, launch, newProfile,
} = require('./page.cjs');
const { startScores } = require('./scores.cjs');
const { appChecks } = require('./app.cjs');

const args = process.argv.slice(2);
const site = args[0];
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
};
const shots = option('--shots', null);
const chromium = option('--chromium', '/usr/bin/chromium');
const scoresBinary = option('--scores', process.env.POLYGEM_SCORES_BINARY);
/// World units from the board's middle to where a piece is dropped: 2.5 cells of the 10 x 10 board
/// (0.67 apart), so two pieces, one in each half, cannot overlap (the longest is five cells).
const DROP = 1.675;

/// A new tab with a phone's screen; the page's errors are collected into `errors`.
async function openTab(browser, errors) {
  const page = await browser.newPage();
  await page.setViewport(VIEWPORT);
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
    if (process.env.POLYGEM_WEB_VERBOSE) console.log('[page] ' + m.text());
  });
  return page;
}

/// A finger drags the first piece of the tray to `up` world units above the board's middle
/// (below, when negative); checks that exactly its squares are taken and the score went up.
/// `beforeLift` runs with the finger still down.
async function placePiece(page, client, up, beforeLift = null) {
  // The tray's pieces slide in: wait until the first one rests.
  let before = null, piece = null;
  for (let tries = 0; ; tries++) {
    const last = piece;
    before = await state(page);
    piece = before.blocks.find((b) => b.isVisible) || fail('no piece in the tray');
    if (last && last.id === piece.id && last.position.every((v, i) => Math.abs(v - piece.position[i]) < 1e-3)) break;
    if (tries > 50) fail('the tray\'s first piece does not come to rest');
    await sleep(150);
  }
  const frame = await page.evaluate(() => polygem.locate('frame'));
  const from = await page.evaluate((p) => polygem.worldToCanvas(p[0], p[1]), piece.position);
  const to = await page.evaluate((x, y) => polygem.worldToCanvas(x, y), frame.world[0], frame.world[1] + up - PICK_OFFSET);
  await touchDrag(page, client, from, to, beforeLift || (() => sleep(200)));
  await sleep(400);
  const after = await state(page);
  const taken = occupied(after.board) - occupied(before.board);
  if (taken !== piece.squares.length) fail('the drag took ' + taken + ' cells, the piece has ' + piece.squares.length + ' squares');
  if (!(after.score > before.score)) fail('placing the piece scored nothing');
  return after;
}

/// The state once the visible pieces of the tray rest (they slide in after each deal).
async function restingState(page) {
  let last = null;
  for (let tries = 0; tries < 60; tries++) {
    const st = await state(page);
    const at = JSON.stringify(st.blocks.filter((b) => b.isVisible).map((b) => b.position.map((v) => v.toFixed(3))));
    if (at === last && !st.data.isPlayEffect) return st;
    last = at;
    await sleep(150);
  }
  fail('the tray does not come to rest');
}

/// Plays the game to its end through the finger, as a poor player would: each move drops a
/// piece where it completes no line and leaves the most holes, so the board soon jams; the
/// revive offer is declined. Returns the moves made.
async function playToTheEnd(page, client) {
  const frame = await page.evaluate(() => polygem.locate('frame'));
  for (let moves = 0; moves < 150; ) {
    const st = await restingState(page);
    if (st.popup === 'gameOver' || st.popup === 'highScore') return moves;
    if (st.popup === 'saveMe') {
      await sleep(800);  // its pop-in
      await touchTap(page, client, 'SaveMeNoThanks');
      await waitForState(page, 'declining the revive', () => polygem.state().popup !== 'saveMe');
      continue;
    }
    const n = st.board.length;
    const free = (b, i, j) => i >= 0 && j >= 0 && i < n && j < n && b[i][j];
    let best = null;
    for (const piece of st.blocks.filter((b) => b.isVisible)) {
      const s0 = piece.squares[0];
      const pitch = 6.7 / n;  // world units between cells (0.67 on the 10 x 10 board)
      const shape = piece.squares.map((q) => [Math.round((q[1] - s0[1]) / pitch), Math.round((q[0] - s0[0]) / pitch)]);
      for (let i = 0; i < n; i++) {
        for (let j = 0; j < n; j++) {
          const empty = st.board.map((row) => row.map((c) => c.status === 0));
          if (!shape.every(([di, dj]) => free(empty, i + di, j + dj))) continue;
          shape.forEach(([di, dj]) => { empty[i + di][j + dj] = false; });
          const lines = empty.filter((row) => row.every((e) => !e)).length +
            empty[0].filter((_, c) => empty.every((row) => !row[c])).length;
          let holes = 0;
          empty.forEach((row, a) => row.forEach((e, b) => {
            if (e && ![[a + 1, b], [a - 1, b], [a, b + 1], [a, b - 1]].some(([x, y]) => free(empty, x, y))) holes++;
          }));
          const value = holes - 100 * lines + Math.random() * 0.5;
          if (!best || value > best.value) best = { value, piece, i, j, pitch, n };
        }
      }
    }
    if (!best) {
      await sleep(500);  // nothing fits: the game's end is coming
      continue;
    }
    // The piece's first square goes to the middle of cell (i, j); rows count up from the bottom.
    const { piece, i, j, pitch } = best;
    const x = frame.world[0] + (j - (best.n - 1) / 2) * pitch - piece.squares[0][0];
    const y = frame.world[1] + (i - (best.n - 1) / 2) * pitch - piece.squares[0][1];
    const from = await page.evaluate((p) => polygem.worldToCanvas(p[0], p[1]), piece.position);
    const to = await page.evaluate((a, b) => polygem.worldToCanvas(a, b), x, y - PICK_OFFSET);
    await touchDrag(page, client, from, to, () => sleep(150), 12, 16);
    await sleep(300);
    moves++;
  }
  fail('the game did not end after 150 moves');
}

/// The unfinished game is back: the same cells, score and best score as in `saved`.
function expectRestored(restored, saved, how) {
  if (occupied(restored.board) !== occupied(saved.board))
    fail('after ' + how + ' ' + occupied(restored.board) + ' cells are taken, not ' + occupied(saved.board));
  if (restored.score !== saved.score) fail('after ' + how + ' the score is ' + restored.score + ', not ' + saved.score);
  if (restored.bestScore !== saved.bestScore)
    fail('after ' + how + ' the best score is ' + restored.bestScore + ', not ' + saved.bestScore);
}

async function main() {
  if (!site || !fs.existsSync(path.join(site, 'index.html'))) fail('no built site at ' + site);
  if (!scoresBinary || !fs.existsSync(scoresBinary)) fail('no polygem-scores (--scores or POLYGEM_SCORES_BINARY): ' + scoresBinary);
  if (shots) fs.mkdirSync(shots, { recursive: true });
  const shot = (name) => (shots ? path.join(shots, name) : null);
  const profile = newProfile();  // kept across tabs and reloads: IndexedDB lives here
  // The page's config.json, served in place of one in the site (written once the server is up).
  const configFolder = fs.mkdtempSync(path.join(os.tmpdir(), 'polygem-web-config-'));
  const config = path.join(configFolder, 'config.json');
  let server = null, scores = null, browser = null;
  const report = {};
  const errors = [];
  try {
    const served = await serve(site, config);
    server = served.server;
    const url = served.url;
    // The score server allows the page's origin only, and the page gets the browser key.
    scores = await startScores(scoresBinary, new URL(url).origin);
    fs.writeFileSync(config, JSON.stringify({ 'server.baseUrl': scores.url, 'server.key': scores.webKey }));
    // Other players' phones, on every mode's board (the page's game is on one of them).
    const others = [['a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a1', 5400, 'Ava'], ['b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b2', 880, 'Bø & Co'],
      ['c0c0c0c0c0c0c0c0c0c0c0c0c0c0c0c3', 1, 'Cy = 1+1']];
    for (const [device, score, name] of others) {
      for (const mode of [8, 9, 10, 11]) {
        const reply = await scores.submit(device, score, name, mode);
        if (reply.status !== 200) fail('the score server refused a player: ' + reply.status + ' ' + reply.body);
      }
    }
    // Chromium trusts exactly the score server's key, as a phone trusts a real server's chain;
    // every other certificate is checked as usual.
    browser = await launch(chromium, profile, ['--ignore-certificate-errors-spki-list=' + scores.spkiHash]);
    const installedApp = () => appChecks({ site, assets: option('--assets', path.join(site, '..', '..', 'web-assets')), chromium, shots,
      scoresUrl: scores.url, scoresKey: scores.webKey, spkiHash: scores.spkiHash });
    if (args.includes('--app-only')) {
      console.log('web e2e: ok ' + JSON.stringify({ app: await installedApp() }));
      return;
    }
    let page = await openTab(browser, errors);
    await page.evaluateOnNewDocument(() => { window.polygemKeepFirstFrame = true; });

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

    // 3. A finger drags the first piece onto the board's upper half.
    let client = await page.createCDPSession();
    if (occupied((await state(page)).board) !== 0) fail('a fresh game starts with cells taken');
    await page.evaluate(() => { polygem.frames.length = 0; });
    let dragFrames = null;  // measured before the picture, which holds frames up
    let placed = await placePiece(page, client, DROP, async () => {
      dragFrames = await page.evaluate(() => polygem.frameStats());
      await canvasShot(page, shot('web-drag.png'));
    });
    report.dragFrameMs = dragFrames && { mean: +dragFrames.meanMs.toFixed(2), p95: +dragFrames.p95Ms.toFixed(2), max: +dragFrames.maxMs.toFixed(2) };
    report.placed = { cells: occupied(placed.board), score: placed.score };
    report.audio = await page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
    if (report.audio !== 'running') fail('the sound is not running after a touch: ' + report.audio);
    await canvasShot(page, shot('web-placed.png'));

    // Memory of the page: the JS heap and the game's memory.
    const metrics = await client.send('Performance.enable').then(() => client.send('Performance.getMetrics'));
    const heap = metrics.metrics.find((m) => m.name === 'JSHeapUsedSize');
    const wasm = await page.evaluate(() => (Module.HEAPU8 ? Module.HEAPU8.length : 0));
    report.memoryMB = { jsHeap: +(heap.value / 1048576).toFixed(1), wasm: +(wasm / 1048576).toFixed(1) };

    // 4. The tab is closed at once, visible, with nothing saved since the move: the game saves
    //    as the page unloads, and a new tab finds the unfinished game.
    const closed = new Promise((resolve) => page.once('close', resolve));
    await page.close({ runBeforeUnload: true });
    await closed;
    page = await openTab(browser, errors);
    await load(page, url);
    await waitForPlay(page, 2.5);
    expectRestored(await state(page), placed, 'closing the tab');

    // 5. Another piece, on the lower half, and the page is reloaded at once: the same again.
    client = await page.createCDPSession();
    placed = await placePiece(page, client, -DROP);
    await load(page, url);
    await waitForPlay(page, 2.5);
    expectRestored(await state(page), placed, 'a reload');
    await sleep(2000);  // the header's counts and the tray's slide-in settle for the picture
    await canvasShot(page, shot('web-restored.png'));
    client = await page.createCDPSession();

    // The page going to the background (the window minimised, as a phone does with a tab left
    // for another app) saves too, at once.
    const copies = await page.evaluate(() => Module.polygemStorage.copies);
    const { windowId } = await client.send('Browser.getWindowForTarget');
    await client.send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'minimized' } });
    await page.waitForFunction((n) => document.visibilityState === 'hidden' && Module.polygemStorage.copies > n && Module.polygemStorage.pending === 0,
      { timeout: 10000, polling: 20 }, copies).catch(() => fail('going to the background saved nothing to the browser storage'));
    await client.send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'normal' } });
    await page.waitForFunction(() => document.visibilityState === 'visible', { timeout: 10000 });

    // 6. The settings: a finger on the gear, then on the music switch, stops the music and
    //    starts it again; the switch is stored.
    if ((await state(page)).music !== 'bg') fail('the restored game plays no music: ' + (await state(page)).music);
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

    // 7. The game is played to its end by finger; the game-over screen's buttons answer a finger.
    report.moves = await playToTheEnd(page, client);
    const ended = await state(page);
    report.finalScore = ended.score;
    // The first game's end is a new best: the best-score screen comes over the game-over screen,
    // grows in (2 s) and counts up to the score (1 s).
    await waitForState(page, 'the best-score screen', () => polygem.state().popup === 'highScore');
    await sleep(3500);
    await canvasShot(page, shot('web-game-over.png'));
    if ((await state(page)).popup === 'highScore') {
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

    // 8. Rank: the best score goes to our score server over HTTPS, and the leaderboard shows
    //    what the server stored, among the other players.
    const best = (await state(page)).bestScore;
    if (best !== ended.score || !(best > 0)) fail('the finished game\'s score ' + ended.score + ' is not the best ' + best);
    await touchTap(page, client, 'GameOverRank');
    await waitForState(page, 'the leaderboard', () => polygem.state().leaderboard.panel, 20000);
    await sleep(800);  // the panel's pop
    await canvasShot(page, shot('web-leaderboard.png'));
    const { rows, lastAddress } = (await state(page)).leaderboard;
    const own = rows[rows.length - 1];
    const top = rows.slice(0, -1);
    const expected = others.map(([device, score, name]) => ({ device, score, name }))
      .concat([{ device: own.idplayer, score: best, own: true }]).sort((a, b) => b.score - a.score);
    report.leaderboard = rows.map((r) => r.rank + ' ' + r.name + ' ' + r.score);
    // The page learns its own device id only: other players come as the server's tokens.
    const matches = (r, e) => r.score === String(e.score) &&
      (e.own ? r.idplayer === e.device : r.name === e.name && r.idplayer !== e.device);
    if (top.length !== expected.length || top.some((r, i) => !matches(r, expected[i])))
      fail('the leaderboard rows are ' + JSON.stringify(top) + ', expected ' + JSON.stringify(expected));
    if (own.score !== String(best) || !own.idplayer) fail('the own row is ' + JSON.stringify(own) + ', the best score ' + best);
    const place = expected.findIndex((e) => e.device === own.idplayer) + 1;
    if (own.rank !== '#' + place) fail('the own row ranks ' + own.rank + ', not #' + place);
    if (!lastAddress.startsWith(scores.url + 'addcol?') || !lastAddress.includes('hash=********') || lastAddress.includes(scores.webKey))
      fail('the request went to ' + lastAddress);

    // Renaming: the field takes the page's text box, so a phone shows its keyboard; typed text
    // (a character outside ASCII comes as a keyboard's composed input does), Backspace and OK.
    await touchTap(page, client, 'renameButton');
    await waitForState(page, 'the rename controls', () => polygem.state().leaderboard.rename);
    if (!(await page.evaluate(() => document.activeElement && document.activeElement.id === 'keyboard')))
      fail('editing the name gives the page\'s text box no focus: no keyboard would show');
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyA');
    await page.keyboard.up('Control');
    await page.keyboard.type('Zoë & Bx');
    await page.keyboard.press('Backspace');
    await page.keyboard.type('o');
    const newName = 'Zoë & Bo';
    await waitForState(page, 'the typed name', (n) => polygem.state().leaderboard.input === n && polygem.state().leaderboard.okInteractable, 15000, newName)
      .catch(async (e) => fail(e.message + ': the field holds "' + (await state(page)).leaderboard.input + '", the text box "' +
        (await page.evaluate(() => document.getElementById('keyboard').value)) + '"'));
    await canvasShot(page, shot('web-rename.png'));
    await touchTap(page, client, 'okRename');
    await waitForState(page, 'the new name in the rows', (n) => {
      const lb = polygem.state().leaderboard;
      return !lb.rename && lb.rows.filter((r) => r.idplayer === lb.rows[lb.rows.length - 1].idplayer).every((r) => r.name === n);
    }, 15000, newName);
    if (await page.evaluate(() => document.activeElement && document.activeElement.id === 'keyboard'))
      fail('the page\'s text box keeps the focus after the rename');
    await sleep(600);
    await canvasShot(page, shot('web-renamed.png'));
    await touchTap(page, client, 'LeaderBoardClose');
    await waitForState(page, 'closing the leaderboard', () => !polygem.state().leaderboard.open);
    // The next submission carries the name: the server's list shows it, as typed.
    await touchTap(page, client, 'GameOverRank');
    await waitForState(page, 'the leaderboard again', () => polygem.state().leaderboard.panel, 20000);
    const pageMode = Number((/[?&]mode=(\d+)/.exec(lastAddress) || [])[1]);
    const listed = JSON.parse((await scores.submit(others[2][0], 1, 'Cy = 1+1', pageMode)).body).pre_player
      .find((p) => p.score === best || p.score === String(best));
    if (!listed || listed.player_name !== newName || listed.idplayer === own.idplayer)
      fail('the server holds the name ' + JSON.stringify(listed));
    await sleep(800);
    await touchTap(page, client, 'LeaderBoardClose');
    await waitForState(page, 'closing the leaderboard', () => !polygem.state().leaderboard.open);

    // 9. Home, and the menu.
    await touchTap(page, client, 'GameOverHome');
    await waitForState(page, 'the menu', () => polygem.state().scene === 'Menu');
    await sleep(2000);  // the menu's entry animation
    await canvasShot(page, shot('web-menu.png'));

    // 10. The phone turns and the browser's bars come and go: the canvas follows the viewport and
    //     the camera keeps the screen's layout centred.
    for (const size of [{ width: 915, height: 412 }, { width: 360, height: 740 }]) {
      await page.setViewport({ ...VIEWPORT, ...size });
      await sleep(500);
      const canvas = await page.evaluate(() => ({ w: Module.canvas.width, h: Module.canvas.height }));
      const wanted = { w: Math.min(size.width, Math.floor(size.height * 9 / 16)), h: size.height };
      if (Math.abs(canvas.w - wanted.w) > 1 || canvas.h !== wanted.h)
        fail('at ' + size.width + ' x ' + size.height + ' the canvas is ' + canvas.w + ' x ' + canvas.h);
      const title = await page.evaluate(() => polygem.locate('title'));
      if (!title || Math.abs(title.x - 0.5) > 0.01) fail('the menu is off centre after a resize: ' + JSON.stringify(title));
    }
    await canvasShot(page, shot('web-menu-360.png'));
    if (errors.length) fail('the page reported errors: ' + errors.join(' | '));

    // 11. The same page from an origin the server does not allow (localhost is another origin
    //     than 127.0.0.1): the browser withholds the reply, the server refuses the browser key
    //     from there, and the leaderboard shows its no-connection notice.
    const refusals = (scores.log().match(/refused GET "?\/addcol/g) || []).length;
    const elsewhereErrors = [];
    page = await openTab(browser, elsewhereErrors);
    client = await page.createCDPSession();
    await load(page, url.replace('127.0.0.1', 'localhost'));
    await waitForPlay(page, 2.5);
    await touchTap(page, client, 'ButtonSetting');
    await waitForState(page, 'the settings pop-up', () => polygem.state().popup === 'settings');
    await sleep(500);
    await touchTap(page, client, 'RankButton');
    await waitForState(page, 'the no-connection notice', () => polygem.state().leaderboard.notice, 20000);
    await sleep(800);
    await canvasShot(page, shot('web-leaderboard-refused.png'));
    if (!elsewhereErrors.some((e) => /CORS|Access-Control-Allow-Origin/.test(e)))
      fail('the browser reported no CORS refusal: ' + elsewhereErrors.join(' | '));
    if (!/refused GET "?\/addcol"? from \S+: 403/.test(scores.log().split('\n').slice(-20).join('\n')) ||
        (scores.log().match(/refused GET "?\/addcol/g) || []).length !== refusals + 1)
      fail('the score server did not refuse the other origin once: ' + scores.log());
    await touchTap(page, client, 'LeaderBoardNotiClose');
    await waitForState(page, 'closing the notice', () => !polygem.state().leaderboard.open);
    report.refusedOrigin = 'notice';

    // 12. The installed app: installable, offline, a new build, share, vibration, back key.
    report.app = await installedApp();

    console.log('web e2e: ok ' + JSON.stringify(report));
  } finally {
    if (browser) await browser.close();
    if (server) server.kill();
    if (scores) await scores.stop();
    fs.rmSync(configFolder, { recursive: true, force: true });
    if (!args.includes('--keep-profile')) fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error('web e2e: FAILED: ' + e.message);
  process.exit(1);
});
