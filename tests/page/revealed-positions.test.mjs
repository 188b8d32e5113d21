// The revealed-password set follows its records through deletions, moves and restorations.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { afterInsertion, afterMove, afterRemoval } from '../../src/revealed-positions.js';

const sorted = (set) => [...set].sort((a, b) => a - b);

// Each case: the list before (one letter per record), the revealed records, the change, the list
// after it. The set after the change must name exactly the revealed records where they stand now.
const cases = [
  { why: 'a deletion above moves the revealed record up', before: 'abcd', revealed: 'c', change: ['remove', 0] },
  { why: 'a deletion below leaves it in place', before: 'abcd', revealed: 'b', change: ['remove', 3] },
  { why: 'deleting the revealed record leaves nothing revealed', before: 'abcd', revealed: 'b', change: ['remove', 1] },
  { why: 'a deletion between two revealed records', before: 'abcde', revealed: 'ae', change: ['remove', 2] },
  { why: 'the last record deleted', before: 'abc', revealed: 'ac', change: ['remove', 2] },
  { why: 'a restoration above moves it down, the restored record masked', before: 'abc', revealed: 'b', change: ['insert', 0, 'x'] },
  { why: 'a restoration at its own place moves it down', before: 'abc', revealed: 'b', change: ['insert', 1, 'x'] },
  { why: 'a restoration at the end changes nothing', before: 'abc', revealed: 'ac', change: ['insert', 3, 'x'] },
  { why: 'the revealed record dragged down', before: 'abcde', revealed: 'b', change: ['move', 1, 3] },
  { why: 'the revealed record dragged up', before: 'abcde', revealed: 'd', change: ['move', 3, 0] },
  { why: 'another record dragged past the revealed one, down', before: 'abcde', revealed: 'c', change: ['move', 0, 4] },
  { why: 'another record dragged past the revealed one, up', before: 'abcde', revealed: 'c', change: ['move', 4, 1] },
  { why: 'a move that ends at the revealed record', before: 'abcde', revealed: 'd', change: ['move', 1, 3] },
  { why: 'a move outside the revealed records', before: 'abcde', revealed: 'ae', change: ['move', 1, 3] },
  { why: 'a move of one step, as Alt+Down makes', before: 'abc', revealed: 'ab', change: ['move', 0, 1] },
  { why: 'a drop where the drag started', before: 'abc', revealed: 'b', change: ['move', 1, 1] },
  { why: 'nothing revealed stays so', before: 'abc', revealed: '', change: ['move', 0, 2] },
];

function applyToList(list, [kind, at, extra]) {
  const records = [...list];
  if (kind === 'remove') records.splice(at, 1);
  if (kind === 'insert') records.splice(at, 0, extra);
  if (kind === 'move') records.splice(extra, 0, ...records.splice(at, 1));
  return records;
}

function applyToSet(set, [kind, at, extra]) {
  if (kind === 'remove') return afterRemoval(set, at);
  if (kind === 'insert') return afterInsertion(set, at);
  return afterMove(set, at, extra);
}

test('after each change the set names the revealed records at their new places, and no other', () => {
  for (const { why, before, revealed, change } of cases) {
    const positions = new Set([...revealed].map((record) => before.indexOf(record)));
    const after = applyToList(before, change);
    const expected = [...revealed].map((record) => after.indexOf(record)).filter((position) => position >= 0);
    assert.deepEqual(sorted(applyToSet(positions, change)), expected.sort((a, b) => a - b), why);
  }
});

test('the set given is left as it was', () => {
  const positions = new Set([1, 3]);
  afterRemoval(positions, 0);
  afterInsertion(positions, 0);
  afterMove(positions, 3, 0);
  assert.deepEqual(sorted(positions), [1, 3]);
});
