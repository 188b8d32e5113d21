// The Edit menu's shortcuts act on the page's focused text field (cut, copy, paste, select all,
// undo, redo), pressed as real keys.
import { before, describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { click, isShown, pressKeys, runScript, typeText } from './support/app.mjs';
import { runToEnd } from './support/processes.mjs';
import { waitFor } from './support/wait.mjs';
import { appForSuite } from './page-helpers.mjs';

const valueOf = (app, id) => runScript(app, `return document.getElementById(${JSON.stringify(id)}).value`);

async function untilValue(app, id, expected, step) {
  await waitFor(async () => (await valueOf(app, id)) === expected, {
    message: `#${id} to read ${JSON.stringify(expected)} after ${step}`,
  });
}

describe('Edit shortcuts in a text field', () => {
  const app = appForSuite();
  before(async () => {
    await click(app, 'header button:last-of-type');
    await waitFor(() => isShown(app, '#modal'), { message: 'the entry form' });
  });

  test('select all, cut, paste, copy into another field, undo and redo', async () => {
    await click(app, '#fService');
    await typeText(app, 'alpha beta');
    await untilValue(app, 'fService', 'alpha beta', 'typing');

    await pressKeys(app, 'ctrl+a', 'ctrl+x');
    await untilValue(app, 'fService', '', 'Ctrl+A, Ctrl+X');
    await pressKeys(app, 'ctrl+v');
    await untilValue(app, 'fService', 'alpha beta', 'Ctrl+V');

    await pressKeys(app, 'ctrl+a', 'ctrl+c');
    await click(app, '#fId');
    await pressKeys(app, 'ctrl+v');
    await untilValue(app, 'fId', 'alpha beta', 'Ctrl+C in one field and Ctrl+V in the other');

    await pressKeys(app, 'ctrl+z');
    await untilValue(app, 'fId', '', 'Ctrl+Z');
    await pressKeys(app, 'shift+ctrl+z');
    await untilValue(app, 'fId', 'alpha beta', 'Shift+Ctrl+Z');
    assert.equal(await valueOf(app, 'fService'), 'alpha beta');
  });
});

// GTK publishes an application's actions, and its windows', on the session bus, where any program
// of the user's could call them: a select-all and a copy there would put the open cards' texts on
// the clipboard, unmarked and never cleared.
async function gdbus(...args) {
  const result = await runToEnd('gdbus', args);
  assert.equal(result.code, 0, result.stderr);
  return result.stdout;
}

describe('the actions other programs see on the session bus', () => {
  const app = appForSuite();

  test('are the application\'s own, none of the window\'s editing', async () => {
    const name = app.dirs.applicationId;
    const root = `/${name.replaceAll('.', '/').replaceAll('-', '_')}`;
    const tree = await gdbus('introspect', '--session', '--dest', name, '--object-path', root, '--recurse', '--only-properties');
    const paths = [...tree.matchAll(/^\s*node (\S+)/gm)].map((match) => match[1]);
    assert.ok(paths.some((path) => path.startsWith(`${root}/window/`)), `a window among ${paths.join(', ')}`);
    const published = [];
    for (const path of paths) {
      const listing = await runToEnd('gdbus', ['call', '--session', '--dest', name, '--object-path', path, '--method', 'org.gtk.Actions.List']);
      if (listing.code === 0) published.push(...[...listing.stdout.matchAll(/'([^']+)'/g)].map((match) => match[1]));
    }
    for (const action of ['copy', 'cut', 'paste', 'select-all', 'undo', 'redo']) {
      assert.ok(!published.includes(action), `"${action}" published among ${published.join(', ')}`);
    }
    assert.ok(published.includes('quit'), `the application's own actions stay: ${published.join(', ')}`);
  });
});
