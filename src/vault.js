// Master password protection of the account list, on the page's side: learning from the host
// whether the list is protected and, if so, taking the list it opened; asking the host to lock; the
// question before a CSV export leaves the protection; and the binding of the whole. The state and
// the sealing are in vault-state.js, the settings section in vault-settings.js, the rules that need
// no window in vault-rules.js. The master password, the unlock view and every lock are the host's.
//
// `lockNow()` asks the host to lock (it ends this page); `vaultReady` settles once the page knows
// the phase; `confirmUnprotectedExport()` asks before a CSV export leaves the protection (resolves
// to a boolean). `attachVault` binds the markup once, with the page's hooks:
//   plainText()            the list's mirror text while protection is off
//   storeSealed(sealed)    the sealed text the host wrote, in the mirror file
//   storePlain(text)       stores the list in today's form from its mirror text, in both places
//   onUnlocked()           the list is readable: render it
//   settings(), saveSettings()   the settings object and its saving
//   showToast(text)
import { hideOverlay, showOverlay } from './overlay-focus.js';
import { attachVaultSettings, drawSettings } from './vault-settings.js';
import { vault, vaultHost as host } from './vault-state.js';

let hooks = null;
let elements = null;

export function lockNow() {
  host()?.lock().catch(() => {});
}

// ---------------------------------------------------------------------------
// CSV export while protected
// ---------------------------------------------------------------------------

let exportAnswer = null; // settles the open confirmation's promise

function answerExport(proceed) {
  if (!exportAnswer) return;
  const settle = exportAnswer;
  exportAnswer = null;
  hideOverlay(elements.exportConfirm);
  settle(proceed);
}

// Resolves to true once the user confirms that the exported file is not protected; at once while
// protection is off.
export function confirmUnprotectedExport() {
  if (vault.phase === 'off') return Promise.resolve(true);
  if (vault.phase !== 'unlocked') return Promise.resolve(false);
  answerExport(false);
  return new Promise((resolve) => {
    exportAnswer = resolve;
    showOverlay(elements.exportConfirm);
    byId('exportConfirmNo').focus();
  });
}

// ---------------------------------------------------------------------------
// Binding and start
// ---------------------------------------------------------------------------

const byId = (id) => document.getElementById(id);

// The host shows the page only while the list is not protected or unlocked; unlocked, the page
// takes the list the host opened. Asked first, the host may find the last release's sealed list in
// local storage and lock. A page loaded again without it (a reload) asks the host to lock.
async function learnPhase() {
  if (!host()) return;
  const phase = await host().state();
  if (phase === 'off') {
    vault.phase = 'off';
    return;
  }
  // A sealed list found in local storage: the host moves it in and ends this page.
  if (phase === 'locked') return;
  try {
    vault.opened = await host().opened();
    vault.phase = 'unlocked';
  } catch {
    lockNow();
  }
}

export let vaultReady = Promise.resolve();

// Binds the markup; until the host has answered, the storage reads no list. Call once, before the
// list is first rendered.
export function attachVault(pageHooks) {
  hooks = pageHooks;
  elements = { exportConfirm: byId('exportConfirm') };
  attachVaultSettings({ ...pageHooks, lockNow });
  byId('exportConfirmYes').addEventListener('click', () => answerExport(true));
  byId('exportConfirmNo').addEventListener('click', () => answerExport(false));
  elements.exportConfirm.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape') return;
    event.stopPropagation();
    answerExport(false);
  });
  if (host()) vault.phase = 'locked';
  vaultReady = learnPhase()
    .catch((error) => console.error('vault:', error))
    .then(() => {
      drawSettings();
      if (vault.phase !== 'locked') hooks.onUnlocked();
    });
  drawSettings();
}
