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
    '--autoplay-policy=no-user-gesture-required', ...extraArgs];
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

// A named object's box on the page, from where the game places it on its stage.
async function boxOf(page, objectPath) {
  return page.evaluate(name => {
    const found = JSON.parse(Module.ccall('puppy_page_bounds', 'string', ['string'], [name]));
    if (!found) return null;
    const canvas = document.getElementById('canvas').getBoundingClientRect();
    const sx = canvas.width / found.stageWidth, sy = canvas.height / found.stageHeight; // stretched over the canvas
    return { x: canvas.left + found.x * sx, y: canvas.top + found.y * sy, width: found.width * sx,
      height: found.height * sy, visible: found.visible };
  }, objectPath);
}

module.exports = { launch, Console, servePage, boxOf, ROOT, PAGE_DIR };
