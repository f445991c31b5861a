// The gallery page as a visitor meets it: written by make_gallery from the default templates
// into folders of real pictures, opened from disk in Chromium, looked at and clicked through.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  SOLID,
  isThumbnailMiss,
  picturesSettled,
  launchBrowser,
  makeGallery,
  newFolder,
  openGallery,
  pageUrl,
  removeFolders,
  renderPictures,
  runPixtomaPage,
  templatesPath,
} from './fixtures.mjs';

// Every picture kind, both orientations, and each character that the page has to encode.
const PICTURES = [
  { name: 'Las.JPG', width: 40, height: 20, hue: 120 },
  { name: 'z spacją.png', width: 20, height: 40, hue: 200 },
  { name: 'źdźbło.jpg', width: 30, height: 30, hue: 90 },
  { name: 'cytat "x".png', width: 40, height: 20, hue: 20 },
  { name: 'mniej<więcej>.bmp', width: 20, height: 40, hue: 260 },
  { name: 'Tom & Jerry.jpeg', width: 44, height: 22, hue: 30 },
  { name: 'nr #5.png', width: 24, height: 48, hue: 300 },
  { name: '100% ostre.png', width: 36, height: 24, hue: 180 },
  { name: 'co?.png', width: 24, height: 36, hue: 340 },
  { name: '12:30.jpg', width: 40, height: 30, hue: 50 },
  { name: 'lewy\\ukośnik.png', width: 30, height: 40, hue: 150 },
  { name: 'tab\tulator.png', width: 40, height: 20, hue: 230 },
  { name: 'mapa.BMP', width: 32, height: 16, hue: 10 },
];
const NOT_PICTURES = [['notes.txt', Buffer.from('nie obraz\n')], ['bez rozszerzenia', Buffer.from('x')]];
const stem = (name) => name.slice(0, name.lastIndexOf('.'));
const byName = new Map(PICTURES.map((p) => [p.name, p]));

// For the layouts: one-colour pictures, so that where a picture is drawn can be measured.
const LAYOUT_PICTURES = [
  { name: 'szeroki.png', width: 40, height: 20, look: 'solid' },
  { name: 'wysoki.png', width: 20, height: 40, look: 'solid' },
  { name: 'kwadrat.jpg', width: 30, height: 30 },
  { name: 'mapa.bmp', width: 32, height: 16 },
];
const PANORAMA = { name: 'panorama.png', width: 1600, height: 200, look: 'solid' };
// The picture of a large folder, copied under many names.
const PHOTO = { name: 'foto.jpg', width: 48, height: 36, hue: 70 };

// Thumbnails, as the program writes them: the picture's address in the page with "miniatury/"
// before it and ".webp" after it, so on disk its file name with ".webp" added. Twice the size
// of their pictures here, and in other colours, so a test can tell them apart.
const THUMBNAIL_FOLDER = 'miniatury';
const thumbnailName = (name) => `${name}.webp`;
const THUMBNAILS = [...PICTURES, PHOTO].map((p) => ({ name: thumbnailName(p.name), width: p.width * 2, height: p.height * 2, hue: p.hue + 180 }));

let browser;
let files;
let thumbnails;

before(async () => {
  browser = await launchBrowser();
  files = await renderPictures(browser, [...PICTURES, ...LAYOUT_PICTURES, PANORAMA, PHOTO]);
  thumbnails = await renderPictures(browser, THUMBNAILS);
});

after(async () => {
  await browser?.close();
  removeFolders();
});

function galleryFolder(names = PICTURES.map((p) => p.name)) {
  return newFolder([...names.map((n) => [n, files.get(n)]), ...NOT_PICTURES]);
}

// Writes the thumbnails of `names`; `from` names the picture whose thumbnail they all copy.
function addThumbnails(folder, names = PICTURES.map((p) => p.name), from = null) {
  const where = path.join(folder, THUMBNAIL_FOLDER);
  fs.mkdirSync(where, { recursive: true });
  for (const name of names) fs.writeFileSync(path.join(where, thumbnailName(name)), thumbnails.get(thumbnailName(from ?? name)));
}

// Opens a page, hands it to `use`, then closes it and fails on any problem it had.
async function withGallery(folder, options, use) {
  const opened = await openGallery(browser, folder, options);
  try {
    await use(opened.page);
  } finally {
    await opened.context.close();
  }
  assert.deepEqual(opened.problems, []);
}

// ---------------------------------------------------------------------------------------------
// The zoom viewer, found the way a visitor's assistive technology would: by role and name.

const dialog = (page) => page.getByRole('dialog');

async function viewer(page) {
  return page.evaluate(() => {
    const box = document.querySelector('[role="dialog"]');
    const image = box.querySelector('img');
    const focus = document.activeElement;
    return {
      modal: box.getAttribute('aria-modal'),
      caption: box.querySelector('.podglad-podpis').textContent,
      counter: box.querySelector('.podglad-licznik').textContent,
      src: image.src,
      naturalWidth: image.naturalWidth,
      naturalHeight: image.naturalHeight,
      imageShown: image.getClientRects().length > 0,
      failure: box.querySelector('.podglad-blad').checkVisibility() ? box.querySelector('.podglad-blad').textContent : null,
      focusInside: box.contains(focus),
      focusLabel: focus?.getAttribute('aria-label') ?? focus?.textContent ?? null,
    };
  });
}

// Waits until the viewer has finished with its current picture, shown or failed.
async function settled(page) {
  await dialog(page).waitFor({ state: 'visible' });
  await page.waitForFunction(() => {
    const box = document.querySelector('[role="dialog"]');
    const image = box.querySelector('img');
    return box.querySelector('.podglad-blad').checkVisibility() || (image.complete && image.naturalWidth > 0);
  });
  return viewer(page);
}

// What the page says about each of its pictures, in page order.
function pagePictures(page) {
  return page.$$eval('img.myImg', (images) =>
    images.map((image) => ({
      id: image.id,
      src: image.src,
      // The picture's own address: the page keeps it aside until the picture is asked for,
      // and shows a thumbnail's address in its place once it is.
      name: decodeURIComponent(image.getAttribute('data-oryginal') ?? image.getAttribute('src')),
      title: image.getAttribute('title'),
      naturalWidth: image.naturalWidth,
      naturalHeight: image.naturalHeight,
    })),
  );
}

// ---------------------------------------------------------------------------------------------

