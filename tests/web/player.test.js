// A new player on a tablet: real touch events on the page, at a tablet's viewport, against the
// development server: the consent bar's Okay, the privacy page, the title's play button, a puppy, and the flies
// scene's swatter dragged by a finger. Then a reload keeps what the player agreed to and the
// promotion client's records, and with the network cut the service worker starts the game.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { launch, Console, servePage, look, boxOf, TABLET, sleep, waitForBox, centre, tap, keptFiles } = require('./browser');
const { startDevServer } = require('./devserver');

test('a new player taps and drags through the first scenes on a tablet, and what they did stays', { timeout: 600000 },
  async () => {
    const devserver = await startDevServer();
    const { server, url } = await servePage();
    const browser = await launch(['--ignore-certificate-errors']);
    try {
      const page = await browser.newPage();
      await page.emulate({ viewport: TABLET, userAgent: await browser.userAgent() });
      const log = new Console(page);
      const address = `${url}?nofullscreen&${devserver.query}`;
      await page.goto(address, { waitUntil: 'load' });

      await tap(page, await waitForBox(page, 'btnOk', 60000));
      await waitForBox(page, 'btnOk', 10000, false);
      await sleep(1700); // the title's veil takes no taps

      // The privacy page (its text the server's, asked for at the start), and closed again.
      await tap(page, await waitForBox(page, 'stepMC.privacyLink'));
      await tap(page, await waitForBox(page, 'btnClose', 10000).then(async box => {
        await sleep(1500);
        await page.screenshot({ path: process.env.PUPPY_WEB_PRIVACY_SHOT || '/dev/null', type: 'png' }).catch(() => {});
        return box;
      }));
      assert.ok(devserver.log().some(l => l.includes('privacy.mobile.html')), 'the privacy text was never asked for');
      await waitForBox(page, 'btnClose', 10000, false);

      await tap(page, await waitForBox(page, 'stepMC.btnPlay'));
      const puppy = await waitForBox(page, 'p1');
      await sleep(1700);
      await tap(page, puppy);
      await waitForBox(page, 'beat', 30000);
      await sleep(1700);

      // A finger drags the swatter across the scene: it follows the finger.
      const from = { x: 300, y: 400 }, to = { x: 700, y: 300 };
      await page.touchscreen.touchStart(from.x, from.y);
      for (let i = 1; i <= 10; i++)
        await page.touchscreen.touchMove(from.x + (to.x - from.x) * i / 10, from.y + (to.y - from.y) * i / 10);
      await sleep(300);
      const swatter = centre(await boxOf(page, 'beat'));
      await page.touchscreen.touchEnd();
      assert.ok(Math.hypot(swatter.x - to.x, swatter.y - to.y) < 250,
        `the swatter at ${JSON.stringify(swatter)} did not follow the finger to ${JSON.stringify(to)}`);

      const before = await keptFiles(page);
      assert.ok(before.some(f => f.includes('corvaneinstalledList')), 'no installed-games record: ' + before.join(' '));
      assert.ok(before.some(f => f.endsWith('/rt.deviceIds.json')), 'the device id is not kept as on the desktop');

      // Hidden, the tab saves its files; after a reload they are there, and the bar does not ask again.
      await page.reload({ waitUntil: 'load' });
      await waitForBox(page, 'stepMC.btnPlay', 60000);
      const after = await keptFiles(page);
      for (const file of before) assert.ok(after.includes(file), `${file} lost in the reload`);
      await sleep(5000);
      const bar = await boxOf(page, 'btnOk');
      assert.ok(!bar || !bar.visible, 'the consent bar asked again after a reload');
      const deviceIds = devserver.log().filter(l => l.includes('getAuth')).map(l => /udid=(\w+)/.exec(l)[1]);
      assert.ok(deviceIds.length >= 2 && deviceIds.every(id => id === deviceIds[0]), 'the device id changed: ' + deviceIds);

      // Installable: the browser finds nothing wrong with the manifest, its icons or the worker.
      const cdp = await page.target().createCDPSession();
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      assert.deepStrictEqual(installabilityErrors, []);

      // Offline: with the page's server gone, the service worker has every file.
      await look(page, () => navigator.serviceWorker.ready.then(() => true));
      server.close();
      server.closeAllConnections();
      await page.reload({ waitUntil: 'load' });
      await waitForBox(page, 'stepMC.btnPlay', 60000);
      assert.deepStrictEqual(log.matching(/^pageerror/), []);
    } finally {
      await browser.close();
      server.close();
      devserver.stop();
    }
  });
