// Master password protection of the account list, on the page's side: the unlock screen, the
// inactivity lock, the wait after wrong tries, the question before a CSV export leaves the
// protection, and the binding of the whole. The lock state and the sealing are in vault-state.js,
// the settings section and the master password dialog in vault-settings.js, the rules that need
// no window in vault-rules.js.
//
// `lockNow()` locks; `confirmUnprotectedExport()` asks before a CSV export leaves the protection
// (resolves to a boolean). `attachVault` binds the markup once, with the page's hooks:
//   storedValue()          the stored `accounts` value, or null
//   plainText()            the list's mirror text while protection is off
//   storeSealed(sealed)    stores a sealed text in both places; resolves once both are written
//   storePlain(text)       stores the list in today's form from its mirror text, in both places
//   onUnlocked()           the list is readable again: render it
//   onLocked()             close every dialog and drop the list from the page; returns whether a
//                          half-filled form was thrown away
//   settings(), saveSettings()   the settings object and its saving
//   showToast(text)
import { hideOverlay, showOverlay } from './overlay-focus.js';
import { TEXT as PAGE_TEXT } from './texts.js';
import { autoLockMinutes, isSealedText, isWrongPassword, unlockDelayMs, VAULT_TEXT, vaultMessage } from './vault-rules.js';
import { attachVaultSettings, closeDialog, drawSettings } from './vault-settings.js';
import { vault, vaultHost as host } from './vault-state.js';

const TEXT = PAGE_TEXT.vault;

// The length of a minute for the inactivity lock: a test build may give a shorter one.
const MINUTE_MS = globalThis.quillboxTestTimings?.lockMinuteMs ?? 60000;
const ACTIVITY_EVENTS = ['keydown', 'pointerdown', 'pointermove', 'wheel', 'touchstart'];

let hooks = null;
let elements = null;

export function lockNow() {
  if (vault.phase !== 'unlocked') return;
  vault.phase = 'locked';
  vault.locks++;
  vault.opened = null;
  clearTimeout(vault.idleTimer);
  closeDialog();
  answerExport(false);
  vault.formDiscarded = hooks.onLocked() === true || vault.formDiscarded;
  // The host wipes the key and takes a copied password off the clipboard.
  host()?.lock().catch(() => {});
  showLockScreen();
}

// ---------------------------------------------------------------------------
// Unlock screen
// ---------------------------------------------------------------------------

function showMessage(node, text) {
  node.textContent = text;
  node.classList.toggle('hidden', text === '');
}

function showLockScreen() {
  elements.unlockPassword.value = '';
  showMessage(elements.unlockMessage, '');
  showOverlay(elements.lockScreen);
  elements.unlockPassword.focus();
  drawSettings();
}

async function tryUnlock(event) {
  event.preventDefault();
  const password = elements.unlockPassword.value;
  elements.unlockPassword.value = '';
  // A password entered while a try is under way is dropped with its Enter.
  if (vault.phase !== 'locked' || vault.busy) return;
  // A try during the wait is not made, and does not count.
  const waitMs = vault.retryAt - Date.now();
  if (waitMs > 0) {
    showMessage(elements.unlockMessage, VAULT_TEXT.wait(Math.ceil(waitMs / 1000)));
    return;
  }
  if (password === '') {
    showMessage(elements.unlockMessage, VAULT_TEXT.emptyPassword);
    return;
  }
  vault.busy = true;
  elements.unlockForm.setAttribute('aria-busy', 'true');
  try {
    const text = await host().unlock(password, hooks.storedValue() ?? '');
    vault.failures = 0;
    vault.retryAt = 0;
    vault.phase = 'unlocked';
    vault.opened = text;
    hideOverlay(elements.lockScreen);
    hooks.onUnlocked();
    restartIdleTimer();
    drawSettings();
    if (vault.formDiscarded) hooks.showToast(TEXT.formDiscarded);
    vault.formDiscarded = false;
  } catch (error) {
    if (isWrongPassword(error)) {
      vault.failures += 1;
      vault.retryAt = Date.now() + unlockDelayMs(vault.failures);
    }
    showMessage(elements.unlockMessage, vaultMessage(error));
    elements.unlockPassword.focus();
  } finally {
    vault.busy = false;
    elements.unlockForm.removeAttribute('aria-busy');
  }
}

// ---------------------------------------------------------------------------
// Inactivity lock
// ---------------------------------------------------------------------------

function restartIdleTimer() {
  clearTimeout(vault.idleTimer);
  const minutes = autoLockMinutes(hooks.settings());
  if (vault.phase !== 'unlocked' || minutes === 0) return;
  vault.idleTimer = setTimeout(lockNow, minutes * MINUTE_MS);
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
// protection is off. A lock meanwhile answers no.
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
// Binding
// ---------------------------------------------------------------------------

const byId = (id) => document.getElementById(id);

// Binds the markup and starts locked when the stored list is sealed. Call once, before the list is
// first rendered: while locked, the storage reads no list.
export function attachVault(pageHooks) {
  hooks = pageHooks;
  elements = {
    lockScreen: byId('lockScreen'),
    unlockForm: byId('unlockForm'),
    unlockPassword: byId('unlockPassword'),
    unlockMessage: byId('unlockMessage'),
    exportConfirm: byId('exportConfirm'),
  };
  elements.unlockForm.addEventListener('submit', tryUnlock);
  attachVaultSettings({ ...pageHooks, restartIdleTimer, lockNow });
  byId('exportConfirmYes').addEventListener('click', () => answerExport(true));
  byId('exportConfirmNo').addEventListener('click', () => answerExport(false));
  elements.exportConfirm.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape') return;
    event.stopPropagation();
    answerExport(false);
  });
  elements.lockScreen.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') event.stopPropagation();
  });
  for (const type of ACTIVITY_EVENTS) window.addEventListener(type, restartIdleTimer, { capture: true, passive: true });

  if (isSealedText(hooks.storedValue())) {
    vault.phase = 'locked';
    showLockScreen();
  }
  drawSettings();
}
