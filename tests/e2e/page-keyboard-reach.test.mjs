// The card list from the keyboard alone, with real key presses: a card opens and closes from its
// title, only an open card's detail controls are in the Tab order, each named for what it does,
// and Home and End reach the ends of a long list.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { clickPagePoint, runScript } from './support/app.mjs';
import { countHandledKeys, pressHandled as press } from './support/keys.mjs';
import { waitFor } from './support/wait.mjs';
import { appForSuite, buildScramblingKey, scramble, startWith } from './page-helpers.mjs';

const key = buildScramblingKey();
const recordsOf = (count) =>
  Array.from({ length: count }, (_, n) => ({ service: `Service ${n}`, id: `user${n}`, pass: scramble(`secret${n}`, key), memo: '' }));

// The focused element, named by its card and its role there ("0 title", "0 edit", "1 reveal").
const focusedControl = (app) =>
  runScript(
    app,
    `const element = document.activeElement;
     const card = element?.closest('.list-card');
     if (!card) return element === document.body ? 'nothing' : element.outerHTML.slice(0, 60);
     const names = [['[role="button"]', 'title'], ['.icon-edit', 'edit'], ['.icon-delete', 'delete'],
       ['[id^="pass-icon-"]', 'reveal'], ['.lucide-copy', 'copy']];
     const name = names.find(([selector]) => element.matches(selector) || element.querySelector(selector))?.[1] ?? element.tagName;
     return card.id.slice('card-'.length) + ' ' + name;`,
  );

// Where the focus goes on each of `count` presses of Tab.
async function tabStops(app, count) {
  const stops = [];
  for (let n = 0; n < count; n++) {
    await press(app, 'Tab');
    stops.push(await focusedControl(app));
  }
  return stops;
}

async function focusFirstTitle(app) {
  // The header's search field and three buttons come first; the fifth stop is the first card's title.
  await runScript(app, 'document.activeElement?.blur()');
  const stops = await tabStops(app, 5);
  assert.equal(stops[4], '0 title', `Tab went ${stops.join(' → ')}`);
}

const isOpen = (app, position) =>
  runScript(app, `return document.getElementById('wrap-${position}').classList.contains('is-open')`);

describe('the card list from the keyboard', () => {
  const app = appForSuite();

  const startOn = async (records) => {
    await startWith(app, records);
    await waitFor(() => runScript(app, 'return document.getElementById("card-1") !== null'), { message: 'the cards' });
    await countHandledKeys(app);
  };

  test('a card opens from its title, and only an open card\'s detail controls take the focus', async () => {
    await startOn(recordsOf(2));
    await focusFirstTitle(app);
    assert.deepEqual(await tabStops(app, 3), ['0 edit', '0 delete', '1 title'], 'a closed card\'s detail is skipped');

    await press(app, 'shift+Tab');
    await press(app, 'shift+Tab');
    await press(app, 'shift+Tab');
    assert.equal(await focusedControl(app), '0 title');
    await press(app, 'Return');
    await waitFor(() => isOpen(app, 0), { message: 'card 0 to open on Enter' });
    assert.equal(await runScript(app, 'return document.activeElement.getAttribute("aria-expanded")'), 'true');
    assert.deepEqual(await tabStops(app, 6), ['0 edit', '0 delete', '0 copy', '0 reveal', '0 copy', '1 title']);
    // Each icon button says what it does, to assistive technology and in its tooltip.
    const names = () => runScript(app, "return [...document.querySelectorAll('#card-0 button')].map((b) => [b.getAttribute('aria-label'), b.title])");
    const expectedNames = (reveal) => ['「Service 0」を編集', '「Service 0」を削除', 'IDをコピー', reveal, 'パスワードをコピー'].map((name) => [name, name]);
    assert.deepEqual(await names(), expectedNames('パスワードを表示'));

    // Enter on the reveal control shows the password the user now sees.
    await press(app, 'shift+Tab');
    await press(app, 'shift+Tab');
    assert.equal(await focusedControl(app), '0 reveal');
    await press(app, 'Return');
    await waitFor(() => runScript(app, "return document.getElementById('pass-text-0').textContent === 'secret0'"), {
      message: 'the password revealed',
    });
    assert.deepEqual(await names(), expectedNames('パスワードを隠す'));

    for (let n = 0; n < 4; n++) await press(app, 'shift+Tab');
    assert.equal(await focusedControl(app), '0 title');
    await press(app, 'space');
    await waitFor(async () => !(await isOpen(app, 0)), { message: 'card 0 to close on Space' });
    assert.deepEqual(await tabStops(app, 3), ['0 edit', '0 delete', '1 title'], 'the closed card\'s detail is skipped again');
  });

  test('End and Home reach the last and the first card of a long list', async () => {
    const count = 1500;
    await startOn(recordsOf(count));
    // A click on the list's margin, beside the cards, as a user points at what the keys should scroll.
    const box = await runScript(app, 'const box = document.getElementById("list").getBoundingClientRect(); return [box.left, box.top, box.height]');
    await clickPagePoint(app, box[0] + 8, box[1] + box[2] / 2);
    const listState = () =>
      runScript(
        app,
        `const list = document.getElementById('list');
         const box = list.getBoundingClientRect();
         const onScreen = (position) => {
           const card = document.getElementById('card-' + position)?.getBoundingClientRect();
           return Boolean(card) && card.top >= box.top - 1 && card.bottom <= box.bottom + 1;
         };
         return { top: list.scrollTop === 0, bottom: list.scrollTop + list.clientHeight >= list.scrollHeight - 1,
                  first: onScreen(0), last: onScreen(${count - 1}), scrollTop: list.scrollTop, height: list.scrollHeight };`,
      );
    for (const [keyName, expected] of [['End', { bottom: true, last: true }], ['Home', { top: true, first: true }]]) {
      await press(app, keyName);
      let state;
      await waitFor(
        async () => {
          state = await listState();
          return Object.entries(expected).every(([name, value]) => state[name] === value);
        },
        { message: `${keyName} to reach its end of the list` },
      ).catch((error) => assert.fail(`${error.message}; the list stopped at ${state.scrollTop} of ${state.height} px`));
    }
  });
});
