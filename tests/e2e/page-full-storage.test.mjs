// A change that does not fit in the engine's local storage (about 5 MB per origin) is refused
// before anything changes: the user is told why and what to do, the list stays as it was in
// storage, in passwords.json and on screen, the form keeps what was typed, and deleting to make
// room still goes through. The store is filled up to a little room by a key of the test's own.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { click, isShown, runScript } from './support/app.mjs';
import { waitFor } from './support/wait.mjs';
import {
  addEntry, appForSuite, buildScramblingKey, cardTitles, messages, recordMessages, scramble, startWith, storedAccounts,
  waitForCards, waitForMirror,
} from './page-helpers.mjs';

const refusal =
  'alert 保存できませんでした: アプリの保存領域（約5 MB）がいっぱいのため、この変更は保存できませんでした。一覧は変更前のままです。' +
  '長いメモを短くするか、不要なアカウントを削除してから、もう一度お試しください。';

describe('a full store', () => {
  const app = appForSuite();

  test('refuses a change that does not fit before anything changes; a deletion still makes room', async () => {
    const key = buildScramblingKey();
    const list = Array.from({ length: 5 }, (_, n) => ({ service: `Service ${n}`, id: `user${n}@example.com`, pass: scramble(`pw${n}`, key), memo: '' }));
    await startWith(app, list);
    await waitForCards(app, list.length);
    await recordMessages(app);
    // Everything but about 2,000 characters taken by another key.
    await runScript(
      app,
      `let low = 0;
       let high = 8 * 1024 * 1024;
       while (low < high) {
         const middle = Math.ceil((low + high) / 2);
         try { localStorage.setItem('filler', 'x'.repeat(middle)); low = middle; } catch { high = middle - 1; }
       }
       localStorage.setItem('filler', 'x'.repeat(Math.max(0, low - 2000)));`,
    );
    try {
      await addEntry(app, { service: 'Too big', id: 'me', pass: 'pw', memo: 'm'.repeat(20000) });
      await waitFor(async () => (await messages(app)).some((line) => line.startsWith('alert')), { message: 'the refusal' });
      assert.deepEqual((await messages(app)).filter((line) => line.startsWith('alert')), [refusal]);
      assert.equal(await isShown(app, '#modal'), true, 'the form stays open');
      assert.equal(await runScript(app, 'return fMemo.value.length'), 20000, 'with what was typed');
      assert.deepEqual(await storedAccounts(app), list);
      assert.deepEqual(await cardTitles(app), list.map(({ service }) => service));

      await click(app, '#modal button[data-action="closeModal"]');
      await waitFor(async () => !(await isShown(app, '#modal')), { message: 'the form to close' });
      await click(app, '#card-0 .icon-delete');
      await waitFor(() => isShown(app, '#delConfirm'), { message: 'the delete confirmation' });
      await click(app, '#btnConfirmDelete');
      await waitForMirror(app, list.slice(1));
      await waitFor(async () => !(await isShown(app, '#delConfirm')), { message: 'the confirmation to close' });
      assert.deepEqual(await storedAccounts(app), list.slice(1));
    } finally {
      await runScript(app, "localStorage.removeItem('filler')");
    }
  });
});
