// Page bench: what the first load of a gallery page costs a visitor's browser, for a folder of
// 2,000 camera photos, with the thumbnails and without them, and how Lighthouse's phone profile
// scores a page of 30 photos; then, for folders of 2,000, 20,000 and 100,000 photos, the page's
// timings against a floor page of as many static lazy <img> tags, and what opening a photo and
// stepping to the next download on a phone-sized window. All are served over http from
// 127.0.0.1 by a small server of its own, which counts the requests and the bytes it sends.
//
//   node page_load.mjs --make-gallery PATH --templates DIR [--pixtoma PATH] [--runs N]
//                      [--lighthouse-runs N] [--photos N] [--sizes N,N,...] [--size-runs N]
//                      [--only-sizes] [--before DIR] [--no-img-floor] [--keep] [--json PATH]
//
// With --pixtoma the thumbnails are the program's own (pixtoma --page --thumbnails); without
// it ImageMagick makes them at the same size.
//
// Each figure is the median of N runs (alternating, a fresh browser each), with min and max,
// beside its floor from the same run: for requests and bytes, the page itself plus exactly the
// pictures that stand on the first screen; for memory and for Lighthouse, an empty page.
// For the large folders the same rounds also load a page holding only the picture lines'
// <noscript> text (what the browser's own reading of that text costs, with no script), and,
// with --before, the page written with the templates of DIR (a change against the page before).
// --no-img-floor leaves out the page of lazy <img> tags, whose loads at 100,000 photos take
// minutes on a busy machine. --json writes the large folders' medians to PATH, which
// bench/page/plot.mjs draws as SVG.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';

import { chromium } from 'playwright-core';

const CHROMIUM = process.env.CHROME_PATH || '/usr/bin/chromium';
const CONVERT = '/usr/bin/convert'; // ImageMagick's own
const CHROMIUM_FLAGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-dev-shm-usage',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--disable-extensions',
];
// A browser started without a driver runs its page as a visible one, as a visitor's; these
// keep it from slowing the timers and the renderer of a window it takes for hidden.
const VISITOR_FLAGS = [
  '--disable-background-timer-throttling',
  '--disable-backgrounding-occluded-windows',
  '--disable-renderer-backgrounding',
];
const VIEWPORT = { width: 1280, height: 800 };
const TARGETS = {
  thumbRequests: 30,
  thumbBytes: 3 * 1024 * 1024,
  thumbMemory: 300 * 1024 * 1024,
  bareBytes: 60 * 1024 * 1024,
  performance: 95,
  accessibility: 100,
};

const { values: options } = parseArgs({
  options: {
    'make-gallery': { type: 'string' },
    templates: { type: 'string' },
    pixtoma: { type: 'string' },
    runs: { type: 'string', default: '3' },
    'lighthouse-runs': { type: 'string', default: '5' },
    photos: { type: 'string', default: '2000' },
    sizes: { type: 'string', default: '2000,20000,100000' },
    'size-runs': { type: 'string', default: '3' },
    'only-sizes': { type: 'boolean', default: false },
    before: { type: 'string' },
    'no-img-floor': { type: 'boolean', default: false },
    keep: { type: 'boolean', default: false },
    json: { type: 'string' },
  },
});
// The large folders' medians, for --json: one entry a folder size.
const report = { date: new Date().toISOString(), sizes: [], phone: null };
if (!options['make-gallery'] || !options.templates) {
  console.error('page_load.mjs --make-gallery PATH --templates DIR [--pixtoma PATH] [--runs N] [--lighthouse-runs N] [--photos N] [--keep]');
  process.exit(2);
}
const RUNS = Math.max(1, Number.parseInt(options.runs, 10));
const LIGHTHOUSE_RUNS = Math.max(1, Number.parseInt(options['lighthouse-runs'], 10));
const PHOTOS = Math.max(30, Number.parseInt(options.photos, 10));
const SIZES = options.sizes.split(',').map((n) => Number.parseInt(n, 10)).filter((n) => n > 0);
const SIZE_RUNS = Math.max(1, Number.parseInt(options['size-runs'], 10));
const PHONE = { width: 390, height: 844 };

// ---------------------------------------------------------------------------------------------
// The folders: a few distinct camera-size JPEGs (12 megapixels, 2-3 MB), hard-linked under
// 2,000 names, and their thumbnails as the program names them: miniatury/<file name>.webp,
// 600 px on the long edge for the default 300 px boxes. The thumbnails of the distinct photos
// are made once and hard-linked too.

const DISTINCT = [
  'plasma:#4a7fb5-#d9c27a',
  'plasma:#3c6e3c-#a7c7e7',
  'plasma:#8c4a2f-#f2d0a4',
  'plasma:#2f3b5c-#e0a96d',
];

