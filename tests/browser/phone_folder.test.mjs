// A folder as a phone and a camera leave it, put on a page by the real `pixtoma --page
// --all-kinds --thumbnails` and opened in Chromium: every box shows a picture with scripts on
// and off, each upright and in its colours, and nothing the program made holds the camera's
// metadata. The pictures are made by the tools a photographer has (ImageMagick, libheif's
// encoder, exiftool, ffmpeg); without one of them the test is skipped and says which.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';

import { launchBrowser, newFolder, openGallery, picturesSettled, removeFolders, runPixtomaPage } from './fixtures.mjs';

// Four quarters of known colours: a picture shown turned or in the wrong colours has another
// colour at some quarter's centre.
const QUARTERS = [[220, 40, 40], [40, 180, 60], [40, 60, 200], [230, 210, 40]];
const TOLERANCE = 4;
const TOOLS = ['convert', 'heif-enc', 'exiftool', 'ffmpeg', 'ffprobe'];

const missingTool = TOOLS.find((tool) => {
  try {
    execFileSync('sh', ['-c', `command -v ${tool}`], { stdio: 'ignore' });
    return false;
  } catch {
    return true;
  }
});
const run = (program, args) => execFileSync(program, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });

function makePhoneFolder() {
  const folder = newFolder([]);
  const work = newFolder([]);
  const at = (name) => path.join(folder, name);
  const [r, g, b, y] = QUARTERS.map((c) => `rgb(${c.join(',')})`);
  const pattern = path.join(work, 'pattern.png');
  // PNG24: heif-enc reads an indexed PNG's palette as colours of its own.
  run('convert', ['-size', '80x60', `xc:${r}`, `xc:${g}`, '+append', '(', '-size', '80x60', `xc:${b}`, `xc:${y}`, '+append', ')',
    '-append', '-strip', `PNG24:${pattern}`]);
  const gps = ['-GPSLatitude=52.2297', '-GPSLatitudeRef=N', '-GPSLongitude=21.0122', '-GPSLongitudeRef=E', '-Model=Telefon'];
  // Stored turned a quarter left, upright by its EXIF orientation 6; with GPS and a profile.
  run('convert', [pattern, '-rotate', '-90', at('IMG_0001.jpg')]);
  run('exiftool', ['-q', '-overwrite_original', '-Orientation#=6', ...gps, `-ICC_Profile<=${findSrgbProfile() ?? ''}`, at('IMG_0001.jpg')].filter((a) => a !== '-ICC_Profile<='));
  // A HEIC carrying the EXIF and GPS of the JPEG it was made from, and a HEIC named .jpg.
  run('convert', [pattern, path.join(work, 'upright.jpg')]);
  run('exiftool', ['-q', '-overwrite_original', ...gps, path.join(work, 'upright.jpg')]);
  run('heif-enc', ['-q', '90', '-o', at('IMG_0002.HEIC'), path.join(work, 'upright.jpg')]);
  fs.copyFileSync(at('IMG_0002.HEIC'), at('IMG_0003.jpg'));
  run('convert', [pattern, '-quality', '90', at('IMG_0004.avif')]);
  run('convert', [pattern, '-compress', 'lzw', at('skan ż.tif')]);
  run('convert', ['-delay', '50', pattern, '(', pattern, '-rotate', '180', ')', '-loop', '0', at('animowany żółw.gif')]);
  run('convert', [pattern, '-alpha', 'set', '-bordercolor', 'none', '-border', '10', '-quality', '90',
    '-define', 'webp:alpha-quality=100', at('alfa łąka.webp')]);
  // An HEVC clip stored on its side, upright by its rotation, as a phone held upright films.
  run('ffmpeg', ['-v', 'error', '-loop', '1', '-framerate', '10', '-t', '1', '-i', pattern, '-vf', 'transpose=2,format=yuv420p',
    '-c:v', 'libx265', '-x265-params', 'log-level=error', '-tag:v', 'hvc1', at('film obrót.MOV')]);
  run('exiftool', ['-q', '-overwrite_original', '-Rotation=90', at('film obrót.MOV')]);
  return folder;
}

function findSrgbProfile() {
  return ['/usr/share/color/icc/ghostscript/srgb.icc', '/usr/share/color/icc/colord/sRGB.icc']
    .find((file) => fs.existsSync(file));
}

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  removeFolders();
});

// The colours at the centres of the quarters of a file as Chromium decodes it; a clip's at
// half its length.
async function quarters(page, file) {
  const type = /\.mp4$/.test(file) ? 'video/mp4' : 'image/webp';
  return page.evaluate(async ({ base64, type }) => {
    const url = URL.createObjectURL(new Blob([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], { type }));
    let element;
    let width;
    let height;
    if (type === 'video/mp4') {
      element = document.createElement('video');
      element.muted = true;
      element.src = url;
      await new Promise((resolve, reject) => { element.onloadeddata = resolve; element.onerror = reject; });
      element.currentTime = element.duration / 2;
      await new Promise((resolve) => { element.onseeked = resolve; });
      [width, height] = [element.videoWidth, element.videoHeight];
    } else {
      element = new Image();
      element.src = url;
      await element.decode();
      [width, height] = [element.naturalWidth, element.naturalHeight];
    }
    const canvas = document.createElement('canvas');
    [canvas.width, canvas.height] = [width, height];
    const context = canvas.getContext('2d');
    context.drawImage(element, 0, 0);
    return [[1, 1], [3, 1], [1, 3], [3, 3]].map(([x, y]) =>
      Array.from(context.getImageData(Math.floor((x * width) / 4), Math.floor((y * height) / 4), 1, 1).data.slice(0, 3)));
  }, { base64: fs.readFileSync(file).toString('base64'), type });
}

