// The real GTK file chooser, driven with X input as a user would: a file picked outside every
// scope is readable for the rest of the run, and refused again after a restart.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as pause } from 'node:timers/promises';

import { quitApp, restartApp, runScript, startApp } from './support/app.mjs';
import { bridgeCall } from './support/bridge-calls.mjs';
import { createDataDirs, removeDataDirs } from './support/data-dirs.mjs';
import { stopAnsweringDialogs } from './support/dialog-answers.mjs';
import { dialogWindowsOf } from './support/native-windows.mjs';
import { waitFor } from './support/wait.mjs';
import * as x11 from './support/x11.mjs';

// GTK's location entry needs a moment to open after Ctrl+L and to take the typed path; nothing
// in the page or on the X server shows when it is ready, so these two pauses are fixed.
const chooserSettleMs = 300;

describe('the real open dialog', () => {
  let app;
  let dirs;
  let picked;
  before(async () => {
    stopAnsweringDialogs();
    dirs = createDataDirs();
    mkdirSync(join(dirs.root, 'outside'), { recursive: true });
    picked = join(dirs.root, 'outside', 'accounts.csv');
    writeFileSync(picked, 'service,id,pass,memo\nMail,ada,x,\n');
    app = await startApp(dirs);
  });
  after(async () => {
    await quitApp(app);
    removeDataDirs(dirs);
  });

  test('a file picked in the chooser is granted for this run only', async () => {
    assert.deepEqual(await bridgeCall(app, 'hostBridge.fs.readTextFile(arguments[0])', picked), {
      rejection: `forbidden path: ${picked}`,
      type: 'string',
    });
    await runScript(
      app,
      `window.__answer = undefined;
       hostBridge.dialog.open({ multiple: false, filters: [{ name: 'CSV', extensions: ['csv'] }] })
         .then((path) => (window.__answer = path), (failure) => (window.__answer = 'failed: ' + failure));`,
    );
    const chooser = await waitFor(async () => (await dialogWindowsOf(app.pid))[0], {
      message: 'the file chooser to show',
    });
    await x11.pressKeys(chooser, 'ctrl+l');
    await pause(chooserSettleMs);
    await x11.typeText(chooser, picked);
    await pause(chooserSettleMs);
    await x11.pressKeys(chooser, 'Return');
    await waitFor(() => runScript(app, 'return window.__answer !== undefined'), { message: 'the dialog to answer' });
    assert.equal(await runScript(app, 'return window.__answer'), picked);
    assert.deepEqual(await bridgeCall(app, 'hostBridge.fs.readTextFile(arguments[0])', picked), {
      value: 'service,id,pass,memo\nMail,ada,x,\n',
    });

    await quitApp(app);
    app = await restartApp(app);
    assert.deepEqual(await bridgeCall(app, 'hostBridge.fs.readTextFile(arguments[0])', picked), {
      rejection: `forbidden path: ${picked}`,
      type: 'string',
    });
  });
});
