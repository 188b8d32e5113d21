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
    await waitForMessage(app, /^alert インポートが完了しました$/);
    assert.deepEqual(await storedAccounts(app), [entry, entry]);
    await waitForCards(app, 2);
    assert.equal(readMirror(app), JSON.stringify([entry, entry], null, 2));
    assert.equal(await isShown(app, '#settingsModal'), false);
  });

  const imports = [
    { name: 'an empty file', text: '', records: [] },
    { name: 'a header alone', text: `${header}\n`, records: [] },
    { name: 'LF line ends', text: 'h\n"s","i","p","m"\ns2,i2,p2,m2\n', records: [['s', 'i', 'p', 'm'], ['s2', 'i2', 'p2', 'm2']] },
    { name: 'CR LF line ends, CR kept inside quotes', text: 'h\r\n"s","i","p","a\r\nb"\r\ns2,i2,p2,m2', records: [['s', 'i', 'p', 'a\r\nb'], ['s2', 'i2', 'p2', 'm2']] },
    { name: 'CR-only line ends (one row, dropped as the header)', text: 'h\r"s","i","p","m"\r"s2","i2","p2","m2"\r', records: [] },
    { name: 'three fields get an empty memo; five keep the first four', text: 'h\na,b,c\nd,e,f,g,extra\n', records: [['a', 'b', 'c', ''], ['d', 'e', 'f', 'g']] },
    { name: 'blank lines and rows of one or two fields add nothing', text: 'h\n\nx\nx;y;z\nx,y\n"q","r","s"\n', records: [['q', 'r', 's', '']] },
    { name: 'a quote opens quoting mid-field; an unclosed quote runs to the end', text: 'h\nab"c,d"e,f,g\nx,y,"z\nw', records: [['abc,de', 'f', 'g', ''], ['x', 'y', 'z\nw', '']] },
    { name: 'a file without a header loses its first record', text: 'a,b,c,d\ne,f,g,h', records: [['e', 'f', 'g', 'h']] },
  ];

  for (const { name, text, records } of imports) {
    test(`import of ${name}`, async () => {
      const existing = { service: 'kept', id: 'k', pass: scramble('k', key), memo: '' };
      await startWith(app, [existing]);
      await recordMessages(app);
      const file = csvFile('import.csv');
      writeFileSync(file, text);
      await importFrom(app, file);
      await waitForMessage(app, /^alert インポートが完了しました$/);
      const expected = [existing, ...records.map(([service, id, pass, memo]) => ({ service, id, pass, memo }))];
      assert.deepEqual(await storedAccounts(app), expected);
      await waitFor(() => readMirror(app) === JSON.stringify(expected, null, 2), { message: 'passwords.json' });
      await waitForCards(app, expected.length);
      assert.equal(await isShown(app, '#settingsModal'), false);
    });
  }

  test('a clear-text password column is stored as it is and shown unchanged when it is not Base64', async () => {
    const file = csvFile('clear.csv');
    writeFileSync(file, `${header}\n"Site","me","my secret!",""\n`);
    await importFrom(app, file);
    await waitForMessage(app, /^alert インポートが完了しました$/);
    assert.deepEqual(await storedAccounts(app), [{ service: 'Site', id: 'me', pass: 'my secret!', memo: '' }]);
    await openCard(app, 0);
    await click(app, '#card-0 .flex.gap-2 button:first-child');
    await waitFor(() => runScript(app, "return document.getElementById('pass-text-0').textContent === 'my secret!'"), {
      message: 'the clear password on the card',
    });
  });

  test('an import whose file is gone reports the failure and changes nothing', async () => {
    await importFrom(app, csvFile('missing.csv'));
    const failure = await waitForMessage(app, /^alert インポート失敗: /);
    assert.match(failure, /^alert インポート失敗: failed to open file at path: .*missing\.csv with error: /);
    assert.equal(await runScript(app, "return localStorage.getItem('accounts')"), null);
    assert.equal(await isShown(app, '#settingsModal'), true);
  });
});
