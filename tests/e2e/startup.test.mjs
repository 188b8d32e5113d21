// What the user sees at start-up on fresh data, and the main window's frame.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { findElement, isShown, runScript, screenshot } from './support/app.mjs';
import { waitFor } from './support/wait.mjs';
import * as x11 from './support/x11.mjs';
import { appForSuite } from './page-helpers.mjs';

describe('start-up on fresh data', () => {
  const app = appForSuite();

  test('header, empty state and footer show, and the version comes from the host', async () => {
    await waitFor(() => isShown(app, '#empty'), { message: 'the empty-state block' });
    await screenshot(app, 'startup-fresh');
    assert.equal(await findElement(app, 'header h1').getText(), 'Quillbox');
    assert.equal(await runScript(app, 'return document.querySelectorAll("#list > *").length'), 0);
    await waitFor(
      async () => (await findElement(app, 'footer').getText()).includes('v1.2.0 © Tarnwick'),
      { message: 'the footer to show the version 1.2.0' },
    );
  });

  test('the window is titled Quillbox with an 800 x 600 inner size and the 32 x 32 icon', async () => {
    assert.equal(await x11.windowName(app.windowId), 'Quillbox');
    // The application gives the window the icon set's 32 x 32 image itself; on a machine where the
    // package is installed, the icon theme adds the set's 128 and 256 pixel images.
    const iconSizes = await x11.windowIconSizes(app.windowId);
    assert.ok(iconSizes.includes('32x32'), `the window's icons: ${iconSizes}`);
    assert.deepEqual(iconSizes.filter((size) => !['32x32', '128x128', '256x256'].includes(size)), [], 'sizes outside the icon set');
    const geometry = await x11.windowGeometry(app.windowId);
    assert.deepEqual([geometry.width, geometry.height], [800, 600]);
    assert.deepEqual(await runScript(app, 'return [document.title, location.href]'), ['Quillbox', 'quillbox://localhost/']);
  });

  test('resizing stays within 450 x 500 and 1000 x 900', async () => {
    const cases = [
      { request: [300, 300], expected: [450, 500] },
      { request: [1200, 1000], expected: [1000, 900] },
      { request: [640, 700], expected: [640, 700] },
    ];
    for (const { request, expected } of cases) {
      await x11.resizeWindow(app.windowId, ...request);
      await waitFor(
        async () => {
          const geometry = await x11.windowGeometry(app.windowId);
          return geometry.width === expected[0] && geometry.height === expected[1];
        },
        { message: `the window to settle at ${expected.join(' x ')} after asking for ${request.join(' x ')}` },
      );
    }
    await x11.resizeWindow(app.windowId, 800, 600);
    // The page takes a new size a little after the window: later tests read the page's width.
    await waitFor(async () => (await runScript(app, 'return window.innerWidth')) === 800, {
      message: 'the page to take the 800 px width again',
    });
  });

  // WebKitGTK 2.50 on GTK 4 has no keyboard or Ctrl+wheel zoom of its own, so the host adds none to
  // switch off; this catches a web engine update that brings them.
  test('keyboard zoom shortcuts leave the page at its size', async () => {
    const before = await runScript(app, 'return [window.innerWidth, window.devicePixelRatio]');
    await runScript(app, 'window.__keysSeen = []; addEventListener("keydown", (e) => __keysSeen.push(e.key));');
    await x11.pressKeys(app.windowId, 'ctrl+plus', 'ctrl+equal', 'ctrl+minus', 'ctrl+minus', 'ctrl+0', 'x');
    // Input is handled in order, so once the page has seen the final "x" the zoom keys are done.
    await waitFor(() => runScript(app, 'return __keysSeen.includes("x")'), { message: 'the keys to arrive' });
    assert.deepEqual(await runScript(app, 'return [window.innerWidth, window.devicePixelRatio]'), before);
  });
});

describe('start-up without the host bridge (the page as a plain browser shows it)', () => {
  const app = appForSuite({ args: ['--no-bridge'] });

  test('the page runs on its own: placeholders stay and the light colours stay', async () => {
    await waitFor(() => isShown(app, '#empty'), { message: 'the empty-state block' });
    const state = await runScript(
      app,
      `return [typeof globalThis.hostBridge,
               [...document.querySelectorAll('.app-version-text')].map((node) => node.textContent),
               document.documentElement.getAttribute('data-theme'),
               getComputedStyle(document.body).backgroundColor]`,
    );
    // No theme on the root: the light token set, #fefefe page background.
    assert.deepEqual(state, ['undefined', ['0.0.0', '0.0.0'], null, 'rgb(254, 254, 254)']);
  });
});
