// Runs the browser's frame bench (build-web/bench-site, built by
// `cmake --build build-web --target tether_web_bench`) in headless Chromium at 540 x 960, the
// desktop bench's window, and prints its medians.
//   node bench/board_frame/web_frame_bench.cjs [BENCH_SITE]
'use strict';
const path = require('path');
const d = require('../../tests/web/page_driver.cjs');

(async () => {
  const site = path.resolve(process.argv[2] || 'build-web/bench-site');
  const executable = d.findChromium();
  if (!executable) throw new Error('no Chromium installed');
  const { chromium } = require('../../web/node_modules/playwright-core');
  const { server, url } = await d.serve(site);
  const browser = await d.launch(chromium, executable);
  try {
    const page = await browser.newPage({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 });
    page.on('console', m => { if (/bench:/.test(m.text()) || process.env.TETHER_WEB_CONSOLE) console.log(m.text()); });
    page.on('pageerror', e => console.log('page error: ' + e.message));
    await page.goto(url);
    await page.waitForFunction(() => window.tetherBench, null, { timeout: 120000 });
    const b = await page.evaluate(() => window.tetherBench);
    console.log(`15 x 15 mid-play frame in ${await browser.version()} at 540 x 960, medians of ${(b.frames - 60) / 2} frames each:`);
    console.log(`  step and drawing calls        ${b.calls.toFixed(2)} ms`);
    console.log(`  the same, GPU finished (read) ${b.finished.toFixed(2)} ms`);
    console.log(`  pixels redrawn a frame        ${Math.round(b.redrawPixels)}`);
    console.log(`  kept picture against a whole redraw: ${b.differing} pixels differ, by at most ${b.most} of 255`);
  } finally {
    await browser.close();
    server.close();
  }
})().catch(e => { console.error(e.message || e); process.exit(1); });
