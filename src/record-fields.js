// An account record's fields as the page reads them, and how two records are told apart.
// A stored record is whatever object the list holds: a missing or non-text field reads as text.
//
// Pure: no document, no storage.

export const RECORD_FIELDS = ['service', 'id', 'pass', 'memo'];

export const fieldText = (record, field) => {
  const value = record[field];
  if (value === undefined || value === null) return '';
  return typeof value === 'string' ? value : String(value);
};

export const sameRecord = (a, b) => a !== undefined && b !== undefined && JSON.stringify(a) === JSON.stringify(b);

// Whether two lists hold the same records in the same order.
export const sameRecords = (a, b) => a.length === b.length && JSON.stringify(a) === JSON.stringify(b);

// The position of `record`: `position` while it still holds it, else the first identical record, else -1.
export function locateRecord(list, position, record) {
  if (sameRecord(list[position], record)) return position;
  return list.findIndex((candidate) => sameRecord(candidate, record));
}

// A copy of `list` with the record at position `from` moved to position `to`.
export function movedRecord(list, from, to) {
  const moved = list.slice();
  moved.splice(to, 0, ...moved.splice(from, 1));
  return moved;
}
