// What an import appends and reports, without a window: files read by position (this
// application's exports, hand-made lists with clear passwords, files with other headers, files
// that do not read cleanly) and other password managers' whole files.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { readCsvRows } from '../../src/csv.js';
import { decodeCsvBytes } from '../../src/csv-encoding.js';
import { describeImport, planCsvImport, questionTexts } from '../../src/csv-import-plan.js';
import { scrambler } from '../../src/scrambling.js';
import { TEXT } from '../../src/texts.js';

// The build's default key, under which the hand-made passwords below read back as garbage.
const scrambling = scrambler('QbxTarnwickKeys');
// A value as this application stores it.
const STORED = scrambling.scramble('pw');
const readFile = (text) => readCsvRows(decodeCsvBytes(new TextEncoder().encode(text)).text);
const OWN_HEADER = '"サービス名","ID","パスワード","メモ"';
const scrambled = (service, id, password, memo) => ({ service, id, pass: scrambling.scramble(password), memo });
const ALL_YES = { columnOrder: true, plainPasswords: true };

describe('a file read by position', () => {
  test('rows that read cleanly are added, the others skipped and reported with their lines', () => {
    const cases = [
      {
        why: 'an inch mark in an unquoted memo is text: every row is added',
        text: [OWN_HEADER, `A,a,${STORED},`, `Monitor,m,${STORED},27" 4Kモニター購入`, `B,b,${STORED},x`, `C,c,${STORED},"y, z"`, `D,d,${STORED},`].join('\n'),
        services: ['A', 'Monitor', 'B', 'C', 'D'],
        memo: [1, '27" 4Kモニター購入'],
        report: 'インポートが完了しました。追加: 5件',
      },
      {
        why: 'an unclosed quote skips its own row only; text after a closing quote and short rows are skipped',
        text: [OWN_HEADER, `"C"x,c,${STORED},`, `B,b,${STORED},`, '', 'only,two', `A,a,${STORED},"never closed`, `E,e,${STORED},`].join('\r\n'),
        services: ['B', 'E'],
        report: [
          'インポートが完了しました。追加: 2件、スキップ: 3件',
          '・引用符（"）が閉じられていない行: 6行目',
          '・閉じた引用符（"）のあとに文字が続く行: 2行目',
          '・列が3つに満たない行: 5行目',
        ].join('\n'),
      },
      {
        why: 'line numbers count the lines of quoted memos; more than ten are counted',
        text: [OWN_HEADER, `A,a,${STORED},"two\nlines"`, ...Array.from({ length: 12 }, (_, n) => `short${n}`)].join('\n'),
        services: ['A'],
        report: [
          'インポートが完了しました。追加: 1件、スキップ: 12件',
          '・列が3つに満たない行: 4, 5, 6, 7, 8, 9, 10, 11, 12, 13行目 ほか2行',
        ].join('\n'),
      },
    ];
    for (const { why, text, services, memo, report } of cases) {
      const read = planCsvImport([], readFile(text), scrambling);
      assert.deepEqual(read.records.map(({ service }) => service), services, why);
      if (memo) assert.equal(read.records[memo[0]].memo, memo[1], why);
      assert.equal(describeImport(read.report, TEXT.importReport), report, why);
    }
  });

  test('a file that adds nothing says why', () => {
    const cases = [
      ['', '・ファイルが空です'],
      ['\n\n', '・ファイルが空です'],
      [`${OWN_HEADER}\n`, '・1行目は見出しとして読み飛ばすため、ほかに取り込む行がありません'],
      ['サービス名;ID;パスワード;メモ\nA;a;p;m\n', '・区切り文字がセミコロン（;）です。コンマ（,）区切りのCSVで保存し直してください'],
      ['サービス名\tID\tパスワード\tメモ\nA\ta\tp\tm', '・区切り文字がタブです。コンマ（,）区切りのCSVで保存し直してください'],
    ];
    for (const [text, why] of cases) {
      const read = planCsvImport([], readFile(text), scrambling, ALL_YES);
      assert.deepEqual(read.records, [], JSON.stringify(text));
      const [head, reason] = describeImport(read.report, TEXT.importReport).split('\n');
      assert.match(head, /^インポートが完了しました。追加: 0件/, JSON.stringify(text));
      assert.equal(reason, why, JSON.stringify(text));
    }
  });

  test('an own export imports back exactly, with no question, and appends copies', () => {
    const accounts = [scrambled('Mail', 'taro', 'p@ss word!', 'a "memo"\nline'), scrambled('Empty', '', '', ''), scrambled('Latin', 'é', 'crème', '')];
    const text = [OWN_HEADER, ...accounts.map((r) => [r.service, r.id, r.pass, r.memo].map((f) => `"${f.replaceAll('"', '""')}"`).join(','))].join('\n');
    const read = planCsvImport(accounts, readFile(text), scrambling);
    assert.deepEqual(read.records, accounts);
    assert.equal(describeImport(read.report, TEXT.importReport), 'インポートが完了しました。追加: 3件');
  });

  test('clear passwords under the own header are asked about once, then stored scrambled as typed', () => {
    // Each of these is valid Base64 and would read back as control characters.
    const text = ['サービス名,ID,パスワード,メモ', 'A,a,password,', 'B,b,Hunter22,', 'C,c,abcd1234,', 'D,d,my secret!,', 'E,e,暗証1,'].join('\n');
    const rows = readFile(text);
    assert.deepEqual(planCsvImport([], rows, scrambling), { ask: 'plainPasswords', lines: [2, 3, 4, 5, 6] });
    const read = planCsvImport([], rows, scrambling, { plainPasswords: true });
    assert.deepEqual(read.records.map(({ pass }) => scrambling.unscramble(pass)), ['password', 'Hunter22', 'abcd1234', 'my secret!']);
    assert.equal(describeImport(read.report, TEXT.importReport), [
      'インポートが完了しました。追加: 4件、スキップ: 1件',
      '・「E」: パスワードに使用できない文字が含まれています（暗, 証）',
    ].join('\n'));
  });

  test('a header that is not the own one is read by position only once the column order is confirmed', () => {
    const rows = readFile(`Site,Login,Secret,Note,Tags\nShop,s,${STORED},n,t\n`);
    assert.deepEqual(planCsvImport([], rows, scrambling), { ask: 'columnOrder', header: ['Site', 'Login', 'Secret', 'Note'] });
    const read = planCsvImport([], rows, scrambling, { columnOrder: true });
    assert.deepEqual(read.records, [{ service: 'Shop', id: 's', pass: STORED, memo: 'n' }]);
    // A file without a header: its first record is shown as the header it would be taken for.
    assert.deepEqual(planCsvImport([], readFile('Mail,taro,pw\nBank,jiro,pw2'), scrambling), { ask: 'columnOrder', header: ['Mail', 'taro', 'pw'] });
    // With nothing to read by position there is nothing to ask.
    assert.equal(planCsvImport([], readFile('a;b;c\nd;e;f'), scrambling).ask, undefined);
  });

  test('the questions show the columns and the lines they are about', () => {
    const order = questionTexts({ ask: 'columnOrder', header: ['Site', 'Login', 'x'.repeat(50)] }, TEXT.importQuestion);
    assert.equal(order.text, [
      '1行目は見出しとして読み飛ばし、2行目からの各列を次のように取り込みます。',
      '1列目「Site」 → サービス名',
      '2列目「Login」 → ID',
      `3列目「${'x'.repeat(40)}…」 → パスワード`,
      '4列目 → メモ',
      '5列目以降は取り込みません。この順番で取り込みますか？',
    ].join('\n'));
    assert.deepEqual([order.yes, order.no], ['この順番で取り込む', 'キャンセル']);
    const plain = questionTexts({ ask: 'plainPasswords', lines: Array.from({ length: 12 }, (_, n) => n + 2) }, TEXT.importQuestion);
    assert.match(plain.text, /（2, 3, 4, 5, 6, 7, 8, 9, 10, 11行目 ほか2行）/);
    assert.equal(plain.yes, '平文として取り込む');
  });
});

