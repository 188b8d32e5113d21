// Overlays and the keyboard, with real key presses: an overlay takes the focus when it opens, keeps
// Tab and Shift+Tab inside itself, leaves everything behind it inert (so no key reaches a card's
// delete button under the entry form), and gives the focus back to what opened it when it closes.
import { beforeEach, describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { isShown, runScript } from './support/app.mjs';
import { countHandledKeys, pressHandled as press } from './support/keys.mjs';
import { waitFor } from './support/wait.mjs';
import { appForSuite, buildScramblingKey, scramble, startWith, storedAccounts, waitForCards } from './page-helpers.mjs';

const key = buildScramblingKey();
const records = [
  { service: 'Alpha', id: 'alpha-user', pass: scramble('alpha-pass', key), memo: '' },
  { service: 'Beta', id: 'beta-user', pass: scramble('beta-pass', key), memo: '' },
];

// What has the focus, as a short text for assertions and messages.
const focused = (app) =>
  runScript(
    app,
    `const element = document.activeElement;
     if (!element || element === document.body) return 'nothing';
     return element.id ? '#' + element.id : element.tagName.toLowerCase() + ' "' + element.textContent.trim() + '"';`,
  );

const focusIsIn = (app, selector) =>
  runScript(app, 'return document.querySelector(arguments[0]).contains(document.activeElement)', selector);

// Tabs from wherever the focus is to the element, as a keyboard user reaches it.
async function tabTo(app, selector) {
  for (let presses = 0; presses < 30; presses++) {
    if (await runScript(app, 'return document.activeElement === document.querySelector(arguments[0])', selector)) return;
    await press(app, 'Tab');
  }
  assert.fail(`Tab never reached ${selector}; the focus is on ${await focused(app)}`);
}

// Walks the focus round the overlay both ways, checking at every step that it stays inside.
async function assertTabStaysInside(app, overlay) {
  const stops = await runScript(
    app,
    `return [...document.querySelector(arguments[0]).querySelectorAll('button, input, textarea, [tabindex="0"]')]
       .filter((element) => element.getClientRects().length > 0).length`,
    overlay,
  );
  for (const key of ['Tab', 'shift+Tab']) {
    for (let step = 0; step <= stops + 1; step++) {
      await press(app, key);
      assert.equal(await focusIsIn(app, overlay), true, `${key} ${step + 1} took the focus to ${await focused(app)}`);
    }
  }
}

// The overlay's dialog is modal to assistive technology, and what lies behind it is inert.
async function assertModal(app, overlay, behind) {
  const state = await runScript(
    app,
    `const dialog = document.querySelector(arguments[0]).querySelector('[aria-modal]');
     return {
       modal: dialog?.getAttribute('aria-modal'),
       behindInert: arguments[1].map((selector) => document.querySelector(selector).closest('[inert]') !== null),
       overlayInert: document.querySelector(arguments[0]).closest('[inert]') !== null,
     };`,
    overlay,
    behind,
  );
  assert.deepEqual(state, { modal: 'true', behindInert: behind.map(() => true), overlayInert: false });
}

// Opens the settings panel from the header and, from its row `row`, the information panel: keys only.
async function openInfoFromSettings(app, row) {
  await tabTo(app, 'button[title="設定"]');
  await press(app, 'Return');
  await waitFor(() => isShown(app, '#settingsModal'), { message: 'the settings panel' });
  await tabTo(app, row);
  await press(app, 'Return');
  await waitFor(() => isShown(app, '#infoModal'), { message: 'the information panel' });
}

describe('overlays and the keyboard', () => {
  const app = appForSuite();
  beforeEach(async () => {
    await startWith(app, records);
    await waitForCards(app, records.length);
    await countHandledKeys(app);
  });

  const header = 'header';
  const firstCardDelete = '#card-0 .icon-delete';
  const cases = [
    {
      name: 'the entry form, opened with Enter on "新規登録"',
      opener: 'header button:last-of-type',
      overlay: '#modal',
      first: '#fService',
      behind: [header, firstCardDelete, 'footer button'],
    },
    {
      name: 'the delete confirmation, opened with Enter on a card\'s delete button',
      opener: firstCardDelete,
      overlay: '#delConfirm',
      first: '#delConfirm button[data-action="closeDelete"]',
      behind: [header, '#card-1 .icon-delete'],
    },
    {
      name: 'the settings panel, opened with Enter on its header button',
      opener: 'button[title="設定"]',
      overlay: '#settingsModal',
      first: '#themeToggle',
      behind: [header, firstCardDelete],
    },
  ];
  for (const { name, opener, overlay, first, behind } of cases) {
    test(`${name}: takes the focus, keeps it, hides what is behind, and gives it back on Esc`, async () => {
      await tabTo(app, opener);
      await press(app, 'Return');
      await waitFor(() => isShown(app, overlay), { message: overlay });
      assert.equal(await runScript(app, 'return document.activeElement === document.querySelector(arguments[0])', first), true,
        `the focus is on ${await focused(app)}`);
      await assertModal(app, overlay, behind);
      await assertTabStaysInside(app, overlay);

      await press(app, 'Escape');
      await waitFor(async () => !(await isShown(app, overlay)), { message: `${overlay} to close` });
      assert.equal(await runScript(app, 'return document.activeElement === document.querySelector(arguments[0])', opener), true,
        `the focus went to ${await focused(app)}`);
      assert.equal(await runScript(app, 'return document.querySelectorAll("[inert]:not(.list-card [inert])").length'), 0);
      assert.deepEqual(await storedAccounts(app), records);
    });
  }

  test('saving an edit with the keyboard gives the focus to the edit button of the card drawn anew', async () => {
    const editSecond = '#card-1 .icon-edit';
    await tabTo(app, editSecond);
    await press(app, 'Return');
    await waitFor(() => isShown(app, '#modal'), { message: 'the entry form' });
    await press(app, 'End');
    await press(app, '2');
    await tabTo(app, '#entryForm button[type="submit"]');
    await press(app, 'Return');
    await waitFor(async () => !(await isShown(app, '#modal')), { message: 'the entry form to close' });
    assert.equal((await storedAccounts(app))[1].service, 'Beta2');
    await waitFor(() => runScript(app, 'return document.activeElement === document.querySelector(arguments[0])', editSecond), {
      message: 'the focus on the second card\'s edit button',
    });
  });

  test('the information panel over the settings panel: only the top one takes input, and each gives the focus back', async () => {
    const licenceRow = '#settingsModal button[data-action="showAppInfo"]:not([data-arg])';
    await openInfoFromSettings(app, licenceRow);
    assert.equal(await focused(app), '#infoBody');
    await assertModal(app, '#infoModal', ['#settingsModal', header]);
    await assertTabStaysInside(app, '#infoModal');

    await tabTo(app, '#infoModal button[data-action="closeInfo"]');
    await press(app, 'Return');
    await waitFor(async () => !(await isShown(app, '#infoModal')), { message: 'the information panel to close' });
    assert.equal(await runScript(app, 'return document.activeElement === document.querySelector(arguments[0])', licenceRow), true,
      `the focus went to ${await focused(app)}`);
    await assertModal(app, '#settingsModal', [header, '#infoModal']);

    await press(app, 'Escape');
    await waitFor(async () => !(await isShown(app, '#settingsModal')), { message: 'the settings panel to close' });
    assert.equal(await runScript(app, 'return document.activeElement === document.querySelector(\'button[title="設定"]\')'), true,
      `the focus went to ${await focused(app)}`);
  });

  test('Esc over the information panel opened from the settings closes one panel per press, the top one first', async () => {
    const termsRow = '#settingsModal button[data-action="showAppInfo"][data-arg="terms"]';
    await openInfoFromSettings(app, termsRow);

    await press(app, 'Escape');
    await waitFor(async () => !(await isShown(app, '#infoModal')), { message: 'the information panel to close' });
    assert.equal(await isShown(app, '#settingsModal'), true, 'the settings panel beneath stays open');
    assert.equal(await runScript(app, 'return document.activeElement === document.querySelector(arguments[0])', termsRow), true,
      `the focus went to ${await focused(app)}`);
    await assertModal(app, '#settingsModal', [header, '#infoModal']);

    await press(app, 'Escape');
    await waitFor(async () => !(await isShown(app, '#settingsModal')), { message: 'the settings panel to close' });
    assert.equal(await runScript(app, 'return document.activeElement === document.querySelector(\'button[title="設定"]\')'), true,
      `the focus went to ${await focused(app)}`);
  });
});
