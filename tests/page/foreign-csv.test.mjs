// Recognising other password managers' CSV exports by their header row, and turning their rows
// into entries and records, without a window. Rows are given as the page's CSV parser splits them.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { foreignEntries, hostOf, planForeignImport, recognizeForeignCsv } from '../../src/foreign-csv.js';

const HEADERS = {
  chrome: ['name', 'url', 'username', 'password', 'note'],
  chromeWithoutNotes: ['name', 'url', 'username', 'password'],
  firefox: ['url', 'username', 'password', 'httpRealm', 'formActionOrigin', 'guid', 'timeCreated', 'timeLastUsed', 'timePasswordChanged'],
  bitwarden: ['folder', 'favorite', 'type', 'name', 'notes', 'fields', 'reprompt', 'login_uri', 'login_username', 'login_password', 'login_totp'],
  keepassxc: ['Group', 'Title', 'Username', 'Password', 'URL', 'Notes', 'TOTP', 'Icon', 'Last Modified', 'Created'],
  keepassxcOlder: ['Group', 'Title', 'Username', 'Password', 'URL', 'Notes'],
  lastPass: ['url', 'username', 'password', 'totp', 'extra', 'name', 'grouping', 'fav'],
  onePassword: ['Title', 'Url', 'Username', 'Password', 'OTPAuth', 'Favorite', 'Archived', 'Tags', 'Notes'],
};

test('each format is recognised by its header row, byte-order mark, case and spaces aside', () => {
  const cases = [
    [HEADERS.chrome, 'Chrome / Edge'],
    [HEADERS.chromeWithoutNotes, 'Chrome / Edge'],
    [['\ufeffname', ' URL', 'UserName ', 'password', 'note'], 'Chrome / Edge'],
    [HEADERS.firefox, 'Firefox'],
    [HEADERS.bitwarden, 'Bitwarden'],
    [HEADERS.keepassxc, 'KeePassXC'],
    [HEADERS.keepassxcOlder, 'KeePassXC'],
    [HEADERS.lastPass, 'LastPass'],
    [HEADERS.onePassword, '1Password'],
    [['Title', 'Url', 'Username', 'Password'], '1Password'],
  ];
  for (const [header, name] of cases) assert.equal(recognizeForeignCsv(header)?.name, name, header.join(','));
});

test('any other header is none of them, this application\'s own included', () => {
  const others = [
    undefined,
    [],
    [''],
    ['サービス名', 'ID', 'パスワード', 'メモ'],
    ['name', 'url', 'username'],
    ['url', 'username', 'password'],
    ['url', 'username', 'password', 'httpRealm'],
    ['Group', 'Title', 'Username', 'Password', 'URL'],
    ['Title', 'Username', 'Password', 'Url'],
    ['folder', 'favorite', 'type', 'name', 'notes', 'fields', 'reprompt', 'login_uri', 'login_username', 'login_password'],
    ['Example', 'user', 'pass', 'memo'],
    ['url,username,password'],
  ];
  for (const header of others) assert.equal(recognizeForeignCsv(header), null, JSON.stringify(header));
});

test('a row becomes an entry: the title or the address\'s host, the user, the clear password, the address and notes', () => {
  const cases = [
    ['chrome', ['Example', 'https://example.com/login', 'taro', 'p@ss', 'line one\nline "two"'],
      { service: 'Example', id: 'taro', password: 'p@ss', memo: 'https://example.com/login\nline one\nline "two"' }],
    ['chrome', ['', 'https://accounts.example.org/', 'hanako', 'x', ''],
      { service: 'accounts.example.org', id: 'hanako', password: 'x', memo: 'https://accounts.example.org/' }],
    ['chromeWithoutNotes', ['Shop', 'https://shop.example', 'u', 'v'],
      { service: 'Shop', id: 'u', password: 'v', memo: 'https://shop.example' }],
    ['firefox', ['https://www.example.net', 'jiro', 'pw', '', 'https://www.example.net', '{guid}', '1', '2', '3'],
      { service: 'www.example.net', id: 'jiro', password: 'pw', memo: 'https://www.example.net' }],
    ['firefox', ['android://hash@com.example.app/', 'app', 'pw', '', '', '{g}', '1', '2', '3'],
      { service: 'com.example.app', id: 'app', password: 'pw', memo: 'android://hash@com.example.app/' }],
    ['bitwarden', ['Work', '1', 'login', 'Bank, Inc.', 'PIN is elsewhere', 'extra: 1', '0', 'https://bank.example,https://m.bank.example', 'saburo', 'Sécrét', 'JBSWY3DP'],
      { service: 'Bank, Inc.', id: 'saburo', password: 'Sécrét', memo: 'https://bank.example,https://m.bank.example\nPIN is elsewhere' }],
    ['bitwarden', ['', '', 'login', ' ', '', '', '0', 'https://a.example,https://b.example', 'u', 'p', ''],
      { service: 'a.example', id: 'u', password: 'p', memo: 'https://a.example,https://b.example' }],
    ['bitwarden', ['', '', 'note', 'Wi-Fi', 'SSID home\nkey abc', '', '0', '', '', '', ''],
      { service: 'Wi-Fi', id: '', password: '', memo: 'SSID home\nkey abc' }],
    ['keepassxc', ['Root/Mail', 'Mail', 'shiro', 'q', 'mail.example.com', 'n1\r\nn2\rn3\nn4', '', '0', '2024', '2023'],
      { service: 'Mail', id: 'shiro', password: 'q', memo: 'mail.example.com\nn1\nn2\nn3\nn4' }],
    ['keepassxc', ['Root', '', 'u', 'p', 'intranet/login', '', '', '', '', ''],
      { service: 'intranet', id: 'u', password: 'p', memo: 'intranet/login' }],
    ['keepassxc', ['Root', '', 'u', 'p', '', '', '', '', '', ''],
      { service: '', id: 'u', password: 'p', memo: '' }],
    ['lastPass', ['https://github.com/login', 'goro', 'pw', '', 'two\nlines', 'GitHub', 'Work', '0'],
      { service: 'GitHub', id: 'goro', password: 'pw', memo: 'https://github.com/login\ntwo\nlines' }],
    ['onePassword', ['Netflix', 'https://netflix.example', 'goro', 'pw', '', 'false', 'false', '', 'family plan'],
      { service: 'Netflix', id: 'goro', password: 'pw', memo: 'https://netflix.example\nfamily plan' }],
  ];
  for (const [format, row, entry] of cases) {
    const header = HEADERS[format];
    assert.deepEqual(foreignEntries([header, row], recognizeForeignCsv(header)), [entry], `${format}: ${row.join('|')}`);
  }
});

