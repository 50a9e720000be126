// The page around the game: saves on the browser's storage (IDBFS), one tab at a time, sound
// after the first gesture, and a hidden page pausing the game.
var pickfall = (function () {
  var SAVE_DIR = '/save';
  var page = { firstFrameMs: -1, frames: 0, storage: 'starting', syncs: 0 };
  var storageOff = false;
  var syncing = false;
  var syncAgain = false;
  var lastStamp = '';

  function notice(text) {
    var el = document.getElementById('notice');
    if (!el) return;
    el.textContent = text;
    el.hidden = false;
    setTimeout(function () { el.hidden = true; }, 8000);
  }

  // Said once: the game goes on, in memory only.
  function storageRefused(why) {
    if (storageOff) return;
    storageOff = true;
    page.storage = 'refused';
    console.warn('Pickfall: the browser refuses storage (' + why + '); nothing is saved');
    notice('This browser keeps no data for this page (private window or full storage): ' +
           'you can play, but progress is lost when the page closes.');
  }

  function sync() {
    if (storageOff) return;
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    // false: from memory to the browser's storage.
    FS.syncfs(false, function (err) {
      syncing = false;
      page.syncs++;
      if (err) storageRefused(err.message || err);
      if (syncAgain) { syncAgain = false; sync(); }
    });
  }

  // What the game wrote since the last look: the files' times in the save folder.
  function saveStamp() {
    var stamp = '';
    var names = FS.readdir(SAVE_DIR);
    for (var i = 0; i < names.length; i++) {
      if (names[i] === '.' || names[i] === '..') continue;
      var st = FS.stat(SAVE_DIR + '/' + names[i]);
      stamp += names[i] + ':' + st.mtime.getTime() + ':' + st.size + ';';
    }
    return stamp;
  }

  function afterFrame() {
    page.frames++;
    if (page.firstFrameMs < 0) {
      page.firstFrameMs = performance.now();
      var loading = document.getElementById('loading');
      if (loading) loading.hidden = true;
    }
    if (storageOff) return;
    var stamp = saveStamp();
    if (stamp !== lastStamp) {
      lastStamp = stamp;
      sync();
    }
  }

  function refuseSecondTab() {
    page.storage = 'other-tab';
    var el = document.getElementById('blocked');
    if (el) el.hidden = false;
    var canvas = document.getElementById('canvas');
    if (canvas) canvas.hidden = true;
    var loading = document.getElementById('loading');
    if (loading) loading.hidden = true;
    console.warn('Pickfall is already open in another tab of this browser');
  }

  // Loads the saves into memory before the game opens its store.
  function openStorage(done) {
    FS.mkdir(SAVE_DIR);
    try {
      if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('no IndexedDB');
      FS.mount(IDBFS, {}, SAVE_DIR);
    } catch (e) {
      storageRefused(e.message || e);
      done();
      return;
    }
    // true: from the browser's storage to memory.
    FS.syncfs(true, function (err) {
      if (err) storageRefused(err.message || err);
      else page.storage = 'ok';
      if (navigator.storage && navigator.storage.persist) navigator.storage.persist();
      done();
    });
  }

  // A second tab would keep its own copy of the saves and overwrite the first tab's.
  function holdTheSaves(then) {
    if (!navigator.locks || !navigator.locks.request) {
      console.warn('Pickfall: no Web Locks here; a second tab is not detected');
      then();
      return;
    }
    navigator.locks.request('pickfall-saves', { ifAvailable: true }, function (lock) {
      if (!lock) {
        refuseSecondTab();
        return undefined;
      }
      then();
      return new Promise(function () {});  // held as long as the page lives
    });
  }

  function resumeAudio() {
    var sdl = Module['SDL2'];
    var ctx = sdl && sdl.audioContext;
    if (ctx && ctx.state === 'suspended' && !document.hidden) ctx.resume();
  }

  function onVisibility() {
    var visible = !document.hidden;
    var sdl = Module['SDL2'];
    if (sdl && sdl.audioContext) {
      if (visible) resumeAudio(); else sdl.audioContext.suspend();
    }
    if (Module['_pickfall_page_visible'] && page.frames > 0) Module['_pickfall_page_visible'](visible ? 1 : 0);
    if (!visible) sync();
  }

  function fitCanvas() {
    // The game asks SDL for the drawable size; SDL follows the canvas's CSS size.
    window.dispatchEvent(new Event('resize'));
  }

  // For a person or a test looking in from the console.
  page.log = function () {
    try { return FS.readFile(SAVE_DIR + '/pickfall.log', { encoding: 'utf8' }); } catch (e) { return ''; }
  };
  page.heapBytes = function () { return HEAPU8.length; };
  // Page coordinates (CSS pixels) of what the game shows under `name`, or null.
  page.where = function (name) {
    var text = Module['ccall']('pickfall_where', 'string', ['string'], [name]);
    if (!text) return null;
    var canvas = Module['canvas'];
    var box = canvas.getBoundingClientRect();
    var xy = text.split(' ').map(Number);
    return { x: box.left + xy[0] * box.width / canvas.width,
             y: box.top + xy[1] * box.height / canvas.height };
  };

  Module['arguments'] = ['play', '--data-dir', SAVE_DIR];
  Module['canvas'] = document.getElementById('canvas');
  Module['pickfallAfterFrame'] = afterFrame;
  Module['pickfallEnded'] = function () { sync(); };
  Module['preRun'] = (Module['preRun'] || []).concat([function () {
    addRunDependency('pickfall-saves');
    holdTheSaves(function () {
      openStorage(function () { removeRunDependency('pickfall-saves'); });
    });
  }]);

  ['pointerup', 'touchend', 'keydown', 'click'].forEach(function (type) {
    document.addEventListener(type, resumeAudio, true);
  });
  document.addEventListener('visibilitychange', onVisibility);
  window.addEventListener('pagehide', function () { sync(); });
  window.addEventListener('orientationchange', fitCanvas);
  return page;
})();