// ---------------------------------------------------------------------------
// Other password managers' whole files: small copies of what each program writes, with quoting
// and notes over several lines, imported after one record already in the list.
// ---------------------------------------------------------------------------

const record = (service, id, password, memo) => ({ service, id, pass: scrambling.scramble(password), memo });
const kept = record('Kept', 'k', 'k', '');

const FOREIGN_FILES = [
  {
    file: 'Chrome Passwords.csv',
    text: [
      'name,url,username,password,note',
      'example.com,https://example.com/login,taro@example.com,Pa55word!,',
      'accounts.google.com,https://accounts.google.com/signin,taro@gmail.com,"pa,ss""word","Recovery codes:',
      '1111 2222',
      '3333 4444"',
      ',https://shop.example.jp/cart,hanako,s3cret,',
      '',
    ].join('\n'),
    report: 'Chrome / Edge のCSVをインポートしました。追加: 3件、スキップ: 0件',
    records: [
      record('example.com', 'taro@example.com', 'Pa55word!', 'https://example.com/login'),
      record('accounts.google.com', 'taro@gmail.com', 'pa,ss"word', 'https://accounts.google.com/signin\nRecovery codes:\n1111 2222\n3333 4444'),
      record('shop.example.jp', 'hanako', 's3cret', 'https://shop.example.jp/cart'),
    ],
  },
  {
    file: 'logins.csv',
    text: [
      '"url","username","password","httpRealm","formActionOrigin","guid","timeCreated","timeLastUsed","timePasswordChanged"',
      '"https://www.mozilla.org","fox@example.com","fire""fox","","https://www.mozilla.org","{5ec0d12f-1b2a-4c4e-9d57-6d1a1f0c9b11}","1700000000000","1700000000000","1700000000000"',
      '"https://auth.example.net:8443","","nouser","","https://auth.example.net:8443","{0a1b2c3d-0000-4000-8000-000000000001}","1700000000001","1700000000001","1700000000001"',
    ].join('\r\n'),
    report: 'Firefox のCSVをインポートしました。追加: 2件、スキップ: 0件',
    records: [
      record('www.mozilla.org', 'fox@example.com', 'fire"fox', 'https://www.mozilla.org'),
      record('auth.example.net', '', 'nouser', 'https://auth.example.net:8443'),
    ],
  },
  {
    file: 'bitwarden_export_20240101.csv',
    text: [
      'folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,login_password,login_totp',
      'Work,1,login,Company VPN,"Use the second factor.',
      'Ask IT if locked.",token: abc,0,https://vpn.example.com,jiro,VpnPass#1,JBSWY3DPEHPK3PXP',
      ',,note,Wi-Fi,"SSID: home',
      'key: 12345678",,0,,,,',
      'Personal,,login,Bank,,,0,"https://bank.example,https://m.bank.example",jiro,暗証番号１２３４,',
      '',
    ].join('\r\n'),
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
  {
    file: 'KeePassXC.csv',
    text: [
      '"Group","Title","Username","Password","URL","Notes","TOTP","Icon","Last Modified","Created"',
      '"Root/Internet","GitHub","saburo","gh-P4ss","https://github.com","Work account, ""main""","","0","2024-01-02T03:04:05Z","2023-01-01T00:00:00Z"',
      '"Root","","saburo","mail pw","imap.example.org","","","0","",""',
    ].join('\n'),
    report: 'KeePassXC のCSVをインポートしました。追加: 2件、スキップ: 0件',
    records: [
      record('GitHub', 'saburo', 'gh-P4ss', 'https://github.com\nWork account, "main"'),
      record('imap.example.org', 'saburo', 'mail pw', 'imap.example.org'),
    ],
  },
  {
    file: 'lastpass_export.csv',
    text: [
      'url,username,password,totp,extra,name,grouping,fav',
      'https://github.com/login,goro,gh#Pass1,,"Work account',
      'second line",GitHub,Work,0',
      'http://sn,,,,"Wi-Fi key: 12345678",Home Wi-Fi,Notes,0',
      'https://mail.example.jp/,goro@example.jp,m@il,JBSWY3DP,,,Mail,1',
    ].join('\r\n'),
    report: 'LastPass のCSVをインポートしました。追加: 3件、スキップ: 0件',
    records: [
      record('GitHub', 'goro', 'gh#Pass1', 'https://github.com/login\nWork account\nsecond line'),
      record('Home Wi-Fi', '', '', 'http://sn\nWi-Fi key: 12345678'),
      record('mail.example.jp', 'goro@example.jp', 'm@il', 'https://mail.example.jp/'),
    ],
  },
  {
    file: '1PasswordExport.csv',
    text: [
      'Title,Url,Username,Password,OTPAuth,Favorite,Archived,Tags,Notes',
      'Netflix,https://www.netflix.com,shiro@example.com,N3tfl!x,,false,false,streaming,"Family plan, shared with ""mom""',
      'Profile 2 is mine"',
    ].join('\n'),
    report: '1Password のCSVをインポートしました。追加: 1件、スキップ: 0件',
    records: [
      record('Netflix', 'shiro@example.com', 'N3tfl!x', 'https://www.netflix.com\nFamily plan, shared with "mom"\nProfile 2 is mine'),
    ],
  },
];

describe('another password manager\'s file', () => {
test('each foreign export: clear passwords scrambled, the service from the title or the host, the memo from the address and notes', () => {
  for (const { file, text, report, records } of FOREIGN_FILES) {
    const read = planCsvImport([kept], readFile(text), scrambling);
    assert.deepEqual(read.records, records, file);
    assert.equal(describeImport(read.report, TEXT.importReport), report, file);
  }
});

test('a foreign row equal to a record in the list is skipped, whether the list holds its password scrambled or clear', () => {
  const chrome = FOREIGN_FILES[0];
  const sameInClear = { ...chrome.records[2], pass: 's3cret', memo: 'from an older import' };
  const read = planCsvImport([chrome.records[0], sameInClear], readFile(chrome.text), scrambling);
  assert.deepEqual(read.records, [chrome.records[1]]);
  assert.equal(
    describeImport(read.report, TEXT.importReport),
    'Chrome / Edge のCSVをインポートしました。追加: 1件、スキップ: 2件\n・すでに登録済み（サービス名・ID・パスワードが同じ）: 2件',
  );
});

test('rows of a foreign file that do not read cleanly are skipped and reported with their lines', () => {
  const text = ['name,url,username,password,note', 'A,https://a.example,a,pw,', 'B,https://b.example,b,"pw"x,', 'C,https://c.example,c,pw,'].join('\n');
  const read = planCsvImport([], readFile(text), scrambling);
  assert.deepEqual(read.records.map(({ service }) => service), ['A', 'C']);
  assert.equal(describeImport(read.report, TEXT.importReport), [
    'Chrome / Edge のCSVをインポートしました。追加: 2件、スキップ: 1件',
    '・閉じた引用符（"）のあとに文字が続く行: 3行目',
  ].join('\n'));
});
});

test('the report counts what was added and skipped, and names up to ten entries whose password could not be stored', () => {
  const report = (fields) => ({ format: 'Firefox', added: 0, duplicates: 0, unstorable: [], skipped: [], nothingBecause: null, ...fields });
  const unstorable = (count) => Array.from({ length: count }, (_, n) => ({ service: `S${n}`, characters: ['あ'] }));
  const cases = [
    [report({ added: 2 }), ['Firefox のCSVをインポートしました。追加: 2件、スキップ: 0件']],
    [report({ added: 1, duplicates: 1, unstorable: [{ service: ' ', characters: ['😀'] }] }), [
      'Firefox のCSVをインポートしました。追加: 1件、スキップ: 2件',
      '・すでに登録済み（サービス名・ID・パスワードが同じ）: 1件',
      '・「（名前なし）」: パスワードに使用できない文字が含まれています（😀）',
    ]],
    [report({ unstorable: unstorable(12) }), [
      'Firefox のCSVをインポートしました。追加: 0件、スキップ: 12件',
      ...unstorable(10).map(({ service }) => `・「${service}」: パスワードに使用できない文字が含まれています（あ）`),
      '・ほか2件: パスワードに使用できない文字が含まれています',
    ]],
  ];
  for (const [read, lines] of cases) assert.deepEqual(describeImport(read, TEXT.importReport).split('\n'), lines);
});
