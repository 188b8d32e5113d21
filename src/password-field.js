// The entry form's password field: masked (type "password") unless the user reveals it with the
// control beside it. A masked password is neither shown nor, when selected, published in the
// primary selection (what a middle click pastes), which the engine fills from any other selected
// text; a revealed one cannot be selected at all, so it never gets there either. The page masks it
// again whenever the form is opened for a record, reset or closed, so a reveal never outlasts the
// password it was meant for.

let reveal = null; // { field, control, labels, drawIcon } once attached

// The keys that extend a selection when pressed with Shift.
const SELECTING_KEYS = new Set(['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Home', 'End', 'PageUp', 'PageDown']);

const isRevealed = () => reveal.field.type !== 'password';

// A drag and Ctrl+A start a selection with "selectstart"; a double or triple click selects as the
// press's own action, and Shift with a moving key as the key's: those only place or move the caret
// while the password shows.
function keepOutOfSelection(event) {
  if (isRevealed()) event.preventDefault();
}

function keepClicksFromSelecting(event) {
  if (isRevealed() && event.detail > 1) event.preventDefault();
}

function keepKeysFromSelecting(event) {
  if (isRevealed() && event.shiftKey && SELECTING_KEYS.has(event.key)) event.preventDefault();
}

function showRevealed(revealed) {
  const { field, control, labels, drawIcon } = reveal;
  field.type = revealed ? 'text' : 'password';
  const label = revealed ? labels.hide : labels.show;
  control.setAttribute('aria-label', label);
  control.title = label;
  control.querySelector('[data-lucide]')?.setAttribute('data-lucide', revealed ? 'eye-off' : 'eye');
  drawIcon(control);
}

// `control` shows and masks `field` by turns; `labels.show` and `labels.hide` name what the next
// press does; `drawIcon(control)` draws the control's icon after its name has changed.
export function attachPasswordReveal(field, control, labels, drawIcon) {
  reveal = { field, control, labels, drawIcon };
  control.addEventListener('click', () => showRevealed(!isRevealed()));
  field.addEventListener('selectstart', keepOutOfSelection);
  field.addEventListener('mousedown', keepClicksFromSelecting);
  field.addEventListener('keydown', keepKeysFromSelecting);
  showRevealed(false);
}

export function maskPassword() {
  if (reveal && isRevealed()) showRevealed(false);
}