function makePhotos(where) {
  fs.mkdirSync(where, { recursive: true });
  const photos = DISTINCT.map((look, i) => {
    const photo = path.join(where, `photo-${i}.jpg`);
    execFileSync(CONVERT, ['-size', '800x600', look, '-resize', '4000x3000!', '-attenuate', '0.3', '+noise', 'Gaussian', '-quality', '88', photo]);
    return {
      photo,
      thumbnail: path.join(where, 'miniatury', `photo-${i}.jpg.webp`),
      copy: path.join(where, 'miniatury', 'ekran', `photo-${i}.jpg.webp`),
    };
  });
  if (options.pixtoma) {
    // The page it writes is not used: make_gallery writes the bench's pages.
    execFileSync(options.pixtoma, ['--page', where, '--thumbnails'], { stdio: ['ignore', 'ignore', 'inherit'], env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' } });
  } else {
    fs.mkdirSync(path.join(where, 'miniatury'));
    for (const { photo, thumbnail } of photos) execFileSync(CONVERT, [photo, '-auto-orient', '-thumbnail', '600x600', '-quality', '80', thumbnail]);
  }
  // Screen-sized copies: the program's own where it writes them, else ImageMagick's of the
  // same kind (WebP, 2048 px on the long edge, upright, no metadata).
  fs.mkdirSync(path.join(where, 'miniatury', 'ekran'), { recursive: true });
  for (const { photo, copy } of photos) {
    if (!fs.existsSync(copy)) execFileSync(CONVERT, [photo, '-auto-orient', '-strip', '-resize', '2048x2048>', '-quality', '80', copy]);
  }
  return photos;
}

const photoName = (i) => `IMG_${String(i + 1).padStart(4, '0')}.jpg`;

// withCopies: the screen-sized copies too. withFloor: floor.html beside the page, the same
// pictures as static lazy <img> tags of the box's size showing the thumbnails, each with its
// name as id so that "#name" scrolls to it.
function makeFolder(where, count, distinct, { withCopies = false, withFloor = false } = {}) {
  fs.mkdirSync(path.join(where, 'miniatury', 'ekran'), { recursive: true });
  const floor = [];
  for (let i = 0; i < count; i++) {
    const name = photoName(i);
    const { photo, thumbnail, copy } = distinct[i % distinct.length];
    fs.linkSync(photo, path.join(where, name));
    fs.linkSync(thumbnail, path.join(where, 'miniatury', `${name}.webp`));
    if (withCopies) fs.linkSync(copy, path.join(where, 'miniatury', 'ekran', `${name}.webp`));
    if (withFloor) floor.push(`<img loading="lazy" id="${name}" src="miniatury/${name}.webp" width="300" height="300" alt="${name}">\n`);
  }
  if (withFloor) {
    fs.writeFileSync(path.join(where, 'floor.html'), '<!DOCTYPE html><html lang="pl"><head><meta charset="utf-8">' +
      '<meta name="viewport" content="width=device-width, initial-scale=1"><title>Podłoga</title></head><body>\n' + floor.join('') + '</body></html>\n');
  }
  if (withFloor && options.before) {
    execFileSync(options['make-gallery'], ['--templates', options.before, '--folder', where], { stdio: ['ignore', 'ignore', 'inherit'] });
    fs.renameSync(path.join(where, 'pixtoma.html'), path.join(where, 'before.html'));
  }
  execFileSync(options['make-gallery'], ['--templates', options.templates, '--folder', where], { stdio: ['ignore', 'ignore', 'inherit'] });
  if (withFloor) {
    // The picture lines' <noscript> text as the page holds it, and nothing else.
    const page = fs.readFileSync(path.join(where, 'pixtoma.html'));
    const from = page.indexOf('<noscript>');
    const to = page.lastIndexOf('</noscript>') + '</noscript>'.length;
    fs.writeFileSync(path.join(where, 'noscript.html'), Buffer.concat([
      Buffer.from('<!DOCTYPE html>\r\n<html lang="pl"><head><meta charset="utf-8"><title>Tekst</title></head><body>\r\n'),
      page.subarray(from, to), Buffer.from('\r\n</body></html>\r\n')]));
  }
}

// ---------------------------------------------------------------------------------------------
// The server: /big/ and /small/ serve the two folders, /bare/ the big one as if it had no
// thumbnails, /blank/ an empty page (one heading). It counts what it is asked for and what it
// sends.

const TYPES = { '.html': 'text/html; charset=utf-8', '.jpg': 'image/jpeg', '.webp': 'image/webp' };

function startServer(roots) {
  const tally = { requests: 0, bytes: 0, last: Date.now() };
  const server = http.createServer((request, response) => {
    tally.requests++;
    tally.last = Date.now();
    const url = new URL(request.url, 'http://127.0.0.1');
    const [, site, ...rest] = decodeURIComponent(url.pathname).split('/');
    if (site === 'go') {
      // A first page the browser has settled on before the page measured is opened from it.
      // Without a page to go to, it posts the size of its window's page area.
      const to = url.searchParams.get('to');
      const script = to ? `setTimeout(() => location.replace(${JSON.stringify(to)}), ${SETTLE})`
        : "fetch('/report/', { method: 'POST', body: JSON.stringify({ width: innerWidth, height: innerHeight }) })";
      response.writeHead(200, { 'Content-Type': TYPES['.html'] });
      response.end(`<!DOCTYPE html><title>-</title><script>${script}</script>`);
      return;
    }
    if (site === 'report' && request.method === 'POST') {
      let body = '';
      request.on('data', (part) => { body += part; });
      request.on('end', () => {
        response.end();
        reported?.(JSON.parse(body));
      });
      return;
    }
    tally.paths?.push(rest.join('/'));
    const relative = rest.join('/');
    const notFound = () => {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end();
    };
    if (site === 'blank') {
      // Lighthouse needs something painted: a heading, in the page's own language.
      const body = Buffer.from('<!DOCTYPE html><html lang="pl"><head><meta charset="utf-8">' +
        '<meta name="viewport" content="width=device-width, initial-scale=1"><title>Pusta</title></head>' +
        '<body><h1>Pusta strona</h1></body></html>');
      tally.bytes += body.length;
      response.writeHead(200, { 'Content-Type': TYPES['.html'], 'Content-Length': body.length });
      response.end(body);
      return;
    }
    const root = roots[site];
    if (!root || relative.split('/').some((part) => part === '..' || part === '') ||
        (site === 'bare' && relative.startsWith('miniatury/'))) {
      notFound();
      return;
    }
    const file = path.join(root, relative);
    fs.stat(file, (error, stat) => {
      if (error || !stat.isFile()) {
        notFound();
        return;
      }
      const mode = url.searchParams.get('mierz');
      if (mode && path.extname(file) === '.html') {
        // The measuring script goes in first thing after <head>, before the page's own.
        fs.readFile(file, (readError, page) => {
          const at = page.indexOf('<head>') + '<head>'.length;
          const measuring = Buffer.from(`<script>(${inPage})(${JSON.stringify(mode)}, ${WAIT_LIMIT});</script>`);
          const body = Buffer.concat([page.subarray(0, at), measuring, page.subarray(at)]);
          response.writeHead(200, { 'Content-Type': TYPES['.html'], 'Content-Length': body.length, 'Cache-Control': 'no-store' });
          tally.bytes += body.length;
          response.end(body);
        });
        return;
      }
      response.writeHead(200, {
        'Content-Type': TYPES[path.extname(file).toLowerCase()] ?? 'application/octet-stream',
        'Content-Length': stat.size,
        'Cache-Control': 'no-store',
      });
      tally.bytes += stat.size;
      fs.createReadStream(file).pipe(response);
    });
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({ server, tally, origin: `http://127.0.0.1:${server.address().port}` }));
  });
}

// ---------------------------------------------------------------------------------------------
// One first load: a fresh browser opens the page, and once nothing more has been asked for in
// two seconds the server's counts and the renderer's peak resident memory are read.

function descendants(pid) {
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      children.set(parent, [...(children.get(parent) ?? []), Number(entry)]);
    } catch {
      // gone meanwhile
    }
  }
  const found = [];
  const walk = (at) => (children.get(at) ?? []).forEach((child) => { found.push(child); walk(child); });
  walk(pid);
  return found;
}

