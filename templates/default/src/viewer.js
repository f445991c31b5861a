// The picture viewer: a click (or Enter or Space) on a picture shows it large over a dark
// backdrop, with its caption, its place among the page's pictures and a link to the file.
// The arrow keys, the side buttons and a horizontal swipe move to the neighbours, wrapping
// round at both ends, Home and End to the first and the last; Esc, the close button, a click
// beside the picture or the browser's Back close it. Where the grid shows thumbnails, the
// viewer shows the picture's screen-sized copy (miniatury/ekran/ADDRESS.webp), or the
// original when the copy is missing; elsewhere the original. "Otwórz oryginał" always leads
// to the original. The address names the picture shown (after "#", by its file name), so it
// can be shared, and opening the page with it opens that picture, before the page has been
// read to its end. The pictures are the grid's data (pixtomaGaleria), not its boxes: most
// of a large page's boxes are not built. The block stands at the end of the header, before
// the picture lines, so that it runs while they are still coming.
// Once the program switches zoom off, this whole block turns into one HTML comment, so the
// text below never holds the sequences that would end a comment early.
(function () {
  "use strict";

  // ---- What needs no page -------------------------------------------------------------------
  // Plain functions, which the unit tests run under Node (tests/web), where this script ends
  // right after them.

  var COPY_FOLDER = "@kThumbnailFolderName@/@kScreenCopyFolderName@/";
  var COPY_TYPE = "@kThumbnailType@";

  // A picture's screen-sized copy, from the picture's address.
  function copyOf(address) {
    return COPY_FOLDER + address + COPY_TYPE;
  }

  // The address of the file of that name beside the page, encoded as one file name, so that
  // it can only lead to a file in the page's own folder (or, through copyOf, its copy); null
  // for a name that could lead anywhere else or holds control characters.
  function fileAddress(name) {
    if (!name || name === "." || name === ".." || /[/\\]|[^ -~\u0080-\uffff]/.test(name)) return null;
    return encodeURIComponent(name);
  }

  // The place of a step from index among count pictures, wrapping round at both ends.
  function wrap(index, count) {
    return ((index % count) + count) % count;
  }

  if (typeof module === "object" && module.exports) {
    module.exports = { copyOf: copyOf, fileAddress: fileAddress, wrap: wrap };
    return;
  }

  // ---- The viewer in the page -------------------------------------------------------------------

  var doc = document;
  var root = doc.documentElement;
  var grid = window.pixtomaGaleria;
  if (!grid) return;
  var FAILURE_TEXT = "Nie można wczytać obrazu";
  var ORIGINAL_TEXT = "Otwórz oryginał";
  var SWIPE_DISTANCE = 40;
  var SVG_NS = "http://www.w3.org/2000/svg";
  // When this many copies have failed and none has loaded, the folder has none: the viewer
  // asks for the originals only.
  var COPY_TRIES = 4;

  var count = 0;
  var current = 0;
  var opener = -1;
  var copiesLoaded = 0;
  var copiesFailed = 0;
  var isOpen = false;
  var loadToken = 0;
  var preloaded = [];
  var swipe = null;
  var swallowClick = false;
  var madeInert = [];

  function make(tag, className, attributes) {
    var node = doc.createElement(tag);
    if (className) node.className = className;
    for (var name in attributes || {}) node.setAttribute(name, attributes[name]);
    return node;
  }

  function icon(path) {
    var svg = doc.createElementNS(SVG_NS, "svg");
    svg.setAttribute("viewBox", "0 0 24 24");
    svg.setAttribute("aria-hidden", "true");
    svg.setAttribute("focusable", "false");
    var line = doc.createElementNS(SVG_NS, "path");
    line.setAttribute("d", path);
    svg.appendChild(line);
    return svg;
  }

  function button(className, label, path) {
    var node = make("button", "podglad-przycisk " + className, { type: "button", "aria-label": label, title: label });
    node.appendChild(icon(path));
    return node;
  }

  // The viewer is built when it first opens: a page that is only looked at never pays for
  // it, and its first paint waits for none of it.
  var viewer = null;
  var image;
  var failure;
  var caption;
  var counter;
  var originalLink;
  var previousButton;
  var nextButton;
  var closeButton;

  function buildViewer() {
    viewer = make("div", "podglad", { role: "dialog", "aria-modal": "true", "aria-labelledby": "podglad-podpis", tabindex: "-1" });
    var stage = make("div", "podglad-scena");
    image = make("img", "podglad-obraz", { alt: "", draggable: "false", decoding: "async" });
    failure = make("p", "podglad-blad", { role: "alert" });
    var bar = make("div", "podglad-pasek");
    caption = make("p", "podglad-podpis", { id: "podglad-podpis" });
    counter = make("p", "podglad-licznik");
    originalLink = make("a", "podglad-oryginal", { target: "_blank", rel: "noopener" });
    previousButton = button("podglad-poprzedni", "Poprzedni", "M15 5l-7 7 7 7");
    nextButton = button("podglad-nastepny", "Następny", "M9 5l7 7-7 7");
    closeButton = button("podglad-zamknij", "Zamknij", "M6 6l12 12M18 6L6 18");

    stage.appendChild(image);
    stage.appendChild(failure);
    bar.appendChild(caption);
    bar.appendChild(counter);
    bar.appendChild(originalLink);
    viewer.appendChild(stage);
    viewer.appendChild(bar);
    viewer.appendChild(previousButton);
    viewer.appendChild(nextButton);
    viewer.appendChild(closeButton);

    previousButton.addEventListener("click", function () { step(-1); });
    nextButton.addEventListener("click", function () { step(1); });
    closeButton.addEventListener("click", function () { close(); });

    // A click on the backdrop, or anywhere beside the picture and the buttons, closes.
    viewer.addEventListener("click", function (event) {
      if (swallowClick) {
        swallowClick = false;
        return;
      }
      if (event.target === image || event.target.closest("button")) return;
      close();
    });

    viewer.addEventListener("pointerdown", function (event) {
      if (!event.isPrimary || event.target.closest("button")) return;
      swipe = { id: event.pointerId, x: event.clientX, y: event.clientY };
    });
    viewer.addEventListener("pointerup", function (event) {
      if (!swipe || event.pointerId !== swipe.id) return;
      var dx = event.clientX - swipe.x;
      var dy = event.clientY - swipe.y;
      swipe = null;
      if (Math.abs(dx) >= SWIPE_DISTANCE && Math.abs(dx) > 1.5 * Math.abs(dy)) {
        // The click that follows the end of a mouse drag is not a click on the backdrop.
        swallowClick = true;
        setTimeout(function () { swallowClick = false; }, 0);
        step(dx < 0 ? 1 : -1);
      }
    });
    viewer.addEventListener("pointercancel", function () { swipe = null; });

    doc.body.appendChild(viewer);
    // Its closed look is computed once, so that opening fades in from it.
    getComputedStyle(viewer).opacity;
  }

  // The picture's own address as the page wrote it.
  function addressOf(index) {
    return grid.address(index);
  }

  function nameOf(index) {
    return grid.decoded(addressOf(index));
  }

  // The title the picture was written with, else its file name.
  function captionOf(index) {
    return grid.caption(index);
  }

  // Copies are made together with the thumbnails: where the grid has given up on its
  // thumbnails there are none, and after a few misses with none found neither.
  function useCopies() {
    return grid.thumbnails() && !(copiesLoaded === 0 && copiesFailed >= COPY_TRIES);
  }

  // Once the picture shown is in, its neighbours are fetched ahead: as copies where there
  // are copies (a neighbour without one is left for when it is shown), else as originals.
  function preloadNeighbours() {
    preloaded = [];
    if (count < 2) return;
    var copies = useCopies();
    [wrap(current + 1, count), wrap(current - 1, count)].forEach(function (index) {
      var next = new Image();
      next.decoding = "async";
      if (copies) {
        next.onload = function () { copiesLoaded++; };
        next.onerror = function () { copiesFailed++; };
      }
      next.src = copies ? copyOf(addressOf(index)) : addressOf(index);
      preloaded.push(next);
    });
  }

  function show(index) {
    current = wrap(index, count);
    var address = addressOf(current);
    var text = captionOf(current);
    var token = ++loadToken;
    var showingCopy = useCopies();
    var source = showingCopy ? copyOf(address) : address;
    // The picture opened from a shared address before its line was read, its copy or, for
    // want of one, the picture itself: when it is this one and has not failed, it stays and
    // is not asked for again. Its copy may have failed just now, before its error handler
    // ran: then the picture itself, as that handler would have asked for.
    var kept = false;
    if (fromName) {
      var copy = new URL(copyOf(address), doc.baseURI).href;
      var failed = image.complete && image.naturalWidth === 0;
      if (failed && showingCopy && image.src === copy) {
        copiesFailed++;
        showingCopy = false;
        source = address;
      } else if (!failed) {
        kept = image.src === copy || image.src === new URL(address, doc.baseURI).href;
        if (kept) showingCopy = image.src === copy;
      }
    }
    fromName = false;

    viewer.classList.remove("zepsuty");
    if (!kept) viewer.classList.add("wczytuje");
    failure.textContent = "";
    // Once only: a picture kept from the shared address may be in already, with its load
    // event still to come.
    var shown = false;
    image.onload = function () {
      if (token !== loadToken || shown) return;
      shown = true;
      if (showingCopy) copiesLoaded++;
      viewer.classList.remove("wczytuje");
      preloadNeighbours();
    };
    image.onerror = function () {
      if (token !== loadToken) return;
      if (showingCopy) {
        // No copy: the original, as on a page without copies.
        copiesFailed++;
        showingCopy = false;
        image.src = address;
        return;
      }
      viewer.classList.remove("wczytuje");
      viewer.classList.add("zepsuty");
      failure.textContent = FAILURE_TEXT;
      var name = make("small");
      name.textContent = text;
      failure.appendChild(name);
    };
    image.alt = text;
    if (!kept) image.src = source;
    else if (image.complete) image.onload();
    originalLink.setAttribute("href", address);
    originalLink.textContent = ORIGINAL_TEXT;
    originalLink.title = nameOf(current);
    caption.textContent = text;
    showCount();
    showInAddress(current);
  }

  // The place among the pictures, once the page has been read to its end.
  function showCount() {
    counter.textContent = grid.complete() ? (current + 1) + " / " + count : "";
  }

  function step(direction) {
    if (isOpen && count > 1) show(current + direction);
  }

  function goTo(index) {
    if (isOpen && count > 0 && index !== current) show(index);
  }

  // The address: the page's own, and "#" with the file name while a picture is shown. Opening
  // adds one entry to the history, so Back closes the viewer; moving between pictures only
  // rewrites that entry.
  var HISTORY_MARK = "pixtoma-podglad";

  function pageAddress() {
    return location.href.split("#")[0];
  }

  function addressedName() {
    return grid.decoded(location.hash.slice(1));
  }

  function pictureNamed(name) {
    return name ? grid.indexOfName(name) : -1;
  }

  function showInAddress(index) {
    var address = pageAddress() + "#" + encodeURIComponent(nameOf(index));
    if (location.href === address) return;
    try {
      if (history.state === HISTORY_MARK) history.replaceState(HISTORY_MARK, "", address);
      else history.pushState(HISTORY_MARK, "", address);
    } catch (error) {
      // A browser that keeps the history of a page opened from disk to itself: the viewer
      // works all the same, only the address stays.
    }
  }

  function leaveAddress() {
    try {
      if (history.state === HISTORY_MARK) history.back();
      else if (location.hash) history.replaceState(null, "", pageAddress());
    } catch (error) {
      // As above: nothing to undo.
    }
  }

  // Back, Forward, or an address typed or followed on the page.
  function followAddress() {
    var index = pictureNamed(addressedName());
    if (index >= 0) {
      if (!isOpen || index !== current) open(index);
    } else if (isOpen) {
      close(true);
    }
  }

  // Everything but the viewer is taken out of reach while it is open: no focus, no clicks,
  // nothing for a screen reader.
  function setPageInert(inert) {
    if (inert) {
      Array.prototype.forEach.call(doc.body.children, function (child) {
        if (child !== viewer && !child.inert) {
          child.inert = true;
          madeInert.push(child);
        }
      });
    } else {
      madeInert.forEach(function (child) { child.inert = false; });
      madeInert = [];
    }
  }

  function open(index) {
    count = grid.count();
    if (index < 0 || index >= count) return;
    awaited = null;
    opener = index;
    if (!viewer) buildViewer();
    if (!isOpen) {
      grid.pause(true);
      // The page behind stands at the picture, so that closing the viewer lands there.
      grid.reveal(index);
      showViewer();
    }
    viewer.classList.toggle("pojedynczy", count < 2);
    show(index);
    // Not a button: Enter or Space still down from the opening would press it.
    viewer.focus();
  }

  function showViewer() {
    isOpen = true;
    setPageInert(true);
    root.classList.add("podglad-otwarty");
    viewer.classList.add("otwarty");
  }

  // fromAddress: the address has already moved on (Back), so it is left as it is.
  function close(fromAddress) {
    awaited = null;
    if (!isOpen) return;
    isOpen = false;
    loadToken++;
    swipe = null;
    viewer.classList.remove("otwarty");
    root.classList.remove("podglad-otwarty");
    setPageInert(false);
    grid.pause(false);
    var box = grid.reveal(opener);
    if (box) box.focus();
    if (fromAddress !== true) leaveAddress();
  }

  function focusableControls() {
    return [originalLink, previousButton, nextButton, closeButton].filter(function (control) {
      return control.getClientRects().length > 0;
    });
  }

  function keepFocusInside(event) {
    var controls = focusableControls();
    var first = controls[0];
    var last = controls[controls.length - 1];
    var active = doc.activeElement;
    if (!viewer.contains(active) || controls.indexOf(active) < 0) {
      event.preventDefault();
      (event.shiftKey ? last : first).focus();
    } else if (event.shiftKey && active === first) {
      event.preventDefault();
      last.focus();
    } else if (!event.shiftKey && active === last) {
      event.preventDefault();
      first.focus();
    }
  }

  window.PokazImg = function (id) {
    open(grid.indexOfId(id));
  };

  grid.openable();
  root.classList.add("zoom-wlaczony");

  // One listener for the keys of every picture and of the viewer.
  doc.addEventListener("keydown", function (event) {
    if (!isOpen) {
      var target = event.target;
      if ((event.key === "Enter" || event.key === " ") && target.classList && target.classList.contains("myImg")) {
        event.preventDefault();
        window.PokazImg(target.id);
      }
      return;
    }
    if (event.key === "Escape") {
      event.preventDefault();
      close();
    } else if (event.key === "ArrowRight") {
      event.preventDefault();
      step(1);
    } else if (event.key === "ArrowLeft") {
      event.preventDefault();
      step(-1);
    } else if (event.key === "Home") {
      event.preventDefault();
      goTo(0);
    } else if (event.key === "End") {
      event.preventDefault();
      goTo(count - 1);
    } else if (event.key === "Tab") {
      keepFocusInside(event);
    } else if ((event.key === "Enter" || event.key === " ") && event.target === viewer) {
      event.preventDefault();
    }
  });

  // Should focus land outside the viewer anyway, it is brought back.
  doc.addEventListener("focusin", function (event) {
    if (isOpen && !viewer.contains(event.target)) closeButton.focus();
  });

  // Back from a picture must not put the page where it stood when the page's entry was made
  // (at the top, for a shared address): the page stands at the picture, and closing the
  // viewer keeps it there. Set before the entries are made, which take it over.
  if ("scrollRestoration" in history) history.scrollRestoration = "manual";
  window.addEventListener("popstate", followAddress);
  window.addEventListener("hashchange", followAddress);
  // A shared address names a file beside the page, so the viewer need not wait for the page's
  // line of it, which on a large page comes seconds later: the picture is asked for at once,
  // from the name alone (encoded, so that it names a file in the page's own folder or its
  // copy, never anything else), and the viewer shows it as soon as it is in. Its title, its
  // place and its neighbours come with its line. A page that ends without such a line shows
  // nothing of it, as for any name it does not hold. Until then the grid asks for nothing.
  var awaited = null;
  var fromName = false;

  function openFromName() {
    var name = awaited.name;
    var address = fileAddress(name);
    awaited.asked = true;
    fromName = true;
    if (!viewer) buildViewer();
    grid.pause(true);
    count = 0;
    current = 0;
    opener = -1;
    var token = ++loadToken;
    var showingCopy = useCopies();
    viewer.classList.remove("zepsuty");
    viewer.classList.add("wczytuje", "pojedynczy");
    failure.textContent = "";
    image.onload = function () {
      if (token !== loadToken) return;
      if (showingCopy) copiesLoaded++;
      viewer.classList.remove("wczytuje");
      if (!isOpen) {
        showViewer();
        viewer.focus();
      }
    };
    // A picture that cannot be shown waits, unseen, for the page's word: its line opens the
    // viewer with the failure, and without a line nothing is shown at all.
    image.onerror = function () {
      if (token !== loadToken || !showingCopy) return;
      copiesFailed++;
      showingCopy = false;
      image.src = address;
    };
    image.alt = name;
    image.src = showingCopy ? copyOf(address) : address;
    originalLink.setAttribute("href", address);
    originalLink.textContent = ORIGINAL_TEXT;
    originalLink.title = name;
    caption.textContent = name;
    counter.textContent = "";
  }

  // The page behind the picture goes into the history first, so that Back from the picture
  // lands on the page rather than leaving it.
  function openShared(index) {
    var address = location.href;
    try {
      history.replaceState(null, "", pageAddress());
      history.pushState(HISTORY_MARK, "", address);
    } catch (error) {
      // Kept as it is; the picture opens all the same.
    }
    if (isOpen) {
      opener = index;
      grid.reveal(index);
    }
    open(index);
  }

  // Each time the grid has read more lines: the line of the picture asked for by the
  // address, looked for among the new ones; the count of an open viewer.
  function linesRead() {
    if (awaited) {
      var index = grid.indexOfName(awaited.name, awaited.searched);
      awaited.searched = grid.count();
      if (index >= 0) {
        openShared(index);
      } else if (grid.complete()) {
        awaited = null;
        loadToken++;
        if (isOpen) close(true);
        else grid.pause(false);
      } else if (!awaited.asked) {
        // The grid has started: it knows whether the folder has copies.
        openFromName();
      }
      return;
    }
    if (isOpen) {
      count = grid.count();
      viewer.classList.toggle("pojedynczy", count < 2);
      showCount();
    }
  }

  var shared = pictureNamed(addressedName());
  if (shared >= 0) openShared(shared);
  else if (!grid.complete() && fileAddress(addressedName()) !== null) {
    awaited = { name: addressedName(), searched: 0, asked: false };
    grid.pause(true);
  }
  grid.watch(linesRead);
})();
