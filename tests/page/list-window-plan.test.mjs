// The long list's decisions without a window: the position each slot shows, which slots
// the window attaches with how tall the stand-ins for the rest are, and which attached cards a
// change of one record keeps.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { planCardWindow, positionAtSlot, reusableCards } from '../../src/list-window-plan.js';
import { movedRecord } from '../../src/record-fields.js';

// Each view, with the records in the order the list shows them. A record is one letter, which is
// also its identity: the search's results name records by their letters.
const views = [
  { why: 'the whole list, nothing searched or dragged', records: 'abcde', view: { shown: null, dragged: null }, showsAs: 'abcde' },
  { why: 'a search lets some records through', records: 'abcde', view: { shown: ['b', 'd', 'e'], dragged: null }, showsAs: 'bde' },
  { why: 'a search lets none through', records: 'abc', view: { shown: [], dragged: null }, showsAs: '' },
  { why: 'a card dragged down', records: 'abcde', view: { shown: null, dragged: { from: 1, at: 3 } }, showsAs: 'acdbe' },
  { why: 'a card dragged up', records: 'abcde', view: { shown: null, dragged: { from: 3, at: 0 } }, showsAs: 'dabce' },
  { why: 'a card dragged to the end', records: 'abcde', view: { shown: null, dragged: { from: 0, at: 4 } }, showsAs: 'bcdea' },
  { why: 'a card dragged from the end to the top', records: 'abcde', view: { shown: null, dragged: { from: 4, at: 0 } }, showsAs: 'eabcd' },
  { why: 'a dragged card back where it started', records: 'abc', view: { shown: null, dragged: { from: 1, at: 1 } }, showsAs: 'abc' },
  { why: 'a card dragged one step down', records: 'ab', view: { shown: null, dragged: { from: 0, at: 1 } }, showsAs: 'ba' },
];

test('each slot shows the record the view puts there, and no record in two slots', () => {
  for (const { why, records, view, showsAs } of views) {
    const positionOf = (letter) => records.indexOf(letter);
    const positions = Array.from(showsAs, (_, slot) => positionAtSlot(slot, { ...view, positionOf }));
    assert.equal(positions.map((position) => records[position]).join(''), showsAs, why);
    assert.equal(new Set(positions).size, positions.length, `${why}: every record once at most`);
  }
});

test('a drop stores the records in the order the list showed them while the card was dragged', () => {
  for (const { why, records, view, showsAs } of views) {
    if (view.dragged) assert.equal(movedRecord([...records], view.dragged.from, view.dragged.at).join(''), showsAs, why);
  }
});

// Rows of closed cards 64 px tall with their gap, on a screen of 640 px: 11 rows to a screen.
const screen = { rowPitch: 64, viewportHeight: 640 };
const nothingAttached = { start: 0, end: 0, columns: 1 };

test('the window attaches a screen of rows above and below the top row, and stands in for the rest', () => {
  const cases = [
    {
      why: 'a fresh list of 1000 at the top: the screen and one more below, nothing above',
      input: { count: 1000, columns: 1, topSlot: 0, attached: nothingAttached },
      plan: { start: 0, end: 22, aboveHeight: 0, belowHeight: 978 * 64, anchorIndex: 0 },
    },
    {
      why: 'scrolled to slot 500: eleven rows above, the screen, eleven below',
      input: { count: 1000, columns: 1, topSlot: 500, attached: nothingAttached },
      plan: { start: 489, end: 522, aboveHeight: 489 * 64, belowHeight: 478 * 64, anchorIndex: 11 },
    },
    {
      why: 'at the end of the list: nothing below',
      input: { count: 1000, columns: 1, topSlot: 995, attached: nothingAttached },
      plan: { start: 984, end: 1000, aboveHeight: 984 * 64, belowHeight: 0, anchorIndex: 11 },
    },
    {
      why: 'a short list is attached whole',
      input: { count: 5, columns: 1, topSlot: 0, attached: nothingAttached },
      plan: { start: 0, end: 5, aboveHeight: 0, belowHeight: 0, anchorIndex: 0 },
    },
    {
      why: 'three columns: whole rows, the top slot inside its row',
      input: { count: 1000, columns: 3, topSlot: 301, attached: nothingAttached },
      plan: { start: 267, end: 366, aboveHeight: 89 * 64, belowHeight: (334 - 122) * 64, anchorIndex: 33 },
    },
    {
      why: 'a last row not full: the end stops at the last card',
      input: { count: 10, columns: 3, topSlot: 0, attached: nothingAttached },
      plan: { start: 0, end: 10, aboveHeight: 0, belowHeight: 0, anchorIndex: 0 },
    },
    {
      why: 'a new column count moves the window even over attached rows',
      input: { count: 1000, columns: 2, topSlot: 0, attached: { start: 0, end: 22, columns: 1 } },
      plan: { start: 0, end: 44, aboveHeight: 0, belowHeight: 478 * 64, anchorIndex: 0 },
    },
  ];
  for (const { why, input, plan } of cases) assert.deepEqual(planCardWindow({ ...screen, ...input }), plan, why);
});

