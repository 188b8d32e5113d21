// The entry form's password field is masked until the user reveals it with the control beside it;
// a masked password selected with real input never reaches the X primary selection, and opening
// an edit or closing the form masks it again.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { isDeepStrictEqual } from 'node:util';

import { click, isShown, runScript, typeText } from './support/app.mjs';
import { readPrimary } from './support/clipboard.mjs';
import { countHandledKeys, pressHandled } from './support/keys.mjs';
import { runToEnd } from './support/processes.mjs';
import { waitFor } from './support/wait.mjs';
import { appForSuite, buildScramblingKey, openCard, scramble, startWith, waitForCards } from './page-helpers.mjs';

const key = buildScramblingKey();

const field = (app) =>
  runScript(
    app,
    `const control = document.getElementById('btnRevealPass');
     return { type: fPass.type, name: control.getAttribute('aria-label'), icon: control.querySelector('svg')?.getAttribute('data-lucide') };`,
  );

const masked = { type: 'password', name: 'パスワードを表示', icon: 'eye' };
const revealed = { type: 'text', name: 'パスワードを隠す', icon: 'eye-off' };

async function waitForField(app, expected, message) {
  await waitFor(async () => isDeepStrictEqual(await field(app), expected), { message });
}

// Waits until the page has the whole of the field's text selected.
async function waitForWholeSelection(app, id) {
  await waitFor(
    () => runScript(app, `const input = document.getElementById('${id}'); return input.value.length > 0 && input.selectionStart === 0 && input.selectionEnd === input.value.length`),
    { message: `the whole of ${id} selected` },
  );
}

// Proving that the password does not reach the primary selection: the selection is read over and
// over until a later one, the whole of `marker` selected in the service field, has reached it. The
// engine publishes selections in the order they were made, so a published password would have
// been there before the marker.
async function assertNeverPrimary(app, password, marker, what) {
  let reading = true;
  let passwordSeen = false;
  const reader = (async () => {
    while (reading) {
      // Read on every turn: once the password was seen, a short-circuit would spin without yielding.
      const primary = await readPrimary();
      if (primary?.includes(password)) passwordSeen = true;
    }
  })();
  try {
    await runScript(app, `fService.value = ${JSON.stringify(marker)}`);
    await click(app, '#fService');
    await pressHandled(app, 'ctrl+a');
    await waitForWholeSelection(app, 'fService');
    await waitFor(async () => (await readPrimary()) === marker, { message: `"${marker}" in the primary selection` });
  } finally {
    reading = false;
    await reader;
  }
  assert.equal(passwordSeen, false, what);
}

async function openForm(app, opener) {
  await click(app, opener);
  await waitFor(() => isShown(app, '#modal'), { message: 'the entry form' });
}

async function closeForm(app) {
  await click(app, '#modal button[data-action="closeModal"]');
  await waitFor(async () => !(await isShown(app, '#modal')), { message: 'the entry form to close' });
}

