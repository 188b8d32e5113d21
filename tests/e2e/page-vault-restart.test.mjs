// A protected list across real restarts of the application (not a driven page, whose storage stays
// in memory and whose page is emptied rather than ended on a lock): protection turned on in the
// host's dialog leaves no record text in any file under HOME, the engine's included; the next run
// starts on the host's unlock view with no web process at all, the master password typed into it
// shows the list, and a lock ends the page's web process: Ctrl+L, and the host's inactivity timer
// (the settings' one minute, of four seconds in this run).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync, existsSync, lstatSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { createDataDirs, removeDataDirs } from './support/data-dirs.mjs';
import { assertEndedCleanly, launchDirectly, launchWithProbe } from './support/direct.mjs';
import { dialogWindowsOf } from './support/native-windows.mjs';
import { webProcessesOf } from './support/processes.mjs';
import { waitFor } from './support/wait.mjs';
import * as x11 from './support/x11.mjs';
import { buildScramblingKey, scramble } from './page-helpers.mjs';

const master = 'restart lantern 9';
const password = 'Lantern#1843';
const record = { service: 'Restartmail', id: 'restart@example.com', pass: scramble(password, buildScramblingKey()), memo: 'kept sealed' };

// Every form a record's texts could take in a file: clear, scrambled, and Base64 of either.
const readableForms = [record.service, record.id, record.memo, record.pass, password]
  .flatMap((text) => [text, Buffer.from(text).toString('base64')]);

function filesUnder(folder) {
  return readdirSync(folder).flatMap((name) => {
    const path = join(folder, name);
    const entry = lstatSync(path);
    if (entry.isDirectory()) return filesUnder(path);
    return entry.isFile() ? [path] : [];
  });
}

test('protection leaves no record text on disk, and a new run opens only with the master password', async () => {
  const dirs = createDataDirs();
  const vaultFile = join(dirs.appData, 'vault.json');
  const mirrorFile = join(dirs.documents, 'passwords.json');
  try {
    // First run: a readable list, then protection turned on through the host's dialog.
    const first = await launchWithProbe(dirs, `
      localStorage.setItem('accounts', JSON.stringify([${JSON.stringify(record)}]));
      vaultToggle.click();
      return true;`);
    const dialog = await waitFor(async () => (await dialogWindowsOf(first.child.pid, 'マスターパスワードを設定'))[0],
      { message: 'the host\'s dialog' });
    await x11.typeText(dialog, master);
    await x11.pressKeys(dialog, 'Tab');
    await x11.typeText(dialog, master);
    await x11.pressKeys(dialog, 'Return');
    await waitFor(() => existsSync(mirrorFile) && readFileSync(mirrorFile, 'utf8') === readFileSync(vaultFile, 'utf8'),
      { timeout: 30000, message: 'vault.json and the sealed passwords.json' });
    await x11.pressKeys(first.windowId, 'ctrl+q');
    assertEndedCleanly(await first.exited, 'first run: ');
    for (const file of filesUnder(dirs.root)) {
      const bytes = readFileSync(file);
      for (const form of readableForms) assert.ok(!bytes.includes(form), `${file} holds "${form}"`);
    }

    // Second run: the unlock view, and no page process until the master password is typed in.
    writeFileSync(join(dirs.appData, 'config.json'), JSON.stringify({ theme: 'dark', autoLockMinutes: 1 }));
    const second = await launchDirectly(dirs, ['--lock-minute-ms=4000', '--probe-await-script=new Promise((resolve) => {'
      + `const look = () => (document.querySelector('#list .list-card')?.textContent.includes(${JSON.stringify(record.service)})`
      + ' ? resolve(true) : setTimeout(look, 20)); look(); })']);
    try {
      assert.deepEqual(webProcessesOf(second.child.pid), [], 'no web process while locked');
      // Keys typed before the unlock view is on screen are lost, and a try typed while the last one
      // is still answered is dropped: the password is typed again until the page answers.
      const shown = () => second.output().includes('probe-result: true');
      const unlock = (until) => waitFor(async () => {
        await x11.pressKeys(second.windowId, 'ctrl+a', 'BackSpace');
        await x11.typeText(second.windowId, master);
        await x11.pressKeys(second.windowId, 'Return');
        return waitFor(until, { timeout: 5000, message: 'the page' }).catch(() => false);
      }, { timeout: 40000, interval: 0, message: 'the page shown after unlocking' });
      await unlock(shown);
      assert.equal(readFileSync(mirrorFile, 'utf8'), readFileSync(vaultFile, 'utf8'), 'unlocking writes only the sealed list');
      await x11.pressKeys(second.windowId, 'ctrl+l');
      await waitFor(() => webProcessesOf(second.child.pid).length === 0, { message: 'the page\'s process to end with the lock' });
      await unlock(() => webProcessesOf(second.child.pid).length > 0);
      await waitFor(() => webProcessesOf(second.child.pid).length === 0,
        { timeout: 20000, message: 'the page\'s process to end after a minute without input' });
    } finally {
      await x11.pressKeys(second.windowId, 'ctrl+q');
      assertEndedCleanly(await second.exited, 'second run: ');
    }
  } finally {
    removeDataDirs(dirs);
  }
});
