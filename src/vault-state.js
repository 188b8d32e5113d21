// The master password protection's state on the page's side: the phase ("off", "locked" until the
// host has said, "unlocked"), the list's mirror text while unlocked, and the persistence of a
// protected list (`protectedPersistence`), which the account store (account-store.js) uses in place
// of the plain one (storage.js, passed in).
// The host keeps the protected list (hostBridge.vault): its vault.json says whether protection is
// on, its own dialogs take the master password, it seals every change into vault.json in the order
// asked for, and it does every lock, ending this page. While protected, the mirror file holds the
// sealed object the host wrote and local storage holds no list; the page holds the list's text only
// as the host handed it over. Nothing is stored while locked.
import { host as bridge } from './host.js';
import { trackWrite } from './pending-writes.js';
import { showStorageNotice } from './storage-notice.js';
import { LOG, TEXT, errorText } from './texts.js';

export const vault = {
  phase: 'off', // "off", "locked" or "unlocked"
  opened: null, // the list's mirror text while unlocked
  busy: false, // a dialog of the host's is open
};

export const vaultHost = () => bridge()?.vault;

// Keeps `text` as the opened list at once and resolves to the sealed text the host wrote.
export function sealText(text) {
  if (vault.phase !== 'unlocked') return Promise.reject(new Error('vault: locked'));
  vault.opened = text;
  return vaultHost().store(text);
}

// The account store's persistence: `plain` (storage.js) while protection is off; while unlocked
// the list is read from the opened text, and every change is sealed by the host first, so the
// mirror file is written once the sealed text is back; while locked no list is read and a change
// is refused.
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
      // Settles to whether the host sealed the list (the mirror file's outcome is told apart).
      const written = trackWrite(sealed.then((sealedText) => plain.writeSealed(sealedText).then(() => true), (error) => {
        console.error(LOG.sealFailed, error);
        showStorageNotice('sealing', TEXT.sealFailed(errorText(error)));
        return false;
      }));
      return { text, written };
    },
  };
}
