// The browser's own events reach the game as the desktop's do, on a tablet with real touch: the
// first tap unlocks the sound and asks for full screen (a refusal costs nothing), the back gesture
// and Escape are the back key, and a hidden tab is a focus loss that saves the files first.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { launch, Console, servePage, look, lookUntil, TABLET, sleep, tap, waitForBox } = require('./browser');
const { startDevServer } = require('./devserver');

// The browser's usual rule: no sound before the player has touched the page.
const SOUND_AFTER_A_TAP = '--autoplay-policy=document-user-activation-required';

// A new player's browser (its own profile) at the title, with the page's full-screen requests
// watched: whether a tap made them and what the browser answered; `refuse` makes it say no.
async function newPlayer(url, refuse = false) {
  const browser = await launch(['--ignore-certificate-errors', SOUND_AFTER_A_TAP]);
  const [page] = await browser.pages();
  await page.emulate({ viewport: TABLET, userAgent: await browser.userAgent() });
  await page.evaluateOnNewDocument(refuse => {
    window.fullScreenAsked = [];
    const ask = Element.prototype.requestFullscreen;
    Element.prototype.requestFullscreen = function (...args) {
      const request = { byTap: navigator.userActivation.isActive };
      window.fullScreenAsked.push(request);
      const answer = refuse ? Promise.reject(new TypeError('Permissions check failed')) : ask.apply(this, args);
      return answer.then(() => { request.granted = true; }, e => { request.granted = false; throw e; });
    };
  }, refuse);
  const log = new Console(page);
  await page.goto(url, { waitUntil: 'load' });
  await waitForBox(page, 'stepMC.btnPlay', 60000);
  return { browser, page, log };
}

const sound = page => look(page, () => Module.SDL2.audioContext.state);

// The page's server and the development server for a test's players.
async function withServers(body) {
  const devserver = await startDevServer();
  const { server, url } = await servePage();
  try {
    await body(`${url}?${devserver.query}`);
  } finally {
    server.close();
    devserver.stop();
  }
}

test('the first tap unlocks the sound and asks for full screen, granted or not', { timeout: 300000 }, () =>
  withServers(async url => {
    for (const refuse of [false, true]) {
      const { browser, page, log } = await newPlayer(url, refuse);
      try {
        assert.strictEqual(await sound(page), 'suspended', 'sound before any tap');
        await tap(page, await waitForBox(page, 'btnOk', 60000)); // the consent bar's Okay
        await waitForBox(page, 'btnOk', 10000, false);
        await lookUntil(page, 'the sound unlocked by the tap', () => Module.SDL2.audioContext.state === 'running');
        const asked = await lookUntil(page, 'the browser answering', () =>
          fullScreenAsked.length && 'granted' in fullScreenAsked[0] && fullScreenAsked);
        assert.deepStrictEqual(asked, [{ byTap: true, granted: !refuse }]);
        assert.strictEqual(await look(page, () => !!document.fullscreenElement), !refuse);
        // Either way the game goes on.
        await sleep(1700); // the title's veil takes no taps
        await tap(page, await waitForBox(page, 'stepMC.btnPlay'));
        await waitForBox(page, 'p1');
        assert.deepStrictEqual(log.matching(/^pageerror/), []);
      } finally {
        await browser.close();
      }
    }
  }));

// The leave dialog is up (or not) and the page is still the game's.
async function leaveDialog(page, shown) {
  await waitForBox(page, 'leave_ui', 10000, shown);
  assert.ok(await look(page, () => typeof Module._puppy_page_back === 'function'), 'the page left the game');
}

test('the back gesture and Escape are the back key, and a hidden tab pauses the game after saving', { timeout: 300000 },
  () => withServers(async url => {
    const { browser, page, log } = await newPlayer(url);
    try {
      await tap(page, await waitForBox(page, 'btnOk', 60000));
      await waitForBox(page, 'btnOk', 10000, false);
      await sleep(1700);

      // As the desktop's back key: the leave dialog opens, stays up on a second press, and the
      // player's No closes it.
      for (const [way, back] of [['the back gesture', () => page.goBack()], ['Escape', () => page.keyboard.press('Escape')]]) {
        await back();
        await leaveDialog(page, true).catch(e => assert.fail(`${way}: ${e.message}`));
        await back();
        await sleep(500);
        await leaveDialog(page, true).catch(e => assert.fail(`${way} again: ${e.message}`));
        await tap(page, await waitForBox(page, 'leave_ui.leaveui_no'));
        await leaveDialog(page, false);
      }

      // Another tab comes to the front: the page saves its files while the browser hides it, and
      // comes back with the resume panel, which the player's tap closes.
      await look(page, () => {
        window.saves = [];
        const syncfs = Module.FS.syncfs;
        Module.FS.syncfs = (populate, done) => {
          const save = { populate, inHiding: !!window.event && window.event.type === 'visibilitychange' };
          window.saves.push(save);
          return syncfs(populate, error => { save.done = !error; done(error); });
        };
        Module.FS.writeFile('/home/web_user/just-written', 'kept');
      });
      const other = await browser.newPage();
      await other.bringToFront();
      const saved = await lookUntil(page, 'a save on hiding', () => saves.find(s => s.inHiding && s.done));
      assert.strictEqual(saved.populate, false);
      assert.strictEqual(await look(page, () => new Promise((resolve, reject) => {
        const open = indexedDB.open('/home/web_user');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const read = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/home/web_user/just-written');
          read.onsuccess = () => resolve(read.result ? new TextDecoder().decode(read.result.contents) : null);
        };
      })), 'kept');
      await page.bringToFront();
      await other.close();
      await tap(page, await waitForBox(page, 'resume_ui', 10000));
      await waitForBox(page, 'resume_ui', 10000, false);
      assert.deepStrictEqual(log.matching(/^pageerror/), []);
    } finally {
      await browser.close();
    }
  }));
