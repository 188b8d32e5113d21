// The application at home on GNOME's Wayland compositor, driven with real input as on X11 (run in
// the session scripts/headless-wayland.sh makes): it starts, saves, turns protection on in the
// host's dialog, locks and unlocks in the host's view; a copied
// password is marked secret and leaves the clipboard, with the window focused or not, and when the
// application quits before its time, unless something else was copied since. The compositor keeps
// a copy of whatever text a program offers on the clipboard, and serves it once that program stops
// offering it; these checks catch the password coming back from there.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

import { click, isShown, pressKeys, quitApp, runScript, startApp, typeText } from '../e2e/support/app.mjs';
import { createDataDirs, removeDataDirs } from '../e2e/support/data-dirs.mjs';
import { isRunning } from '../e2e/support/processes.mjs';
import { pageStartedExpression } from '../e2e/support/page-start.mjs';
import { waitFor } from '../e2e/support/wait.mjs';
import { copyOnWayland, onWayland, openAnotherWindow, readWaylandClipboard } from '../e2e/support/wayland.mjs';
import {
  buildScramblingKey, fillAndSave, openCard, openSettings, scramble, startWith, waitForCards, waitForMirror,
} from '../e2e/page-helpers.mjs';

if (!onWayland) throw new Error('run in the session of scripts/headless-wayland.sh');

const key = buildScramblingKey();
// The shipped half minute, shortened for the test by a switch of the test build.
const clearAfterMs = 4000;
const password = 'Wl-S3cret-ÿ';
const master = 'tarnished quill 42';
const readMirrorText = (dirs) => {
  const file = join(dirs.documents, 'passwords.json');
  return existsSync(file) ? readFileSync(file, 'utf8') : null;
};
const record = { service: 'Mail', id: 'me@example.com', pass: scramble(password, key), memo: '' };
// Each read of the clipboard briefly takes the focus (wl-paste shows a window of its own to get
// one), so the clipboard is polled gently.
const gently = { interval: 400, timeout: clearAfterMs + 15000 };

async function copyPassword(app) {
  await openCard(app, 0);
  await click(app, '#card-0 .flex.gap-2 button:last-child');
  await waitFor(async () => (await readWaylandClipboard()) === password, { ...gently, message: 'the password on the clipboard' });
}

async function endWithCtrlQ(app) {
  await pressKeys(app, 'ctrl+q');
  await waitFor(() => !isRunning(app.pid), { timeout: 15000, message: 'the application to exit after Ctrl+Q' });
  app.driverProcess.kill('SIGTERM');
}

describe('on GNOME Wayland', () => {
  const dirs = createDataDirs();
  let app;
  before(async () => {
    app = await startApp(dirs, { args: [`--clipboard-clear-ms=${clearAfterMs}`] });
  });
  after(async () => {
    if (app && isRunning(app.pid)) await quitApp(app);
    removeDataDirs(dirs);
  });

  test('starts, and a new entry reaches passwords.json', async () => {
    await startWith(app, []);
    const entry = { service: 'Wayland', id: 'wl@example.com', pass: 'typed-on-wayland', memo: '' };
    await click(app, 'header button[data-action="startNewEntry"]');
    await waitFor(() => isShown(app, '#modal'), { message: 'the entry form' });
    await fillAndSave(app, entry);
    await waitForMirror(app, [{ ...entry, pass: scramble(entry.pass, key) }]);
  });

  test('a copied password is marked secret and leaves the clipboard while another window has the focus', async () => {
    await startWith(app, [record]);
    await waitForCards(app, 1);
    await copyPassword(app);
    assert.equal(await readWaylandClipboard('x-kde-passwordManagerHint'), 'secret');
    const other = openAnotherWindow();
    try {
      // The window lost the focus before the time ran out: the compositor refuses it a clipboard
      // change then, and the password must not come back from the compositor's copy.
      await waitFor(async () => (await readWaylandClipboard()) !== password, { ...gently, message: 'the password gone' });
      assert.notEqual(await readWaylandClipboard(), password);
    } finally {
      other.kill();
    }
    // Back in the window, the clipboard is given up for good: nothing left for the compositor to serve.
    await click(app, '#card-0 .truncate');
    await waitFor(async () => (await readWaylandClipboard()) === null, { ...gently, message: 'an empty clipboard' });
  });

  test('a copied password leaves the clipboard while the window keeps the focus', async () => {
    await copyPassword(app);
    await waitFor(async () => (await readWaylandClipboard()) === null, { ...gently, message: 'an empty clipboard' });
  });

  test('quitting before the time takes a copied password off, and leaves a later copy from elsewhere', async () => {
    await startWith(app, [record]);
    await waitForCards(app, 1);
    await copyPassword(app);
    await endWithCtrlQ(app);
    assert.equal(await readWaylandClipboard(), null, 'the password is gone with the application');

    app = await startApp(dirs, { args: [`--clipboard-clear-ms=${clearAfterMs}`] });
    await startWith(app, [record]);
    await waitForCards(app, 1);
    await copyPassword(app);
    await copyOnWayland('copied elsewhere');
    await waitFor(async () => (await readWaylandClipboard()) === 'copied elsewhere', { ...gently, message: 'the other copy' });
    await click(app, '#card-0 .truncate');
    await endWithCtrlQ(app);
    assert.equal(await readWaylandClipboard(), 'copied elsewhere');
  });

  test('turns protection on in the host\'s dialog, locks with Ctrl+L and unlocks in the host\'s view', async () => {
    app = await startApp(dirs, { args: [`--clipboard-clear-ms=${clearAfterMs}`] });
    await startWith(app, [record]);
    await waitForCards(app, 1);
    await openSettings(app);
    await click(app, '#vaultToggle');
    // The host's dialog takes the focus from the page; keys then go to its entries.
    await waitFor(() => runScript(app, 'return !document.hasFocus()'), { message: 'the host\'s dialog focused' });
    await pressKeys(app, 'ctrl+a', 'BackSpace');
    await typeText(app, master);
    await pressKeys(app, 'Tab', 'ctrl+a', 'BackSpace');
    await typeText(app, master);
    await pressKeys(app, 'Return');
    const vaultFile = join(dirs.appData, 'vault.json');
    await waitFor(() => existsSync(vaultFile) && readMirrorText(dirs) === readFileSync(vaultFile, 'utf8'),
      { timeout: 30000, message: 'vault.json and a sealed passwords.json' });
    await waitFor(() => runScript(app, 'return document.hasFocus()'), { message: 'the page focused again' });
    await pressKeys(app, 'ctrl+l');
    // A driven view's page is emptied rather than its process ended.
    await waitFor(() => runScript(app, 'return document.getElementById("list") === null').catch(() => false),
      { message: 'the page gone after Ctrl+L' });
    // The unlock view has the focus; a try typed while the last one is still answered is dropped.
    await waitFor(async () => {
      await pressKeys(app, 'ctrl+a', 'BackSpace');
      await typeText(app, master);
      await pressKeys(app, 'Return');
      return waitFor(() => runScript(app, `return ${pageStartedExpression}`).catch(() => false), { timeout: 5000, message: 'the page' })
        .catch(() => false);
    }, { timeout: 40000, interval: 0, message: 'the page shown again after the unlock' });
    await waitForCards(app, 1);
  });
});
