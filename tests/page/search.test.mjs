// The search's folding and matching, without a window.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import {
  buildSearchIndex, foldForSearch, matchingPositions, searchActive, searchTerms, setSearchQuery, shownPositions,
} from '../../src/search.js';

test('texts that read the same fold to the same text', () => {
  const sameReadings = [
    ['Google', 'google', 'GOOGLE', 'Ｇｏｏｇｌｅ', 'ｇｏｏｇｌｅ'],
    ['グーグル', 'ぐーぐる', 'ｸﾞｰｸﾞﾙ'],
    ['ヴァイオリン', 'ゔぁいおりん', 'ｳﾞｧｲｵﾘﾝ'],
    ['ゆうちょ銀行', 'ユウチョ銀行', 'ﾕｳﾁｮ銀行'],
    ['ヷ', 'わ\u3099'],
    ['ヽヾ', 'ゝゞ'],
    ['ＡＢＣ１２３', 'abc123'],
    ['user@example.com', 'ＵＳＥＲ＠ＥＸＡＭＰＬＥ．ＣＯＭ'],
  ];
  for (const readings of sameReadings) {
    const folded = readings.map(foldForSearch);
    assert.ok(folded.every((text) => text === folded[0]), `${readings.join(' / ')} fold to ${folded.join(' / ')}`);
  }
});

test('texts that differ stay apart', () => {
  const different = [
    ['か', 'が'],
    ['は', 'ぱ'],
    ['ー', '-'],
    ['o', '0'],
    ['東京', '東亰'],
  ];
  for (const [a, b] of different) assert.notEqual(foldForSearch(a), foldForSearch(b), `${a} and ${b}`);
});

test('a query splits into folded words at any white space', () => {
  const cases = [
    ['', []],
    ['   \u3000 ', []],
    ['mail', ['mail']],
    ['  Gmail  仕事 ', ['gmail', '仕事']],
    ['ギンコウ\u3000ﾒｲﾝ', ['ぎんこう', 'めいん']],
    ['a\tb\nc', ['a', 'b', 'c']],
  ];
  for (const [query, terms] of cases) assert.deepEqual(searchTerms(query), terms, JSON.stringify(query));
});

test('a record matches when every word is in one of its service, user ID or memo', () => {
  const records = [
    { service: 'Gmail', id: 'taro@example.com', memo: '仕事用' },
    { service: 'ゆうちょ銀行', id: '12345', memo: 'キャッシュカード暗証番号は別' },
    { service: 'Amazon', id: 'hanako', memo: 'https://www.amazon.co.jp\nプライム会員' },
    { service: 'ｸﾞｰｸﾞﾙ ドライブ', id: 'TARO', memo: '' },
  ];
  const index = buildSearchIndex(records, (record) => [record.service, record.id, record.memo]);
  const cases = [
    ['gmail', [0]],
    ['TARO', [0, 3]],
    ['taro 仕事', [0]],
    ['taro 銀行', []],
    ['ユウチョ', [1]],
    ['きゃっしゅ', [1]],
    ['ＡＭＡＺＯＮ', [2]],
    ['ぷらいむ', [2]],
    ['グーグル', [3]],
    ['ぐーぐる　どらいぶ', [3]],
    ['example.com', [0]],
    ['co.jp プライム', [2]],
    // Words never run across two fields.
    ['hanakohttps', []],
    ['gmailtaro', []],
    ['zzz', []],
  ];
  for (const [query, positions] of cases) {
    assert.deepEqual(matchingPositions(index, searchTerms(query)), positions, query);
  }
});

test('the fields come from the caller, so a record with missing or odd fields is searched as given', () => {
  const records = [{ service: 'A' }, { service: 'B', id: 42 }];
  const index = buildSearchIndex(records, (record) => [String(record.service ?? ''), String(record.id ?? ''), '']);
  assert.deepEqual(matchingPositions(index, searchTerms('42')), [1]);
  assert.deepEqual(matchingPositions(index, searchTerms('a')), [0]);
});

test('the list shows every record without a query, and is searched again when it changes', () => {
  const textsOf = (record) => [record.service, record.id, record.memo];
  const first = [{ service: 'Gmail', id: 'a', memo: '' }, { service: 'Amazon', id: 'b', memo: '' }];
  setSearchQuery('  ');
  assert.equal(searchActive(), false);
  assert.equal(shownPositions(first, textsOf), null);
  setSearchQuery('AMAZON');
  assert.equal(searchActive(), true);
  assert.deepEqual(shownPositions(first, textsOf), [1]);
  // A list read anew (another array) is indexed anew: the record that moved is found where it is now.
  const second = [first[1], first[0], { service: 'amazon music', id: 'c', memo: '' }];
  assert.deepEqual(shownPositions(second, textsOf), [0, 2]);
  setSearchQuery('');
  assert.equal(shownPositions(second, textsOf), null);
});
