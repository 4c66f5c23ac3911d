// Headless Chromium (the system's, found on PATH or in $PUPPY_CHROMIUM) driven by puppeteer-core,
// and the page served from build/web on loopback. Each browser gets a fresh profile.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const puppeteer = require('puppeteer-core');
const { serve } = require('./serve');

const ROOT = path.resolve(__dirname, '../..');
const PAGE_DIR = process.env.PUPPY_WEB_PAGE || path.join(ROOT, 'build/web');

function chromiumPath() {
  if (process.env.PUPPY_CHROMIUM) return process.env.PUPPY_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try { return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim(); } catch (e) { /* next */ }
  }
  throw new Error('no chromium on PATH (set PUPPY_CHROMIUM)');
}

async function launch(extraArgs = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'puppysalon-chromium-'));
  const args = ['--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
    ...extraArgs];
  // Sound needs no tap unless the test asks for the browser's usual policy.
  if (!extraArgs.some(a => a.startsWith('--autoplay-policy='))) args.push('--autoplay-policy=no-user-gesture-required');
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox'); // Chromium will not start as root otherwise
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: 'new', args, userDataDir: profile,
    protocolTimeout: 600000 });
  browser.on('disconnected', () => fs.rm(profile, { recursive: true, force: true, maxRetries: 5 }, () => {}));
  return browser;
}

// The page's console as lines, with waits for a line that matches.
class Console {
  constructor(page) {
    this.lines = [];
    this.waiters = [];
    page.on('console', message => this.add(message.text()));
    page.on('pageerror', error => this.add('pageerror: ' + error.message));
  }
  add(text) {
    for (const line of text.split('\n')) {
      this.lines.push(line);
      if (process.env.PUPPY_WEB_VERBOSE) console.log('[page] ' + line);
    }
    this.waiters = this.waiters.filter(w => !this.lines.some(l => w.pattern.test(l)) || (w.resolve(), false));
  }
  waitFor(pattern, timeoutMs) {
    if (this.lines.some(l => pattern.test(l))) return Promise.resolve();
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`no console line ${pattern} in ${timeoutMs} ms; the last:\n` +
        this.lines.slice(-15).join('\n'))), timeoutMs);
      this.waiters.push({ pattern, resolve: () => { clearTimeout(timer); resolve(); } });
    });
  }
  matching(pattern) { return this.lines.filter(l => pattern.test(l)); }
}

async function servePage(options) {
  if (!fs.existsSync(path.join(PAGE_DIR, 'puppysalon.wasm'))) throw new Error(`no web build in ${PAGE_DIR} (scripts/web)`);
  const server = await serve(PAGE_DIR, options);
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

// Reads the page without acting as the player: puppeteer's evaluate counts as a tap (user
// activation), which would unlock the sound and full screen before the player's own first tap.
const sessions = new WeakMap();
async function look(page, fn, ...args) {
  if (!sessions.has(page)) sessions.set(page, page.target().createCDPSession());
  const { result, exceptionDetails } = await (await sessions.get(page)).send('Runtime.evaluate', {
    expression: `(${fn})(...${JSON.stringify(args)})`, returnByValue: true, awaitPromise: true, userGesture: false });
  if (exceptionDetails) throw new Error((exceptionDetails.exception && exceptionDetails.exception.description) || exceptionDetails.text);
  return result.value;
}

// Waits until fn, read from the page, answers something true; returns that answer.
async function lookUntil(page, what, fn, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const answer = await look(page, fn).catch(() => null);
    if (answer) return answer;
    if (Date.now() > end) throw new Error(`${what}: not within ${timeoutMs} ms`);
    await sleep(100);
  }
}

// A named object's box on the page, from where the game places it on its stage.
async function boxOf(page, objectPath) {
  return look(page, name => {
    const found = JSON.parse(Module.ccall('puppy_page_bounds', 'string', ['string'], [name]));
    if (!found) return null;
    const canvas = document.getElementById('canvas').getBoundingClientRect();
    const sx = canvas.width / found.stageWidth, sy = canvas.height / found.stageHeight; // stretched over the canvas
    return { x: canvas.left + found.x * sx, y: canvas.top + found.y * sy, width: found.width * sx,
      height: found.height * sy, visible: found.visible };
  }, objectPath);
}

// A tablet held sideways, and a player's finger on it.
const TABLET = { width: 1024, height: 768, isMobile: true, hasTouch: true, deviceScaleFactor: 1 };
const sleep = ms => new Promise(r => setTimeout(r, ms));
const centre = box => ({ x: box.x + box.width / 2, y: box.y + box.height / 2 });
async function tap(page, box) {
  const at = centre(box);
  await page.touchscreen.tap(at.x, at.y);
}

// The simulated adverts come between scenes; a player closes them.
async function closeAdvert(page) {
  for (const button of ['simOverlay.simClose', 'simOverlay.simLater']) {
    const box = await boxOf(page, button).catch(() => null);
    if (box && box.visible && box.width > 0) {
      await sleep(1000);
      await tap(page, box);
      return true;
    }
  }
  return false;
}

// Waits until the named object is shown (or gone), closing adverts that come meanwhile.
async function waitForBox(page, name, timeoutMs = 30000, visible = true) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    if (await closeAdvert(page)) continue;
    const box = await boxOf(page, name).catch(() => null);
    if (box && box.visible === visible && box.width > 0) return box;
    if (!visible && (!box || !box.visible)) return box;
    if (Date.now() > end) throw new Error(`${name} not ${visible ? 'shown' : 'gone'} in ${timeoutMs} ms`);
    await sleep(200);
  }
}

// The files the game keeps, under the page's home folder (IndexedDB).
function keptFiles(page) {
  return look(page, () => {
    const found = [];
    const walk = dir => {
      for (const name of Module.FS.readdir(dir)) {
        if (name === '.' || name === '..') continue;
        const full = dir + '/' + name;
        if (Module.FS.isDir(Module.FS.stat(full).mode)) walk(full); else found.push(full);
      }
    };
    walk('/home/web_user');
    return found;
  });
}

module.exports = { launch, Console, servePage, look, lookUntil, boxOf, TABLET, sleep, centre, tap, waitForBox, keptFiles, ROOT, PAGE_DIR };
