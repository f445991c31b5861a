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
  });

  test('steps wrap round at both ends', () => {
    assert.deepEqual([-1, 0, 4, 5, 11, -6].map((index) => viewer.wrap(index, 5)), [4, 0, 4, 0, 1, 4]);
  });
});