describe('the written page', () => {
  test('every picture of the folder loads, named as its file, and the count line counts them', async () => {
    const folder = galleryFolder();
    assert.equal(makeGallery(folder), PICTURES.length);
    await withGallery(folder, {}, async (page) => {
      const shown = await pagePictures(page);
      assert.deepEqual(shown.map((p) => p.name).sort(), PICTURES.map((p) => p.name).sort());
      for (const picture of shown) {
        const expected = byName.get(picture.name);
        assert.deepEqual([picture.naturalWidth, picture.naturalHeight], [expected.width, expected.height], picture.name);
        assert.equal(picture.title, stem(picture.name));
      }
      const countLine = await page.locator('.cpile').innerText();
      assert.equal(Number(/(\d+)/.exec(countLine)[1]), shown.length);
      // The count line, at the bottom, leads back to the top.
      await page.locator('a.pile').scrollIntoViewIfNeeded();
      assert.ok(await page.evaluate(() => window.scrollY) > 0);
      await page.locator('a.pile').click();
      await page.waitForFunction(() => window.scrollY === 0);
      assert.equal(await page.evaluate(() => document.documentElement.lang), 'pl');
    });
  });

  test('a header edited before the grid script came, with this footer, still shows every picture', async () => {
    // A user's own header, kept from before the grid read the picture lines in the header: it
    // only opens the <noscript>. The footer then puts the lines into the page as written.
    const header = '\ufeff<!DOCTYPE html>\r\n<html lang="pl">\r\n<head><meta charset="utf-8"><title>Galeria</title></head>\r\n<body>\r\n<main>\r\n<noscript>\r\n';
    const templates = newFolder([
      ['pixtoma3p.dat', Buffer.from(header)],
      ['pixtoma3k.dat', fs.readFileSync(path.join(templatesPath(), 'pixtoma3k.dat'))],
    ]);
    const folder = galleryFolder();
    assert.equal(makeGallery(folder, ['--templates', templates]), PICTURES.length);
    await withGallery(folder, { settle: false }, async (page) => {
      await page.waitForFunction((count) => {
        const images = [...document.querySelectorAll('img.myImg')];
        return images.length === count && images.every((image) => image.complete && image.naturalWidth > 0);
      }, PICTURES.length);
      const shown = await pagePictures(page);
      assert.deepEqual(shown.map((p) => p.name).sort(), PICTURES.map((p) => p.name).sort());
    });
  });

  test('the title and icon fields become the page title, its heading and its icon', async () => {
    const folder = galleryFolder(['Las.JPG']);
    fs.writeFileSync(path.join(folder, 'ikona.ico'), files.get('szeroki.png'));
    makeGallery(folder, ['--title', 'Wakacje nad Bałtykiem 2024', '--icon', 'ikona.ico']);
    await withGallery(folder, {}, async (page) => {
      assert.equal(await page.title(), 'Wakacje nad Bałtykiem 2024');
      assert.equal(await page.getByRole('heading', { level: 1 }).innerText(), 'Wakacje nad Bałtykiem 2024');
      const icon = await page.evaluate(() => document.querySelector('link[rel="shortcut icon"]').href);
      assert.ok(icon.endsWith('/ikona.ico'), icon);
    });
  });

  test('light and dark colour schemes both read well', async () => {
    const folder = galleryFolder(['Las.JPG']);
    makeGallery(folder);
    const luminance = (page, selector, property) =>
      page.evaluate(
        ([sel, prop]) => {
          const [r, g, b] = getComputedStyle(document.querySelector(sel))[prop].match(/\d+(\.\d+)?/g).map(Number);
          return (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255;
        },
        [selector, property],
      );
    for (const [scheme, background, text] of [['light', (l) => l > 0.85, (l) => l < 0.3], ['dark', (l) => l < 0.15, (l) => l > 0.75]]) {
      await withGallery(folder, { colorScheme: scheme }, async (page) => {
        const ground = await luminance(page, 'html', 'backgroundColor');
        const heading = await luminance(page, 'h1', 'color');
        assert.ok(background(ground), `${scheme}: page background luminance ${ground}`);
        assert.ok(text(heading), `${scheme}: heading luminance ${heading}`);
      });
    }
  });
});

describe('the zoom viewer', () => {
  let folder;
  let count;
  before(() => {
    folder = galleryFolder();
    count = makeGallery(folder);
  });

  test('a click shows that picture large with its caption and place; the arrows move and wrap round', async () => {
    await withGallery(folder, {}, async (page) => {
      const shown = await pagePictures(page);
      const expectShowing = async (index) => {
        const state = await settled(page);
        const picture = shown[index];
        assert.equal(state.src, picture.src);
        assert.deepEqual([state.naturalWidth, state.naturalHeight], [picture.naturalWidth, picture.naturalHeight]);
        assert.equal(state.caption, stem(picture.name));
        assert.equal(state.counter, `${index + 1} / ${count}`);
        return state;
      };

      await page.click(`#${shown[2].id}`);
      const opened = await expectShowing(2);
      assert.equal(opened.modal, 'true');
      assert.ok(opened.focusInside, 'focus moves into the viewer');
      assert.ok(await dialog(page).getByRole('button', { name: 'Zamknij' }).isVisible());

      await page.keyboard.press('ArrowRight');
      await expectShowing(3);
      await page.keyboard.press('ArrowLeft');
      await page.keyboard.press('ArrowLeft');
      await expectShowing(1);
      await dialog(page).getByRole('button', { name: 'Następny' }).click();
      await expectShowing(2);
      await dialog(page).getByRole('button', { name: 'Poprzedni' }).click();
      await expectShowing(1);

      // Both ends wrap round.
      await page.keyboard.press('ArrowLeft');
      await page.keyboard.press('ArrowLeft');
      await expectShowing(count - 1);
      await page.keyboard.press('ArrowRight');
      await expectShowing(0);
    });
  });

  test('Esc, the backdrop and the close button close it, and focus goes back to the picture', async () => {
    await withGallery(folder, {}, async (page) => {
      const shown = await pagePictures(page);
      const closes = [
        ['Esc', () => page.keyboard.press('Escape')],
        ['backdrop', () => page.mouse.click(8, 8)],
        ['close button', () => dialog(page).getByRole('button', { name: 'Zamknij' }).click()],
      ];
      for (const [how, close] of closes) {
        const opener = shown[4];
        await page.click(`#${opener.id}`);
        await settled(page);
        await page.keyboard.press('ArrowRight'); // wandering off does not change who opened it
        await settled(page);
        await close();
        await dialog(page).waitFor({ state: 'hidden' });
        assert.equal(await page.evaluate(() => document.activeElement.id), opener.id, how);
      }
      // The page is usable again: scrolling is back and nothing is left inert.
      assert.equal(await page.evaluate(() => document.querySelectorAll('[inert]').length), 0);
      assert.notEqual(await page.evaluate(() => getComputedStyle(document.documentElement).overflow), 'hidden');
    });
  });

  test('Tab and Shift+Tab keep focus among the viewer\'s buttons and link while it is open', async () => {
    await withGallery(folder, {}, async (page) => {
      await page.click('img.myImg >> nth=0');
      await settled(page);
      for (const key of ['Tab', 'Shift+Tab']) {
        const visited = new Set();
        for (let i = 0; i < 14; i++) {
          await page.keyboard.press(key);
          const state = await viewer(page);
          assert.ok(state.focusInside, `${key} #${i + 1} left the viewer`);
          visited.add(state.focusLabel);
        }
        // (No strip of thumbnails: this folder has none.)
        assert.deepEqual([...visited].sort(), [
          'Informacje o zdjęciu', 'Następny', 'Otwórz oryginał', 'Pełny ekran', 'Pobierz oryginał',
          'Pokaz slajdów', 'Poprzedni', 'Powiększ', 'Skróty klawiszowe', 'Zamknij',
        ], key);
      }
    });
  });

  test('Enter and Space on a focused picture open it', async () => {
    await withGallery(folder, {}, async (page) => {
      const shown = await pagePictures(page);
      // A visitor reaches the pictures with Tab.
      await page.keyboard.press('Tab');
      assert.equal(await page.evaluate(() => document.activeElement.id), shown[0].id);
      for (const key of ['Enter', ' ']) {
        await page.keyboard.press('Tab');
        await page.keyboard.press(key);
        const state = await settled(page);
        assert.equal(state.counter, `2 / ${count}`, JSON.stringify(key));
        await page.keyboard.press('Escape');
        await dialog(page).waitFor({ state: 'hidden' });
        await page.keyboard.press('Shift+Tab');
      }
    });
  });

  test('a horizontal swipe, by mouse or by touch, moves to the neighbours and does not close', async () => {
    await withGallery(folder, { hasTouch: true }, async (page) => {
      await page.click('img.myImg >> nth=5');
      await settled(page);
      const { width, height } = page.viewportSize();
      const [x, y] = [width / 2, height / 2];

      const mouseSwipe = async (dx) => {
        await page.mouse.move(x, y);
        await page.mouse.down();
        await page.mouse.move(x + dx / 2, y + 4, { steps: 4 });
        await page.mouse.move(x + dx, y + 6, { steps: 4 });
        await page.mouse.up();
      };
      const cdp = await page.context().newCDPSession(page);
      const touchSwipe = async (dx) => {
        const point = (px) => [{ x: px, y, id: 1 }];
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(x) });
        for (let i = 1; i <= 6; i++) {
          await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(x + (dx * i) / 6) });
        }
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      };

      for (const [how, swipe] of [['mouse', mouseSwipe], ['touch', touchSwipe]]) {
        await swipe(-200);
        assert.equal((await settled(page)).counter, `7 / ${count}`, `${how} swipe left`);
        await swipe(200);
        assert.equal((await settled(page)).counter, `6 / ${count}`, `${how} swipe right`);
      }
      // A short drag is no swipe, and a mostly vertical one neither.
      await mouseSwipe(-15);
      await page.mouse.move(x, y);
      await page.mouse.down();
      await page.mouse.move(x - 60, y - 200, { steps: 5 });
      await page.mouse.up();
      const state = await viewer(page);
      assert.equal(state.counter, `6 / ${count}`);
    });
  });

  test('without titles the caption is the file name, decoded from the address', async () => {
    const untitled = galleryFolder();
    makeGallery(untitled, ['--no-titles']);
    await withGallery(untitled, {}, async (page) => {
      const shown = await pagePictures(page);
      assert.ok(shown.every((p) => p.title === null));
      await page.click(`#${shown[0].id}`);
      for (const picture of shown) {
        assert.equal((await settled(page)).caption, picture.name);
        await page.keyboard.press('ArrowRight');
      }
    });
  });

  test('a picture that cannot be loaded says so, and the next one shows again', async () => {
    const broken = galleryFolder();
    makeGallery(broken);
    fs.rmSync(path.join(broken, 'co?.png'));
    const missing = (message) => message.location().url.endsWith('/co%3F.png');
    await withGallery(broken, { allow: missing }, async (page) => {
      const shown = await pagePictures(page);
      const index = shown.findIndex((p) => p.name === 'co?.png');
      await page.click(`#${shown[index].id}`);
      let state = await settled(page);
      assert.match(state.failure ?? '', /Nie można wczytać obrazu/);
      assert.match(state.failure, /co\?/);
      assert.equal(state.imageShown, false);
      assert.equal(state.counter, `${index + 1} / ${count}`);

      await page.keyboard.press('ArrowRight');
      state = await settled(page);
      assert.equal(state.failure, null);
      assert.ok(state.imageShown && state.naturalWidth > 0);
    });
  });

  test('with reduced motion nothing is animated', async () => {
    const durations = (page) =>
      page.evaluate(() =>
        [document.querySelector('[role="dialog"]'), document.querySelector('[role="dialog"] img'), document.querySelector('img.myImg')]
          .flatMap((node) => getComputedStyle(node).transitionDuration.split(','))
          .map((d) => parseFloat(d)),
      );
    for (const [motion, animated] of [['no-preference', true], ['reduce', false]]) {
      await withGallery(folder, { reducedMotion: motion }, async (page) => {
        await page.click('img.myImg >> nth=0');
        await settled(page);
        assert.equal((await durations(page)).some((d) => d > 0), animated, motion);
      });
    }
  });
});

describe('zoom switched off', () => {
  test('a click opens nothing, nothing fails, and the whole zoom script is one comment', async () => {
    const folder = galleryFolder();
    addThumbnails(folder);
    makeGallery(folder, ['--zoom-off']);
    await withGallery(folder, {}, async (page) => {
      // The pictures still come in, as thumbnails, each with its alt text. All of them are near
      // the screen on this small page, so each one is asked for; the wait is for the slowest
      // to arrive (one that never does still fails the test).
      await page.waitForFunction(() =>
        [...document.querySelectorAll('img.myImg')].every((image) => image.complete && image.naturalWidth > 0),
      );
      const grid = await page.$$eval('img.myImg', (images) => images.map((i) => [i.src, i.alt, i.title, i.naturalWidth]));
      assert.equal(grid.length, PICTURES.length);
      for (const [src, alt, title, width] of grid) {
        assert.match(src, /\/miniatury\/.*\.webp$/);
        assert.equal(alt, title);
        assert.ok(width > 0, src);
      }
      for (const picture of (await pagePictures(page)).slice(0, 4)) {
        await page.click(`#${picture.id}`);
        await page.keyboard.press('Enter');
      }
      assert.equal(await page.getByRole('dialog').count(), 0);
      const found = await page.evaluate(() => {
        const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_COMMENT);
        const comments = [];
        while (walker.nextNode()) comments.push(walker.currentNode.data.trim());
        return { comments, text: document.body.innerText };
      });
      const zoom = found.comments.filter((c) => c.includes('Zoom Wyłączony'));
      assert.equal(zoom.length, 1, 'the zoom block is a single comment');
      assert.ok(zoom[0].startsWith('<script>  Zoom Wyłączony'));
      assert.ok(zoom[0].endsWith('</script>  Zoom Wyłączony'), 'the comment runs to the closing marker');
      assert.doesNotMatch(found.text, /PokazImg|function|Zoom/);
    });
  });
});

// ---------------------------------------------------------------------------------------------
// Layouts, as "Zapisz" would have written them into the header.

async function boxes(page) {
  return page.evaluate(() => {
    const images = [...document.querySelectorAll('img.myImg')];
    const container = images[0].parentElement;
    const box = container.getBoundingClientRect();
    const cs = getComputedStyle(container);
    return {
      left: box.left + parseFloat(cs.paddingLeft),
      right: box.right - parseFloat(cs.paddingRight),
      window: document.documentElement.clientWidth,
      images: images.map((image) => {
        const r = image.getBoundingClientRect();
        const s = getComputedStyle(image);
        const edges = (a, b) => parseFloat(s[`padding${a}`]) + parseFloat(s[`padding${b}`]) + parseFloat(s[`border${a}Width`]) + parseFloat(s[`border${b}Width`]);
        return {
          // The picture's own address: the page keeps it aside until the picture is asked for,
      // and shows a thumbnail's address in its place once it is.
      name: decodeURIComponent(image.getAttribute('data-oryginal') ?? image.getAttribute('src')),
          left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: r.width, height: r.height,
          contentWidth: r.width - edges('Left', 'Right'),
          contentHeight: r.height - edges('Top', 'Bottom'),
          naturalWidth: image.naturalWidth,
          naturalHeight: image.naturalHeight,
        };
      }),
    };
  });
}

const near = (a, b, tolerance = 1) => Math.abs(a - b) <= tolerance;

function assertCentred(layout, row, what) {
  const leftGap = row[0].left - layout.left;
  const rightGap = layout.right - row[row.length - 1].right;
  assert.ok(near(leftGap, rightGap, 2), `${what}: ${leftGap} px left, ${rightGap} px right`);
}

