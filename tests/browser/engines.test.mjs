// The gallery page in two engines: Debian's Chromium and Debian's Firefox ESR, both driven by
// puppeteer-core (Firefox over WebDriver BiDi), neither downloading a browser of its own. What
// a visitor does most (the grid, End, the viewer and its keys, a shared address, zoom switched
// off) must work in both, without a script error. gallery.test.mjs goes into every detail in
// Chromium.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import puppeteer from 'puppeteer-core';

import { makeGallery, newFolder, pageUrl, removeFolders } from './fixtures.mjs';

const ENGINES = [
  {
    name: 'Chromium',
    launch: () =>
      puppeteer.launch({
        browser: 'chrome',
        executablePath: process.env.PIXTOMA_CHROMIUM || '/usr/bin/chromium',
        headless: true,
        args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update'],
      }),
  },
  {
    name: 'Firefox',
    launch: () =>
      puppeteer.launch({
        browser: 'firefox',
        executablePath: process.env.PIXTOMA_FIREFOX || '/usr/bin/firefox-esr',
        protocol: 'webDriverBiDi',
        headless: true,
      }),
  },
];

const COUNT = 300;
const names = Array.from({ length: COUNT }, (_, i) => `zdjęcie ${String(i + 1).padStart(3, '0')}.png`);
let folder;
let zoomOffFolder;

// A small picture drawn by the engine itself, so no picture file comes with the test.
async function drawPicture(browser) {
  const page = await browser.newPage();
  const data = await page.evaluate(() => {
    const canvas = document.createElement('canvas');
    canvas.width = 60;
    canvas.height = 40;
    const g = canvas.getContext('2d');
    g.fillStyle = '#3a7';
    g.fillRect(0, 0, 60, 40);
    g.fillStyle = '#fd4';
    g.fillRect(30, 8, 20, 20);
    return canvas.toDataURL('image/png');
  });
  await page.close();
  return Buffer.from(data.slice(data.indexOf(',') + 1), 'base64');
}

async function openPage(browser, where, address = '') {
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    // A thumbnail or copy the folder does not have is asked for once and reported by the
    // browser; the page then shows the picture itself.
    if (message.type() === 'error' && !/miniatury/.test(message.text() + JSON.stringify(message.location()))) {
      problems.push(`console error: ${message.text()}`);
    }
  });
  await page.setViewport({ width: 1280, height: 800 });
  await page.goto(pageUrl(where) + address, { waitUntil: 'load' });
  return { page, problems };
}

const viewerOpen = (page) => page.waitForFunction(() => document.querySelector('.podglad.otwarty') !== null);
const viewerClosed = (page) => page.waitForFunction(() => document.querySelector('.podglad.otwarty') === null);
const counterIs = (page, text) =>
  page.waitForFunction((wanted) => document.querySelector('.podglad-licznik')?.textContent === wanted, {}, text);

