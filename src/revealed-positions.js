// Which records show their password in the clear. The set holds list positions, since the cards
// address records by position; a change that moves records must therefore move the set's entries
// with them, so a revealed password stays with its own record and every other card stays masked.
// Each function takes the set as it stood before the change and returns the set after it; a
// removed record takes its entry with it, and an inserted record comes in masked.
//
// Pure: no document, no storage.

const remapped = (positions, newPositionOf) => {
  const result = new Set();
  for (const position of positions) {
    const moved = newPositionOf(position);
    if (moved !== null) result.add(moved);
  }
  return result;
};

// The record at `removed` has gone; those after it move up one place.
export function afterRemoval(positions, removed) {
  return remapped(positions, (position) => {
    if (position === removed) return null;
    return position > removed ? position - 1 : position;
  });
}

// A record has come in at `inserted`; the one there and those after it move down one place.
export function afterInsertion(positions, inserted) {
  return remapped(positions, (position) => (position >= inserted ? position + 1 : position));
}

// The record at `from` now stands at `to`; those in between move one place towards `from`.
export function afterMove(positions, from, to) {
  return remapped(positions, (position) => {
    if (position === from) return to;
    if (from < to && position > from && position <= to) return position - 1;
    if (from > to && position >= to && position < from) return position + 1;
    return position;
  });
}
