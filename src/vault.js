// Master password protection of the account list, on the page's side. While protection is on,
// local storage and the mirror file hold the sealed object instead of the list; the host makes the
// key from the master password and keeps it (hostBridge.vault), and the page holds the list's text
// only while unlocked. This module owns the lock state, the unlock screen, the settings section,
// the master password dialog, the inactivity lock and the wait after wrong tries.
//
// The page's storage reaches it through four calls: `vaultPhase()` ("off", "locked", "unlocked"),
// `openedText()` (the list's mirror text while unlocked, else null), `sealText(text)` (keeps `text` as
// the opened list at once and resolves to the sealed object's text to store, in call order) and
// `lockNow()`.
// `confirmUnprotectedExport()` asks before a CSV export leaves the protection (resolves to a boolean).
// `attachVault` binds the markup once, with the page's hooks:
//   storedValue()          the stored `accounts` value, or null
//   plainText()            the list's mirror text while protection is off
//   storeSealed(sealed)    stores a sealed text in both places; resolves once both are written
//   storePlain(text)       stores the list in today's form from its mirror text, in both places
//   onUnlocked()           the list is readable again: render it
//   onLocked()             close every dialog and drop the list from the page; returns whether a
//                          half-filled form was thrown away
//   settings(), saveSettings()   the settings object and its saving
//   showToast(text)

import { NO_STRENGTH, drawStrengthMeter } from './password-strength.js';
import { prepareEstimator, rateStrength, releaseEstimator } from './strength-client.js';
import { host as bridge } from './host.js';
import { hideOverlay, showOverlay } from './overlay-focus.js';
import { TEXT as PAGE_TEXT, strengthText } from './texts.js';
import {
  autoLockMinutes, isSealedText, isWrongPassword, newPasswordProblem, unlockDelayMs, VAULT_TEXT, vaultMessage,
} from './vault-rules.js';

const TEXT = PAGE_TEXT.vault;

// The length of a minute for the inactivity lock: a test build may give a shorter one.
const MINUTE_MS = globalThis.quillboxTestTimings?.lockMinuteMs ?? 60000;
const ACTIVITY_EVENTS = ['keydown', 'pointerdown', 'pointermove', 'wheel', 'touchstart'];

const vault = {
  phase: 'off', // "off", "locked" or "unlocked"
  opened: null, // the list's mirror text while unlocked
  failures: 0, // wrong master passwords in a row
  retryAt: 0, // no try before this time (ms since the epoch)
  busy: false, // a call to the host is under way
  formDiscarded: false, // the last lock threw a half-filled form away
  idleTimer: 0,
  dialogMode: null, // "create", "change" or "remove" while the dialog is open
};

let hooks = null;
let elements = null;

const host = () => bridge()?.vault;

export const vaultPhase = () => vault.phase;
export const openedText = () => vault.opened;

// Each seal is asked for at once, so the host takes it with the key it holds now, before a lock
// that follows; the answers are handed on in the order of the calls, so the last change is stored last.
let sealsInOrder = Promise.resolve();

export function sealText(text) {
  if (vault.phase !== 'unlocked') return Promise.reject(new Error('vault: locked'));
  vault.opened = text;
  const sealing = host().seal(text);
  const answered = sealsInOrder.then(() => sealing);
  sealsInOrder = answered.catch(() => {});
  return answered;
}