for (const engine of ENGINES) {
  describe(`in ${engine.name}`, () => {
    let browser;
    before(async () => {
      browser = await engine.launch();
      if (!folder) {
        const picture = await drawPicture(browser);
        folder = newFolder(names.map((name) => [name, picture]));
        assert.equal(makeGallery(folder), COUNT);
        zoomOffFolder = newFolder(names.slice(0, 5).map((name) => [name, picture]));
        assert.equal(makeGallery(zoomOffFolder, ['--zoom-off']), 5);
      }
    });
    after(async () => {
      await browser?.close();
    });

    test('the grid builds the boxes near the screen only, and End reaches the last', async () => {
      const { page, problems } = await openPage(browser, folder);
      await page.waitForFunction(() => [...document.querySelectorAll('img.myImg')].slice(0, 4).every((image) => image.complete && image.naturalWidth > 0));
      const built = await page.evaluate(() => document.querySelectorAll('.siatka img.myImg').length);
      assert.ok(built > 8 && built < 100, `${built} boxes built`);
      assert.equal(await page.evaluate(() => document.querySelector('.siatka').getBoundingClientRect().height), Math.ceil(COUNT / 4) * 320);
      await page.keyboard.press('End');
      await page.waitForFunction((last) => {
        const box = [...document.querySelectorAll('img.myImg')].find((image) => decodeURIComponent(image.getAttribute('data-oryginal')) === last);
        return box && box.getBoundingClientRect().bottom <= innerHeight && box.complete && box.naturalWidth > 0;
      }, {}, names.at(-1));
      assert.match(await page.evaluate(() => document.querySelector('.cpile').textContent), new RegExp(`${COUNT}`));
      assert.deepEqual(problems, []);
      await page.close();
    });

    test('the viewer opens on a click, moves with the arrows, names the photo in the address, closes with Esc', async () => {
      const { page, problems } = await openPage(browser, folder);
      await page.waitForFunction(() => document.querySelector('img.myImg')?.complete);
      await page.click('img.myImg');
      await viewerOpen(page);
      await counterIs(page, `1 / ${COUNT}`);
      assert.equal(await page.evaluate(() => document.querySelector('.podglad-podpis').textContent), names[0].slice(0, -4));
      await page.keyboard.press('ArrowRight');
      await counterIs(page, `2 / ${COUNT}`);
      assert.equal(await page.evaluate(() => decodeURIComponent(location.hash.slice(1))), names[1]);
      await page.keyboard.press('ArrowLeft');
      await page.keyboard.press('ArrowLeft');
      await counterIs(page, `${COUNT} / ${COUNT}`);
      await page.keyboard.press('Escape');
      await viewerClosed(page);
      assert.deepEqual(problems, []);
      await page.close();
    });

    test('the viewer zooms on a double click and with + and 0, shows its keys on ?, and runs a slideshow on S', async () => {
      const { page, problems } = await openPage(browser, folder);
      await page.waitForFunction(() => document.querySelector('img.myImg')?.complete);
      await page.click('img.myImg');
      await viewerOpen(page);
      const scale = () => page.evaluate(() => /scale\(([\d.]+)\)/.exec(document.querySelector('.podglad-obraz').style.transform)?.[1] ?? '1');
      await page.waitForFunction(() => document.querySelector('.podglad-obraz').complete);
      // Once the photo has grown out of its box (a busy machine may still be drawing it).
      const box = await page.evaluate(async () => {
        await Promise.all(document.querySelector('.podglad-scena').getAnimations().map((animation) => animation.finished));
        const rect = document.querySelector('.podglad-obraz').getBoundingClientRect();
        return { x: rect.left + rect.width / 2, y: rect.top + rect.height / 2 };
      });
      await page.mouse.click(box.x, box.y, { count: 2 });
      await page.waitForFunction(() => document.querySelector('.podglad-obraz').style.transform.includes('scale(2.5)'));
      await page.keyboard.press('0');
      assert.equal(await scale(), '1');
      await page.keyboard.press('+');
      assert.equal(await scale(), '1.5');
      await page.keyboard.press('?');
      await page.waitForFunction(() => document.querySelector('#podglad-pomoc')?.hidden === false);
      await page.keyboard.press('Escape');
      await page.keyboard.press('s');
      assert.equal(await page.evaluate(() => document.querySelector('.podglad-pokaz').getAttribute('aria-pressed')), 'true');
      await page.keyboard.press('Escape');
      await viewerClosed(page);
      assert.deepEqual(problems, []);
      await page.close();
    });

    test('a shared address opens its photo at once, with its place', async () => {
      const { page, problems } = await openPage(browser, folder, `#${encodeURIComponent(names[150])}`);
      await viewerOpen(page);
      await counterIs(page, `151 / ${COUNT}`);
      await page.waitForFunction(() => {
        const image = document.querySelector('.podglad-obraz');
        return image.complete && image.naturalWidth > 0;
      });
      assert.ok((await page.evaluate(() => document.querySelector('.podglad-obraz').src)).endsWith(encodeURIComponent(names[150])));
      assert.deepEqual(problems, []);
      await page.close();
    });

    test('with zoom switched off the grid works and a click opens nothing', async () => {
      const { page, problems } = await openPage(browser, zoomOffFolder);
      await page.waitForFunction(() => document.querySelectorAll('img.myImg').length === 5);
      await page.click('img.myImg');
      await new Promise((resolve) => setTimeout(resolve, 200));
      assert.equal(await page.evaluate(() => document.querySelector('.podglad')), null);
      assert.deepEqual(problems, []);
      await page.close();
    });
  });
}

after(removeFolders);
