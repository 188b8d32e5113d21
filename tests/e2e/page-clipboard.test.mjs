// A copied password reaches the system clipboard marked secret for clipboard managers, and leaves
// it again after a while unless the user has copied something else since; a copied user ID is an
// ordinary copy. Read back with xclip, as any other program would.
import { beforeEach, describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { click, isShown, runScript } from './support/app.mjs';
import { clipboardTargets, copyFromAnotherProgram, readClipboard } from './support/clipboard.mjs';
import { waitFor } from './support/wait.mjs';
import { appForSuite, buildScramblingKey, openCard, scramble, startWith, waitForCards } from './page-helpers.mjs';

const key = buildScramblingKey();
// The shipped half minute, shortened for the test by a switch of the test build.
const clearAfterMs = 4000;
const password = 'S3cret-ÿ';

async function copyPassword(app) {
  await openCard(app, 0);
  await click(app, '#card-0 .flex.gap-2 button:last-child');
  await waitFor(() => isShown(app, '#toast'), { message: 'the copy toast' });
}

describe('copying a password', () => {
  const app = appForSuite({ args: [`--clipboard-clear-ms=${clearAfterMs}`] });
  beforeEach(async () => {
    await startWith(app, [{ service: 'Mail', id: 'me@example.com', pass: scramble(password, key), memo: '' }]);
    await waitForCards(app, 1);
  });

  test('marks it secret for clipboard managers and takes it off the clipboard later', async () => {
    await copyPassword(app);
    await waitFor(async () => (await readClipboard()) === password, { message: 'the password on the clipboard' });
    assert.ok((await clipboardTargets()).includes('x-kde-passwordManagerHint'), 'the secret hint is offered');
    assert.equal(await readClipboard('x-kde-passwordManagerHint'), 'secret');
    assert.equal(await runScript(app, `return document.getElementById('toast').textContent`), 'コピーしました');
    await waitFor(async () => (await readClipboard()) === null, { timeout: clearAfterMs + 10000, message: 'the clipboard emptied' });
  });

  test('leaves alone what the user copied elsewhere since', async () => {
    await copyPassword(app);
    await waitFor(async () => (await readClipboard()) === password, { message: 'the password on the clipboard' });
    const other = await copyFromAnotherProgram('notes from the editor');
    try {
      await waitFor(async () => (await readClipboard()) === 'notes from the editor', { message: "the other program's copy" });
      // Nothing announces that the password's time ran out: wait past it, then look.
      await new Promise((resolve) => setTimeout(resolve, clearAfterMs + 500));
      assert.equal(await readClipboard(), 'notes from the editor');
    } finally {
      other.kill();
    }
  });

  test('copies a user ID as an ordinary copy', async () => {
    await openCard(app, 0);
    await click(app, '#body-0 > :nth-child(1) button');
    await waitFor(async () => (await readClipboard()) === 'me@example.com', { message: 'the user ID on the clipboard' });
    assert.ok(!(await clipboardTargets()).includes('x-kde-passwordManagerHint'), 'a user ID is no secret');
  });
});