function rows(images) {
  const byTop = new Map();
  for (const image of images) {
    const key = Math.round(image.top);
    byTop.set(key, [...(byTop.get(key) ?? []), image]);
  }
  return [...byTop.values()];
}

function assertOnePerLine(layout) {
  layout.images.forEach((image, i) => {
    if (i > 0) assert.ok(image.top >= layout.images[i - 1].bottom, `${image.name} is below the one before`);
    assertCentred(layout, [image], image.name);
  });
}

describe('layouts', () => {
  const names = LAYOUT_PICTURES.map((p) => p.name);

  test('side by side: boxes of the set size in centred rows that wrap on a narrow window', async () => {
    const folder = galleryFolder(names);
    makeGallery(folder, ['--layout', 'side', '--width', '160', '--height', '120']);
    await withGallery(folder, {}, async (page) => {
      let layout = await boxes(page);
      for (const image of layout.images) assert.deepEqual([image.width, image.height], [160, 120], image.name);
      assert.equal(rows(layout.images).length, 1, 'all on one row on a wide window');
      assertCentred(layout, layout.images, 'the row');
      layout.images.slice(1).forEach((image, i) => assert.ok(image.left >= layout.images[i].right + 8, `${image.name} stands apart`));

      await page.setViewportSize({ width: 400, height: 800 });
      // The grid lays its boxes out anew in the next frame, before it is painted.
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
      layout = await boxes(page);
      const wrapped = rows(layout.images);
      assert.deepEqual(wrapped.map((row) => row.length), [2, 2]);
      wrapped.forEach((row, i) => assertCentred(layout, row, `row ${i + 1}`));
    });
  });

  test('side by side: a picture keeps its proportions inside its box', async () => {
    const folder = galleryFolder(names);
    makeGallery(folder, ['--layout', 'side', '--width', '160', '--height', '120']);
    await withGallery(folder, {}, async (page) => {
      for (const name of ['szeroki.png', 'wysoki.png']) {
        const image = page.locator(`img.myImg[src="${name}"]`);
        const shot = await image.screenshot({ animations: 'disabled' });
        // Where the one-colour picture was drawn inside the box.
        const drawn = await page.evaluate(
          async ([data, solid]) => {
            const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${data}`)).blob());
            const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
            const g = canvas.getContext('2d');
            g.drawImage(bitmap, 0, 0);
            const { data: px } = g.getImageData(0, 0, bitmap.width, bitmap.height);
            let [minX, minY, maxX, maxY] = [Infinity, Infinity, -1, -1];
            for (let y = 0; y < bitmap.height; y++) {
              for (let x = 0; x < bitmap.width; x++) {
                const i = (y * bitmap.width + x) * 4;
                if (Math.abs(px[i] - solid[0]) + Math.abs(px[i + 1] - solid[1]) + Math.abs(px[i + 2] - solid[2]) < 30) {
                  minX = Math.min(minX, x); maxX = Math.max(maxX, x);
                  minY = Math.min(minY, y); maxY = Math.max(maxY, y);
                }
              }
            }
            return { width: maxX - minX + 1, height: maxY - minY + 1 };
          },
          [shot.toString('base64'), SOLID],
        );
        const picture = LAYOUT_PICTURES.find((p) => p.name === name);
        const ratio = drawn.width / drawn.height;
        const expected = picture.width / picture.height;
        assert.ok(Math.abs(ratio - expected) / expected < 0.05, `${name}: drawn ${drawn.width}x${drawn.height}`);
        assert.ok(Math.max(drawn.width, drawn.height) > 100, `${name} fills its box: ${drawn.width}x${drawn.height}`);
      }
    });
  });

  test('natural size: one centred picture a line at its own size, never wider than the window', async () => {
    const folder = newFolder([...names, PANORAMA.name].map((n) => [n, files.get(n)]));
    makeGallery(folder, ['--layout', 'natural']);
    await withGallery(folder, { viewport: { width: 1000, height: 800 } }, async (page) => {
      const layout = await boxes(page);
      assertOnePerLine(layout);
      for (const image of layout.images) {
        if (image.name === PANORAMA.name) {
          assert.ok(image.right <= layout.right + 0.5 && image.width <= layout.window, `${image.name} fits: ${image.width}`);
          assert.ok(near(image.contentWidth / image.contentHeight, PANORAMA.width / PANORAMA.height, 0.1));
        } else {
          assert.deepEqual([image.contentWidth, image.contentHeight], [image.naturalWidth, image.naturalHeight], image.name);
        }
      }
    });
  });

  test('custom size: one centred box a line at the set size', async () => {
    const folder = galleryFolder(names);
    makeGallery(folder, ['--layout', 'custom', '--width', '200', '--height', '150']);
    await withGallery(folder, {}, async (page) => {
      const layout = await boxes(page);
      for (const image of layout.images) assert.deepEqual([image.width, image.height], [200, 150], image.name);
      assertOnePerLine(layout);
    });
  });
});

// ---------------------------------------------------------------------------------------------
// Only what is seen loads: thumbnails in the grid, the pictures themselves in the viewer.

const byStem = new Map(PICTURES.map((p) => [stem(p.name), p]));
const isThumbnail = (address) => address.includes(`/${THUMBNAIL_FOLDER}/`);
// The file name a grid or viewer address leads to, thumbnail or picture.
const fileOf = (address) => decodeURIComponent(address.slice(address.lastIndexOf('/') + 1));

describe('only what is on screen loads', () => {
  test('of 200 pictures the first two are asked for alone, then those near the screen, the others as the page scrolls', async () => {
    const names = Array.from({ length: 200 }, (_, i) => `foto ${String(i + 1).padStart(3, '0')}.jpg`);
    const folder = newFolder(names.map((n) => [n, files.get(PHOTO.name)]));
    addThumbnails(folder, names, PHOTO.name);
    assert.equal(makeGallery(folder), names.length);
    const requests = [];
    // What the page asks for and what it has received, in order, as "asked X" and "got X".
    const events = [];
    await withGallery(folder, { requests, events }, async (page) => {
      const asked = () => new Set(requests.filter(isThumbnail).map((address) => fileOf(address).slice(0, -'.webp'.length)));
      const pictureEvents = events.filter(([, address]) => isThumbnail(address)).map(([what, address]) => `${what} ${fileOf(address).slice(0, -'.webp'.length)}`);
      const firstAsked = pictureEvents.filter((event) => event.startsWith('asked ')).slice(0, 2);
      assert.deepEqual(firstAsked, [`asked ${names[0]}`, `asked ${names[1]}`], 'the first two pictures go first');
      const bothIn = Math.max(pictureEvents.indexOf(`got ${names[0]}`), pictureEvents.indexOf(`got ${names[1]}`));
      assert.ok(pictureEvents.indexOf(`got ${names[0]}`) >= 0 && pictureEvents.indexOf(`got ${names[1]}`) >= 0, pictureEvents.join(', '));
      const early = pictureEvents.slice(0, bothIn).filter((event) => event.startsWith('asked ') && !firstAsked.includes(event));
      assert.deepEqual(early, [], 'no other picture is asked for before the first two are in');
      const places = await page.$$eval('img.myImg', (images) =>
        images.map((image) => ({ name: decodeURIComponent(image.getAttribute('data-oryginal')), top: image.getBoundingClientRect().top })),
      );
      const screen = await page.evaluate(() => innerHeight);
      const first = asked();
      for (const { name, top } of places) {
        if (top < screen) assert.ok(first.has(name), `${name}, on the screen, was asked for`);
        if (top > screen + 4000) assert.ok(!first.has(name), `${name}, ${Math.round(top)} px down, was asked for at once`);
      }
      assert.ok(first.size < names.length / 4, `${first.size} thumbnails asked for at once`);
      assert.deepEqual(requests.filter((address) => !isThumbnail(address)), [page.url()], 'no picture itself, only the page');

      await page.evaluate(() => window.scrollTo({ top: document.documentElement.scrollHeight, behavior: 'instant' }));
      // The grid builds the last boxes in a frame after the scroll: wait for the last picture's
      // own box, not for whichever box was last before it.
      await page.waitForFunction((lastName) => {
        const last = [...document.querySelectorAll('img.myImg')].pop();
        return decodeURIComponent(last.getAttribute('data-oryginal') ?? '') === lastName && last.complete && last.naturalWidth > 0;
      }, names.at(-1));
      const later = asked();
      assert.ok(later.has(names.at(-1)) && later.size > first.size, `${later.size} after the scroll`);
    });
  });

  test('with scripts off every picture shows at once, as written', async () => {
    const folder = galleryFolder();
    addThumbnails(folder);
    makeGallery(folder);
    await withGallery(folder, { javaScriptEnabled: false }, async (page) => {
      const shown = await pagePictures(page);
      assert.deepEqual(shown.map((p) => p.name).sort(), PICTURES.map((p) => p.name).sort());
      for (const picture of shown) {
        const expected = byName.get(picture.name);
        assert.deepEqual([picture.naturalWidth, picture.naturalHeight], [expected.width, expected.height], picture.name);
      }
      assert.match(await page.locator('.cpile').innerText(), new RegExp(`${PICTURES.length}`));
    });
  });
});

describe('thumbnails', () => {
  test('the grid shows the thumbnail, or the picture where its thumbnail is missing or broken; the viewer shows the picture', async () => {
    const folder = galleryFolder();
    const missing = 'Tom & Jerry.jpeg';
    const broken = 'nr #5.png';
    addThumbnails(folder, PICTURES.map((p) => p.name).filter((name) => name !== missing));
    fs.writeFileSync(path.join(folder, THUMBNAIL_FOLDER, thumbnailName(broken)), Buffer.from('RIFF, ale nie WebP'));
    const count = makeGallery(folder);
    const expectedMiss = (message) => isThumbnailMiss(message) && [missing, broken].map(thumbnailName).includes(fileOf(message.location().url));
    await withGallery(folder, { allow: expectedMiss }, async (page) => {
      const grid = await page.$$eval('img.myImg', (images) =>
        images.map((image) => ({ src: image.src, alt: image.alt, title: image.title, width: image.naturalWidth, height: image.naturalHeight })),
      );
      assert.equal(grid.length, count);
      for (const shown of grid) {
        const picture = byStem.get(shown.title);
        assert.equal(shown.alt, shown.title);
        if (picture.name === missing || picture.name === broken) {
          assert.equal(fileOf(shown.src), picture.name);
          assert.deepEqual([shown.width, shown.height], [picture.width, picture.height], picture.name);
        } else {
          assert.ok(isThumbnail(shown.src) && fileOf(shown.src) === thumbnailName(picture.name), shown.src);
          assert.deepEqual([shown.width, shown.height], [picture.width * 2, picture.height * 2], picture.name);
        }
      }

      // Through every picture in the viewer: always the picture itself, and its link leads there.
      await page.click('img.myImg >> nth=0');
      for (const shown of grid) {
        const state = await settled(page);
        const picture = byStem.get(shown.title);
        assert.ok(!isThumbnail(state.src) && fileOf(state.src) === picture.name, state.src);
        assert.deepEqual([state.naturalWidth, state.naturalHeight], [picture.width, picture.height], picture.name);
        assert.equal(await dialog(page).getByRole('link', { name: 'Otwórz oryginał' }).evaluate((a) => a.href), state.src);
        await page.keyboard.press('ArrowRight');
      }
    });
  });

  test('boxes of a set size ask for thumbnails; pictures at their natural size are shown as they are', async () => {
    const names = PICTURES.slice(0, 4).map((p) => p.name);
    const layouts = [
      ['default boxes', [], true],
      ['side by side', ['--layout', 'side', '--width', '160', '--height', '120'], true],
      ['one a line at a set size', ['--layout', 'custom', '--width', '200', '--height', '150'], true],
      ['natural size', ['--layout', 'natural'], false],
    ];
    for (const [layout, args, usesThumbnails] of layouts) {
      const folder = galleryFolder(names);
      addThumbnails(folder, names);
      makeGallery(folder, args);
      const requests = [];
      await withGallery(folder, { requests }, async (page) => {
        const asked = requests.filter((address) => address !== page.url());
        assert.equal(asked.length, names.length, `${layout}: ${asked.join(' ')}`);
        assert.ok(asked.every((address) => isThumbnail(address) === usesThumbnails), `${layout}: ${asked.join(' ')}`);
      });
    }
  });
});

// ---------------------------------------------------------------------------------------------
// A link to one picture, the browser's Back, and the viewer's keys.

const addressedName = (page) => decodeURIComponent(new URL(page.url()).hash.slice(1));

describe('a link to one picture', () => {
  let folder;
  let count;
  before(() => {
    folder = galleryFolder();
    count = makeGallery(folder);
  });

  test('the address names the picture shown; Back closes the viewer and stays on the page, Forward opens it again', async () => {
    await withGallery(folder, {}, async (page) => {
      const shown = await pagePictures(page);
      const pageAddress = page.url();
      await page.evaluate(() => { window.samePage = true; });
      await page.click(`#${shown[3].id}`);
      await settled(page);
      assert.equal(addressedName(page), shown[3].name);
      await page.keyboard.press('ArrowRight');
      await settled(page);
      assert.equal(addressedName(page), shown[4].name);

      await page.goBack();
      await dialog(page).waitFor({ state: 'hidden' });
      assert.equal(page.url(), pageAddress);
      assert.equal(await page.evaluate(() => window.samePage), true, 'Back stayed on the page');

      await page.goForward();
      assert.equal((await settled(page)).caption, stem(shown[4].name));
      // Closed on the page, the viewer takes its name out of the address again.
      await page.keyboard.press('Escape');
      await dialog(page).waitFor({ state: 'hidden' });
      await page.waitForURL(pageAddress);
      assert.equal(await page.evaluate(() => window.samePage), true);
    });
  });

  test('a shared address opens its picture, found by name after more pictures join the folder; Back goes to the page', async () => {
    const shared = galleryFolder();
    const target = 'źdźbło.jpg';
    const addresses = [
      ['encoded', `#${encodeURIComponent(target)}`],
      ['typed', '#źdźbło.jpg'],
    ];
    for (const round of ['as written', 'with more pictures']) {
      if (round === 'with more pictures') {
        // New names that sort before it: its place changes, its name does not.
        fs.writeFileSync(path.join(shared, '0 pierwszy.png'), files.get('szeroki.png'));
        fs.writeFileSync(path.join(shared, '1 drugi.jpg'), files.get('kwadrat.jpg'));
      }
      const total = makeGallery(shared);
      for (const [how, address] of addresses) {
        await withGallery(shared, { address }, async (page) => {
          const place = (await pagePictures(page)).findIndex((p) => p.name === target);
          const state = await settled(page);
          assert.equal(state.caption, stem(target), `${round}, ${how}`);
          assert.equal(state.counter, `${place + 1} / ${total}`, `${round}, ${how}`);
          assert.ok(state.focusInside);

          await page.goBack();
          await dialog(page).waitFor({ state: 'hidden' });
          assert.equal(new URL(page.url()).hash, '', `${round}, ${how}`);
          assert.ok(await page.locator('img.myImg').first().isVisible());
        });
      }
    }
    // A name the folder does not hold opens nothing and breaks nothing.
    await withGallery(shared, { address: '#nie-ma-takiego.jpg' }, async (page) => {
      assert.equal(await dialog(page).isVisible(), false);
      await page.click('img.myImg >> nth=0');
      await settled(page);
    });
  });

  test('Enter or Space still down from opening leaves the viewer open; Home and End go to the ends; the link opens the picture', async () => {
    await withGallery(folder, {}, async (page) => {
      const shown = await pagePictures(page);
      await page.keyboard.press('Tab');
      await page.keyboard.press('Tab');
      for (const key of ['Enter', ' ']) {
        // Held down: the key repeats, then comes up; then pressed once more.
        await page.keyboard.down(key);
        await page.keyboard.down(key);
        await page.keyboard.up(key);
        await page.keyboard.press(key);
        const state = await settled(page);
        assert.equal(state.counter, `2 / ${count}`, JSON.stringify(key));
        await page.keyboard.press('Escape');
        await dialog(page).waitFor({ state: 'hidden' });
        assert.equal(await page.evaluate(() => document.activeElement.id), shown[1].id);
      }

      await page.keyboard.press('Enter');
      await settled(page);
      await page.keyboard.press('End');
      assert.equal((await settled(page)).counter, `${count} / ${count}`);
      await page.keyboard.press('Home');
      const state = await settled(page);
      assert.equal(state.counter, `1 / ${count}`);
      assert.equal(state.src, shown[0].src);

      const link = dialog(page).getByRole('link', { name: 'Otwórz oryginał' });
      const [opened] = await Promise.all([page.context().waitForEvent('page'), link.click()]);
      await opened.waitForLoadState();
      assert.equal(opened.url(), shown[0].src);
      await opened.close();
    });
  });
});

// ---------------------------------------------------------------------------------------------
// A large folder: the grid builds boxes only near the screen, and the viewer shows screen-sized
// copies. The folder's pictures, thumbnails and copies are hard links to one file each, so
// making 5,000 of them takes a moment.

const COPY_FOLDER = path.join(THUMBNAIL_FOLDER, 'ekran');
const isCopy = (address) => address.includes(`/${THUMBNAIL_FOLDER}/ekran/`);
const isOriginal = (address) => !isThumbnail(address) && /\.jpg$/.test(address);
const LARGE = 5000;

function largeFolder({ thumbnails: withThumbnails = true, copies = true } = {}) {
  const folder = newFolder([]);
  const picture = path.join(folder, '.zdjęcie');
  fs.writeFileSync(picture, files.get(PHOTO.name));
  const thumbnail = path.join(folder, '.miniatura');
  fs.writeFileSync(thumbnail, thumbnails.get(thumbnailName(PHOTO.name)));
  // The copy is the picture at another size, so that the viewer shows which one it has.
  const copy = path.join(folder, '.kopia');
  fs.writeFileSync(copy, files.get('kwadrat.jpg'));
  if (withThumbnails) fs.mkdirSync(path.join(folder, THUMBNAIL_FOLDER));
  if (copies) fs.mkdirSync(path.join(folder, COPY_FOLDER));
  const names = Array.from({ length: LARGE }, (_, i) => `zdjęcie ${String(i + 1).padStart(5, '0')}.jpg`);
  for (const name of names) {
    fs.linkSync(picture, path.join(folder, name));
    if (withThumbnails) fs.linkSync(thumbnail, path.join(folder, THUMBNAIL_FOLDER, thumbnailName(name)));
    if (copies) fs.linkSync(copy, path.join(folder, COPY_FOLDER, `${name}.webp`));
  }
  for (const hidden of ['.zdjęcie', '.miniatura', '.kopia']) fs.rmSync(path.join(folder, hidden));
  assert.equal(makeGallery(folder), LARGE);
  return { folder, names };
}

// The grid's boxes: how many are built, and the names of the first and the last.
const builtBoxes = (page) =>
  page.$$eval('img.myImg', (images) => {
    const names = images.map((image) => decodeURIComponent(image.getAttribute('data-oryginal')));
    return { count: images.length, names };
  });

async function lastBoxShown(page, name) {
  await page.waitForFunction((wanted) => {
    const box = [...document.querySelectorAll('img.myImg')].find((image) => decodeURIComponent(image.getAttribute('data-oryginal')) === wanted);
    if (!box || !box.complete || box.naturalWidth === 0) return false;
    const place = box.getBoundingClientRect();
    return place.top >= 0 && place.bottom <= innerHeight;
  }, name);
}

describe('a large folder', () => {
  let large;
  before(() => {
    large = largeFolder();
  });

  test('of 5,000 pictures only the boxes near the screen are built; the page is as tall as every row; End reaches the last', async () => {
    await withGallery(large.folder, {}, async (page) => {
      let boxes = await builtBoxes(page);
      assert.ok(boxes.count > 8 && boxes.count < 100, `${boxes.count} boxes built`);
      assert.equal(boxes.names[0], large.names[0]);
      // Four boxes of 300 px a row at 1280 px, 320 px a row with their margins.
      const grid = await page.evaluate(() => document.querySelector('.siatka').getBoundingClientRect().height);
      assert.equal(grid, Math.ceil(LARGE / 4) * 320, 'the grid holds every row');
      const columns = await page.evaluate(() => new Set([...document.querySelectorAll('img.myImg')].map((image) => image.getBoundingClientRect().left)).size);
      assert.equal(columns, 4, 'four columns at 1280 px');

      await page.keyboard.press('End');
      await lastBoxShown(page, large.names.at(-1));
      boxes = await builtBoxes(page);
      assert.ok(boxes.count < 100, `${boxes.count} boxes built at the end`);
      assert.ok(!boxes.names.includes(large.names[0]), 'the first boxes, far away now, are taken out');
      assert.match(await page.locator('.cpile').innerText(), new RegExp(`${LARGE}`));
      assert.ok(await page.locator('.cpile').isVisible());

      // Tab from a box goes to the next picture, built or not.
      const last = boxes.names.indexOf(large.names.at(-1));
      await page.focus(`img.myImg >> nth=${last - 1}`);
      await page.keyboard.press('Tab');
      assert.equal(await page.evaluate(() => decodeURIComponent(document.activeElement.getAttribute('data-oryginal'))), large.names.at(-1));
      await page.keyboard.press('Home');
      await page.waitForFunction(() => window.scrollY === 0 && document.querySelector('img.myImg').getBoundingClientRect().top > 0);
      await page.focus('img.myImg >> nth=0');
      for (let i = 1; i < 30; i++) await page.keyboard.press('Tab');
      assert.equal(await page.evaluate(() => decodeURIComponent(document.activeElement.getAttribute('data-oryginal'))), large.names[29]);
    });
  });

  test('find in page finds a picture far down by its name, and its box is built there', async () => {
    await withGallery(large.folder, {}, async (page) => {
      const wanted = large.names[4321];
      assert.ok(await page.evaluate((name) => window.find(name.slice(0, -4)), wanted));
      await page.waitForFunction((name) =>
        [...document.querySelectorAll('img.myImg')].some((image) => {
          const place = image.getBoundingClientRect();
          return decodeURIComponent(image.getAttribute('data-oryginal')) === name && place.bottom > -innerHeight && place.top < 2 * innerHeight;
        }), wanted);
    });
  });

  // The page served over http with everything from its last picture line on held back until
  // the test lets it go: the browser has read all but that line, as on a slow connection.
  async function withHeldPage(folder, address, use) {
    const written = fs.readFileSync(path.join(folder, 'pixtoma.html'));
    const cut = Math.max(written.lastIndexOf(Buffer.from('<img onclick=')), written.lastIndexOf(Buffer.from('<video ')));
    let release;
    const released = new Promise((resolve) => { release = resolve; });
    const asked = [];
    const server = http.createServer((request, response) => {
      const relative = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname).slice(1);
      asked.push(relative);
      if (relative === 'pixtoma.html') {
        response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
        response.write(written.subarray(0, cut));
        released.then(() => response.end(written.subarray(cut)));
        return;
      }
      const file = path.join(folder, relative);
      if (relative.split('/').includes('..') || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
        response.writeHead(404);
        response.end();
        return;
      }
      const type = relative.endsWith('.webp') ? 'image/webp' : relative.endsWith('.mp4') ? 'video/mp4' : 'image/jpeg';
      response.writeHead(200, { 'Content-Type': type });
      response.end(fs.readFileSync(file));
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1 });
    const errors = [];
    try {
      const page = await context.newPage();
      page.on('pageerror', (error) => errors.push(error.message));
      await page.goto(`http://127.0.0.1:${server.address().port}/pixtoma.html${address}`, { waitUntil: 'commit' });
      await use(page, release, asked);
    } finally {
      release();
      await context.close();
      server.close();
    }
    assert.deepEqual(errors, []);
  }

  test('a shared address shows its picture before the page has come to its end; its place comes with its line; a name the page does not hold shows nothing', async () => {
    const last = large.names.at(-1);
    await withHeldPage(large.folder, `#${encodeURIComponent(last)}`, async (page, release, asked) => {
      let state = await settled(page);
      assert.equal(await page.evaluate(() => document.readyState), 'loading', 'the page has not ended yet');
      assert.equal(fileOf(state.src), `${last}.webp`, 'its copy, from the name alone');
      assert.equal(state.counter, '', 'its place is not known yet');
      assert.ok(state.focusInside);
      assert.ok(!asked.some((address) => address.startsWith(`${THUMBNAIL_FOLDER}/`) && !address.startsWith(`${THUMBNAIL_FOLDER}/ekran/`)), 'no thumbnail of the grid behind');
      // Arrows wait for the picture's place.
      await page.keyboard.press('ArrowRight');
      assert.equal(fileOf((await viewer(page)).src), `${last}.webp`);

      release();
      await page.waitForFunction((total) => document.querySelector('.podglad-licznik').textContent === `${total} / ${total}`, LARGE);
      state = await viewer(page);
      assert.equal(state.caption, stem(last));
      assert.equal(asked.filter((address) => address === `${THUMBNAIL_FOLDER}/ekran/${last}.webp`).length, 1, 'the picture shown is not asked for again');
      // The page behind stands at the picture, and Back closes the viewer.
      assert.ok((await builtBoxes(page)).names.includes(last));
      await page.goBack();
      await dialog(page).waitFor({ state: 'hidden' });
      assert.equal(new URL(page.url()).hash, '');
    });

    // A name that is not on the page, and names that could lead out of the page's folder: no
    // viewer, before the end or after it; the address stays as it was.
    for (const address of ['#nie-ma-takiego.jpg', '#..', `#${encodeURIComponent('../pixtoma.html')}`, `#${encodeURIComponent('miniatury/ekran/' + last)}.webp`]) {
      await withHeldPage(large.folder, address, async (page, release, asked) => {
        await page.waitForFunction(() => document.querySelectorAll('img.myImg').length > 0);
        await page.waitForTimeout(300);
        assert.equal(await dialog(page).isVisible(), false, address);
        assert.ok(asked.every((file) => !file.includes('/') || file.startsWith(`${THUMBNAIL_FOLDER}/`)), asked.join(' '));
        assert.ok(!asked.some((file) => file.includes('..')), asked.join(' '));
        release();
        await page.waitForFunction(() => document.querySelector('.cpile') !== null);
        await page.waitForTimeout(300);
        assert.equal(await dialog(page).isVisible(), false, address);
        assert.equal(new URL(page.url()).hash, address);
        // The grid goes on: the first boxes are asked for.
        await page.waitForFunction(() => document.querySelector('img.myImg[src]') !== null);
      });
    }
  });

  // A clip's line comes last here, so the address is followed from the name alone.
  test('a shared address to a clip plays its copy before the page has come to its end, and its line does not restart it', async (t) => {
    const clip = 'Wakacje.MOV';
    const folder = newFolder([['Las.JPG', files.get('Las.JPG')], [clip, Buffer.from('the original, never played here')]]);
    const copy = clipCopy(folder);
    if (!copy) {
      t.skip('no ffmpeg program to make the clip with');
      return;
    }
    fs.rmSync(path.join(folder, 'clip.mp4'));
    fs.mkdirSync(path.join(folder, COPY_FOLDER), { recursive: true });
    for (const name of ['Las.JPG', clip]) fs.writeFileSync(path.join(folder, THUMBNAIL_FOLDER, thumbnailName(name)), thumbnails.get(thumbnailName('Las.JPG')));
    fs.writeFileSync(path.join(folder, COPY_FOLDER, `${clip}.mp4`), copy);
    makeGallery(folder, ['--all-kinds', '--copies']);
    await withHeldPage(folder, `#${clip}`, async (page, release, asked) => {
      const video = page.locator('.podglad video');
      await video.waitFor({ state: 'visible' });
      assert.equal(await page.evaluate(() => document.readyState), 'loading', 'the page has not ended yet');
      assert.equal(fileOf(await video.evaluate((v) => v.currentSrc)), `${clip}.mp4`);
      assert.equal(fileOf(await video.evaluate((v) => v.poster)), thumbnailName(clip));
      const before = await video.evaluate(async (v) => {
        v.muted = true;
        await v.play();
        await new Promise((resolve) => { const tick = () => (v.currentTime > 0.3 ? resolve() : setTimeout(tick, 50)); tick(); });
        return v.currentTime;
      });
      assert.ok(await page.locator('.podglad-film').isVisible());
      assert.ok(!(await page.locator('.podglad-obraz').isVisible()), 'no picture shown over it');

      release();
      await page.waitForFunction(() => document.querySelector('.podglad-licznik').textContent === '2 / 2');
      const after = await video.evaluate((v) => ({ time: v.currentTime, paused: v.paused, src: v.currentSrc }));
      assert.ok(after.time >= before && !after.paused, JSON.stringify(after));
      assert.equal(fileOf(after.src), `${clip}.mp4`);
      assert.equal(await page.locator('.podglad-podpis').textContent(), 'Wakacje');
      // Never asked for as a picture: neither the clip itself nor a picture copy of it.
      assert.ok(!asked.includes(clip) && !asked.includes(`${COPY_FOLDER}/${clip}.webp`), asked.join(' '));
      await page.goBack();
      await page.locator('.podglad').waitFor({ state: 'hidden' });
      assert.ok(await video.evaluate((v) => v.paused));
    });
  });

  const cases = [
    ['copies present', { copies: true }],
    ['copies missing', { copies: false }],
  ];
  for (const [what, made] of cases) {
    test(`${what}: a shared address to the last picture opens it at once, the page behind stands at it, and stepping uses what was fetched ahead`, async () => {
      const { folder, names } = made.copies ? large : largeFolder(made);
      const requests = [];
      const last = names.at(-1);
      await withGallery(folder, { address: `#${encodeURIComponent(last)}`, requests }, async (page) => {
        let state = await settled(page);
        assert.equal(state.counter, `${LARGE} / ${LARGE}`);
        assert.equal(fileOf(state.src), made.copies ? `${last}.webp` : last);
        assert.equal(isCopy(state.src), made.copies);
        assert.equal(await dialog(page).getByRole('link', { name: 'Otwórz oryginał' }).evaluate((a) => a.href).then(fileOf), last);
        // The page behind the viewer stands at the picture: its box is built there.
        const behind = await builtBoxes(page);
        assert.ok(behind.names.includes(last) && !behind.names.includes(names[0]), behind.names.join(' '));
        // Nothing else is fetched ahead of the picture shown: no thumbnail of the grid behind,
        // no neighbour; and with copies, no original at all.
        const shownAt = requests.indexOf(state.src);
        assert.deepEqual(requests.slice(1, shownAt).filter((address) => isThumbnail(address) && !isCopy(address)), []);
        if (made.copies) assert.deepEqual(requests.filter(isOriginal), []);
        if (made.copies) {
          // Then, once it is shown, its neighbours as copies, and the step shows the one
          // fetched ahead.
          const ahead = [`${names[0]}.webp`, `${names.at(-2)}.webp`];
          const fetched = () => requests.filter(isCopy).map(fileOf);
          while (!ahead.every((name) => fetched().includes(name))) await page.waitForTimeout(50);
          await page.keyboard.press('ArrowLeft');
          const before = requests.length;
          state = await settled(page);
          assert.equal(fileOf(state.src), ahead[1]);
          assert.ok(!requests.slice(before).includes(state.src), 'the picture stepped to was fetched ahead');
          assert.deepEqual(requests.filter(isOriginal), [], 'no original');
          await page.keyboard.press('ArrowRight');
          await settled(page);
        }

        await page.keyboard.press('Escape');
        await dialog(page).waitFor({ state: 'hidden' });
        // Focus lands on the box of the picture opened, on the screen.
        const focused = await page.evaluate(() => {
          const box = document.activeElement;
          const place = box.getBoundingClientRect();
          return { name: decodeURIComponent(box.getAttribute('data-oryginal')), onScreen: place.top >= 0 && place.bottom <= innerHeight };
        });
        assert.deepEqual(focused, { name: last, onScreen: true });
        if (!made.copies) {
          // After a few misses the viewer stops asking for copies.
          await page.keyboard.press('Enter');
          for (let i = 0; i < 6; i++) {
            await settled(page);
            await page.keyboard.press('ArrowRight');
          }
          assert.equal(fileOf((await settled(page)).src), names[5]);
          const copyRequests = requests.filter(isCopy);
          assert.ok(copyRequests.length <= 4, copyRequests.join(' '));
        }
      });
    });
  }
});

describe('phones', () => {
  test('390 px wide: the default boxes stand at least two a row, square and inside the window', async () => {
    const folder = galleryFolder(PICTURES.slice(0, 5).map((p) => p.name));
    makeGallery(folder);
    await withGallery(folder, { viewport: { width: 390, height: 844 } }, async (page) => {
      const layout = await boxes(page);
      const lines = rows(layout.images);
      assert.deepEqual(lines.map((row) => row.length), [2, 2, 1]);
      lines.slice(0, 2).forEach((row, i) => assertCentred(layout, row, `row ${i + 1}`));
      for (const image of layout.images) {
        assert.ok(image.left >= 0 && image.right <= layout.window, `${image.name}: ${image.left}..${image.right}`);
        assert.ok(near(image.width, image.height) && image.width > 140, `${image.name}: ${image.width}x${image.height}`);
      }
      assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), layout.window, 'no sideways scrolling');
    });
  });
});

