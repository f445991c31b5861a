// Draws the page bench's large-folder figures (page_load.mjs --json) as one SVG: for each
// figure, its value against the number of photos, this build beside the page before (--before)
// and the page holding only the lines' text, so a reader sees the curve.
//
//   node plot.mjs FIGURES.json OUT.svg
import fs from 'node:fs';

const [input, output] = process.argv.slice(2);
if (!input || !output) {
  console.error('plot.mjs FIGURES.json OUT.svg');
  process.exit(2);
}
const report = JSON.parse(fs.readFileSync(input, 'utf8'));
const sizes = report.sizes.sort((a, b) => a.count - b.count);

const FIGURES = [
  ['first picture painted', 'ms'],
  ['DOMContentLoaded', 'ms'],
  ['longest task', 'ms'],
  ['renderer peak', 'MB'],
  ['End to painted', 'ms'],
  ['deep link to the last', 'ms'],
];
const SERIES = [
  ['page', 'this build', '#2d6bd6'],
  ['before', 'the page before', '#d9822b'],
  ['text', 'the lines\' text alone', '#8a8f98'],
];

const WIDTH = 960;
const COLUMNS = 3;
const CELL = { width: WIDTH / COLUMNS, height: 230 };
const PLOT = { left: 58, right: 34, top: 34, bottom: 40 };
const HEIGHT = 60 + Math.ceil(FIGURES.length / COLUMNS) * CELL.height;

const escape = (text) => String(text).replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);
const value = (size, series, figure) => {
  const v = size[series]?.[figure];
  if (typeof v !== 'number' || !Number.isFinite(v)) return null;
  return figure === 'renderer peak' ? v / 1024 / 1024 : v;
};
// A round step for about four lines up to the largest value.
const niceStep = (max) => {
  if (!(max > 0)) return 1;
  const raw = max / 4;
  const power = 10 ** Math.floor(Math.log10(raw));
  for (const k of [1, 2, 2.5, 5, 10]) if (k * power >= raw) return k * power;
  return 10 * power;
};
const label = (n) => n.toLocaleString('en-US');

const parts = [];
parts.push(`<svg xmlns="http://www.w3.org/2000/svg" width="${WIDTH}" height="${HEIGHT}" viewBox="0 0 ${WIDTH} ${HEIGHT}" font-family="DejaVu Sans, sans-serif" font-size="12">`);
parts.push(`<rect width="${WIDTH}" height="${HEIGHT}" fill="#ffffff"/>`);
parts.push(`<text x="16" y="24" font-size="15" font-weight="bold">The default page against the number of photos (median of the bench's rounds, ${escape(report.date.slice(0, 10))})</text>`);
SERIES.forEach(([, name, colour], i) => {
  const x = 16 + i * 200;
  parts.push(`<line x1="${x}" y1="42" x2="${x + 22}" y2="42" stroke="${colour}" stroke-width="2.5"/><text x="${x + 28}" y="46">${escape(name)}</text>`);
});

const counts = sizes.map((size) => size.count);
const logMin = Math.log10(Math.min(...counts));
const logMax = Math.log10(Math.max(...counts));
FIGURES.forEach(([figure, unit], index) => {
  const left = (index % COLUMNS) * CELL.width;
  const top = 60 + Math.floor(index / COLUMNS) * CELL.height;
  const inner = { x: left + PLOT.left, y: top + PLOT.top, w: CELL.width - PLOT.left - PLOT.right, h: CELL.height - PLOT.top - PLOT.bottom };
  const all = sizes.flatMap((size) => SERIES.map(([series]) => value(size, series, figure))).filter((v) => v !== null);
  const step = niceStep(Math.max(...all, 0));
  const max = Math.max(step, Math.ceil(Math.max(...all, 0) / step) * step);
  const x = (count) => inner.x + (logMax > logMin ? ((Math.log10(count) - logMin) / (logMax - logMin)) * inner.w : inner.w / 2);
  const y = (v) => inner.y + inner.h - (v / max) * inner.h;
  parts.push(`<text x="${left + PLOT.left}" y="${top + 20}" font-weight="bold">${escape(figure)} (${unit})</text>`);
  for (let v = 0; v <= max + step / 2; v += step) {
    parts.push(`<line x1="${inner.x}" y1="${y(v)}" x2="${inner.x + inner.w}" y2="${y(v)}" stroke="#e3e4e8"/>`);
    parts.push(`<text x="${inner.x - 6}" y="${y(v) + 4}" text-anchor="end" fill="#555">${step < 1 ? v.toFixed(2) : label(Math.round(v))}</text>`);
  }
  for (const count of counts) {
    parts.push(`<text x="${x(count)}" y="${inner.y + inner.h + 16}" text-anchor="middle" fill="#555">${label(count)}</text>`);
  }
  parts.push(`<text x="${inner.x + inner.w / 2}" y="${inner.y + inner.h + 32}" text-anchor="middle" fill="#777">photos</text>`);
  for (const [series, , colour] of SERIES) {
    const points = sizes.map((size) => [size.count, value(size, series, figure)]).filter(([, v]) => v !== null);
    if (points.length === 0) continue;
    parts.push(`<polyline fill="none" stroke="${colour}" stroke-width="2.5" points="${points.map(([c, v]) => `${x(c).toFixed(1)},${y(v).toFixed(1)}`).join(' ')}"/>`);
    for (const [c, v] of points) parts.push(`<circle cx="${x(c).toFixed(1)}" cy="${y(v).toFixed(1)}" r="3.5" fill="${colour}"><title>${escape(`${label(c)} photos: ${Math.round(v)} ${unit}`)}</title></circle>`);
  }
});
parts.push('</svg>');
fs.writeFileSync(output, parts.join('\n') + '\n');
console.log(`wrote ${output}`);
