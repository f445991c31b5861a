// Every picture calls PokazImg when clicked. The zoom script further down gives it its real
// body; when that script is switched off this one stays, and a click does nothing.
function PokazImg(id) {
}
