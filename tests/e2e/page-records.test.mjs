// Adding, editing, deleting and dragging accounts: what local storage and passwords.json hold after
// each change, and what the cards show.
import { before, beforeEach, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, rmSync } from 'node:fs';

import { click, isShown, pressKeys, runScript, typeText } from './support/app.mjs';
import { waitFor } from './support/wait.mjs';
import {
  addEntry,
  appForSuite,
  buildScramblingKey,
  cardTitles,
  dragGrip,
  fillAndSave,
  openCard,
  readMirror,
  recordMessages,
  scramble,
  startWith,
  storedAccounts,
  storedAccountsText,
  waitForCards,
  waitForMessage,
  waitForMirror,
} from './page-helpers.mjs';

const key = buildScramblingKey();
const record = (service, password, memo = '') => ({ service, id: `${service.toLowerCase()}@example.com`, pass: scramble(password, key), memo });

describe('account records', () => {
  const app = appForSuite();
  beforeEach(async () => {
    await startWith(app, null);
    await recordMessages(app);
  });

  test('add, edit and delete write local storage and passwords.json', async () => {
    await click(app, 'header button:last-of-type');
    await waitFor(() => isShown(app, '#modal'), { message: 'the entry form' });
    await click(app, '#fService');
    await typeText(app, 'Mail');
    await waitFor(() => runScript(app, "return document.getElementById('fService').value === 'Mail'"), { message: 'typed text' });
    await fillAndSave(app, { id: 'me@example.com', pass: 'hunter2', memo: 'first\nsecond' });
    const mail = { service: 'Mail', id: 'me@example.com', pass: scramble('hunter2', key), memo: 'first\nsecond' };
    await waitForMirror(app, [mail]);
    assert.equal(await storedAccountsText(app), JSON.stringify([mail]));
    await waitFor(async () => !(await isShown(app, '#modal')), { message: 'the entry form to close after the save' });

    await addEntry(app, { service: 'Bank', id: 'b', pass: 'pw2', memo: '' });
    const bank = { service: 'Bank', id: 'b', pass: scramble('pw2', key), memo: '' };
    await waitForMirror(app, [mail, bank]);
    await waitFor(async () => (await cardTitles(app)).join() === 'Mail,Bank', { message: 'the new card drawn after Mail' });

    await click(app, '#card-0 .icon-edit');
    await waitFor(() => isShown(app, '#modal'), { message: 'the form in edit mode' });
    assert.deepEqual(
      await runScript(app, "return ['modalTitle', 'fService', 'fPass', 'fMemo'].map((id) => document.getElementById(id).value ?? document.getElementById(id).textContent)"),
      ['情報を編集', 'Mail', 'hunter2', 'first\nsecond'],
    );
    await runScript(app, "document.getElementById('optCase').checked = false; document.getElementById('optSymbol').checked = true;");
    await fillAndSave(app, { pass: 'changed' });
    const mailChanged = { ...mail, pass: scramble('changed', key) };
    await waitForMirror(app, [mailChanged, bank]);
    assert.deepEqual(await storedAccounts(app), [mailChanged, bank]);
    await waitFor(async () => !(await isShown(app, '#modal')), { message: 'the entry form to close after the edit' });
    assert.deepEqual(
      await runScript(app, "return [document.getElementById('modalTitle').textContent, optCase.checked, optSymbol.checked, fService.value]"),
      ['新規登録', true, false, ''],
    );

    await click(app, '#card-0 .icon-delete');
    await waitFor(() => isShown(app, '#delConfirm'), { message: 'the delete confirmation' });
    assert.equal(await runScript(app, "return document.getElementById('delName').textContent"), 'Mail');
    await click(app, '#btnConfirmDelete');
    await waitForMirror(app, [bank]);
    assert.deepEqual(await storedAccounts(app), [bank]);
    await waitFor(async () => !(await isShown(app, '#delConfirm')), { message: 'the confirmation to close' });

    await click(app, '#card-0 .icon-delete');
    await waitFor(() => isShown(app, '#delConfirm'), { message: 'the delete confirmation' });
    await click(app, '#btnConfirmDelete');
    await waitFor(() => readMirror(app) === '[]', { message: 'an empty passwords.json' });
    assert.equal(await storedAccountsText(app), '[]');
    await waitFor(async () => !(await isShown(app, '#delConfirm')), { message: 'the confirmation to close' });
    assert.equal(await isShown(app, '#empty'), true);
    await waitForMessage(app, /^log Documents saved: .*\/Documents\/passwords\.json$/);
  });

  test('without a Documents folder a change stays in local storage, with no saved toast', async () => {
    rmSync(app.dirs.documents, { recursive: true });
    try {
      await addEntry(app, { service: 'Kept', id: 'k', pass: 'pk', memo: '' });
      await waitForMessage(app, /^error Save to Documents failed: /);
      assert.deepEqual(await storedAccounts(app), [record('Kept', 'pk')].map((entry) => ({ ...entry, id: 'k' })));
      assert.deepEqual(await runScript(app, "return [toast.classList.contains('hidden'), toast.textContent]"), [true, '']);
      await waitForCards(app, 1);
      await waitFor(async () => !(await isShown(app, '#modal')), { message: 'the entry form to close after the save' });
    } finally {
      mkdirSync(app.dirs.documents);
    }
  });

  test('cancelling a deletion keeps the list and clears the target', async () => {
    const list = [record('A', 'a1'), record('B', 'b1')];
    await startWith(app, list);
    await click(app, '#card-1 .icon-delete');
    await waitFor(() => isShown(app, '#delConfirm'), { message: 'the delete confirmation' });
    await pressKeys(app, 'Escape');
    await waitFor(async () => !(await isShown(app, '#delConfirm')), { message: 'the confirmation to close' });
    // With no target left, the confirm button does nothing even if reached.
    await runScript(app, "document.getElementById('btnConfirmDelete').click()");
    assert.deepEqual(await storedAccounts(app), list);
    assert.equal(readMirror(app), null);
  });

  test('markup characters show as text; a memo of white space shows "No description"', async () => {
    const tricky = { service: '<b>Bold</b> & <img src=x onerror="window.__owned=1">', id: '<i>me</i>&amp;', pass: scramble('p"\'\\<q>', key), memo: ' \n\t \n ' };
    await startWith(app, [tricky]);
    await openCard(app, 0);
    const shown = await runScript(
      app,
      `const card = document.getElementById('card-0');
       return { title: card.querySelector('.truncate').textContent, id: card.querySelector('.mono .truncate').textContent,
                memo: card.querySelector('.select-text').textContent, placeholder: !!card.querySelector('.select-text .italic'),
                injected: card.querySelectorAll('b, i, img').length, owned: window.__owned ?? 0 }`,
    );
    assert.deepEqual(shown, { title: tricky.service, id: tricky.id, memo: 'No description', placeholder: true, injected: 0, owned: 0 });
    await click(app, '#card-0 .icon-delete');
    await waitFor(() => isShown(app, '#delConfirm'), { message: 'the delete confirmation' });
    assert.deepEqual(await runScript(app, 'return [delName.textContent, delName.children.length]'), [tricky.service, 0]);
    await pressKeys(app, 'Escape');
  });

  test('a blank service name shows a placeholder that opens its card by click; the stored value stays', async () => {
    const blank = [record('', 'a'), record('   ', 'b')];
    await startWith(app, blank);
    await waitForCards(app, 2);
    assert.deepEqual(await cardTitles(app), ['（名前なし）', '（名前なし）']);
    for (const position of [0, 1]) {
      await openCard(app, position);
      assert.equal(await runScript(app, `return document.querySelector('#body-${position} .mono span').textContent`), blank[position].id);
    }
    assert.deepEqual(await storedAccounts(app), blank);
  });

  test('a memo keeps its inner line breaks and loses outer white space', async () => {
    await startWith(app, [record('M', 'x', '\n  line one\nline two  \n')]);
    await openCard(app, 0);
    assert.equal(await runScript(app, "return document.querySelector('#card-0 .select-text').textContent"), 'line one\nline two');
  });

  test('a revealed password stays with its record when a deletion moves it up, and the next card stays masked', async () => {
    await startWith(app, [record('A', 'pa'), record('B', 'pb'), record('C', 'pc')]);
    await openCard(app, 1);
    await click(app, '#card-1 .flex.gap-2 button:first-child');
    await waitFor(() => runScript(app, "return document.getElementById('pass-text-1').textContent === 'pb'"), { message: 'B revealed' });
    await click(app, '#card-0 .icon-delete');
    await waitFor(() => isShown(app, '#delConfirm'), { message: 'the delete confirmation' });
    await click(app, '#btnConfirmDelete');
    await waitForCards(app, 2);
    assert.deepEqual(await cardTitles(app), ['B', 'C']);
    await openCard(app, 0);
    await openCard(app, 1);
    assert.deepEqual(await runScript(app, "return [document.getElementById('pass-text-0').textContent, document.getElementById('pass-text-1').textContent]"), ['pb', '\u2022'.repeat(8)]);
  });

  test('a cancelled edit does not leak into "新規登録", and a resumed edit follows its record when it moved', async () => {
    const [a, b, c] = [record('A', 'pa'), record('B', 'pb'), record('C', 'pc')];
    await startWith(app, [a, b, c]);
    await click(app, '#card-2 .icon-edit');
    await waitFor(() => isShown(app, '#modal'), { message: 'the form in edit mode' });
    await pressKeys(app, 'Escape');
    await click(app, 'header button:last-of-type');
    await waitFor(() => isShown(app, '#modal'), { message: 'a new entry form' });
    assert.deepEqual(await runScript(app, 'return [modalTitle.textContent, fService.value, fPass.value]'), ['新規登録', '', '']);
    await fillAndSave(app, { service: 'D', id: 'd', pass: 'pd', memo: '' });
    const d = { service: 'D', id: 'd', pass: scramble('pd', key), memo: '' };
    await waitForMirror(app, [a, b, c, d]);

    // Edit C, leave the form, delete A (C moves from 2 to 1), then resume the edit and save.
    await click(app, '#card-2 .icon-edit');
    await waitFor(() => isShown(app, '#modal'), { message: 'the form in edit mode' });
    await pressKeys(app, 'Escape');
    await click(app, '#card-0 .icon-delete');
    await waitFor(() => isShown(app, '#delConfirm'), { message: 'the delete confirmation' });
    await click(app, '#btnConfirmDelete');
    await waitForMirror(app, [b, c, d]);
    await waitFor(async () => !(await isShown(app, '#delConfirm')), { message: 'the confirmation to close' });
    await runScript(app, 'openModal()');
    await fillAndSave(app, { memo: 'edited' });
    await waitForMirror(app, [b, { ...c, memo: 'edited' }, d]);
  });

  test('dragging the first card past the last one stores the new order, and controls follow their cards', async () => {
    const [a, b, c] = [record('A', 'pa'), record('B', 'pb'), record('C', 'pc')];
    await startWith(app, [a, b, c]);
    await recordMessages(app);
    await dragGrip(app, '#card-0', '#card-2');
    await waitForMirror(app, [b, c, a]);
    assert.deepEqual(await storedAccounts(app), [b, c, a]);
    await waitForMessage(app, /^log 同期完了。すべて正常です。$/);
    assert.deepEqual(
      await runScript(app, "return [...document.querySelectorAll('#list > .list-card')].map((card) => card.id + ':' + card.querySelector('.truncate').textContent)"),
      ['card-0:B', 'card-1:C', 'card-2:A'],
    );
    await click(app, '#card-2 .icon-edit');
    await waitFor(() => isShown(app, '#modal'), { message: 'the form in edit mode' });
    assert.deepEqual(await runScript(app, 'return [fService.value, fPass.value]'), ['A', 'pa']);
    await pressKeys(app, 'Escape');
    await openCard(app, 2);
    await click(app, '#card-2 .flex.gap-2 button:first-child');
    await waitFor(() => runScript(app, "return document.getElementById('pass-text-2').textContent === 'pa'"), { message: 'A revealed' });
  });

  test('a press and release on a grip without moving saves the unchanged list', async () => {
    const list = [record('A', 'pa'), record('B', 'pb')];
    await startWith(app, list);
    await recordMessages(app);
    await dragGrip(app, '#card-1', '#card-1 .cursor-grab');
    await waitForMirror(app, list);
    await waitForMessage(app, /^log 同期完了。すべて正常です。$/);
    await waitFor(() => runScript(app, "return document.getElementById('toast').textContent === '保存しました'"), { message: 'the saved toast' });
  });

  test('a password with characters the scrambler cannot take is refused in the form, naming them', async () => {
    await click(app, 'header button:last-of-type');
    await waitFor(() => isShown(app, '#modal'), { message: 'the entry form' });
    await fillAndSave(app, { service: 'JP', id: 'jp', pass: 'abcあ😀あé', memo: 'kept' });
    await waitFor(() => isShown(app, '#passError'), { message: 'the password message' });
    assert.equal(await runScript(app, 'return passError.textContent'), 'パスワードに使用できない文字が含まれています: あ, 😀');
    assert.deepEqual(await runScript(app, 'return [fService.value, fId.value, fPass.value, fMemo.value]'), ['JP', 'jp', 'abcあ😀あé', 'kept']);
    assert.equal(await isShown(app, '#modal'), true);
    assert.equal(await storedAccountsText(app), null);
    assert.equal(readMirror(app), null);

    await fillAndSave(app, { pass: 'abcé' });
    await waitForMirror(app, [{ service: 'JP', id: 'jp', pass: scramble('abcé', key), memo: 'kept' }]);
    assert.equal(await isShown(app, '#passError'), false);
  });
});

describe('password generator', () => {
  const app = appForSuite();
  before(async () => {
    await click(app, 'header button:last-of-type');
    await waitFor(() => isShown(app, '#modal'), { message: 'the entry form' });
  });

  test('a click on 自動生成 replaces only the password', async () => {
    // A real click, as the user generates one.
    await runScript(app, "fService.value = 'S'; fId.value = 'I'; fMemo.value = 'M'; fPass.value = 'old';");
    await click(app, '#btnGenerate');
    await waitFor(() => runScript(app, "return fPass.value !== 'old'"), { message: 'a new password' });
    assert.deepEqual(await runScript(app, 'return [fService.value, fId.value, fMemo.value, modalTitle.textContent]'), ['S', 'I', 'M', '新規登録']);
    // As the form opens: upper case on, symbols off (the draws themselves: tests/page/password-generator.test.mjs).
    assert.match(await runScript(app, 'return fPass.value'), /^[a-zA-Z0-9]{8,12}$/);
  });
});
