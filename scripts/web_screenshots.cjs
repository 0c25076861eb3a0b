// Screenshots of the browser build for docs/screenshots/: the phone's (390 x 844, touch) come from
// the end-to-end test's run; this adds a desktop browser's (1280 x 800, mouse): title, map, play.
//   node scripts/web_screenshots.cjs SITE_DIR OUT_DIR
'use strict';
const path = require('path');
const { execFileSync } = require('child_process');
const d = require('../tests/web/page_driver.cjs');

async function main() {
  const [site, out] = process.argv.slice(2);
  if (!process.env.TETHER_SHOTS_DESKTOP_ONLY)
    execFileSync('node', [path.join(__dirname, '../tests/web/e2e.cjs'), site, '--shots', out], { stdio: 'inherit' });
  const { chromium } = require('../web/node_modules/playwright-core');
  const { server, url } = await d.serve(site);
  const browser = await d.launch(chromium, d.findChromium());
  try {
    const size = { width: 1280, height: 800 };
    const context = await browser.newContext({ viewport: size, deviceScaleFactor: 1 });
    const g = await d.GamePage.open(context, url, size);
    g.mouse = true;
    await g.waitFor(q => q.scene === 'Title', 'the title');
    await g.page.waitForTimeout(1200);
    await g.shot(path.join(out, 'web_desktop_title.png'));
    await g.tap(540, 1380);
    await g.waitFor(q => q.scene === 'Stage', 'the map');
    await g.page.waitForTimeout(1200);
    if ((await g.probe()).popups.includes('DailyBonusPopup')) {
      await g.tap(540, 1320);
      await g.page.waitForTimeout(1000);
    }
    await g.shot(path.join(out, 'web_desktop_map.png'));
    await g.page.mouse.click(60, 216);  // stage 1: the wide map lays its stages out across the window
    await g.waitFor(q => q.popups.includes('StartPopup'), 'the start popup');
    await g.page.waitForTimeout(800);
    await g.tap(540, 1220);
    await g.waitFor(q => q.scene === 'Game', 'stage 1');
    await g.page.waitForTimeout(2500);
    // Two lines drawn and a third under way, by mouse (the wide window's board, in its pixels).
    const X = [478, 559, 640, 721, 802], Y = [223, 304, 385, 466, 547];
    const m = g.page.mouse;
    for (const [row, upTo] of [[0, 4], [1, 4], [3, 2]]) {
      await m.move(X[0], Y[row]);
      await m.down();
      for (let c = 1; c <= upTo; c++) await m.move(X[c], Y[row], { steps: 6 });
      if (row !== 3) await m.up();
      await g.page.waitForTimeout(300);
    }
    await g.shot(path.join(out, 'web_desktop_play.png'));
    await m.up();
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch(e => { console.error(e); process.exit(1); });