export function lockNow() {
  if (vault.phase !== 'unlocked') return;
  vault.phase = 'locked';
  vault.opened = null;
  clearTimeout(vault.idleTimer);
  releaseEstimator();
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

function showLockScreen() {
  elements.unlockPassword.value = '';
  showMessage(elements.unlockMessage, '');
  showOverlay(elements.lockScreen);
  elements.unlockPassword.focus();
  drawSettings();
}

function showMessage(node, text) {
  node.textContent = text;
  node.classList.toggle('hidden', text === '');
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
// Settings section and the master password dialog
// ---------------------------------------------------------------------------

function drawSettings() {
  const on = vault.phase !== 'off';
  elements.toggle.setAttribute('aria-checked', String(on));
  elements.toggle.classList.toggle('vault-toggle-on', on);
  elements.autoLock.value = String(autoLockMinutes(hooks.settings()));
  elements.onlyWhenProtected.forEach((node) => node.classList.toggle('hidden', !on));
}

function openDialog(mode) {
  vault.dialogMode = mode;
  const { dialog } = elements;
  dialog.title.textContent = TEXT.dialog[mode].title;
  dialog.submit.textContent = TEXT.dialog[mode].submit;
  for (const field of [dialog.current, dialog.chosen, dialog.repeated]) field.value = '';
  dialog.currentRow.classList.toggle('hidden', mode === 'create');
  dialog.newRows.classList.toggle('hidden', mode === 'remove');
  showMessage(dialog.message, '');
  if (mode !== 'remove') prepareEstimator();
  drawDialogStrength();
  showOverlay(dialog.overlay);
  (mode === 'create' ? dialog.chosen : dialog.current).focus();
}

function closeDialog() {
  if (vault.dialogMode === null) return;
  vault.dialogMode = null;
  const { dialog } = elements;
  for (const field of [dialog.current, dialog.chosen, dialog.repeated]) field.value = '';
  hideOverlay(dialog.overlay);
}

function drawDialogStrength() {
  const { dialog } = elements;
  const password = dialog.chosen.value;
  const draw = (strength) => drawStrengthMeter(dialog.meter, dialog.meterLabel, strength, strengthText(strength));
  if (password === '') return draw(NO_STRENGTH);
  const stillShown = () => dialog.chosen.value === password;
  rateStrength(password, []).then(
    (strength) => stillShown() && draw(strength),
    () => stillShown() && draw(NO_STRENGTH),
  );
}

async function submitDialog(event) {
  event.preventDefault();
  if (vault.busy || vault.dialogMode === null) return;
  const { dialog } = elements;
  const mode = vault.dialogMode;
  const current = dialog.current.value;
  if (mode !== 'create' && current === '') return showMessage(dialog.message, VAULT_TEXT.emptyPassword);
  const problem = mode === 'remove' ? null : newPasswordProblem(dialog.chosen.value, dialog.repeated.value,
    mode === 'change' ? current : null);
  if (problem) return showMessage(dialog.message, problem);
  vault.busy = true;
  dialog.form.setAttribute('aria-busy', 'true');
  try {
    const done = await DIALOG_ACTIONS[mode](current, dialog.chosen.value);
    closeDialog();
    drawSettings();
    restartIdleTimer();
    hooks.showToast(done);
  } catch (error) {
    showMessage(dialog.message, vaultMessage(error));
  } finally {
    vault.busy = false;
    dialog.form.removeAttribute('aria-busy');
  }
}

const DIALOG_ACTIONS = {
  async create(_, chosen) {
    const text = hooks.plainText();
    const sealed = await host().create(chosen, text);
    // Local storage changes form in this step, and the phase with it: a change from now on is sealed.
    const mirrored = hooks.storeSealed(sealed);
    vault.phase = 'unlocked';
    vault.opened = text;
    await mirrored;
    return TEXT.turnedOn;
  },
  // Both start from the stored value, once every change sealed before has been stored.
  async change(current, chosen) {
    await sealsInOrder;
    const sealed = await host().changePassword(current, chosen, hooks.storedValue() ?? '');
    await hooks.storeSealed(sealed);
    return TEXT.changed;
  },
  // The current password must open the stored list before it is written back unprotected.
  async remove(current) {
    await sealsInOrder;
    const text = await host().unlock(current, hooks.storedValue() ?? '');
    const mirrored = hooks.storePlain(text);
    vault.phase = 'off';
    vault.opened = null;
    await host().lock().catch(() => {});
    await mirrored;
    return TEXT.turnedOff;
  },
};

function toggleProtection() {
  if (vault.phase === 'locked') return;
  openDialog(vault.phase === 'off' ? 'create' : 'remove');
}

async function chooseAutoLock() {
  const settings = hooks.settings();
  settings.autoLockMinutes = Number(elements.autoLock.value);
  restartIdleTimer();
  await hooks.saveSettings();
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
    toggle: byId('vaultToggle'),
    autoLock: byId('autoLockSelect'),
    onlyWhenProtected: document.querySelectorAll('.vault-only'),
    exportConfirm: byId('exportConfirm'),
    dialog: {
      overlay: byId('vaultModal'),
      form: byId('vaultForm'),
      title: byId('vaultTitle'),
      currentRow: byId('vaultCurrentRow'),
      newRows: byId('vaultNewRows'),
      current: byId('vaultCurrent'),
      chosen: byId('vaultNew'),
      repeated: byId('vaultRepeat'),
      meter: byId('vaultStrength'),
      meterLabel: byId('vaultStrengthLabel'),
      message: byId('vaultMessage'),
      submit: byId('vaultSubmit'),
      cancel: byId('vaultCancel'),
    },
  };
  elements.unlockForm.addEventListener('submit', tryUnlock);
  elements.toggle.addEventListener('click', toggleProtection);
  elements.autoLock.addEventListener('change', chooseAutoLock);
  byId('btnChangeMaster').addEventListener('click', () => openDialog('change'));
  byId('btnLockNow').addEventListener('click', lockNow);
  elements.dialog.form.addEventListener('submit', submitDialog);
  elements.dialog.cancel.addEventListener('click', closeDialog);
  elements.dialog.chosen.addEventListener('input', drawDialogStrength);
  // Escape closes the dialog, and never the unlock screen; the page's own handler sees neither.
  elements.dialog.overlay.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape') return;
    event.stopPropagation();
    closeDialog();
  });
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
