// A copy in Documents that cannot be written is told to the user once per streak of failures, in
// the storage notice, with the host's reason; the next change that can writes the copy and
// withdraws the message.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, rmSync } from 'node:fs';

import { click, isShown, runScript } from './support/app.mjs';
import { waitFor } from './support/wait.mjs';
import { addEntry, appForSuite, messages, recordMessages, storedAccounts, waitForCards, waitForMirror } from './page-helpers.mjs';

const failureStart = '「ドキュメント」フォルダーにアカウント一覧の控え（passwords.json）を書き込めませんでした（';

const noticeLines = (app) =>
  runScript(app, "return [...document.querySelectorAll('#storageNoticeText > *')].map((line) => line.textContent)");

// The stored list once it holds `count` records.
const storedOnceCounting = (app, count) =>
  waitFor(async () => {
    const stored = await storedAccounts(app);
    return stored.length === count && stored;
  }, { message: `${count} stored records` });

// Waits until the page has logged `count` failed copies.
const waitForFailures = (app, count) =>
  waitFor(async () => (await messages(app)).filter((line) => line.startsWith('error Save to Documents failed:')).length === count, {
    message: `${count} failed copies`,
  });

describe('a copy in Documents that cannot be written', () => {
  const app = appForSuite({ prepare: (dirs) => rmSync(dirs.documents, { recursive: true, force: true }) });

  test('is told once per streak, and the next change after the folder exists writes the copy', async () => {
    await recordMessages(app);
    const entry = (service) => ({ service, id: 'me', pass: 'pw', memo: '' });

    await addEntry(app, entry('First'));
    await waitForFailures(app, 1);
    await waitFor(() => isShown(app, '#storageNotice'), { message: 'the notice' });
    const [line, ...others] = await noticeLines(app);
    assert.deepEqual(others, []);
    assert.ok(line.startsWith(failureStart), line);
    const reason = line.slice(failureStart.length, line.indexOf('）。'));
    assert.ok(reason.length > 0, `the host's reason in: ${line}`);
    await click(app, '#btnDismissNotice');
    await waitFor(async () => !(await isShown(app, '#storageNotice')), { message: 'the notice to close' });

    // The second failure of the same streak tells nothing new.
    await addEntry(app, entry('Second'));
    await waitForFailures(app, 2);
    await waitForCards(app, 2);
    assert.equal(await isShown(app, '#storageNotice'), false);
    assert.deepEqual(await noticeLines(app), []);
    assert.equal((await messages(app)).some((text) => text.startsWith('alert ')), false, 'no message box');

    // Once the folder exists, the next change writes the whole list.
    mkdirSync(app.dirs.documents);
    await addEntry(app, entry('Third'));
    await waitForMirror(app, await storedOnceCounting(app, 3));

    // A later failure starts a new streak, told again; the copy written after it withdraws it.
    rmSync(app.dirs.documents, { recursive: true });
    await addEntry(app, entry('Fourth'));
    await waitForFailures(app, 3);
    await waitFor(() => isShown(app, '#storageNotice'), { message: 'the notice of the new streak' });
    assert.equal((await noticeLines(app)).length, 1);
    mkdirSync(app.dirs.documents);
    await addEntry(app, entry('Fifth'));
    await waitForMirror(app, await storedOnceCounting(app, 5));
    await waitFor(async () => !(await isShown(app, '#storageNotice')), { message: 'the notice withdrawn' });
  });
});
