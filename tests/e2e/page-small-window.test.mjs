// At the smallest window size (450 x 500) the header keeps the search field usable, and every
// overlay fits in the window or scrolls inside it: its title is not cut off and its last button can
// be brought into view and pressed.
import { before, describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { click, isShown, runScript, stillTwoFramesLater } from './support/app.mjs';
import { waitFor } from './support/wait.mjs';
import * as x11 from './support/x11.mjs';
import { appForSuite, startWith } from './page-helpers.mjs';

// The dialog box's place in the window, and whether its title and its last button can be seen and
// hit once the box is scrolled to them, as the wheel would scroll it.
const reach = (app, overlay, last) =>
  runScript(
    app,
    `const box = document.querySelector(arguments[0] + ' [aria-modal]');
     const visible = (element) => {
       const frame = box.getBoundingClientRect();
       const place = element.getBoundingClientRect();
       if (place.bottom > frame.bottom) box.scrollTop += place.bottom - frame.bottom;
       if (place.top < frame.top) box.scrollTop -= frame.top - place.top;
       const rect = element.getBoundingClientRect();
       const hit = document.elementFromPoint(rect.left + rect.width / 2, rect.top + rect.height / 2);
       return hit !== null && (hit === element || element.contains(hit));
     };
     const rect = box.getBoundingClientRect();
     return {
       inWindow: rect.top >= 0 && rect.bottom <= innerHeight,
       title: visible(box.querySelector('h2, p')),
       last: visible(document.querySelector(arguments[1])),
     };`,
    overlay,
    last,
  );

describe('overlays in the smallest window', () => {
  const app = appForSuite();
  before(async () => {
    await startWith(app, [{ service: 'Mail', id: 'me', pass: '', memo: '' }]);
    const fullHeight = await runScript(app, 'return window.innerHeight');
    await x11.resizeWindow(app.windowId, 450, 500);
    await waitFor(async () => (await runScript(app, 'return window.innerHeight')) < fullHeight, { message: 'the page to take the small size' });
  });

  test('the header leaves the search field room to show a query, the lock button shown', async () => {
    // As while a master password protects the list: the lock button takes its place in the header.
    await runScript(app, "document.getElementById('btnLockNow').classList.remove('hidden')");
    const layout = await runScript(
      app,
      `const field = document.getElementById('search');
       const style = getComputedStyle(field);
       const header = document.querySelector('header');
       return { textWidth: field.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight),
                fits: header.scrollWidth <= header.clientWidth };`,
    );
    await runScript(app, "document.getElementById('btnLockNow').classList.add('hidden')");
    assert.equal(layout.fits, true, 'the header\'s controls fit in the window');
    assert.ok(layout.textWidth >= 150, `the search field shows ${layout.textWidth} px of text`);
  });

  const cases = [
    {
      name: 'the entry form with its password error',
      open: `startNewEntry();
             for (const [id, value] of [['fService', 'Mail'], ['fId', 'me'], ['fPass', 'パスワード'], ['fMemo', 'memo']]) document.getElementById(id).value = value;
             document.getElementById('entryForm').requestSubmit();`,
      overlay: '#modal',
      shownWhen: "!document.getElementById('passError').classList.contains('hidden')",
      last: '#entryForm button[type="submit"]',
      close: '#entryForm button[data-action="closeModal"]',
    },
    { name: 'the delete confirmation', open: 'deleteItem(0)', overlay: '#delConfirm', last: '#btnConfirmDelete', close: '#delConfirm button[data-action="closeDelete"]' },
    { name: 'the settings panel', open: 'openSettings()', overlay: '#settingsModal', last: '#settingsModal button[data-action="closeSettings"]' },
    { name: 'the terms', open: "showAppInfo('terms')", overlay: '#infoModal', last: '#infoModal button[data-action="closeInfo"]' },
  ];
  for (const { name, open, overlay, shownWhen = 'true', last, close = last } of cases) {
    test(`${name} fits or scrolls within the window`, async () => {
      await runScript(app, open);
      await waitFor(async () => (await isShown(app, overlay)) && (await runScript(app, `return ${shownWhen}`)) && stillTwoFramesLater(app, `${overlay} [aria-modal]`), {
        message: name,
      });
      assert.deepEqual(await reach(app, overlay, last), { inWindow: true, title: true, last: true });
      await click(app, close);
      await waitFor(async () => !(await isShown(app, overlay)), { message: `${name} to close` });
    });
  }
});
