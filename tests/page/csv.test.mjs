// The page's own CSV without a window: reading files into rows and records by position, checked
// against a table of files and against an independent model of the reading rules on generated
// files; writing the list as CSV; and the import of other password managers' whole files.
//
// The generated files come from a fixed seed, so every run reads the same ones; set
// QUILLBOX_CSV_SEED to explore others.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { accountsToCsv, parseCsv, planCsvImport } from '../../src/csv.js';
import { decodeCsvBytes } from '../../src/csv-encoding.js';
import { describeForeignImport } from '../../src/foreign-csv.js';
import { scrambler } from '../../src/scrambling.js';
import { TEXT } from '../../src/texts.js';

const seed = Number(process.env.QUILLBOX_CSV_SEED ?? 20261217);
const fileCount = 200;

// ---------------------------------------------------------------------------
// The model: the reading rules as a table of tokens per mode. A token that no rule names is one
// UTF-16 unit added to the field (a CR without its LF, and in quotes every comma and line end).
// ---------------------------------------------------------------------------

const RULES = {
  unquoted: [
    ['"', { mode: 'quoted' }],
    [',', { end: 'field' }],
    ['\r\n', { end: 'row' }],
    ['\n', { end: 'row' }],
  ],
  quoted: [
    ['""', { add: '"' }],
    ['"', { mode: 'unquoted' }],
  ],
};

function modelRows(text) {
  const rows = [];
  let row = [];
  let field = '';
  let mode = 'unquoted';
  for (let at = 0; at < text.length; ) {
    const rule = RULES[mode].find(([token]) => text.startsWith(token, at));
    if (!rule) {
      field += text[at];
      at += 1;
      continue;
    }
    const [token, action] = rule;
    at += token.length;
    if (action.mode) mode = action.mode;
    if (action.add) field += action.add;
    if (action.end) {
      row.push(field);
      field = '';
    }
    if (action.end === 'row') {
      rows.push(row);
      row = [];
    }
  }
  if (row.length > 0 || field !== '') rows.push([...row, field]);
  return rows;
}

// What an import appends: the rows after the first with three fields or more. The page reads the
// file as UTF-8, which takes a leading byte-order mark away.
function modelRecords(text) {
  return modelRows(text.replace(/^\uFEFF/, ''))
    .slice(1)
    .filter((fields) => fields.length >= 3)
    .map(([service, id, pass, memo = '']) => ({ service, id, pass, memo }));
}

// ---------------------------------------------------------------------------
// The generator: files written from rows of known fields (which the model must read back), and
// files of loose fragments that no writer would produce.
// ---------------------------------------------------------------------------

function randomSource(start) {
  let state = start >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const below = (count) => Math.floor(next() * count);
  return { below, pick: (items) => items[below(items.length)], chance: (p) => next() < p };
}

const VALUE_PIECES = ['a', 'Z', '7', ' ', 'サービス', 'パスワード', '😀', ',', '"', '""', '\n', '\r\n', '\r', '\t', 'x=1;y', 'ü'];
const LOOSE_PIECES = ['"', '""', ',', ',,', '\n', '\r\n', '\r', '\r\r\n', 'ab', 'あ', '😀', ' ', '"x"', 'q"q'];

function fieldValue(random) {
  if (random.chance(0.04)) return 'long '.repeat(2000 + random.below(6000));
  let value = '';
  for (let pieces = random.below(6); pieces > 0; pieces--) value += random.pick(VALUE_PIECES);
  return value;
}

