// Differences between two run summaries, timing figures left out: integers, texts and
// structure must be equal, floats within a relative tolerance.
const TIMING = new Set(['wall_seconds', 'frame_cost']);

export function compareSummaries(a, b, rel = 1e-4, path = '') {
  const out = [];
  const walk = (x, y, at) => {
    if (typeof x === 'number' && typeof y === 'number') {
      if (Number.isInteger(x) && Number.isInteger(y)) {
        if (x !== y) out.push(`${at}: ${x} != ${y}`);
      } else if (Math.abs(x - y) > rel * Math.max(1, Math.abs(x), Math.abs(y))) {
        out.push(`${at}: ${x} != ${y}`);
      }
      return;
    }
    if (x === null || y === null || typeof x !== 'object' || typeof y !== 'object') {
      if (x !== y) out.push(`${at}: ${JSON.stringify(x)} != ${JSON.stringify(y)}`);
      return;
    }
    if (Array.isArray(x) !== Array.isArray(y)) {
      out.push(`${at}: array and object`);
      return;
    }
    const keys = new Set([...Object.keys(x), ...Object.keys(y)]);
    for (const k of keys) {
      if (!at && TIMING.has(k)) continue;
      if (!(k in x)) out.push(`${at}.${k}: only in the second`);
      else if (!(k in y)) out.push(`${at}.${k}: only in the first`);
      else walk(x[k], y[k], `${at}.${k}`);
    }
  };
  walk(a, b, path);
  return out;
}
