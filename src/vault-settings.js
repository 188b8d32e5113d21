// The master password protection's settings section and its dialog: the switch that turns
// protection on and off, the inactivity lock's choice, changing the master password and locking
// now. `attachVaultSettings(hooks)` binds the markup once, with the hooks:
//   plainText()            the list's mirror text while protection is off
//   storeSealed(sealed)    stores a sealed text in both places; resolves once both are written
//   storePlain(text)       stores the list in today's form from its mirror text, in both places
//   settings(), saveSettings()   the settings object and its saving
//   restartIdleTimer(), lockNow(), showToast(text)
// `drawSettings()` shows the section as the lock phase stands; `closeDialog()` closes the dialog.
import { drawStrengthMeter, estimateStrength } from './password-strength.js';
import { hideOverlay, showOverlay } from './overlay-focus.js';
import { TEXT as PAGE_TEXT, strengthText } from './texts.js';
import { autoLockMinutes, newPasswordProblem, VAULT_TEXT, vaultMessage } from './vault-rules.js';
import { sealsSettled, vault, vaultHost } from './vault-state.js';

const TEXT = PAGE_TEXT.vault;

let hooks = null;
let elements = null;

function showMessage(node, text) {
  node.textContent = text;
  node.classList.toggle('hidden', text === '');
}

export function drawSettings() {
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
  drawDialogStrength();
  showOverlay(dialog.overlay);
  (mode === 'create' ? dialog.chosen : dialog.current).focus();
}

export function closeDialog() {
  if (vault.dialogMode === null) return;
  vault.dialogMode = null;
  const { dialog } = elements;
  for (const field of [dialog.current, dialog.chosen, dialog.repeated]) field.value = '';
  hideOverlay(dialog.overlay);
}

function drawDialogStrength() {
  const { dialog } = elements;
  const strength = estimateStrength(dialog.chosen.value);
  const text = strengthText(strength);
  drawStrengthMeter(dialog.meter, dialog.meterLabel, strength, text);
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
    hooks.restartIdleTimer();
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
    const sealed = await vaultHost().create(chosen, text);
    // Local storage changes form in this step, and the phase with it: a change from now on is sealed.
    const mirrored = hooks.storeSealed(sealed);
    vault.phase = 'unlocked';
    vault.opened = text;
    await mirrored;
    return TEXT.turnedOn;
  },
  // Both start from the stored value, once every change sealed before has been stored.
  async change(current, chosen) {
    await sealsSettled();
    const sealed = await vaultHost().changePassword(current, chosen, hooks.storedValue() ?? '');
    await hooks.storeSealed(sealed);
    return TEXT.changed;
  },
  // The current password must open the stored list before it is written back unprotected.
  async remove(current) {
    await sealsSettled();
    const text = await vaultHost().unlock(current, hooks.storedValue() ?? '');
    const mirrored = hooks.storePlain(text);
    vault.phase = 'off';
    vault.opened = null;
    await vaultHost().lock().catch(() => {});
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
  hooks.restartIdleTimer();
  await hooks.saveSettings();
}

const byId = (id) => document.getElementById(id);

export function attachVaultSettings(pageHooks) {
  hooks = pageHooks;
  elements = {
    toggle: byId('vaultToggle'),
    autoLock: byId('autoLockSelect'),
    onlyWhenProtected: document.querySelectorAll('.vault-only'),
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
  elements.toggle.addEventListener('click', toggleProtection);
  elements.autoLock.addEventListener('change', chooseAutoLock);
  byId('btnChangeMaster').addEventListener('click', () => openDialog('change'));
  byId('btnLockNow').addEventListener('click', () => hooks.lockNow());
  elements.dialog.form.addEventListener('submit', submitDialog);
  elements.dialog.cancel.addEventListener('click', closeDialog);
  elements.dialog.chosen.addEventListener('input', drawDialogStrength);
  // Escape closes the dialog, and never the unlock screen; the page's own handler sees neither.
  elements.dialog.overlay.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape') return;
    event.stopPropagation();
    closeDialog();
  });
}