// The largest peak resident set among the browser's renderer processes: the page's own.
function rendererPeak(browserPid) {
  let peak = 0;
  for (const pid of descendants(browserPid)) {
    try {
      if (!fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer')) continue;
      const hwm = /VmHWM:\s+(\d+) kB/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'));
      if (hwm) peak = Math.max(peak, Number(hwm[1]) * 1024);
    } catch {
      // gone meanwhile
    }
  }
  return peak;
}

async function quiet(tally, milliseconds) {
  for (;;) {
    const idle = Date.now() - tally.last;
    if (idle >= milliseconds) return;
    await new Promise((resolve) => setTimeout(resolve, milliseconds - idle + 50));
  }
}

async function firstLoad(served, address, measureFloor) {
  const server = await chromium.launchServer({ executablePath: CHROMIUM, headless: true, args: CHROMIUM_FLAGS });
  try {
    const browser = await chromium.connect(server.wsEndpoint());
    const page = await browser.newPage({ viewport: VIEWPORT, deviceScaleFactor: 1 });
    served.tally.requests = 0;
    served.tally.bytes = 0;
    served.tally.last = Date.now();
    await page.goto(served.origin + address, { waitUntil: 'load' });
    await quiet(served.tally, 2000);
    const result = { requests: served.tally.requests, bytes: served.tally.bytes, memory: rendererPeak(server.process().pid) };
    // On the first screen: the addresses its pictures need (the page shows them as they are).
    if (measureFloor) {
      result.onScreen = await page.$$eval('img.myImg', (images) =>
        images.filter((image) => image.getBoundingClientRect().top < innerHeight).map((image) => new URL(image.src).pathname),
      );
    }
    await browser.close();
    return result;
  } finally {
    await server.close();
  }
}

// ---------------------------------------------------------------------------------------------
// Lighthouse, phone profile (its default): performance and accessibility of the 30-photo page.

async function lighthouseRun(url) {
  const { default: lighthouse } = await import('lighthouse');
  const chromeLauncher = await import('chrome-launcher');
  const chrome = await chromeLauncher.launch({ chromePath: CHROMIUM, chromeFlags: CHROMIUM_FLAGS });
  try {
    const { lhr } = await lighthouse(url, { port: chrome.port, output: 'json', logLevel: 'error', onlyCategories: ['performance', 'accessibility'] });
    const a11yFailures = Object.values(lhr.audits)
      .filter((audit) => audit.scoreDisplayMode === 'binary' && audit.score === 0 && lhr.categories.accessibility.auditRefs.some((ref) => ref.id === audit.id))
      .map((audit) => audit.id);
    return {
      performance: Math.round(lhr.categories.performance.score * 100),
      accessibility: Math.round(lhr.categories.accessibility.score * 100),
      lcp: lhr.audits['largest-contentful-paint'].numericValue,
      tbt: lhr.audits['total-blocking-time'].numericValue,
      bytes: lhr.audits['total-byte-weight'].numericValue,
      a11yFailures,
    };
  } finally {
    await chrome.kill();
  }
}

// ---------------------------------------------------------------------------------------------
// Large folders: one page against the floor page of as many lazy <img> tags, each load in a
// fresh browser at 1280x800. Times are from the start of the navigation.
//
// These loads are made as a visitor's browser makes them, with no DevTools connection: with one
// the browser keeps the page's body and decodes it once more when it has come (at 100,000
// photos a task of about a quarter of a second, and DOMContentLoaded later by as much), which
// a visitor's browser never does. The browser opens a small page of the server's first and goes
// on from it to the page measured once it has settled, so that its own start is not measured;
// the server puts the measuring script first in the page's head, and the page posts its figures
// back to the server.

const WAIT_LIMIT = 180000;
const SETTLE = 1500;
let reported = null;

// The measuring script, run in the page before the page's own scripts. Its mode: "load" (first
// picture painted, DOMContentLoaded, long tasks in the first 5 s; then the jump to the end until
// the last pictures are painted), "text" (a page without pictures: its timings alone), "link"
// (a shared address: until the viewer shows its picture) or "anchor" (the same on the floor
// page: until the element the address names is drawn on the screen).
function inPage(mode, limit) {
  const longTasks = [];
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) longTasks.push([entry.startTime, entry.duration]);
  }).observe({ type: 'longtask', buffered: true });
  const paints = [];
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) paints.push(entry.renderTime || entry.loadTime);
  }).observe({ type: 'element', buffered: true });
  // Every picture element is marked for element timing as it is added.
  new MutationObserver((records) => {
    for (const record of records) {
      for (const node of record.addedNodes) if (node.tagName === 'IMG') node.setAttribute('elementtiming', 'bench');
    }
  }).observe(document, { childList: true, subtree: true });
  const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
  const report = (found) => fetch('/report/', { method: 'POST', body: JSON.stringify(found) });
  const drawn = (image) => {
    if (!image || !image.complete || image.naturalWidth === 0) return false;
    const place = image.getBoundingClientRect();
    return place.bottom > 0 && place.top < innerHeight;
  };
  // Waits, a check a frame, until every picture on the screen is drawn; returns the time then.
  const screenPainted = async () => {
    const start = performance.now();
    for (;;) {
      await frame();
      const shown = [...document.querySelectorAll('img')].filter((image) => {
        const place = image.getBoundingClientRect();
        return place.bottom > 0 && place.top < innerHeight && !image.closest('.podglad');
      });
      if (shown.length > 0 && shown.every((image) => image.complete && image.naturalWidth > 0)) break;
      if (performance.now() - start > limit) return Infinity;
    }
    await frame();
    return performance.now();
  };
  (async () => {
    if (mode === 'link' || mode === 'anchor') {
      const name = decodeURIComponent(location.hash.slice(1));
      for (;;) {
        await frame();
        const image = mode === 'link' ? document.querySelector('.podglad-obraz') : document.getElementById(name);
        if (drawn(image)) return report({ shown: performance.now() });
        if (performance.now() > limit) return report({ shown: null });
      }
    }
    if (document.readyState === 'loading') await new Promise((resolve) => document.addEventListener('DOMContentLoaded', resolve, { once: true }));
    if (mode === 'load') await screenPainted();
    const since = performance.now();
    if (since < 5500) await new Promise((resolve) => setTimeout(resolve, 5500 - since));
    const early = longTasks.filter(([start]) => start < 5000);
    const found = {
      firstPicture: paints.length ? Math.min(...paints) : null,
      dcl: performance.getEntriesByType('navigation')[0].domContentLoadedEventStart,
      longTotal: early.reduce((sum, [, duration]) => sum + duration, 0),
      longMax: Math.max(0, ...early.map(([, duration]) => duration)),
      window: `${innerWidth}x${innerHeight}`,
    };
    if (mode === 'load') {
      const before = performance.now();
      window.scrollTo({ top: document.documentElement.scrollHeight, behavior: 'instant' });
      found.end = (await screenPainted()) - before;
    }
    report(found);
  })();
}