// ---------------------------------------------------------------------------------------------
// The viewer's tools: zoom and pan, fullscreen, slideshow, strip, download, information, keys.

// Photos large enough to zoom into, with thumbnails and screen-sized copies a quarter of their
// size, and the information the program writes for the first of them.
const TOOL_PHOTOS = ['alfa.jpg', 'beta.jpg', 'delta.jpg', 'epsilon.jpg', 'gamma.jpg'];
const INFO = {
  name: 'alfa.jpg', taken: '2026:07:14 18:03:11', make: 'Canon', model: 'Canon EOS R6', lens: 'RF24-105mm F4 L IS USM',
  exposure: '1/250', fNumber: 4, iso: 200, focalLength: 50, width: 1600, height: 1200, bytes: 2345678,
};
let toolFiles;

async function toolFolder() {
  if (!toolFiles) {
    const big = await renderPictures(browser, [{ name: 'big.jpg', width: 1600, height: 1200, hue: 40 }]);
    const small = await renderPictures(browser, [{ name: 's.webp', width: 800, height: 600, hue: 40 }, { name: 't.webp', width: 200, height: 150, hue: 220 }]);
    toolFiles = { photo: big.get('big.jpg'), copy: small.get('s.webp'), thumbnail: small.get('t.webp') };
  }
  const folder = newFolder(TOOL_PHOTOS.map((name) => [name, toolFiles.photo]));
  fs.mkdirSync(path.join(folder, THUMBNAIL_FOLDER, 'ekran'), { recursive: true });
  fs.mkdirSync(path.join(folder, THUMBNAIL_FOLDER, 'opisy'));
  for (const name of TOOL_PHOTOS) {
    fs.writeFileSync(path.join(folder, THUMBNAIL_FOLDER, `${name}.webp`), toolFiles.thumbnail);
    fs.writeFileSync(path.join(folder, THUMBNAIL_FOLDER, 'ekran', `${name}.webp`), toolFiles.copy);
  }
  fs.writeFileSync(path.join(folder, THUMBNAIL_FOLDER, 'opisy', 'alfa.jpg.js'), `// Pixtoma: informacje o zdjęciu (bez położenia)\npixtomaOpis(${JSON.stringify(INFO)});\n`);
  makeGallery(folder);
  return folder;
}

