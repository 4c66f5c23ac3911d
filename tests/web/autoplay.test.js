// The built-in player plays the whole game twice in the page as `--autoplay` does on the desktop,
// against the development server: the same scenes in the same order (read from the console as the
// desktop's test reads standard output), the same pictures of every scene up to outlines, the same
// authorisation request. Then, where the player left the game, a tap opens the more-games panel.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { launch, Console, servePage, boxOf, sleep, ROOT } = require('./browser');
const { startDevServer } = require('./devserver');

const PET = '1';
const SEED = '7';
const DESKTOP = path.join(ROOT, 'build/src/puppysalon');
// Most scenes are the desktop's pixels but for outlines and a small prop the game draws at random
// (a toy on the table: on a real clock the frames draw the random numbers in another order than
// on the desktop's virtual one, about 0.5 % of the picture); the rest differ where things move on
// their own (flies, bubbles).
const STILL_SCENE_PIXELS = 0.015;
const MOVING_SCENE_PIXELS = 0.07;
const STILL_SCENES = 12;

function desktopRun(devserver, snapshots) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'puppysalon-desktop-'));
  try {
    const out = execFileSync(DESKTOP, ['--headless', '--autoplay', '--snapshots', snapshots], {
      env: { ...process.env, ...devserver.env, PUPPY_AUTOPLAY_PET: PET, PUPPY_SEED: SEED, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy',
        PUPPY_PRIVATE_DIR: `${home}/private`, PUPPY_DOCUMENTS_DIR: `${home}/documents`, PUPPY_HOME_DIR: `${home}/home` },
      stdio: ['ignore', 'pipe', 'ignore'], timeout: 300000 });
    return out.toString().split('\n');
  } finally {
    fs.rmSync(home, { recursive: true, force: true });
  }
}

function differentPixels(a, b) {
  try {
    execFileSync('compare', ['-metric', 'AE', '-fuzz', '25%', a, b, 'null:'], { stdio: 'pipe' });
    return 0;
  } catch (e) {
    const count = parseFloat(e.stderr.toString());
    if (Number.isNaN(count)) throw new Error(`compare failed on ${a}: ${e.stderr}`);
    return count;
  }
}
const authorisation = lines => lines.filter(l => l.includes('getAuth')).map(l => l.replace(/udid=[0-9a-f]+/, 'udid=ID'));

test('the built-in player plays the game in the page as on the desktop', { timeout: 1500000 }, async () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'puppysalon-web-autoplay-'));
  // No consent bar: it comes when the server answers, which differs between the two clocks.
  const devserver = await startDevServer(['--consent', 'false']);
  const { server, url } = await servePage();
  const browser = await launch(['--ignore-certificate-errors']);
  try {
    const desktopLines = desktopRun(devserver, path.join(work, 'desktop'));
    const desktopAuth = authorisation(devserver.log());
    assert.strictEqual(desktopAuth.length, 1, devserver.log().join('\n'));

    const page = await browser.newPage();
    await page.setViewport({ width: 1024, height: 768 });
    const log = new Console(page);
    await page.goto(`${url}?autoplay&snapshots&nofullscreen&pet=${PET}&seed=${SEED}&${devserver.query}`, { waitUntil: 'load' });
    await log.waitFor(/^page: exit /, 1200000);

    const scenes = lines => lines.filter(l => /^autoplay: scene /.test(l));
    assert.deepStrictEqual(scenes(log.lines), scenes(desktopLines));
    assert.strictEqual(scenes(log.lines).length, 32);
    assert.deepStrictEqual(log.matching(/^page: exit /), ['page: exit 0']);
    assert.deepStrictEqual(authorisation(devserver.log()), [...desktopAuth, ...desktopAuth],
      'the page asked for its authorisation otherwise than the desktop');

    // Every picture the player took, beside the desktop's of the same puppy.
    const shots = await page.evaluate(() => Module.FS.readdir('/snapshots').filter(n => n.endsWith('.png')));
    fs.mkdirSync(path.join(work, 'web'));
    for (const name of shots) {
      const bytes = await page.evaluate(n => {
        const data = Module.FS.readFile('/snapshots/' + n);
        let text = '';
        for (let i = 0; i < data.length; i += 8192) text += String.fromCharCode.apply(null, data.subarray(i, i + 8192));
        return btoa(text);
      }, name);
      fs.writeFileSync(path.join(work, 'web', name), Buffer.from(bytes, 'base64'));
    }
    const enter = shots.filter(n => /^pass1-scene-\d\d-enter\.png$/.test(n));
    assert.strictEqual(enter.length, 16, shots.join(' '));
    const shares = enter.map(name => {
      const desktop = path.join(work, 'desktop', name);
      assert.ok(fs.existsSync(desktop), `the desktop took no ${name}`);
      return { name, share: differentPixels(path.join(work, 'web', name), desktop) / (1024 * 768) };
    });
    const report = shares.map(s => `${s.name}: ${(100 * s.share).toFixed(2)} %`).join('\n');
    assert.ok(shares.every(s => s.share <= MOVING_SCENE_PIXELS), `pictures unlike the desktop's (in ${work}):\n${report}`);
    assert.ok(shares.filter(s => s.share <= STILL_SCENE_PIXELS).length >= STILL_SCENES,
      `too few scenes as the desktop draws them (in ${work}):\n${report}`);

    // Where the player left it, the finale's more-games button opens the panel with the server's games.
    const button = await boxOf(page, 'btnMoreGame');
    assert.ok(button && button.visible, 'no more-games button on the finale');
    const click = box => page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    const shown = async (name, want) => {
      for (let i = 0; i < 50; i++) {
        const box = await boxOf(page, name);
        if (Boolean(box && box.visible) === want) return box;
        await sleep(200);
      }
      throw new Error(`${name} ${want ? 'never shown' : 'still shown'}`);
    };
    await click(button);
    await shown('btnInstall', true); // a row of the server's games
    await sleep(1500); // their icons
    await page.screenshot({ path: path.join(work, 'moregames.png') });
    await click(await shown('btnClose', true));
    await shown('btnInstall', false);
    assert.deepStrictEqual(log.matching(/^pageerror/), []);
    if (!process.env.PUPPY_WEB_KEEP) fs.rmSync(work, { recursive: true, force: true });
    else console.log(`pictures kept in ${work}`);
  } finally {
    await browser.close();
    server.close();
    devserver.stop();
  }
});
