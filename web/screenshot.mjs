// The README's picture of the game in the browser: a dive on a 360x800 phone, some seconds
// after Play, the finger sweeping the collector. `node web/screenshot.mjs BUILD_DIR OUT.png`
import { launchPhone } from './browser.mjs';
import { serve } from './serve.mjs';

const [dir = 'build-web', out = 'docs/screenshot-web-dive.png', seconds = '40'] = process.argv.slice(2);
const server = await serve(dir, 0);
const phone = await launchPhone({ dpr: 1 });
try {
  const page = phone.context.pages()[0] || await phone.context.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/pickfall.html`);
  await page.waitForFunction(() => window.pickfall && pickfall.frames > 30, null, { timeout: 30000 });
  const play = await (await page.waitForFunction(() => pickfall.where('PlayButton'))).jsonValue();
  await page.touchscreen.tap(play.x, play.y);
  await page.waitForFunction(() => pickfall.where('AppearPanel'), null, { timeout: 15000 });
  const cdp = await phone.context.newCDPSession(page);
  const end = Date.now() + Number(seconds) * 1000;
  for (let k = 0; Date.now() < end; k++) {
    const y = 420 + 120 * Math.sin(k);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 70, y, id: 1 }] });
    for (let i = 1; i <= 10; i++) {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: 70 + 22 * i, y, id: 1 }] });
      await page.waitForTimeout(40);
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await page.waitForTimeout(600);
  }
  await page.screenshot({ path: out });
  console.log(`screenshot: wrote ${out}`);
} finally {
  await phone.close();
  server.close();
}
