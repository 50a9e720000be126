// The browser build's budgets, measured in headless Chromium on a 360x800 touch phone:
//   node web/measure.mjs BUILD_DIR [--dpr N] [--dive-seconds S] [--play-minutes M]
// Prints the wasm's gzipped size, the first drawn frame after navigation (fresh profile,
// median of five), the dive's animation-frame rate and 99th percentile, and the wasm heap
// after M minutes of play (the finger sweeping the collector meanwhile).
import { readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { join } from 'node:path';
import { launchPhone } from './browser.mjs';
import { serve } from './serve.mjs';

const args = process.argv.slice(2);
const dir = args[0] || 'build-web';
const opt = (name, def) => {
  const i = args.indexOf(name);
  return i >= 0 ? Number(args[i + 1]) : def;
};
const dpr = opt('--dpr', 1);
const diveSeconds = opt('--dive-seconds', 20);
const playMinutes = opt('--play-minutes', 5);

const kb = (n) => `${(n / 1024).toFixed(0)} KiB`;
const wasm = readFileSync(join(dir, 'pickfall.wasm'));
const js = readFileSync(join(dir, 'pickfall.js'));
const data = readFileSync(join(dir, 'pickfall.data'));
console.log(`wasm ${kb(wasm.length)}, gzipped ${kb(gzipSync(wasm, { level: 9 }).length)}; ` +
  `js gzipped ${kb(gzipSync(js, { level: 9 }).length)}; data (fonts) ${kb(data.length)}, ` +
  `gzipped ${kb(gzipSync(data, { level: 9 }).length)}`);

const server = await serve(dir, 0);
const url = `http://127.0.0.1:${server.address().port}/pickfall.html`;

async function open() {
  const phone = await launchPhone({ dpr });
  const page = phone.context.pages()[0] || await phone.context.newPage();
  return { phone, page };
}

const firsts = [];
for (let i = 0; i < 5; i++) {
  const { phone, page } = await open();
  await page.goto(url);
  await page.waitForFunction(() => window.pickfall && pickfall.firstFrameMs > 0, null, { timeout: 30000 });
  firsts.push(await page.evaluate(() => pickfall.firstFrameMs));
  await phone.close();
}
firsts.sort((a, b) => a - b);
console.log(`first frame after navigation: median ${firsts[2].toFixed(0)} ms ` +
  `(${firsts.map((f) => f.toFixed(0)).join(', ')})`);

const { phone, page } = await open();
await page.goto(url);
await page.waitForFunction(() => window.pickfall && pickfall.frames > 30, null, { timeout: 30000 });
const play = await (await page.waitForFunction(() => pickfall.where('PlayButton'))).jsonValue();
await page.touchscreen.tap(play.x, play.y);
await page.waitForFunction(() => pickfall.where('AppearPanel'), null, { timeout: 15000 });
await page.waitForTimeout(2000);

// Animation frames as the page sees them, while the game runs its dive.
const frames = await page.evaluate((seconds) => new Promise((ok) => {
  const t = [];
  const f0 = pickfall.frames;
  function tick(ts) {
    t.push(ts);
    if (ts - t[0] < seconds * 1000) requestAnimationFrame(tick);
    else ok({ t, game: pickfall.frames - f0 });
  }
  requestAnimationFrame(tick);
}), diveSeconds);
const dts = frames.t.slice(1).map((x, i) => x - frames.t[i]).sort((a, b) => a - b);
const span = (frames.t[frames.t.length - 1] - frames.t[0]) / 1000;
const pct = (p) => dts[Math.min(dts.length - 1, Math.floor(p * dts.length))];
console.log(`dive: ${(dts.length / span).toFixed(1)} animation frames a second over ${span.toFixed(0)} s, ` +
  `game frames ${(frames.game / span).toFixed(1)} a second; frame time median ${pct(0.5).toFixed(1)} ms, ` +
  `p99 ${pct(0.99).toFixed(1)} ms, longest ${dts[dts.length - 1].toFixed(1)} ms, ` +
  `${dts.filter((d) => d > 20).length} over 20 ms`);

// Minutes of play: the finger sweeps the collector across the dive now and then.
const cdp = await phone.context.newCDPSession(page);
const heapAt = [];
const end = Date.now() + playMinutes * 60000;
let sweep = 0;
while (Date.now() < end) {
  const y = 350 + 200 * Math.sin(sweep++);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 60, y, id: 1 }] });
  for (let i = 1; i <= 10; i++) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: 60 + 24 * i, y, id: 1 }] });
    await page.waitForTimeout(50);
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await page.waitForTimeout(2000);
  heapAt.push(await page.evaluate(() => pickfall.heapBytes()));
}
const mb = (n) => `${(n / 1048576).toFixed(0)} MB`;
console.log(`wasm heap (HEAPU8.length) after ${playMinutes} min of play: ${mb(heapAt[heapAt.length - 1])} ` +
  `(first sample ${mb(heapAt[0])}); ${await page.evaluate(() => pickfall.frames)} game frames in all`);
await phone.close();
server.close();
