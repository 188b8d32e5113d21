// Master password protection as a user meets it, with real typed input: turning it on (two equal
// entries, the strength hint, the warning), starting locked, wrong passwords and the wait after
// five of them, locking by Ctrl+L with a form open and by the screen saver, changing the password,
// the CSV exchange while protected and turning it off. Nothing readable of a record is stored
// while protected. A driven page keeps local storage in memory, so its restarts are page reloads;
// page-vault-restart.test.mjs restarts the application itself.
import { before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { click, isShown, pressKeys, runScript, typeText } from './support/app.mjs';
import { readClipboard } from './support/clipboard.mjs';
import { dialogWindowsOf } from './support/native-windows.mjs';
import { queueDialogAnswers } from './support/dialog-answers.mjs';
import { waitFor } from './support/wait.mjs';
import {
  answerImportQuestion, appForSuite, buildScramblingKey, cardTitles, messages, openCard, openSettings, readMirror, recordMessages, reloadPage,
  scramble, startWith, storedAccountsText, waitForCards, waitForMessage,
} from './page-helpers.mjs';

const key = buildScramblingKey();
const record = { service: 'Quietmail', id: 'ada.lovelace@example.com', pass: scramble('Engine#1843', key), memo: 'notes on the engine' };
const master = 'tarnished quill 42';
const newMaster = 'brass lantern 7';

// Every form a record's texts could take in storage: clear, scrambled, and Base64 of either.
function readableForms(records) {
  const forms = [];
  for (const { service, id, pass, memo } of records) {
    for (const text of [service, id, memo, pass]) forms.push(text, Buffer.from(text).toString('base64'));
    forms.push('Engine#1843', Buffer.from('Engine#1843').toString('base64'));
  }
  return forms.filter((text) => text.length >= 4);
}

function assertSealed(text, records, where) {
  assert.ok(text, `${where} holds something`);
  const value = JSON.parse(text);
  assert.equal(value.format, 'quillbox-sealed', where);
  for (const form of readableForms(records)) assert.ok(!text.includes(form), `${where} holds ${form}`);
}

const focusedId = (app) => runScript(app, 'return document.activeElement?.id');
const textOf = (app, selector) => runScript(app, 'return document.querySelector(arguments[0]).textContent', selector);
const locked = (app) => isShown(app, '#lockScreen');

const valueOf = (app, selector) => runScript(app, 'return document.querySelector(arguments[0]).value', selector);

// Typed keys reach the page a while after xdotool has sent them: each waits for the page to take the
// one before. A click, a look at the page or a menu shortcut (Ctrl+A, Ctrl+L) made meanwhile
// overtakes the keys still on their way, so each field is seen to hold what was typed.
async function typeInto(app, selector, text) {
  await click(app, selector);
  await pressKeys(app, 'ctrl+a');
  await typeText(app, text);
  await waitFor(async () => (await valueOf(app, selector)) === text, { message: `"${text}" in ${selector}` });
}

// Types the password and Enter, and waits until the page has taken the try and answered it. The
// field is empty until the typed keys arrive as well as after a try, so the password is awaited
// in the field first: a try typed while the last one is under way is dropped, and does not count.
async function unlockWith(app, password) {
  await waitFor(async () => (await focusedId(app)) === 'unlockPassword', { message: 'the focus in the unlock field' });
  await typeText(app, password);
  await waitFor(async () => (await valueOf(app, '#unlockPassword')) === password, { message: 'the password in the unlock field' });
  await pressKeys(app, 'Return');
  await waitFor(() => runScript(app, 'return unlockPassword.value === "" && !unlockForm.hasAttribute("aria-busy")'), {
    message: 'the try to be answered',
  });
}

async function untilUnlocked(app) {
  await waitFor(async () => !(await locked(app)), { message: 'the unlock screen to go' }).catch(async (error) => {
    throw new Error(`${error.message}; it says "${await textOf(app, '#unlockMessage')}"`);
  });
}

async function untilLocked(app, cause) {
  await waitFor(() => locked(app), { message: `the unlock screen after ${cause}` });
  assert.equal(await focusedId(app), 'unlockPassword', 'the focus is in the password field');
  assert.equal(await runScript(app, 'return document.querySelectorAll("#list > .list-card").length'), 0);
  const shown = await runScript(app, 'return document.body.innerText');
  for (const text of [record.service, record.id, record.memo]) assert.ok(!shown.includes(text), `${text} left on the page`);
}

describe('master password protection', () => {
  const app = appForSuite({ answerDialogs: true });
  const csvFile = (name) => join(app.dirs.root, name);
  before(async () => {
    await startWith(app, [record]);
    await waitForCards(app, 1);
  });

  test('turning it on takes two equal entries, with the strength hint and the warning, then seals both places', async () => {
    const plain = await storedAccountsText(app);
    await openSettings(app);
    await click(app, '#vaultToggle');
    await waitFor(() => isShown(app, '#vaultModal'), { message: 'the master password dialog' });
    assert.match(await textOf(app, '#vaultModal'), /復元もできません/);
    await typeInto(app, '#vaultNew', master);
    assert.match(await textOf(app, '#vaultStrengthLabel'), /^強度: /);
    await typeInto(app, '#vaultRepeat', `${master}x`);
    await pressKeys(app, 'Return');
    await waitFor(async () => (await textOf(app, '#vaultMessage')) === '2つの入力が一致しません', { message: 'the mismatch' });
    assert.equal(await storedAccountsText(app), plain, 'nothing changes before both entries match');

    await typeInto(app, '#vaultRepeat', master);
    await pressKeys(app, 'Return');
    await waitFor(async () => !(await isShown(app, '#vaultModal')), { message: 'the dialog to close' });
    await waitFor(() => readMirror(app)?.includes('quillbox-sealed'), { message: 'the sealed passwords.json' });
    assertSealed(await storedAccountsText(app), [record], 'local storage');
    assertSealed(readMirror(app), [record], 'passwords.json');
    assert.equal(await runScript(app, 'return vaultToggle.getAttribute("aria-checked")'), 'true');
    await waitForCards(app, 1);
  });

  test('a new start is locked; a wrong password says so and changes nothing; after five the next try waits', async () => {
    await reloadPage(app);
    await untilLocked(app, 'a new start');
    const sealed = await storedAccountsText(app);
    await unlockWith(app, 'not the password');
    await waitFor(async () => (await textOf(app, '#unlockMessage')) === 'マスターパスワードが違います', { message: 'the wrong-password message' });
    assert.ok(await locked(app));
    for (let tries = 2; tries <= 5; tries++) await unlockWith(app, `wrong ${tries}`);
    await unlockWith(app, master);
    await waitFor(async () => /お待ちください$/.test(await textOf(app, '#unlockMessage')), { message: 'the wait after five wrong tries' });
    assert.ok(await locked(app), 'the right password waits too');
    assert.equal(await storedAccountsText(app), sealed, 'the stored value is untouched');
    await waitFor(async () => {
      await unlockWith(app, master);
      return !(await locked(app));
    }, { timeout: 20000, interval: 1000, message: 'an unlock once the wait is over' });
    await waitForCards(app, 1);
  });

  test('Ctrl+L with the entry form open locks at once; after unlocking, a toast says the form was not saved', async () => {
    await click(app, 'header button:last-of-type');
    await waitFor(() => isShown(app, '#modal'), { message: 'the entry form' });
    await typeInto(app, '#fService', 'half typed');
    await pressKeys(app, 'ctrl+l');
    await untilLocked(app, 'Ctrl+L');
    assert.equal(await isShown(app, '#modal'), false);
    await unlockWith(app, master);
    await untilUnlocked(app);
    await waitFor(async () => (await textOf(app, '#toast')) === 'ロックしたため、入力途中の内容は保存されませんでした', { message: 'the toast' });
    await waitForCards(app, 1);
  });

  test('a lock right after Enter saved the form, or with the form unchanged, throws nothing away and says nothing of it', async () => {
    const discarded = 'ロックしたため、入力途中の内容は保存されませんでした';
    const lockAndUnlock = async (...keys) => {
      await runScript(app, "document.getElementById('toast').textContent = ''");
      await pressKeys(app, ...keys);
      await untilLocked(app, keys.join(' '));
      await unlockWith(app, master);
      await untilUnlocked(app);
      await waitForCards(app, 1);
    };
    await click(app, '#card-0 .icon-edit');
    await waitFor(() => isShown(app, '#modal'), { message: 'the entry form' });
    await click(app, '#fMemo');
    await pressKeys(app, 'ctrl+a');
    await typeText(app, 'saved memo');
    await waitFor(() => runScript(app, "return fMemo.value === 'saved memo'"), { message: 'the typed memo' });
    // Enter in the memo adds a line; in the service field it saves.
    await click(app, '#fService');
    await lockAndUnlock('Return', 'ctrl+l');
    assert.notEqual(await textOf(app, '#toast'), discarded, 'after a save');
    await waitFor(async () => (await cardTitles(app))[0] === record.service, { message: 'the card' });
    await openCard(app, 0);
    assert.equal(await textOf(app, '#body-0 .card-text-box.select-text'), 'saved memo');

    await click(app, '#card-0 .icon-edit');
    await waitFor(() => isShown(app, '#modal'), { message: 'the entry form' });
    await lockAndUnlock('ctrl+l');
    assert.notEqual(await textOf(app, '#toast'), discarded, 'after an unchanged form');

    // The record as the later tests expect it.
    await click(app, '#card-0 .icon-edit');
    await waitFor(() => isShown(app, '#modal'), { message: 'the entry form' });
    await click(app, '#fMemo');
    await pressKeys(app, 'ctrl+a');
    await typeText(app, record.memo);
    await waitFor(() => runScript(app, 'return fMemo.value === arguments[0]', record.memo), { message: 'the typed memo' });
    await click(app, '#fService');
    await pressKeys(app, 'Return');
    await waitFor(async () => !(await isShown(app, '#modal')), { message: 'the form to close' });
    if (!(await runScript(app, "return document.getElementById('wrap-0').classList.contains('is-open')"))) await openCard(app, 0);
    await waitFor(async () => (await textOf(app, '#body-0 .card-text-box.select-text')) === record.memo, { message: 'the memo back' });
    await click(app, '#card-0 .truncate');
    await waitFor(async () => !(await runScript(app, "return document.getElementById('wrap-0').classList.contains('is-open')")), { message: 'card 0 to close' });
  });

  test('the desktop screen saver starting locks the list and takes a copied password off the clipboard', async () => {
    await openCard(app, 0);
    await click(app, '#card-0 .flex.gap-2 button:last-child');
    await waitFor(async () => (await readClipboard()) === 'Engine#1843', { message: 'the password on the clipboard' });
    execFileSync('gdbus', ['emit', '--session', '--object-path', '/org/gnome/ScreenSaver', '--signal',
      'org.gnome.ScreenSaver.ActiveChanged', 'true']);
    await untilLocked(app, 'the screen saver started');
    // The shipped clipboard time is half a minute: this is the lock's doing.
    await waitFor(async () => (await readClipboard()) === null, { message: 'the clipboard emptied' });
    await unlockWith(app, master);
    await untilUnlocked(app);
  });

  test('a lock while the export\'s save dialog is open closes the dialog, and nothing is exported', async () => {
    await recordMessages(app);
    await openSettings(app);
    await click(app, '#settingsModal button[data-action="exportData"]');
    await waitFor(() => isShown(app, '#exportConfirm'), { message: 'the export confirmation' });
    await click(app, '#exportConfirmYes');
    // No answer queued: the real save dialog shows.
    await waitFor(async () => (await dialogWindowsOf(app.pid)).length > 0, { message: 'the save dialog' });
    execFileSync('gdbus', ['emit', '--session', '--object-path', '/org/gnome/ScreenSaver', '--signal',
      'org.gnome.ScreenSaver.ActiveChanged', 'true']);
    await untilLocked(app, 'the screen saver started');
    await waitFor(async () => (await dialogWindowsOf(app.pid)).length === 0, { message: 'the save dialog to close' });
    await unlockWith(app, master);
    await untilUnlocked(app);
    await waitForCards(app, 1);
    assert.deepEqual((await messages(app)).filter((line) => line.startsWith('alert')), [], 'no export reported');
  });

  test('changing the password needs the current one; the old one no longer opens', async () => {
    await openSettings(app);
    await click(app, '#btnChangeMaster');
    await waitFor(() => isShown(app, '#vaultModal'), { message: 'the change dialog' });
    await typeInto(app, '#vaultCurrent', 'not it');
    await typeInto(app, '#vaultNew', newMaster);
    await typeInto(app, '#vaultRepeat', newMaster);
    await pressKeys(app, 'Return');
    await waitFor(async () => (await textOf(app, '#vaultMessage')) === 'マスターパスワードが違います', { message: 'the refusal' });
    await typeInto(app, '#vaultCurrent', master);
    await pressKeys(app, 'Return');
    await waitFor(async () => !(await isShown(app, '#vaultModal')), { message: 'the dialog to close' });
    await pressKeys(app, 'Escape');
    await pressKeys(app, 'ctrl+l');
    await untilLocked(app, 'Ctrl+L');
    await unlockWith(app, master);
    await waitFor(async () => (await textOf(app, '#unlockMessage')) === 'マスターパスワードが違います', { message: 'the old password refused' });
    await unlockWith(app, newMaster);
    await untilUnlocked(app);
  });

  test('an export asks first that the file is not protected; an import goes into the sealed list', async () => {
    await recordMessages(app);
    queueDialogAnswers(app.dirs, csvFile('out.csv'));
    await openSettings(app);
    await click(app, '#settingsModal button[data-action="exportData"]');
    await waitFor(() => isShown(app, '#exportConfirm'), { message: 'the export confirmation' });
    await click(app, '#exportConfirmYes');
    await waitForMessage(app, /^alert エクスポートが完了しました$/);
    assert.match(readFileSync(csvFile('out.csv'), 'utf8'), /Quietmail/);

    writeFileSync(csvFile('in.csv'), '"サービス名","ID","パスワード","メモ"\n"Inkwell","grace@example.com","Cobol1959","second"\n');
    queueDialogAnswers(app.dirs, csvFile('in.csv'));
    await openSettings(app);
    await click(app, '#settingsModal button[data-action="importData"]');
    // The hand-made file's password is clear text, imported as typed once the user says so.
    await answerImportQuestion(app, true);
    await waitForMessage(app, /^alert インポートが完了しました。追加: 1件$/);
    await waitForCards(app, 2);
    const imported = { service: 'Inkwell', id: 'grace@example.com', pass: scramble('Cobol1959', key), memo: 'second' };
    await waitFor(async () => {
      const text = readMirror(app);
      return text !== null && text === (await storedAccountsText(app));
    }, { message: 'both places to hold the same sealing' });
    assertSealed(await storedAccountsText(app), [record, imported], 'local storage after the import');
  });

  test('turning it off needs the current password and writes the list back in the plain form', async () => {
    await openSettings(app);
    await click(app, '#vaultToggle');
    await waitFor(() => isShown(app, '#vaultModal'), { message: 'the dialog' });
    await typeInto(app, '#vaultCurrent', newMaster);
    await pressKeys(app, 'Return');
    await waitFor(async () => !(await isShown(app, '#vaultModal')), { message: 'the dialog to close' });
    const list = JSON.parse(await storedAccountsText(app));
    assert.equal(list.length, 2);
    assert.deepEqual(list[0], record);
    await waitFor(() => readMirror(app) === JSON.stringify(list, null, 2), { message: 'the plain passwords.json' });
    await reloadPage(app);
    assert.equal(await locked(app), false);
    await waitForCards(app, 2);
  });

  test('a list sealed elsewhere in the format starts locked and opens with its password', async () => {
    await startWith(app, readFileSync(new URL('./fixtures/sealed-list.json', import.meta.url), 'utf8'));
    await untilLocked(app, 'a start with a sealed list');
    await unlockWith(app, 'fixture password');
    await untilUnlocked(app);
    await waitForCards(app, 1);
    assert.match(await textOf(app, '#list'), /Fixture/);
  });

  test('a sealed list that does not open is kept byte for byte', async () => {
    const good = JSON.parse(readFileSync(new URL('./fixtures/sealed-list.json', import.meta.url), 'utf8'));
    const damaged = JSON.stringify({ ...good, ciphertext: good.ciphertext.replace(/^./, (c) => (c === 'A' ? 'B' : 'A')) });
    const later = JSON.stringify({ ...good, version: 2 }, null, 2);
    for (const [value, message] of [
      [damaged, 'マスターパスワードが違います'],
      [later, 'このバージョンのアプリでは開けない形式で保存されています。データは書き換えずにそのまま残してあります。'],
      ['{"format": "quillbox-sealed", "version": 1}', '保存されているデータが壊れているため開けません。データは書き換えずにそのまま残してあります。'],
    ]) {
      await startWith(app, value);
      await untilLocked(app, 'a start with an unopenable list');
      await unlockWith(app, 'fixture password');
      await waitFor(async () => (await textOf(app, '#unlockMessage')) === message, { message });
      assert.equal(await storedAccountsText(app), value);
    }
  });
});

describe('the inactivity lock', () => {
  // "1 minute" of the settings file, with the test build's minute of 500 ms.
  const app = appForSuite({
    args: ['--lock-minute-ms=500'],
    prepare: (dirs) => {
      mkdirSync(dirs.appData, { recursive: true });
      writeFileSync(join(dirs.appData, 'config.json'), JSON.stringify({ theme: 'dark', autoLockMinutes: 1 }, null, 2));
    },
  });
  before(() => startWith(app, readFileSync(new URL('./fixtures/sealed-list.json', import.meta.url), 'utf8')));

  test('locks after the chosen time without input, shown as the setting', async () => {
    await untilLocked(app, 'a start with a sealed list');
    await unlockWith(app, 'fixture password');
    await untilUnlocked(app);
    assert.equal(await runScript(app, 'return autoLockSelect.value'), '1');
    await untilLocked(app, 'a minute without input');
  });
});
