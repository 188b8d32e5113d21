// The page without a mouse, with real key presses: Tab through the header, Ctrl+N for a new entry,
// Alt+Up and Alt+Down to reorder, and a focus ring on whatever has the focus, in both themes.
import { beforeEach, describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { isShown, pressKeys, runScript, screenshot, typeText } from './support/app.mjs';
import { waitFor } from './support/wait.mjs';
import { appForSuite, buildScramblingKey, scramble, startWith, storedAccounts, waitForCards, waitForMirror } from './page-helpers.mjs';

const key = buildScramblingKey();
const record = (service) => ({ service, id: `${service.toLowerCase()}@example.com`, pass: scramble(`${service}-pw`, key), memo: '' });
const [alpha, beta, gamma] = ['Alpha', 'Beta', 'Gamma'].map(record);
const RING = { light: 'rgb(26, 29, 46)', dark: 'rgb(240, 253, 250)' };

// The focused element by what a user sees: "search", "settings", "new entry", "2 Gamma" (a card's
// title), or its id.
const focused = (app) =>
  runScript(
    app,
    `const element = document.activeElement;
     if (element.id === 'search') return 'search';
     if (element.title === '設定') return 'settings';
     if (element.dataset.action === 'openPasswordReport') return 'report';
     if (element.dataset.action === 'startNewEntry') return 'new entry';
     const card = element.closest('.list-card');
     if (card && element.matches('[role="button"]')) return card.id.slice('card-'.length) + ' ' + element.textContent;
     return element.id || element.tagName;`,
  );

async function press(app, keys) {
  const before = await runScript(app, 'return window.__keysUp');
  await pressKeys(app, keys);
  await waitFor(async () => (await runScript(app, 'return window.__keysUp')) > before, { message: `the page to take ${keys}` });
}

async function tabStops(app, keys, count) {
  const stops = [];
  for (let n = 0; n < count; n++) {
    await press(app, keys);
    stops.push(await focused(app));
  }
  return stops;
}

async function focusTitleOf(app, position) {
  await runScript(app, `document.querySelector('#card-${position} [role="button"]').focus()`);
}

describe('the keyboard', () => {
  const app = appForSuite();
  beforeEach(async () => {
    await startWith(app, [alpha, beta, gamma]);
    await waitForCards(app, 3);
    await runScript(app, "window.__keysUp = 0; addEventListener('keyup', () => __keysUp++, true); document.activeElement?.blur();");
  });

  test('Tab goes through the header from left to right, then into the cards; Shift+Tab goes back', async () => {
    assert.deepEqual(await tabStops(app, 'Tab', 5), ['search', 'report', 'settings', 'new entry', '0 Alpha']);
    assert.deepEqual(await tabStops(app, 'shift+Tab', 4), ['new entry', 'settings', 'report', 'search']);
    // Enter on the header's buttons does what a click does.
    await press(app, 'Tab');
    await press(app, 'Tab');
    await press(app, 'Return');
    await waitFor(() => isShown(app, '#settingsModal'), { message: 'the settings panel' });
    await press(app, 'Escape');
    await waitFor(async () => (await focused(app)) === 'settings', { message: 'the focus back on the settings button' });
  });

  test('Ctrl+N starts a new entry from the list or the search field, but not over a dialog', async () => {
    await focusTitleOf(app, 1);
    await press(app, 'ctrl+n');
    await waitFor(() => isShown(app, '#modal'), { message: 'the entry form' });
    assert.equal(await focused(app), 'fService');
    assert.equal(await runScript(app, "return document.getElementById('modalTitle').textContent"), '新規登録');
    await typeText(app, 'Delta');
    // The last keystroke may still be on its way through X when xdotool returns.
    await waitFor(() => runScript(app, "return document.getElementById('fService').value === 'Delta'"), { message: 'the text typed' });
    await press(app, 'ctrl+n');
    assert.equal(await runScript(app, "return document.getElementById('fService').value"), 'Delta', 'the open form is left as it is');
    // The menu's accelerators still reach the fields: select all, then type over it.
    await press(app, 'ctrl+a');
    await typeText(app, 'Epsilon');
    await waitFor(() => runScript(app, "return document.getElementById('fService').value === 'Epsilon'"), { message: 'the text replaced' });
    await press(app, 'Escape');
    await waitFor(async () => !(await isShown(app, '#modal')), { message: 'the form to close' });
    assert.equal(await focused(app), '1 Beta');

    // An edit left with Cancel does not come back on Ctrl+N: the form starts clean.
    await runScript(app, 'window.editItem(2)');
    await waitFor(() => isShown(app, '#modal'), { message: 'the edit form' });
    await press(app, 'Escape');
    await press(app, 'ctrl+f');
    await press(app, 'ctrl+n');
    await waitFor(() => isShown(app, '#modal'), { message: 'the entry form from the search field' });
    assert.deepEqual(
      await runScript(app, "return ['modalTitle', 'fService', 'fId', 'fPass'].map((id) => document.getElementById(id).textContent || document.getElementById(id).value)"),
      ['新規登録', '', '', ''],
    );
  });

  test('Alt+Up and Alt+Down move the focused card\'s record, in storage, passwords.json and on screen', async () => {
    await focusTitleOf(app, 0);
    await press(app, 'Return');
    await waitFor(() => runScript(app, "return document.getElementById('wrap-0').classList.contains('is-open')"), { message: 'card 0 open' });
    const steps = [
      ['alt+Down', [beta, alpha, gamma], '1 Alpha'],
      ['alt+Down', [beta, gamma, alpha], '2 Alpha'],
      ['alt+Down', [beta, gamma, alpha], '2 Alpha'],
      ['alt+Up', [beta, alpha, gamma], '1 Alpha'],
    ];
    for (const [keys, order, focus] of steps) {
      await press(app, keys);
      await waitForMirror(app, order);
      assert.deepEqual(await storedAccounts(app), order);
      assert.equal(await focused(app), focus);
      assert.deepEqual(
        await runScript(app, 'return [...document.querySelectorAll("#list > .list-card")].map((card) => card.id + " " + card.querySelector("[role=button]").textContent)'),
        order.map(({ service }, position) => `card-${position} ${service}`),
      );
    }
    // The moved card is still open, and its controls act on its own record.
    assert.equal(await runScript(app, "return document.getElementById('wrap-1').classList.contains('is-open')"), true);
    assert.equal(await runScript(app, "return document.querySelector('#body-1 .mono span').textContent"), alpha.id);

    // While a search narrows the list, nothing moves.
    await press(app, 'ctrl+f');
    await typeText(app, 'a');
    await waitFor(() => runScript(app, "return document.getElementById('search').value === 'a'"), { message: 'the search' });
    await press(app, 'Return');
    await press(app, 'alt+Down');
    assert.deepEqual(await storedAccounts(app), [beta, alpha, gamma]);
  });

  for (const count of [31, 60]) {
    test(`Alt+Down twenty times in a list of ${count} in two columns keeps the whole moved card in view`, async () => {
      const many = Array.from({ length: count }, (_, i) => record(`Service ${i}`));
      await startWith(app, many);
      await waitFor(() => runScript(app, "return document.querySelector('#card-0 [role=button]') !== null"), { message: 'the cards' });
      await runScript(app, "window.__keysUp = 0; addEventListener('keyup', () => __keysUp++, true);");
      assert.equal(await runScript(app, "return getComputedStyle(document.getElementById('list')).gridTemplateColumns.split(' ').length"), 2);
      await focusTitleOf(app, 0);
      for (let step = 1; step <= 20; step++) {
        await press(app, 'alt+Down');
        let place;
        await waitFor(
          async () => {
            place = await runScript(app, `const title = document.activeElement;
              const card = title.closest('.list-card');
              const box = card?.getBoundingClientRect();
              const screen = document.getElementById('list').getBoundingClientRect();
              return { card: card?.id, name: title.textContent, above: Math.round(screen.top - box?.top), below: Math.round(box?.bottom - screen.bottom) };`);
            return place.card === `card-${step}` && place.name === 'Service 0' && place.above <= 1 && place.below <= 1;
          },
          { message: `the moved card ${step} focused and in view` },
        ).catch((error) => assert.fail(`${error.message}: ${JSON.stringify(place)}`));
      }
      await waitForMirror(app, [...many.slice(1, 21), many[0], ...many.slice(21)]);
    });
  }

  for (const theme of ['light', 'dark']) {
    test(`whatever has the focus shows a ring in the ${theme} theme`, async () => {
      await runScript(app, `document.documentElement.setAttribute('data-theme', '${theme}')`);
      // The ring of the focused control once it has reached its end state: controls fade their
      // colours in, the ring's among them, and a theme switch fades every colour, so the ring is
      // read only when no transition is left on the control.
      const settledRing = () =>
        waitFor(
          () =>
            runScript(
              app,
              `const element = document.activeElement;
               if (element.getAnimations().length > 0) return null;
               const style = getComputedStyle(element);
               return style.outlineStyle === 'solid' && style.outlineWidth === '2px' ? style.outlineColor : 'none: ' + style.boxShadow;`,
            ),
          { message: 'the focus ring to finish fading in' },
        );
      const ringShows = async (name) => assert.equal(await settledRing(), RING[theme], name);
      await press(app, 'Tab');
      assert.equal(await focused(app), 'search');
      // The search field keeps its own ring, in the colour of its text.
      assert.match(await settledRing(), /^none: .*rgb/);
      for (const name of ['settings', 'new entry', '0 Alpha', 'the edit button']) {
        await press(app, 'Tab');
        await ringShows(name);
      }
      await screenshot(app, `keyboard-focus-${theme}`);

      // In the entry form: the check boxes and the generator button, whose own style had no ring.
      await press(app, 'ctrl+n');
      await waitFor(() => isShown(app, '#modal'), { message: 'the entry form' });
      for (const id of ['fId', 'btnGenerate', 'optCase']) {
        await press(app, 'Tab');
        assert.equal(await focused(app), id);
        if (id !== 'fId') await ringShows(id);
      }
      await press(app, 'Escape');
    });
  }
});
