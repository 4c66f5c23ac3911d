// The development server (build/server/puppysalon-devserver) on free loopback ports for a test.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawn } = require('child_process');
const { ROOT } = require('./browser');

async function startDevServer(extraArgs = []) {
  const binary = path.join(ROOT, 'build/server/puppysalon-devserver');
  if (!fs.existsSync(binary)) throw new Error(`no development server at ${binary} (scripts/build)`);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'puppysalon-devserver-'));
  const logFile = path.join(dir, 'requests.log');
  // It stops when its standard input closes, even if the test dies.
  const child = spawn(binary, ['--api-port', '0', '--http-port', '0', '--log', logFile, '--watch-stdin', ...extraArgs],
    { stdio: ['pipe', 'pipe', 'inherit'] });
  const ports = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', chunk => {
      out += chunk;
      const found = /^api=(\d+) http=(\d+)$/m.exec(out);
      if (found) resolve({ api: +found[1], http: +found[2] });
    });
    child.on('exit', code => reject(new Error(`the development server ended (${code}) before printing its ports`)));
  });
  return {
    ports,
    // The page's address switches that point the game at this server.
    query: `setting.PROMO_HOST=127.0.0.1:${ports.api}&setting.PROMO_IMAGE_HOST=127.0.0.1:${ports.http}` +
      `&setting.PRIVACY_HOST=127.0.0.1:${ports.http}`,
    env: { PUPPY_SETTING_PROMO_HOST: `127.0.0.1:${ports.api}`, PUPPY_SETTING_PROMO_IMAGE_HOST: `127.0.0.1:${ports.http}`,
      PUPPY_SETTING_PRIVACY_HOST: `127.0.0.1:${ports.http}`,
      PUPPY_SETTING_CA_FILE: path.join(ROOT, 'build/devcert/ca.pem') },
    log: () => (fs.existsSync(logFile) ? fs.readFileSync(logFile, 'utf8').split('\n').filter(Boolean) : []),
    stop: () => { child.stdin.end(); child.kill(); fs.rmSync(dir, { recursive: true, force: true }); },
  };
}

module.exports = { startDevServer };
