// The viewer script's plain logic (templates/default/src/viewer.js).
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { loadScript } from './load_script.mjs';

const viewer = loadScript('viewer.js');

describe('a photo\'s addresses', () => {
  test('a shared name leads only to a file beside the page, encoded as one file name, and to its copy', () => {
    const cases = [
      ['IMG_0042.jpg', 'IMG_0042.jpg'],
      ['a b#c?.jpg', 'a%20b%23c%3F.jpg'],
      ['żółw 100%.png', '%C5%BC%C3%B3%C5%82w%20100%25.png'],
      ['..jpg', '..jpg'],
      ['', null],
      ['.', null],
      ['..', null],
      ['../secret.jpg', null],
      ['a/b.jpg', null],
      ['a\\b.jpg', null],
      ['a\u0000.jpg', null],
      ['a\u001f.jpg', null],
      ['a\u007f.jpg', null],
    ];
    for (const [name, address] of cases) assert.equal(viewer.fileAddress(name), address, JSON.stringify(name));
    assert.equal(viewer.copyOf(viewer.fileAddress('a b.jpg')), 'miniatury/ekran/a%20b.jpg.webp');
    assert.equal(viewer.thumbnailOf('a%20b.jpg'), 'miniatury/a%20b.jpg.webp');
    assert.equal(viewer.infoOf('a%20b.jpg'), 'miniatury/opisy/a%20b.jpg.js');
  });

  test('steps wrap round at both ends', () => {
    assert.deepEqual([-1, 0, 4, 5, 11, -6].map((index) => viewer.wrap(index, 5)), [4, 0, 4, 0, 1, 4]);
  });
});

describe('zoom arithmetic', () => {
  const fit = { width: 800, height: 600 };
  const stage = { width: 1000, height: 700 };
  const unzoomed = { scale: 1, x: 0, y: 0 };

  test('zooming about a point keeps the spot under it there, within the scale limits', () => {
    // A spot of the photo 200 px right of the centre stays under the pointer at 200 px.
    const view = viewer.zoomAbout(unzoomed, 2, 200, 0, fit, stage);
    assert.equal(view.scale, 2);
    assert.equal(view.x, -200);
    // On the photo, the pointer's spot is (200 - x) / scale from the photo's centre: 200 at scale 1.
    assert.equal((200 - view.x) / view.scale, 200);
    assert.deepEqual(viewer.zoomAbout(view, 0.3, 0, 0, fit, stage), unzoomed);
    assert.equal(viewer.zoomAbout(unzoomed, 100, 0, 0, fit, stage).scale, viewer.MAX_SCALE);
  });

  test('the photo moves no further than its edges; smaller than the stage it stays centred', () => {
    // At scale 2 the photo is 1600 x 1200: it may move 300 px either way, and 250 up or down.
    assert.deepEqual(viewer.clampView({ scale: 2, x: 900, y: -900 }, fit, stage), { scale: 2, x: 300, y: -250 });
    assert.deepEqual(viewer.clampView({ scale: 1.1, x: 50, y: 50 }, fit, stage), { scale: 1.1, x: 0, y: 0 });
  });

  test('a pinch zooms with the fingers\' distance and follows the point between them', () => {
    const a0 = { x: -50, y: 0 };
    const b0 = { x: 50, y: 0 };
    // Twice as far apart, about the same point: scale 2, the centre stays.
    assert.deepEqual(viewer.pinchView(unzoomed, a0, b0, { x: -100, y: 0 }, { x: 100, y: 0 }, fit, stage), { scale: 2, x: 0, y: 0 });
    // The same distance, both moved 40 px right: a zoomed photo moves with them.
    const zoomed = { scale: 2, x: 0, y: 0 };
    assert.deepEqual(viewer.pinchView(zoomed, a0, b0, { x: -10, y: 0 }, { x: 90, y: 0 }, fit, stage), { scale: 2, x: 40, y: 0 });
  });

  test('the wheel, in pixels, lines or pages; the original once the copy is not sharp enough', () => {
    assert.equal(viewer.wheelScale(1, -100, 0), 1.25);
    assert.equal(viewer.wheelScale(1.25, 100, 0), 1);
    // Three lines, about a notch.
    assert.ok(viewer.wheelScale(1, -3, 1) > 1.2 && viewer.wheelScale(1, -3, 1) < 1.3);
    assert.ok(viewer.wheelScale(1, 1, 2) < 0.2);
    // A copy 2048 px wide fitted 1000 px wide on a screen of ratio 1: sharp up to about 2x.
    assert.equal(viewer.wantsOriginal(2, 1000, 1, 2048), false);
    assert.equal(viewer.wantsOriginal(2.2, 1000, 1, 2048), true);
    assert.equal(viewer.wantsOriginal(1.2, 1000, 2, 2048), true);
    assert.equal(viewer.wantsOriginal(8, 1000, 1, 0), false);
  });

  test('a thumbnail fitted into the room the photo will take, up or down', () => {
    assert.deepEqual(viewer.fitInto(300, 200, 1128, 660), { width: 990, height: 660 });
    assert.deepEqual(viewer.fitInto(200, 300, 374, 704), { width: 374, height: 561 });
    assert.deepEqual(viewer.fitInto(0, 0, 100, 100), { width: 0, height: 0 });
  });

  test('two taps close in time and place are a double tap', () => {
    const tap = { time: 1000, x: 100, y: 100 };
    assert.equal(viewer.isDoubleTap(tap, 1200, 110, 95), true);
    assert.equal(viewer.isDoubleTap(tap, 1400, 100, 100), false);
    assert.equal(viewer.isDoubleTap(tap, 1100, 180, 100), false);
    assert.equal(viewer.isDoubleTap(null, 1100, 100, 100), false);
  });
});

