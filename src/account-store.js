// The one owner of the account list in the page. Every record gets an *identity* for the life of
// the page: a number from a counter, never stored, never exported, never in the mirror. The page's
// state (revealed passwords, open cards, the form's and the deletion's targets, the undo offer, the
// search results) holds identities; a position is only where a record stands now.
//
// Every operation reads the stored value at its start, so a value changed elsewhere is seen, but
// parses it only when its text differs from the text the store last wrote or read. A record read
// again keeps its identity when an identical record stood in the list before; any other record
// read from a value changed elsewhere gets a new one.
//
// Persistence plugs in beneath (`attachPersistence`), an object of three calls:
//   read()        the stored value's text as it stands now (any value; compared with ===)
//   decode(text)  the list that text holds ([] for none)
//   write(list)   stores `list`, returning { text, written }: the text read() gives from now on, and
//                 a promise that settles (never rejects) once every copy is written. It may refuse
//                 by throwing: nothing is then changed, nobody is told, and the operation throws.
// A change goes through persistence first; only once it is accepted does the store's list change
// and its subscribers hear of it.
//
// Operations (each returns { gone: true } when an identity names no record of the list now; a
// change also returns `before` and `after`, the snapshots around it, and `change`, as told to the
// subscribers):
//   snapshot()                 { records, ids }: the list now and each record's identity (arrays
//                              never changed afterwards: a change makes new ones)
//   positionOf(id)             the record's position now, or -1
//   recordOf(id)               the record now, or undefined
//   add(record, at?, id?)      inserts at `at` (clamped; last by default) → { id, at, written };
//                              `id`, an identity no record holds now (one removed, for an undo),
//                              is given to the record again, else a new one
//   replace(id, record)        the record keeps its identity → { at, written }
//   remove(id)                 → { at, record, written }
//   move(id, to)               → { from, to, written }, or { outside: true } for a `to` out of the list
//   replaceAll(records)        a new list (a record identical to one before keeps its identity)
//                              → { written }
//   subscribe(listener)        listener({ kind, before, after, change }) after each accepted
//                              change, where `change` is { at, removed, inserted } (replaceAll:
//                              the whole list; move: { from, to }); returns the unsubscribe call

import { movedRecord } from './record-fields.js';

let nextIdentity = 1;
const newIdentity = () => nextIdentity++;

let persistence = null;
const listeners = new Set();
// The text last written or read, and the list it holds with the identities of its records.
let known = { text: undefined, records: [], ids: [] };

export function attachPersistence(chosen) {
  persistence = chosen;
  known = { text: undefined, records: [], ids: [] };
}

// Identities for `records`, keeping those of identical records of the list known before, in order.
function identitiesFor(records) {
  const waiting = new Map();
  known.records.forEach((record, index) => {
    const key = JSON.stringify(record);
    const queue = waiting.get(key);
    if (queue) queue.push(known.ids[index]);
    else waiting.set(key, [known.ids[index]]);
  });
  return records.map((record) => waiting.get(JSON.stringify(record))?.shift() ?? newIdentity());
}

export function snapshot() {
  const text = persistence.read();
  if (text !== known.text) {
    const records = persistence.decode(text);
    const ids = identitiesFor(records);
    // The same records in the same order (the same list in another form): the snapshot stays.
    const same = ids.length === known.ids.length && ids.every((id, index) => id === known.ids[index]);
    known = same ? { ...known, text } : { text, records, ids };
  }
  return { records: known.records, ids: known.ids };
}

export const positionOf = (id) => snapshot().ids.indexOf(id);

export function recordOf(id) {
  const { records, ids } = snapshot();
  const at = ids.indexOf(id);
  return at < 0 ? undefined : records[at];
}

export function subscribe(listener) {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

// Stores `records` with `ids`; throws, changing nothing, when persistence refuses.
function commit(kind, before, records, ids, change) {
  const { text, written } = persistence.write(records);
  known = { text, records, ids };
  const after = { records, ids };
  for (const listener of listeners) listener({ kind, before, after, change });
  return { written, before, after, change };
}

const GONE = Object.freeze({ gone: true });

export function add(record, at = Infinity, identity = undefined) {
  const before = snapshot();
  const position = Math.max(0, Math.min(at, before.records.length));
  const id = identity !== undefined && !before.ids.includes(identity) ? identity : newIdentity();
  const records = before.records.slice();
  const ids = before.ids.slice();
  records.splice(position, 0, record);
  ids.splice(position, 0, id);
  return { id, at: position, ...commit('add', before, records, ids, { at: position, removed: 0, inserted: 1 }) };
}

export function replace(id, record) {
  const before = snapshot();
  const at = before.ids.indexOf(id);
  if (at < 0) return GONE;
  const records = before.records.slice();
  records[at] = record;
  return { at, ...commit('replace', before, records, before.ids, { at, removed: 1, inserted: 1 }) };
}

export function remove(id) {
  const before = snapshot();
  const at = before.ids.indexOf(id);
  if (at < 0) return GONE;
  const records = before.records.slice();
  const ids = before.ids.slice();
  const [record] = records.splice(at, 1);
  ids.splice(at, 1);
  return { at, record, ...commit('remove', before, records, ids, { at, removed: 1, inserted: 0 }) };
}

export function move(id, to) {
  const before = snapshot();
  const from = before.ids.indexOf(id);
  if (from < 0) return GONE;
  if (to < 0 || to >= before.records.length) return { outside: true };
  const records = movedRecord(before.records, from, to);
  const ids = movedRecord(before.ids, from, to);
  return { from, to, ...commit('move', before, records, ids, { from, to }) };
}

export function replaceAll(list) {
  const before = snapshot();
  const records = list.slice();
  const ids = identitiesFor(records);
  return commit('replaceAll', before, records, ids, { at: 0, removed: before.records.length, inserted: records.length });
}
