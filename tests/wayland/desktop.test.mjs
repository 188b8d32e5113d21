// The application at home on GNOME's Wayland compositor, driven with real input as on X11 (run in
// the session scripts/headless-wayland.sh makes): it starts, saves, locks and unlocks; a copied
// password is marked secret and leaves the clipboard, with the window focused or not, and when the
// application quits before its time, unless something else was copied since. The compositor keeps
// a copy of whatever text a program offers on the clipboard, and serves it once that program stops
// offering it; these checks catch the password coming back from there.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';

import { click, isShown, pressKeys, quitApp, runScript, startApp, typeText } from '../e2e/support/app.mjs';
import { createDataDirs, removeDataDirs } from '../e2e/support/data-dirs.mjs';
import { isRunning } from '../e2e/support/processes.mjs';
import { waitFor } from '../e2e/support/wait.mjs';
import { copyOnWayland, onWayland, openAnotherWindow, readWaylandClipboard } from '../e2e/support/wayland.mjs';
import { buildScramblingKey, fillAndSave, openCard, scramble, startWith, waitForCards, waitForMirror } from '../e2e/page-helpers.mjs';

if (!onWayland) throw new Error('run in the session of scripts/headless-wayland.sh');

const key = buildScramblingKey();
// The shipped half minute, shortened for the test by a switch of the test build.
const clearAfterMs = 4000;
const password = 'Wl-S3cret-ÿ';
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

  test('locks with Ctrl+L and unlocks with the master password typed', async () => {
    await startWith(app, readFileSync(new URL('../e2e/fixtures/sealed-list.json', import.meta.url), 'utf8'));
    await waitFor(() => isShown(app, '#lockScreen'), { message: 'the unlock screen' });
    await waitFor(() => runScript(app, 'return document.activeElement?.id === "unlockPassword"'), { message: 'the focus in the unlock field' });
    await typeText(app, 'fixture password');
    await pressKeys(app, 'Return');
    await waitFor(async () => !(await isShown(app, '#lockScreen')), { message: 'the unlock screen to go' });
    await waitForCards(app, 1);
    await pressKeys(app, 'ctrl+l');
    await waitFor(() => isShown(app, '#lockScreen'), { message: 'the unlock screen after Ctrl+L' });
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
});