const worst = (seen) => Math.max(...seen.flatMap((colour, i) => colour.map((value, k) => Math.abs(value - QUARTERS[i][k]))));

test('a phone\'s folder: every box shows its picture upright in its colours, with scripts on and off, and no copy keeps metadata', { skip: missingTool && `${missingTool} is not installed` }, async () => {
  const folder = makePhoneFolder();
  const names = fs.readdirSync(folder);
  const out = runPixtomaPage(folder, ['--all-kinds', '--thumbnails']);
  assert.match(out, /ilość plików obrazów: 7, filmów: 1\)/);
  assert.doesNotMatch(out, /pominięte [1-9]|Nie wzięto/, out);

  // Each file has a thumbnail and a screen-sized copy; the clip's copy is H.264 a browser plays.
  const thumbnails = path.join(folder, 'miniatury');
  const made = names.flatMap((name) => [path.join(thumbnails, `${name}.webp`),
    path.join(thumbnails, 'ekran', /\.MOV$/.test(name) ? `${name}.mp4` : `${name}.webp`)]);
  for (const file of made) assert.ok(fs.existsSync(file), `${file} was not made`);
  const clipCopy = path.join(thumbnails, 'ekran', 'film obrót.MOV.mp4');
  assert.match(run('ffprobe', ['-v', 'error', '-select_streams', 'v', '-show_entries', 'stream=codec_name,pix_fmt', '-of', 'csv=p=0', clipCopy]), /^h264,yuv420p\b/);

  // The camera's EXIF, GPS and profile are in the originals and in nothing made of them.
  const metadata = (files) => JSON.parse(run('exiftool', ['-j', '-G', '-EXIF:all', '-GPS:all', '-ICC_Profile:all', '-XMP:all', ...files]))
    .map(({ SourceFile, ...tags }) => [path.basename(SourceFile), Object.keys(tags)]);
  const original = Object.fromEntries(metadata([path.join(folder, 'IMG_0001.jpg'), path.join(folder, 'IMG_0002.HEIC')]));
  assert.ok(original['IMG_0001.jpg'].includes('EXIF:GPSLatitude') && original['IMG_0001.jpg'].includes('ICC_Profile:ProfileDescription'), JSON.stringify(original));
  assert.ok(original['IMG_0002.HEIC'].includes('EXIF:GPSLatitude'), JSON.stringify(original));
  assert.deepEqual(metadata(made).filter(([, tags]) => tags.length > 0), []);

  for (const javaScriptEnabled of [true, false]) {
    const { page, context, problems } = await openGallery(browser, folder, { javaScriptEnabled, settle: javaScriptEnabled });
    try {
      if (javaScriptEnabled) await picturesSettled(page);
      const shown = await page.$$eval('img.myImg, video.myImg', (boxes) => Promise.all(boxes.map(async (box) => {
        // A box still loading has no size yet: wait for it (a few seconds at most) rather than
        // take it for one that cannot be shown.
        if (box.tagName !== 'VIDEO' && !box.complete)
          await Promise.race([box.decode().catch(() => {}), new Promise((resolve) => setTimeout(resolve, 5000))]);
        const address = box.tagName === 'VIDEO' ? box.poster : box.currentSrc || box.src;
        const image = new Image();
        image.src = address;
        const decoded = await image.decode().then(() => image.naturalWidth > 0, () => false);
        return { address: decodeURIComponent(new URL(address).pathname), decoded, shown: box.tagName === 'VIDEO' || box.naturalWidth > 0 };
      })));
      assert.equal(shown.length, names.length);
      for (const box of shown) {
        assert.ok(box.decoded && box.shown, `scripts ${javaScriptEnabled ? 'on' : 'off'}: ${JSON.stringify(box)}`);
        // What the box shows is one of the program's files (an AVIF, GIF or WebP may show
        // itself, which Chromium decodes), upright and in its colours.
        if (box.address.includes('/miniatury/')) {
          const seen = await quarters(page, box.address);
          assert.ok(worst(seen) <= TOLERANCE, `${box.address}: ${JSON.stringify(seen)}`);
        }
      }
      // The HEIC named .jpg shows its copy or thumbnail, never itself.
      assert.ok(shown.some((box) => /miniatury\/(ekran\/)?IMG_0003\.jpg\.webp$/.test(box.address)), JSON.stringify(shown));
      assert.ok(!shown.some((box) => /\/IMG_0003\.jpg$/.test(box.address)));
    } finally {
      await context.close();
    }
    assert.deepEqual(problems, []);
  }
  // The clip's copy plays upright.
  const page = await browser.newPage();
  try {
    assert.ok(worst(await quarters(page, clipCopy)) <= TOLERANCE);
  } finally {
    await page.close();
  }
});