// The page area of a headless window is smaller than the window by what the browser keeps for
// its own bars: the window is made larger by as much as the first one measured, so that the
// page has VIEWPORT.
let windowSize = null;

// The figures a page posts, opened in a fresh browser without a DevTools connection, with the
// browser's process; null when none came in time.
async function visitorRun(served, target, size) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pixtoma-page-bench-profile-'));
  const browser = spawn(CHROMIUM, [...CHROMIUM_FLAGS, ...VISITOR_FLAGS, `--user-data-dir=${profile}`,
    `--window-size=${size.width},${size.height}`, `${served.origin}/go/?to=${encodeURIComponent(target)}`], { stdio: 'ignore', detached: true });
  const exited = new Promise((resolve) => browser.once('exit', resolve));
  try {
    const found = await new Promise((resolve) => {
      const timer = setTimeout(() => resolve(null), SETTLE + WAIT_LIMIT + 10000);
      reported = (figures) => {
        clearTimeout(timer);
        resolve(figures);
      };
    });
    reported = null;
    return { found, memory: rendererPeak(browser.pid) };
  } finally {
    // The browser with every process it started (its own group).
    process.kill(-browser.pid, 'SIGKILL');
    await exited;
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
  }
}

// One load of the address measured in the mode of inPage: its figures (a figure that never came
// is Infinity) and the renderer's peak.
async function visitorLoad(served, address, mode) {
  if (!windowSize) {
    const { found } = await visitorRun(served, '', VIEWPORT);
    windowSize = { width: 2 * VIEWPORT.width - found.width, height: 2 * VIEWPORT.height - found.height };
  }
  const url = new URL(address);
  const { found, memory } = await visitorRun(served, `${url.pathname}?mierz=${mode}${url.hash}`, windowSize);
  const figures = { ...found, memory };
  for (const key of ['firstPicture', 'dcl', 'end', 'shown']) if (!found || found[key] === null) figures[key] = Infinity;
  return figures;
}

