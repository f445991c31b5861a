// What the browser test needs around a gallery page: real picture files, folders that hold
// them, make_gallery to write the page, and Chromium to open it from disk.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set (ctest sets it; by hand see tests/browser/CMakeLists.txt)`);
  return value;
}

export const makeGalleryPath = () => required('PIXTOMA_MAKE_GALLERY');
export const templatesPath = () => required('PIXTOMA_TEMPLATES');
const chromiumPath = () => process.env.PIXTOMA_CHROMIUM || '/usr/bin/chromium';

export function launchBrowser() {
  // A fresh temporary profile each time, and nothing that would reach out to the network.
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
}

// ---------------------------------------------------------------------------------------------
// Pictures. Chromium's canvas draws them and encodes PNG, JPEG and WebP; BMP is written here from the
// canvas pixels. "solid" pictures are one pure colour, so a screenshot shows exactly where a
// picture was drawn; the others are small landscapes that look like photos in a screenshot.

export const SOLID = [255, 0, 255];

function encodeBmp(width, height, rgba) {
  const rowBytes = Math.ceil((width * 3) / 4) * 4;
  const pixelBytes = rowBytes * height;
  const file = Buffer.alloc(54 + pixelBytes);
  file.write('BM', 0, 'latin1');
  file.writeUInt32LE(file.length, 2);
  file.writeUInt32LE(54, 10);
  file.writeUInt32LE(40, 14);
  file.writeInt32LE(width, 18);
  file.writeInt32LE(height, 22); // positive: rows stored bottom up
  file.writeUInt16LE(1, 26);
  file.writeUInt16LE(24, 28);
  file.writeUInt32LE(pixelBytes, 34);
  for (let y = 0; y < height; y++) {
    const row = 54 + (height - 1 - y) * rowBytes;
    for (let x = 0; x < width; x++) {
      const from = (y * width + x) * 4;
      file[row + x * 3] = rgba[from + 2];
      file[row + x * 3 + 1] = rgba[from + 1];
      file[row + x * 3 + 2] = rgba[from];
    }
  }
  return file;
}

// pictures: [{ name, width, height, look: 'scene' | 'solid', hue }]; the type follows the name's
// extension. Returns a Map from name to file bytes.
export async function renderPictures(browser, pictures) {
  const page = await browser.newPage();
  try {
    const files = new Map();
    for (const picture of pictures) {
      const ext = path.extname(picture.name).toLowerCase();
      const type = { '.png': 'png', '.bmp': 'bmp', '.webp': 'webp' }[ext] ?? 'jpeg';
      const drawn = await page.evaluate(
        ({ width, height, look, hue, type, solid }) => {
          const canvas = document.createElement('canvas');
          canvas.width = width;
          canvas.height = height;
          const g = canvas.getContext('2d');
          if (look === 'solid') {
            g.fillStyle = `rgb(${solid.join(',')})`;
            g.fillRect(0, 0, width, height);
          } else {
            const sky = g.createLinearGradient(0, 0, 0, height);
            sky.addColorStop(0, `hsl(${hue} 65% 62%)`);
            sky.addColorStop(1, `hsl(${hue + 30} 80% 88%)`);
            g.fillStyle = sky;
            g.fillRect(0, 0, width, height);
            g.fillStyle = `hsl(${hue + 160} 90% 70%)`;
            g.beginPath();
            g.arc(width * 0.72, height * 0.3, Math.min(width, height) * 0.12, 0, Math.PI * 2);
            g.fill();
            for (const [level, light] of [[0.62, 42], [0.78, 28]]) {
              g.fillStyle = `hsl(${hue + 90} 35% ${light}%)`;
              g.beginPath();
              g.moveTo(0, height);
              for (let i = 0; i <= 24; i++) {
                const x = (width * i) / 24;
                g.lineTo(x, height * level + Math.sin((i / 24) * 6 + level * 9) * height * 0.07);
              }
              g.lineTo(width, height);
              g.fill();
            }
          }
          if (type === 'bmp') return Array.from(g.getImageData(0, 0, width, height).data);
          return canvas.toDataURL(`image/${type}`, 0.92);
        },
        { ...picture, hue: picture.hue ?? 200, type, solid: SOLID },
      );
      files.set(
        picture.name,
        type === 'bmp'
          ? encodeBmp(picture.width, picture.height, drawn)
          : Buffer.from(drawn.slice(drawn.indexOf(',') + 1), 'base64'),
      );
    }
    return files;
  } finally {
    await page.close();
  }
}

// ---------------------------------------------------------------------------------------------
// Folders and pages.

const made = [];

export function newFolder(files) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'pixtoma-browser-'));
  made.push(folder);
  for (const [name, bytes] of files) fs.writeFileSync(path.join(folder, name), bytes);
  return folder;
}

export function removeFolders() {
  for (const folder of made.splice(0)) fs.rmSync(folder, { recursive: true, force: true });
}

