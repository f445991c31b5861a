// The grid. The picture lines stand inside the noscript element that the header opens and
// the footer closes: without scripts the browser shows them as they are written. With
// scripts they are mere text, and this script reads them as data (each line's id, address
// and title, found by one regular expression, with no markup parsed) and builds a box only
// for the pictures near the screen, at the place it would have in rows of boxes; the grid
// holds the height of every row, so the scroll bar, End, Page Down and a jump to the last
// picture behave as if every box stood there, and boxes far from the screen are taken out
// again. A page of 100,000 pictures then costs about what a page of 50 does. The first
// lines are read while the browser is still reading the page, so the first screen is built
// from them; the rest once the footer has said the last line has come
// ("pixtomaGaleria.koniec()"). The zoom script reads the pictures from it.
// It lies outside the zoom block, so the grid works with zoom switched off too.
(function () {
  "use strict";

  // ---- What needs no page -------------------------------------------------------------------
  // The picture lines read as data, the geometry of the rows and the pace of the reading, as
  // plain functions: the unit tests run them under Node (tests/web), where this script ends
  // right after them.

  var THUMBNAIL_FOLDER = "@kThumbnailFolderName@/";
  var THUMBNAIL_TYPE = "@kThumbnailType@";
  // The gap between two boxes of a row, and the margin above and below each box. Four boxes
  // of 300 px fit in a window 1280 px wide, beside a scroll bar.
  var GAP = 14;
  var BOX_MARGIN = 10;
  // The picture line as the program writes it: its id, its address and, when the page has
  // titles, its title, each an attribute value in double quotes. A clip's line is a video
  // element, and a clip's or a copied picture's (HEIC, TIFF) names its file in data-original,
  // its src being the copy a browser can show.
  var LINE = /<(img|video)\b[^>]*?\sid="([^"]*)"[^>]*?\ssrc="([^"]*)"(?:\stitle="([^"]*)")?(?:\sdata-original="([^"]*)")?[^>]*>/g;
  var LENGTH = /^[0-9.]+px$/;
  // A clip's box without its poster: a quiet play sign on the card (a grey disc, lighter and
  // darker cards alike, with a white triangle), where a picture element cannot show the clip.
  var PLAY = "data:image/svg+xml," + encodeURIComponent(
    '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 160 120">' +
    '<circle cx="80" cy="60" r="22" fill="#8a8f98" fill-opacity="0.55"/>' +
    '<path d="M73 49l20 11-20 11z" fill="#fff"/></svg>');
  // While the browser is still reading the page, the lines are read as they come until the
  // first screen is full, so it is built from the first lines; after that the text is only
  // taken out of the page (see takeText), and read once the page has ended, a slice of at
  // most READ_SLICE ms at a time. The browser then reads a large page at its own pace, with
  // no reading of ours in between, and no task of the page's grows with the size of the
  // folder. A window made taller meanwhile reads on until its screen is full.
  var READ_SLICE = 20;
  var POLL = 15;
  var POLL_LATER = 50;

  function lengthOf(value) {
    return LENGTH.test(value) ? parseFloat(value) : 0;
  }

  // Attribute values as the program writes them: "&quot;", "&lt;", "&gt;", "&amp;" and
  // numbered characters.
  var ENTITY = /&(?:#([0-9]+)|#x([0-9a-fA-F]+)|(quot|lt|gt|amp|apos));/g;
  var NAMED = { quot: "\"", lt: "<", gt: ">", amp: "&", apos: "'" };
  function attributeText(value) {
    if (value.indexOf("&") < 0) return value;
    return value.replace(ENTITY, function (all, decimal, hex, name) {
      if (name) return NAMED[name];
      var code = decimal ? parseInt(decimal, 10) : parseInt(hex, 16);
      return code > 0 && code <= 0x10ffff ? String.fromCodePoint(code) : all;
    });
  }

  // A picture's file name from its address; an address that is no valid encoding is taken
  // as it is.
  function decodedName(address) {
    try {
      return decodeURIComponent(address);
    } catch (error) {
      return address;
    }
  }

  function thumbnailOf(address) {
    return THUMBNAIL_FOLDER + address + THUMBNAIL_TYPE;
  }

  // Reads the picture lines out of text that comes in pieces, into the arrays of lists (ids,
  // addresses, sources, titles, kinds). A line cut by the end of a piece waits, as the start
  // of the next piece, for its rest. With a time limit (in ms, on the clock now()) a read
  // stops once the limit has passed and leaves the rest for the next one (backlog), so that
  // no read of a large page holds the browser up for long; the clock is looked at every 64
  // lines. A line's address is the file itself (data-original where the line names it), its
  // source what the line shows; its kind is "clip" for a clip, "copied" for a picture whose
  // line points at its copy, "" for a picture shown as it is.
  function lineReader(lists, now) {
    var ids = lists.ids;
    var addresses = lists.addresses;
    var sources = lists.sources;
    var titles = lists.titles;
    var kinds = lists.kinds;
    var pieces = [];
    // The text not read yet as lines: the start of a line cut in two by the end of what had
    // come, or, when a read ran out of time, the lines left for the next one.
    var carry = "";
    var backlog = false;
    return {
      add: function (text) { pieces.push(text); },
      // Whether text has come that has not been read yet.
      unread: function () { return backlog || pieces.length > 0; },
      // Reads; true when more lines were read.
      read: function (limit) {
        var before = addresses.length;
        var until = limit ? now() + limit : Infinity;
        while (backlog || pieces.length > 0) {
          if (!backlog) carry += pieces.shift();
          LINE.lastIndex = 0;
          var last = 0;
          var found;
          var stopped = false;
          while ((found = LINE.exec(carry)) !== null) {
            ids.push(found[2]);
            var source = attributeText(found[3]);
            addresses.push(found[5] !== undefined ? attributeText(found[5]) : source);
            sources.push(source);
            titles.push(found[4]);
            kinds.push(found[1] === "video" ? "clip" : found[5] !== undefined ? "copied" : "");
            last = LINE.lastIndex;
            if (addresses.length % 64 === 0 && now() > until) {
              stopped = true;
              break;
            }
          }
          // What follows the last whole line read: the start of the next one, or the text
          // after the last (the count line); or, when time ran out, the lines not read yet.
          carry = carry.slice(last);
          backlog = stopped;
          if (stopped || now() > until) break;
        }
        return addresses.length > before;
      },
      // The text after the last line, once all has been read.
      rest: function () {
        var text = carry;
        carry = "";
        return text;
      },
    };
  }

  // The rows for a picture box (box: its display, width and height; no size in the natural
  // layout) in a grid of the given width: the columns, the size of a box, and the distance
  // from one row to the next. On a narrow screen, boxes side by side shrink so that at least
  // two stand in a row, and keep the proportions of the set size.
  function rowGeometry(box, gridWidth, narrow) {
    var tiles = box.display === "inline-block";
    var boxWidth = Math.min(box.width, gridWidth);
    var boxHeight = box.height;
    if (tiles && narrow) {
      boxWidth = Math.min(box.width, Math.floor(gridWidth / 2 - 12));
      boxHeight = Math.round(boxWidth * box.height / box.width);
    }
    var columns = tiles ? Math.max(1, Math.floor((gridWidth + GAP) / (boxWidth + GAP))) : 1;
    return { columns: columns, boxWidth: boxWidth, boxHeight: boxHeight, pitch: boxHeight + 2 * BOX_MARGIN };
  }

  // The rows between two heights of the window, margin window heights above and below it:
  // top is where the grid begins, measured from the window's top; rows is how many there are.
  function rowsAround(top, windowHeight, margin, pitch, rows) {
    var from = Math.floor((-top - margin * windowHeight) / pitch);
    var to = Math.floor((-top + windowHeight + margin * windowHeight) / pitch);
    return { from: Math.max(0, from), to: Math.min(rows - 1, to) };
  }

  // Where a box stands in its row: a row is centred, the last one, shorter, too (inRow: the
  // boxes of that row).
  function boxLeft(column, inRow, gridWidth, boxWidth) {
    var rowWidth = inRow * boxWidth + (inRow - 1) * GAP;
    return Math.floor((gridWidth - rowWidth) / 2) + column * (boxWidth + GAP);
  }

  // The next look at the text that has come. While the page comes and the lines read fill
  // the screen already (needed: the boxes it shows), the text is only set aside. After a
  // read: -1 when all has been read and the page has ended, else the wait before the next
  // look, none while unread text is left.
  function holdsBack(ended, natural, count, needed) {
    return !ended && !natural && count > needed;
  }
  function nextDelay(ended, left, natural) {
    if (ended && !left) return -1;
    return left ? 0 : natural ? POLL_LATER : POLL;
  }

  if (typeof module === "object" && module.exports) {
    module.exports = {
      READ_SLICE: READ_SLICE,
      POLL: POLL,
      POLL_LATER: POLL_LATER,
      attributeText: attributeText,
      decodedName: decodedName,
      thumbnailOf: thumbnailOf,
      lineReader: lineReader,
      rowGeometry: rowGeometry,
      rowsAround: rowsAround,
      boxLeft: boxLeft,
      holdsBack: holdsBack,
      nextDelay: nextDelay,
    };
    return;
  }

  // ---- The grid in the page -------------------------------------------------------------------

  var doc = document;
  // When this many thumbnails have failed and none has loaded, the folder has none: the
  // boxes skip straight to their originals, and the viewer asks for no screen-sized copies.
  var THUMBNAIL_TRIES = 4;
  // The first pictures are asked for alone, ahead of everything else, and the others only
  // once these are on the screen: on a slow connection the first row then does not share it
  // with the rest. Two: the first row on a phone, the start of it on a wider screen.
  var FIRST = 2;
  // Of the boxes built near the screen, this many are asked for in one frame, those on the
  // screen first, so that no frame stalls on the starts of many downloads at once.
  var PER_FRAME = 2;
  // Boxes are built a screen's height above and below the screen, and taken out once they
  // are three screens' heights away.
  var BUILD_MARGIN = 1;
  var KEEP_MARGIN = 3;
  // The names under the boxes, for find in page: one text element for this many pictures.
  var NAMES_PER_BLOCK = 60;

  var gallery = null;
  var written = null;
  var grid = null;
  var ids = [];
  var addresses = [];
  var titles = [];
  // What each line names beside its file: "clip" for a clip, "copied" for a picture whose
  // line points at its copy (sources holds that copy), "" for a picture shown as it is.
  var kinds = [];
  var sources = [];
  var complete = false;
  var reader = lineReader({ ids: ids, addresses: addresses, sources: sources, titles: titles, kinds: kinds },
    function () { return performance.now(); });

  var box = null;
  var setSize = false;
  var tiles = false;
  var natural = false;
  var useThumbnails = false;
  var thumbnailsLoaded = 0;
  var thumbnailsFailed = 0;
  var openable = false;

  // The geometry of the rows, from the grid's width.
  var columns = 1;
  var boxWidth = 0;
  var boxHeight = 0;
  var pitch = 0;
  var gridWidth = 0;

  var built = new Map();
  var waiting = [];
  // Which of the first pictures are in (shown, or failed for good).
  var firstDone = [];
  // An address that names a picture opens the viewer over the grid once the page is read:
  // until then the grid asks for nothing, so that the picture shown has the connection to
  // itself. Should nothing open, the grid goes on at the end of the page.
  var paused = location.hash.length > 1;
  var heldForLink = paused;
  var namesBuilt = 0;
  var nameBlocks = [];
  var lastNames = null;
  var frameAsked = false;

  // The picture box as the header's layout lines set it: a length, or nothing in the
  // natural-size layout. Read from those lines themselves (they stand at the start of a
  // line, and "//width:" and "//height:" do not match), which needs no style computed; a
  // header without them is asked of the browser, on a box that is not rendered.
  function declaredBox() {
    var sheet = doc.querySelector("style");
    var text = sheet ? sheet.textContent : "";
    var line = function (name) {
      var found = new RegExp("^" + name + ":[ \\t]*([^;\\r\\n]*?)[ \\t]*;", "m").exec(text);
      return found ? found[1] : "";
    };
    var display = line("display");
    var width = line("width");
    var height = line("height");
    var plain = function (value) { return value === "" || LENGTH.test(value); };
    if (!display || !plain(width) || !plain(height)) return null;
    return { display: display, width: lengthOf(width), height: lengthOf(height) };
  }

  function computedBox() {
    var hidden = doc.createElement("div");
    var probe = doc.createElement("img");
    hidden.style.display = "none";
    probe.className = "myImg";
    hidden.appendChild(probe);
    gallery.appendChild(hidden);
    var style = getComputedStyle(probe);
    var found = { display: style.display, width: lengthOf(style.width), height: lengthOf(style.height) };
    gallery.removeChild(hidden);
    return found;
  }

  // ---- Reading the lines ------------------------------------------------------------------

  // Takes the text the browser has added to the noscript element since the last look out of
  // the element: the browser then puts the text that comes next into a new text node, where
  // it would otherwise copy all the text so far into a longer one each time, which on a
  // large page costs more than reading it.
  function takeText() {
    for (var node = written.firstChild; node !== null; node = written.firstChild) {
      if (node.nodeType === 3) reader.add(node.data);
      written.removeChild(node);
    }
  }

  // Reads the lines of the text taken out so far (see lineReader).
  function read(limit) {
    takeText();
    return reader.read(limit);
  }

  // Whether text has come that has not been read yet.
  function unread() {
    return reader.unread() || written.firstChild !== null;
  }

  // ---- The rows --------------------------------------------------------------------------

  function measure() {
    gridWidth = Math.max(grid.clientWidth, 1);
    if (natural) return;
    var rows = rowGeometry(box, gridWidth, tiles && matchMedia("(max-width: 719px)").matches);
    columns = rows.columns;
    boxWidth = rows.boxWidth;
    boxHeight = rows.boxHeight;
    pitch = rows.pitch;
  }

  function rowsOf(count) {
    return Math.ceil(count / columns);
  }

  function place(picture, index) {
    var row = Math.floor(index / columns);
    var column = index % columns;
    var inRow = complete ? Math.min(columns, addresses.length - row * columns) : columns;
    picture.style.left = boxLeft(column, inRow, gridWidth, boxWidth) + "px";
    picture.style.top = row * pitch + "px";
    picture.style.width = boxWidth + "px";
    picture.style.height = boxHeight + "px";
  }

  function sizeGrid() {
    grid.style.height = natural ? "" : rowsOf(addresses.length) * pitch + "px";
  }

  // The rows on the screen, and those to build around them: which rows of the grid stand
  // between two heights of the window measured from the window's top.
  function rowRange(margin) {
    return rowsAround(grid.getBoundingClientRect().top, window.innerHeight, margin, pitch, rowsOf(addresses.length));
  }

  // ---- Boxes -----------------------------------------------------------------------------

  function showsThumbnail(picture) {
    var original = picture.getAttribute("data-oryginal");
    return original !== null && picture.getAttribute("src") === thumbnailOf(original);
  }

  function titleOf(index) {
    var title = titles[index];
    return title !== undefined ? attributeText(title) : null;
  }

  function captionOf(index) {
    var title = titleOf(index);
    return title || decodedName(addresses[index]);
  }

  function decorate(picture) {
    if (openable) {
      picture.tabIndex = 0;
      picture.setAttribute("aria-haspopup", "dialog");
    }
  }

  function build(index) {
    var picture = doc.createElement("img");
    picture.className = "myImg";
    picture.id = ids[index];
    picture.setAttribute("data-oryginal", addresses[index]);
    if (kinds[index] === "clip") picture.classList.add("film");
    var title = titleOf(index);
    if (title !== null) picture.title = title;
    picture.indeks = index;
    if (index >= FIRST || !useThumbnails) picture.decoding = "async";
    decorate(picture);
    if (!natural) place(picture, index);
    built.set(index, picture);
    return picture;
  }

  // The address goes in when the box is asked for, and the alt text with it: a box with an
  // alt text and no picture would draw the text and a broken-picture sign.
  function ask(picture) {
    if (picture.hasAttribute("src")) return;
    picture.alt = captionOf(picture.indeks) + (kinds[picture.indeks] === "clip" ? " (film)" : "");
    var original = picture.getAttribute("data-oryginal");
    if (useThumbnails) picture.setAttribute("src", thumbnailOf(original));
    else showOriginal(picture);
  }

  // Without its thumbnail a box shows what its line shows: the picture, or its copy where the
  // browser cannot show the picture; a clip without its poster the play sign.
  function showOriginal(picture) {
    picture.decoding = "async";
    picture.setAttribute("src", kinds[picture.indeks] === "clip" ? PLAY : sources[picture.indeks]);
  }

  function release(index) {
    var picture = built.get(index);
    if (picture === doc.activeElement) return;
    built.delete(index);
    picture.remove();
    firstSettled(picture);
  }

  // A box goes in before the next one built, so that Tab goes through them in order.
  function insert(picture) {
    var next = null;
    built.forEach(function (other, index) {
      if (index > picture.indeks && other.parentNode === grid && (next === null || index < next.indeks)) next = other;
    });
    grid.insertBefore(picture, next);
  }

  function firstOpen() {
    var count = complete ? Math.min(FIRST, addresses.length) : FIRST;
    for (var i = 0; i < count; i++) if (!firstDone[i]) return false;
    return true;
  }

  // Asks for a few waiting boxes a frame, those on the screen first.
  function askSome() {
    frameAsked = false;
    if (paused || !firstOpen() || waiting.length === 0) return;
    var screen = natural ? null : rowRange(0);
    waiting = waiting.filter(function (picture) { return picture.isConnected && !picture.hasAttribute("src"); });
    var onScreen = screen ? waiting.filter(function (picture) {
      var row = Math.floor(picture.indeks / columns);
      return row >= screen.from && row <= screen.to;
    }) : [];
    var chosen = onScreen.concat(waiting.filter(function (picture) { return onScreen.indexOf(picture) < 0; })).slice(0, PER_FRAME);
    chosen.forEach(ask);
    waiting = waiting.filter(function (picture) { return chosen.indexOf(picture) < 0; });
    if (waiting.length > 0) askNextFrame();
  }

  function askNextFrame() {
    if (frameAsked) return;
    frameAsked = true;
    requestAnimationFrame(askSome);
  }

  function queue(picture) {
    if (picture.indeks < FIRST && !firstDone[picture.indeks] && !paused) {
      picture.setAttribute("fetchpriority", "high");
      ask(picture);
    } else {
      waiting.push(picture);
      askNextFrame();
    }
  }

  // The first pictures are in (shown, or failed for good): the others may be asked for,
  // from a frame after the first ones were drawn.
  function firstSettled(picture) {
    if (picture.indeks >= FIRST || firstDone[picture.indeks]) return;
    firstDone[picture.indeks] = true;
    if (firstOpen()) requestAnimationFrame(askNextFrame);
  }

  // The names under the rows of each block, for find in page.
  function buildNames() {
    var count = complete ? addresses.length : addresses.length - addresses.length % NAMES_PER_BLOCK;
    var fragment = doc.createDocumentFragment();
    for (; namesBuilt < count; namesBuilt += NAMES_PER_BLOCK) {
      var last = Math.min(namesBuilt + NAMES_PER_BLOCK, count);
      var names = [];
      for (var i = namesBuilt; i < last; i++) names.push(captionOf(i));
      var block = doc.createElement("div");
      block.className = "siatka-napisy";
      block.setAttribute("aria-hidden", "true");
      block.textContent = names.join("  ");
      block.pierwszy = namesBuilt;
      block.ostatni = last - 1;
      placeNames(block);
      nameBlocks.push(block);
      fragment.appendChild(block);
    }
    // Block after block, in the order of the pictures, before the boxes.
    grid.insertBefore(fragment, lastNames ? lastNames.nextSibling : grid.firstChild);
    if (nameBlocks.length > 0) lastNames = nameBlocks[nameBlocks.length - 1];
  }

  function placeNames(block) {
    var top = Math.floor(block.pierwszy / columns) * pitch;
    block.style.top = top + "px";
    block.style.height = (Math.floor(block.ostatni / columns) + 1) * pitch - top + "px";
  }

  // Builds the boxes near the screen and takes out those far from it.
  function update() {
    if (!grid || addresses.length === 0) return;
    if (natural) {
      // Boxes of no set size have no height to reserve before their pictures come: all are
      // built, and each is asked for as it comes near.
      var fragment = doc.createDocumentFragment();
      for (var n = built.size; n < addresses.length; n++) fragment.appendChild(build(n));
      grid.appendChild(fragment);
      watchNatural();
      return;
    }
    var near = rowRange(BUILD_MARGIN);
    var keep = rowRange(KEEP_MARGIN);
    built.forEach(function (picture, index) {
      var row = Math.floor(index / columns);
      if (row < keep.from || row > keep.to) release(index);
    });
    var made = [];
    var last = Math.min(addresses.length, (near.to + 1) * columns);
    for (var i = near.from * columns; i < last; i++) {
      if (!built.has(i)) made.push(build(i));
    }
    made.forEach(insert);
    made.forEach(queue);
  }

  var watcher = null;
  function watchNatural() {
    if (typeof IntersectionObserver !== "function") {
      built.forEach(function (picture) {
        picture.loading = "lazy";
        ask(picture);
      });
      return;
    }
    if (!watcher) {
      watcher = new IntersectionObserver(function (entries) {
        entries.forEach(function (entry) {
          if (!entry.isIntersecting) return;
          watcher.unobserve(entry.target);
          queue(entry.target);
        });
      }, { rootMargin: "100% 0px" });
    }
    built.forEach(function (picture) {
      if (!picture.watched) {
        picture.watched = true;
        watcher.observe(picture);
      }
    });
  }

  // The window changed its width: the rows are laid out anew, with the picture that stood
  // at the top of the screen kept there.
  function relayout() {
    if (natural) return;
    var before = rowRange(0).from * columns;
    var oldColumns = columns;
    var oldWidth = boxWidth;
    measure();
    sizeGrid();
    if (columns === oldColumns && boxWidth === oldWidth) {
      built.forEach(place);
      update();
      return;
    }
    built.forEach(place);
    nameBlocks.forEach(placeNames);
    var top = grid.getBoundingClientRect().top + window.scrollY;
    if (before > 0) window.scrollTo({ top: top + Math.floor(before / columns) * pitch, behavior: "instant" });
    update();
  }

  var updating = false;
  function updateSoon() {
    if (updating) return;
    updating = true;
    requestAnimationFrame(function () {
      updating = false;
      update();
    });
  }

  // ---- Start -----------------------------------------------------------------------------

  function start() {
    gallery = doc.getElementById("galeria");
    written = gallery && gallery.querySelector("noscript");
    if (!written) return false;
    box = declaredBox() || computedBox();
    // Thumbnails are made for boxes of a set size only; a picture at its natural size is
    // shown as it is.
    setSize = box.width > 0 && box.height > 0;
    natural = !setSize;
    useThumbnails = setSize;
    tiles = setSize && box.display === "inline-block";
    grid = doc.createElement("div");
    grid.className = "siatka" + (natural ? " naturalna" : "");
    gallery.insertBefore(grid, written);
    if (tiles) gallery.classList.add("kafelki");
    measure();

    gallery.addEventListener("load", function (event) {
      var picture = event.target;
      if (picture.indeks === undefined) return;
      if (showsThumbnail(picture)) thumbnailsLoaded++;
      picture.classList.add("wczytany");
      firstSettled(picture);
    }, true);
    gallery.addEventListener("error", function (event) {
      var picture = event.target;
      if (picture.indeks === undefined) return;
      if (!showsThumbnail(picture)) {
        picture.classList.add("wczytany");
        firstSettled(picture);
        return;
      }
      // Without its thumbnail a first picture shows its original; the others do not wait
      // for that much larger download.
      showOriginal(picture);
      firstSettled(picture);
      thumbnailsFailed++;
      if (useThumbnails && thumbnailsLoaded === 0 && thumbnailsFailed >= THUMBNAIL_TRIES) {
        useThumbnails = false;
        built.forEach(function (other) {
          if (!other.complete && showsThumbnail(other)) showOriginal(other);
        });
      }
    }, true);
    // One listener for the clicks on every box; the zoom script gives PokazImg its body.
    gallery.addEventListener("click", function (event) {
      var picture = event.target;
      if (picture.indeks !== undefined) window.PokazImg(picture.id);
    });
    // Tab from the last box built, or Shift+Tab from the first, goes to the next box: it is
    // built before the browser moves the focus.
    gallery.addEventListener("keydown", function (event) {
      var picture = event.target;
      if (event.key !== "Tab" || picture.indeks === undefined || natural) return;
      var next = picture.indeks + (event.shiftKey ? -1 : 1);
      if (next < 0 || next >= addresses.length || built.has(next)) return;
      var made = build(next);
      insert(made);
      queue(made);
    });
    window.addEventListener("scroll", updateSoon, { passive: true });
    // The grid's width changes with the window, and when a scroll bar comes as the grid
    // grows taller.
    if (typeof ResizeObserver === "function") {
      new ResizeObserver(function () {
        if (Math.max(grid.clientWidth, 1) !== gridWidth) relayout();
      }).observe(grid);
    } else {
      window.addEventListener("resize", function () {
        requestAnimationFrame(relayout);
      });
    }
    return true;
  }

  // The reading's pace: see READ_SLICE.
  var ended = false;
  var nextLook = 0;
  var watchers = [];

  function lookAgain(delay) {
    clearTimeout(nextLook);
    nextLook = setTimeout(readEarly, delay);
  }

  function readEarly() {
    if (complete) return;
    if (!grid && !start()) {
      lookAgain(POLL);
      return;
    }
    // (The rows are measured only while it may matter: measuring forces a layout.)
    if (!ended && !natural && holdsBack(ended, natural, addresses.length, (rowRange(BUILD_MARGIN).to + 1) * columns)) {
      takeText();
      lookAgain(POLL_LATER);
      return;
    }
    if (read(READ_SLICE)) grew();
    var delay = nextDelay(ended, unread(), natural);
    if (delay < 0) end();
    else lookAgain(delay);
  }

  // More lines have been read: the grid grows, the boxes near the screen are built, and the
  // names of the blocks now whole go under the rows.
  function grew() {
    sizeGrid();
    if (!natural) buildNames();
    update();
    watchers.forEach(function (notify) { notify(); });
  }

  // The footer's call, or the end of the page: what is left is read from the next task on,
  // once the browser has ended the page, and then the page is complete.
  function finish() {
    if (ended) return;
    if (!grid && !start()) return;
    ended = true;
    lookAgain(0);
  }

  function end() {
    if (complete) return;
    complete = true;
    // The text after the last picture line (the count line) is parsed as markup, alone.
    var tail = doc.createElement("template");
    tail.innerHTML = reader.rest();
    gallery.insertBefore(tail.content, written);
    sizeGrid();
    if (!natural) {
      built.forEach(place);
      buildNames();
    }
    update();
    watchers.forEach(function (notify) { notify(); });
  }

  // What the zoom script reads: the pictures as data, and the boxes on demand.
  window.pixtomaGaleria = {
    koniec: finish,
    count: function () { return addresses.length; },
    // Whether every line has been read.
    complete: function () { return complete; },
    // Calls back each time more lines have been read, and once all have.
    watch: function (notify) { watchers.push(notify); },
    address: function (index) { return addresses[index]; },
    // "clip", "copied" (a picture a browser cannot show: see its copy) or "".
    kind: function (index) { return kinds[index]; },
    caption: captionOf,
    // What a clip's box shows without its poster.
    playSign: PLAY,
    // A file name from an address or an address's fragment, as the grid decodes them.
    decoded: decodedName,
    id: function (index) { return ids[index]; },
    indexOfId: function (id) {
      var picture = doc.getElementById(id);
      if (picture && picture.indeks !== undefined) return picture.indeks;
      return ids.indexOf(id);
    },
    indexOfName: function (name, from) {
      for (var i = from || 0; i < addresses.length; i++) {
        var address = addresses[i];
        if (address === name || (address.indexOf("%") >= 0 && decodedName(address) === name)) return i;
      }
      return -1;
    },
    // Whether the folder has thumbnails, and so screen-sized copies, as far as is known.
    thumbnails: function () { return useThumbnails; },
    // While the viewer is open the grid asks for nothing: the viewer's picture has the
    // connection to itself.
    pause: function (on) {
      heldForLink = false;
      paused = on;
      if (!on) {
        built.forEach(function (picture) {
          if (!picture.hasAttribute("src") && waiting.indexOf(picture) < 0) waiting.push(picture);
        });
        if (firstOpen()) askNextFrame();
        else built.forEach(function (picture) { if (picture.indeks < FIRST) queue(picture); });
      }
    },
    // The boxes can be opened: they take the focus and say they open a dialog.
    openable: function () {
      openable = true;
      built.forEach(decorate);
    },
    // The picture's box, when it is built.
    box: function (index) { return built.get(index) || null; },
    // Scrolls the grid so that the picture's box is on the screen, builds it and returns it.
    reveal: function (index) {
      if (!grid || index < 0 || index >= addresses.length) return null;
      if (!natural && !built.has(index)) {
        var row = Math.floor(index / columns);
        var top = grid.getBoundingClientRect().top + window.scrollY + row * pitch;
        window.scrollTo({ top: Math.max(0, top - (window.innerHeight - pitch) / 2), behavior: "instant" });
        update();
      }
      var picture = built.get(index) || null;
      if (picture && natural) picture.scrollIntoView({ block: "center", behavior: "instant" });
      return picture;
    },
  };

  readEarly();
  // Should the footer not say so, the end of the page does.
  doc.addEventListener("DOMContentLoaded", function () {
    finish();
    if (heldForLink) window.pixtomaGaleria.pause(false);
  });
})();