// A field as a writer might put it: quoted whole, quoted in the middle only, or bare when it can be.
function encodeField(random, value) {
  const quoted = (text) => `"${text.replaceAll('"', '""')}"`;
  const bare = !/[",\r\n]/.test(value);
  const style = random.below(3);
  if (style === 0 && bare) return value;
  if (style === 1) {
    // Cut between characters, never inside a surrogate pair: a file holds no half characters.
    const characters = Array.from(value);
    const cut = random.below(characters.length + 1);
    const head = characters.slice(0, cut).join('');
    if (!/[",\r\n]/.test(head)) return head + quoted(characters.slice(cut).join(''));
  }
  return quoted(value);
}

function writtenFile(random) {
  const rows = [];
  for (let count = random.below(9); count >= 0; count--) {
    if (random.chance(0.15)) rows.push(['']);
    else rows.push(Array.from({ length: 1 + random.below(6) }, () => fieldValue(random)));
  }
  let text = random.chance(0.25) ? '\uFEFF' : '';
  rows.forEach((fields, index) => {
    if (index > 0) text += random.pick(['\n', '\r\n']);
    text += fields.map((value) => encodeField(random, value)).join(',');
  });
  if (random.chance(0.5)) text += random.pick(['\n', '\r\n']);
  const records = rows
    .slice(1)
    .filter((fields) => fields.length >= 3)
    .map(([service, id, pass, memo = '']) => ({ service, id, pass, memo }));
  return { text, records };
}

function looseFile(random) {
  let text = random.chance(0.25) ? '\uFEFF' : '';
  for (let pieces = random.below(120); pieces > 0; pieces--) text += random.pick(LOOSE_PIECES);
  if (random.chance(0.3)) text += `"unclosed${random.pick(['', ',', '\n', '\r\n'])}tail`;
  return { text, records: null };
}

function generatedFiles() {
  const random = randomSource(seed);
  return Array.from({ length: fileCount }, (_, index) => (index % 3 === 2 ? looseFile(random) : writtenFile(random)));
}


// ---------------------------------------------------------------------------

const KEY = 'AbcdEfghIjklMno';
const scrambling = scrambler(KEY);
const readFile = (text) => parseCsv(decodeCsvBytes(new TextEncoder().encode(text)).text);
const asRecords = (rows) => rows.map(([service, id, pass, memo]) => ({ service, id, pass, memo }));

describe('reading CSV', () => {
  // The documented consequences of the rules, read alike by the page and by the model.
  const cases = [
    ['', []],
    ['a,b', [['a', 'b']]],
    ['ab"c,d"e,f', [['abc,de', 'f']]],
    ['x,"z\nw', [['x', 'z\nw']]],
    ['a\n\nb\n', [['a'], [''], ['b']]],
    ['a\r\nb\r\n', [['a'], ['b']]],
    ['a\rb', [['a\rb']]],
    ['"a\r\nb"', [['a\r\nb']]],
    ['"say ""hi"""', [['say "hi"']]],
    [' a , b ', [[' a ', ' b ']]],
    ['a,', [['a', '']]],
    ['""', []],
    ['"",""', [['', '']]],
    ['a,"b"c""d",e', [['a', 'bcd,e']]],
    ['😀,"あ\n"', [['😀', 'あ\n']]],
  ];

  test('rows and fields as the rules read them', () => {
    for (const [text, rows] of cases) {
      assert.deepEqual(parseCsv(text), rows, JSON.stringify(text));
      assert.deepEqual(modelRows(text), rows, `the model: ${JSON.stringify(text)}`);
    }
  });

  test('an import by position: the first row dropped, rows of fewer than three fields left out, four fields kept', () => {
    const imports = [
      { why: 'an empty file', text: '', records: [] },
      { why: 'a header alone', text: '"サービス名","ID","パスワード","メモ"\n', records: [] },
      { why: 'LF line ends', text: 'h\n"s","i","p","m"\ns2,i2,p2,m2\n', records: [['s', 'i', 'p', 'm'], ['s2', 'i2', 'p2', 'm2']] },
      { why: 'CR LF line ends, CR LF kept inside quotes', text: 'h\r\n"s","i","p","a\r\nb"\r\ns2,i2,p2,m2', records: [['s', 'i', 'p', 'a\r\nb'], ['s2', 'i2', 'p2', 'm2']] },
      { why: 'CR-only line ends make one row, dropped as the header', text: 'h\r"s","i","p","m"\r"s2","i2","p2","m2"\r', records: [] },
      { why: 'three fields get an empty memo; five keep the first four', text: 'h\na,b,c\nd,e,f,g,extra\n', records: [['a', 'b', 'c', ''], ['d', 'e', 'f', 'g']] },
      { why: 'blank lines and rows of one or two fields add nothing', text: 'h\n\nx\nx;y;z\nx,y\n"q","r","s"\n', records: [['q', 'r', 's', '']] },
      { why: 'an unclosed quote runs to the end of the file', text: 'h\nx,y,"z\nw', records: [['x', 'y', 'z\nw', '']] },
      { why: 'a byte-order mark is no part of the header', text: '\uFEFFa,b,c\nd,e,f', records: [['d', 'e', 'f', '']] },
      { why: 'a clear password is kept as written', text: 'h\nSite,me,my secret!,', records: [['Site', 'me', 'my secret!', '']] },
    ];
    for (const { why, text, records } of imports) {
      const plan = planCsvImport([], readFile(text), scrambling);
      assert.deepEqual(plan, { records: asRecords(records), format: null, plan: null }, why);
    }
  });

  test(`${fileCount} generated files from seed ${seed} read as the model reads them`, () => {
    for (const [index, { text, records }] of generatedFiles().entries()) {
      const read = planCsvImport([], readFile(text), scrambling);
      const where = `file ${index} of seed ${seed}: ${JSON.stringify(text.slice(0, 300))}`;
      assert.equal(read.format, null, where);
      assert.deepEqual(read.records, modelRecords(text), where);
      // A file written from known rows gives those rows back, through the model as through the page.
      if (records) assert.deepEqual(modelRecords(text), records, where);
    }
  });
});

test('an export writes a header and every field quoted, and reads back as the same records', () => {
  const header = '"サービス名","ID","パスワード","メモ"';
  const cases = [
    { why: 'an empty list: the header and a line end', accounts: [], text: `${header}\n` },
    {
      why: 'quotes doubled, line ends and commas kept inside the quotes, no line end after the last row',
      accounts: [{ service: 'a "b"', id: 'x,y', pass: 'cA==', memo: 'one\ntwo' }, { service: 's', id: '', pass: '', memo: '' }],
      text: `${header}\n"a ""b""","x,y","cA==","one\ntwo"\n"s","","",""`,
      readsBack: true,
    },
    {
      why: 'missing fields are empty, other values written as text, further fields left out',
      accounts: [{ service: 7, id: null, memo: true, extra: 'x' }],
      text: `${header}\n"7","","","true"`,
    },
  ];
  for (const { why, accounts, text, readsBack } of cases) {
    assert.equal(accountsToCsv(accounts), text, why);
    if (readsBack) {
      assert.deepEqual(planCsvImport([], parseCsv(text), scrambling).records, accounts, `${why}: read back`);
    }
  }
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

test('each foreign export: clear passwords scrambled, the service from the title or the host, the memo from the address and notes', () => {
  for (const { file, text, report, records } of FOREIGN_FILES) {
    const read = planCsvImport([kept], readFile(text), scrambling);
    assert.deepEqual(read.records, records, file);
    assert.equal(describeForeignImport(read.format, read.plan, TEXT.importForeign), report, file);
  }
});

test('a foreign row equal to a record in the list is skipped, whether the list holds its password scrambled or clear', () => {
  const chrome = FOREIGN_FILES[0];
  const sameInClear = { ...chrome.records[2], pass: 's3cret', memo: 'from an older import' };
  const read = planCsvImport([chrome.records[0], sameInClear], readFile(chrome.text), scrambling);
  assert.deepEqual(read.records, [chrome.records[1]]);
  assert.equal(
    describeForeignImport(read.format, read.plan, TEXT.importForeign),
    'Chrome / Edge のCSVをインポートしました。追加: 1件、スキップ: 2件\n・すでに登録済み（サービス名・ID・パスワードが同じ）: 2件',
  );
});
