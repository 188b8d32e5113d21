// The master password protection's settings section: the switch that turns protection on and off,
// the inactivity lock's choice (the host reads it from the settings file), changing the master
// password and locking now. Every step is the host's own dialog; the page asks for it and learns
// the outcome. `attachVaultSettings(hooks)` binds the markup once, with the hooks:
//   plainText()            the list's mirror text while protection is off
//   storeSealed(sealed)    the sealed text the host wrote, in the mirror file
//   storePlain(text)       stores the list in today's form from its mirror text, in both places
//   settings(), saveSettings()   the settings object and its saving
//   lockNow(), showToast(text)
// `drawSettings()` shows the section as the lock phase stands.
import { TEXT as PAGE_TEXT } from './texts.js';
import { autoLockMinutes, isCancelled, vaultMessage } from './vault-rules.js';
import { vault, vaultHost } from './vault-state.js';

const TEXT = PAGE_TEXT.vault;

let hooks = null;
let elements = null;

export function drawSettings() {
  const on = vault.phase !== 'off';
  elements.toggle.setAttribute('aria-checked', String(on));
  elements.toggle.classList.toggle('vault-toggle-on', on);
  elements.autoLock.value = String(autoLockMinutes(hooks.settings()));
  elements.onlyWhenProtected.forEach((node) => node.classList.toggle('hidden', !on));
}

// One step at a time; a dialog the user closes says nothing, a refusal says why.
async function runStep(step) {
  if (vault.busy || !vaultHost()) return;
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
  // The host seals the list under the new password into vault.json; from then on every change is sealed.
  async turnOn() {
    const text = hooks.plainText();
    const sealed = await vaultHost().turnOn(text);
    vault.phase = 'unlocked';
    vault.opened = text;
    await hooks.storeSealed(sealed);
    return TEXT.turnedOn;
  },
  async change() {
    const sealed = await vaultHost().changePassword();
    await hooks.storeSealed(sealed);
    return TEXT.changed;
  },
  // After the current password the host gives the list back and removes vault.json.
  async turnOff() {
    const text = await vaultHost().turnOff();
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

const byId = (id) => document.getElementById(id);

export function attachVaultSettings(pageHooks) {
  hooks = pageHooks;
  elements = {
    toggle: byId('vaultToggle'),
    autoLock: byId('autoLockSelect'),
    onlyWhenProtected: document.querySelectorAll('.vault-only'),
  };
  elements.toggle.addEventListener('click', toggleProtection);
  elements.autoLock.addEventListener('change', chooseAutoLock);
  byId('btnChangeMaster').addEventListener('click', () => runStep(STEPS.change));
  byId('btnLockNow').addEventListener('click', () => hooks.lockNow());
}
