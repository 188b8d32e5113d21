// The long list's window of attached cards. Only the cards near the part of the list on screen are
// attached; the rows above and below them are stood in for by a margin above the first attached
// row and below the last, as tall as those rows would be with every card closed (`placeStandIns`).
// Styling and laying out thousands of cards nobody looks at would keep the window from answering
// for seconds, since every attached card adds to the cost of each later change.
//
// Vocabulary (see list-window-plan.js): a record's *position* is its index in the stored list
// and is what a card carries in its id; a *slot* is an index in the list as shown. The window
// attaches the slots [start, end). A card the user opened (kept by identity in `openCards`) stays
// open when it leaves the window and comes back.
//
// This module holds the window's state and geometry; list-window.js draws the list into it and
// list-drag-view.js shows a drag.
import { buildCard, buildCardBody, showCardOpen } from './card-view.js';
import { planCardWindow, positionAtSlot } from './list-window-plan.js';

const DEFAULT_ROW_PITCH = 64;
export const cardWindow = {
  list: { records: [], ids: [] }, // what the cards show (account-store.js's snapshot): as read by the last render, or as reordered by a move
  shown: null, // the identities of the records the search lets through, in list order; null while nothing is searched
  dragged: null, // { card, from, at } while a card is dragged: its element, its record's position, its slot
  start: 0, // the first attached slot
  end: 0, // the slot after the last attached one
  columns: 1,
  topSlot: 0, // the first card of the row at the top of the screen
  rowsAboveHeight: 0, // the height the detached rows above take, gaps included
  rowsBelowHeight: 0,
  marginedCards: [], // the cards that carry the margins standing in for the detached rows
  rowPitch: DEFAULT_ROW_PITCH, // the height of a row of closed cards and the gap below it
  fadeIn: false, // cards attached by a render fade in; those attached while scrolling do not
  frame: 0,
};
export const openCards = new Set(); // identities

export const listElement = () => document.getElementById('list');

// How many cards the list shows: every record, or the ones the search lets through.
export const shownCount = () => cardWindow.shown?.length ?? cardWindow.list.records.length;

// The list as the cards show it: { records, ids }.
export const shownList = () => cardWindow.list;

// Each identity's position in a snapshot's `ids`, made once per snapshot (its arrays never change).
const positionsOfSnapshots = new WeakMap();

function positionInList(id) {
  const { ids } = cardWindow.list;
  let positions = positionsOfSnapshots.get(ids);
  if (!positions) {
    positions = new Map(ids.map((each, position) => [each, position]));
    positionsOfSnapshots.set(ids, positions);
  }
  return positions.get(id);
}

// The position of the record the list shows at `slot`.
export const positionAtShownSlot = (slot) =>
  positionAtSlot(slot, { shown: cardWindow.shown, positionOf: positionInList, dragged: cardWindow.dragged });

function columnCount(list) {
  const tracks = getComputedStyle(list).gridTemplateColumns;
  return tracks === 'none' ? 1 : Math.max(1, tracks.split(' ').filter(Boolean).length);
}

const rowGap = (list) => parseFloat(getComputedStyle(list).rowGap) || 0;

// The height of a closed card and the row gap, from the cards attached now.
function measureRowPitch(list) {
  let closedHeight = Infinity;
  for (const card of list.children) {
    if (!card.querySelector('.is-open')) closedHeight = Math.min(closedHeight, card.offsetHeight);
  }
  if (closedHeight > 0 && closedHeight !== Infinity) {
    cardWindow.rowPitch = closedHeight + rowGap(list);
  }
}

// Offsets below are in the list's content: 0 is where the first row of the whole list starts,
// below the list's own top padding.
const ownPaddingTop = (list) => parseFloat(getComputedStyle(list).paddingTop);
const visibleOffset = (list) => list.scrollTop - ownPaddingTop(list);

// Where offset 0 is on screen now.
const contentTop = (list) => list.getBoundingClientRect().top + list.clientTop - visibleOffset(list);

// The slot that starts the row at `offset`, and how far into that row `offset` is. An offset in
// the gap below a row belongs to the row after it (`within` is then below 0): that row heads the
// screen as the user sees it. Inside the attached cards this is read from their boxes; above and
// below them, from rows of closed cards.
function rowAtOffset(list, offset) {
  const { start, end, columns, rowPitch, rowsAboveHeight } = cardWindow;
  const gap = rowGap(list);
  const lastRowStart = Math.floor((shownCount() - 1) / columns) * columns;
  const estimated = (base, baseOffset) => {
    const rows = Math.max(0, Math.floor((offset - baseOffset + gap) / rowPitch));
    const slot = Math.min(base + rows * columns, lastRowStart);
    return { slot, within: offset - baseOffset - ((slot - base) / columns) * rowPitch };
  };
  if (start === end || offset < rowsAboveHeight) return estimated(0, 0);
  const top = contentTop(list);
  const cards = list.children;
  let nextRowTop = rowsAboveHeight;
  for (let index = 0; index < cards.length; index += columns) {
    const rowTop = cards[index].getBoundingClientRect().top - top;
    let rowBottom = rowTop;
    for (const card of Array.prototype.slice.call(cards, index, index + columns)) {
      rowBottom = Math.max(rowBottom, card.getBoundingClientRect().bottom - top);
    }
    nextRowTop = rowBottom + gap;
    if (offset < rowBottom) return { slot: start + index, within: offset - rowTop };
  }
  return estimated(end, nextRowTop);
}

