// Headless Chromium on a phone-sized touch screen, for the page's tests and measurements.
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

// $PICKFALL_CHROMIUM, else the chromium on PATH; null when there is none.
export function findChromium() {
  const set = process.env.PICKFALL_CHROMIUM;
  if (set) return existsSync(set) ? set : null;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      const path = execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
      if (path) return path;
    } catch {
      // not this one
    }
  }
  return null;
}

export const PHONE = { width: 360, height: 800 };

// A fresh profile each time, so no test sees another's saves unless it shares `profile`.
export async function launchPhone({ profile, dpr = 2 } = {}) {
  const executablePath = findChromium();
  if (!executablePath) throw new Error('no chromium');
  const userDataDir = profile || mkdtempSync(join(tmpdir(), 'pickfall-chromium-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    // A hidden or unfocused headless page would otherwise get its frames throttled.
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows',
    // As on a phone: no sound before the first gesture.
    '--autoplay-policy=user-gesture-required'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath,
    headless: true,
    args,
    viewport: PHONE,
    screen: PHONE,
    deviceScaleFactor: dpr,
    isMobile: true,
    hasTouch: true,
  });
  const close = async () => {
    await context.close();
    if (!profile) rmSync(userDataDir, { recursive: true, force: true });
  };
  return { context, close, userDataDir };
}
