// The page in headless Chromium on a 360x800 touch phone: a wallet set up through the store,
// Play tapped, the collector dragged, the panel opened, an upgrade bought; after a reload the
// browser's storage still holds the purchase.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { findChromium, launchPhone } from '../browser.mjs';
import { serve } from '../serve.mjs';

const web = process.env.PICKFALL_WEB_BUILD;
const native = process.env.PICKFALL_NATIVE_BINARY;
const WALLET = ['cobre', 'rubi', 'oro', 'diamante', 'esmeralda'];
const START = 100000;

function skipReason() {
  if (!web || !native) return 'PICKFALL_WEB_BUILD and PICKFALL_NATIVE_BINARY are not set';
  if (!findChromium()) return 'no Chromium here (install Debian\'s chromium, or set PICKFALL_CHROMIUM)';
  return false;
}

// The files of the save folder as the browser keeps them (IDBFS: one IndexedDB database named
// after the mount point, a record per path). Run on a page of the game's origin that is not
// the game, so nothing writes meanwhile.
async function readSaves(page) {
  return page.evaluate(() => new Promise((ok, fail) => {
    const open = indexedDB.open('/save');
    open.onerror = () => fail(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const tx = db.transaction('FILE_DATA', 'readonly');
      const store = tx.objectStore('FILE_DATA');
      const files = {};
      const cursor = store.openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) { db.close(); ok(files); return; }
        if (c.value.contents) {
          let s = '';
          const bytes = new Uint8Array(c.value.contents);
          for (let i = 0; i < bytes.length; i += 8192) s += String.fromCharCode(...bytes.subarray(i, i + 8192));
          files[c.key] = btoa(s);
        }
        c.continue();
      };
    };
  }));
}

