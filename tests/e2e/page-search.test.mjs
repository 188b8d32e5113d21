// Find as you type, with real keys and clicks: the header's search field narrows the cards to the
// records whose service, user ID or memo hold every word typed (case, full and half width, and
// hiragana and katakana folded); the cards keep their list positions, so every control acts on the
// record it shows; drags are off while searching; Esc, Enter and an empty result behave as a user
// expects; and a long list stays windowed while filtered.
import { beforeEach, describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { click, isShown, pressKeys, runScript, typeText } from './support/app.mjs';
import { copyFromAnotherProgram, readClipboard } from './support/clipboard.mjs';
import { waitFor } from './support/wait.mjs';
import {
  appForSuite,
  buildScramblingKey,
  dragGrip,
  fillAndSave,
  openCard,
  scramble,
  startWith,
  storedAccounts,
  waitForCards,
  waitForMirror,
} from './page-helpers.mjs';

const key = buildScramblingKey();
const record = (service, id, memo) => ({ service, id, pass: scramble(`${id}-pw`, key), memo });
const RECORDS = [
  record('Gmail', 'taro@example.com', '仕事用'),
  record('ゆうちょ銀行', '12345', 'キャッシュカードの暗証番号は別'),
  record('Amazon', 'hanako', 'https://www.amazon.co.jp\nプライム会員'),
  record('ｸﾞｰｸﾞﾙ ドライブ', 'TARO', ''),
  record('Netflix', 'jiro', 'family'),
];

const shownCardIds = (app) => runScript(app, 'return [...document.querySelectorAll("#list > .list-card")].map((card) => card.id)');
const searchValue = (app) => runScript(app, "return document.getElementById('search').value");
const focusedId = (app) => runScript(app, "return document.activeElement.id || document.activeElement.closest('.list-card')?.id || document.activeElement.tagName");

async function waitForShown(app, ids) {
  let shown;
  await waitFor(
    async () => {
      shown = await shownCardIds(app);
      return shown.join() === ids.join();
    },
    { message: `the cards ${ids.join(', ') || '(none)'}` },
  ).catch(() => assert.deepEqual(shown, ids));
}

// Empties the field with the keyboard and enters `text`: typed when it is plain ASCII, else pasted
// from another program's copy, as a Japanese user's input method or a paste would bring it
// (xdotool types characters missing from the keyboard map by remapping a key for each, and a
// remap that comes too late types the wrong character).
async function search(app, text) {
  await pressKeys(app, 'ctrl+f');
  await waitFor(async () => (await focusedId(app)) === 'search', { message: 'the search field to take the focus' });
  await pressKeys(app, 'ctrl+a', 'BackSpace');
  // Ctrl+A and Ctrl+V are menu shortcuts, carried out at once, while BackSpace waits its turn behind
  // the keys sent before it: a paste made before the field is seen empty now and then landed ahead
  // of the BackSpace and lost its last character to it, or its whole text to a late Ctrl+A.
  await waitFor(async () => (await searchValue(app)) === '', { message: 'the search field emptied' });
  if (/^[\x20-\x7e]*$/.test(text)) {
    await typeText(app, text);
  } else {
    const copy = await copyFromAnotherProgram(text);
    try {
      await waitFor(async () => (await readClipboard()) === text, { message: 'the copy on the clipboard' });
      // GTK learns of the clipboard's new owner from an X event of its own; a paste that comes
      // first finds nothing to paste and leaves the field empty. It is pressed again then.
      const pasted = async () => (await searchValue(app)) === text;
      await pressKeys(app, 'ctrl+v');
      for (let again = 0; again < 2 && !(await waitFor(pasted, { timeout: 3000 }).catch(() => false)); again++) {
        assert.equal(await searchValue(app), '', 'the field after a paste that found nothing');
        await pressKeys(app, 'ctrl+v');
      }
      await waitFor(pasted, { message: `"${text}" pasted into the search field` });
    } finally {
      copy.kill();
    }
  }
  await waitFor(async () => (await searchValue(app)) === text, { message: `"${text}" in the search field` });
  // The list follows the field with the next frame.
  await app.driver.executeAsyncScript('requestAnimationFrame(() => requestAnimationFrame(arguments[arguments.length - 1]))');
}

describe('find as you type', () => {
  const app = appForSuite();
  beforeEach(async () => {
    await startWith(app, RECORDS);
    await waitForCards(app, RECORDS.length);
  });

  test('matches service, user ID and memo with case, width and kana folded; cards keep their positions', async () => {
    const cases = [
      ['taro', ['card-0', 'card-3']],
      ['GMAIL', ['card-0']],
      ['ｇｍａｉｌ', ['card-0']],
      ['ユウチョ', ['card-1']],
      ['きゃっしゅ', ['card-1']],
      ['ぐーぐる', ['card-3']],
      ['グーグル ドライブ', ['card-3']],
      ['プライム', ['card-2']],
      ['co.jp ぷらいむ', ['card-2']],
      ['taro 仕事', ['card-0']],
      ['i', ['card-0', 'card-4']],
    ];
    for (const [text, ids] of cases) {
      await search(app, text);
      await waitForShown(app, ids);
    }
  });

  test('every control of a matched card acts on the record it shows', async () => {
    await search(app, 'amazon');
    await waitForShown(app, ['card-2']);
    await openCard(app, 2);
    await click(app, '#card-2 .flex.gap-2 button:first-child');
    await waitFor(() => runScript(app, "return document.getElementById('pass-text-2').textContent === 'hanako-pw'"), {
      message: 'the matched record\'s password revealed',
    });

    await click(app, '#card-2 .icon-edit');
    await waitFor(() => isShown(app, '#modal'), { message: 'the entry form' });
    assert.equal(await runScript(app, "return document.getElementById('fService').value"), 'Amazon');
    await fillAndSave(app, { memo: 'Amazon memo, edited' });
    const edited = { ...RECORDS[2], memo: 'Amazon memo, edited' };
    await waitForMirror(app, [RECORDS[0], RECORDS[1], edited, RECORDS[3], RECORDS[4]]);
    // The search stays in force over the list drawn anew.
    assert.equal(await searchValue(app), 'amazon');
    await waitForShown(app, ['card-2']);

    await click(app, '#card-2 .icon-delete');
    await waitFor(() => isShown(app, '#delConfirm'), { message: 'the delete confirmation' });
    assert.equal(await runScript(app, "return document.getElementById('delName').textContent"), 'Amazon');
    await click(app, '#btnConfirmDelete');
    await waitForMirror(app, [RECORDS[0], RECORDS[1], RECORDS[3], RECORDS[4]]);
    await waitFor(() => isShown(app, '#noMatches'), { message: 'the empty result' });
  });

  test('drags are off while searching, and the grips say why', async () => {
    await search(app, 'taro');
    await waitForShown(app, ['card-0', 'card-3']);
    assert.deepEqual(
      await runScript(app, 'return [...document.querySelectorAll("#list > .list-card .cursor-grab")].map((grip) => grip.title)'),
      Array(2).fill('検索中は並べ替えできません'),
    );
    await dragGrip(app, '#card-3', '#card-0');
    await waitForShown(app, ['card-0', 'card-3']);
    assert.deepEqual(await storedAccounts(app), RECORDS);

    // Without a search the grips drag again, and say how to reorder.
    await pressKeys(app, 'Escape');
    await waitForShown(app, ['card-0', 'card-1', 'card-2', 'card-3', 'card-4']);
    assert.equal(
      await runScript(app, 'return document.querySelector("#card-0 .cursor-grab").title'),
      'ドラッグ、またはタイトルで Alt+↑/↓ を押すと並べ替えられます',
    );
  });

  test('Esc empties the field and goes back to the whole list; Enter goes to the first match', async () => {
    await search(app, 'ゆうちょ');
    await waitForShown(app, ['card-1']);
    await pressKeys(app, 'Return');
    await waitFor(async () => (await focusedId(app)) === 'card-1', { message: 'the focus on the first match' });
    // Enter there opens the card, as on any card title.
    await pressKeys(app, 'Return');
    await waitFor(() => runScript(app, "return document.getElementById('wrap-1').classList.contains('is-open')"), { message: 'card 1 to open' });

    await search(app, 'netflix');
    await waitForShown(app, ['card-4']);
    await pressKeys(app, 'Escape');
    await waitForShown(app, ['card-0', 'card-1', 'card-2', 'card-3', 'card-4']);
    assert.equal(await searchValue(app), '');
    await waitFor(async () => (await focusedId(app)) === 'card-0', { message: 'the focus on the list' });
    // The card opened while searching is still open.
    assert.equal(await runScript(app, "return document.getElementById('wrap-1').classList.contains('is-open')"), true);
  });

  test('a search that finds nothing says so, and its button clears the search', async () => {
    await search(app, 'zzz');
    await waitForShown(app, []);
    await waitFor(() => isShown(app, '#noMatches'), { message: 'the empty result' });
    assert.equal(await runScript(app, "return document.getElementById('noMatchesText').textContent"), '「zzz」に一致するアカウントはありません');
    assert.equal(await isShown(app, '#empty'), false);

    await click(app, '#btnClearSearch');
    await waitForShown(app, ['card-0', 'card-1', 'card-2', 'card-3', 'card-4']);
    assert.equal(await searchValue(app), '');
    assert.equal(await focusedId(app), 'search');
    assert.equal(await isShown(app, '#noMatches'), false);

    // An empty list says it is empty, whatever is searched.
    await startWith(app, []);
    await search(app, 'x');
    await waitFor(() => isShown(app, '#empty'), { message: 'the empty list' });
    assert.equal(await isShown(app, '#noMatches'), false);
  });

  test('deleting the last match: the toast with its undo does not cover 検索をクリア', async () => {
    await search(app, 'netflix');
    await waitForShown(app, ['card-4']);
    await click(app, '#card-4 .icon-delete');
    await waitFor(() => isShown(app, '#delConfirm'), { message: 'the delete confirmation' });
    await click(app, '#btnConfirmDelete');
    await waitFor(() => isShown(app, '#noMatches'), { message: 'the empty result' });
    await waitFor(() => runScript(app, "return document.querySelector('#toast button') !== null"), { message: 'the undo offer' });
    const [toast, clear] = await runScript(app, "return ['toast', 'btnClearSearch'].map((id) => document.getElementById(id).getBoundingClientRect().toJSON())");
    const apart = toast.bottom <= clear.top || clear.bottom <= toast.top || toast.right <= clear.left || clear.right <= toast.left;
    assert.ok(apart, `the toast ${JSON.stringify(toast)} covers the button ${JSON.stringify(clear)}`);
    // The button takes a real click at its centre.
    await click(app, '#btnClearSearch');
    await waitForShown(app, ['card-0', 'card-1', 'card-2', 'card-3']);
  });

  test('a long list stays windowed while filtered, from its first match to its last', async () => {
    const count = 10000;
    const long = Array.from({ length: count }, (_, n) => record(n % 7 === 3 ? `Needle ${n}` : `Hay ${n}`, `user${n}`, ''));
    await startWith(app, long);
    await waitFor(async () => (await shownCardIds(app)).length > 0, { message: 'the first cards' });
    await search(app, 'needle');
    const matches = long.flatMap((each, n) => (each.service.startsWith('Needle') ? [n] : []));
    await waitFor(async () => (await shownCardIds(app))[0] === 'card-3', { message: 'the first match first' });
    const attached = await shownCardIds(app);
    assert.ok(attached.length < 200, `${attached.length} cards attached of ${matches.length} matches`);
    assert.deepEqual(attached, matches.slice(0, attached.length).map((n) => `card-${n}`));

    // End, from a card, goes to the last match; its controls act on its own record.
    await pressKeys(app, 'Return');
    await waitFor(async () => (await focusedId(app)) === 'card-3', { message: 'the focus on the first match' });
    await pressKeys(app, 'End');
    const last = matches.at(-1);
    await waitFor(async () => (await shownCardIds(app)).at(-1) === `card-${last}`, { message: `card ${last} attached last` });
    await waitFor(() => runScript(app, `const box = document.getElementById('list').getBoundingClientRect();
      const card = document.getElementById('card-${last}').getBoundingClientRect();
      return card.top >= box.top && card.bottom <= box.bottom`), { message: 'the last match on screen' });
    await openCard(app, last);
    assert.equal(await runScript(app, `return document.querySelector('#body-${last} .mono span').textContent`), `user${last}`);
  });
});
