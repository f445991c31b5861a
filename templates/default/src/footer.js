// The last picture line has come: the grid script in the header reads the rest of them.
// A header edited before the grid script came has none; its picture lines are then put
// into the page as they are written, so the page still shows every picture.
if (window.pixtomaGaleria) window.pixtomaGaleria.koniec();
else (function (lines) {
  "use strict";
  if (lines && lines.tagName === "NOSCRIPT") lines.insertAdjacentHTML("afterend", lines.textContent);
})(document.currentScript && document.currentScript.previousElementSibling);
