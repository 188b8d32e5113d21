// CSV import of one file that holds every kind of trouble a CSV file brings (a byte-order mark,
// CR LF and LF mixed, a CR alone inside a field, quotes opened mid-field and doubled, blank and
// short rows, a long field, an unclosed quote at the end), through the settings panel of the real
// application. The reading rules themselves, with generated files against a model of them, are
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

const APPENDED = [
  { service: 'Kept "quoted"', id: 'a,b', pass: 'p@ss', memo: 'line one\nline two' },
  { service: 'abc,de', id: 'f', pass: 'g', memo: 'extra' },
  { service: 'long', id: longId, pass: '😀', memo: '' },
  { service: 'a\rb', id: 'c', pass: 'd', memo: 'e' },
  { service: 'x', id: 'y', pass: 'z\r\nw', memo: '' },
];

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

  test('appends the rows as the reading rules give them, keeping every record before them', async () => {
    const key = buildScramblingKey();
    const before = [
      { service: 'Kept "quoted"', id: 'a,b', pass: scramble('p@ss', key), memo: 'line one\nline two' },
      { service: '保存済み 😀', id: '', pass: scramble('秘密', key), memo: '' },
    ];
    await startWith(app, before);
    await recordMessages(app);
    const file = join(app.dirs.root, 'troublesome.csv');
    writeFileSync(file, FILE);
    await importFrom(app, file);
    assert.equal(await waitForMessage(app, /^alert /), 'alert インポートが完了しました');
    const expected = [...before, ...APPENDED];
    assert.deepEqual(await storedAccounts(app), expected);
    await waitFor(() => readMirror(app) === JSON.stringify(expected, null, 2), { message: 'passwords.json to hold the whole list' });
    await waitForCards(app, expected.length);
  });
});
