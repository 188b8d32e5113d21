// The account store: identities that stay with their records through every change, "gone" for a
// record no longer there, a stored value parsed only when it is not the one last written or read,
// and persistence that may refuse a change before anything changes. Without a window: the
// persistence is a stand-in holding one text, as local storage holds the list.
import { beforeEach, test } from 'node:test';
import assert from 'node:assert/strict';

import {
  add, attachPersistence, move, positionOf, recordOf, remove, replace, replaceAll, snapshot, subscribe,
} from '../../src/account-store.js';

// A stored value that counts its parses and may be changed "elsewhere" or told to refuse.
const stored = { text: null, parses: 0, writes: 0, refuse: null };

const persistence = {
  read: () => stored.text,
  decode: (text) => {
    stored.parses += 1;
    return text === null ? [] : JSON.parse(text);
  },
  write: (list) => {
    if (stored.refuse) throw stored.refuse;
    stored.writes += 1;
    stored.text = JSON.stringify(list);
    return { text: stored.text, written: Promise.resolve() };
  },
};

const r = (service) => ({ service, id: '', pass: '', memo: '' });
const services = () => snapshot().records.map((record) => record.service);

beforeEach(() => {
  Object.assign(stored, { text: JSON.stringify([r('a'), r('b'), r('c')]), parses: 0, writes: 0, refuse: null });
  attachPersistence(persistence);
});

test('every record has an identity of its own, and the snapshot gives them in list order', () => {
  const { records, ids } = snapshot();
  assert.deepEqual(records.map((record) => record.service), ['a', 'b', 'c']);
  assert.equal(new Set(ids).size, 3);
  ids.forEach((id, position) => {
    assert.equal(positionOf(id), position);
    assert.equal(recordOf(id), records[position]);
  });
});

test('identities survive add, replace, remove, move and the undo of a removal', () => {
  const [a, b, c] = snapshot().ids;
  const added = add(r('d'), 1);
  assert.deepEqual(services(), ['a', 'd', 'b', 'c']);
  assert.deepEqual(snapshot().ids, [a, added.id, b, c]);
  assert.ok(![a, b, c].includes(added.id));

  const replaced = replace(b, r('B'));
  assert.equal(replaced.at, 2);
  assert.deepEqual(snapshot().ids, [a, added.id, b, c]);
  assert.equal(recordOf(b).service, 'B');

  const removed = remove(a);
  assert.equal(removed.at, 0);
  assert.equal(removed.record.service, 'a');
  assert.deepEqual(snapshot().ids, [added.id, b, c]);

  const moved = move(c, 0);
  assert.deepEqual([moved.from, moved.to], [2, 0]);
  assert.deepEqual(services(), ['c', 'd', 'B']);
  assert.deepEqual(snapshot().ids, [c, added.id, b]);

  // The undo puts the removed record back where it stood, with the identity it had.
  const restored = add(removed.record, removed.at, a);
  assert.equal(restored.id, a);
  assert.deepEqual(services(), ['a', 'c', 'd', 'B']);
  assert.deepEqual(snapshot().ids, [a, c, added.id, b]);
  // An identity a record holds is never given to a second one.
  assert.notEqual(add(r('e'), 0, c).id, c);
});

test('identities survive a stored value changed elsewhere, for every record left as it was', () => {
  const [a, b, c] = snapshot().ids;
  stored.text = JSON.stringify([r('c'), r('new'), r('a'), { ...r('b'), memo: 'changed' }]);
  const { ids } = snapshot();
  assert.deepEqual(services(), ['c', 'new', 'a', 'b']);
  assert.equal(ids[0], c);
  assert.equal(ids[2], a);
  assert.ok(![a, b, c].includes(ids[1]));
  assert.ok(![a, b, c].includes(ids[3]), 'a changed record is another record');
  // Identical records keep theirs in order.
  stored.text = JSON.stringify([r('x'), r('x')]);
  const twins = snapshot().ids;
  stored.text = JSON.stringify([r('x'), r('x'), r('x')]);
  assert.deepEqual(snapshot().ids.slice(0, 2), twins);
});

test('an operation on a record no longer there says "gone" and changes nothing', () => {
  const [a] = snapshot().ids;
  remove(a);
  const writes = stored.writes;
  assert.deepEqual(remove(a), { gone: true });
  assert.deepEqual(replace(a, r('x')), { gone: true });
  assert.deepEqual(move(a, 0), { gone: true });
  assert.equal(recordOf(a), undefined);
  assert.equal(positionOf(a), -1);
  assert.equal(stored.writes, writes);
  // Removed elsewhere: gone as well.
  const [b] = snapshot().ids;
  stored.text = JSON.stringify([r('c')]);
  assert.deepEqual(replace(b, r('x')), { gone: true });
});

test('a move out of the list is refused as outside', () => {
  const [a] = snapshot().ids;
  assert.deepEqual(move(a, -1), { outside: true });
  assert.deepEqual(move(a, 3), { outside: true });
  assert.equal(stored.writes, 0);
});

test('the stored value is parsed only when it is not the text last written or read', () => {
  snapshot();
  assert.equal(stored.parses, 1);
  snapshot();
  add(r('d'));
  replace(snapshot().ids[0], r('A'));
  snapshot();
  assert.equal(stored.parses, 1, 'its own writes are not parsed again');
  stored.text = JSON.stringify([r('z')]);
  assert.deepEqual(services(), ['z']);
  assert.equal(stored.parses, 2, 'a value it did not write is parsed again');
  snapshot();
  assert.equal(stored.parses, 2);
});

test('a snapshot never changes: a change makes a new one, and an unchanged list keeps its own', () => {
  const before = snapshot();
  const beforeServices = before.records.map((record) => record.service);
  add(r('d'));
  assert.deepEqual(before.records.map((record) => record.service), beforeServices);
  const now = snapshot();
  // The same list in another text (formatted otherwise) is the same snapshot.
  stored.text = JSON.stringify(now.records, null, 2);
  const again = snapshot();
  assert.equal(again.records, now.records);
  assert.equal(again.ids, now.ids);
});

test('a change persistence refuses changes nothing, tells no one and throws', () => {
  const heard = [];
  const unsubscribe = subscribe((event) => heard.push(event));
  try {
    const before = snapshot();
    stored.refuse = new Error('no room');
    assert.throws(() => add(r('d')), /no room/);
    assert.throws(() => remove(before.ids[0]), /no room/);
    assert.throws(() => replaceAll([]), /no room/);
    assert.deepEqual(heard, []);
    assert.equal(snapshot().records, before.records);
    assert.equal(snapshot().ids, before.ids);
  } finally {
    unsubscribe();
  }
});

test('subscribers hear what changed, after persistence took it', () => {
  const heard = [];
  const unsubscribe = subscribe((event) => heard.push({ ...event, storedThen: stored.text }));
  try {
    const [a, b] = snapshot().ids;
    remove(b);
    move(a, 1);
    replaceAll([r('x'), r('c')]);
    assert.deepEqual(heard.map((event) => [event.kind, event.change]), [
      ['remove', { at: 1, removed: 1, inserted: 0 }],
      ['move', { from: 0, to: 1 }],
      ['replaceAll', { at: 0, removed: 2, inserted: 2 }],
    ]);
    for (const event of heard) assert.equal(event.storedThen, JSON.stringify(event.after.records));
    // replaceAll keeps the identity of a record it leaves as it was.
    const last = heard[2];
    assert.equal(last.after.ids[1], last.before.ids[0]);
  } finally {
    unsubscribe();
  }
});
