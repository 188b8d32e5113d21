// The markup's controls name the window operation they call in a `data-action` attribute, with an
// optional `data-arg` text passed to it, instead of inline handler attributes: the page's content
// security policy runs no inline script, so a handler attribute would never fire.
//
// Only the controls in the markup when the page script runs are bound, and only to the operations
// the page lists: an element added later, or naming another operation, calls nothing. A form calls
// its operation on submission with the submit event; any other control on a click. The operation
// is looked up on `window` at the moment of the call, as a handler attribute would.

export function bindMarkupActions(root, operations) {
  for (const control of root.querySelectorAll('[data-action]')) {
    const name = control.dataset.action;
    if (!operations.includes(name)) {
      console.error('The markup names an operation the page does not offer:', name);
      continue;
    }
    if (control instanceof HTMLFormElement) {
      control.addEventListener('submit', (event) => window[name](event));
    } else {
      const arg = control.dataset.arg;
      control.addEventListener('click', () => (arg === undefined ? window[name]() : window[name](arg)));
    }
  }
}
