// The real GTK file chooser, driven with X input as a user would: a file picked outside every
// scope is readable for the rest of the run, and refused again after a restart.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { quitApp, restartApp, runScript } from './support/app.mjs';
import { bridgeCall } from './support/bridge-calls.mjs';
import { answerFileChooser } from './support/file-chooser.mjs';
import { waitFor } from './support/wait.mjs';
import { appForSuite } from './page-helpers.mjs';

describe('the real open dialog', () => {
  let picked;
  const app = appForSuite({
    prepare: (dirs) => {
      mkdirSync(join(dirs.root, 'outside'), { recursive: true });
      picked = join(dirs.root, 'outside', 'accounts.csv');
      writeFileSync(picked, 'service,id,pass,memo\nMail,ada,x,\n');
    },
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
    await answerFileChooser(app.pid, picked);
    await waitFor(() => runScript(app, 'return window.__answer !== undefined'), { message: 'the dialog to answer' });
    assert.equal(await runScript(app, 'return window.__answer'), picked);
    assert.deepEqual(await bridgeCall(app, 'hostBridge.fs.readTextFile(arguments[0])', picked), {
      value: 'service,id,pass,memo\nMail,ada,x,\n',
    });

    await quitApp(app);
    Object.assign(app, await restartApp(app));
    assert.deepEqual(await bridgeCall(app, 'hostBridge.fs.readTextFile(arguments[0])', picked), {
      rejection: `forbidden path: ${picked}`,
      type: 'string',
    });
  });
});
