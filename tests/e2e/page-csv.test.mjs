// CSV export and import from the settings panel. The file dialogs take queued test answers (a path
// or "cancel"), so these tests need a build with the test-only dialog answers.
import { beforeEach, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { click, isShown, runScript } from './support/app.mjs';
import { dialogAnswersLeft, queueDialogAnswers } from './support/dialog-answers.mjs';
import { waitFor } from './support/wait.mjs';
import {
  answerImportQuestion,
  appForSuite,
  buildScramblingKey,
  importFrom,
  messages,
  openCard,
  openSettings,
  readMirror,
  recordMessages,
  scramble,
  startWith,
  storedAccounts,
  waitForCards,
  waitForMessage,
} from './page-helpers.mjs';

const key = buildScramblingKey();
const header = '"サービス名","ID","パスワード","メモ"';

async function exportTo(app, answer) {
  queueDialogAnswers(app.dirs, answer);
  await openSettings(app);
  await click(app, '#settingsModal button[data-action="exportData"]');
}

describe('CSV export and import', () => {
  const app = appForSuite({ answerDialogs: true });
  beforeEach(async () => {
    await startWith(app, null);
    await recordMessages(app);
  });

  const csvFile = (name) => join(app.dirs.root, name);

  test('exporting an empty list writes the header line and its line feed', async () => {
    await exportTo(app, csvFile('empty.csv'));
    await waitForMessage(app, /^alert エクスポートが完了しました$/);
    assert.equal(readFileSync(csvFile('empty.csv'), 'utf8'), `${header}\n`);
    assert.equal(await isShown(app, '#settingsModal'), false);
  });

  test('a cancelled export writes nothing and leaves the panel open', async () => {
    await exportTo(app, 'cancel');
    await waitFor(() => dialogAnswersLeft(app.dirs) === 0, { message: 'the dialog answer to be taken' });
    // The panel is still there to export from again; only that second export reports.
    queueDialogAnswers(app.dirs, csvFile('second.csv'));
    await click(app, '#settingsModal button[data-action="exportData"]');
    await waitForMessage(app, /^alert エクスポートが完了しました$/);
    assert.deepEqual((await messages(app)).filter((line) => line.startsWith('alert')), ['alert エクスポートが完了しました']);
    assert.equal(existsSync(csvFile('second.csv')), true);
  });

  test('a memo with a quote and a line break survives export and import; fields are exact', async () => {
    const entry = { service: 'Say "hi"', id: 'a,b', pass: scramble('pw', key), memo: 'line "one"\nline two' };
    await startWith(app, [entry]);
    await recordMessages(app);
    await exportTo(app, csvFile('round.csv'));
    await waitForMessage(app, /^alert エクスポートが完了しました$/);
    assert.equal(
      readFileSync(csvFile('round.csv'), 'utf8'),
      `${header}\n"Say ""hi""","a,b","${entry.pass}","line ""one""\nline two"`,
    );
    await importFrom(app, csvFile('round.csv'));
    await waitForMessage(app, /^alert インポートが完了しました。追加: 1件$/);
    assert.deepEqual(await storedAccounts(app), [entry, entry]);
    await waitForCards(app, 2);
    assert.equal(readMirror(app), JSON.stringify([entry, entry], null, 2));
    assert.equal(await isShown(app, '#settingsModal'), false);
  });

  // A password as the application stores it, and the report's line for a file that adds nothing.
  const pw = scramble('pw', key);
  const nothing = (why) => `インポートが完了しました。追加: 0件\n${why}`;
  const imports = [
    {
      name: 'an inch mark in an unquoted memo: every row added',
      text: [header, `A,a,${pw},`, `Monitor,m,${pw},27" 4Kモニター購入`, `B,b,${pw},x`, `C,c,${pw},`, `D,d,${pw},`].join('\n'),
      records: [['A', 'a', pw, ''], ['Monitor', 'm', pw, '27" 4Kモニター購入'], ['B', 'b', pw, 'x'], ['C', 'c', pw, ''], ['D', 'd', pw, '']],
      report: 'インポートが完了しました。追加: 5件',
    },
    { name: 'an empty file', text: '', records: [], report: nothing('・ファイルが空です') },
    { name: 'a header alone', text: `${header}\n`, records: [], report: nothing('・1行目は見出しとして読み飛ばすため、ほかに取り込む行がありません') },
    {
      name: 'a semicolon-separated file',
      text: 'サービス名;ID;パスワード;メモ\nA;a;pw;m\n',
      records: [],
      report: [
        'インポートが完了しました。追加: 0件、スキップ: 1件',
        '・区切り文字がセミコロン（;）です。コンマ（,）区切りのCSVで保存し直してください',
        '・列が3つに満たない行: 2行目',
      ].join('\n'),
    },
    {
      name: 'CR LF line ends, CR LF kept inside quotes, rows that do not read cleanly skipped by their lines',
      text: `${header}\r\n"s","i","${pw}","a\r\nb"\r\n"t"x,i,${pw},m\r\nonly,two\r\ns2,i2,${pw},m2`,
      records: [['s', 'i', pw, 'a\r\nb'], ['s2', 'i2', pw, 'm2']],
      report: [
        'インポートが完了しました。追加: 2件、スキップ: 2件',
        '・閉じた引用符（"）のあとに文字が続く行: 4行目',
        '・列が3つに満たない行: 5行目',
      ].join('\n'),
    },
    {
      name: 'three fields get an empty memo; five keep the first four',
      text: `${header}\na,b,${pw}\nd,e,${pw},g,extra\n`,
      records: [['a', 'b', pw, ''], ['d', 'e', pw, 'g']],
      report: 'インポートが完了しました。追加: 2件',
    },
  ];

  for (const { name, text, records, report } of imports) {
    test(`import of ${name}`, async () => {
      const existing = { service: 'kept', id: 'k', pass: scramble('k', key), memo: '' };
      await startWith(app, [existing]);
      await recordMessages(app);
      const file = csvFile('import.csv');
      writeFileSync(file, text);
      await importFrom(app, file);
      assert.equal(await waitForMessage(app, /^alert /), `alert ${report}`);
      const expected = [existing, ...records.map(([service, id, pass, memo]) => ({ service, id, pass, memo }))];
      assert.deepEqual(await storedAccounts(app), expected);
      await waitFor(() => readMirror(app) === JSON.stringify(expected, null, 2), { message: 'passwords.json' });
      await waitForCards(app, expected.length);
      assert.equal(await isShown(app, '#settingsModal'), false);
    });
  }

  test('clear passwords under the own header: no imports nothing, yes imports them as typed', async () => {
    const file = csvFile('clear.csv');
    writeFileSync(file, 'サービス名,ID,パスワード,メモ\nA,a,password,\nB,b,Hunter22,\nC,c,abcd1234,\n');
    await importFrom(app, file);
    assert.match(await answerImportQuestion(app, false), /スクランブル済みの形ではないようです（2, 3, 4行目）/);
    assert.equal(await isShown(app, '#settingsModal'), true);
    assert.equal(await runScript(app, "return localStorage.getItem('accounts')"), null);

    queueDialogAnswers(app.dirs, file);
    await click(app, '#settingsModal button[data-action="importData"]');
    await answerImportQuestion(app, true);
    assert.equal(await waitForMessage(app, /^alert /), 'alert インポートが完了しました。追加: 3件');
    assert.deepEqual((await messages(app)).filter((line) => line.startsWith('alert')), ['alert インポートが完了しました。追加: 3件']);
    const typed = ['password', 'Hunter22', 'abcd1234'];
    assert.deepEqual((await storedAccounts(app)).map(({ pass }) => pass), typed.map((password) => scramble(password, key)));
    await openCard(app, 0);
    await click(app, '#card-0 button[aria-label="パスワードを表示"]');
    await waitFor(() => runScript(app, "return document.getElementById('pass-text-0').textContent === 'password'"), {
      message: 'the password on the card as typed',
    });
  });

  test('a file of another header is read by position once the column order shown is confirmed', async () => {
    const file = csvFile('headerless.csv');
    writeFileSync(file, 'Mail,taro,first pw,memo\nBank,jiro,second pw,note\n');
    await importFrom(app, file);
    const order = await answerImportQuestion(app, true);
    assert.match(order, /1列目「Mail」 → サービス名\n2列目「taro」 → ID\n3列目「first pw」 → パスワード\n4列目「memo」 → メモ/);
    await answerImportQuestion(app, true);
    assert.equal(await waitForMessage(app, /^alert /), 'alert インポートが完了しました。追加: 1件');
    assert.deepEqual(await storedAccounts(app), [{ service: 'Bank', id: 'jiro', pass: scramble('second pw', key), memo: 'note' }]);
  });

  test('an import whose file is gone reports the failure and changes nothing', async () => {
    await importFrom(app, csvFile('missing.csv'));
    const failure = await waitForMessage(app, /^alert インポート失敗: /);
    assert.match(failure, /^alert インポート失敗: failed to open file at path: .*missing\.csv with error: /);
    assert.equal(await runScript(app, "return localStorage.getItem('accounts')"), null);
    assert.equal(await isShown(app, '#settingsModal'), true);
  });
});
