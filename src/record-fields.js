// An account record's fields as the page reads them, and moving a record in a list.
// A stored record is whatever object the list holds: a missing or non-text field reads as text.
//
// Pure: no document, no storage.

export const RECORD_FIELDS = ['service', 'id', 'pass', 'memo'];

export const fieldText = (record, field) => {
  const value = record[field];
  if (value === undefined || value === null) return '';
  return typeof value === 'string' ? value : String(value);
};

// A copy of `list` with the record at position `from` moved to position `to`.
export function movedRecord(list, from, to) {
  const moved = list.slice();
  moved.splice(to, 0, ...moved.splice(from, 1));
  return moved;
}
