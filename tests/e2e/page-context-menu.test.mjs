// The web view's context menu, opened with a real right click: nothing opens outside text fields
// (no Back, Forward, Stop or Reload to throw a half-filled form away), and a text field offers cut,
// copy, paste and select-all, driven here from the keyboard as a user would pick them.
import { before, beforeEach, describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { isShown, pressKeys, runScript, stillTwoFramesLater, webViewOrigin } from './support/app.mjs';
import { runToEnd } from './support/processes.mjs';
import { waitFor } from './support/wait.mjs';
import * as x11 from './support/x11.mjs';
import { appForSuite, startWith } from './page-helpers.mjs';

// The pop-up windows (menus) on the screen, with their boxes: mapped windows that bypass the
// window manager.
async function popups() {
  const children = (await runToEnd('xwininfo', ['-root', '-children'])).stdout;
  const ids = [...children.matchAll(/^\s+(0x[0-9a-f]+) /gm)].map((match) => match[1]);
  const shown = [];
  for (const id of ids) {
    const info = (await runToEnd('xwininfo', ['-id', id])).stdout;
    if (!/Map State: IsViewable/.test(info) || !/Override Redirect State: yes/.test(info)) continue;
    const [, width, height, x, y] = /-geometry (\d+)x(\d+)\+(-?\d+)\+(-?\d+)/.exec(info).map(Number);
    shown.push({ id, x, y, width, height });
  }
  return shown;
}

const clipboard = async () => (await runToEnd('xclip', ['-o', '-selection', 'clipboard'])).stdout;

// A real right click at the centre of what `element` (a script expression) names, and the wait for
// the page to see it: the engine decides on its menu when the page has handled the click. A pointer
// already there is not moved, as a user's hand right-clicks again where it rests.
async function rightClick(app, element) {
  const before = await runScript(app, 'return window.__contextMenus');
  const [x, y] = await runScript(app, `const box = (${element}).getBoundingClientRect(); return [box.x + Math.min(box.width / 2, 30), box.y + box.height / 2];`);
  const origin = await webViewOrigin(app);
  await x11.focusWindow(app.windowId);
  await x11.moveTo(origin.x + x, origin.y + y);
  await runToEnd('xdotool', ['click', '3']);
  await waitFor(async () => (await runScript(app, 'return window.__contextMenus')) > before, {
    message: `the page to see the right click on ${element}`,
  });
}

const field = "document.getElementById('fService')";
const fieldState = (app) =>
  runScript(app, `const input = ${field}; return { value: input.value, selected: input.value.slice(input.selectionStart, input.selectionEnd) };`);

// Clicks the first or the last item of the open menu and waits for the menu to close. The menu is
// a column of items of one height, so 20 px in from its top or bottom edge is inside the first or
// the last item. A click that reaches a menu just mapped now and then goes nowhere; it is tried
// again, which is safe while the menu is still open (nothing was picked).
async function pick(which) {
  const [menu] = await popups();
  const y = which === 'first' ? menu.y + 20 : menu.y + menu.height - 20;
  await x11.moveTo(menu.x + menu.width / 2, y);
  for (let attempt = 1; ; attempt++) {
    await x11.pressButton();
    const closed = await waitFor(async () => (await popups()).length === 0, { timeout: 3000, message: 'the menu to close' }).catch(() => false);
    if (closed) return;
    if (attempt === 3) assert.fail(`the ${which} item of the menu took no click`);
  }
}

describe('the context menu', () => {
  const app = appForSuite();
  before(async () => {
    await startWith(app, [{ service: 'Mail', id: 'me', pass: '', memo: 'a memo' }]);
  });
  beforeEach(async () => {
    // A menu a failed test left open would take the next click.
    if ((await popups()).length > 0) {
      await pressKeys(app, 'Escape');
      await waitFor(async () => (await popups()).length === 0, { message: 'a menu left open to close' });
    }
    await runScript(app, "closeModal(); window.__contextMenus = 0; addEventListener('contextmenu', () => __contextMenus++, true);");
  });

  const places = [
    ['the list beside the cards', "document.getElementById('list')"],
    ['a card title', "document.querySelector('#card-0 .truncate')"],
    ['the header', "document.querySelector('header h1')"],
    ['the footer', "document.querySelector('footer .app-version-text')"],
  ];
  for (const [name, element] of places) {
    test(`a right click on ${name} opens no menu`, async () => {
      await rightClick(app, element);
      // The window shows a menu as soon as the page has handled the click; two frames of the page
      // later (each shown by the window) any menu for it would be on the screen.
      await stillTwoFramesLater(app);
      assert.deepEqual(await popups(), []);
    });
  }

  test('a text field offers cut first and select-all last, and a pick does what it names', async () => {
    await runScript(app, 'startNewEntry()');
    await waitFor(async () => (await isShown(app, '#modal')) && stillTwoFramesLater(app), { message: 'the entry form at rest' });

    await runScript(app, `const input = ${field}; input.value = 'world'; input.focus(); input.select();`);
    await rightClick(app, field);
    await waitFor(async () => (await popups()).length === 1, { message: 'the text field\'s menu' });
    await pick('first');
    assert.deepEqual(await fieldState(app), { value: '', selected: '' }, 'the first item cuts the selection');
    assert.equal(await clipboard(), 'world');

    await runScript(app, `const input = ${field}; input.value = 'hello world'; input.focus(); input.setSelectionRange(2, 2);`);
    await rightClick(app, field);
    await waitFor(async () => (await popups()).length === 1, { message: 'the text field\'s menu' });
    await pick('last');
    assert.deepEqual(await fieldState(app), { value: 'hello world', selected: 'hello world' }, 'the last item selects all');
  });

  test('each right click in a text field opens its menu, also one just after a menu closed', async () => {
    await runScript(app, 'startNewEntry()');
    await waitFor(async () => (await isShown(app, '#modal')) && stillTwoFramesLater(app), { message: 'the entry form at rest' });
    for (const round of [1, 2, 3]) {
      // The pointer stays where it is from the second round on.
      await rightClick(app, field);
      await waitFor(async () => (await popups()).length === 1, { message: `menu ${round}` });
      await pressKeys(app, 'Escape');
      await waitFor(async () => (await popups()).length === 0, { message: `menu ${round} to close` });
    }
  });
});