const largeLoad = (served, address, pictures) => visitorLoad(served, address, pictures ? 'load' : 'text');
const deepLink = async (served, address, viewer) => (await visitorLoad(served, address, viewer ? 'link' : 'anchor')).shown ?? Infinity;

async function withBrowser(viewport, use) {
  const server = await chromium.launchServer({ executablePath: CHROMIUM, headless: true, args: CHROMIUM_FLAGS });
  try {
    const browser = await chromium.connect(server.wsEndpoint());
    const page = await browser.newPage({ viewport, deviceScaleFactor: 1 });
    const result = await use(page);
    await browser.close();
    return result;
  } finally {
    await server.close();
  }
}

// On a phone-sized window: the bytes of opening the first photo, and of stepping to the next,
// each until the server has been quiet for 1.5 s; and whether the step asked for its picture
// again (it should show the copy fetched ahead).
async function phoneViewer(served, address) {
  return withBrowser(PHONE, async (page) => {
    await page.goto(address, { waitUntil: 'load' });
    await quiet(served.tally, 1500);
    const loaded = () => page.waitForFunction(() => {
      const image = document.querySelector('.podglad-obraz');
      return image && image.complete && image.naturalWidth > 0;
    });
    served.tally.bytes = 0;
    served.tally.paths = [];
    await page.click('img.myImg >> nth=0');
    await loaded();
    await quiet(served.tally, 1500);
    const open = { bytes: served.tally.bytes, paths: served.tally.paths };
    served.tally.bytes = 0;
    served.tally.paths = [];
    await page.keyboard.press('ArrowRight');
    await loaded();
    await quiet(served.tally, 1500);
    const step = { bytes: served.tally.bytes, paths: served.tally.paths };
    served.tally.paths = null;
    // On a phone's connection (1.6 Mbit/s, 150 ms), back on the grid and opening a photo
    // whose copy is not fetched ahead: the time from the click to the first picture in the
    // viewer (the box's thumbnail scaled up, where the page has it) and to the sharp copy.
    await page.keyboard.press('Escape');
    await quiet(served.tally, 1500);
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 });
    const slow = await page.evaluate(() => new Promise((resolve) => {
      const box = [...document.querySelectorAll("img.myImg")].find((image) => image.indeks === 5);
      const start = performance.now();
      box.click();
      let picture = null;
      const look = () => {
        const viewer = document.querySelector('.podglad');
        const stand = document.querySelector('.podglad-zastepczy');
        const image = document.querySelector('.podglad-obraz');
        const sharp = image.complete && image.naturalWidth > 0 && !viewer.classList.contains('wczytuje');
        if (picture === null && (sharp || (stand && stand.checkVisibility() && stand.complete && stand.naturalWidth > 0))) picture = performance.now() - start;
        if (sharp) resolve({ picture, sharp: performance.now() - start });
        else if (performance.now() - start > 30000) resolve({ picture, sharp: Infinity });
        else requestAnimationFrame(look);
      };
      requestAnimationFrame(look);
    }));
    return { open, step, slow };
  });
}

