// A revealed password belongs to its record: deleting, undoing a deletion, dragging and moving by
// keyboard, with real clicks and keys, keep it revealed on its own card and every other card masked.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { click, isShown, runScript } from './support/app.mjs';
import { countHandledKeys, pressHandled } from './support/keys.mjs';
import { waitFor } from './support/wait.mjs';
import {
  appForSuite,
  buildScramblingKey,
  cardTitles,
  dragGrip,
  openCard,
  scramble,
  startWith,
  storedAccounts,
  waitForCards,
  waitForMirror,
} from './page-helpers.mjs';

const key = buildScramblingKey();
const record = (service) => ({ service, id: service.toLowerCase(), pass: scramble(`${service}-secret`, key), memo: '' });
const [alpha, beta, gamma, delta] = ['Alpha', 'Beta', 'Gamma', 'Delta'].map(record);

// Opens every card (the list renders them closed, and only an open card shows its password) and
// names the cards whose password shows in the clear, with what they show.
const clearCards = (app) =>
  runScript(
    app,
    `const mask = '\\u2022'.repeat(8);
     const cards = [...document.querySelectorAll('#list > .list-card')];
     for (const card of cards) {
       const position = card.id.slice('card-'.length);
       if (!document.getElementById('wrap-' + position).classList.contains('is-open')) window.toggleCard(Number(position));
     }
     return cards
       .map((card) => [card.querySelector('[role=button]').textContent, card.querySelector('[id^="pass-text-"]').textContent])
       .filter(([, shown]) => shown !== mask)
       .map(([service, shown]) => service + ': ' + shown);`,
  );

async function deleteCard(app, position) {
  await click(app, `#card-${position} .icon-delete`);
  await waitFor(() => isShown(app, '#delConfirm'), { message: 'the delete confirmation' });
  await click(app, '#btnConfirmDelete');
  await waitFor(async () => !(await isShown(app, '#delConfirm')), { message: 'the confirmation to close' });
}

async function expectOrder(app, order) {
  await waitForMirror(app, order);
  assert.deepEqual(await storedAccounts(app), order);
  await waitFor(async () => (await cardTitles(app)).join() === order.map(({ service }) => service).join(), {
    message: `the cards in the order ${order.map(({ service }) => service)}`,
  });
}

describe('a revealed password', () => {
  const app = appForSuite();

  test('stays with its record through a delete, an undo, a drag and a keyboard move', async () => {
    await startWith(app, [alpha, beta, gamma, delta]);
    await waitForCards(app, 4);
    await openCard(app, 2);
    await click(app, 'button:has(> #pass-icon-2)');
    await waitFor(async () => (await clearCards(app)).join() === 'Gamma: Gamma-secret', { message: 'Gamma revealed' });

    // Each step below moves Gamma, so a set that stayed where it was would reveal another card.
    await deleteCard(app, 0);
    await expectOrder(app, [beta, gamma, delta]);
    assert.deepEqual(await clearCards(app), ['Gamma: Gamma-secret'], 'after the delete');

    await click(app, '#toast button');
    await expectOrder(app, [alpha, beta, gamma, delta]);
    assert.deepEqual(await clearCards(app), ['Gamma: Gamma-secret'], 'after the undo');

    await dragGrip(app, '#card-2', '#card-0');
    await expectOrder(app, [gamma, alpha, beta, delta]);
    assert.deepEqual(await clearCards(app), ['Gamma: Gamma-secret'], 'after the drag');

    await countHandledKeys(app);
    await runScript(app, "document.querySelector('#card-0 [role=button]').focus()");
    await pressHandled(app, 'alt+Down');
    await expectOrder(app, [alpha, gamma, beta, delta]);
    assert.deepEqual(await clearCards(app), ['Gamma: Gamma-secret'], 'after the keyboard move');

    // A delete draws every card anew from the set: the moves above must have carried it along.
    await deleteCard(app, 3);
    await expectOrder(app, [alpha, gamma, beta]);
    assert.deepEqual(await clearCards(app), ['Gamma: Gamma-secret'], 'after every card was drawn anew');

    // The reveal control still masks its own record.
    await click(app, 'button:has(> #pass-icon-1)');
    await waitFor(async () => (await clearCards(app)).length === 0, { message: 'every password masked' });
  });
});
