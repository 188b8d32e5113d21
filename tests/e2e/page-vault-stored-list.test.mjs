// vault.json alone says that the list is protected: whatever local storage holds beside it (no
// list, damaged text, a readable list), the app starts locked, and after the unlock a saved entry
// leaves passwords.json sealed, opening by libsodium alone to the list with that entry. A readable
// list found there is merged or discarded, as the user answers, and never written readable.
// Direct launches: a driven page keeps its storage in memory.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { createDataDirs, filesUnder, removeDataDirs } from './support/data-dirs.mjs';
import { assertEndedCleanly, launchDirectly, launchWithProbe } from './support/direct.mjs';
import { webProcessesOf } from './support/processes.mjs';
import { openSealed, unlockUntil } from './support/unlock-view.mjs';
import { waitFor } from './support/wait.mjs';
import * as x11 from './support/x11.mjs';

const sealedText = readFileSync(new URL('./fixtures/sealed-list.json', import.meta.url), 'utf8');
const master = 'fixture password';
const stray = { service: 'Stray', id: 'left@example.com', pass: 'IyAxLDg=', memo: 'left readable' };

const cases = [
  { name: 'removed', stored: null, answer: null, services: ['Fixture', 'Saved'] },
  { name: 'damaged', stored: '{"broken', answer: null, services: ['Fixture', 'Saved'] },
  { name: 'a readable list, merged', stored: JSON.stringify([stray]), answer: 'strayListMerge',
    services: ['Fixture', 'Stray', 'Saved'] },
  { name: 'a readable list, discarded', stored: JSON.stringify([stray]), answer: 'strayListDiscard',
    services: ['Fixture', 'Saved'] },
];

const holdingStray = (dirs) => filesUnder(dirs.root).filter((file) => readFileSync(file).includes(stray.memo));

// Runs in the page once it shows the list: answers the question about a readable list when asked,
// then saves an entry through the page's own form.
const probe = (answer) => `new Promise((resolve) => {
  const look = () => (document.querySelector('#list .list-card') ? resolve() : setTimeout(look, 20));
  look();
}).then(async () => {
  const asked = !document.getElementById('strayList').classList.contains('hidden');
  if (asked) document.getElementById(${JSON.stringify(answer)}).click();
  startNewEntry();
  document.getElementById('fService').value = 'Saved';
  document.getElementById('fId').value = 'saved@example.com';
  document.getElementById('fPass').value = 'correct horse';
  document.getElementById('entryForm').requestSubmit();
  return { asked };
})`;

for (const { name, stored, answer, services } of cases) {
  test(`local storage ${name} beside vault.json: locked, and a saved entry stays sealed`, async () => {
    const dirs = createDataDirs();
    const mirrorFile = join(dirs.documents, 'passwords.json');
    try {
      const planted = stored === null ? 'localStorage.removeItem(\'accounts\')' : `localStorage.setItem('accounts', ${JSON.stringify(stored)})`;
      const planting = await launchWithProbe(dirs, `${planted}; return true;`);
      await x11.pressKeys(planting.windowId, 'ctrl+q');
      assertEndedCleanly(await planting.exited, 'planting run: ');
      mkdirSync(dirs.appData, { recursive: true });
      writeFileSync(join(dirs.appData, 'vault.json'), sealedText);
      chmodSync(join(dirs.appData, 'vault.json'), 0o600);

      const app = await launchDirectly(dirs, [`--probe-await-script=${probe(answer)}`]);
      try {
        assert.deepEqual(webProcessesOf(app.child.pid), [], 'locked: no page before the unlock');
        await unlockUntil(app, master, () => app.output().includes('probe-'));
        const line = app.output().split('\n').find((text) => text.startsWith('probe-'));
        assert.deepEqual(JSON.parse(line.slice('probe-result: '.length)), { asked: answer !== null }, line);
        await waitFor(() => existsSync(mirrorFile) && openSealed(readFileSync(mirrorFile, 'utf8'), master)?.includes('"Saved"'),
          { timeout: 20000, message: 'the saved entry in a sealed passwords.json' });
        // Answered, the readable list leaves local storage: the engine's files included.
        if (answer) await waitFor(() => holdingStray(dirs).length === 0, { timeout: 20000, message: 'the readable list gone' });
      } finally {
        await x11.pressKeys(app.windowId, 'ctrl+q');
        assertEndedCleanly(await app.exited, 'unlocked run: ');
      }
      const mirror = readFileSync(mirrorFile, 'utf8');
      assert.equal(JSON.parse(mirror).format, 'quillbox-sealed');
      assert.deepEqual(JSON.parse(openSealed(mirror, master)).map((record) => record.service), services);
      if (answer) assert.deepEqual(holdingStray(dirs), [], 'no file holds the readable list after the quit');
      for (const text of [stray.memo, stray.id, 'saved@example.com']) {
        assert.ok(!mirror.includes(text), `passwords.json holds "${text}" readable`);
      }
    } finally {
      removeDataDirs(dirs);
    }
  });
}
