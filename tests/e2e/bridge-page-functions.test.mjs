// What the host replaces in the page: `alert` as a native message box that does not wait, and
// clicks on links that would open a new browsing context, which go to the user's browser.
import { before, describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { appForSuite, buildDonationUrl, installFakeBrowser } from './page-helpers.mjs';
import { click, findElement, runScript } from './support/app.mjs';
import { dialogWindowsOf, visibleWindowsOf } from './support/native-windows.mjs';
import { runToEnd } from './support/processes.mjs';
import { waitFor } from './support/wait.mjs';
import * as x11 from './support/x11.mjs';

describe('alert', () => {
  const app = appForSuite();

  test('returns at once and leaves one native box titled Quillbox per call', async () => {
    const order = await runScript(
      app,
      `const order = [];
       alert('エクスポート完了');
       order.push('after the first');
       alert('二つ目');
       order.push('after the second');
       return order;`,
    );
    assert.deepEqual(order, ['after the first', 'after the second']);

    const boxes = await waitFor(
      async () => {
        const windows = (await visibleWindowsOf(app.pid, '^Quillbox$')).filter((id) => id !== app.windowId);
        return windows.length === 2 ? windows : null;
      },
      { message: 'two message boxes' },
    );
    assert.deepEqual((await dialogWindowsOf(app.pid, '^Quillbox$')).sort(), [...boxes].sort());
    // The page keeps running while the boxes are open.
    assert.equal(await runScript(app, 'return 6 * 7'), 42);

    for (const box of boxes) {
      await x11.pressKeys(box, 'Return');
      await waitFor(async () => !(await visibleWindowsOf(app.pid, '^Quillbox$')).includes(box), {
        message: 'the box to close',
      });
    }
    assert.deepEqual(await visibleWindowsOf(app.pid, '^Quillbox$'), [app.windowId]);
  });
});

describe('links that open a new browsing context', () => {
  let openedAddresses;
  const app = appForSuite({ prepare: (dirs) => (openedAddresses = installFakeBrowser(dirs)) });
  // The one outside address the page offers, as this build was configured.
  const offered = buildDonationUrl();
  before(async () => {
    await runScript(
      app,
      `document.body.insertAdjacentHTML('afterbegin',
         '<p id="links"><a id="newContext" target="_blank"><span id="inside">寄付</span></a> ' +
         '<a id="sameContext" href="https://tarnwick.example/same">same</a></p>');
       // Placed through the style object: the content security policy refuses style attributes.
       document.getElementById('links').style.cssText =
         'position:fixed;top:200px;left:20px;z-index:9999;background:#fff;font-size:24px';
       document.getElementById('newContext').href = arguments[0];
       window.__logged = [];
       const log = console.error;
       console.error = (...parts) => { __logged.push(parts.map(String).join(' ')); log(...parts); };`,
      offered,
    );
  });

  test('a click inside a target="_blank" link opens its address in the browser, not in the window', async () => {
    await click(app, '#inside');
    await waitFor(() => openedAddresses().length === 1, { message: 'the browser to be asked' });
    assert.deepEqual(openedAddresses(), [offered]);
    assert.equal(await runScript(app, 'return location.href'), 'quillbox://localhost/');
  });

  test('a Ctrl-click on another link is claimed by the opener service, which is refused', async () => {
    const rect = await findElement(app, '#sameContext').getRect();
    const geometry = await x11.windowGeometry(app.windowId);
    const innerHeight = await runScript(app, 'return window.innerHeight');
    await x11.focusWindow(app.windowId);
    const x = Math.round(geometry.x + rect.x + rect.width / 2);
    const y = Math.round(geometry.y + geometry.height - innerHeight + rect.y + rect.height / 2);
    const result = await runToEnd('xdotool', ['mousemove', '--sync', x, y, 'keydown', 'ctrl', 'click', '1', 'keyup', 'ctrl'].map(String));
    assert.equal(result.code, 0, result.stderr);
    await waitFor(() => runScript(app, 'return __logged.length > 0'), { message: 'the refusal to be logged' });
    assert.deepEqual(await runScript(app, 'return __logged'), ['Command opener:open_url not allowed by ACL']);
    assert.deepEqual(openedAddresses(), [offered]);
    assert.equal(await runScript(app, 'return location.href'), 'quillbox://localhost/');
  });

  test('a followed link to an address the page does not offer opens nothing, neither in the browser nor in the window', async () => {
    await click(app, '#sameContext');
    // The offered address, followed afterwards, shows that the first click has been handled.
    await click(app, '#inside');
    await waitFor(() => openedAddresses().length === 2, { message: 'the browser to be asked' });
    assert.deepEqual(openedAddresses(), [offered, offered]);
    assert.equal(await runScript(app, 'return location.href'), 'quillbox://localhost/');
  });
});