const zoomOf = (page) => page.evaluate(() => {
  const transform = document.querySelector('.podglad-obraz').style.transform;
  const found = /translate\((-?[\d.]+)px, (-?[\d.]+)px\) scale\(([\d.]+)\)/.exec(transform);
  return found ? { x: Number(found[1]), y: Number(found[2]), scale: Number(found[3]) } : { x: 0, y: 0, scale: 1 };
});
// Once the photo has grown out of its box.
const photoCentre = (page) => page.evaluate(async () => {
  await Promise.all(document.querySelector('.podglad-scena').getAnimations().map((animation) => animation.finished));
  const box = document.querySelector('.podglad-obraz').getBoundingClientRect();
  return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
});

describe('the viewer\'s tools', () => {
  let folder;
  before(async () => {
    folder = await toolFolder();
  });

  test('double click, the wheel and + - 0 zoom about the pointer; a drag pans; past the copy\'s sharpness the original comes', async () => {
    const requests = [];
    await withGallery(folder, { requests }, async (page) => {
      await page.click('img.myImg >> nth=0');
      let state = await settled(page);
      assert.ok(isCopy(state.src));
      const centre = await photoCentre(page);
      await page.mouse.dblclick(centre.x + 100, centre.y);
      // The spot 100 px right of the centre stays under the pointer: the photo, wider than
      // the stage now, moves left.
      await page.waitForFunction(() => document.querySelector('.podglad-obraz').style.transform.includes('scale(2.5)'));
      // (Within 2 px: the layout places the photo on whole pixels.)
      const near = (value, wanted) => Math.abs(value - wanted) <= 2;
      let zoom = await zoomOf(page);
      assert.ok(zoom.scale === 2.5 && near(zoom.x, -150) && near(zoom.y, 0), JSON.stringify(zoom));
      assert.equal(await dialog(page).getByRole('button', { name: 'Powiększ' }).getAttribute('aria-pressed'), 'true');
      // 2.5 times the copy's 800 px is more than it holds: the original is fetched and shown,
      // in the same place.
      await page.waitForFunction(() => !document.querySelector('.podglad-obraz').src.includes('/ekran/'));
      assert.deepEqual(await zoomOf(page), zoom);
      assert.ok(requests.some((address) => fileOf(address) === 'alfa.jpg' && !isThumbnail(address)));
      // A drag pans, and the click that ends it closes nothing.
      await page.mouse.move(centre.x, centre.y);
      await page.mouse.down();
      await page.mouse.move(centre.x + 60, centre.y + 30, { steps: 4 });
      await page.mouse.up();
      const panned = await zoomOf(page);
      assert.deepEqual([panned.x - zoom.x, panned.y - zoom.y], [60, 30]);
      assert.ok(await dialog(page).isVisible());
      await page.keyboard.press('0');
      assert.equal((await zoomOf(page)).scale, 1);
      await page.mouse.move(centre.x, centre.y);
      await page.mouse.wheel(0, -100);
      await page.waitForFunction(() => document.querySelector('.podglad-obraz').style.transform.includes('scale(1.25)'));
      await page.keyboard.press('+');
      assert.equal((await zoomOf(page)).scale, 1.875);
      await page.keyboard.press('-');
      await page.keyboard.press('-');
      assert.equal((await zoomOf(page)).scale, 1);
      // The next photo starts unzoomed.
      await page.keyboard.press('+');
      await page.keyboard.press('ArrowRight');
      state = await settled(page);
      assert.equal(state.counter, `2 / ${TOOL_PHOTOS.length}`);
      assert.equal((await zoomOf(page)).scale, 1);
    });
  });

  test('a pinch zooms the photo, not the page, and is no swipe', async () => {
    await withGallery(folder, { hasTouch: true, viewport: { width: 390, height: 844 } }, async (page) => {
      await page.tap('img.myImg >> nth=1');
      await settled(page);
      const centre = await photoCentre(page);
      const cdp = await page.context().newCDPSession(page);
      const touch = (type, spread) => cdp.send('Input.dispatchTouchEvent', {
        type,
        touchPoints: type === 'touchEnd' ? [] : [{ x: centre.x - spread, y: centre.y, id: 1 }, { x: centre.x + spread, y: centre.y, id: 2 }],
      });
      await touch('touchStart', 40);
      for (const spread of [50, 60, 70, 80]) await touch('touchMove', spread);
      await touch('touchEnd', 0);
      await page.waitForFunction(() => document.querySelector('.podglad-obraz').style.transform.includes('scale(2)'));
      const after = await page.evaluate(() => ({ page: visualViewport.scale, counter: document.querySelector('.podglad-licznik').textContent }));
      assert.deepEqual(after, { page: 1, counter: `2 / ${TOOL_PHOTOS.length}` });
    });
  });

  test('F and the button go fullscreen and back; the download link names the original', async () => {
    await withGallery(folder, {}, async (page) => {
      await page.click('img.myImg >> nth=0');
      await settled(page);
      await page.keyboard.press('f');
      await page.waitForFunction(() => document.fullscreenElement?.classList.contains('podglad'));
      // The button says so once the browser has said it (its event comes a frame later).
      await page.waitForFunction(() => document.querySelector('.podglad-pelny').getAttribute('aria-pressed') === 'true');
      await dialog(page).getByRole('button', { name: 'Pełny ekran' }).click();
      await page.waitForFunction(() => document.fullscreenElement === null);
      const download = dialog(page).getByRole('link', { name: 'Pobierz oryginał' });
      assert.equal(await download.getAttribute('download'), 'alfa.jpg');
      assert.equal(fileOf(await download.evaluate((a) => a.href)), 'alfa.jpg');
    });
  });

  test('the slideshow moves on each interval, the interval can change, and it stops on any key and at the last photo', async () => {
    await withGallery(folder, {}, async (page) => {
      await page.clock.install();
      await page.click('img.myImg >> nth=0');
      await settled(page);
      const play = dialog(page).getByRole('button', { name: 'Pokaz slajdów' });
      await page.keyboard.press('s');
      assert.equal(await play.getAttribute('aria-pressed'), 'true');
      const interval = dialog(page).getByRole('combobox', { name: 'Odstęp pokazu slajdów' });
      assert.equal(await interval.inputValue(), '5000');
      await page.clock.runFor(5100);
      assert.equal((await settled(page)).counter, `2 / ${TOOL_PHOTOS.length}`);
      await interval.selectOption('3000');
      assert.equal(await play.getAttribute('aria-pressed'), 'true', 'choosing the interval does not stop it');
      await page.clock.runFor(3100);
      assert.equal((await settled(page)).counter, `3 / ${TOOL_PHOTOS.length}`);
      // Any key stops it.
      await play.focus();
      await page.keyboard.press('x');
      assert.equal(await play.getAttribute('aria-pressed'), 'false');
      await page.clock.runFor(10000);
      assert.equal((await settled(page)).counter, `3 / ${TOOL_PHOTOS.length}`);
      // At the last photo it ends.
      await page.keyboard.press('End');
      await page.keyboard.press('ArrowLeft');
      await settled(page);
      await play.click();
      await page.clock.runFor(3100);
      assert.equal((await settled(page)).counter, `${TOOL_PHOTOS.length} / ${TOOL_PHOTOS.length}`);
      await page.clock.runFor(3100);
      assert.equal((await settled(page)).counter, `${TOOL_PHOTOS.length} / ${TOOL_PHOTOS.length}`);
      assert.equal(await play.getAttribute('aria-pressed'), 'false');
    });
  });

  test('the strip of thumbnails jumps to a photo; off on a phone until T asks for it', async () => {
    await withGallery(folder, {}, async (page) => {
      await page.click('img.myImg >> nth=0');
      await settled(page);
      const items = dialog(page).getByRole('group', { name: 'Miniatury zdjęć' }).getByRole('button');
      assert.equal(await items.count(), TOOL_PHOTOS.length);
      assert.equal(await items.nth(0).getAttribute('aria-current'), 'true');
      await dialog(page).getByRole('button', { name: 'Zdjęcie 4: epsilon' }).click();
      assert.equal((await settled(page)).counter, `4 / ${TOOL_PHOTOS.length}`);
      assert.equal(await items.nth(3).getAttribute('aria-current'), 'true');
      await page.waitForFunction(() => [...document.querySelectorAll('.podglad-pasmo img')].every((image) => image.complete && image.naturalWidth > 0));
    });
    await withGallery(folder, { viewport: { width: 390, height: 844 }, hasTouch: true }, async (page) => {
      await page.tap('img.myImg >> nth=0');
      await settled(page);
      const strip = dialog(page).getByRole('group', { name: 'Miniatury zdjęć' });
      assert.equal(await strip.isVisible(), false);
      await page.keyboard.press('t');
      assert.equal(await strip.isVisible(), true);
      assert.equal(await dialog(page).getByRole('button', { name: 'Pasek miniatur' }).getAttribute('aria-pressed'), 'true');
    });
  });

  test('I shows the photo\'s information, read from the file beside the thumbnails even from disk; without one the name; ? the keys', async () => {
    await withGallery(folder, {}, async (page) => {
      await page.click('img.myImg >> nth=0');
      await settled(page);
      await page.keyboard.press('i');
      const panel = dialog(page).getByRole('region', { name: 'Informacje o zdjęciu' });
      await page.waitForFunction(() => document.querySelectorAll('#podglad-informacje dt').length > 1);
      const rows = await panel.evaluate((node) => [...node.querySelectorAll('dt')].map((dt) => [dt.textContent, dt.nextElementSibling.textContent]));
      assert.deepEqual(rows, [
        ['Plik', 'alfa.jpg'],
        ['Data wykonania', '14.07.2026, 18:03'],
        ['Aparat', 'Canon EOS R6'],
        ['Obiektyw', 'RF24-105mm F4 L IS USM'],
        ['Ekspozycja', '1/250 s · f/4 · ISO 200 · 50 mm'],
        ['Wymiary', '1600 × 1200 px'],
        ['Rozmiar pliku', '2,3 MB'],
      ]);
      assert.equal(await dialog(page).getByRole('button', { name: 'Informacje o zdjęciu' }).getAttribute('aria-expanded'), 'true');
      // The next photo has no such file: its name only (the miss is the browser's to report).
      await page.keyboard.press('ArrowRight');
      await settled(page);
      await page.waitForTimeout(200);
      assert.deepEqual(await panel.evaluate((node) => [...node.querySelectorAll('dt, dd')].map((cell) => cell.textContent)), ['Plik', 'beta.jpg']);
      await page.keyboard.press('?');
      assert.equal(await panel.isVisible(), false);
      const keys = dialog(page).getByRole('region', { name: 'Skróty klawiszowe' });
      assert.match(await keys.innerText(), /Pełny ekran[\s\S]*Pokaz slajdów/);
      // Esc closes the panel first, then the viewer.
      await page.keyboard.press('Escape');
      assert.equal(await keys.isVisible(), false);
      assert.ok(await dialog(page).isVisible());
      await page.keyboard.press('Escape');
      await dialog(page).waitFor({ state: 'hidden' });
    }, );
  });

  test('no empty stage: the box\'s thumbnail stands scaled at once while the copy comes, a ring after a moment; opening grows from the box', async () => {
    // The copies come slowly.
    const server = http.createServer((request, response) => {
      const relative = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname).slice(1);
      const file = path.join(folder, relative);
      if (relative.split('/').includes('..') || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
        response.writeHead(404);
        response.end();
        return;
      }
      const type = relative.endsWith('.html') ? 'text/html; charset=utf-8' : relative.endsWith('.webp') ? 'image/webp' : 'image/jpeg';
      setTimeout(() => {
        response.writeHead(200, { 'Content-Type': type });
        response.end(fs.readFileSync(file));
      }, relative.includes('/ekran/') ? 1200 : 0);
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1 });
    try {
      const page = await context.newPage();
      await page.goto(`http://127.0.0.1:${server.address().port}/pixtoma.html`, { waitUntil: 'load' });
      await page.waitForFunction(() => document.querySelector('img.myImg')?.classList.contains('wczytany'));
      const shown = await page.evaluate(async () => {
        const box = document.querySelector('img.myImg');
        const boxWidth = box.getBoundingClientRect().width;
        box.click();
        await new Promise((resolve) => requestAnimationFrame(resolve));
        const stand = document.querySelector('.podglad-zastepczy');
        return { visible: stand.checkVisibility(), complete: stand.complete, src: stand.src === box.src, width: stand.offsetWidth, boxWidth, flying: document.querySelector('.podglad-scena').getAnimations().length };
      });
      assert.ok(shown.visible && shown.complete && shown.src, JSON.stringify(shown));
      assert.ok(shown.width > shown.boxWidth * 2, 'scaled up to the photo\'s place');
      assert.equal(shown.flying, 1, 'the stage grows out of the box');
      await page.waitForFunction(() => document.querySelector('.podglad.dlugo .podglad-kolko')?.checkVisibility());
      await page.waitForFunction(() => {
        const image = document.querySelector('.podglad-obraz');
        return image.complete && image.naturalWidth > 0 && !document.querySelector('.podglad-zastepczy').checkVisibility();
      });
    } finally {
      await context.close();
      server.close();
    }
    // With reduced motion nothing flies.
    await withGallery(folder, { reducedMotion: 'reduce' }, async (page) => {
      await page.click('img.myImg >> nth=0');
      assert.equal(await page.evaluate(() => document.querySelector('.podglad-scena').getAnimations().length), 0);
    });
  });

  test('grid boxes whose thumbnails are still coming are quiet cards, not white', async () => {
    await withGallery(folder, { settle: false }, async (page) => {
      const look = await page.evaluate(() => {
        const box = document.createElement('img');
        box.className = 'myImg';
        document.querySelector('.siatka').appendChild(box);
        const waiting = getComputedStyle(box).backgroundColor;
        box.classList.add('wczytany');
        const done = getComputedStyle(box).backgroundColor;
        box.remove();
        return { waiting, done };
      });
      // A quieter tone than the white card a loaded box stands on.
      assert.equal(look.done, 'rgb(255, 255, 255)');
      assert.notEqual(look.waiting, look.done);
      assert.notEqual(look.waiting, 'rgba(0, 0, 0, 0)');
    });
  });
});

