// The long list's decisions, apart from the document. Two kinds of index name a card:
// - a record's *position* is its index in the stored list (cards carry it in their ids);
// - a *slot* is an index in the list as shown, which differs from the position while a search
//   lets only some records through or a dragged card stands away from its record's position.
// A search's results are records' identities (account-store.js), which stay with the records
// whatever moves; only a slot's position is read from the list as it stands.
// `positionAtSlot` gives the position a slot shows in one view of the list; `planCardWindow`
// decides which slots to attach and how tall the stand-ins for the rest are; `reusableCards`
// decides which attached cards a change of one record keeps.
//
// Pure: no document, no storage.

// A view: `shown`, the identities of the records the search lets through, in list order (null
// while nothing is searched), and `positionOf`, which gives an identity's position in the list;
// `dragged`, { from, at } while a card is dragged: the position of its record and the slot where
// the card stands now. No search runs during a drag.
export function positionAtSlot(slot, { shown, positionOf, dragged }) {
  if (!dragged) return shown ? positionOf(shown[slot]) : slot;
  const { from, at } = dragged;
  if (slot === at) return from;
  if (from < at && slot >= from && slot < at) return slot + 1;
  if (from > at && slot > at && slot <= from) return slot - 1;
  return slot;
}

// Which slots to attach around `topSlot` (the first card of the row at the top of the screen), in
// a list of `count` cards in `columns` columns whose closed rows are `rowPitch` tall, gap included,
// on a screen `viewportHeight` tall. `attached` is what is attached now: { start, end, columns }.
// Nothing moves (null) while the rows on screen, and all but one screen of rows around them, are
// attached; otherwise the window reaches a whole screen above and below. Returns { start, end }
// (slots, end excluded), the heights that stand in for the detached rows above and below, and
// `anchorIndex`: the attached card (counted from `start`) that heads the screen.
export function planCardWindow({ count, columns, rowPitch, viewportHeight, topSlot, attached }) {
  const screenRows = Math.ceil(viewportHeight / rowPitch) + 1;
  const margin = screenRows - 1;
  const firstRow = Math.floor(topSlot / columns);
  const rows = Math.ceil(count / columns);
  const covered =
    columns === attached.columns &&
    attached.start % columns === 0 &&
    attached.start <= Math.max(0, firstRow - margin) * columns &&
    attached.end >= Math.min(count, (firstRow + screenRows + margin) * columns);
  if (covered) return null;
  const startRow = Math.max(0, firstRow - screenRows);
  const endRow = Math.min(rows, firstRow + 2 * screenRows);
  return {
    start: startRow * columns,
    end: Math.min(count, endRow * columns),
    aboveHeight: startRow * rowPitch,
    belowHeight: (rows - endRow) * rowPitch,
    anchorIndex: (firstRow - startRow) * columns,
  };
}

// Which attached cards still show a record the window wants after a change. `attached`: the
// position each attached card's record has after the change (null for a record taken out,
// replaced or no longer wanted), in their order on screen; `wanted`: the positions the window
// shows after it, in order.
// Both ascend, apart from the nulls. Returns, for each wanted position, the index of the attached
// card that shows it, or -1 where a card is to be built; attached cards named nowhere go.
export function reusableCards(attached, wanted) {
  const reuse = [];
  let index = 0;
  for (const position of wanted) {
    while (index < attached.length && (attached[index] === null || attached[index] < position)) index++;
    reuse.push(index < attached.length && attached[index] === position ? index++ : -1);
  }
  return reuse;
}