describe('the entry form\'s password field', () => {
  const app = appForSuite();

  test('a generated password stays masked, out of the primary selection, until revealed with one click', async () => {
    await startWith(app, []);
    await openForm(app, 'header button[data-action="startNewEntry"]');
    await click(app, '#btnGenerate');
    const password = await waitFor(() => runScript(app, 'return fPass.value'), { message: 'a generated password' });
    await waitForField(app, masked, 'the new entry masked');

    // Text selected in another field does reach the primary selection: the check below can fail.
    await countHandledKeys(app);
    await click(app, '#fService');
    await typeText(app, 'mail');
    await waitFor(() => runScript(app, "return fService.value === 'mail'"), { message: 'the service name typed' });
    await pressHandled(app, 'ctrl+a');
    await waitForWholeSelection(app, 'fService');
    await waitFor(async () => (await readPrimary()) === 'mail', { message: 'the service name in the primary selection' });

    await click(app, '#fPass');
    await pressHandled(app, 'ctrl+a');
    await waitForWholeSelection(app, 'fPass');
    await assertNeverPrimary(app, password, 'mail after Ctrl+A', 'after Ctrl+A');
    await click(app, '#fPass');
    const triple = await runToEnd('xdotool', ['click', '--repeat', '3', '--delay', '60', '1']);
    assert.equal(triple.code, 0, triple.stderr);
    await waitForWholeSelection(app, 'fPass');
    await assertNeverPrimary(app, password, 'mail after a triple click', 'after a triple click');

    await click(app, '#btnRevealPass');
    await waitForField(app, revealed, 'the password revealed');
    assert.equal(await runScript(app, 'return fPass.value'), password);
    // Revealed, it cannot be selected: by Ctrl+A, a triple click or Shift and a key alike.
    await click(app, '#fPass');
    await pressHandled(app, 'ctrl+a');
    await assertNeverPrimary(app, password, 'mail after Ctrl+A on the revealed password', 'revealed, after Ctrl+A');
    await click(app, '#fPass');
    const tripleRevealed = await runToEnd('xdotool', ['click', '--repeat', '3', '--delay', '60', '1']);
    assert.equal(tripleRevealed.code, 0, tripleRevealed.stderr);
    await assertNeverPrimary(app, password, 'mail after a triple click on the revealed password', 'revealed, after a triple click');
    await click(app, '#fPass');
    await pressHandled(app, 'shift+Home');
    await assertNeverPrimary(app, password, 'mail after Shift+Home in the revealed password', 'revealed, after Shift+Home');
    await waitForField(app, revealed, 'still revealed');
    await closeForm(app);
    await openForm(app, 'header button[data-action="startNewEntry"]');
    await waitForField(app, masked, 'masked again after the form closed');
  });

  test('the reveal control is reached by Tab from the field and works from the keyboard; an edit opens masked', async () => {
    await startWith(app, [{ service: 'Bank', id: 'me', pass: scramble('bank-secret', key), memo: '' }]);
    await waitForCards(app, 1);
    await openForm(app, '#card-0 .icon-edit');
    await waitForField(app, masked, 'the edit masked');
    assert.equal(await runScript(app, 'return fPass.value'), 'bank-secret');

    await countHandledKeys(app);
    await click(app, '#fPass');
    await pressHandled(app, 'Tab');
    assert.equal(await runScript(app, 'return document.activeElement.id'), 'btnRevealPass');
    await pressHandled(app, 'space');
    await waitForField(app, revealed, 'revealed by the keyboard');

    // Esc closes the form; the same edit opens masked again.
    await pressHandled(app, 'Escape');
    await waitFor(async () => !(await isShown(app, '#modal')), { message: 'the entry form to close' });
    await openForm(app, '#card-0 .icon-edit');
    await waitForField(app, masked, 'the edit masked again');
  });

  test('a password revealed on its card never reaches the primary selection, by a triple click or by Ctrl+A', async () => {
    await startWith(app, [{ service: 'Shop', id: 'shopper', pass: scramble('shop-secret-77', key), memo: 'a memo' }]);
    await waitForCards(app, 1);
    await countHandledKeys(app);
    await openCard(app, 0);
    // Masked, the card's text is selected and published as usual: the check below can fail.
    await pressHandled(app, 'ctrl+a');
    await waitFor(async () => (await readPrimary())?.includes('shopper'), { message: 'the selected card in the primary selection' });
    await click(app, '#card-0 .flex.gap-2 button:first-child');
    await waitFor(() => runScript(app, "return document.getElementById('pass-text-0').textContent === 'shop-secret-77'"), {
      message: 'the password revealed on its card',
    });
    await click(app, '#pass-text-0');
    const triple = await runToEnd('xdotool', ['click', '--repeat', '3', '--delay', '60', '1']);
    assert.equal(triple.code, 0, triple.stderr);
    await pressHandled(app, 'ctrl+a');
    await openForm(app, 'header button[data-action="startNewEntry"]');
    await assertNeverPrimary(app, 'shop-secret-77', 'mail after the card', 'selected on its card');
  });
});