async function largeFolders(work, distinct, served, roots) {
  const ms = (value) => (Number.isFinite(value) ? `${Math.round(value)} ms` : `> ${WAIT_LIMIT / 1000} s`);
  const ratio = (value, floor) => (Number.isFinite(value) && Number.isFinite(floor) && floor > 0 ? `${(value / floor).toFixed(2)}x` : '-');
  const pairs = (page, floor, format) => {
    const ratios = page.map((value, i) => value / floor[i]).filter(Number.isFinite);
    if (!floor.some((value) => typeof value === 'number' && !Number.isNaN(value))) return `${spread(page, format)}; floor not measured`;
    return `${spread(page, format)}; floor ${spread(floor, format)}; ratio ${ratios.length ? spread(ratios, (r) => `${r.toFixed(2)}x`) : '-'}`;
  };
  for (const count of SIZES) {
    const site = `n${count}`;
    process.stdout.write(`\nMaking a folder of ${count} photos by hard links... `);
    roots[site] = path.join(work, site);
    makeFolder(roots[site], count, distinct, { withCopies: true, withFloor: true });
    console.log('done');
    const last = encodeURIComponent(photoName(count - 1));
    const page = { loads: [], deep: [] };
    const floor = { loads: [], deep: [] };
    const text = { loads: [], deep: [] };
    const before = { loads: [], deep: [] };
    for (let run = 0; run < SIZE_RUNS; run++) {
      process.stdout.write(`  round ${run + 1} of ${SIZE_RUNS}... `);
      // Alternating, the floors first in odd rounds.
      let order = [[page, 'pixtoma.html', true], [text, 'noscript.html', null]];
      if (!options['no-img-floor']) order.push([floor, 'floor.html', false]);
      if (options.before) order.push([before, 'before.html', true]);
      if (run % 2 === 1) order = order.reverse();
      for (const [into, file, viewer] of order) {
        into.loads.push(await largeLoad(served, `${served.origin}/${site}/${file}`, viewer !== null));
        if (viewer !== null) into.deep.push(await deepLink(served, `${served.origin}/${site}/${file}#${last}`, viewer));
      }
      console.log('done');
    }
    const pick = (of, key) => of.loads.map((load) => load[key]);
    console.log(`${count} photos, window ${page.loads[0].window ?? '-'}, no DevTools connection, page ${MB(fs.statSync(path.join(roots[site], 'pixtoma.html')).size)}; median of ${SIZE_RUNS} (min, max); floor: ${count} static lazy <img> tags`);
    if (options['no-img-floor']) floor.loads = page.loads.map(() => ({})), floor.deep = page.deep.map(() => NaN);
    // Each figure of the page, beside the same figure of another page loaded in the same rounds.
    const figures = [
      ['first picture painted', (of) => pick(of, 'firstPicture'), ms],
      ['DOMContentLoaded', (of) => pick(of, 'dcl'), ms],
      ['long tasks, first 5 s', (of) => pick(of, 'longTotal'), ms],
      ['longest task', (of) => pick(of, 'longMax'), ms],
      ['renderer peak', (of) => pick(of, 'memory'), MB],
      ['End to painted', (of) => pick(of, 'end'), ms],
      ['deep link to the last', (of) => of.deep, ms],
    ];
    const against = (other, indent, names) => {
      for (const [name, values, unit] of figures) {
        if (names && !names.includes(name)) continue;
        console.log(`${indent}${name.padEnd(22)} ${pairs(values(page), values(other), unit)}`);
      }
    };
    against(floor, '  ');
    const medians = (of) => Object.fromEntries(figures.map(([name, values]) => [name, median(values(of).filter((value) => typeof value === 'number'))]));
    report.sizes.push({ count, page: medians(page), before: options.before ? medians(before) : null, text: medians(text) });
    console.log(`  against the page holding only the lines' <noscript> text (no script):`);
    against(text, '    ', ['DOMContentLoaded', 'longest task', 'long tasks, first 5 s']);
    if (options.before) {
      console.log(`  against the page with the templates of ${options.before} (as "floor"):`);
      against(before, '    ');
    }
    if (count === SIZES[0]) {
      const runs = [];
      for (let run = 0; run < SIZE_RUNS; run++) runs.push(await phoneViewer(served, `${served.origin}/${site}/pixtoma.html`));
      const copyBytes = fs.statSync(distinct[0].copy).size;
      console.log(`Viewer on a ${PHONE.width}x${PHONE.height} window, copies present; floor: one copy (${MB(copyBytes)})`);
      console.log(`  opening the first photo  ${spread(runs.map((r) => r.open.bytes), MB)}, ${ratio(median(runs.map((r) => r.open.bytes)), copyBytes)}; asked for: ${runs[0].open.paths.join(', ')}`);
      console.log(`  stepping to the next     ${spread(runs.map((r) => r.step.bytes), MB)}, ${ratio(median(runs.map((r) => r.step.bytes)), copyBytes)}; asked for: ${runs[0].step.paths.join(', ')}`);
      const picture = runs.map((r) => r.slow.picture);
      const sharp = runs.map((r) => r.slow.sharp);
      console.log(`  on 1.6 Mbit/s, 150 ms: a picture ${spread(picture, ms)} after the click (target <= 100 ms: ${verdict(median(picture), 100)}), ` +
        `the sharp copy ${spread(sharp, ms)} (target <= 1 s: ${verdict(median(sharp), 1000)})`);
      report.phone = { openBytes: median(runs.map((r) => r.open.bytes)), stepBytes: median(runs.map((r) => r.step.bytes)), picture: median(picture), sharp: median(sharp) };
    }
  }
}

