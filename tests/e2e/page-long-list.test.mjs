// A long account list: only the cards around the screen are attached, yet scrolling, the card
// controls, dragging and editing behave as they do with every card attached.
import { beforeEach, describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { click, findElement, isShown, runScript, webViewOrigin } from './support/app.mjs';
import { countHandledKeys, pressHandled } from './support/keys.mjs';
import { waitFor } from './support/wait.mjs';
import * as x11 from './support/x11.mjs';
import { appForSuite, buildScramblingKey, dragGrip, fillAndSave, openCard, scramble, startWith, storedAccounts, waitForMirror } from './page-helpers.mjs';

const key = buildScramblingKey();
const COUNT = 1200;
const makeRecords = (count) => Array.from({ length: count }, (_, i) => ({
  service: `service ${i}`,
  id: `user${i}@example.com`,
  pass: scramble(`pw${i}`, key),
  memo: `memo ${i}`,
}));
const records = makeRecords(COUNT);

// The attached cards, the grid's column count, the cards on screen and whether they fill it.
const windowState = (app) =>
  runScript(
    app,
    `const list = document.getElementById('list');
     const screen = list.getBoundingClientRect();
     const cards = [...list.children];
     const shown = cards.filter((card) => {
       const box = card.getBoundingClientRect();
       return box.bottom > screen.top && box.top < screen.bottom;
     });
     const rowGap = parseFloat(getComputedStyle(list).rowGap);
     const atEnd = list.scrollTop + list.clientHeight >= list.scrollHeight - 1;
     return {
       positions: cards.map((card) => Number(card.id.slice(5))),
       titles: cards.map((card) => card.querySelector('.truncate').textContent),
       columns: getComputedStyle(list).gridTemplateColumns.split(' ').length,
       shown: shown.map((card) => Number(card.id.slice(5))),
       filled: shown.length > 0
         && shown[0].getBoundingClientRect().top <= Math.max(screen.top, screen.top + list.scrollTop) + rowGap
         && (atEnd || shown.at(-1).getBoundingClientRect().bottom >= screen.bottom - rowGap),
     };`,
  );

const scrollListTo = (app, fraction) =>
  runScript(app, `const list = document.getElementById('list'); list.scrollTop = (list.scrollHeight - list.clientHeight) * ${fraction};`);

// Waits until the attached cards run in order without a hole, start on a row boundary and show
// their own records, and the cards on screen fill it. Returns that state.
async function settledWindow(app, condition = () => true, message = 'the cards around the screen') {
  return waitFor(
    async () => {
      const state = await windowState(app);
      const consecutive = state.positions.every((position, i) => position === state.positions[0] + i);
      const ownRecords = state.titles.every((title, i) => title === records[state.positions[i]].service);
      return consecutive && ownRecords && state.positions[0] % state.columns === 0 && state.filled && condition(state) && state;
    },
    { message },
  );
}

describe('a long account list', () => {
  const app = appForSuite();
  beforeEach(async () => {
    await startWith(app, records);
  });

  test('only the cards around the screen are attached, and the last record is reached by scrolling', async () => {
    const first = await settledWindow(app);
    assert.equal(first.positions[0], 0);
    assert.ok(first.positions.length < 200, `${first.positions.length} cards attached`);

    await scrollListTo(app, 1);
    const last = await settledWindow(app, (state) => state.shown.includes(COUNT - 1), 'the last card on screen');
    assert.ok(last.positions.length < 200, `${last.positions.length} cards attached`);
    await click(app, `#card-${COUNT - 1} .icon-edit`);
    await waitFor(() => isShown(app, '#modal'), { message: 'the form in edit mode' });
    assert.deepEqual(await runScript(app, 'return [fService.value, fId.value, fPass.value, fMemo.value]'), [
      `service ${COUNT - 1}`,
      `user${COUNT - 1}@example.com`,
      `pw${COUNT - 1}`,
      `memo ${COUNT - 1}`,
    ]);
    await runScript(app, 'closeModal()');
  });

  test('the mouse wheel moves the attached cards along, and a narrower window keeps them on row boundaries', async () => {
    const rect = await findElement(app, '#list').getRect();
    const origin = await webViewOrigin(app);
    await x11.focusWindow(app.windowId);
    await x11.moveTo(origin.x + rect.x + rect.width / 2, origin.y + rect.y + rect.height / 2);
    const scrolled = await waitFor(
      async () => {
        await x11.turnWheel(10);
        const state = await windowState(app);
        return state.positions[0] > 0 && state;
      },
      { timeout: 60000, message: 'the first cards to be detached by wheel scrolling' },
    );
    assert.ok(scrolled.positions[0] > 0);
    // The wheel scrolls smoothly: the list keeps moving for a moment after the last notch.
    let lastScrollTop = -1;
    await waitFor(
      async () => {
        const scrollTop = await runScript(app, 'return document.getElementById("list").scrollTop');
        const still = scrollTop === lastScrollTop;
        lastScrollTop = scrollTop;
        return still;
      },
      { interval: 300, message: 'the list to stop scrolling' },
    );
    const shownBefore = (await settledWindow(app)).shown;

    await x11.resizeWindow(app.windowId, 500, 600);
    // The card that headed the screen heads it again, give or take the row it shares.
    await settledWindow(
      app,
      (state) => state.columns === 1 && Math.abs(state.shown[0] - shownBefore[0]) < 2,
      `card ${shownBefore[0]} at the top of one column`,
    );
    await x11.resizeWindow(app.windowId, 800, 600);
    await settledWindow(app, (state) => state.columns === 2, 'two columns again');
  });

  test('a drag far down the list moves one record and leaves every other in order', async () => {
    await scrollListTo(app, 0.5);
    const { shown } = await settledWindow(app, (state) => state.positions[0] > 0, 'the middle of the list');
    // The second row: the first may be cut by the list's top edge.
    const [from, to] = [shown[2], shown[2] + 4];
    await dragGrip(app, `#card-${from}`, `#card-${to}`);
    const expected = [...records.slice(0, from), ...records.slice(from + 1, to + 1), records[from], ...records.slice(to + 1)];
    await waitForMirror(app, expected);
    assert.deepEqual(await storedAccounts(app), expected);
    assert.equal(await runScript(app, `return document.querySelector('#card-${to} .truncate').textContent`), records[from].service);
  });

  test('an opened card is still open after scrolling far away and back, and an edit keeps the place in the list', async () => {
    await scrollListTo(app, 0.5);
    const { shown } = await settledWindow(app, (state) => state.positions[0] > 0, 'the middle of the list');
    const position = shown[2];
    await openCard(app, position);
    const middle = await runScript(app, 'return document.getElementById("list").scrollTop');

    await scrollListTo(app, 0);
    await settledWindow(app, (state) => !state.positions.includes(position), `card ${position} detached`);
    await runScript(app, `document.getElementById('list').scrollTop = ${middle}`);
    await settledWindow(app, (state) => state.shown.includes(position), `card ${position} back on screen`);
    assert.equal(await runScript(app, `return document.getElementById('wrap-${position}').classList.contains('is-open')`), true);
    assert.equal(await runScript(app, `return document.getElementById('body-${position}').textContent.includes('memo ${position}')`), true);

    await click(app, `#card-${position} .icon-edit`);
    await waitFor(() => isShown(app, '#modal'), { message: 'the form in edit mode' });
    await fillAndSave(app, { service: 'renamed' });
    const expected = records.map((each, i) => (i === position ? { ...each, service: 'renamed' } : each));
    await waitForMirror(app, expected);
    await waitFor(
      () => runScript(app, `const card = document.getElementById('card-${position}'); return card?.querySelector('.truncate').textContent === 'renamed'
        && card.getBoundingClientRect().top >= list.getBoundingClientRect().top - card.offsetHeight
        && card.getBoundingClientRect().bottom <= list.getBoundingClientRect().bottom + card.offsetHeight`),
      { message: `the renamed card ${position} still on screen` },
    );
  });

  test('while searching, a save, a delete and its undo in the middle of the list draw only the cards they change', async () => {
    await click(app, '#search');
    await x11.typeText(app.windowId, '7');
    const matchesIn = (list) => list.flatMap((each, i) => ([each.service, each.id, each.memo].join(' ').includes('7') ? [i] : []));
    await waitFor(async () => (await windowState(app)).positions[0] === 7, { message: 'the first match first' });
    await scrollListTo(app, 0.5);
    await waitFor(async () => (await windowState(app)).positions[0] > 100, { message: 'the middle of the matches' });

    // Each attached card notes the title it shows. After a change, every card still attached shows
    // its own record, the attached cards are a run of the matches, and a card that noted a title
    // is the same element as before and still shows that title: it was not drawn anew.
    const noteTitles = () => runScript(app, "for (const card of list.children) card.__title = card.querySelector('.truncate').textContent");
    async function expectCardsKept(stored, changed) {
      const cards = await waitFor(async () => {
        const now = await runScript(app, `return [...list.children].map((card) => ({
          position: Number(card.id.slice(5)), title: card.querySelector('.truncate').textContent, noted: card.__title ?? null }))`);
        const matches = matchesIn(stored);
        const first = matches.indexOf(now[0]?.position);
        const settled = first >= 0 && now.every((card, i) => card.position === matches[first + i] && card.title === stored[card.position].service);
        return settled && now;
      }, { message: 'the attached cards to show the stored matches' });
      const kept = cards.filter((card) => card.noted !== null);
      assert.ok(kept.length >= 10, `${kept.length} cards kept`);
      for (const card of kept) assert.equal(card.noted, card.title, `card ${card.position} kept its record`);
      assert.ok(!kept.some((card) => card.title === changed), `the card of ${changed} is drawn anew`);
    }
    const onScreen = async () => (await waitFor(async () => {
      const state = await windowState(app);
      return state.shown.length > 4 && state;
    }, { message: 'cards on screen' })).shown;

    // An edit the search still lets through.
    let stored = records;
    const edited = (await onScreen())[2];
    await noteTitles();
    await click(app, `#card-${edited} .icon-edit`);
    await waitFor(() => isShown(app, '#modal'), { message: 'the form in edit mode' });
    await fillAndSave(app, { service: 'renamed 7' });
    stored = stored.map((each, i) => (i === edited ? { ...each, service: 'renamed 7' } : each));
    await waitForMirror(app, stored);
    await expectCardsKept(stored, 'renamed 7');

    // An edit the search now leaves out: the cards after it move up a slot.
    const leaving = (await onScreen())[3];
    await noteTitles();
    await click(app, `#card-${leaving} .icon-edit`);
    await waitFor(() => isShown(app, '#modal'), { message: 'the form in edit mode' });
    await fillAndSave(app, { service: 'left out', id: 'left', memo: '' });
    stored = stored.map((each, i) => (i === leaving ? { service: 'left out', id: 'left', pass: each.pass, memo: '' } : each));
    await waitForMirror(app, stored);
    await expectCardsKept(stored, 'left out');

    // A deletion: the cards after it take the positions one less; the undo puts it back.
    const deleted = (await onScreen())[2];
    const deletedRecord = stored[deleted];
    await noteTitles();
    await click(app, `#card-${deleted} .icon-delete`);
    await waitFor(() => isShown(app, '#delConfirm'), { message: 'the delete confirmation' });
    await click(app, '#btnConfirmDelete');
    stored = stored.filter((_, i) => i !== deleted);
    await waitForMirror(app, stored);
    await expectCardsKept(stored, deletedRecord.service);
    await noteTitles();
    await click(app, '#toast button');
    stored = [...stored.slice(0, deleted), deletedRecord, ...stored.slice(deleted)];
    await waitForMirror(app, stored);
    await expectCardsKept(stored, deletedRecord.service);
  });

  test('Home and End from a focused card keep the focus on the title of the first or last card', async () => {
    const longer = makeRecords(1500);
    await startWith(app, longer);
    await waitFor(() => runScript(app, "return document.querySelector('#card-0 [role=button]') !== null"), { message: 'the first card' });
    await countHandledKeys(app);
    await runScript(app, "document.querySelector('#card-0 [role=button]').focus()");
    // The title that has the focus, by its card and text.
    const focusedTitle = () =>
      runScript(app, `const element = document.activeElement;
        return element.matches('.list-card [role=button]') ? element.closest('.list-card').id + ' ' + element.textContent : element.tagName`);
    const listAtEnd = () => runScript(app, 'return list.scrollTop + list.clientHeight >= list.scrollHeight - 1');

    await pressHandled(app, 'End');
    await waitFor(async () => (await focusedTitle()) === 'card-1499 service 1499' && (await listAtEnd()), { message: 'the focus on the last card at the end' });
    // The keys that act on the focused card still do.
    await pressHandled(app, 'alt+Up');
    await waitFor(async () => (await focusedTitle()) === 'card-1498 service 1499', { message: 'the last card moved up with the focus' });
    const moved = [...longer.slice(0, 1498), longer[1499], longer[1498]];
    await waitForMirror(app, moved);
    await pressHandled(app, 'Return');
    await waitFor(() => runScript(app, "return document.getElementById('wrap-1498').classList.contains('is-open')"), { message: 'the moved card open' });

    await pressHandled(app, 'Home');
    await waitFor(async () => (await focusedTitle()) === 'card-0 service 0' && (await runScript(app, 'return list.scrollTop === 0')), {
      message: 'the focus on the first card at the top',
    });
    // Tab goes on from the first card's title to its own edit button.
    await pressHandled(app, 'Tab');
    assert.equal(await runScript(app, "return document.activeElement === document.querySelector('#card-0 .icon-edit')"), true);
  });
});