// Runs make_gallery on the folder and returns the number of pictures it reports.
export function makeGallery(folder, args = []) {
  const out = execFileSync(
    makeGalleryPath(),
    ['--templates', templatesPath(), '--folder', folder, ...args],
    { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] },
  );
  const count = Number.parseInt(out.trim(), 10);
  if (!Number.isInteger(count)) throw new Error(`make_gallery printed ${JSON.stringify(out)}`);
  return count;
}

// Runs `pixtoma --page` itself on the folder, with the default templates beside a copy of the
// program (where it looks first), for what only the program does: a page written over the
// folder's previous one keeps that page's title and icon.
let programCopy;
export function runPixtomaPage(folder, args = []) {
  if (!programCopy || !fs.existsSync(programCopy)) {
    const beside = newFolder(
      ['pixtoma3p.dat', 'pixtoma3k.dat'].map((name) => [name, fs.readFileSync(path.join(templatesPath(), name))]),
    );
    programCopy = path.join(beside, 'pixtoma');
    fs.copyFileSync(required('PIXTOMA_EXECUTABLE'), programCopy);
    fs.chmodSync(programCopy, 0o755);
  }
  return execFileSync(programCopy, ['--page', ...args, folder], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
}

export function pageUrl(folder) {
  return pathToFileURL(path.join(folder, 'pixtoma.html')).href;
}

// A thumbnail the page asked for and did not find. The page then shows the picture itself;
// the browser still reports the miss on its console.
export const isThumbnailMiss = (message) => /\/miniatury\/[^/]+\.webp$/.test(message.location().url);
// The same for a screen-sized copy the viewer asked for (the viewer then shows the picture or
// plays the clip itself).
export const isCopyMiss = (message) => /\/miniatury\/ekran\/[^/]+\.(webp|mp4)$/.test(message.location().url);
// A photo without information beside the thumbnails: the viewer shows its name alone.
export const isInfoMiss = (message) => /\/miniatury\/opisy\/[^/]+\.js$/.test(message.location().url);

// Waits until every grid picture near the screen has settled: asked for, and shown or broken
// for good (a failed thumbnail is not settled: the page is about to ask for the picture
// itself). A picture not asked for yet counts as complete in the browser's eyes.
export async function picturesSettled(page) {
  // While the viewer is open (a shared address) the grid asks for nothing.
  await page.waitForFunction(() =>
    document.documentElement.classList.contains('podglad-otwarty') ||
    [...document.querySelectorAll('img.myImg')]
      .filter((image) => image.getBoundingClientRect().top < innerHeight + 600)
      .every((image) => image.hasAttribute('src') && image.complete && (image.naturalWidth > 0 || !image.src.includes('/miniatury/'))),
  );
}

// Opens the folder's page in a fresh context. `problems` collects console errors, uncaught
// page errors and every request that would leave the machine; `allow` lets a test name the
// console errors it expects (a test decides by the message and its source address). In a
// folder without a "miniatury" subfolder every thumbnail miss is expected, and without
// "miniatury/ekran" every screen-sized copy's miss. `address` is
// added to the page's own (a "#" fragment, say); every address the page asks for is added to
// the array `requests` when there is one, and to `events` as ['asked', address] and, once
// received, ['got', address].
export async function openGallery(browser, folder, options = {}) {
  const {
    viewport = { width: 1280, height: 800 },
    colorScheme = 'light',
    reducedMotion = 'no-preference',
    hasTouch = false,
    javaScriptEnabled = true,
    address = '',
    settle = true,
  } = options;
  const thumbnails = fs.existsSync(path.join(folder, 'miniatury'));
  const copies = fs.existsSync(path.join(folder, 'miniatury', 'ekran'));
  const allow = (message) =>
    (options.allow ?? (() => false))(message) || (!thumbnails && isThumbnailMiss(message)) || (!copies && isCopyMiss(message)) || isInfoMiss(message);
  const context = await browser.newContext({ viewport, colorScheme, reducedMotion, hasTouch, javaScriptEnabled, deviceScaleFactor: 1 });
  const problems = [];
  await context.route(/^(https?|wss?|ftp):/i, (route) => {
    problems.push(`network request: ${route.request().url()}`);
    return route.abort();
  });
  const page = await context.newPage();
  if (options.requests) page.on('request', (request) => options.requests.push(request.url()));
  if (options.events) {
    page.on('request', (request) => options.events.push(['asked', request.url()]));
    page.on('requestfinished', (request) => options.events.push(['got', request.url()]));
  }
  page.on('console', (message) => {
    if (message.type() === 'error' && !allow(message)) {
      problems.push(`console error: ${message.text()} (${message.location().url})`);
    }
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  await page.goto(pageUrl(folder) + address, { waitUntil: 'load' });
  if (settle) await picturesSettled(page);
  return { page, context, problems };
}