// ---------------------------------------------------------------------------------------------

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];
const MB = (bytes) => `${(bytes / 1024 / 1024).toFixed(2)} MB`;
const plain = (value) => String(value);
function spread(values, format = plain) {
  return `${format(median(values))} (min ${format(Math.min(...values))}, max ${format(Math.max(...values))})`;
}
function verdict(value, limit, atLeast = false) {
  return (atLeast ? value >= limit : value <= limit) ? 'meets' : 'MISSES';
}

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'pixtoma-page-bench-'));
  try {
    process.stdout.write(`Making ${DISTINCT.length} distinct 12-megapixel photos, a folder of ${PHOTOS} and one of 30... `);
    const distinct = makePhotos(path.join(work, 'distinct'));
    makeFolder(path.join(work, 'big'), PHOTOS, distinct);
    makeFolder(path.join(work, 'small'), 30, distinct);
    const photoBytes = distinct.map(({ photo }) => fs.statSync(photo).size);
    const thumbBytes = distinct.map(({ thumbnail }) => fs.statSync(thumbnail).size);
    console.log('done');
    console.log(`  photos ${photoBytes.map(MB).join(', ')}; thumbnails (${options.pixtoma ? 'by pixtoma' : 'by ImageMagick'}) ` +
      `${thumbBytes.map((b) => `${(b / 1024).toFixed(0)} KB`).join(', ')}`);

    const roots = { big: path.join(work, 'big'), bare: path.join(work, 'big'), small: path.join(work, 'small') };
    const served = await startServer(roots);
    if (options['only-sizes']) {
      try {
        await largeFolders(work, distinct, served, roots);
      } finally {
        served.server.close();
      }
      return;
    }
    const sizeOf = (address) => {
      const [, site, ...rest] = decodeURIComponent(address).split('/');
      return fs.statSync(path.join(roots[site], ...rest)).size;
    };
    const pageBytes = fs.statSync(path.join(roots.big, 'pixtoma.html')).size;
    try {
      const runs = { blank: [], thumbs: [], bare: [] };
      let floors = null;
      for (let run = 0; run < RUNS; run++) {
        process.stdout.write(`First loads, round ${run + 1} of ${RUNS}... `);
        runs.blank.push(await firstLoad(served, '/blank/', false));
        runs.thumbs.push(await firstLoad(served, '/big/pixtoma.html', run === 0));
        runs.bare.push(await firstLoad(served, '/bare/pixtoma.html', run === 0));
        console.log('done');
        if (run === 0) {
          const onScreen = (load) => load.onScreen.reduce((sum, address) => sum + sizeOf(address), pageBytes);
          floors = {
            thumbsRequests: 1 + runs.thumbs[0].onScreen.length,
            thumbsBytes: onScreen(runs.thumbs[0]),
            bareRequests: 1 + runs.bare[0].onScreen.length,
            bareBytes: onScreen(runs.bare[0]),
          };
        }
      }
      const pick = (kind, key) => runs[kind].map((load) => load[key]);
      const memoryFloor = median(pick('blank', 'memory'));
      const ratio = (value, floor) => `${(value / floor).toFixed(2)}x`;

      console.log(`\nFirst load of ${PHOTOS} photos, ${VIEWPORT.width}x${VIEWPORT.height}, page ${MB(pageBytes)}; median of ${RUNS} (min, max)`);
      for (const [kind, label] of [['thumbs', 'with thumbnails'], ['bare', 'without thumbnails']]) {
        const requests = pick(kind, 'requests');
        const bytes = pick(kind, 'bytes');
        const memory = pick(kind, 'memory');
        const floorRequests = kind === 'thumbs' ? floors.thumbsRequests : floors.bareRequests;
        const floorBytes = kind === 'thumbs' ? floors.thumbsBytes : floors.bareBytes;
        console.log(`  ${label}:`);
        console.log(`    requests  ${spread(requests)}; floor (page + pictures on the first screen) ${floorRequests}, ${ratio(median(requests), floorRequests)}` +
          (kind === 'thumbs' ? `; target <= ${TARGETS.thumbRequests}: ${verdict(median(requests), TARGETS.thumbRequests)}` : ''));
        console.log(`    bytes     ${spread(bytes, MB)}; floor ${MB(floorBytes)}, ${ratio(median(bytes), floorBytes)}; target <= ` +
          (kind === 'thumbs' ? `${MB(TARGETS.thumbBytes)}: ${verdict(median(bytes), TARGETS.thumbBytes)}` : `${MB(TARGETS.bareBytes)}: ${verdict(median(bytes), TARGETS.bareBytes)}`));
        console.log(`    renderer  ${spread(memory, MB)} peak resident; floor (empty page) ${MB(memoryFloor)}, ${ratio(median(memory), memoryFloor)}` +
          (kind === 'thumbs' ? `; target <= ${MB(TARGETS.thumbMemory)}: ${verdict(median(memory), TARGETS.thumbMemory)}` : ''));
      }

      // Lighthouse's score leans on main-thread time, which a busy machine stretches: each run
      // of the page is paired with one of an empty page, whose score is the floor.
      const scores = [];
      const floorScores = [];
      console.log('');
      for (let run = 0; run < LIGHTHOUSE_RUNS; run++) {
        process.stdout.write(`Lighthouse, phone profile, round ${run + 1} of ${LIGHTHOUSE_RUNS}... `);
        floorScores.push(await lighthouseRun(`${served.origin}/blank/`));
        scores.push(await lighthouseRun(`${served.origin}/small/pixtoma.html`));
        console.log('done');
      }
      const score = (key, of = scores) => of.map((s) => s[key]);
      const seconds = (ms) => `${(ms / 1000).toFixed(2)} s`;
      console.log(`\nLighthouse (phone profile, simulated slow 4G) on 30 photos; median of ${LIGHTHOUSE_RUNS} (min, max); floor: an empty page`);
      console.log(`  performance    ${spread(score('performance'))}; floor ${spread(score('performance', floorScores))}; target >= ${TARGETS.performance}: ${verdict(median(score('performance')), TARGETS.performance, true)}`);
      console.log(`  accessibility  ${spread(score('accessibility'))}; target >= ${TARGETS.accessibility}: ${verdict(median(score('accessibility')), TARGETS.accessibility, true)}`);
      console.log(`  largest paint  ${spread(score('lcp'), seconds)}; floor ${spread(score('lcp', floorScores), seconds)}`);
      console.log(`  blocking time  ${spread(score('tbt'), (ms) => `${Math.round(ms)} ms`)}; floor ${spread(score('tbt', floorScores), (ms) => `${Math.round(ms)} ms`)}`);
      console.log(`  bytes          ${spread(score('bytes'), MB)}`);
      const failures = [...new Set(scores.flatMap((s) => s.a11yFailures))];
      if (failures.length) console.log(`  accessibility audits failed: ${failures.join(', ')}`);

      await largeFolders(work, distinct, served, roots);
    } finally {
      served.server.close();
    }
  } finally {
    if (options.json) fs.writeFileSync(options.json, JSON.stringify(report, null, 2) + '\n');
    if (options.keep) console.log(`\nFolders kept in ${work}`);
    else fs.rmSync(work, { recursive: true, force: true });
  }
}

await main();
