// Drives the browser build in headless Chromium for the end-to-end test and the screenshots:
// a static server for build-web/site, the browser, touch drags in canvas units, the game's probe.
'use strict';
const { execFileSync } = require('child_process');

// Chromium from $TETHER_CHROMIUM or PATH; null when none is installed.
function findChromium() {
  if (process.env.TETHER_CHROMIUM) return process.env.TETHER_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome', 'google-chrome-stable']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim() || null;
    } catch (e) { /* not this one */ }
  }
  return null;
}

const { serve } = require('../../scripts/serve_web.cjs');

const CHROMIUM_ARGS = ['--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];

async function launch(chromium, executablePath) {
  return chromium.launch({ executablePath, args: CHROMIUM_ARGS });
}

// A page of the game with touch input in canvas units (1080 x 1920 from the top left, letterboxed as
// the engine does) and the game's probe.
class GamePage {
  constructor(page, cdp, size) {
    this.page = page;
    this.cdp = cdp;
    this.size = size;
  }
  static async open(context, url, size) {
    const page = await context.newPage();
    page.on('pageerror', e => console.log('page error: ' + e.message));
    if (process.env.TETHER_WEB_CONSOLE) page.on('console', m => { if (!/GL Driver/.test(m.text())) console.log('console: ' + m.text()); });
    const cdp = await context.newCDPSession(page);
    const g = new GamePage(page, cdp, size);
    await page.goto(url);
    await g.firstFrame();
    return g;
  }
  async firstFrame() {
    await this.page.waitForFunction(() => window.tetherFirstFrameMs, null, { timeout: 30000 });
  }
  css(x, y) {
    const { width: w, height: h } = this.size;
    const s = Math.min(w / 1080, h / 1920);
    return { x: w / 2 + (x - 540) * s, y: h / 2 + (y - 960) * s };
  }
  async probe() {
    return JSON.parse(await this.page.evaluate(() => Module.UTF8ToString(Module._tether_web_probe())));
  }
  async touch(type, points) {
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map((p, i) => ({ ...this.css(p[0], p[1]), id: i + 1 })) });
  }
  async tap(x, y) {
    if (this.mouse) {
      const p = this.css(x, y);
      await this.page.mouse.click(p.x, p.y);
      await this.page.waitForTimeout(60);
      return;
    }
    await this.touch('touchStart', [[x, y]]);
    await this.page.waitForTimeout(60);
    await this.touch('touchEnd', []);
    await this.page.waitForTimeout(60);
  }
  // A finger along the points (canvas units), `steps` moves between each two.
  async drag(points, steps = 6) {
    if (this.mouse) {
      const m = this.page.mouse;
      let p = this.css(...points[0]);
      await m.move(p.x, p.y);
      await m.down();
      for (let i = 1; i < points.length; i++) {
        p = this.css(...points[i]);
        await m.move(p.x, p.y, { steps });
      }
      await m.up();
      await this.page.waitForTimeout(100);
      return;
    }
    await this.touch('touchStart', [points[0]]);
    for (let i = 1; i < points.length; i++) {
      const [ax, ay] = points[i - 1], [bx, by] = points[i];
      for (let k = 1; k <= steps; k++) {
        await this.touch('touchMove', [[ax + (bx - ax) * k / steps, ay + (by - ay) * k / steps]]);
        await this.page.waitForTimeout(16);
      }
    }
    await this.page.waitForTimeout(50);
    await this.touch('touchEnd', []);
    await this.page.waitForTimeout(100);
  }
  async waitFor(test, what, timeout = 15000) {
    const end = Date.now() + timeout;
    let last;
    while (Date.now() < end) {
      last = await this.probe();
      if (test(last)) return last;
      await this.page.waitForTimeout(100);
    }
    throw new Error(`timed out waiting for ${what}; the game says ${JSON.stringify(last)}`);
  }
  async shot(file) {
    await this.page.screenshot({ path: file, scale: 'css' });  // 390 x 844 on the phone, whatever its ratio
  }
}

module.exports = { findChromium, serve, launch, GamePage, CHROMIUM_ARGS };
