// Master password protection as a user meets it, with real typed input into the host's own
// widgets: turning it on in the host's dialog (8 characters at least, two equal entries), vault.json
// and the sealed passwords.json, the lock ending the page's web process and the native unlock view
// taking its place, a wrong password, the right one bringing the list back, changing the password
// and turning protection off. No page script can keep the list open: a page whose every window
// function is replaced is locked all the same by Ctrl+L, the screen saver, logind's session lock
// and its sleep, and the inactivity timer, and what it tries to store after the lock never
// reaches vault.json.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';

import { click, isShown, runScript } from './support/app.mjs';
import { readClipboard } from './support/clipboard.mjs';
import { startFakeLogind } from './support/fake-logind.mjs';
import { dialogWindowsOf } from './support/native-windows.mjs';
import { pageStartedExpression } from './support/page-start.mjs';
import { waitFor } from './support/wait.mjs';
import * as x11 from './support/x11.mjs';
import {
  appForSuite, buildScramblingKey, openCard, openSettings, readMirror, scramble, startWith, storedAccountsText,
  waitForCards,
} from './page-helpers.mjs';

const key = buildScramblingKey();
const record = { service: 'Quietmail', id: 'ada.lovelace@example.com', pass: scramble('Engine#1843', key), memo: 'notes on the engine' };
const master = 'tarnished quill 42';
const newMaster = 'brass lantern 7x';

const vaultFile = (app) => join(app.dirs.appData, 'vault.json');
const readVault = (app) => (existsSync(vaultFile(app)) ? readFileSync(vaultFile(app), 'utf8') : null);

const csvFilesUnder = (folder) => readdirSync(folder, { recursive: true }).filter((name) => String(name).endsWith('.csv'));

function assertSealed(text, where) {
  assert.ok(text, `${where} holds something`);
  assert.equal(JSON.parse(text).format, 'quillbox-sealed', where);
  for (const clear of [record.service, record.id, record.memo, record.pass, 'Engine#1843']) {
    for (const form of [clear, Buffer.from(clear).toString('base64')]) assert.ok(!text.includes(form), `${where} holds ${form}`);
  }
}

const pageStarted = (app) => runScript(app, `return ${pageStartedExpression}`).catch(() => false);

async function hostDialog(app, title) {
  return waitFor(async () => (await dialogWindowsOf(app.pid, title))[0], { message: `the host's dialog "${title}"` });
}

async function untilDialogGone(app, title) {
  // Deriving a key takes about a second, twice when the password changes: longer on a busy machine.
  await waitFor(async () => (await dialogWindowsOf(app.pid, title)).length === 0, { timeout: 30000, message: `"${title}" to close` });
}

// Types `fields` into the dialog's entries from the first on, each replacing what was there.
async function fillDialog(windowId, fields) {
  for (const [index, text] of fields.entries()) {
    if (index > 0) await x11.pressKeys(windowId, 'Tab');
    await x11.pressKeys(windowId, 'ctrl+a', 'BackSpace');
    await x11.typeText(windowId, text);
  }
}

// A driven view's page is emptied rather than its process ended (the driver's session would end
// with it): the page is gone, and the test's own page state with it.
async function untilLocked(app, cause) {
  await waitFor(() => runScript(app, 'return document.getElementById("list") === null').catch(() => false),
    { message: `the page to go after ${cause}` });
  assert.equal(await pageStarted(app), false, 'no page is shown');
}

// The unlock view has the focus: the password and Enter go straight in. A try typed while the last
// one is still being answered is dropped, so a wrong one is answered before the next is typed.
async function tryPassword(app, password) {
  await x11.pressKeys(app.windowId, 'ctrl+a', 'BackSpace');
  await x11.typeText(app.windowId, password);
  await x11.pressKeys(app.windowId, 'Return');
}

async function unlockWith(app, password) {
  await waitFor(async () => {
    await tryPassword(app, password);
    return waitFor(() => pageStarted(app), { timeout: 5000, message: 'the page' }).catch(() => false);
  }, { timeout: 40000, interval: 0, message: 'the page shown again after the unlock' });
  await waitForCards(app, 1);
}

