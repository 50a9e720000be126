// The browser build's program under node plays the same bot game as the native one: the same
// summary, floats within a tolerance. The browser's C library rounds sinf, cosf and atan2f a
// last bit apart from glibc now and then, and the physics grows such a bit into another game
// after a minute or so: these runs are ones the two agree on from end to end.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { compareSummaries } from './summary-compare.mjs';

const web = process.env.PICKFALL_WEB_BUILD;
const native = process.env.PICKFALL_NATIVE_BINARY;

function run(cmd, args) {
  const dir = mkdtempSync(join(tmpdir(), 'pickfall-sim-'));
  try {
    const env = { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy',
      HOME: dir, XDG_DATA_HOME: join(dir, 'xdg') };
    for (const k of ['PICKFALL_DATA_DIR', 'PICKFALL_AD_FILL', 'PICKFALL_AD_SHOW_FAIL', 'PICKFALL_SIGNIN'])
      delete env[k];
    const out = execFileSync(cmd, [...args, '--data-dir', join(dir, 'data')],
      { env, encoding: 'utf8', maxBuffer: 64 << 20 });
    return JSON.parse(out);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

const cases = [
  { name: 'a bot game from the main menu', args: ['--seed', '4', '--seconds', '40'] },
  { name: 'a bot dive started in the game scene', args: ['--scene', 'game', '--seed', '7', '--seconds', '45'] },
];

for (const c of cases) {
  test(`wasm sim matches the native sim: ${c.name}`, { skip: !web || !native ? 'PICKFALL_WEB_BUILD and PICKFALL_NATIVE_BINARY are not set' : false }, () => {
    const args = ['sim', '--bot', '--json', ...c.args];
    const a = run(native, args);
    const b = run('node', ['--no-experimental-fetch', join(web, 'pickfall-cli.js'), ...args]);
    // A run that went nowhere would match trivially.
    assert.ok(a.bot.purchases > 0 || a.bot.drags > 0, 'the bot did nothing natively');
    assert.ok(Math.abs(a.depth) > 5, 'the native dive went nowhere');
    assert.deepEqual(compareSummaries(a, b), []);
  });
}
