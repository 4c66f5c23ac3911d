// The page around the game's module: its address's switches, the files kept in IndexedDB, the
// browser's events the game hears of (tab hidden, back gesture), full screen and sound on the
// first tap, and the service worker that keeps the game for offline play.
(() => {
  'use strict';
  const params = new URLSearchParams(location.search);
  const status = document.getElementById('status');
  const canvas = document.getElementById('canvas');
  const log = text => console.log(text);

  // The module's threads need cross-origin isolation. A host that cannot send the headers gets
  // them from the service worker, which controls the page after one reload.
  async function isolate() {
    if (!('serviceWorker' in navigator)) return;
    const registration = await navigator.serviceWorker.register('sw.js').catch(e => {
      log('page: no service worker: ' + e.message);
      return null;
    });
    if (!registration || self.crossOriginIsolated) return;
    await navigator.serviceWorker.ready;
    if (!sessionStorage.getItem('puppysalon-isolating')) { // once: no reload loop where it cannot work
      sessionStorage.setItem('puppysalon-isolating', '1');
      location.reload();
      return new Promise(() => {});
    }
  }

  // The command line the address gives: ?autoplay, ?stats and ?snapshots (the player's pictures,
  // into /snapshots of the page's memory) as on the desktop.
  function commandLine() {
    const args = [];
    if (params.has('autoplay')) args.push('--autoplay');
    if (params.has('stats')) args.push('--stats');
    if (params.has('snapshots')) args.push('--snapshots', '/snapshots');
    return args;
  }

  // Development: ?setting.NAME=value is the desktop's PUPPY_SETTING_NAME (a server on loopback).
  function environment(env) {
    env.PUPPY_ASSETS = '/puppysalon';
    if (params.has('pet')) env.PUPPY_AUTOPLAY_PET = params.get('pet');
    if (params.has('seed')) env.PUPPY_SEED = params.get('seed'); // the same draws as a desktop run's
    for (const [key, value] of params) {
      const name = key.startsWith('setting.') && key.slice(8);
      if (name && /^[A-Z][A-Z0-9_]*$/.test(name)) env['PUPPY_SETTING_' + name] = value;
    }
  }

  // The storage roots live under the home folder, kept in IndexedDB. Writes reach IndexedDB soon
  // after they are made, and at once when the tab is hidden or closed.
  const HOME = '/home/web_user';
  let syncing = false, again = false, timer = 0;
  function flush() {
    clearTimeout(timer);
    timer = 0;
    if (syncing) { again = true; return; }
    syncing = true;
    Module.FS.syncfs(false, error => {
      syncing = false;
      if (error) log('page: storage not saved: ' + error);
      if (again) { again = false; flush(); }
    });
  }
  function soon() { if (!timer) timer = setTimeout(flush, 250); }
  function mountStorage() {
    const FS = Module.FS;
    FS.mkdirTree(HOME);
    FS.mount(Module.IDBFS, {}, HOME);
    Module.addRunDependency('storage');
    FS.syncfs(true, error => {
      if (error) log('page: storage not loaded: ' + error);
      Module.removeRunDependency('storage');
    });
    const close = FS.close;
    FS.close = stream => {
      const wrote = stream.path && stream.path.startsWith(HOME) && (stream.flags & 3) !== 0;
      const result = close(stream);
      if (wrote) soon();
      return result;
    };
    for (const name of ['rename', 'unlink', 'rmdir']) {
      const original = FS[name];
      FS[name] = (...args) => { const result = original(...args); soon(); return result; };
    }
  }

  function onPageEvents() {
    document.addEventListener('visibilitychange', () => {
      const hidden = document.visibilityState === 'hidden';
      if (hidden) flush();
      if (Module._puppy_page_visibility) Module._puppy_page_visibility(hidden ? 1 : 0);
    });
    addEventListener('pagehide', flush);
    // The browser's back gesture is the game's back key; the page stays.
    history.pushState({ puppysalon: true }, '');
    addEventListener('popstate', () => {
      history.pushState({ puppysalon: true }, '');
      if (Module._puppy_page_back) Module._puppy_page_back();
    });
    // The first tap may take the page full screen and lets sound play.
    const firstTap = event => {
      canvas.removeEventListener('pointerup', firstTap);
      if (event.pointerType === 'touch' && document.fullscreenEnabled && !document.fullscreenElement &&
          !matchMedia('(display-mode: fullscreen)').matches && !params.has('nofullscreen'))
        document.documentElement.requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
      const audio = Module.SDL2 && Module.SDL2.audioContext;
      if (audio && audio.state === 'suspended') audio.resume();
    };
    canvas.addEventListener('pointerup', firstTap);
    canvas.focus();
  }

  window.Module = {
    canvas,
    arguments: commandLine(),
    print: log,
    printErr: log,
    preRun: [() => { environment(Module.ENV); mountStorage(); }],
    onRuntimeInitialized: () => { status.classList.add('gone'); onPageEvents(); },
    onGameExit: code => { log('page: exit ' + code); window.puppyExitCode = code; flush(); },
    setStatus: text => { if (text) status.textContent = text; },
  };

  // The game speaks the browser's first language; these are written with the large faces.
  function needsLargeScripts() {
    const language = ((navigator.languages && navigator.languages[0]) || navigator.language || '').toLowerCase();
    return /^(ja|ko|zh|ar|fa|ur|he|iw|th|hi|mr|ne|bn)\b/.test(language) || params.has('allfonts');
  }

  function load(src) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = src;
      script.onload = resolve;
      script.onerror = () => reject(new Error('cannot load ' + src));
      document.body.appendChild(script);
    });
  }

  isolate()
    .then(() => {
      if (!self.crossOriginIsolated) throw new Error('this browser cannot run the game here (no cross-origin isolation)');
      return load('puppysalon.data.js');
    })
    .then(() => needsLargeScripts() && load('puppysalon-fonts.data.js'))
    .then(() => load('puppysalon.js'))
    .catch(e => { status.textContent = e.message; log('page: ' + e.message); });
})();