// Replaces the store's files in the browser's storage; `files` maps a name in /save to
// base64 contents, null to remove it.
async function writeSaves(page, files) {
  await page.evaluate((files) => new Promise((ok, fail) => {
    const open = indexedDB.open('/save');
    open.onerror = () => fail(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const tx = db.transaction('FILE_DATA', 'readwrite');
      const store = tx.objectStore('FILE_DATA');
      for (const [name, b64] of Object.entries(files)) {
        const key = '/save/' + name;
        if (b64 === null) { store.delete(key); continue; }
        const raw = atob(b64);
        const bytes = new Uint8Array(raw.length);
        for (let i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
        store.put({ timestamp: new Date(), mode: 0o100644, contents: bytes }, key);
      }
      tx.oncomplete = () => { db.close(); ok(); };
      tx.onerror = () => fail(tx.error);
    };
  }), files);
}

// Runs `pickfall prefs` on the store as the browser holds it; returns [stdout, new files].
function withStore(saves, args) {
  const dir = mkdtempSync(join(tmpdir(), 'pickfall-store-'));
  try {
    const names = ['prefs.sqlite3', 'prefs.sqlite3-wal', 'prefs.sqlite3-shm'];
    for (const n of names) {
      const b64 = saves['/save/' + n];
      if (b64) writeFileSync(join(dir, n), Buffer.from(b64, 'base64'));
    }
    const out = execFileSync(native, ['prefs', '--data-dir', dir, ...args], { encoding: 'utf8' });
    const files = {};
    for (const n of names) files[n] = existsSync(join(dir, n)) ? readFileSync(join(dir, n)).toString('base64') : null;
    return [out, files];
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// An int key as stored; absent reads as 0, as the game's table has it for these keys.
function storedInt(saves, key) {
  const [out] = withStore(saves, ['list']);
  const line = out.split('\n').find((l) => l.startsWith(`${key} int `));
  return line ? Number(line.split(' ')[2]) : 0;
}

async function waitForGame(page) {
  await page.waitForFunction(() => window.pickfall && pickfall.frames > 20 && pickfall.storage === 'ok',
    null, { timeout: 30000 });
}

async function where(page, name, timeout = 15000) {
  const handle = await page.waitForFunction((n) => pickfall.where(n), name, { timeout });
  return handle.jsonValue();
}

// A finger drag through Chromium's touch input.
async function drag(cdp, from, to, steps = 12) {
  const point = (p) => [{ x: p.x, y: p.y, id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(from) });
  for (let i = 1; i <= steps; i++) {
    const p = { x: from.x + (to.x - from.x) * i / steps, y: from.y + (to.y - from.y) * i / steps };
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(p) });
    await new Promise((r) => setTimeout(r, 30));
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

test('on a touch phone an upgrade bought in the panel is still stored after a reload',
  { skip: skipReason(), timeout: 180000 }, async () => {
    const server = await serve(web, 0);
    const origin = `http://127.0.0.1:${server.address().port}`;
    const phone = await launchPhone({ dpr: 2 });
    try {
      const page = phone.context.pages()[0] || await phone.context.newPage();
      const errors = [];
      page.on('pageerror', (e) => errors.push(e.message));

      // First visit: the game makes its store and the page copies it to the browser's storage.
      await page.goto(`${origin}/pickfall.html`);
      await waitForGame(page);
      assert.equal(await page.evaluate(() => Module.canvas.width), 720, 'the canvas is drawn at the device-pixel ratio');
      await page.waitForFunction(() => pickfall.syncs > 0);
      await page.goto(`${origin}/manifest.webmanifest`);

      // A full wallet, written by the store's own tool.
      let saves = await readSaves(page);
      assert.ok(saves['/save/prefs.sqlite3'], 'the store reached the browser\'s storage');
      let files = {};
      for (const m of WALLET) {
        const [, next] = withStore({ ...saves, ...prefixed(files) }, ['set', m, 'int', String(START)]);
        files = next;
      }
      await writeSaves(page, files);
      saves = await readSaves(page);
      const tierBefore = storedInt(saves, 'TipoPico');
      assert.equal(storedInt(saves, 'cobre'), START);

      // Play, drag the collector, open the panel, buy the next pickaxe.
      await page.goto(`${origin}/pickfall.html`);
      await waitForGame(page);
      const play = await where(page, 'PlayButton');
      await page.touchscreen.tap(play.x, play.y);
      await where(page, 'AppearPanel');
      const cdp = await phone.context.newCDPSession(page);
      await page.waitForTimeout(1500);  // the scene's opening settles
      const c0 = await where(page, 'Collector');
      const target = { x: 120, y: 520 };
      await drag(cdp, { x: 240, y: 420 }, target);
      const c1 = await where(page, 'Collector');
      assert.ok(Math.hypot(c1.x - c0.x, c1.y - c0.y) > 40, `the collector followed the finger (${JSON.stringify([c0, c1])})`);
      const panel = await where(page, 'AppearPanel');
      await page.touchscreen.tap(panel.x, panel.y);
      const buy = await where(page, 'picoButton');
      await page.touchscreen.tap(buy.x, buy.y);
      // The store commits within a second; the page copies it out after that frame.
      const syncs = await page.evaluate(() => pickfall.syncs);
      await page.waitForTimeout(2500);
      assert.ok(await page.evaluate((n) => pickfall.syncs > n, syncs), 'the page copied the commit out');

      // Reload: the game starts from the browser's storage, plays a little, and is left.
      await page.reload();
      await waitForGame(page);
      await page.waitForTimeout(1500);
      await page.goto(`${origin}/manifest.webmanifest`);
      saves = await readSaves(page);
      assert.equal(storedInt(saves, 'TipoPico'), tierBefore + 1, 'the purchase is kept');
      const left = WALLET.map((m) => storedInt(saves, m));
      assert.ok(left.some((v) => v < START) && left.every((v) => v <= START), `paid for: ${left}`);
      assert.deepEqual(errors, []);
    } finally {
      await phone.close();
      server.close();
    }
  });

function prefixed(files) {
  const out = {};
  for (const [n, v] of Object.entries(files)) out['/save/' + n] = v;
  return out;
}
