// Typing the master password into the host's unlock view of a directly launched application.
import { spawnSync } from 'node:child_process';
import { dirname, join } from 'node:path';

import { requireBinary } from './app.mjs';
import { waitFor } from './wait.mjs';
import * as x11 from './x11.mjs';

// Types `master` into the unlock view until `until` holds: keys typed before the view is on screen
// are lost, and a try typed while the last one is still answered is dropped.
export const unlockUntil = (app, master, until) => waitFor(async () => {
  await x11.pressKeys(app.windowId, 'ctrl+a', 'BackSpace');
  await x11.typeText(app.windowId, master);
  await x11.pressKeys(app.windowId, 'Return');
  return waitFor(until, { timeout: 5000, message: 'the unlock' }).catch(() => false);
}, { timeout: 40000, interval: 0, message: 'the list unlocked' });

// The text a sealed object's text opens to with `master`, by libsodium alone, or null.
export function openSealed(text, master) {
  const sealed = JSON.parse(text);
  const opener = join(dirname(requireBinary()), 'quillbox_open_sealed');
  const opened = spawnSync(opener, [master, String(sealed.kdf.opslimit), String(sealed.kdf.memlimit), sealed.kdf.salt,
    sealed.nonce, sealed.ciphertext], { encoding: 'utf8' });
  if (opened.status === 2 || opened.error) throw new Error(`${opener}: ${opened.stderr || opened.error}`);
  return opened.status === 0 ? opened.stdout : null;
}
