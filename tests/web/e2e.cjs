// The browser build end to end in headless Chromium, as a new player on a phone (390 x 844, touch):
// the page loads, the title leads to the map, stage 1 is played with touch drags to its result
// popup, a reload finds it cleared, a second tab is told the game is open elsewhere, the language
// goes to Arabic and back; the installed page plays again with no network.
//   node tests/web/e2e.cjs SITE_DIR [--shots DIR]
// Exit 0 passed, 1 failed; with no Chromium installed it says so and passes as skipped.
'use strict';
const path = require('path');
const d = require('./page_driver.cjs');

const site = path.resolve(process.argv[2] || 'build-web/site');
const shotsAt = process.argv.indexOf('--shots');
const shots = shotsAt > 0 ? process.argv[shotsAt + 1] : null;

// Stage 1's solution (docs/stage-pack.md): its cells, 5 x 5, in canvas units.
const COL = [151, 346, 540, 734, 929], ROW = [571, 766, 960, 1154, 1349];
const cell = i => [COL[i % 5], ROW[Math.floor(i / 5)]];
const STAGE_1 = [[0, 1, 2, 3, 4], [5, 6, 7, 8, 9], [10, 11, 12, 13, 14, 19, 24, 23, 22, 21, 20], [15, 16, 17, 18]];

function check(ok, what, probe) {
  if (!ok) throw new Error(what + (probe ? '; the game says ' + JSON.stringify(probe) : ''));
  console.log('ok: ' + what);
}

