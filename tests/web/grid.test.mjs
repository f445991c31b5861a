// The grid script's plain logic (templates/default/src/grid.js): the picture lines read as
// data, the rows' geometry and the pace of the reading.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { loadScript } from './load_script.mjs';

const grid = loadScript('grid.js');

// Picture lines as the program writes them, with and without titles, and the count line.
const line = (i, name, title) =>
  `<img onclick="PokazImg('myImg${i}')" id="myImg${i}" class="myImg" src="${name}"` +
  (title === undefined ? '' : ` title="${title}"`) + '>';
const COUNT_LINE = '\r\n<br><br><div class="cpile"><a href="javascript:scroll(0,0);" class="pile">Plików obrazów: 3 (naciśnij aby przejść do góry)</a></div><br>\r\n';
const PAGE_TEXT = '\r\n' + [line(0, 'Las.JPG', 'Las'), line(2, 'a%20b&amp;c.png', 'a b&amp;c'), line(5, 'x.y.jpeg')].join('\r\n') + COUNT_LINE;

function readAll(pieces, limit, now = () => 0) {
  const lists = { ids: [], addresses: [], sources: [], titles: [], kinds: [] };
  const reader = grid.lineReader(lists, now);
  let reads = 0;
  for (const piece of pieces) {
    reader.add(piece);
    while (reader.unread()) {
      reader.read(limit);
      reads++;
    }
  }
  return { ...lists, rest: reader.rest(), reads };
}

describe('reading the picture lines', () => {
  test('each line gives its id, its address with entities read, and its title as written', () => {
    const read = readAll([PAGE_TEXT]);
    assert.deepEqual(read.ids, ['myImg0', 'myImg2', 'myImg5']);
    assert.deepEqual(read.addresses, ['Las.JPG', 'a%20b&c.png', 'x.y.jpeg']);
    assert.deepEqual(read.titles, ['Las', 'a b&amp;c', undefined]);
    // What follows the last line is the count line, parsed later as markup.
    assert.equal(read.rest, COUNT_LINE);
  });

  test('a clip\'s line and a copied picture\'s: the file in data-original is the address, the copy the source', () => {
    const clip = '<video controls preload="none" id="myImg1" class="myImg" poster="miniatury/Wyjazd%201.MOV.webp"' +
      ' src="miniatury/ekran/Wyjazd%201.MOV.mp4" title="Wyjazd &amp; 1" data-original="Wyjazd%201.MOV"></video>';
    const bare = '<video controls preload="metadata" id="myImg3" class="myImg" src="b.webm" title="b"></video>';
    const copied = '<img onclick="PokazImg(\'myImg2\')" id="myImg2" class="myImg" src="miniatury/ekran/IMG_1.HEIC.webp"' +
      ' title="IMG_1" data-original="IMG_1.HEIC">';
    const text = '\r\n' + [line(0, 'a.jpg', 'a'), clip, copied, bare].join('\r\n') + COUNT_LINE;
    const whole = readAll([text]);
    assert.deepEqual(whole.ids, ['myImg0', 'myImg1', 'myImg2', 'myImg3']);
    assert.deepEqual(whole.addresses, ['a.jpg', 'Wyjazd%201.MOV', 'IMG_1.HEIC', 'b.webm']);
    assert.deepEqual(whole.sources, ['a.jpg', 'miniatury/ekran/Wyjazd%201.MOV.mp4', 'miniatury/ekran/IMG_1.HEIC.webp', 'b.webm']);
    assert.deepEqual(whole.titles, ['a', 'Wyjazd &amp; 1', 'IMG_1', 'b']);
    assert.deepEqual(whole.kinds, ['', 'clip', 'copied', 'clip']);
    // The last clip's end tag is left with the count line, where the markup parser drops it.
    assert.equal(whole.rest, '</video>' + COUNT_LINE);
    // Cut inside the video element (between its start and its data-original), it reads the same.
    for (let cut = text.indexOf('<video'); cut < text.indexOf('</video>'); cut += 9) {
      const read = readAll([text.slice(0, cut), text.slice(cut)]);
      assert.deepEqual([read.addresses, read.sources, read.kinds], [whole.addresses, whole.sources, whole.kinds], `cut at ${cut}`);
    }
  });

  test('text cut anywhere, even inside a line, reads to the same lines', () => {
    const whole = readAll([PAGE_TEXT]);
    for (let cut = 0; cut <= PAGE_TEXT.length; cut++) {
      for (const cut2 of [cut, Math.min(PAGE_TEXT.length, cut + 7)]) {
        const read = readAll([PAGE_TEXT.slice(0, cut), PAGE_TEXT.slice(cut, cut2), PAGE_TEXT.slice(cut2)]);
        assert.deepEqual([read.ids, read.addresses, read.titles, read.rest], [whole.ids, whole.addresses, whole.titles, whole.rest], `cut at ${cut}, ${cut2}`);
      }
    }
  });

  test('attribute values: the entities the program writes, numbered characters, and the rest as written', () => {
    const cases = [
      ['plain.jpg', 'plain.jpg'],
      ['&quot;&lt;&gt;&amp;&apos;', '"<>&\''],
      ['&#65;&#x42;&#x1F600;', 'AB\u{1F600}'],
      ['&#0;&#x110000;&nbsp;&amp', '&#0;&#x110000;&nbsp;&amp'],
    ];
    for (const [written, meant] of cases) assert.equal(grid.attributeText(written), meant, written);
  });

  test('a name from its address, and an address that is no valid encoding as it is; its thumbnail', () => {
    assert.equal(grid.decodedName('a%20b%C5%BC.jpg'), 'a bż.jpg');
    assert.equal(grid.decodedName('100%.jpg'), '100%.jpg');
    assert.equal(grid.thumbnailOf('a%20b.jpg'), 'miniatury/a%20b.jpg.webp');
  });
});