test('the window stays while the rows on screen and all but one screen around them are attached', () => {
  const at500 = { start: 489, end: 522, columns: 1 };
  const cases = [
    { why: 'where it was placed', topSlot: 500, attached: at500, moves: false },
    { why: 'one row on: still a screen less one row above and below', topSlot: 501, attached: at500, moves: false },
    { why: 'two rows on: too little below', topSlot: 502, attached: at500, moves: true },
    { why: 'one row back: a screen less one row still above', topSlot: 499, attached: at500, moves: false },
    { why: 'two rows back: too little above', topSlot: 498, attached: at500, moves: true },
    { why: 'at the top with the first rows attached', topSlot: 0, attached: { start: 0, end: 22, columns: 1 }, moves: false },
    { why: 'a window that starts inside a row', topSlot: 30, attached: { start: 1, end: 90, columns: 3 }, columns: 3, moves: true },
  ];
  for (const { why, topSlot, attached, columns = 1, moves } of cases) {
    const plan = planCardWindow({ ...screen, count: 1000, columns, topSlot, attached });
    assert.equal(plan !== null, moves, why);
  }
});

// Each case: the records (one letter each), the change (lower-case letters are the records before
// it, upper-case ones come in with it), the letters a search lets through (null: no search) and the
// slots the window had attached. The window keeps its first slot and its length, unless it reached
// the end of the list, where it still ends.
const changes = [
  { why: 'an edit inside the window', records: 'abcdefgh', change: { at: 3, removed: 1, inserted: 1 }, window: [2, 6] },
  { why: 'an edit above the window', records: 'abcdefgh', change: { at: 0, removed: 1, inserted: 1 }, window: [2, 6] },
  { why: 'a deletion inside the window: the next card below joins it', records: 'abcdefgh', change: { at: 3, removed: 1, inserted: 0 }, window: [2, 6] },
  { why: 'a deletion above the window: every card a slot up', records: 'abcdefgh', change: { at: 0, removed: 1, inserted: 0 }, window: [2, 6] },
  { why: 'a deletion below the window', records: 'abcdefgh', change: { at: 7, removed: 1, inserted: 0 }, window: [2, 6] },
  { why: 'a restoration above the window: every card a slot down', records: 'abcdefgh', change: { at: 1, removed: 0, inserted: 1 }, window: [2, 6] },
  { why: 'a restoration at the window\'s first slot', records: 'abcdefgh', change: { at: 2, removed: 0, inserted: 1 }, window: [2, 6] },
  { why: 'a new record last, the whole list attached', records: 'abcd', change: { at: 4, removed: 0, inserted: 1 }, window: [0, 4] },
  { why: 'the last record deleted, the whole list attached', records: 'abcd', change: { at: 3, removed: 1, inserted: 0 }, window: [0, 4] },
  { why: 'searching: an edit the search still lets through', records: 'abcdefgh', change: { at: 4, removed: 1, inserted: 1 }, search: 'bcdeEfg', window: [1, 4] },
  { why: 'searching: an edit the search now leaves out', records: 'abcdefgh', change: { at: 4, removed: 1, inserted: 1 }, search: 'bdefg', window: [0, 3] },
  { why: 'searching: an edit the search now lets through', records: 'abcdefgh', change: { at: 4, removed: 1, inserted: 1 }, search: 'bdEfg', window: [0, 3] },
  { why: 'searching: a deletion of a record left out', records: 'abcdefgh', change: { at: 2, removed: 1, inserted: 0 }, search: 'bdfg', window: [1, 3] },
  { why: 'searching: a new record that matches, the window at the end', records: 'abcdefgh', change: { at: 8, removed: 0, inserted: 1 }, search: 'bdfgX', window: [2, 4] },
];

test('after a change, the window keeps every card whose record it still shows and builds the rest', () => {
  for (const { why, records, change, search = null, window } of changes) {
    const after = [...records];
    after.splice(change.at, change.removed, ...'XYZ'.slice(0, change.inserted));
    // The search's results name records by their letters, their identities.
    const viewOf = (list) => ({
      shown: search === null ? null : list.filter((letter) => search.includes(letter)),
      positionOf: (letter) => list.indexOf(letter),
      dragged: null,
    });
    const [start, end] = window;
    const before = viewOf([...records]);
    const now = viewOf(after);
    const countBefore = before.shown?.length ?? records.length;
    const count = now.shown?.length ?? after.length;
    const attached = [];
    for (let slot = start; slot < end; slot++) attached.push(positionAtSlot(slot, before));
    const newEnd = end === countBefore ? count : Math.min(end, count);
    const wanted = [];
    for (let slot = start; slot < newEnd; slot++) wanted.push(positionAtSlot(slot, now));

    // Each letter is one record's identity: an attached card's record stands where its letter does
    // now, and a replaced record (its letter gone) is not shown by any attached card.
    const nowAt = (position) => {
      const found = after.indexOf(records[position]);
      return found < 0 ? null : found;
    };
    const reuse = reusableCards(attached.map(nowAt), wanted);
    assert.equal(reuse.length, wanted.length, why);
    const kept = reuse.filter((index) => index >= 0);
    assert.deepEqual(kept, [...kept].sort((a, b) => a - b), `${why}: kept cards stay in their order`);
    wanted.forEach((position, slot) => {
      const letter = after[position];
      if (reuse[slot] >= 0) {
        assert.equal(records[attached[reuse[slot]]], letter, `${why}: slot ${start + slot} keeps the card of ${letter}`);
      } else {
        const wasAttached = attached.some((old) => records[old] === letter);
        assert.ok(letter === letter.toUpperCase() || !wasAttached, `${why}: ${letter} is built only if new or not attached`);
      }
    });
  }
});