test('blank rows are left out, short rows read as empty fields, further columns are ignored, file order is kept', () => {
  const header = HEADERS.chrome;
  const rows = [header, ['A', '', 'a', '1', ''], [''], ['', '', '', '', ''], ['B', '', 'b'], ['C', '', 'c', '3', 'n', 'extra']];
  assert.deepEqual(foreignEntries(rows, recognizeForeignCsv(header)), [
    { service: 'A', id: 'a', password: '1', memo: '' },
    { service: 'B', id: 'b', password: '', memo: '' },
    { service: 'C', id: 'c', password: '3', memo: 'n' },
  ]);
  assert.deepEqual(foreignEntries([header], recognizeForeignCsv(header)), []);
});

test('the host of an address, or the text when it is none', () => {
  const cases = [
    ['https://www.example.com/path?q=1', 'www.example.com'],
    ['http://user:pw@example.org:8080/', 'example.org'],
    ['example.com/login', 'example.com'],
    ['  https://first.example, https://second.example', 'first.example'],
    ['https://[::1]:3000/', '[::1]'],
    ['not an address', 'not'],
    ['', ''],
  ];
  for (const [url, host] of cases) assert.equal(hostOf(url), host, url);
});

// Scrambling stands in as a visible wrapping, so the tests see which passwords were scrambled.
const helpers = {
  scramble: (password) => `<${password}>`,
  readingsOf: (record) => [record.service, record.id, [record.pass.slice(1, -1), record.pass]],
  unusableCharacters: (password) => [...new Set([...password].filter((character) => character.codePointAt(0) > 255))],
};

test('entries equal to a record in the list, or to one earlier in the file, are skipped and counted', () => {
  // The second record holds its password in the clear, as an import by position leaves it.
  const existing = [{ service: 'Mail', id: 'taro', pass: '<one>', memo: 'kept' }, { service: 'Bank', id: 'jiro', pass: 'clear', memo: '' }];
  const entries = [
    { service: 'Mail', id: 'taro', password: 'one', memo: 'other memo' },
    { service: 'Mail', id: 'taro', password: 'two', memo: '' },
    { service: 'Mail', id: 'Taro', password: 'one', memo: '' },
    { service: 'Shop', id: 'taro', password: 'one', memo: 'first' },
    { service: 'Shop', id: 'taro', password: 'one', memo: 'second' },
    { service: 'Bank', id: 'jiro', password: 'clear', memo: '' },
  ];
  assert.deepEqual(planForeignImport(existing, entries, helpers), {
    records: [
      { service: 'Mail', id: 'taro', pass: '<two>', memo: '' },
      { service: 'Mail', id: 'Taro', pass: '<one>', memo: '' },
      { service: 'Shop', id: 'taro', pass: '<one>', memo: 'first' },
    ],
    duplicates: 3,
    unstorable: [],
  });
});

test('a password the scrambler cannot take skips its entry, named by its service with the characters', () => {
  const entries = [
    { service: '銀行', id: 'u', password: 'パス1パ', memo: '' },
    { service: 'Café', id: 'u', password: 'crème brûlée', memo: '' },
    { service: 'Emoji', id: 'u', password: 'key🔑', memo: '' },
  ];
  assert.deepEqual(planForeignImport([], entries, helpers), {
    records: [{ service: 'Café', id: 'u', pass: '<crème brûlée>', memo: '' }],
    duplicates: 0,
    unstorable: [
      { service: '銀行', characters: ['パ', 'ス'] },
      { service: 'Emoji', characters: ['🔑'] },
    ],
  });
});
