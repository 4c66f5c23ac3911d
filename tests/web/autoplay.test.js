// The built-in player plays the whole game twice in the page, as `--autoplay` does on the desktop;
// the scene sequence comes from the console as the desktop's test reads it from standard output.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { launch, Console, servePage } = require('./browser');

const SCENES = 16;

test('the built-in player plays every scene twice and reaches the finale', { timeout: 900000 }, async () => {
  const { server, url } = await servePage();
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1024, height: 768 });
    const log = new Console(page);
    await page.goto(url + '?autoplay&pet=1', { waitUntil: 'load' });
    await log.waitFor(/^page: exit /, 840000);
    const scenes = log.matching(/^autoplay: scene /).map(l => +l.split(' ')[2]);
    const expected = [...Array(SCENES).keys()];
    assert.deepStrictEqual(scenes, [...expected, ...expected]);
    assert.ok(log.matching(/^autoplay: finale reached/).length === 1);
    assert.deepStrictEqual(log.matching(/^page: exit /), ['page: exit 0']);
    assert.deepStrictEqual(log.matching(/^pageerror/), []);
  } finally {
    await browser.close();
    server.close();
  }
});
