// Dragging a card in a long list, where only the cards near the screen are attached: holding the
// card at the list's edge scrolls the list, the wheel shows cards while a card is held, and the
// card lands wherever it is let go, however far from where it started. Real X pointer input.
import { afterEach, beforeEach, describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { runScript, webViewOrigin } from './support/app.mjs';
import { waitFor } from './support/wait.mjs';
import * as x11 from './support/x11.mjs';
import { appForSuite, buildScramblingKey, scramble, startWith, storedAccounts, waitForMirror } from './page-helpers.mjs';

const key = buildScramblingKey();
const COUNT = 1500;
const records = Array.from({ length: COUNT }, (_, i) => ({
  service: `service ${i}`,
  id: `user${i}`,
  pass: scramble(`pw${i}`, key),
  memo: '',
}));

const moved = (from, to) => {
  const list = records.slice();
  list.splice(to, 0, ...list.splice(from, 1));
  return list;
};

// Screen coordinates of a point of the page.
async function screenPoint(app, x, y) {
  const origin = await webViewOrigin(app);
  return [origin.x + x, origin.y + y];
}

async function moveInSteps(app, [fromX, fromY], [toX, toY], steps = 6) {
  for (let step = 1; step <= steps; step++) {
    await x11.moveTo(fromX + ((toX - fromX) * step) / steps, fromY + ((toY - fromY) * step) / steps);
  }
}

const centreOf = (app, selector) =>
  runScript(app, 'const box = document.querySelector(arguments[0]).getBoundingClientRect(); return [box.x + box.width / 2, box.y + box.height / 2]', selector);

// Presses the grip of the card at `position` and moves a little, so the drag has begun.
async function pressGrip(app, position) {
  const [x, y] = await screenPoint(app, ...(await centreOf(app, `#card-${position} .cursor-grab`)));
  await x11.focusWindow(app.windowId);
  await x11.moveTo(x, y);
  await x11.buttonDown();
  await x11.moveTo(x + 2, y + 2);
  return [x + 2, y + 2];
}

// The list's box, whether it is scrolled to its end, and whether cards cover its middle.
const listState = (app) =>
  runScript(
    app,
    `const list = document.getElementById('list');
     const box = list.getBoundingClientRect();
     const middle = box.top + box.height / 2;
     return {
       box: [box.left, box.top, box.width, box.height],
       atEnd: list.scrollTop + list.clientHeight >= list.scrollHeight - 1,
       scrollTop: list.scrollTop,
       cardsInMiddle: [...list.children].some((card) => {
         const each = card.getBoundingClientRect();
         return each.top <= middle && each.bottom >= middle - 20;
       }),
     };`,
  );

describe('dragging in a long list', () => {
  const app = appForSuite();
  beforeEach(async () => {
    await startWith(app, records);
    await waitFor(() => runScript(app, 'return document.getElementById("card-0") !== null'), { message: 'the cards' });
  });
  // A test that fails with the button held must not leave it held for the next.
  afterEach(() => x11.buttonUp());

  test('a card held at the bottom edge scrolls the list to its end and lands after the last card', async () => {
    const start = await pressGrip(app, 0);
    const { box } = await listState(app);
    const edge = await screenPoint(app, box[0] + box[2] / 4, box[1] + box[3] - 12);
    await moveInSteps(app, start, edge);
    await waitFor(async () => (await listState(app)).atEnd, {
      timeout: 60000,
      message: 'the list to scroll to its end while the card is held at its edge',
    });
    // The last card shown, in the column the pointer is in: the list now ends with it.
    const lastCard = await runScript(app, 'return "#" + document.getElementById("list").lastElementChild.id');
    const target = await screenPoint(app, ...(await centreOf(app, lastCard)));
    await moveInSteps(app, edge, target);
    await x11.buttonUp();

    const expected = moved(0, COUNT - 1);
    await waitForMirror(app, expected);
    assert.deepEqual(await storedAccounts(app), expected);
    assert.equal(await runScript(app, `return document.querySelector('#card-${COUNT - 1} .truncate').textContent`), 'service 0');
  });

  test('the wheel shows cards while a card is held, and the card lands among them', async () => {
    const start = await pressGrip(app, 2);
    const before = await listState(app);
    const lastAttached = await runScript(app, 'return Number(document.getElementById("list").lastElementChild.id.slice(5))');
    await x11.turnWheel(40);
    // The wheel scrolls smoothly: wait until the list has moved far and stopped.
    let lastScrollTop = -1;
    await waitFor(
      async () => {
        const { scrollTop } = await listState(app);
        const still = scrollTop === lastScrollTop && scrollTop > before.scrollTop + before.box[3];
        lastScrollTop = scrollTop;
        return still;
      },
      { interval: 300, timeout: 20000, message: 'the list to scroll under the held card and stop' },
    );
    assert.equal((await listState(app)).cardsInMiddle, true, 'cards are shown where the list was scrolled to');

    // Onto the card below the pointer's row, and let go there.
    const target = await runScript(
      app,
      `const list = document.getElementById('list');
       const middle = list.getBoundingClientRect().top + list.clientHeight / 2;
       const card = [...list.children].find((each) => each.getBoundingClientRect().top > middle
         && each.getBoundingClientRect().left < 100);
       const box = card.getBoundingClientRect();
       return { centre: [box.x + box.width / 2, box.y + box.height / 2] };`,
    );
    await moveInSteps(app, start, await screenPoint(app, ...target.centre));
    await x11.buttonUp();

    await waitFor(async () => (await storedAccounts(app))[2].service !== 'service 2', { message: 'the new order to be stored' });
    const stored = await storedAccounts(app);
    const landed = stored.findIndex((record) => record.service === 'service 2');
    assert.ok(landed > lastAttached, `the card landed at ${landed}, among the ${lastAttached + 1} cards attached at the start`);
    assert.deepEqual(stored, moved(2, landed));
    await waitForMirror(app, stored);
    assert.equal(await runScript(app, `return document.querySelector('#card-${landed} .truncate').textContent`), 'service 2');
  });
});