describe('the strip and the information panel', () => {
  test('the strip holds the pictures around the one shown, inside the page\'s', () => {
    // [current, count, slots] -> from, to
    const cases = [
      [0, 100, 9, 0, 8],
      [50, 100, 9, 46, 54],
      [99, 100, 9, 91, 99],
      [2, 4, 9, 0, 3],
    ];
    for (const [current, count, slots, from, to] of cases) {
      assert.deepEqual(viewer.stripRange(current, count, slots), { from, to }, JSON.stringify([current, count, slots]));
    }
  });

  test('the information in Polish, leaving out what the photo does not say; without it the name only', () => {
    const info = {
      name: 'IMG_0001.jpg', taken: '2026:07:14 18:03:11', make: 'Canon', model: 'Canon EOS R6', lens: 'RF24-105mm F4 L IS USM',
      exposure: '1/250', fNumber: 4, iso: 200, focalLength: 50, width: 6000, height: 4000, bytes: 8123456,
    };
    assert.deepEqual(viewer.infoRows('IMG_0001.jpg', info), [
      ['Plik', 'IMG_0001.jpg'],
      ['Data wykonania', '14.07.2026, 18:03'],
      ['Aparat', 'Canon EOS R6'],
      ['Obiektyw', 'RF24-105mm F4 L IS USM'],
      ['Ekspozycja', '1/250 s · f/4 · ISO 200 · 50 mm'],
      ['Wymiary', '6000 × 4000 px'],
      ['Rozmiar pliku', '8,1 MB'],
    ]);
    assert.deepEqual(viewer.infoRows('a.png', { name: 'a.png', make: 'Nikon', model: 'D750', fNumber: 1.8, width: 10, height: 5, bytes: 512 }), [
      ['Plik', 'a.png'],
      ['Aparat', 'Nikon D750'],
      ['Ekspozycja', 'f/1,8'],
      ['Wymiary', '10 × 5 px'],
      ['Rozmiar pliku', '512 B'],
    ]);
    assert.deepEqual(viewer.infoRows('b.jpg', null), [['Plik', 'b.jpg']]);
    assert.deepEqual([999, 1000, 12345, 1234567890].map(viewer.bytesText), ['999 B', '1,0 kB', '12 kB', '1,2 GB']);
  });
});
