// What the host waits for when the user quits: `finishPendingWrites()` settles only once the copy
// in Documents and config.json hold every change made before it was called, including one made in
// the same moment, before the page had sent anything to the host.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';

import { runScript } from './support/app.mjs';
import { waitFor } from './support/wait.mjs';
import { appForSuite, configPath, readMirror, startWith, waitForCards } from './page-helpers.mjs';

const record = (service) => ({ service, id: 'me', pass: 'cHc=', memo: '' });

// Runs `change` (script text) and, in the same task, asks for the pending writes; resolves once
// their promise has settled, with how it settled.
const changeThenFinish = (app, change) =>
  app.driver.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     ${change}
     window.finishPendingWrites().then(() => done('settled'), () => done('rejected'));`,
  );

describe('finishing the pending writes', () => {
  const app = appForSuite();

  test('waits for the copy of a change just made and for a config.json write', async () => {
    const [alpha, beta] = [record('Alpha'), record('Beta')];
    await startWith(app, [alpha, beta]);
    await waitForCards(app, 2);
    assert.equal(readMirror(app), null);

    // The deletion writes local storage and decides on its copy before the click returns.
    const settled = await changeThenFinish(app, "window.deleteItem(0); document.getElementById('btnConfirmDelete').click();");
    assert.equal(settled, 'settled');
    assert.equal(readMirror(app), JSON.stringify([beta], null, 2));

    // The settings have been loaded once the stored theme is shown: the page knows config.json's path.
    const theme = await waitFor(() => runScript(app, 'return document.documentElement.dataset.theme'), { message: 'the stored theme' });
    assert.equal(await changeThenFinish(app, 'window.toggleTheme();'), 'settled');
    const toggled = theme === 'dark' ? 'light' : 'dark';
    assert.equal(JSON.parse(readFileSync(configPath(app), 'utf8')).theme, toggled);
  });
});