// The page's every window function, the lock among them, replaced by one that does nothing; the
// constructors and timers stay, which the driver's own scripts need.
const replaceEverything = `window.__store = hostBridge.vault.store;
  for (const name of Object.getOwnPropertyNames(window)) {
    if (!/^[a-z]/.test(name) || name === 'setTimeout' || name === 'clearTimeout') continue;
    try { if (typeof window[name] === 'function') window[name] = () => {}; } catch {}
  }`;

// After a lock the document that took the page's place still reaches the bridge: the host refuses it.
async function assertNothingStoredAfterLock(app, before) {
  assert.equal(await runScript(app, `return hostBridge.vault.store('[{"service":"Planted after the lock"}]')
    .then(() => 'stored', String)`), 'vault: not allowed while locked');
  assert.equal(readVault(app), before, 'nothing reached vault.json after the lock');
}

async function turnOn(app) {
  await openSettings(app);
  await click(app, '#vaultToggle');
  const dialog = await hostDialog(app, 'マスターパスワードを設定');
  await fillDialog(dialog, [master, master]);
  await x11.pressKeys(dialog, 'Return');
  await untilDialogGone(app, 'マスターパスワードを設定');
  await waitFor(() => readMirror(app) === readVault(app), { message: 'the sealed passwords.json' });
}

