// The heading repeats the page title, which may have been set when the page was written.
(function () {
  "use strict";
  var title = document.title.trim();
  if (title) document.getElementById("tytul-galerii").textContent = title;
})();
