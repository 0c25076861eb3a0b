// CPU of an idle tab of the browser build: the title and the map left alone for 10 s each, in
// headless Chromium (390 x 844 phone): the page's main-thread busy time (CDP Performance
// metrics), every Chromium process's CPU (from /proc) and the frames that drew.
//   node bench/board_frame/web_idle_cpu.cjs [SITE]
'use strict';
const fs = require('fs');
const path = require('path');
const d = require('../../tests/web/page_driver.cjs');

function treeTicks(root) {
  let total = 0;
  const kids = new Map();
  for (const p of fs.readdirSync('/proc').filter(n => /^\d+$/.test(n))) {
    try {
      const f = fs.readFileSync(`/proc/${p}/stat`, 'utf8').split(') ')[1].split(' ');
      const ppid = Number(f[1]);
      if (!kids.has(ppid)) kids.set(ppid, []);
      kids.get(ppid).push({ pid: Number(p), ticks: Number(f[11]) + Number(f[12]) });
    } catch (e) { /* gone */ }
  }
  const walk = pid => { for (const k of kids.get(pid) || []) { total += k.ticks; walk(k.pid); } };
  walk(root);
  return total;
}

(async () => {
  const site = path.resolve(process.argv[2] || 'build-web/site');
  const { chromium } = require('../../web/node_modules/playwright-core');
  const { server, url } = await d.serve(site);
  const browser = await d.launch(chromium, d.findChromium());
  const hz = 100;  // USER_HZ on Linux
  try {
    const size = { width: 390, height: 844 };
    const context = await browser.newContext({ viewport: size, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
    const g = await d.GamePage.open(context, url, size);
    const cdp = g.cdp;
    await cdp.send('Performance.enable');
    const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map(m => [m.name, m.value]));
    const measure = async what => {
      await g.page.waitForTimeout(4000);  // let it settle
      const m0 = await metric(), p0 = await g.probe(), t0 = treeTicks(process.pid);
      await g.page.waitForTimeout(10000);
      const m1 = await metric(), p1 = await g.probe(), t1 = treeTicks(process.pid);
      console.log(`${what}: page main thread busy ${(100 * (m1.TaskDuration - m0.TaskDuration) / 10).toFixed(1)} %, ` +
        `all Chromium processes ${((t1 - t0) / hz / 10 * 100).toFixed(1)} % of a core, ` +
        `${p1.framesDrawn - p0.framesDrawn} frames drawn in 10 s`);
    };
    await g.waitFor(q => q.scene === 'Title', 'the title');
    await measure('title, idle');
    await g.tap(540, 1380);
    await g.waitFor(q => q.scene === 'Stage', 'the map');
    await g.page.waitForTimeout(1500);
    if ((await g.probe()).popups.includes('DailyBonusPopup')) await g.tap(540, 1320);
    await measure('map, idle');
  } finally {
    await browser.close();
    server.close();
  }
})().catch(e => { console.error(e.message || e); process.exit(1); });
