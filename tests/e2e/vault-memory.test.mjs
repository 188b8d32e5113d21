// What a lock leaves in memory: the master password and a memo planted in the list are searched for
// in every process of the application (the host, the engine's web and network processes), byte for
// byte, as UTF-8 and as UTF-16 (the script engine's strings), through /proc/PID/mem (the test runs
// as root, which may read a non-dumpable process). Unlocked, the page holds the list; ten seconds
// after a lock neither the master password nor the memo is in any process: the page's process,
// with every copy of the list it held, is gone, and what the host and the network process freed
// (the engine's strings of the page's messages and of local storage) has been overwritten.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { closeSync, existsSync, openSync, readFileSync, readSync } from 'node:fs';
import { basename, join } from 'node:path';

import { createDataDirs, removeDataDirs } from './support/data-dirs.mjs';
import { assertEndedCleanly, launchWithProbe } from './support/direct.mjs';
import { dialogWindowsOf } from './support/native-windows.mjs';
import { childrenOf, commandLineOf } from './support/processes.mjs';
import { waitFor } from './support/wait.mjs';
import * as x11 from './support/x11.mjs';

const master = 'planted master 5309';
const memo = 'planted memo 8675309';
const needles = [master, memo].flatMap((text) => [Buffer.from(text, 'utf8'), Buffer.from(text, 'utf16le')]);

// The memo goes into the page as character codes, so the probe script, which the host keeps, does
// not carry its text.
const codesOf = (text) => [...text].map((character) => character.charCodeAt(0)).join(', ');

const processTree = (pid) => [pid, ...childrenOf(pid).flatMap(processTree)];

// Occurrences of each text in the readable memory of `pid`.
function occurrencesIn(pid) {
  const counts = { master: 0, memo: 0 };
  let maps;
  try {
    maps = readFileSync(`/proc/${pid}/maps`, 'utf8');
  } catch {
    return counts;
  }
  const memory = openSync(`/proc/${pid}/mem`, 'r');
  try {
    for (const line of maps.split('\n')) {
      const [range, perms] = line.split(' ');
      if (!range || !perms.startsWith('r')) continue;
      const [start, end] = range.split('-').map((hex) => BigInt(`0x${hex}`));
      const length = Number(end - start);
      if (length > 1 << 30) continue;
      const bytes = Buffer.alloc(length);
      try {
        readSync(memory, bytes, 0, length, start);
      } catch {
        continue; // a guard or device mapping
      }
      needles.forEach((needle, index) => {
        for (let at = bytes.indexOf(needle); at !== -1; at = bytes.indexOf(needle, at + 1)) {
          counts[index < 2 ? 'master' : 'memo'] += 1;
        }
      });
    }
  } finally {
    closeSync(memory);
  }
  return counts;
}

function occurrencesInApp(pid) {
  const total = { master: 0, memo: 0 };
  for (const each of processTree(pid)) {
    const found = occurrencesIn(each);
    if (found.master + found.memo > 0) total[basename(commandLineOf(each)[0])] = found;
    total.master += found.master;
    total.memo += found.memo;
  }
  return total;
}

test('ten seconds after a lock no process holds the master password or record text, and the page\'s process is gone', async () => {
  const dirs = createDataDirs();
  try {
    const app = await launchWithProbe(dirs, `
      localStorage.setItem('accounts', JSON.stringify([{ service: 'Mem', id: 'probe', pass: '', memo: String.fromCharCode(${codesOf(memo)}) }]));
      vaultToggle.click();
      return true;`);
    try {
      const dialog = await waitFor(async () => (await dialogWindowsOf(app.child.pid, 'マスターパスワードを設定'))[0],
        { message: 'the host\'s dialog' });
      await x11.typeText(dialog, master);
      await x11.pressKeys(dialog, 'Tab');
      await x11.typeText(dialog, master);
      await x11.pressKeys(dialog, 'Return');
      await waitFor(() => existsSync(join(dirs.appData, 'vault.json')), { timeout: 30000, message: 'vault.json' });
      const before = occurrencesInApp(app.child.pid);
      await x11.pressKeys(app.windowId, 'ctrl+l');
      // The ten seconds are what is measured, not a wait for something to happen.
      await new Promise((resolve) => setTimeout(resolve, 10000));
      const after = occurrencesInApp(app.child.pid);
      console.log(`occurrences unlocked: ${JSON.stringify(before)}; 10 s after the lock: ${JSON.stringify(after)}`);
      assert.ok(before.memo > 0, 'the probe finds the memo while the page shows it');
      assert.equal(after.WebKitWebProcess, undefined, 'no page process is left');
      assert.deepEqual(after, { master: 0, memo: 0 }, 'neither the master password nor the memo is in any process');
    } finally {
      await x11.pressKeys(app.windowId, 'ctrl+q');
      assertEndedCleanly(await app.exited);
    }
  } finally {
    removeDataDirs(dirs);
  }
});
