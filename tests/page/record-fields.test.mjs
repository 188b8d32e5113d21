// Reading a record's fields and finding a record again after the list changed, without a window.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { fieldText, locateRecord, movedRecord } from '../../src/record-fields.js';

test('a field reads as text: missing and null as empty, other values written out', () => {
  const record = { service: 'S', id: 7, pass: null, memo: false };
  assert.deepEqual(['service', 'id', 'pass', 'memo', 'other'].map((field) => fieldText(record, field)), ['S', '7', '', 'false', '']);
});

test('a record is found where it was, else at its first identical copy, else nowhere', () => {
  const a = { service: 'a' };
  const b = { service: 'b' };
  const c = { service: 'c' };
  const cases = [
    { why: 'still at its position', list: [a, b, c], position: 1, record: b, found: 1 },
    { why: 'moved up by a deletion above', list: [b, c], position: 1, record: b, found: 0 },
    { why: 'moved down by an insertion above', list: [c, a, b], position: 1, record: b, found: 2 },
    { why: 'an identical copy at its position is taken as it', list: [b, b], position: 1, record: b, found: 1 },
    { why: 'the first of identical copies elsewhere', list: [c, b, a, b], position: 2, record: b, found: 1 },
    { why: 'changed meanwhile: no longer found', list: [a, { service: 'b', memo: 'new' }], position: 1, record: b, found: -1 },
    { why: 'a position past the end', list: [a], position: 3, record: b, found: -1 },
    { why: 'an empty list', list: [], position: 0, record: a, found: -1 },
  ];
  for (const { why, list, position, record, found } of cases) assert.equal(locateRecord(list, position, record), found, why);
});

test('moving a record gives a new list in the new order and leaves the old one as it was', () => {
  const cases = [
    ['abcde', 1, 3, 'acdbe'],
    ['abcde', 3, 0, 'dabce'],
    ['abcde', 0, 4, 'bcdea'],
    ['abc', 1, 1, 'abc'],
    ['ab', 1, 0, 'ba'],
  ];
  for (const [before, from, to, after] of cases) {
    const list = [...before];
    assert.equal(movedRecord(list, from, to).join(''), after, `${before}: ${from} → ${to}`);
    assert.equal(list.join(''), before);
  }
});
