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

  var THUMBNAIL_FOLDER = "@kThumbnailFolderName@/";
  var COPY_FOLDER = "@kThumbnailFolderName@/@kScreenCopyFolderName@/";
  var COPY_TYPE = "@kThumbnailType@";
  var INFO_FOLDER = "@kThumbnailFolderName@/@kPhotoInfoFolderName@/";
  var INFO_TYPE = "@kPhotoInfoType@";
  // How far the photo zooms in, and how far a double click or tap takes it.
  var MAX_SCALE = 8;
  var DOUBLE_SCALE = 2.5;
  // Two taps this close in time (ms) and place (px) are a double tap.
  var DOUBLE_TAP_TIME = 320;
  var DOUBLE_TAP_DISTANCE = 30;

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

  // A picture's thumbnail and its information file, from the picture's address.
  function thumbnailOf(address) {
    return THUMBNAIL_FOLDER + address + COPY_TYPE;
  }
  function infoOf(address) {
    return INFO_FOLDER + address + INFO_TYPE;
  }

  // The place of a step from index among count pictures, wrapping round at both ends.
  function wrap(index, count) {
    return ((index % count) + count) % count;
  }

  function clamp(value, low, high) {
    return Math.min(high, Math.max(low, value));
  }

  // ---- Zoom
  // A view: the photo, fitted into the stage at scale 1, drawn scale times as large and moved
  // by x, y pixels from the stage's centre. fit is the fitted photo's width and height, stage
  // the stage's. A photo larger than the stage moves no further than to bring its edge to the
  // stage's; one smaller stays centred.
  function clampView(view, fit, stage) {
    var scale = clamp(view.scale, 1, MAX_SCALE);
    var limitX = Math.max(0, (fit.width * scale - stage.width) / 2);
    var limitY = Math.max(0, (fit.height * scale - stage.height) / 2);
    return { scale: scale, x: limitX > 0 ? clamp(view.x, -limitX, limitX) : 0, y: limitY > 0 ? clamp(view.y, -limitY, limitY) : 0 };
  }

  // The view zoomed to scale about the point px, py (from the stage's centre): the spot of the
  // photo under that point stays under it.
  function zoomAbout(view, scale, px, py, fit, stage) {
    var target = clamp(scale, 1, MAX_SCALE);
    var k = target / view.scale;
    return clampView({ scale: target, x: px - (px - view.x) * k, y: py - (py - view.y) * k }, fit, stage);
  }

  // A pinch: the view at its start, two fingers from a0, b0 to a1, b1 (points from the
  // stage's centre). The photo grows with the fingers' distance, and the spot between them
  // follows the point between them.
  function pinchView(start, a0, b0, a1, b1, fit, stage) {
    var before = Math.max(1, Math.hypot(b0.x - a0.x, b0.y - a0.y));
    var scale = clamp(start.scale * Math.hypot(b1.x - a1.x, b1.y - a1.y) / before, 1, MAX_SCALE);
    var k = scale / start.scale;
    var x0 = (a0.x + b0.x) / 2;
    var y0 = (a0.y + b0.y) / 2;
    var x1 = (a1.x + b1.x) / 2;
    var y1 = (a1.y + b1.y) / 2;
    return clampView({ scale: scale, x: x1 - (x0 - start.x) * k, y: y1 - (y0 - start.y) * k }, fit, stage);
  }

  // The scale after a turn of the wheel (deltaY in pixels, lines or pages, as the browser
  // says): a notch of 100 px zooms by a quarter.
  function wheelScale(scale, deltaY, deltaMode) {
    var pixels = deltaMode === 1 ? deltaY * 33 : deltaMode === 2 ? deltaY * 800 : deltaY;
    return scale * Math.pow(1.25, -pixels / 100);
  }

  // Whether the photo drawn at scale, fitted fitWidth CSS pixels wide on a screen of ratio
  // device pixels to one, needs more pixels than the picture shown holds (its width).
  function wantsOriginal(scale, fitWidth, ratio, shownWidth) {
    return shownWidth > 0 && scale * fitWidth * ratio > shownWidth * 1.05;
  }

  // The size of a picture of width by height fitted into a box, larger or smaller.
  function fitInto(width, height, boxWidth, boxHeight) {
    if (!(width > 0 && height > 0)) return { width: 0, height: 0 };
    var k = Math.min(boxWidth / width, boxHeight / height);
    return { width: Math.round(width * k), height: Math.round(height * k) };
  }

  function isDoubleTap(last, time, x, y) {
    return last !== null && time - last.time <= DOUBLE_TAP_TIME && Math.hypot(x - last.x, y - last.y) <= DOUBLE_TAP_DISTANCE;
  }

  // ---- The strip of thumbnails: which pictures it holds around the one shown.
  function stripRange(current, count, slots) {
    var shown = Math.min(count, slots);
    var from = clamp(current - Math.floor(shown / 2), 0, count - shown);
    return { from: from, to: from + shown - 1 };
  }

  // ---- Information about a photo, as the program wrote it beside the thumbnails: the rows of
  // the panel, label and value. A photo without it shows its name only.
  function bytesText(bytes) {
    var units = ["B", "kB", "MB", "GB"];
    var value = bytes;
    var unit = 0;
    while (value >= 1000 && unit < units.length - 1) {
      value /= 1000;
      unit++;
    }
    var text = unit === 0 ? String(value) : value.toFixed(value < 10 ? 1 : 0);
    return text.replace(".", ",") + " " + units[unit];
  }

  // "2026:07:14 18:03:11", as cameras write it, to "14.07.2026, 18:03".
  function dateText(taken) {
    var found = /^(\d{4})[:-](\d{2})[:-](\d{2})(?:[ T](\d{2}):(\d{2}))?/.exec(taken || "");
    if (!found) return taken || "";
    return found[3] + "." + found[2] + "." + found[1] + (found[4] ? ", " + found[4] + ":" + found[5] : "");
  }

  function numberText(value) {
    return String(Math.round(value * 10) / 10).replace(".", ",");
  }

  function exposureText(info) {
    var parts = [];
    if (info.exposure) parts.push(info.exposure + " s");
    if (info.fNumber > 0) parts.push("f/" + numberText(info.fNumber));
    if (info.iso > 0) parts.push("ISO " + info.iso);
    if (info.focalLength > 0) parts.push(numberText(info.focalLength) + " mm");
    return parts.join(" · ");
  }

  function infoRows(name, info) {
    var rows = [["Plik", name]];
    if (!info) return rows;
    var camera = [info.make, info.model].filter(Boolean).join(" ");
    // A maker often repeats itself in the model's name.
    if (info.make && info.model && info.model.indexOf(info.make) === 0) camera = info.model;
    var add = function (label, value) { if (value) rows.push([label, value]); };
    add("Data wykonania", dateText(info.taken));
    add("Aparat", camera);
    add("Obiektyw", info.lens);
    add("Ekspozycja", exposureText(info));
    add("Wymiary", info.width > 0 && info.height > 0 ? info.width + " × " + info.height + " px" : "");
    add("Rozmiar pliku", info.bytes > 0 ? bytesText(info.bytes) : "");
    return rows;
  }

  if (typeof module === "object" && module.exports) {
    module.exports = {
      MAX_SCALE: MAX_SCALE,
      copyOf: copyOf,
      fileAddress: fileAddress,
      thumbnailOf: thumbnailOf,
      infoOf: infoOf,
      wrap: wrap,
      clampView: clampView,
      zoomAbout: zoomAbout,
      pinchView: pinchView,
      wheelScale: wheelScale,
      wantsOriginal: wantsOriginal,
      fitInto: fitInto,
      isDoubleTap: isDoubleTap,
      stripRange: stripRange,
      bytesText: bytesText,
      infoRows: infoRows,
    };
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
  var CLIP_COPY_TYPE = ".mp4";
  // The clip kinds' names, by which a shared address is known for a clip before its line.
  var CLIP_NAME = /\.(mp4|m4v|mov|webm)$/i;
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
  // Zoom and pan: the view of the photo shown (see clampView), the pointers down on the
  // stage, a pinch or a drag under way, the last tap (for a double tap), and whether the photo
  // shown is its original, asked for once the zoom went past the copy's sharpness.
  var view = { scale: 1, x: 0, y: 0 };
  var pointers = new Map();
  var pinch = null;
  var drag = null;
  var lastTap = null;
  var lastPointerType = "";
  var pressedOn = null;
  var originalAsked = false;
  // The slideshow: its timer, whether it runs, and its interval (ms).
  var playTimer = 0;
  var playing = false;
  var playInterval = 5000;
  var PLAY_INTERVALS = [3, 5, 8, 12];
  var PLAY_ICON = "M8 5l11 7-11 7z";
  var PAUSE_ICON = "M9 5v14M15 5v14";
  // The strip of thumbnails: on or off as asked, else as the screen suggests (off on small
  // phones).
  var stripAsked = null;
  // The photos' information, by file name: an object, or false where there is none.
  var infos = Object.create(null);
  var infoAsked = Object.create(null);
  var spinnerTimer = 0;
  var HELP = [
    ["← →", "Poprzednie i następne zdjęcie"],
    ["Home, End", "Pierwsze i ostatnie zdjęcie"],
    ["+ −", "Powiększenie i pomniejszenie (także kółko myszy, dwuklik, dwa palce)"],
    ["0", "Całe zdjęcie"],
    ["F", "Pełny ekran"],
    ["S", "Pokaz slajdów"],
    ["T", "Pasek miniatur"],
    ["I", "Informacje o zdjęciu"],
    ["?", "Ta lista"],
    ["Esc", "Zamknięcie"],
  ];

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

  function button(className, label, path, key) {
    var node = make("button", "podglad-przycisk " + className, { type: "button", "aria-label": label, title: key ? label + " (" + key + ")" : label });
    node.appendChild(icon(path));
    return node;
  }

  function reducedMotion() {
    return matchMedia("(prefers-reduced-motion: reduce)").matches;
  }

  // The viewer is built when it first opens: a page that is only looked at never pays for
  // it, and its first paint waits for none of it.
  var viewer = null;
  var image;
  var film;
  var failure;
  var caption;
  var counter;
  var originalLink;
  var previousButton;
  var nextButton;
  var closeButton;
  var stage;
  var placeholder;
  var zoomButton;
  var infoButton;
  var downloadLink;
  var fullscreenButton;
  var playButton;
  var stripButton;
  var helpButton;
  var intervalBox;
  var intervalSelect;
  var strip;
  var infoPanel;
  var infoList;
  var helpPanel;

  function panel(className, id, title) {
    var node = make("section", "podglad-panel " + className, { id: id, "aria-labelledby": id + "-tytul", hidden: "" });
    var heading = make("h2", "podglad-panel-tytul", { id: id + "-tytul" });
    heading.textContent = title;
    node.appendChild(heading);
    return node;
  }

  function buildViewer() {
    viewer = make("div", "podglad", { role: "dialog", "aria-modal": "true", "aria-labelledby": "podglad-podpis", tabindex: "-1" });
    stage = make("div", "podglad-scena");
    // The thumbnail the grid shows, scaled up, while the photo itself comes.
    placeholder = make("img", "podglad-zastepczy", { alt: "", "aria-hidden": "true", draggable: "false" });
    // The photo shown comes before anything the viewer fetches ahead.
    image = make("img", "podglad-obraz", { alt: "", draggable: "false", decoding: "async", fetchpriority: "high" });
    var spinner = make("div", "podglad-kolko", { "aria-hidden": "true" });
    film = make("video", "podglad-film", { controls: "", playsinline: "", preload: "metadata" });
    failure = make("p", "podglad-blad", { role: "alert" });
    var bar = make("div", "podglad-pasek");
    caption = make("p", "podglad-podpis", { id: "podglad-podpis" });
    counter = make("p", "podglad-licznik");
    originalLink = make("a", "podglad-oryginal", { target: "_blank", rel: "noopener" });
    previousButton = button("podglad-poprzedni", "Poprzedni", "M15 5l-7 7 7 7", "←");
    nextButton = button("podglad-nastepny", "Następny", "M9 5l7 7-7 7", "→");
    closeButton = button("podglad-zamknij", "Zamknij", "M6 6l12 12M18 6L6 18", "Esc");

    var tools = make("div", "podglad-narzedzia", { role: "toolbar", "aria-label": "Narzędzia podglądu" });
    zoomButton = button("podglad-powieksz", "Powiększ", "M10.5 4a6.5 6.5 0 1 0 0 13 6.5 6.5 0 0 0 0-13zM20 20l-4.8-4.8M10.5 8v5M8 10.5h5", "+");
    zoomButton.setAttribute("aria-pressed", "false");
    infoButton = button("podglad-info", "Informacje o zdjęciu", "M12 11v6M12 7.5v.5M12 3a9 9 0 1 0 0 18 9 9 0 0 0 0-18z", "I");
    infoButton.setAttribute("aria-expanded", "false");
    infoButton.setAttribute("aria-controls", "podglad-informacje");
    downloadLink = make("a", "podglad-przycisk podglad-pobierz", { "aria-label": "Pobierz oryginał", title: "Pobierz oryginał" });
    downloadLink.appendChild(icon("M12 4v11M7 10l5 5 5-5M5 20h14"));
    fullscreenButton = button("podglad-pelny", "Pełny ekran", "M4 9V4h5M15 4h5v5M20 15v5h-5M9 20H4v-5", "F");
    fullscreenButton.setAttribute("aria-pressed", "false");
    if (!doc.fullscreenEnabled) fullscreenButton.hidden = true;
    playButton = button("podglad-pokaz", "Pokaz slajdów", PLAY_ICON, "S");
    playButton.setAttribute("aria-pressed", "false");
    stripButton = button("podglad-pasmo-przelacz", "Pasek miniatur", "M3 4h18v10H3zM3 18h4v2H3zM10 18h4v2h-4zM17 18h4v2h-4z", "T");
    stripButton.setAttribute("aria-pressed", "false");
    helpButton = button("podglad-pomoc-przelacz", "Skróty klawiszowe", "M9.5 9a2.5 2.5 0 1 1 3.5 2.3c-.6.3-1 .9-1 1.6V14M12 17.5v.5", "?");
    helpButton.setAttribute("aria-expanded", "false");
    helpButton.setAttribute("aria-controls", "podglad-pomoc");
    [zoomButton, infoButton, downloadLink, fullscreenButton, playButton, stripButton, helpButton, closeButton].forEach(function (control) {
      tools.appendChild(control);
    });

    intervalBox = make("label", "podglad-odstep", { hidden: "" });
    intervalBox.appendChild(doc.createTextNode("Co "));
    intervalSelect = make("select", "", { "aria-label": "Odstęp pokazu slajdów" });
    PLAY_INTERVALS.forEach(function (seconds) {
      var option = make("option", "", { value: String(seconds * 1000) });
      option.textContent = seconds + " s";
      if (seconds * 1000 === playInterval) option.selected = true;
      intervalSelect.appendChild(option);
    });
    intervalBox.appendChild(intervalSelect);

    strip = make("div", "podglad-pasmo", { role: "group", "aria-label": "Miniatury zdjęć" });

    infoPanel = panel("podglad-informacje", "podglad-informacje", "Informacje o zdjęciu");
    infoList = make("dl", "podglad-lista");
    infoPanel.appendChild(infoList);
    helpPanel = panel("podglad-pomoc", "podglad-pomoc", "Skróty klawiszowe");

    stage.appendChild(image);
    stage.appendChild(film);
    stage.appendChild(placeholder);
    stage.appendChild(spinner);
    stage.appendChild(failure);
    bar.appendChild(caption);
    bar.appendChild(counter);
    bar.appendChild(intervalBox);
    bar.appendChild(originalLink);
    viewer.appendChild(stage);
    viewer.appendChild(strip);
    viewer.appendChild(bar);
    viewer.appendChild(previousButton);
    viewer.appendChild(nextButton);
    viewer.appendChild(tools);
    viewer.appendChild(infoPanel);
    viewer.appendChild(helpPanel);

    previousButton.addEventListener("click", function () { step(-1); });
    nextButton.addEventListener("click", function () { step(1); });
    closeButton.addEventListener("click", function () { close(); });
    zoomButton.addEventListener("click", function () { zoomTo(view.scale > 1 ? 1 : DOUBLE_SCALE); });
    infoButton.addEventListener("click", function () { togglePanel(infoPanel); });
    helpButton.addEventListener("click", function () { togglePanel(helpPanel); });
    fullscreenButton.addEventListener("click", toggleFullscreen);
    playButton.addEventListener("click", function () {
      if (playing) stopShow();
      else startShow();
    });
    stripButton.addEventListener("click", function () {
      stripAsked = !stripShown();
      showStrip();
    });
    intervalSelect.addEventListener("change", function () {
      playInterval = parseInt(intervalSelect.value, 10);
      if (playing) scheduleSlide();
    });
    strip.addEventListener("click", function (event) {
      var item = event.target.closest("button");
      if (item) goTo(item.indeks);
    });
    doc.addEventListener("fullscreenchange", function () {
      fullscreenButton.setAttribute("aria-pressed", String(doc.fullscreenElement === viewer));
    });

    // A click on the backdrop, or anywhere beside the picture and the controls, closes.
    viewer.addEventListener("click", function (event) {
      if (swallowClick) {
        swallowClick = false;
        return;
      }
      // Where the press began counts: a click that began on the photo is the photo's, even
      // where the browser gives it to the stage.
      var target = pressedOn && viewer.contains(pressedOn) ? pressedOn : event.target;
      if (target === image || target === placeholder || target === film || target.closest("button, a, select, label, .podglad-panel, .podglad-pasmo, .podglad-narzedzia")) return;
      close();
    });

    // Any input stops the slideshow, but for its own controls.
    viewer.addEventListener("pointerdown", function (event) {
      pressedOn = event.target;
      if (playing && !event.target.closest(".podglad-pokaz, .podglad-odstep")) stopShow();
    }, true);

    viewer.addEventListener("pointerdown", function (event) {
      // A clip's own controls (its time line) take their drags themselves.
      if (!event.isPrimary || event.target.closest("button, a, select, video, .podglad-panel")) return;
      swipe = view.scale > 1 ? null : { id: event.pointerId, x: event.clientX, y: event.clientY };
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

    // Zoom and pan on the stage: the photo, not the page (the stage takes no touch gesture of
    // the browser's own).
    stage.addEventListener("pointerdown", stagePointerDown);
    stage.addEventListener("pointermove", stagePointerMove);
    stage.addEventListener("pointerup", stagePointerUp);
    stage.addEventListener("pointercancel", stagePointerUp);
    stage.addEventListener("dblclick", function (event) {
      var target = pressedOn || event.target;
      if (lastPointerType === "touch" || (target !== image && target !== placeholder)) return;
      zoomToggleAt(event.clientX, event.clientY);
    });
    viewer.addEventListener("wheel", function (event) {
      if (showsClip() || event.target.closest(".podglad-panel, .podglad-pasmo")) return;
      event.preventDefault();
      if (playing) stopShow();
      var point = fromCentre(event.clientX, event.clientY);
      setView(zoomAbout(view, wheelScale(view.scale, event.deltaY, event.deltaMode), point.x, point.y, fitted(), stageSize()), true);
    }, { passive: false });

    doc.body.appendChild(viewer);
    // Its closed look is computed once, so that opening fades in from it.
    getComputedStyle(viewer).opacity;
  }

  // ---- Zoom and pan ----------------------------------------------------------------------------

  // A clip shown has its own controls: nothing of the stage zooms or pans it.
  function showsClip() {
    return viewer.classList.contains("film");
  }

  function fitted() {
    return { width: image.offsetWidth, height: image.offsetHeight };
  }

  function stageSize() {
    return { width: stage.clientWidth, height: stage.clientHeight };
  }

  // A point of the window from the centre of the photo as laid out, unzoomed.
  function fromCentre(clientX, clientY) {
    var box = stage.getBoundingClientRect();
    return {
      x: clientX - (box.left + image.offsetLeft + image.offsetWidth / 2),
      y: clientY - (box.top + image.offsetTop + image.offsetHeight / 2),
    };
  }

  // live: under a finger or the wheel, drawn at once, with no easing.
  function setView(next, live) {
    view = next;
    viewer.classList.toggle("powiekszony", view.scale > 1);
    viewer.classList.toggle("na-zywo", live === true);
    image.style.transform = view.scale > 1 ? "translate(" + view.x + "px, " + view.y + "px) scale(" + view.scale + ")" : "";
    zoomButton.setAttribute("aria-pressed", String(view.scale > 1));
    sharpen();
  }

  function zoomTo(scale) {
    if (showsClip()) return;
    setView(zoomAbout(view, scale, 0, 0, fitted(), stageSize()));
  }

  function zoomToggleAt(clientX, clientY) {
    if (showsClip()) return;
    var point = fromCentre(clientX, clientY);
    setView(zoomAbout(view, view.scale > 1 ? 1 : DOUBLE_SCALE, point.x, point.y, fitted(), stageSize()));
  }

  // Past the screen copy's sharpness the original is fetched, and shown once it is in.
  function sharpen() {
    if (originalAsked || view.scale <= 1 || !image.complete || image.naturalWidth === 0) return;
    // A copied picture's original (HEIC, TIFF) is what the browser cannot show.
    if (grid.kind && grid.kind(current) === "copied") return;
    var address = addressOf(current);
    if (image.src === new URL(address, doc.baseURI).href) return;
    if (!wantsOriginal(view.scale, image.offsetWidth, window.devicePixelRatio || 1, image.naturalWidth)) return;
    originalAsked = true;
    var token = loadToken;
    var full = new Image();
    full.decoding = "async";
    full.onload = function () {
      if (token !== loadToken) return;
      // It keeps the copy's place, whatever its own size would make of it.
      image.style.width = image.offsetWidth + "px";
      image.style.height = image.offsetHeight + "px";
      image.src = full.src;
    };
    full.src = address;
  }

  function stagePointerDown(event) {
    lastPointerType = event.pointerType;
    if (showsClip() || event.target.closest("button, a")) return;
    pointers.set(event.pointerId, { x: event.clientX, y: event.clientY, downX: event.clientX, downY: event.clientY });
    // A finger keeps its gesture when it leaves the stage; a mouse keeps its clicks where
    // they are.
    if (event.pointerType !== "mouse" && stage.setPointerCapture) stage.setPointerCapture(event.pointerId);
    if (pointers.size === 2) {
      // The second finger makes a pinch, not a swipe of the first.
      swipe = null;
      drag = null;
      var both = Array.from(pointers.values());
      pinch = { view: view, a: fromCentre(both[0].x, both[0].y), b: fromCentre(both[1].x, both[1].y) };
    } else if (pointers.size === 1 && view.scale > 1) {
      drag = { view: view, x: event.clientX, y: event.clientY, moved: false };
    }
  }

  function stagePointerMove(event) {
    var pointer = pointers.get(event.pointerId);
    if (!pointer) return;
    pointer.x = event.clientX;
    pointer.y = event.clientY;
    if (pinch && pointers.size >= 2) {
      var both = Array.from(pointers.values());
      setView(pinchView(pinch.view, pinch.a, pinch.b, fromCentre(both[0].x, both[0].y), fromCentre(both[1].x, both[1].y), fitted(), stageSize()), true);
    } else if (drag) {
      var dx = event.clientX - drag.x;
      var dy = event.clientY - drag.y;
      if (Math.abs(dx) + Math.abs(dy) > 4) drag.moved = true;
      setView(clampView({ scale: drag.view.scale, x: drag.view.x + dx, y: drag.view.y + dy }, fitted(), stageSize()), true);
    }
  }

  function stagePointerUp(event) {
    var pointer = pointers.get(event.pointerId);
    if (!pointer) return;
    pointers.delete(event.pointerId);
    var wasGesture = pinch !== null || (drag !== null && drag.moved);
    if (wasGesture) {
      // The click that ends a drag or a pinch closes nothing.
      swallowClick = true;
      setTimeout(function () { swallowClick = false; }, 0);
    }
    if (pinch && pointers.size < 2) {
      pinch = null;
      lastTap = null;
      var left = Array.from(pointers.values())[0];
      drag = left && view.scale > 1 ? { view: view, x: left.x, y: left.y, moved: true } : null;
    } else if (pointers.size === 0) {
      drag = null;
    }
    if (pointers.size === 0) setView(view);
    if (event.type !== "pointerup" || event.pointerType !== "touch" || wasGesture) return;
    if (Math.hypot(event.clientX - pointer.downX, event.clientY - pointer.downY) > DOUBLE_TAP_DISTANCE) return;
    var now = performance.now();
    if (isDoubleTap(lastTap, now, event.clientX, event.clientY)) {
      lastTap = null;
      zoomToggleAt(event.clientX, event.clientY);
    } else {
      lastTap = { time: now, x: event.clientX, y: event.clientY };
    }
  }

  // ---- Fullscreen, slideshow, strip, panels ----------------------------------------------------

  function toggleFullscreen() {
    if (!doc.fullscreenEnabled) return;
    if (doc.fullscreenElement) doc.exitFullscreen().catch(function () {});
    else viewer.requestFullscreen().catch(function () {});
  }

  function startShow() {
    if (count < 2) return;
    playing = true;
    playButton.setAttribute("aria-pressed", "true");
    playButton.querySelector("path").setAttribute("d", PAUSE_ICON);
    intervalBox.hidden = false;
    scheduleSlide();
  }

  function stopShow() {
    playing = false;
    clearTimeout(playTimer);
    if (!viewer) return;
    playButton.setAttribute("aria-pressed", "false");
    playButton.querySelector("path").setAttribute("d", PLAY_ICON);
    intervalBox.hidden = true;
  }

  // The next slide comes an interval after the photo shown is in; the show ends at the last.
  function scheduleSlide() {
    clearTimeout(playTimer);
    if (!playing || viewer.classList.contains("wczytuje")) return;
    playTimer = setTimeout(function () {
      if (!playing || !isOpen) return;
      if (current >= count - 1) stopShow();
      else show(current + 1);
    }, playInterval);
  }

  function stripShown() {
    if (!grid.thumbnails() || count < 2) return false;
    return stripAsked !== null ? stripAsked : matchMedia("(min-width: 601px) and (min-height: 560px)").matches;
  }

  // The strip holds the thumbnails around the photo shown, as many as fit; they are asked for
  // once the photo itself is in, so that they never stand in its way.
  function showStrip() {
    var on = stripShown();
    viewer.classList.toggle("z-pasmem", on);
    stripButton.hidden = !grid.thumbnails() || count < 2;
    stripButton.setAttribute("aria-pressed", String(on));
    strip.textContent = "";
    if (!on) return;
    var range = stripRange(current, count, Math.max(1, Math.floor((viewer.clientWidth - 24) / 62)));
    var photoIn = !viewer.classList.contains("wczytuje");
    for (var i = range.from; i <= range.to; i++) {
      var item = make("button", "podglad-pasmo-pozycja", { type: "button", "aria-label": "Zdjęcie " + (i + 1) + ": " + captionOf(i) });
      item.indeks = i;
      if (i === current) item.setAttribute("aria-current", "true");
      var picture = make("img", "", { alt: "", decoding: "async" });
      picture.zrodlo = thumbnailOf(addressOf(i));
      // A clip without its poster shows the play sign, as its box does.
      if (isClip(i)) picture.onerror = playSign;
      if (photoIn) picture.src = picture.zrodlo;
      item.appendChild(picture);
      strip.appendChild(item);
    }
  }

  function playSign(event) {
    event.target.onerror = null;
    event.target.src = grid.playSign;
  }

  function stripLoaded() {
    Array.prototype.forEach.call(strip.querySelectorAll("img"), function (picture) {
      if (!picture.getAttribute("src")) picture.src = picture.zrodlo;
    });
  }

  // The list of keys is made when it is first shown, not while the viewer opens.
  function fillHelp() {
    if (helpPanel.querySelector("dl")) return;
    var keys = make("dl", "podglad-lista");
    HELP.forEach(function (row) {
      var key = make("dt");
      key.textContent = row[0];
      var what = make("dd");
      what.textContent = row[1];
      keys.appendChild(key);
      keys.appendChild(what);
    });
    helpPanel.appendChild(keys);
  }

  function togglePanel(which) {
    var opening = which.hidden;
    if (which === helpPanel) fillHelp();
    [infoPanel, helpPanel].forEach(function (other) { other.hidden = true; });
    which.hidden = !opening;
    infoButton.setAttribute("aria-expanded", String(!infoPanel.hidden));
    helpButton.setAttribute("aria-expanded", String(!helpPanel.hidden));
    if (!infoPanel.hidden) showInfo();
  }

  function closePanels() {
    var any = !infoPanel.hidden || !helpPanel.hidden;
    if (any) togglePanel(infoPanel.hidden ? helpPanel : infoPanel);
    return any;
  }

  // The photo's information comes from a small script beside its thumbnail, which hands it
  // to pixtomaOpis: a script, since a page opened from disk may read no other file.
  function showInfo() {
    var name = awaited ? awaited.name : nameOf(current);
    var info = infos[name];
    infoList.textContent = "";
    infoRows(name, info || null).forEach(function (row) {
      var label = make("dt");
      label.textContent = row[0];
      var value = make("dd");
      value.textContent = row[1];
      infoList.appendChild(label);
      infoList.appendChild(value);
    });
    if (info !== undefined || infoAsked[name] || !grid.thumbnails() || awaited) return;
    infoAsked[name] = true;
    var script = make("script", "", { src: infoOf(addressOf(current)) });
    script.onerror = function () {
      infos[name] = false;
      script.remove();
    };
    script.onload = function () {
      if (infos[name] === undefined) infos[name] = false;
      script.remove();
      if (isOpen && !infoPanel.hidden && nameOf(current) === name) showInfo();
    };
    doc.head.appendChild(script);
  }

  window.pixtomaOpis = function (info) {
    if (info && typeof info.name === "string") infos[info.name] = info;
  };

  // Opening grows the photo out of its box, closing shrinks it back into it.
  function flyBetween(box, toBox) {
    if (!box || reducedMotion() || typeof stage.animate !== "function") return;
    var from = box.getBoundingClientRect();
    var target = showsClip() ? film : viewer.classList.contains("wczytuje") && placeholder.getAttribute("src") ? placeholder : image;
    var to = target.getBoundingClientRect();
    if (from.width === 0 || to.width === 0) return;
    var scale = from.width / to.width;
    var dx = from.left + from.width / 2 - (to.left + to.width / 2);
    var dy = from.top + from.height / 2 - (to.top + to.height / 2);
    var away = "translate(" + dx + "px, " + dy + "px) scale(" + scale + ")";
    stage.animate(toBox ? [{ transform: "none" }, { transform: away }] : [{ transform: away }, { transform: "none" }], {
      duration: 220,
      easing: "cubic-bezier(0.2, 0, 0, 1)",
      fill: toBox ? "forwards" : "none",
    });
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

  function isClip(index) {
    return grid.kind && grid.kind(index) === "clip";
  }

  // A clip plays its copy (H.264, which every browser plays) where there are copies, and the
  // clip itself where there is none or the copy fails; its poster is its thumbnail. kept: the
  // clip is already in the player (opened from a shared address), and plays on.
  function showClip(address, text, token, kept) {
    viewer.classList.add("film");
    image.removeAttribute("src");
    var copies = kept ? film.getAttribute("src") !== address : useCopies();
    var showingCopy = copies;
    film.onloadeddata = function () {
      if (token !== loadToken) return;
      loaded();
      stripLoaded();
      // A slideshow passes a clip by as it does a photo, unless it is played (any input
      // stops the show).
      scheduleSlide();
    };
    film.onerror = function () {
      if (token !== loadToken) return;
      if (showingCopy) {
        showingCopy = false;
        film.src = address;
        return;
      }
      loaded();
      stripLoaded();
      viewer.classList.add("zepsuty");
      failure.textContent = FAILURE_TEXT;
      var name = make("small");
      name.textContent = text;
      failure.appendChild(name);
    };
    film.setAttribute("aria-label", text);
    if (kept) return;
    if (copies) film.poster = thumbnailOf(address);
    else film.removeAttribute("poster");
    film.src = copies ? COPY_FOLDER + address + CLIP_COPY_TYPE : address;
  }

  // The clip shown last stops when the viewer moves on or closes.
  function stopClip() {
    if (!film) return;
    viewer.classList.remove("film");
    film.onerror = null;
    film.pause();
    film.removeAttribute("src");
    film.load();
  }

  // Once the picture shown is in, its neighbours are fetched ahead: as copies where there
  // are copies (a neighbour without one is left for when it is shown), else as originals.
  function preloadNeighbours() {
    preloaded = [];
    if (count < 2) return;
    var copies = useCopies();
    [wrap(current + 1, count), wrap(current - 1, count)].forEach(function (index) {
      // A clip is not fetched ahead: it is far larger than a picture and may not be played.
      if (isClip(index)) return;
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
    // A clip opened from a shared address that has not failed plays on.
    var keptClip = fromName && isClip(current) && film.hasAttribute("src") && !film.error;
    if (fromName && !isClip(current)) {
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
    failure.textContent = "";
    originalAsked = false;
    image.style.width = "";
    image.style.height = "";
    setView({ scale: 1, x: 0, y: 0 });
    if (!keptClip) stopClip();
    // A clip has its own controls and its own download: no zoom.
    zoomButton.hidden = isClip(current);
    if (isClip(current)) {
      if (!keptClip) loading(-1);
      showClip(address, text, token, keptClip);
    } else if (!kept) {
      loading(current);
    }
    downloadLink.setAttribute("href", address);
    downloadLink.setAttribute("download", nameOf(current));
    if (isClip(current)) {
      originalLink.setAttribute("href", address);
      originalLink.textContent = ORIGINAL_TEXT;
      originalLink.title = nameOf(current);
      caption.textContent = text;
      showCount();
      showStrip();
      if (!infoPanel.hidden) showInfo();
      showInAddress(current);
      return;
    }
    // Once only: a picture kept from the shared address may be in already, with its load
    // event still to come.
    var shown = false;
    image.onload = function () {
      if (token !== loadToken || shown) return;
      shown = true;
      if (showingCopy) copiesLoaded++;
      loaded();
      preloadNeighbours();
      stripLoaded();
      scheduleSlide();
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
      loaded();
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
    showStrip();
    if (!infoPanel.hidden) showInfo();
    showInAddress(current);
  }

  // While the photo comes, the thumbnail the grid has of it stands in its place, scaled to
  // the size the photo will have; a ring turns once the wait grows long.
  function loading(index) {
    viewer.classList.add("wczytuje");
    viewer.classList.remove("dlugo");
    clearTimeout(spinnerTimer);
    spinnerTimer = setTimeout(function () { viewer.classList.add("dlugo"); }, 400);
    // Only a thumbnail the browser has already: nothing is fetched ahead of the photo.
    var source = "";
    var box = index >= 0 ? grid.box(index) : null;
    if (box && box.complete && box.naturalWidth > 0) source = box.currentSrc || box.src;
    Array.prototype.forEach.call(strip.children, function (item) {
      var picture = item.firstChild;
      if (!source && item.indeks === index && picture.complete && picture.naturalWidth > 0) source = picture.currentSrc;
    });
    placeholder.onload = null;
    if (!source) {
      placeholder.removeAttribute("src");
      return;
    }
    var size = function () {
      var style = getComputedStyle(image);
      var room = fitInto(placeholder.naturalWidth, placeholder.naturalHeight, parseFloat(style.maxWidth) || innerWidth, parseFloat(style.maxHeight) || innerHeight);
      placeholder.style.width = room.width + "px";
      placeholder.style.height = room.height + "px";
    };
    placeholder.onload = size;
    if (placeholder.src !== new URL(source, doc.baseURI).href) placeholder.src = source;
    if (placeholder.complete && placeholder.naturalWidth > 0) size();
  }

  function loaded() {
    clearTimeout(spinnerTimer);
    viewer.classList.remove("wczytuje", "dlugo");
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
    var from = null;
    if (!isOpen) {
      grid.pause(true);
      // The page behind stands at the picture, so that closing the viewer lands there.
      from = grid.reveal(index);
      showViewer();
    }
    viewer.classList.toggle("pojedynczy", count < 2);
    show(index);
    flyBetween(from, false);
    // Not a button: Enter or Space still down from the opening would press it.
    viewer.focus();
  }

  function showViewer() {
    isOpen = true;
    stage.getAnimations().forEach(function (animation) { animation.cancel(); });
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
    stopClip();
    swipe = null;
    stopShow();
    closePanels();
    if (doc.fullscreenElement) doc.exitFullscreen().catch(function () {});
    viewer.classList.remove("otwarty");
    root.classList.remove("podglad-otwarty");
    setPageInert(false);
    grid.pause(false);
    var box = grid.reveal(opener);
    flyBetween(box, true);
    if (box) box.focus();
    if (fromAddress !== true) leaveAddress();
  }

  function focusableControls() {
    return Array.prototype.filter.call(viewer.querySelectorAll("button, a[href], select, video"), function (control) {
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
    var key = event.key;
    var own = event.target === intervalSelect;
    if (playing && !own && key !== "s" && key !== "S") stopShow();
    if (own && key !== "Escape" && key !== "Tab") return;
    var plain = !event.altKey && !event.metaKey;
    if (key === "Escape") {
      event.preventDefault();
      if (!closePanels()) close();
    } else if (plain && (key === "+" || key === "=")) {
      event.preventDefault();
      zoomTo(view.scale * 1.5);
    } else if (plain && (key === "-" || key === "_")) {
      event.preventDefault();
      zoomTo(view.scale / 1.5);
    } else if (plain && !event.ctrlKey && key === "0") {
      event.preventDefault();
      zoomTo(1);
    } else if (plain && !event.ctrlKey && (key === "f" || key === "F")) {
      event.preventDefault();
      toggleFullscreen();
    } else if (plain && !event.ctrlKey && (key === "s" || key === "S")) {
      event.preventDefault();
      if (playing) stopShow();
      else startShow();
    } else if (plain && !event.ctrlKey && (key === "t" || key === "T")) {
      event.preventDefault();
      stripButton.click();
    } else if (plain && !event.ctrlKey && (key === "i" || key === "I")) {
      event.preventDefault();
      togglePanel(infoPanel);
    } else if (plain && !event.ctrlKey && key === "?") {
      event.preventDefault();
      togglePanel(helpPanel);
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
    var showingCopy = useCopies();
    // The picture is asked for before the viewer is built, which then finds it on its way.
    if (!viewer) {
      if (!CLIP_NAME.test(name)) new Image().src = showingCopy ? copyOf(address) : address;
      buildViewer();
    }
    grid.pause(true);
    count = 0;
    current = 0;
    opener = -1;
    var token = ++loadToken;
    viewer.classList.remove("zepsuty");
    viewer.classList.add("pojedynczy");
    loading(-1);
    failure.textContent = "";
    setView({ scale: 1, x: 0, y: 0 });
    originalLink.setAttribute("href", address);
    originalLink.textContent = ORIGINAL_TEXT;
    originalLink.title = name;
    downloadLink.setAttribute("href", address);
    downloadLink.setAttribute("download", name);
    caption.textContent = name;
    counter.textContent = "";
    if (CLIP_NAME.test(name)) {
      zoomButton.hidden = true;
      clipFromName(address, name, token, showingCopy);
      return;
    }
    zoomButton.hidden = false;
    image.onload = function () {
      if (token !== loadToken) return;
      if (showingCopy) copiesLoaded++;
      loaded();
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
    showStrip();
  }

  // A clip named by the address goes into the player as its line would put it there (its
  // copy where there are copies, else the clip), never asked for as a picture; the viewer
  // shows once the player knows it can play it. One that cannot be played waits, unseen, for
  // the page's word, as a picture does.
  function clipFromName(address, name, token, showingCopy) {
    viewer.classList.add("film");
    image.removeAttribute("src");
    film.onloadedmetadata = function () {
      if (token !== loadToken) return;
      loaded();
      if (!isOpen) {
        showViewer();
        viewer.focus();
      }
    };
    film.onerror = function () {
      if (token !== loadToken || !showingCopy) return;
      showingCopy = false;
      film.src = address;
    };
    if (showingCopy) film.poster = thumbnailOf(address);
    else film.removeAttribute("poster");
    film.setAttribute("aria-label", name);
    film.src = showingCopy ? COPY_FOLDER + address + CLIP_COPY_TYPE : address;
    showStrip();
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
