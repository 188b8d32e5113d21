// Passwords are stored scrambled with the build's key and come back unchanged on the card, in the
// clipboard and in the edit form; stored values that do not decode are shown as they are.
import { beforeEach, describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { click, isShown, pressKeys, runScript } from './support/app.mjs';
import { readClipboard } from './support/clipboard.mjs';
import { waitFor } from './support/wait.mjs';
import {
  addEntry,
  appForSuite,
  buildScramblingKey,
  openCard,
  scramble,
  startWith,
  storedAccounts,
  waitForCards,
} from './page-helpers.mjs';

const key = buildScramblingKey();

async function revealedPassword(app, position) {
  await openCard(app, position);
  await click(app, `#card-${position} .flex.gap-2 button:first-child`);
  await waitFor(() => runScript(app, `return document.getElementById('pass-text-${position}').textContent !== '\u2022'.repeat(8)`), {
    message: `password ${position} revealed`,
  });
  return runScript(app, `return document.getElementById('pass-text-${position}').textContent`);
}


describe('password scrambling', () => {
  const app = appForSuite();
  beforeEach(async () => {
    await startWith(app, null);
  });

  const passwords = [
    { name: 'ASCII', password: 'Tr0ub4dor&3' },
    { name: 'Latin-1 (128 to 255)', password: 'pässwörd ÿ©±' },
    { name: '16 characters and more reuse the key from its first character', password: 'abcdefghijklmnopqrstuvwxyz0123' },
    { name: 'quotes and backslashes', password: `"it's" \\ back\`slash` },
  ];

  test('saved passwords are stored scrambled and come back unchanged on the card, the clipboard and the form', async () => {
    for (const { password } of passwords) await addEntry(app, { service: password.slice(0, 4), id: 'me', pass: password, memo: '' });
    await waitFor(async () => (await storedAccounts(app)).length === passwords.length, { message: 'every entry stored' });
    assert.deepEqual((await storedAccounts(app)).map((entry) => entry.pass), passwords.map(({ password }) => scramble(password, key)));
    for (const [position, { name, password }] of passwords.entries()) {
      assert.equal(await revealedPassword(app, position), password, name);
      await click(app, `#card-${position} .flex.gap-2 button:last-child`);
      // What another program pastes: the system clipboard itself.
      await waitFor(async () => (await readClipboard()) === password, { message: `${name} on the clipboard` });
      await click(app, `#card-${position} .icon-edit`);
      await waitFor(() => isShown(app, '#modal'), { message: 'the edit form' });
      assert.equal(await runScript(app, 'return fPass.value'), password, name);
      await pressKeys(app, 'Escape');
      await waitFor(async () => !(await isShown(app, '#modal')), { message: 'the form to close' });
    }
  });

  test('stored values that do not decode, and the empty value, are shown as they are', async () => {
    const stored = [
      { name: 'length leaving a remainder of 1 by 4', pass: 'abcde' },
      { name: 'a character outside the Base64 alphabet', pass: 'ab$d' },
      { name: 'a clear password with spaces and Japanese', pass: 'パス word' },
      { name: 'the empty value', pass: '' },
    ];
    await startWith(app, stored.map(({ name, pass }) => ({ service: name, id: 'x', pass, memo: '' })));
    await waitForCards(app, stored.length);
    for (const [position, { name, pass }] of stored.entries()) {
      await openCard(app, position);
      await click(app, `#card-${position} .flex.gap-2 button:first-child`);
      await waitFor(() => runScript(app, `return document.getElementById('pass-icon-${position}').getAttribute('data-lucide') === 'eye-off'`), {
        message: `password ${position} revealed`,
      });
      assert.equal(await runScript(app, `return document.getElementById('pass-text-${position}').textContent`), pass, name);
    }
  });
});
