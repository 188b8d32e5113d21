// Undoing a deletion from the toast, with real clicks and keys: the record comes back at its old
// position in local storage, in passwords.json and on screen; the offer runs out; another message
// takes its place; and quitting while it stands keeps the deletion.
import { beforeEach, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

import { click, isShown, runScript } from './support/app.mjs';
import { createDataDirs, removeDataDirs } from './support/data-dirs.mjs';
import { assertEndedCleanly, launchWithProbe } from './support/direct.mjs';
import { countHandledKeys, pressHandled as press } from './support/keys.mjs';
import { waitFor } from './support/wait.mjs';
import * as x11 from './support/x11.mjs';
import {
  appForSuite,
  buildScramblingKey,
  cardTitles,
  literal,
  openCard,
  scramble,
  startWith,
  storedAccounts,
  waitForCards,
  waitForMirror,
} from './page-helpers.mjs';

const key = buildScramblingKey();
const record = (service) => ({ service, id: `${service.toLowerCase()}@example.com`, pass: scramble(`${service}-pw`, key), memo: `${service} memo` });
const [alpha, beta, gamma] = ['Alpha', 'Beta', 'Gamma'].map(record);

const toast = (app) =>
  runScript(
    app,
    `const toast = document.getElementById('toast');
     return { shown: !toast.classList.contains('hidden'), text: toast.firstChild?.textContent ?? '',
              button: toast.querySelector('button')?.textContent ?? null };`,
  );

async function waitForToast(app, expected) {
  let shown;
  await waitFor(
    async () => {
      shown = await toast(app);
      return Object.entries(expected).every(([name, value]) => shown[name] === value);
    },
    { message: `the toast ${JSON.stringify(expected)}` },
  ).catch((error) => assert.fail(`${error.message}; it shows ${JSON.stringify(shown)}`));
}

// Deletes the card at `position` as a user does: its delete button, then "削除".
async function deleteCard(app, position) {
  await click(app, `#card-${position} .icon-delete`);
  await waitFor(() => isShown(app, '#delConfirm'), { message: 'the delete confirmation' });
  await click(app, '#btnConfirmDelete');
  await waitFor(async () => !(await isShown(app, '#delConfirm')), { message: 'the confirmation to close' });
}

describe('undoing a deletion', () => {
  const app = appForSuite();
  beforeEach(async () => {
    await startWith(app, [alpha, beta, gamma]);
    await waitForCards(app, 3);
  });

  test('"元に戻す" puts the record back at its old position, in storage, in passwords.json and on screen', async () => {
    await deleteCard(app, 1);
    await waitForToast(app, { shown: true, text: '「Beta」を削除しました', button: '元に戻す' });
    await waitForMirror(app, [alpha, gamma]);
    assert.deepEqual(await storedAccounts(app), [alpha, gamma]);
    assert.deepEqual(await cardTitles(app), ['Alpha', 'Gamma']);

    await click(app, '#toast button');
    await waitForMirror(app, [alpha, beta, gamma]);
    assert.deepEqual(await storedAccounts(app), [alpha, beta, gamma]);
    await waitFor(async () => (await cardTitles(app)).join() === 'Alpha,Beta,Gamma', { message: 'the cards back in order' });
    await waitForToast(app, { shown: true, text: '元に戻しました', button: null });
    // The button that had the focus went with the offer: the focus is on the record that came back.
    assert.equal(await runScript(app, "return document.activeElement.closest('.list-card')?.id"), 'card-1');
    // The restored card works like any other.
    await openCard(app, 1);
    assert.equal(await runScript(app, "return document.querySelector('#body-1 .mono span').textContent"), beta.id);
  });

  test('from the keyboard: Tab reaches the offer right after the delete, named for what it undoes', async () => {
    await countHandledKeys(app);
    const focusIs = (selector) => runScript(app, 'return document.activeElement === document.querySelector(arguments[0])', selector);
    await runScript(app, "document.querySelector('#card-0 .icon-delete').focus()");
    await press(app, 'Return');
    await waitFor(() => isShown(app, '#delConfirm'), { message: 'the delete confirmation' });
    await press(app, 'Tab');
    assert.equal(await focusIs('#btnConfirmDelete'), true);
    await press(app, 'Return');
    await waitForToast(app, { shown: true, text: '「Alpha」を削除しました', button: '元に戻す' });
    await waitForMirror(app, [beta, gamma]);

    // The focus is on the delete button of the card now first; Tab goes to the offer, and on from it.
    await waitFor(() => focusIs('#card-0 .icon-delete'), { message: 'the focus on the next card\'s delete button' });
    await press(app, 'Tab');
    assert.equal(await runScript(app, "return document.activeElement.getAttribute('aria-label')"), '「Alpha」の削除を元に戻す');
    await press(app, 'shift+Tab');
    assert.equal(await focusIs('#card-0 .icon-delete'), true);
    await press(app, 'Tab');
    await press(app, 'Tab');
    assert.equal(await focusIs('#card-1 [role="button"]'), true);

    // Back to the offer; Enter takes it.
    await press(app, 'shift+Tab');
    await press(app, 'Tab');
    await press(app, 'Return');
    await waitForMirror(app, [alpha, beta, gamma]);
    assert.deepEqual(await storedAccounts(app), [alpha, beta, gamma]);
    await waitFor(async () => (await cardTitles(app)).join() === 'Alpha,Beta,Gamma', { message: 'the cards back in order' });
    await waitForToast(app, { shown: true, text: '元に戻しました', button: null });
  });

  test('Ctrl+Z outside a text field takes the offer; inside one it undoes the typing and leaves the offer', async () => {
    await countHandledKeys(app);
    await runScript(app, "document.querySelector('#card-1 .icon-delete').focus()");
    await press(app, 'Return');
    await waitFor(() => isShown(app, '#delConfirm'), { message: 'the delete confirmation' });
    await press(app, 'Tab');
    await press(app, 'Return');
    await waitForToast(app, { shown: true, text: '「Beta」を削除しました', button: '元に戻す' });
    await waitForMirror(app, [alpha, gamma]);

    // In the search field Ctrl+Z takes back what was typed there, and the offer stands.
    await click(app, '#search');
    await x11.typeText(app.windowId, 'zz');
    await waitFor(() => runScript(app, "return document.getElementById('search').value === 'zz'"), { message: 'the typed text' });
    await x11.pressKeys(app.windowId, 'ctrl+z');
    await waitFor(() => runScript(app, "return document.getElementById('search').value !== 'zz'"), { message: 'the typing undone' });
    assert.deepEqual(await storedAccounts(app), [alpha, gamma]);

    // Outside the field the same keys put the record back, in the list and in the copy in Documents.
    await runScript(app, "document.getElementById('search').value = ''; document.getElementById('search').dispatchEvent(new Event('input')); document.getElementById('search').blur()");
    await x11.pressKeys(app.windowId, 'ctrl+z');
    await waitForMirror(app, [alpha, beta, gamma]);
    assert.deepEqual(await storedAccounts(app), [alpha, beta, gamma]);
    await waitFor(async () => (await cardTitles(app)).join() === 'Alpha,Beta,Gamma', { message: 'the cards back in order' });
    await waitForToast(app, { shown: true, text: '元に戻しました', button: null });
  });

  test('another message in the toast takes the offer\'s place', async () => {
    await deleteCard(app, 0);
    await waitForToast(app, { shown: true, text: '「Alpha」を削除しました', button: '元に戻す' });
    await openCard(app, 0);
    await click(app, '#body-0 .mono button');
    await waitForToast(app, { shown: true, text: 'コピーしました', button: null });
    assert.deepEqual(await storedAccounts(app), [beta, gamma]);
  });

  test('a long or empty service name still makes a short toast', async () => {
    const long = { ...record('x'), service: 'とても長いサービス名'.repeat(4) };
    const unnamed = { ...record('y'), service: '  ' };
    await startWith(app, [long, unnamed]);
    await waitForCards(app, 2);
    await deleteCard(app, 0);
    await waitForToast(app, { shown: true, text: `「${long.service.slice(0, 24)}…」を削除しました`, button: '元に戻す' });
    await deleteCard(app, 0);
    await waitForToast(app, { shown: true, text: '削除しました', button: '元に戻す' });
    // Undo takes back the last deletion only.
    await click(app, '#toast button');
    await waitForMirror(app, [unnamed]);
  });

  // How far the toast lies over the element `selector` picks, in px of width and height (0 when clear).
  const overlapWithToast = (selector) =>
    runScript(
      app,
      `const a = document.getElementById('toast').getBoundingClientRect();
       const b = document.querySelector(arguments[0]).getBoundingClientRect();
       return [Math.max(0, Math.min(a.right, b.right) - Math.max(a.left, b.left)), Math.max(0, Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top))];`,
      selector,
    );
  const clear = ([width, height]) => width === 0 || height === 0;

  // Resizes the window (the menu bar above the page included) and waits for the page to take the
  // new width, asking again while it has not: a request the toolkit gets while it is still
  // settling an earlier size may be dropped.
  async function resizeTo(width, height) {
    await waitFor(async () => {
      if ((await runScript(app, 'return innerWidth')) === width) return true;
      await x11.resizeWindow(app.windowId, width, height);
      return false;
    }, { interval: 500, message: `the page ${width} px wide` });
  }

  test('with the entry form open the toast stands clear of it and "元に戻す" works; with no room it steps aside until the form closes', async () => {
    const { width, height } = await x11.windowGeometry(app.windowId);
    await resizeTo(1200, 1000);
    try {
      await deleteCard(app, 1);
      await waitForToast(app, { shown: true, text: '「Beta」を削除しました', button: '元に戻す' });
      await x11.pressKeys(app.windowId, 'ctrl+n');
      await waitFor(() => isShown(app, '#modal'), { message: 'the entry form' });
      await waitForToast(app, { shown: true, button: '元に戻す' });
      assert.ok(clear(await overlapWithToast('#modal [aria-modal]')), `the toast covers ${await overlapWithToast('#modal [aria-modal]')} px of the form`);
      await click(app, '#toast button');
      await waitForMirror(app, [alpha, beta, gamma]);
      assert.equal(await isShown(app, '#modal'), true, 'the form stays open');
      await waitForToast(app, { shown: true, text: '元に戻しました', button: null });
      await click(app, '#modal button[data-action="closeModal"]');
      await waitFor(async () => (await cardTitles(app)).join() === 'Alpha,Beta,Gamma', { message: 'the cards back in order' });
    } finally {
      await resizeTo(width, height);
    }

    // In a window the form fills, the toast steps aside while it is open and comes back after.
    await deleteCard(app, 2);
    await waitForToast(app, { shown: true, text: '「Gamma」を削除しました', button: '元に戻す' });
    await x11.pressKeys(app.windowId, 'ctrl+n');
    await waitFor(() => isShown(app, '#modal'), { message: 'the entry form' });
    await waitForToast(app, { shown: false, button: '元に戻す' });
    await x11.pressKeys(app.windowId, 'Escape');
    await waitFor(async () => !(await isShown(app, '#modal')), { message: 'the form to close' });
    await waitForToast(app, { shown: true, text: '「Gamma」を削除しました', button: '元に戻す' });
  });

  test('the toast, with or without its button, lies below the list and covers no card', async () => {
    const many = Array.from({ length: 14 }, (_, n) => record(`Service ${n}`));
    await startWith(app, many);
    await waitForCards(app, 14);
    const belowList = () =>
      runScript(app, `const toast = document.getElementById('toast').getBoundingClientRect();
        return Math.round(toast.top - document.getElementById('list').getBoundingClientRect().bottom);`);
    await deleteCard(app, 13);
    await waitForToast(app, { shown: true, text: '「Service 13」を削除しました', button: '元に戻す' });
    assert.ok((await belowList()) >= 0, `the toast with its button reaches ${-(await belowList())} px into the list`);
    await openCard(app, 12);
    await click(app, '#body-12 button[aria-label="IDをコピー"]');
    await waitForToast(app, { shown: true, text: 'コピーしました', button: null });
    assert.ok((await belowList()) >= 0, `the toast reaches ${-(await belowList())} px into the list`);
  });
});

// The offer's length is a switch of the test build, shortened here so the test need not wait the
// shipped eight seconds.
describe('an undo offer left alone', () => {
  const app = appForSuite({ args: ['--undo-offer-ms=1500'] });
  beforeEach(async () => {
    await startWith(app, [alpha, beta, gamma]);
    await waitForCards(app, 3);
  });

  test('runs out by itself, and the deletion stays', async () => {
    // The button may come and go between two looks of the test: the page notes both.
    await runScript(
      app,
      `window.__offer = { made: false, withdrawn: false };
       new MutationObserver(() => {
         if (document.querySelector('#toast button')) __offer.made = true;
         else if (__offer.made) __offer.withdrawn = true;
       }).observe(document.getElementById('toast'), { childList: true });`,
    );
    await deleteCard(app, 0);
    await waitFor(async () => !(await toast(app)).shown, { message: 'the toast to go' });
    assert.deepEqual(await runScript(app, 'return window.__offer'), { made: true, withdrawn: true });
    assert.equal((await toast(app)).button, null);
    await waitForMirror(app, [beta, gamma]);
    assert.deepEqual(await storedAccounts(app), [beta, gamma]);
    assert.deepEqual(await cardTitles(app), ['Beta', 'Gamma']);
  });
});

// Stored data can only be read without WebDriver (see persistence.test.mjs). The deletion is made
// as the page starts, and the application quit with Ctrl+Q as soon as passwords.json shows it: the
// toast offers the undo from that moment for eight seconds.
test('quitting while the undo is offered keeps the deletion', async () => {
  const dirs = createDataDirs();
  try {
    const writer = await launchWithProbe(dirs, `localStorage.setItem('accounts', ${literal(JSON.stringify([alpha, beta, gamma]))}); return 'stored';`);
    await x11.pressKeys(writer.windowId, 'ctrl+q');
    assert.equal((await writer.exited).code, 0);

    const deleter = await launchWithProbe(
      dirs,
      `(function deleteOnceShown() {
         if (!window.deleteItem || !document.getElementById('card-1')) return setTimeout(deleteOnceShown, 20);
         window.deleteItem(1);
         document.getElementById('btnConfirmDelete').click();
       })();
       return 'deleting';`,
    );
    const mirror = join(dirs.documents, 'passwords.json');
    await waitFor(() => existsSync(mirror) && readFileSync(mirror, 'utf8') === JSON.stringify([alpha, gamma], null, 2), {
      message: 'passwords.json without the deleted record',
    });
    await x11.pressKeys(deleter.windowId, 'ctrl+q');
    assertEndedCleanly(await deleter.exited);
    assert.deepEqual(JSON.parse(readFileSync(mirror, 'utf8')), [alpha, gamma]);

    const reader = await launchWithProbe(dirs, `return localStorage.getItem('accounts');`);
    assert.deepEqual(JSON.parse(reader.result), [alpha, gamma]);
    reader.child.kill('SIGTERM');
    await reader.exited;
  } finally {
    removeDataDirs(dirs);
  }
});
