// The password report through the real window: a list with a weak, two reused, three similar, one
// short, one empty and one strong password shows exactly the expected rows, reasons and counts, with
// no password text; the breach check with a generated list marks the breached entry with its count
// and tells a file of another kind apart; activating a row with the keyboard opens its entry's form,
// and fixing the password there takes the row out of the report.
import { createHash } from 'node:crypto';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { click, isShown, pressKeys, runScript, screenshot, typeText } from './support/app.mjs';
import { dialogAnswersLeft, queueDialogAnswers } from './support/dialog-answers.mjs';
import { waitFor } from './support/wait.mjs';
import { appForSuite, buildScramblingKey, scramble, startWith } from './page-helpers.mjs';

const key = buildScramblingKey();
const ENTRIES = [
  ['Strong Cloud', 'Vq8#Lm2$Xr9!Tz4&'],
  ['Weak Mail', 'password1234'],
  ['Bank A', 'Qx7!mZ2#kL9@wR4$'],
  ['Harbor 1', 'Kz8Harbor!Lantern'],
  ['Bank B', 'Qx7!mZ2#kL9@wR4$'],
  ['Harbor 2', 'ｋｚ８ｈａｒｂｏｒ!lantern42'],
  ['Short Shop', 'k3J#q9x'],
  ['Empty Forum', ''],
  ['Harbor 3', 'Kz8Harbor!Lanterm'],
];
const TIMES_SEEN = 3861493;

const sha1 = (text) => createHash('sha1').update(text, 'utf8').digest('hex').toUpperCase();

// A list of breached passwords as downloaded: 20,000 hashes sorted, CR LF, the weak one among them.
function writeBreachList(path) {
  const lines = Array.from({ length: 20000 }, (_, n) => `${sha1(`other password ${n}`)}:${n % 90 + 1}`);
  lines.push(`${sha1('password1234')}:${TIMES_SEEN}`);
  lines.sort();
  writeFileSync(path, `${lines.join('\r\n')}\r\n`);
}

// What the report shows: the summary's counts by label, and each row's name and reasons.
const shownReport = (app) =>
  runScript(
    app,
    `const modal = document.getElementById('healthModal');
     return {
       busy: modal.hasAttribute('aria-busy'),
       status: document.getElementById('healthStatus').textContent,
       counts: Object.fromEntries([...document.querySelectorAll('#healthSummary > div')]
         .map((item) => [item.querySelector('dt').textContent, Number(item.querySelector('dd').textContent)])),
       rows: [...document.querySelectorAll('#healthRows button')].map((row) => [
         row.querySelector('span').textContent,
         [...row.querySelectorAll('[data-reason]')].map((badge) => badge.textContent),
       ]),
       text: modal.textContent,
     };`,
  );

async function waitForReport(app, check, message) {
  let shown;
  await waitFor(async () => {
    shown = await shownReport(app);
    return !shown.busy && check(shown);
  }, { message }).catch((error) => {
    throw new Error(`${error.message}: ${JSON.stringify(shown)}`);
  });
  return shown;
}

const ROWS = [
  ['Empty Forum', ['パスワードなし']],
  ['Bank A', ['使い回し（Bank Bと同じ）']],
  ['Bank B', ['使い回し（Bank Aと同じ）']],
  ['Weak Mail', ['弱い']],
  ['Harbor 1', ['類似（Harbor 2、Harbor 3と似ている）']],
  ['Harbor 2', ['類似（Harbor 1、Harbor 3と似ている）']],
  ['Harbor 3', ['類似（Harbor 1、Harbor 2と似ている）']],
  ['Short Shop', ['短い']],
];
const COUNTS = { 確認した件数: 9, 問題のある件数: 8, 漏えい: 0, パスワードなし: 1, 使い回し: 2, 弱い: 1, 類似: 3, 短い: 1 };

describe('the password report', () => {
  const app = appForSuite({ answerDialogs: true });

  test('lists every finding, checks breaches, opens a row\'s form and follows the fix', async () => {
    await startWith(app, ENTRIES.map(([service, password]) => ({ service, id: 'taro', pass: scramble(password, key), memo: '' })));
    await click(app, '#btnPasswordReport');
    await waitFor(() => isShown(app, '#healthModal'), { message: 'the report' });
    let shown = await waitForReport(app, ({ rows }) => rows.length > 0, 'the report\'s rows');
    assert.deepEqual(shown.rows, ROWS);
    assert.deepEqual(shown.counts, COUNTS);
    for (const [, password] of ENTRIES.filter(([, password]) => password.length >= 4)) {
      assert.ok(!shown.text.includes(password), `no password text: ${password}`);
    }
    await screenshot(app, 'password-report');

    // A file of another kind: a clear message, and the report as it was.
    const notAList = join(app.dirs.root, 'accounts.csv');
    writeFileSync(notAList, 'name,url,username,password\nMail,,taro,password1234\n');
    queueDialogAnswers(app.dirs, notAList);
    await click(app, '#btnBreachCheck');
    shown = await waitForReport(app, ({ status }) => status.includes('漏えいパスワードの一覧ではありません'), 'the not-a-list message');
    assert.deepEqual(shown.rows, ROWS);

    const breachList = join(app.dirs.root, 'pwned-passwords-sha1-ordered-by-hash.txt');
    writeBreachList(breachList);
    queueDialogAnswers(app.dirs, breachList);
    await click(app, '#btnBreachCheck');
    await waitFor(() => dialogAnswersLeft(app.dirs) === 0, { message: 'the breach list to be chosen' });
    shown = await waitForReport(app, ({ rows }) => rows[0]?.[0] === 'Weak Mail', 'the breached entry first');
    assert.deepEqual(shown.rows[0], ['Weak Mail', ['漏えい 3,861,493回', '弱い']]);
    assert.deepEqual(shown.rows.slice(1), ROWS.filter(([name]) => name !== 'Weak Mail'));
    assert.deepEqual(shown.counts, { ...COUNTS, 漏えい: 1 });

    // Enter on the row opens that entry's form above the report.
    await runScript(app, 'document.querySelector(\'#healthRows button[data-record]\').focus()');
    await pressKeys(app, 'Return');
    await waitFor(() => isShown(app, '#modal'), { message: 'the entry form' });
    assert.equal(await runScript(app, 'return document.getElementById("fService").value'), 'Weak Mail');
    await click(app, '#fPass');
    await pressKeys(app, 'ctrl+a');
    await typeText(app, 'Fixed#Mail8qZ!w2');
    await click(app, '#entryForm button[type="submit"]');
    await waitFor(async () => !(await isShown(app, '#modal')), { message: 'the entry form to close' });
    shown = await waitForReport(app, ({ rows }) => !rows.some(([name]) => name === 'Weak Mail'), 'the fixed entry to leave');
    assert.deepEqual(shown.rows, ROWS.filter(([name]) => name !== 'Weak Mail'));
    assert.deepEqual(shown.counts, { ...COUNTS, 問題のある件数: 7, 弱い: 0 });

    // Closed with Escape, opened again with its shortcut: the same findings.
    await pressKeys(app, 'Escape');
    await waitFor(async () => !(await isShown(app, '#healthModal')), { message: 'the report to close' });
    await pressKeys(app, 'ctrl+shift+h');
    await waitFor(() => isShown(app, '#healthModal'), { message: 'the report by its shortcut' });
    shown = await waitForReport(app, ({ rows }) => rows.length > 0, 'the report\'s rows again');
    assert.deepEqual(shown.rows, ROWS.filter(([name]) => name !== 'Weak Mail'));
  });
});