// The card of the record at `position` in the window's list, open if the user left it open.
export function buildPositionCard(position, fadeIn) {
  const record = cardWindow.list.records[position];
  const id = cardWindow.list.ids[position];
  const card = buildCard(record, id, position);
  if (!fadeIn) card.classList.remove('fade-in');
  if (openCards.has(id)) {
    const wrap = card.querySelector(`[id="wrap-${position}"]`);
    wrap.firstChild.append(buildCardBody(record, id, position));
    showCardOpen(wrap, card.querySelector(`[id="arrow-${position}"]`), true);
  }
  return card;
}

// Cards for the slots [from, to). Each card carries its record's position in its id; the dragged
// card is the one element the drag holds, wherever the list shows it.
export function buildWindowCards(from, to) {
  const { dragged } = cardWindow;
  const cards = document.createDocumentFragment();
  for (let slot = from; slot < to; slot++) {
    if (dragged && slot === dragged.at) cards.append(dragged.card);
    else cards.append(buildPositionCard(positionAtShownSlot(slot), cardWindow.fadeIn));
  }
  return cards;
}

// Attaches the cards of the slots [start, end), keeping those already attached in that range as
// they are. The attached cards stand in the order the list shows them.
function attachCards(list, start, end) {
  const keptFrom = Math.max(start, cardWindow.start);
  const keptTo = Math.min(end, cardWindow.end);
  if (keptFrom >= keptTo) {
    list.replaceChildren(buildWindowCards(start, end));
  } else {
    const attached = Array.from(list.children);
    for (const card of attached.slice(0, keptFrom - cardWindow.start)) card.remove();
    for (const card of attached.slice(keptTo - cardWindow.start)) card.remove();
    list.prepend(buildWindowCards(start, keptFrom));
    list.append(buildWindowCards(keptTo, end));
  }
  cardWindow.start = start;
  cardWindow.end = end;
}

export function setStandIns(list, aboveHeight, belowHeight) {
  cardWindow.rowsAboveHeight = aboveHeight;
  cardWindow.rowsBelowHeight = belowHeight;
  placeStandIns(list);
}

// Gives every card of the first attached row a top margin as tall as the detached rows above, and
// every card of the last row a bottom margin for those below; the cards that carried them before
// lose theirs. Call again whenever attached cards move. A margin on a few cards restyles those
// cards alone, where a height inherited by every card would restyle all attached cards.
export function placeStandIns(list) {
  for (const card of cardWindow.marginedCards) card.style.margin = '';
  const cards = Array.from(list.children);
  if (cards.length === 0) {
    cardWindow.marginedCards = [];
    return;
  }
  const { columns, rowsAboveHeight, rowsBelowHeight } = cardWindow;
  const firstRow = cards.slice(0, columns);
  const lastRow = cards.slice(Math.floor((cards.length - 1) / columns) * columns);
  for (const card of firstRow) if (rowsAboveHeight > 0) card.style.marginTop = `${rowsAboveHeight}px`;
  for (const card of lastRow) if (rowsBelowHeight > 0) card.style.marginBottom = `${rowsBelowHeight}px`;
  cardWindow.marginedCards = [...firstRow, ...lastRow];
}

// Moves the window as planCardWindow decides; the row at the top of the screen stays where it
// was. Returns whether anything moved. Scrolling by the wheel thus attaches the few rows it brings
// near in each frame, not half a screen of them every few frames.
function moveCardWindow(list) {
  const columns = columnCount(list);
  // A new column count moves every card on screen: the card that headed the screen before heads
  // it again.
  const columnsChanged = columns !== cardWindow.columns && cardWindow.start !== cardWindow.end;
  const { slot, within } = columnsChanged
    ? { slot: cardWindow.topSlot, within: 0 }
    : rowAtOffset(list, visibleOffset(list));
  cardWindow.topSlot = slot;
  const plan = planCardWindow({
    count: shownCount(),
    columns,
    rowPitch: cardWindow.rowPitch,
    viewportHeight: list.clientHeight,
    topSlot: slot,
    attached: cardWindow,
  });
  if (!plan) return false;

  attachCards(list, plan.start, plan.end);
  cardWindow.columns = columns;
  setStandIns(list, plan.aboveHeight, plan.belowHeight);
  const anchor = list.children[plan.anchorIndex];
  const anchorOffset = anchor.getBoundingClientRect().top - contentTop(list);
  list.scrollTop = anchorOffset + within + ownPaddingTop(list);
  return true;
}

export function fitCardWindow() {
  cardWindow.frame = 0;
  const list = listElement();
  if (!list || shownCount() === 0) return;
  // A move may measure the closed height anew, which may call for one more move.
  for (let moves = 0; moves < 3; moves++) {
    // Only the window's own cards: those a new render has yet to replace were measured before.
    if (cardWindow.end > cardWindow.start) measureRowPitch(list);
    if (!moveCardWindow(list)) break;
  }
  cardWindow.fadeIn = false;
}

// Scrolling and resizing move the window once per frame, before it is drawn.
export function scheduleCardWindowFit() {
  if (!cardWindow.frame) cardWindow.frame = requestAnimationFrame(fitCardWindow);
}

