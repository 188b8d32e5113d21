// A protected list across a real restart of the application (not a driven page, whose storage
// stays in memory): the list sealed in one run starts the next run locked, the master password
// typed into the unlock screen, which has the focus from the start, opens it, and Enter is enough.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

import { createDataDirs, removeDataDirs } from './support/data-dirs.mjs';
import { assertEndedCleanly, launchDirectly, launchWithProbe } from './support/direct.mjs';
import { waitFor } from './support/wait.mjs';
import * as x11 from './support/x11.mjs';

const master = 'restart lantern 9';
const record = { service: 'Restartmail', id: 'restart@example.com', pass: '', memo: 'kept sealed' };

// Resolves once the page's start-up has run (its performance mark), as launchWithProbe waits.
const started = `new Promise((resolve) => {
  const look = () => (performance.getEntriesByName('quillbox:interactive').length > 0 ? resolve() : setTimeout(look, 10));
  look();
})`;

test('a list sealed in one run opens in the next with the master password typed in', async () => {
  const dirs = createDataDirs();
  try {
    // First run: a record, then protection turned on through the settings' own dialog.
    const first = await launchWithProbe(dirs, `
      localStorage.setItem('accounts', JSON.stringify([${JSON.stringify(record)}]));
      vaultToggle.click();
      vaultNew.value = ${JSON.stringify(master)};
      vaultRepeat.value = ${JSON.stringify(master)};
      vaultForm.requestSubmit();
      return new Promise((resolve) => {
        const look = () => (vaultModal.classList.contains('hidden') ? resolve(localStorage.getItem('accounts')) : setTimeout(look, 20));
        look();
      });`);
    assert.equal(JSON.parse(first.result).format, 'quillbox-sealed');
    await x11.pressKeys(first.windowId, 'ctrl+q');
    assertEndedCleanly(await first.exited, 'first run: ');
    const mirror = readFileSync(join(dirs.documents, 'passwords.json'), 'utf8');
    assert.equal(JSON.parse(mirror).format, 'quillbox-sealed');
    assert.ok(!mirror.includes(record.service) && !mirror.includes(record.id));

    // Second run: locked at start; typing the password and Enter shows the record.
    const second = await launchDirectly(dirs, [`--probe-await-script=${started}.then(() => new Promise((resolve) => {
      const locked = !lockScreen.classList.contains('hidden') && document.activeElement === unlockPassword;
      const look = () => (lockScreen.classList.contains('hidden') && list.querySelector('.list-card')
        ? resolve({ locked, shown: list.textContent.includes(${JSON.stringify(record.service)}) })
        : setTimeout(look, 20));
      look();
    }))`]);
    try {
      // Keys typed before the page has started are lost; the password is typed again until the
      // page answers (a try cut short counts as a wrong one, of which five are free).
      const answer = () => second.output().split('\n').find((text) => text.startsWith('probe-'));
      const line = await waitFor(async () => {
        if (answer()) return answer();
        await x11.typeText(second.windowId, master);
        await x11.pressKeys(second.windowId, 'Return');
        return waitFor(answer, { timeout: 3000, message: 'the answer' }).catch(() => null);
      }, { timeout: 40000, interval: 0, message: 'the record shown after unlocking' });
      assert.deepEqual(JSON.parse(line.slice('probe-result: '.length)), { locked: true, shown: true });
      assert.equal(readFileSync(join(dirs.documents, 'passwords.json'), 'utf8'), mirror, 'unlocking writes nothing');
    } finally {
      await x11.pressKeys(second.windowId, 'ctrl+q');
      assertEndedCleanly(await second.exited, 'second run: ');
    }
  } finally {
    removeDataDirs(dirs);
  }
});