// ---------------------------------------------------------------------------------------------
// axe-core, the accessibility checker, on the page as the visitor finds it.

const axeScript = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

async function axeViolations(page) {
  await page.addScriptTag({ path: axeScript });
  return page.evaluate(async () => {
    const { violations } = await window.axe.run(document, { resultTypes: ['violations'] });
    return violations.map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
}

describe('accessibility', () => {
  const pages = [
    ['the page', [], false],
    ['the page with the viewer open', [], true],
    ['the page with zoom off', ['--zoom-off'], false],
    ['the page without titles', ['--no-titles'], false],
    ['the viewer on a page without titles', ['--no-titles'], true],
    ['the viewer with its information, its keys and its strip', [], 'tools'],
  ];
  for (const [what, args, viewerOpen] of pages) {
    test(`axe-core finds no violation on ${what}, light or dark`, async () => {
      const folder = galleryFolder();
      addThumbnails(folder);
      makeGallery(folder, args);
      for (const colorScheme of ['light', 'dark']) {
        await withGallery(folder, { colorScheme }, async (page) => {
          if (viewerOpen) {
            await page.click('img.myImg >> nth=2');
            await settled(page);
            await page.waitForFunction(() => getComputedStyle(document.querySelector('[role="dialog"]')).opacity === '1');
          }
          if (viewerOpen === 'tools') {
            await page.keyboard.press('i');
            assert.deepEqual(await axeViolations(page), [], `${what} (information), ${colorScheme}`);
            await page.keyboard.press('?');
            await page.keyboard.press('s');
          }
          assert.deepEqual(await axeViolations(page), [], `${what}, ${colorScheme}`);
        });
      }
    });
  }
});

// A two-second H.264 and AAC clip as the program's copies are, made by the ffmpeg program;
// null where there is none.
function clipCopy(folder) {
  const target = path.join(folder, 'clip.mp4');
  try {
    execFileSync('ffmpeg', ['-loglevel', 'error', '-f', 'lavfi', '-i', 'testsrc=size=320x240:rate=25', '-f', 'lavfi',
      '-i', 'sine', '-t', '2', '-c:v', 'libx264', '-pix_fmt', 'yuv420p', '-c:a', 'aac', '-movflags', '+faststart', target]);
  } catch {
    return null;
  }
  return fs.readFileSync(target);
}

// The other kinds, taken with --all-kinds: a clip plays its H.264 copy in the viewer and a HEIC,
// which Chromium cannot show, shows its screen-sized copy; the page stays accessible.
describe('other kinds and clips', () => {
  test('a clip plays in the viewer, a HEIC shows its copy, and axe-core finds no violation', async (t) => {
    const picture = files.get('Las.JPG');
    const folder = newFolder([['Las.JPG', picture], ['Film z wakacji.MOV', Buffer.from('the original, never played here')],
      ['zdjęcie.heic', Buffer.from('not decodable by a browser')]]);
    const copy = clipCopy(folder);
    if (!copy) {
      t.skip('no ffmpeg program to make the clip with');
      return;
    }
    fs.rmSync(path.join(folder, 'clip.mp4'));
    const copies = path.join(folder, THUMBNAIL_FOLDER, 'ekran');
    fs.mkdirSync(copies, { recursive: true });
    for (const name of ['Las.JPG', 'Film z wakacji.MOV', 'zdjęcie.heic'])
      fs.writeFileSync(path.join(folder, THUMBNAIL_FOLDER, thumbnailName(name)), thumbnails.get(thumbnailName('Las.JPG')));
    fs.writeFileSync(path.join(copies, 'Film z wakacji.MOV.mp4'), copy);
    fs.writeFileSync(path.join(copies, 'Las.JPG.webp'), thumbnails.get(thumbnailName('Las.JPG')));
    fs.writeFileSync(path.join(copies, 'zdjęcie.heic.webp'), thumbnails.get(thumbnailName('Las.JPG')));
    // The count line counts the two pictures; the clip in its own figure.
    assert.equal(makeGallery(folder, ['--all-kinds', '--copies']), 2);
    assert.match(fs.readFileSync(path.join(folder, 'pixtoma.html'), 'utf8'), /Plików obrazów: 2, filmów: 1 /);

    const requests = [];
    await withGallery(folder, { requests }, async (page) => {
      const boxes = await page.$$eval('img.myImg', (images) => images.map((image) => ({ src: image.src, alt: image.alt, film: image.classList.contains('film') })));
      // In the folder's order, the clip among the pictures.
      assert.deepEqual(boxes.map((box) => fileOf(box.src)), ['Film z wakacji.MOV.webp', 'Las.JPG.webp', 'zdjęcie.heic.webp']);
      assert.deepEqual(boxes.map((box) => box.film), [true, false, false]);
      assert.equal(boxes[0].alt, 'Film z wakacji (film)');

      await page.click('img.myImg >> nth=0');
      await dialog(page).waitFor({ state: 'visible' });
      const video = dialog(page).locator('video');
      await video.waitFor({ state: 'visible' });
      assert.equal(fileOf(await video.evaluate((v) => v.currentSrc)), 'Film z wakacji.MOV.mp4');
      const played = await video.evaluate(async (v) => {
        v.muted = true;
        await v.play();
        await new Promise((resolve) => { const tick = () => (v.currentTime > 0.3 ? resolve() : setTimeout(tick, 50)); tick(); });
        return { readyState: v.readyState, currentTime: v.currentTime, width: v.videoWidth };
      });
      assert.ok(played.readyState >= 2 && played.currentTime > 0.3 && played.width === 320, JSON.stringify(played));
      assert.equal(fileOf(await dialog(page).getByRole('link', { name: 'Otwórz oryginał' }).evaluate((a) => a.href)), 'Film z wakacji.MOV');
      assert.deepEqual(await axeViolations(page), []);
      // The viewer's tools with a clip: no zoom, by its button or the wheel; the clip itself to
      // download; the strip shows its poster.
      assert.equal(await dialog(page).locator('.podglad-powieksz').isVisible(), false);
      await video.hover();
      await page.mouse.wheel(0, -300);
      await page.waitForTimeout(100);
      assert.equal(await dialog(page).evaluate((d) => d.classList.contains('powiekszony')), false);
      assert.equal(fileOf(await dialog(page).locator('.podglad-pobierz').evaluate((a) => a.href)), 'Film z wakacji.MOV');
      assert.equal(fileOf(await dialog(page).locator('.podglad-pasmo img >> nth=0').evaluate((i) => i.src)), 'Film z wakacji.MOV.webp');

      // On to the next picture, where the clip stops, and to the HEIC, which shows its copy.
      await page.keyboard.press('ArrowRight');
      assert.equal(fileOf((await settled(page)).src), 'Las.JPG.webp');
      await page.keyboard.press('ArrowRight');
      const state = await settled(page);
      assert.equal(fileOf(state.src), 'zdjęcie.heic.webp');
      assert.ok(state.naturalWidth > 0);
      assert.ok(await video.evaluate((v) => v.paused));
      assert.equal(fileOf(await dialog(page).getByRole('link', { name: 'Otwórz oryginał' }).evaluate((a) => a.href)), 'zdjęcie.heic');
      // Zoomed far past its copy's sharpness, the HEIC stays its copy: the browser cannot show
      // the original.
      assert.equal(await dialog(page).locator('.podglad-powieksz').isVisible(), true);
      for (let i = 0; i < 4; i++) await page.keyboard.press('+');
      await page.waitForTimeout(300);
      assert.equal(await dialog(page).evaluate((d) => d.classList.contains('powiekszony')), true);
      assert.deepEqual(requests.filter((address) => fileOf(address) === 'zdjęcie.heic'), []);
    });

    // With scripts off the lines themselves work: the clip is a video element with its poster.
    await withGallery(folder, { javaScriptEnabled: false }, async (page) => {
      const clip = await page.$eval('video', (v) => ({ src: v.src, poster: v.poster, controls: v.controls }));
      assert.equal(fileOf(clip.src), 'Film z wakacji.MOV.mp4');
      assert.equal(fileOf(clip.poster), 'Film z wakacji.MOV.webp');
      assert.ok(clip.controls);
      assert.equal(fileOf(await page.$eval('img[data-original]', (i) => i.src)), 'zdjęcie.heic.webp');
    });
  });
  // A clip whose poster is missing, in a folder with copies and without thumbnails: its box is
  // a card with a play sign, not an empty one; and an address naming the clip opens it playing
  // in the viewer, as the clip (its copy where there are copies), never asked for as a picture.
  test('a clip without its poster shows a play sign, and a shared address to it plays it', async (t) => {
    const clipName = 'Film z wakacji.MOV';
    const folder = newFolder([['Las.JPG', files.get('Las.JPG')]]);
    const copy = clipCopy(folder);
    if (!copy) {
      t.skip('no ffmpeg program to make the clip with');
      return;
    }
    fs.rmSync(path.join(folder, 'clip.mp4'));
    const withCopies = newFolder([['Las.JPG', files.get('Las.JPG')], [clipName, Buffer.from('the original, never played here')]]);
    fs.mkdirSync(path.join(withCopies, THUMBNAIL_FOLDER, 'ekran'), { recursive: true });
    fs.writeFileSync(path.join(withCopies, THUMBNAIL_FOLDER, thumbnailName('Las.JPG')), thumbnails.get(thumbnailName('Las.JPG')));
    fs.writeFileSync(path.join(withCopies, THUMBNAIL_FOLDER, 'ekran', `${clipName}.mp4`), copy);
    fs.writeFileSync(path.join(folder, clipName), copy);
    const posterMiss = (message) => isThumbnailMiss(message) && fileOf(message.location().url) === thumbnailName(clipName);

    for (const [what, where, options, played] of [
      ['with copies, its poster missing', withCopies, ['--all-kinds', '--copies'], `${clipName}.mp4`],
      ['without thumbnails', folder, ['--all-kinds'], clipName],
    ]) {
      makeGallery(where, options);
      await withGallery(where, { allow: posterMiss }, async (page) => {
        const sign = await page.$eval('img.myImg.film', async (box) => {
          await box.decode();
          const canvas = document.createElement('canvas');
          canvas.width = box.clientWidth;
          canvas.height = box.clientHeight;
          const context = canvas.getContext('2d');
          context.drawImage(box, 0, 0, canvas.width, canvas.height);
          const at = (x, y) => Array.from(context.getImageData(x, y, 1, 1).data);
          return { src: box.getAttribute('src'), alt: box.alt, centre: at(canvas.width / 2, canvas.height / 2), corner: at(2, 2) };
        });
        assert.match(sign.src, /^data:image\/svg\+xml,/, what);
        assert.equal(sign.alt, 'Film z wakacji (film)', what);
        assert.ok(sign.centre[3] > 200 && sign.corner[3] === 0, `${what}: ${JSON.stringify(sign)}`);
      });

      const requests = [];
      await withGallery(where, { address: `#${encodeURIComponent(clipName)}`, requests, allow: posterMiss }, async (page) => {
        const video = dialog(page).locator('video');
        await video.waitFor({ state: 'visible' });
        assert.equal(fileOf(await video.evaluate((v) => v.currentSrc)), played, what);
        const state = await video.evaluate(async (v) => {
          v.muted = true;
          await v.play();
          await new Promise((resolve) => { const tick = () => (v.currentTime > 0.3 ? resolve() : setTimeout(tick, 50)); tick(); });
          return { currentTime: v.currentTime, width: v.videoWidth };
        });
        assert.ok(state.currentTime > 0.3 && state.width === 320, `${what}: ${JSON.stringify(state)}`);
        assert.equal(await dialog(page).locator('.podglad-podpis').textContent(), 'Film z wakacji', what);
        assert.equal(await dialog(page).locator('.podglad-licznik').textContent(), '1 / 2', what);
        // Never fetched as a picture: neither its name as an image nor a picture copy of it.
        assert.ok(!requests.some((address) => fileOf(address) === `${clipName}.webp` && address.includes('/ekran/')), requests.join(' '));
        assert.deepEqual(await page.evaluate(() => performance.getEntriesByType('resource')
          .filter((entry) => entry.initiatorType === 'img' && !entry.name.startsWith('data:')).map((entry) => decodeURIComponent(entry.name.slice(entry.name.lastIndexOf('/') + 1)))
          .filter((name) => name.startsWith('Film'))), [], what);
        await page.goBack();
        await dialog(page).waitFor({ state: 'hidden' });
        assert.ok(await page.$eval('.podglad video', (v) => v.paused), what);
      });
    }
  });
});

// A received folder's page may carry markup in its title line and icon line, and so may what a
// user types into the two fields: the new page shows it as its title and icon, and runs none of
// it.
describe('a received folder', () => {
  const hostileTitle = '</title><img src=y onerror=alert(1)><title>';
  const hostileIcon = 'x"><img src=y onerror=alert(2)>';

  // Opens the page with every way a script could show itself watched from before it loads.
  async function openWatched(folder, use) {
    const context = await browser.newContext();
    const ran = [];
    const problems = [];
    try {
      const page = await context.newPage();
      page.on('dialog', (dialog) => {
        ran.push(dialog.message());
        dialog.dismiss();
      });
      page.on('pageerror', (error) => problems.push(error.message));
      await page.addInitScript(() => {
        window.__ran = [];
        for (const name of ['alert', 'confirm', 'prompt']) window[name] = (text) => window.__ran.push(String(text));
      });
      await page.goto(pageUrl(folder), { waitUntil: 'load' });
      await picturesSettled(page);
      ran.push(...(await page.evaluate(() => window.__ran)));
      await use(page);
    } finally {
      await context.close();
    }
    assert.deepEqual(ran, [], 'a script of the title or the icon ran');
    assert.deepEqual(problems, []);
  }

  const cases = [
    ['its old page written by hand, carried over by --page', [], true],
    ['the same given with --title and --icon', ['--title', hostileTitle, '--icon', hostileIcon], false],
  ];
  for (const [what, args, oldPage] of cases) {
    test(`${what}: the title and the icon are text, and no script runs`, async () => {
      const folder = galleryFolder(['Las.JPG']);
      if (oldPage) {
        const header = fs
          .readFileSync(path.join(templatesPath(), 'pixtoma3p.dat'), 'utf8')
          .replace(/^<title>.*$/m, '<title></title><img src=y onerror=alert(1)><title></title>')
          .replace(/^<link rel="shortcut icon" href=.*$/m, '<link rel="shortcut icon" href="x"><img src=y onerror=alert(2)>">');
        fs.writeFileSync(path.join(folder, 'pixtoma.html'), header);
      }
      runPixtomaPage(folder, args);
      await openWatched(folder, async (page) => {
        assert.equal(await page.title(), hostileTitle);
        assert.equal(await page.getByRole('heading', { level: 1 }).innerText(), hostileTitle);
        assert.equal(await page.locator('img[src="y"]').count(), 0);
        const icon = await page.evaluate(() => document.querySelector('link[rel="shortcut icon"]').getAttribute('href'));
        assert.equal(decodeURIComponent(icon), hostileIcon);
        assert.equal(await page.locator('img.myImg').count(), 1);
      });
    });
  }

  test('an icon named with blanks and a hash is the file the browser asks for', async () => {
    const folder = galleryFolder(['Las.JPG']);
    fs.writeFileSync(path.join(folder, 'moja ikona#1.ico'), files.get('szeroki.png'));
    runPixtomaPage(folder, ['--icon', 'moja ikona#1.ico']);
    await openWatched(folder, async (page) => {
      const loaded = await page.evaluate(async () => {
        const image = new Image();
        image.src = document.querySelector('link[rel="shortcut icon"]').href;
        await image.decode();
        return [image.src, image.naturalWidth];
      });
      assert.ok(loaded[0].endsWith('/moja%20ikona%231.ico'), loaded[0]);
      assert.equal(loaded[1], 40);
    });
  });
});
