// Undoing a deletion: for a few seconds after a record was deleted, the toast that says so carries
// a button that puts the record back. The deletion itself is stored at once, so nothing waits for
// the offer to run out and quitting meanwhile keeps the deletion; undoing is a change of its own.
// One offer stands at a time: a later deletion, or any other toast, takes the place of the last.
//
// The keyboard reaches the offer at once: Tab from the control that had the focus when the offer
// was made goes to its button first, whereas the toast stands after every card in the page's
// order. From the button, Shift+Tab goes back to that control and Tab on to what follows it.
// The Undo of the Edit menu (Ctrl+Z) takes the offer too, while no text field has the focus.

// Eight seconds; a test build started with "--undo-offer-ms=N" defines `quillboxTestTimings`
// before the page runs, so a test of the offer running out need not wait that long.
export const UNDO_OFFER_MS = globalThis.quillboxTestTimings?.undoOfferMs ?? 8000;

let offer = null; // { button, timer, undo, focusBefore }

// Takes the standing offer back, and the deleted record with it (locking the list drops it).
export function withdrawUndo() {
  if (!offer) return;
  clearTimeout(offer.timer);
  offer.button.remove();
  offer = null;
}

// Runs the offer's undo once, if it still stands and its button is still in the toast (another
// message in the toast replaces the button along with the text).
function takeOffer(taken) {
  if (offer !== taken || !taken.button.isConnected) return;
  withdrawUndo();
  taken.undo();
}

// Adds a button labelled `label` and named `name` for assistive technology to `toast`, which
// already shows what was deleted; `undo` runs when it is pressed within UNDO_OFFER_MS.
export function offerUndo(toast, { label, name }, undo) {
  withdrawUndo();
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'toast-action';
  button.textContent = label;
  button.setAttribute('aria-label', name);
  const made = { button, timer: setTimeout(withdrawUndo, UNDO_OFFER_MS), undo, focusBefore: document.activeElement };
  button.addEventListener('click', () => takeOffer(made));
  toast.append(button);
  offer = made;
}

// Takes the standing offer, as its button would; false when none stands.
export function takeStandingOffer() {
  if (!offer || !offer.button.isConnected) return false;
  takeOffer(offer);
  return true;
}

const usable = (element) => element instanceof HTMLElement && element !== document.body && element.isConnected && !element.closest('[inert]');

// Shift+Tab reaches the page as the key "Unidentified" on the Tab key's place.
const isTab = (event) => event.key === 'Tab' || event.code === 'Tab';

function tabPastToast(event) {
  if (!isTab(event) || event.altKey || event.ctrlKey || event.metaKey || !offer) return;
  const { button, focusBefore } = offer;
  if (!usable(button) || !usable(focusBefore)) return;
  const active = document.activeElement;
  if (active === focusBefore && !event.shiftKey) {
    event.preventDefault();
    button.focus();
  } else if (active === button) {
    // Shift+Tab lands on that control; Tab is left to go on from it to the control after it.
    focusBefore.focus();
    if (event.shiftKey) event.preventDefault();
  }
}

document.addEventListener('keydown', tabPastToast, true);
