// CSV files in the encodings spreadsheet programs write: Shift_JIS (as Windows code page 932) is
// read as such, UTF-8 with or without a byte-order mark as UTF-8, and a file that is neither is
// refused with a reason naming the encodings, nothing stored. The files are encoded by iconv; the
// open dialog takes queued test answers, so these tests need the WebDriver build.
import { describe, test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { runToEnd } from './support/processes.mjs';
import { waitFor } from './support/wait.mjs';
import {
  appForSuite,
  buildScramblingKey,
  importFrom,
  messages,
  readMirror,
  recordMessages,
  scramble,
  startWith,
  storedAccounts,
  waitForMessage,
} from './page-helpers.mjs';

const existing = { service: 'Existing', id: 'kept', pass: 'AAAA', memo: '' };
const storedPass = scramble('pass', buildScramblingKey());
const csvText = [
  '"サービス名","ID","パスワード","メモ"',
  `"楽天銀行","山田太郎","${storedPass}","暗証番号は別紙、""重要"""`,
  '"ゆうちょダイレクト","ｶﾅ名義","","ー・①"',
  '',
].join('\r\n');
const imported = [
  { service: '楽天銀行', id: '山田太郎', pass: storedPass, memo: '暗証番号は別紙、"重要"' },
  { service: 'ゆうちょダイレクト', id: 'ｶﾅ名義', pass: '', memo: 'ー・①' },
];

const alerts = async (app) => (await messages(app)).filter((line) => line.startsWith('alert '));

// The bytes of `text` in `encoding`, as iconv writes them.
async function encoded(dir, text, encoding) {
  const source = join(dir, 'utf8-source.txt');
  writeFileSync(source, text);
  const target = join(dir, `encoded-${encoding}.csv`);
  const result = await runToEnd('iconv', ['-f', 'UTF-8', '-t', encoding, '-o', target, source]);
  assert.equal(result.code, 0, result.stderr);
  return readFileSync(target);
}

describe('CSV files in other encodings', () => {
  const app = appForSuite({ answerDialogs: true });
  beforeEach(async () => {
    await startWith(app, [existing]);
    await recordMessages(app);
  });

  const accepted = [
    { name: 'Shift_JIS (code page 932, as spreadsheet programs in Japan save it)', bytes: (dir) => encoded(dir, csvText, 'CP932') },
    { name: 'UTF-8 with a byte-order mark', bytes: async (dir) => Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), await encoded(dir, csvText, 'UTF-8')]) },
  ];
  for (const { name, bytes } of accepted) {
    test(`${name} is imported as the text it holds`, async () => {
      const file = join(app.dirs.root, 'import.csv');
      writeFileSync(file, await bytes(app.dirs.root));
      await importFrom(app, file);
      await waitForMessage(app, /^alert /);
      assert.deepEqual(await alerts(app), ['alert インポートが完了しました。追加: 2件']);
      assert.deepEqual(await storedAccounts(app), [existing, ...imported]);
      await waitFor(() => readMirror(app) === JSON.stringify([existing, ...imported], null, 2), { message: 'passwords.json' });
    });
  }

  const refused = [
    {
      name: 'UTF-16 (another export format of spreadsheet programs)',
      bytes: (dir) => encoded(dir, csvText, 'UTF-16'),
      reason: 'ファイルの文字コードが UTF-8 でも Shift_JIS でもありません。UTF-8 か Shift_JIS で保存し直してください',
    },
    {
      name: 'a byte-order mark of UTF-8 over text that is not UTF-8',
      bytes: async (dir) => Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), await encoded(dir, csvText, 'CP932')]),
      reason: 'ファイルの先頭に UTF-8 の印（BOM）がありますが、UTF-8 として読めない文字が含まれています',
    },
  ];
  for (const { name, bytes, reason } of refused) {
    test(`${name} is refused, and nothing is stored`, async () => {
      const file = join(app.dirs.root, 'refused.csv');
      writeFileSync(file, await bytes(app.dirs.root));
      await importFrom(app, file);
      await waitForMessage(app, /^alert /);
      assert.deepEqual(await alerts(app), [`alert インポート失敗: ${reason}`]);
      assert.deepEqual(await storedAccounts(app), [existing]);
      assert.equal(readMirror(app), null);
    });
  }
});
