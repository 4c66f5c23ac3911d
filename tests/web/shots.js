#!/usr/bin/env node
// Pictures of the page at a phone's, a tablet's and a desktop's size, on the title and in the
// first scene, for looking at:  node tests/web/shots.js OUT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const { launch, Console, servePage } = require('./browser');

const SIZES = [
  { name: 'phone', viewport: { width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 2 } },
  { name: 'phone-portrait', viewport: { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 } },
  { name: 'tablet', viewport: { width: 1180, height: 820, isMobile: true, hasTouch: true, deviceScaleFactor: 2 } },
  { name: 'desktop', viewport: { width: 1440, height: 900, deviceScaleFactor: 1 } },
];

(async () => {
  const out = path.resolve(process.argv[2] || 'build/web-shots');
  fs.mkdirSync(out, { recursive: true });
  const { server, url } = await servePage();
  const browser = await launch();
  try {
    for (const { name, viewport } of SIZES) {
      const page = await browser.newPage();
      await page.emulate({ viewport, userAgent: await browser.userAgent() });
      const log = new Console(page);
      await page.goto(url + '?autoplay&nofullscreen&seed=3', { waitUntil: 'load' });
      await log.waitFor(/^autoplay: scene 0 /, 120000);
      await new Promise(r => setTimeout(r, 5000));
      await page.screenshot({ path: path.join(out, `${name}-title.png`) });
      await log.waitFor(/^autoplay: scene 2 /, 120000);
      await new Promise(r => setTimeout(r, 2500));
      await page.screenshot({ path: path.join(out, `${name}-scene2.png`) });
      await page.close();
      console.log(`${name}: ${out}/${name}-title.png, ${name}-scene2.png`);
    }
  } finally {
    await browser.close();
    server.close();
  }
})().catch(e => { console.error(e); process.exit(1); });