async function main() {
  const executable = d.findChromium();
  if (!executable) {
    console.log('skipped: no Chromium binary installed (Debian: apt-get install chromium; or set TETHER_CHROMIUM)');
    return 0;
  }
  const { chromium } = require(path.join(__dirname, '../../web/node_modules/playwright-core'));
  const { server, url } = await d.serve(site);
  // A browser that is there and does not start fails the test.
  const browser = await d.launch(chromium, executable);
  try {
    const size = { width: 390, height: 844 };
    const context = await browser.newContext({ viewport: size, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
    let g = await d.GamePage.open(context, url, size);
    const firstFrame = await g.page.evaluate(() => window.tetherFirstFrameMs);
    console.log(`first frame ${firstFrame.toFixed(0)} ms after navigation`);
    let p = await g.waitFor(q => q.scene === 'Title', 'the title');
    check(p.lastCleared === 0, 'a new player starts with nothing cleared', p);
    await g.page.waitForTimeout(1000);
    if (shots) await g.shot(path.join(shots, 'web_phone_title.png'));

    await g.tap(540, 1380);  // Play
    p = await g.waitFor(q => q.scene === 'Stage', 'the map');
    check(true, 'the title leads to the map');
    await g.page.waitForTimeout(1200);
    p = await g.probe();
    if (p.popups.includes('DailyBonusPopup')) {
      await g.tap(540, 1320);  // Collect
      await g.waitFor(q => !q.popups.includes('DailyBonusPopup'), 'the bonus popup to close');
      await g.page.waitForTimeout(800);
    }
    if (shots) await g.shot(path.join(shots, 'web_phone_map.png'));
    await g.tap(144, 517);  // stage 1 on a phone's taller map
    await g.waitFor(q => q.popups.includes('StartPopup'), 'the start popup');
    await g.page.waitForTimeout(800);
    await g.tap(540, 1220);  // Play
    await g.waitFor(q => q.scene === 'Game', 'stage 1');
    const savesBefore = await g.page.evaluate(() => Module.tetherSaves || 0);
    await g.page.waitForTimeout(2500);
    for (const [i, line] of STAGE_1.entries()) {
      if (shots && i === STAGE_1.length - 1) await g.shot(path.join(shots, 'web_phone_play.png'));
      await g.drag(line.map(cell));
      await g.page.waitForTimeout(300);
    }
    p = await g.waitFor(q => q.popups.includes('SuccessPopup'), 'the result popup', 12000);
    check(p.lastCleared === 1, 'stage 1 played with touch drags shows its result popup, and is saved', p);
    await g.page.waitForTimeout(2000);
    if (shots) await g.shot(path.join(shots, 'web_phone_result.png'));
    // The clear's flush copied the store to IndexedDB (and nothing is still on its way there).
    await g.page.waitForFunction(n => Module.tetherSaves > n && Module.tetherSaved(), savesBefore, { timeout: 10000 });

    await g.page.reload();
    await g.firstFrame();
    p = await g.waitFor(q => q.scene === 'Title', 'the title after the reload');
    check(p.lastCleared === 1, 'after a reload stage 1 is still cleared', p);

    // A second tab finds the store taken: it says so and starts no game of its own.
    const second = await context.newPage();
    await second.goto(url);
    await second.waitForFunction(() => !document.getElementById('status').hidden &&
      /already open/.test(document.getElementById('status').textContent), null, { timeout: 20000 });
    const secondScene = JSON.parse(await second.evaluate(() => Module.UTF8ToString(Module._tether_web_probe()))).scene;
    check(secondScene === '', 'a second tab says the game is already open and starts nothing', { scene: secondScene });
    await second.close();

    // Arabic and back, through the map's settings: its language list, scrolled by a drag.
    await g.page.waitForTimeout(1000);
    await g.tap(540, 1380);  // Play
    await g.waitFor(q => q.scene === 'Stage', 'the map again');
    await g.page.waitForTimeout(1200);
    await g.tap(977, -90);  // the menu, in the phone's band above the canvas
    await g.waitFor(q => q.popups.includes('SettingPopup'), 'the settings');
    await g.page.waitForTimeout(800);
    await g.tap(540, 1158);  // the language list
    await g.page.waitForTimeout(800);
    await g.drag([[540, 1878], [540, 1300]], 10);  // to its end
    await g.page.waitForTimeout(800);
    await g.tap(700, 1929);  // العربية, the last
    p = await g.waitFor(q => q.language === 'Arabic', 'Arabic');
    check(true, 'the settings switch the game to Arabic');
    await g.page.waitForTimeout(1200);
    if (shots) await g.shot(path.join(shots, 'web_phone_arabic.png'));
    await g.tap(540, 1158);
    await g.page.waitForTimeout(800);
    await g.drag([[540, 1356], [540, 1950]], 10);  // back to its start
    await g.page.waitForTimeout(800);
    await g.tap(400, 1255);  // English, the first
    p = await g.waitFor(q => q.language === 'English', 'English');
    check(true, 'and back to English');
    await g.page.waitForTimeout(800);
    // Escape is the back key: it closes the settings (the list first, if it is still open).
    for (let i = 0; i < 3 && (await g.probe()).popups.includes('SettingPopup'); i++) {
      await g.page.keyboard.press('Escape');
      await g.page.waitForTimeout(900);
    }
    p = await g.probe();
    check(!p.popups.includes('SettingPopup') && p.scene === 'Stage', 'Escape closes the settings as the back key', p);

    // A code pasted into "Play a code" plays that board: stage 1's code, with Enter on the focused
    // Play. The page keeps an editable element over the code field while the popup shows, so a
    // phone's long-press offers the browser's Paste there; its paste event is what Ctrl+V gives too.
    await g.tap(753, 1874);  // Play a code, in the map's bottom bar
    await g.waitFor(q => q.popups.includes('PlayCodePopup'), 'the code popup');
    await g.page.waitForTimeout(800);
    const field = await g.page.evaluate(() => {
      const f = document.querySelector('textarea');
      if (!f || f.hidden) return null;
      const r = f.getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    });
    // 860 x 140 of the 1080-wide canvas, centred, near the panel's top.
    check(field && Math.abs(field.width - 860 * size.width / 1080) < 4 && Math.abs(field.x + field.width / 2 - size.width / 2) < 4,
      'an editable element lies over the code field: ' + JSON.stringify(field));
    // Ctrl+V: the browser answers with a paste event of its clipboard.
    await g.page.context().grantPermissions(['clipboard-read', 'clipboard-write'], { origin: new URL(url).origin });
    await g.page.evaluate(() => navigator.clipboard.writeText('10408-AJN8Z-4PWP'));
    await g.page.keyboard.press('Control+V');
    p = await g.waitFor(q => q.code === '10408AJN8Z4PWP', 'Ctrl+V to paste the code');
    check(true, 'Ctrl+V pastes the clipboard into the code field');
    // A key a frame, as a hand types (presses within one frame are one press to the game).
    for (let i = 0; i < 14; i++) {
      await g.page.keyboard.press('Backspace');
      await g.page.waitForTimeout(50);
    }
    p = await g.waitFor(q => q.code === '', 'Backspace to empty the field');
    // A long-press's Paste on the element over the field.
    await g.page.evaluate(code => {
      const data = new DataTransfer();
      data.setData('text/plain', code);
      document.querySelector('textarea').dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    }, ' 10408-AJN8Z-4PWP ');
    p = await g.waitFor(q => q.code === '10408AJN8Z4PWP', 'the pasted code in its field');
    await g.page.waitForTimeout(800);
    if (shots) await g.shot(path.join(shots, 'web_phone_pasted_code.png'));
    await g.page.keyboard.press('Enter');
    p = await g.waitFor(q => q.scene === 'Game', 'the pasted code\'s board');
    check(true, 'a pasted code plays its board');
    check(await g.page.evaluate(() => document.querySelector('textarea').hidden), 'the editable element goes with the popup');

    await g.page.close();

    // Installed as an app: the service worker has every file, so a reload with no network plays.
    const offline = await browser.newContext({ viewport: size, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
    const o = await d.GamePage.open(offline, url, size);
    await o.page.waitForFunction(() => navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller ||
      new Promise(r => navigator.serviceWorker.addEventListener('controllerchange', () => r(true)))), null, { timeout: 30000 });
    await offline.setOffline(true);
    await o.page.reload();
    await o.firstFrame();
    await o.waitFor(q => q.scene === 'Title', 'the title with no network');
    check(true, 'with no network the installed page still plays');
    return 0;
  } finally {
    await browser.close();
    server.close();
  }
}

main().then(code => process.exit(code), e => {
  console.error('FAILED: ' + (e && e.stack || e));
  process.exit(1);
});