describe('master password protection, typed into the host', () => {
  // logind on a bus of the test's own, there before the application asks it for its session.
  let logind;
  before(async () => {
    logind = await startFakeLogind();
  });
  after(() => logind?.stop());
  const app = appForSuite();

  test('turning it on takes 8 characters and two equal entries, then seals vault.json and the copy', async () => {
    await startWith(app, [record]);
    await waitForCards(app, 1);
    await openSettings(app);
    await click(app, '#vaultToggle');
    const dialog = await hostDialog(app, 'マスターパスワードを設定');
    await fillDialog(dialog, ['short7x', 'short7x']);
    await x11.pressKeys(dialog, 'Return');
    await fillDialog(dialog, [master, `${master}x`]);
    await x11.pressKeys(dialog, 'Return');
    assert.equal(readVault(app), null, 'a short or unmatched password turns nothing on');
    await fillDialog(dialog, [master, master]);
    await x11.pressKeys(dialog, 'Return');
    await untilDialogGone(app, 'マスターパスワードを設定');
    await waitFor(() => readMirror(app) === readVault(app), { message: 'the sealed passwords.json' });
    assertSealed(readVault(app), 'vault.json');
    assert.equal(await storedAccountsText(app), null, 'local storage keeps no list');
    assert.equal(await runScript(app, 'return vaultToggle.getAttribute("aria-checked")'), 'true');
    await waitForCards(app, 1);
  });

  test('Ctrl+L ends the page; a wrong password opens nothing; the right one brings the list back', async () => {
    const sealed = readVault(app);
    await x11.pressKeys(app.windowId, 'ctrl+l');
    await untilLocked(app, 'Ctrl+L');
    await tryPassword(app, 'not the password');
    await unlockWith(app, master);
    assert.equal(readVault(app), sealed, 'unlocking at today\'s costs writes nothing');
  });

  test('a page that replaces every window function is locked all the same, and stores nothing after', async () => {
    await openCard(app, 0);
    await click(app, '#card-0 .flex.gap-2 button:last-child');
    await waitFor(async () => (await readClipboard()) === 'Engine#1843', { message: 'the password on the clipboard' });
    for (const lock of [
      () => x11.pressKeys(app.windowId, 'ctrl+l'),
      () => execFileSync('gdbus', ['emit', '--session', '--object-path', '/org/gnome/ScreenSaver', '--signal',
        'org.gnome.ScreenSaver.ActiveChanged', 'true']),
      () => execFileSync('gdbus', ['emit', '--session', '--object-path', '/ScreenSaver', '--signal',
        'org.freedesktop.ScreenSaver.ActiveChanged', 'true']),
      () => logind.send('lock'),
      () => logind.send('sleep'),
    ]) {
      const sealed = readVault(app);
      await runScript(app, replaceEverything);
      await lock();
      await untilLocked(app, 'a lock the page could not refuse');
      await assertNothingStoredAfterLock(app, sealed);
      await unlockWith(app, master);
    }
    await waitFor(async () => (await readClipboard()) === null, { message: 'the copied password gone with the first lock' });
  });

  test('the bridge offers no step without the host\'s dialog', async () => {
    const names = await runScript(app, 'return Object.keys(hostBridge.vault).sort()');
    assert.deepEqual(names, ['changePassword', 'forgetStoredList', 'lock', 'opened', 'state', 'store', 'turnOff', 'turnOn']);
    assert.equal(await runScript(app, 'return hostBridge.vault.turnOn("[]").then(() => "done", String)'),
      'vault: not allowed while unlocked');
    assert.equal(await runScript(app, 'return hostBridge.vault.opened().then(() => "handed over again", String)'),
      'vault: the opened list was handed over already');
  });

  test('a lock while the export\'s save dialog is open closes the dialog, and nothing is exported', async () => {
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
    // The page, and whatever it would have reported, ended with the lock: the files tell.
    assert.deepEqual(csvFilesUnder(app.dirs.root), [], 'no CSV file written');
    assert.equal((await dialogWindowsOf(app.pid)).length, 0, 'no save dialog after the unlock');
  });

  test('changing the password needs the current one; the old one no longer opens', async () => {
    await openSettings(app);
    await click(app, '#btnChangeMaster');
    const dialog = await hostDialog(app, 'マスターパスワードを変更');
    await fillDialog(dialog, ['not it at all', newMaster, newMaster]);
    await x11.pressKeys(dialog, 'Return');
    await x11.pressKeys(dialog, 'Escape');
    await untilDialogGone(app, 'マスターパスワードを変更');
    assert.equal(JSON.parse(readVault(app)).format, 'quillbox-sealed');
    await click(app, '#btnChangeMaster');
    const again = await hostDialog(app, 'マスターパスワードを変更');
    await fillDialog(again, [master, newMaster, newMaster]);
    await x11.pressKeys(again, 'Return');
    await untilDialogGone(app, 'マスターパスワードを変更');
    await waitFor(() => readMirror(app) === readVault(app), { message: 'the copy sealed anew' });
    await x11.pressKeys(app.windowId, 'Escape');
    await x11.pressKeys(app.windowId, 'ctrl+l');
    await untilLocked(app, 'Ctrl+L');
    await tryPassword(app, master);
    await unlockWith(app, newMaster);
  });

  test('turning it off needs the current password and writes the list back readable', async () => {
    await openSettings(app);
    await click(app, '#vaultToggle');
    const dialog = await hostDialog(app, '保護を解除');
    await fillDialog(dialog, [newMaster]);
    await x11.pressKeys(dialog, 'Return');
    await untilDialogGone(app, '保護を解除');
    await waitFor(() => readMirror(app) === JSON.stringify([record], null, 2), { message: 'the readable passwords.json' });
    assert.equal(readVault(app), null);
    assert.deepEqual(JSON.parse(await storedAccountsText(app)), [record]);
  });
});

// The inactivity lock, its minute made two seconds by a switch of the test build: the default five
// minutes are ten seconds without key, pointer or scroll input.
describe('the inactivity lock, against a page that replaces every window function', () => {
  const app = appForSuite({ args: ['--lock-minute-ms=2000'] });

  test('ends the page after the chosen time without input, and nothing is stored after', async () => {
    await startWith(app, [record]);
    await waitForCards(app, 1);
    await turnOn(app);
    const sealed = readVault(app);
    assert.equal(await pageStarted(app), true, 'the page is still shown when its functions are replaced');
    await runScript(app, replaceEverything);
    // No input from here on: the host's timer, which the page cannot reach, ends the page.
    await waitFor(() => runScript(app, 'return document.getElementById("list") === null').catch(() => false),
      { timeout: 30000, message: 'the page to go after ten seconds without input' });
    assert.equal(await pageStarted(app), false, 'no page is shown');
    await assertNothingStoredAfterLock(app, sealed);
  });
});
