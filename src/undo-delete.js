// Undoing a deletion: for a few seconds after a record was deleted, the toast that says so carries
// a button that puts the record back. The deletion itself is stored at once, so nothing waits for
// the offer to run out and quitting meanwhile keeps the deletion; undoing is a change of its own.
// One offer stands at a time: a later deletion, or any other toast, takes the place of the last.

export const UNDO_OFFER_MS = 8000;

let offer = null; // { button, timer, undo }

function withdrawUndo() {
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

// Adds a button labelled `label` to `toast`, which already shows what was deleted; `undo` runs
// when it is pressed within UNDO_OFFER_MS.
export function offerUndo(toast, label, undo) {
  withdrawUndo();
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'toast-action';
  button.textContent = label;
  const made = { button, timer: setTimeout(withdrawUndo, UNDO_OFFER_MS), undo };
  button.addEventListener('click', () => takeOffer(made));
  toast.append(button);
  offer = made;
}

