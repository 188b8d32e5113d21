// A readable list found in local storage beside the protected one (an engine store restored from a
// backup, another program writing there): once the host has unlocked, the user merges its records
// into the protected list or discards them. It is never written anywhere readable: merged records
// are sealed by the host like every change, and only once they are does the readable list leave
// local storage, through the host, which removes the engine's stored data for the page. Closing
// the question (Esc) leaves the list where it is; the next unlock asks again.
//
// `attachStrayList(hooks)` binds the markup once; `offerStrayList()` asks, while unlocked, when
// there is something to ask about. Hooks:
//   storedText()       the stored `accounts` value, or null
//   decodeText(text)   the list a stored text holds, or null
//   forgetStored()     removes the `accounts` value from local storage
//   showToast(text)
import { replaceAll, snapshot } from './account-store.js';
import { hideOverlay, showOverlay } from './overlay-focus.js';
import { TEXT as PAGE_TEXT } from './texts.js';
import { mergedList, strayRecords } from './vault-rules.js';
import { vault, vaultHost } from './vault-state.js';

const TEXT = PAGE_TEXT.strayList;

let hooks = null;
let elements = null;
let waiting = null; // the records the open question is about

const byId = (id) => document.getElementById(id);

async function forgetStrayList() {
  hooks.forgetStored();
  await vaultHost().forgetStoredList();
}

async function answer(merge) {
  if (!waiting) return;
  const stray = waiting;
  waiting = null;
  hideOverlay(elements.overlay);
  try {
    if (merge) {
      const { written } = replaceAll(mergedList(snapshot().records, stray));
      // Not sealed: the readable list stays where it was, and the next unlock asks again.
      if (!(await written)) return;
    }
    await forgetStrayList();
    hooks.showToast(merge ? TEXT.merged(stray.length) : TEXT.discarded);
  } catch (error) {
    hooks.showToast(TEXT.failed(String(error?.message ?? error)));
  }
}

export function offerStrayList() {
  if (vault.phase !== 'unlocked' || !vaultHost() || waiting) return;
  const stray = strayRecords(hooks.storedText(), hooks.decodeText);
  if (!stray) return;
  waiting = stray;
  elements.count.textContent = TEXT.found(stray.length);
  showOverlay(elements.overlay);
  elements.merge.focus();
}

// Esc closes the question with the list left as it is.
export function closeStrayList() {
  if (!waiting) return;
  waiting = null;
  hideOverlay(elements.overlay);
}

export function attachStrayList(pageHooks) {
  hooks = pageHooks;
  elements = { overlay: byId('strayList'), count: byId('strayListCount'), merge: byId('strayListMerge') };
  elements.merge.addEventListener('click', () => answer(true));
  byId('strayListDiscard').addEventListener('click', () => answer(false));
}
