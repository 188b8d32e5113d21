// Deleting a record: the confirmation names it (the record is held by its identity,
// account-store.js), the deletion is stored at once, and the toast that says so offers for a few
// seconds to put it back where it stood, with its identity (undo-delete.js).
//
// Exports: `askToDelete(id)`, `closeDelete`, `confirmDelete`.
import { add, recordOf, remove } from './account-store.js';
import { afterNextFrame } from './frames.js';
import { recordGone, showStoredChange } from './list-window.js';
import { hideOverlay, showOverlay } from './overlay-focus.js';
import { fieldText } from './record-fields.js';
import { TEXT, errorText } from './texts.js';
import { showToast } from './toast.js';
import { offerUndo, UNDO_OFFER_MS } from './undo-delete.js';

const byId = (id) => document.getElementById(id);

// The identity of the record whose deletion is being confirmed, and whether it is under way.
const deletion = { target: null, running: false };

export function askToDelete(id) {
  const record = recordOf(id);
  if (!record) {
    recordGone();
    return;
  }
  deletion.target = id;
  byId('delName').textContent = fieldText(record, 'service');
  showOverlay(byId('delConfirm'));
}

export function closeDelete() {
  hideOverlay(byId('delConfirm'));
  deletion.target = null;
}

export async function confirmDelete() {
  if (deletion.target === null || deletion.running) return;
  deletion.running = true;
  try {
    const removed = remove(deletion.target);
    if (removed.gone) {
      recordGone();
    } else {
      await removed.written;
      showStoredChange(removed.before, removed.after, removed.change);
    }
    await afterNextFrame();
    closeDelete();
    if (!removed.gone) offerToRestore(removed.record, removed.at, removed.before.ids[removed.at]);
  } catch (error) {
    // Refused before anything changed: the record stays, the confirmation closes, the user is told.
    console.error(error);
    closeDelete();
    alert(TEXT.changeNotSaved + errorText(error));
  } finally {
    deletion.running = false;
  }
}

const TOAST_NAME_LENGTH = 24;

// The toast names what was deleted and offers, for a few seconds, to put it back.
function offerToRestore(record, position, id) {
  const service = [...fieldText(record, 'service').trim()];
  const name = service.length > TOAST_NAME_LENGTH ? `${service.slice(0, TOAST_NAME_LENGTH).join('')}…` : service.join('');
  const toast = showToast(name ? TEXT.deleted(name) : TEXT.deletedUnnamed, UNDO_OFFER_MS);
  const offer = { label: TEXT.undoDelete, name: name ? TEXT.undoDeleteOf(name) : TEXT.undoDeleteUnnamed };
  if (toast) offerUndo(toast, offer, () => restoreRecord(record, position, id));
}

// Puts a deleted record back at its old position (or last, if the list has become shorter since),
// with the identity it had.
async function restoreRecord(record, position, id) {
  const restored = add(record, position, id);
  await restored.written;
  showStoredChange(restored.before, restored.after, restored.change);
  showToast(TEXT.restored);
  // The undo button that had the focus is gone: the focus goes to the record that came back.
  if (document.activeElement === document.body) byId(`card-${restored.at}`)?.querySelector('[role="button"]')?.focus();
}
