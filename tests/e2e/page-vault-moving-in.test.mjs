// The last release kept a protected list as a sealed object in local storage. Found there with no
// vault.json, it starts the app locked (the page's process ends, the host's unlock view shows),
// and the master password typed into that view moves it into a private vault.json and takes it
// out of the engine's files. Direct launches: a driven page keeps its storage in memory.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';

import { createDataDirs, filesUnder, removeDataDirs } from './support/data-dirs.mjs';
import { assertEndedCleanly, launchDirectly, launchWithProbe } from './support/direct.mjs';
import { webProcessesOf } from './support/processes.mjs';
import { unlockUntil } from './support/unlock-view.mjs';
import { waitFor } from './support/wait.mjs';
import * as x11 from './support/x11.mjs';

const sealedText = readFileSync(new URL('./fixtures/sealed-list.json', import.meta.url), 'utf8');
const { ciphertext } = JSON.parse(sealedText);
const master = 'fixture password';

const unlock = (app, until) => unlockUntil(app, master, until);

test('a sealed list in local storage moves into vault.json on its first unlock', async () => {
  const dirs = createDataDirs();
  const vaultFile = join(dirs.appData, 'vault.json');
  try {
    const planting = await launchWithProbe(dirs, `localStorage.setItem('accounts', ${JSON.stringify(sealedText)}); return true;`);
    await x11.pressKeys(planting.windowId, 'ctrl+q');
    assertEndedCleanly(await planting.exited, 'planting run: ');

    const moving = await launchDirectly(dirs);
    try {
      await waitFor(() => webProcessesOf(moving.child.pid).length === 0, { timeout: 20000, message: 'the page ended, locked' });
      assert.equal(existsSync(vaultFile), false, 'nothing is written before the unlock');
      await unlock(moving, () => existsSync(vaultFile) && webProcessesOf(moving.child.pid).length > 0);
    } finally {
      await x11.pressKeys(moving.windowId, 'ctrl+q');
      assertEndedCleanly(await moving.exited, 'moving run: ');
    }
    assert.equal(statSync(vaultFile).mode & 0o777, 0o600);
    const holding = filesUnder(dirs.root).filter((file) => file !== vaultFile && readFileSync(file).includes(ciphertext));
    assert.deepEqual(holding, [], 'the sealed list left local storage');

    // The next run starts locked on vault.json alone and opens to the list; local storage holds none.
    const next = await launchDirectly(dirs, ['--probe-await-script=new Promise((resolve) => {'
      + 'const look = () => (document.querySelector(\'#list .list-card\')'
      + ' ? resolve({ cards: document.querySelectorAll(\'#list .list-card\').length, stored: localStorage.getItem(\'accounts\') })'
      + ' : setTimeout(look, 20)); look(); })']);
    try {
      await unlock(next, () => next.output().includes('probe-result: '));
      const line = next.output().split('\n').find((text) => text.startsWith('probe-result: '));
      assert.deepEqual(JSON.parse(line.slice('probe-result: '.length)), { cards: 1, stored: null });
    } finally {
      await x11.pressKeys(next.windowId, 'ctrl+q');
      assertEndedCleanly(await next.exited, 'next run: ');
    }
  } finally {
    removeDataDirs(dirs);
  }
});
