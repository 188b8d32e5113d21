// Reading a record's fields and moving a record in a list, without a window.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { fieldText, movedRecord } from '../../src/record-fields.js';

test('a field reads as text: missing and null as empty, other values written out', () => {
  const record = { service: 'S', id: 7, pass: null, memo: false };
  assert.deepEqual(['service', 'id', 'pass', 'memo', 'other'].map((field) => fieldText(record, field)), ['S', '7', '', 'false', '']);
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
