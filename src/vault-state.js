// The master password protection's state on the page's side, apart from its screens: the lock
// phase ("off", "locked", "unlocked"), the list's mirror text while unlocked, the host's sealing
// in call order, and the persistence of a protected list (`protectedPersistence`), which the
// account store (account-store.js) uses in place of the plain one (storage.js, passed in).
// While protection is on, local storage and the mirror file hold the sealed object instead of the
// list; the host makes the key from the master password and keeps it (hostBridge.vault), and the
// page holds the list's text only while unlocked. Nothing is stored while locked.
import { host as bridge } from './host.js';
import { trackWrite } from './pending-writes.js';
import { showStorageNotice } from './storage-notice.js';
import { LOG, TEXT, errorText } from './texts.js';

export const vault = {
  phase: 'off', // "off", "locked" or "unlocked"
  opened: null, // the list's mirror text while unlocked
  failures: 0, // wrong master passwords in a row
  retryAt: 0, // no try before this time (ms since the epoch)
  busy: false, // a call to the host is under way
  formDiscarded: false, // the last lock threw a half-filled form away
  locks: 0, // how many times the list has been locked in this run
  idleTimer: 0,
  dialogMode: null, // "create", "change" or "remove" while the dialog is open
};

export const vaultHost = () => bridge()?.vault;

// Each seal is asked for at once, so the host takes it with the key it holds now, before a lock
// that follows; the answers are handed on in the order of the calls, so the last change is stored last.
let sealsInOrder = Promise.resolve();

// Keeps `text` as the opened list at once and resolves to the sealed object's text to store.
export function sealText(text) {
  if (vault.phase !== 'unlocked') return Promise.reject(new Error('vault: locked'));
  vault.opened = text;
  const sealing = vaultHost().seal(text);
  const answered = sealsInOrder.then(() => sealing);
  sealsInOrder = answered.catch(() => {});
  return answered;
}

// Settles once every seal asked for so far has been answered.
export const sealsSettled = () => sealsInOrder;

// The account store's persistence: `plain` (storage.js) while protection is off; while unlocked
// the list is read from the opened text, and every change is sealed by the host first, so both
// places are written once the sealed text is back, each seal's answer in the order of the
// changes; while locked no list is read and a change is refused.
export function protectedPersistence(plain) {
  return {
    read: () => {
      if (vault.phase === 'off') return plain.read();
      return vault.phase === 'unlocked' ? vault.opened : null;
    },
    decode: (text) => {
      if (vault.phase === 'off') return plain.decode(text);
      return text === null ? [] : plain.decodeText(text) ?? [];
    },
    write: (list) => {
      if (vault.phase === 'off') return plain.write(list);
      if (vault.phase !== 'unlocked') throw new Error(TEXT.lockedNoChange);
      const text = plain.mirrorText(list);
      const sealed = sealText(text);
      const written = trackWrite(sealed.then((sealedText) => plain.writeSealed(sealedText), (error) => {
        console.error(LOG.sealFailed, error);
        showStorageNotice('sealing', TEXT.sealFailed(errorText(error)));
      }));
      return { text, written };
    },
  };
}
