// Master password protection of the account list, on the page's side. The host keeps the protected
// list (hostBridge.vault): it decides whether protection is on (its vault.json exists), types the
// master password into its own dialogs, seals every change into vault.json and does every lock,
// ending this page. The page never holds the master password or the key; while protected it holds
// the list's text only as the host handed it over after the unlock, and local storage holds no
// record in any form. This module owns the settings section's protection controls and the
// confirmation before an unprotected CSV export.
//
// The page's storage reaches it through: `vaultPhase()` ("off", "locked" while the host has not yet
// said, "unlocked"), `openedText()` (the list's mirror text while unlocked, else null),
// `sealText(text)` (keeps `text` as the opened list at once and resolves to the sealed text the
// host wrote, for the mirror file, in call order) and `lockNow()` (asks the host to lock).
// `vaultReady` settles once the page knows the phase (and, protected, has the list).
// `confirmUnprotectedExport()` asks before a CSV export leaves the protection (resolves to a boolean).
// `attachVault` binds the markup once, with the page's hooks:
//   plainText()            the list's mirror text while protection is off
//   storeSealed(sealed)    the sealed text in the mirror file, local storage emptied of the list
//   storePlain(text)       stores the list in today's form from its mirror text, in both places
//   onUnlocked()           the list is readable: render it
//   settings(), saveSettings()   the settings object and its saving
//   showToast(text)

import { host as bridge } from './host.js';
import { hideOverlay, showOverlay } from './overlay-focus.js';
import { TEXT as PAGE_TEXT } from './texts.js';
import { autoLockMinutes, isCancelled, vaultMessage } from './vault-rules.js';

const TEXT = PAGE_TEXT.vault;

const vault = {
  phase: 'off', // "off", "locked" or "unlocked"
  opened: null, // the list's mirror text while unlocked
  busy: false, // a dialog of the host's is open
};

let hooks = null;
let elements = null;

const host = () => bridge()?.vault;

export const vaultPhase = () => vault.phase;
export const openedText = () => vault.opened;

// The host seals in the order of the calls, so the last change is stored last.
export function sealText(text) {
  if (vault.phase !== 'unlocked') return Promise.reject(new Error('vault: locked'));
  vault.opened = text;
  return host().store(text);
}

// The host locks: it ends this page, so nothing here outlives the lock.
export function lockNow() {
  host()?.lock().catch(() => {});
}

// ---------------------------------------------------------------------------
// Settings section: every step is the host's dialog, the page learns the outcome
// ---------------------------------------------------------------------------

function drawSettings() {
  const on = vault.phase !== 'off';
  elements.toggle.setAttribute('aria-checked', String(on));
  elements.toggle.classList.toggle('vault-toggle-on', on);
  elements.autoLock.value = String(autoLockMinutes(hooks.settings()));
  elements.onlyWhenProtected.forEach((node) => node.classList.toggle('hidden', !on));
}

async function runStep(step) {
  if (vault.busy || !host()) return;
  vault.busy = true;
  try {
    const done = await step();
    drawSettings();
    hooks.showToast(done);
  } catch (error) {
    if (!isCancelled(error)) hooks.showToast(vaultMessage(error));
  } finally {
    vault.busy = false;
  }
}

const STEPS = {
  async turnOn() {
    const text = hooks.plainText();
    const sealed = await host().turnOn(text);
    vault.phase = 'unlocked';
    vault.opened = text;
    await hooks.storeSealed(sealed);
    return TEXT.turnedOn;
  },
  async change() {
    const sealed = await host().changePassword();
    await hooks.storeSealed(sealed);
    return TEXT.changed;
  },
  async turnOff() {
    const text = await host().turnOff();
    vault.phase = 'off';
    vault.opened = null;
    await hooks.storePlain(text);
    return TEXT.turnedOff;
  },
};

function toggleProtection() {
  if (vault.phase === 'locked') return;
  runStep(vault.phase === 'off' ? STEPS.turnOn : STEPS.turnOff);
}

async function chooseAutoLock() {
  const settings = hooks.settings();
  settings.autoLockMinutes = Number(elements.autoLock.value);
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

// Asks the host whether the list is protected; protected, the page is only shown unlocked, and
// takes the list the host opened. A page loaded again without it (a reload) asks the host to lock.
async function learnPhase() {
  if (!host()) return;
  const phase = await host().state();
  if (phase === 'off') {
    vault.phase = 'off';
    return;
  }
  try {
    vault.opened = await host().opened();
    vault.phase = 'unlocked';
  } catch {
    lockNow();
  }
}

export let vaultReady = Promise.resolve();

// Binds the markup; the storage reads no list until the phase is known. Call once, before the list
// is first rendered.
export function attachVault(pageHooks) {
  hooks = pageHooks;
  elements = {
    toggle: byId('vaultToggle'),
    autoLock: byId('autoLockSelect'),
    onlyWhenProtected: document.querySelectorAll('.vault-only'),
    exportConfirm: byId('exportConfirm'),
  };
  elements.toggle.addEventListener('click', toggleProtection);
  elements.autoLock.addEventListener('change', chooseAutoLock);
  byId('btnChangeMaster').addEventListener('click', () => runStep(STEPS.change));
  byId('btnLockNow').addEventListener('click', lockNow);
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
