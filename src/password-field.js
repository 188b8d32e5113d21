// The entry form's password field: masked (type "password") unless the user reveals it with the
// control beside it. A masked password is neither shown nor, when selected, published in the X
// primary selection, which the engine fills from any other selected text. The page masks it again
// whenever the form is opened for a record, reset or closed, so a reveal never outlasts the
// password it was meant for.

let reveal = null; // { field, control, labels, drawIcon } once attached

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
  control.addEventListener('click', () => showRevealed(reveal.field.type === 'password'));
  showRevealed(false);
}

export function maskPassword() {
  if (reveal && reveal.field.type !== 'password') showRevealed(false);
}
