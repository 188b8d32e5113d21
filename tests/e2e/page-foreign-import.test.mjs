// Importing the CSV exports of other password managers from the settings panel: a format is
// recognised by its header row, its clear passwords are scrambled, rows already in the list are
// skipped, passwords that cannot be stored are named, and any other file is read by position.
// The files are small copies of what each program writes, with quoting and notes over several
// lines; every format's whole file is read without a window in tests/page/csv-import-plan.test.mjs,
// and a few take the real path here. The open dialog takes queued test answers, so these tests need the
// WebDriver build.
import { after, beforeEach, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { isShown } from './support/app.mjs';
import { waitFor } from './support/wait.mjs';
import {
  answerImportQuestion,
  appForSuite,
  buildScramblingKey,
  cardTitles,
  dialogAnswersFile,
  importFrom,
  readMirror,
  recordMessages,
  scramble,
  startWith,
  storedAccounts,
  waitForCards,
  waitForMessage,
} from './page-helpers.mjs';

const key = buildScramblingKey();
const record = (service, id, password, memo) => ({ service, id, pass: scramble(password, key), memo });

const FILES = {
  'Chrome Passwords.csv': [
    'name,url,username,password,note',
    'example.com,https://example.com/login,taro@example.com,Pa55word!,',
    'accounts.google.com,https://accounts.google.com/signin,taro@gmail.com,"pa,ss""word","Recovery codes:',
    '1111 2222',
    '3333 4444"',
    ',https://shop.example.jp/cart,hanako,s3cret,',
    '',
  ].join('\n'),
  'bitwarden_export_20240101.csv': [
    'folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,login_password,login_totp',
    'Work,1,login,Company VPN,"Use the second factor.',
    'Ask IT if locked.",token: abc,0,https://vpn.example.com,jiro,VpnPass#1,JBSWY3DPEHPK3PXP',
    ',,note,Wi-Fi,"SSID: home',
    'key: 12345678",,0,,,,',
    'Personal,,login,Bank,,,0,"https://bank.example,https://m.bank.example",jiro,暗証番号１２３４,',
    '',
  ].join('\r\n'),
  'lastpass_export.csv': [
    'url,username,password,totp,extra,name,grouping,fav',
    'https://github.com/login,goro,gh#Pass1,,"Work account',
    'second line",GitHub,Work,0',
    'https://mail.example.jp/,goro@example.jp,m@il,,,,Mail,1',
  ].join('\r\n'),
};

const FORMATS = [
  {
    file: 'Chrome Passwords.csv',
    records: [
      record('example.com', 'taro@example.com', 'Pa55word!', 'https://example.com/login'),
      record('accounts.google.com', 'taro@gmail.com', 'pa,ss"word', 'https://accounts.google.com/signin\nRecovery codes:\n1111 2222\n3333 4444'),
      record('shop.example.jp', 'hanako', 's3cret', 'https://shop.example.jp/cart'),
    ],
  },
  {
    file: 'bitwarden_export_20240101.csv',
    report: [
      'Bitwarden のCSVをインポートしました。追加: 2件、スキップ: 1件',
      '・「Bank」: パスワードに使用できない文字が含まれています（暗, 証, 番, 号, １, ２, ３, ４）',
    ].join('\n'),
    records: [
      // The notes' CR LF line ends become the memo's line feeds.
      record('Company VPN', 'jiro', 'VpnPass#1', 'https://vpn.example.com\nUse the second factor.\nAsk IT if locked.'),
      record('Wi-Fi', '', '', 'SSID: home\nkey: 12345678'),
    ],
  },
];

describe('importing other password managers\' exports', () => {
  const app = appForSuite({
    prepare: (dirs) => {
      process.env.QUILLBOX_TEST_DIALOG_RESPONSES = dialogAnswersFile(dirs);
      for (const [name, text] of Object.entries(FILES)) writeFileSync(join(dirs.root, name), text);
    },
  });
  after(() => {
    delete process.env.QUILLBOX_TEST_DIALOG_RESPONSES;
  });
  beforeEach(async () => {
    await startWith(app, null);
    await recordMessages(app);
  });

  const fileOf = (name) => join(app.dirs.root, name);

  test('a LastPass export: the name is the service, the address and notes the memo', async () => {
    await importFrom(app, fileOf('lastpass_export.csv'));
    assert.equal(await waitForMessage(app, /^alert /), 'alert LastPass のCSVをインポートしました。追加: 2件、スキップ: 0件');
    const expected = [
      record('GitHub', 'goro', 'gh#Pass1', 'https://github.com/login\nWork account\nsecond line'),
      record('mail.example.jp', 'goro@example.jp', 'm@il', 'https://mail.example.jp/'),
    ];
    assert.deepEqual(await storedAccounts(app), expected);
    await waitForCards(app, expected.length);
  });

  test('a Bitwarden export: clear passwords scrambled, the service from the title or the host, the memo from the address and notes, the unstorable named', async () => {
    const { file, report, records } = FORMATS[1];
    const kept = record('Kept', 'k', 'k', '');
    await startWith(app, [kept]);
    await recordMessages(app);
    await importFrom(app, fileOf(file));
    const alert = await waitForMessage(app, /^alert /);
    assert.equal(alert, `alert ${report}`);
    const expected = [kept, ...records];
    assert.deepEqual(await storedAccounts(app), expected);
    await waitFor(() => readMirror(app) === JSON.stringify(expected, null, 2), { message: 'passwords.json' });
    await waitForCards(app, expected.length);
    assert.deepEqual(await cardTitles(app), expected.map(({ service }) => service));
    assert.equal(await isShown(app, '#settingsModal'), false);
  });

  test('rows equal to a record in the list are skipped and counted; the same file again adds nothing', async () => {
    const chrome = FORMATS[0];
    // The same service, user ID and password, stored scrambled or clear as an older import left it.
    const same = chrome.records[0];
    const sameInClear = { ...chrome.records[2], pass: 's3cret', memo: 'from an older import' };
    const differentPassword = record('accounts.google.com', 'taro@gmail.com', 'other', '');
    await startWith(app, [same, sameInClear, differentPassword]);
    await recordMessages(app);
    await importFrom(app, fileOf(chrome.file));
    assert.equal(
      await waitForMessage(app, /^alert /),
      'alert Chrome / Edge のCSVをインポートしました。追加: 1件、スキップ: 2件\n・すでに登録済み（サービス名・ID・パスワードが同じ）: 2件',
    );
    const afterFirst = [same, sameInClear, differentPassword, chrome.records[1]];
    assert.deepEqual(await storedAccounts(app), afterFirst);

    await recordMessages(app);
    await importFrom(app, fileOf(chrome.file));
    assert.equal(
      await waitForMessage(app, /^alert /),
      'alert Chrome / Edge のCSVをインポートしました。追加: 0件、スキップ: 3件\n・すでに登録済み（サービス名・ID・パスワードが同じ）: 3件',
    );
    assert.deepEqual(await storedAccounts(app), afterFirst);
    await waitForCards(app, afterFirst.length);
  });

  test('any other header is read by position: the own header at once, another once its column order is confirmed; no duplicate check', async () => {
    const stored = scramble('clear pw', key);
    const files = {
      'quillbox.csv': `"サービス名","ID","パスワード","メモ"\n"Site","me","${stored}","note"\n`,
      'almost-firefox.csv': `"url","username","password"\n"https://a.example","u","${stored}"\n`,
      'chrome-empty.csv': 'name,url,username,password\n',
    };
    for (const [name, text] of Object.entries(files)) writeFileSync(fileOf(name), text);
    await importFrom(app, fileOf('quillbox.csv'));
    await waitForMessage(app, /^alert インポートが完了しました。追加: 1件$/);
    await recordMessages(app);
    await importFrom(app, fileOf('quillbox.csv'));
    await waitForMessage(app, /^alert インポートが完了しました。追加: 1件$/);
    await recordMessages(app);
    await importFrom(app, fileOf('almost-firefox.csv'));
    const question = await answerImportQuestion(app, true);
    assert.match(question, /1列目「url」 → サービス名\n2列目「username」 → ID\n3列目「password」 → パスワード\n4列目 → メモ/);
    await waitForMessage(app, /^alert インポートが完了しました。追加: 1件$/);
    const site = { service: 'Site', id: 'me', pass: stored, memo: 'note' };
    assert.deepEqual(await storedAccounts(app), [site, site, { service: 'https://a.example', id: 'u', pass: stored, memo: '' }]);

    // A Chrome header with no rows is a Chrome import of nothing, which says why.
    await recordMessages(app);
    await importFrom(app, fileOf('chrome-empty.csv'));
    assert.equal(await waitForMessage(app, /^alert /), [
      'alert Chrome / Edge のCSVをインポートしました。追加: 0件、スキップ: 0件',
      '・1行目は見出しとして読み飛ばすため、ほかに取り込む行がありません',
    ].join('\n'));
    await waitForCards(app, 3);
  });
});