describe('the pace of the reading', () => {
  const many = Array.from({ length: 1000 }, (_, i) => line(i, `p${i}.jpg`, `p${i}`)).join('\r\n') + COUNT_LINE;

  test('a read stops once its time is up and leaves the rest for the next, in order, none lost', () => {
    // A clock that moves 5 ms each time it is read (once every 64 lines).
    let clock = 0;
    const read = readAll([many], grid.READ_SLICE, () => (clock += 5));
    assert.equal(read.addresses.length, 1000);
    assert.deepEqual(read.addresses.slice(0, 3), ['p0.jpg', 'p1.jpg', 'p2.jpg']);
    assert.equal(read.addresses[999], 'p999.jpg');
    assert.ok(read.reads > 1, `read in ${read.reads} slices`);
    assert.equal(read.rest, COUNT_LINE);
  });

  test('each slice reads at least a block of lines, however slow the clock; without a limit one read takes all', () => {
    let clock = 0;
    const addresses = [];
    const reader = grid.lineReader({ ids: [], addresses, sources: [], titles: [], kinds: [] }, () => (clock += 1000));
    reader.add(many);
    assert.equal(reader.read(grid.READ_SLICE), true);
    assert.equal(addresses.length, 64);
    assert.equal(reader.unread(), true);
    assert.equal(reader.read(0), true);
    assert.equal(addresses.length, 1000);
    assert.equal(reader.unread(), false);
    assert.equal(reader.read(grid.READ_SLICE), false);
  });

  test('while the page comes the text is only set aside once the screen is full; the next look', () => {
    // [ended, natural, lines read, lines the screen needs] -> set aside
    const holds = [
      [false, false, 100, 40, true],
      [false, false, 40, 40, false],
      [true, false, 100, 40, false],
      [false, true, 100, 0, false],
    ];
    for (const [ended, natural, count, needed, expected] of holds) {
      assert.equal(grid.holdsBack(ended, natural, count, needed), expected, JSON.stringify([ended, natural, count, needed]));
    }
    // [ended, unread text left, natural] -> delay (-1: the page is complete)
    const delays = [
      [true, false, false, -1],
      [true, true, false, 0],
      [false, true, false, 0],
      [false, false, false, grid.POLL],
      [false, false, true, grid.POLL_LATER],
    ];
    for (const [ended, left, natural, expected] of delays) {
      assert.equal(grid.nextDelay(ended, left, natural), expected, JSON.stringify([ended, left, natural]));
    }
  });
});

describe('the rows', () => {
  const tiles = { display: 'inline-block', width: 300, height: 300 };
  test('columns and box sizes for a window: four boxes of 300 px at 1280 px, five at 1920, two on a phone', () => {
    // [box, grid width, narrow screen] -> columns, box width, box height, pitch
    const cases = [
      [tiles, 1245, false, [4, 300, 300, 320]],
      [tiles, 1580, false, [5, 300, 300, 320]],
      [tiles, 370, true, [2, 173, 173, 193]],
      [{ display: 'inline-block', width: 400, height: 200 }, 370, true, [2, 173, 87, 107]],
      [{ display: 'block', width: 300, height: 300 }, 1245, false, [1, 300, 300, 320]],
      [{ display: 'block', width: 1600, height: 900 }, 1245, false, [1, 1245, 900, 920]],
    ];
    for (const [box, width, narrow, [columns, boxWidth, boxHeight, pitch]] of cases) {
      assert.deepEqual(grid.rowGeometry(box, width, narrow), { columns, boxWidth, boxHeight, pitch }, JSON.stringify([box, width, narrow]));
    }
  });

  test('the rows near the screen, kept inside the grid', () => {
    // [grid top from the window top, window height, margin, pitch, rows] -> from, to
    const cases = [
      [100, 800, 0, 320, 100, 0, 2],
      [-3200, 800, 0, 320, 100, 10, 12],
      [-3200, 800, 1, 320, 100, 7, 15],
      [-3200, 800, 1, 320, 12, 7, 11],
      [0, 800, 3, 320, 1, 0, 0],
    ];
    for (const [top, height, margin, pitch, rows, from, to] of cases) {
      assert.deepEqual(grid.rowsAround(top, height, margin, pitch, rows), { from, to }, JSON.stringify([top, height, margin]));
    }
  });

  test('a row stands centred, its last shorter row too', () => {
    // Four boxes of 300 px with 14 px between them in 1245 px: 1242 px, a margin of 1 px.
    assert.deepEqual([0, 1, 3].map((column) => grid.boxLeft(column, 4, 1245, 300)), [1, 315, 943]);
    // A last row of one box.
    assert.equal(grid.boxLeft(0, 1, 1245, 300), 472);
  });
});
