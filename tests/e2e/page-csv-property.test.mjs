// CSV import of one file that holds every kind of trouble a CSV file brings (a byte-order mark,
// CR LF and LF mixed, a CR alone inside a field, quotes mid-field and doubled, blank and short
// rows, a long field, clear passwords, one that cannot be stored, an unclosed quote at the end),
// through the settings panel of the real application. The reading rules themselves, with generated files against a model of them, are
// tested without a window in tests/page/csv.test.mjs. Nothing already in the list may be lost or
// changed: the import appends to it.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { quitApp, startApp } from './support/app.mjs';
import { createDataDirs, removeDataDirs } from './support/data-dirs.mjs';
import { answerDialogsFrom, stopAnsweringDialogs } from './support/dialog-answers.mjs';
import { waitFor } from './support/wait.mjs';
import {
  answerImportQuestion,
  buildScramblingKey,
  importFrom,
  readMirror,
  recordMessages,
  scramble,
  startWith,
  storedAccounts,
  waitForCards,
  waitForMessage,
} from './page-helpers.mjs';

const longId = 'long '.repeat(3000);

const FILE = [
  '\uFEFFサービス名,ID,パスワード,メモ\r\n',
  '"Kept ""quoted""","a,b",p@ss,"line one\nline two"\n',
  '\n',
  'x,y\r\n',
  'ab"c,d"e,f,g,extra\n',
  `long,${longId},😀\r\n`,
  'a\rb,c,d,e\n',
  'x,y,"z\r\nw',
].join('');

const key = buildScramblingKey();

// The passwords are clear text, imported as typed once the user says so.
const APPENDED = [
  { service: 'Kept "quoted"', id: 'a,b', pass: scramble('p@ss', key), memo: 'line one\nline two' },
  { service: 'ab"c', id: 'd"e', pass: scramble('f', key), memo: 'g' },
  { service: 'a\rb', id: 'c', pass: scramble('d', key), memo: 'e' },
];

const REPORT = [
  'インポートが完了しました。追加: 3件、スキップ: 4件',
  '・引用符（"）が閉じられていない行: 9行目',
  '・列が3つに満たない行: 5, 10行目',
  '・「long」: パスワードに使用できない文字が含まれています（😀）',
].join('\n');

describe('CSV import of a troublesome file through the application', () => {
  let app;
  before(async () => {
    const dirs = createDataDirs();
    answerDialogsFrom(dirs);
    app = await startApp(dirs);
  });
  after(async () => {
    stopAnsweringDialogs();
    await quitApp(app);
    removeDataDirs(app.dirs);
  });

  test('appends the rows that read cleanly, reports the others by line, keeps every record before them', async () => {
    const before = [
      { service: 'Kept "quoted"', id: 'a,b', pass: scramble('p@ss', key), memo: 'line one\nline two' },
      { service: '保存済み 😀', id: '', pass: scramble('秘密', key), memo: '' },
    ];
    await startWith(app, before);
    await recordMessages(app);
    const file = join(app.dirs.root, 'troublesome.csv');
    writeFileSync(file, FILE);
    await importFrom(app, file);
    await answerImportQuestion(app, true);
    assert.equal(await waitForMessage(app, /^alert /), `alert ${REPORT}`);
    const expected = [...before, ...APPENDED];
    assert.deepEqual(await storedAccounts(app), expected);
    await waitFor(() => readMirror(app) === JSON.stringify(expected, null, 2), { message: 'passwords.json to hold the whole list' });
    await waitForCards(app, expected.length);
  });
});
