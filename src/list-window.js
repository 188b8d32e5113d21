// The long list of cards. Only the cards near the part of the list on screen are attached; the
// rows above and below them are stood in for by a margin above the first attached row and below
// the last, as tall as those rows would be with every card closed (`placeStandIns`). Styling and
// laying out thousands of cards nobody looks at would keep the window from answering for seconds,
// since every attached card adds to the cost of each later change.
//
// Vocabulary (see list-window-plan.js): a record's *position* is its index in storage and is what
// a card carries in its id, so every control, the drag and the form address records exactly as
// they would with every card attached; a *slot* is an index in the list as shown. The window
// attaches the slots [start, end). A card the user opened stays open when it leaves the window
// and comes back.
//
// Exports: drawing (`renderList`, `recordGone`, `showStoredChange`, `showSearchResults`, `toggleCard`), following
// scrolls and keys (`scheduleCardWindowFit`, `fitCardWindow`, `jumpToListEnd`), the search field's
// needs (`shownAccounts`, `recordSearchTexts`, `focusListFromSearch`), the focus after an overlay (`sameControlNow`),
// and, for moving records, the drag's view of the list (`holdDragged`, `moveDraggedTo`,
// `releaseDragged`, `slotOfCard`) and what a move changes (`recordMoved`, `renumberAttachedCards`,
// `showStepMove`).
import {
  buildCard, buildCardBody, drawCardIconTemplates, positionOfCard, renumberCard, renumberCards, showCardOpen,
} from './card-view.js';
import { planCardWindow, positionAfterChange, positionAtSlot, reusableCards, slotOfPosition } from './list-window-plan.js';
import { fieldText, sameRecords } from './record-fields.js';
import { searchActive, setSearchQuery, shownPositions } from './search.js';
import { overlayIsOpen } from './overlay-focus.js';
import { readAccounts } from './storage.js';
import { TEXT } from './texts.js';

const DEFAULT_ROW_PITCH = 64;
const cardWindow = {
  accounts: [], // the records the cards show: as read by the last render, or as reordered by a move
  shown: null, // the positions the search lets through, in list order; null while nothing is searched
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
let openCards = new Set(); // positions

const listElement = () => document.getElementById('list');

// How many cards the list shows: every record, or the ones the search lets through.
const shownCount = () => cardWindow.shown?.length ?? cardWindow.accounts.length;

export const shownAccounts = () => cardWindow.accounts;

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
function buildPositionCard(position, fadeIn) {
  const record = cardWindow.accounts[position];
  const card = buildCard(record, position);
  if (!fadeIn) card.classList.remove('fade-in');
  if (openCards.has(position)) {
    const wrap = card.querySelector(`[id="wrap-${position}"]`);
    wrap.firstChild.append(buildCardBody(record, position));
    showCardOpen(wrap, card.querySelector(`[id="arrow-${position}"]`), true);
  }
  return card;
}

// Cards for the slots [from, to). Each card carries its record's position in its id; the dragged
// card is the one element the drag holds, wherever the list shows it.
function buildWindowCards(from, to) {
  const { dragged } = cardWindow;
  const cards = document.createDocumentFragment();
  for (let slot = from; slot < to; slot++) {
    if (dragged && slot === dragged.at) cards.append(dragged.card);
    else cards.append(buildPositionCard(positionAtSlot(slot, cardWindow), cardWindow.fadeIn));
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

function setStandIns(list, aboveHeight, belowHeight) {
  cardWindow.rowsAboveHeight = aboveHeight;
  cardWindow.rowsBelowHeight = belowHeight;
  placeStandIns(list);
}

// Gives every card of the first attached row a top margin as tall as the detached rows above, and
// every card of the last row a bottom margin for those below; the cards that carried them before
// lose theirs. Call again whenever attached cards move. A margin on a few cards restyles those
// cards alone, where a height inherited by every card would restyle all attached cards.
function placeStandIns(list) {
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

const isTextField = (target) => Boolean(target.closest?.('input, textarea, select, [contenteditable]'));

// Home and End go to the ends of the whole list. The web view's own keys scroll smoothly through
// what is attached, and the cards attached on the way stop that scroll part way down.
export function jumpToListEnd(event) {
  if ((event.key !== 'Home' && event.key !== 'End') || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
  if (overlayIsOpen() || isTextField(event.target)) return;
  const list = listElement();
  if (!list || shownCount() === 0) return;
  event.preventDefault();
  // Read before the window moves: the focused card may be detached on the way, taking the focus.
  const focusInList = list.contains(document.activeElement);
  const toEnd = event.key === 'End';
  list.scrollTop = toEnd ? list.scrollHeight : 0;
  fitCardWindow();
  // The attached rows may be taller or shorter than the estimate that stood in for them.
  if (toEnd) list.scrollTop = list.scrollHeight;
  if (focusInList) {
    const card = toEnd ? list.lastElementChild : list.firstElementChild;
    card?.querySelector('[role="button"]')?.focus({ preventScroll: true });
  }
}

export function renderList() {
  const list = listElement();
  if (!list) return;
  openCards.clear();
  showAccounts(list, readAccounts(), true);
}

// What a control does when the record it addresses is no longer where the list showed it (changed
// elsewhere meanwhile): it says so in the console and draws the list from storage anew.
export function recordGone() {
  console.error(TEXT.missingRecord);
  renderList();
}

export const recordSearchTexts = (record) => [fieldText(record, 'service'), fieldText(record, 'id'), fieldText(record, 'memo')];

// Draws the cards of `accounts` anew, or of those the search lets through, with their own message
// when there are none. The cards shown until now stay until the new ones replace them: with their
// margins they keep the list as tall as it was, so it stays scrolled where it was.
function showAccounts(list, accounts, fadeIn) {
  cancelAnimationFrame(cardWindow.frame);
  Object.assign(cardWindow, { accounts, shown: shownPositions(accounts, recordSearchTexts), start: 0, end: 0, frame: 0 });
  showListMessages(list);
  if (shownCount() === 0) {
    list.replaceChildren();
    setStandIns(list, 0, 0);
    return;
  }
  drawCardIconTemplates();
  cardWindow.fadeIn = fadeIn;
  fitCardWindow();
}

// The empty list's message, or the one for a search that finds nothing, as the window's list calls for.
function showListMessages(list) {
  const { accounts } = cardWindow;
  list.toggleAttribute('data-searching', searchActive());
  document.getElementById('empty')?.classList.toggle('hidden', accounts.length > 0);
  const noMatches = accounts.length > 0 && shownCount() === 0;
  document.getElementById('noMatches')?.classList.toggle('hidden', !noMatches);
  if (noMatches) {
    document.getElementById('noMatchesText').textContent = TEXT.noMatches(document.getElementById('search').value.trim());
  }
}

// The stored list went from `before` to `after` by `change` ({ at, removed, inserted }, see
// positionAfterChange). Only the cards of the changed records are built anew; every other attached
// card stays (its password shown or masked as before) and takes its record's new position. As
// after a render, no card is left open: the open ones close. The window keeps its first slot; a
// record the search now lets through or leaves out, or one added or taken out above, shifts the
// cards after it by a slot. Where the cards did not show `before` (the list changed elsewhere
// meanwhile) or a card is being dragged, the list is drawn anew from storage instead.
export function showStoredChange(before, after, change) {
  const list = listElement();
  if (!list) return;
  if (cardWindow.dragged || !sameRecords(before, cardWindow.accounts)) {
    recordGone();
    return;
  }
  openCards.clear();
  for (const wrap of list.querySelectorAll('.is-open')) {
    showCardOpen(wrap, wrap.closest('.list-card').querySelector('[id^="arrow-"]'), false);
  }
  const shownBefore = shownCount();
  const { start, end } = cardWindow;
  Object.assign(cardWindow, { accounts: after, shown: shownPositions(after, recordSearchTexts) });
  const count = shownCount();
  if (start >= end || start >= count) {
    showAccounts(list, after, true);
    return;
  }
  // A window that reached the end of the list still does: a record added last shows at once.
  const newEnd = end === shownBefore ? count : Math.min(end, count);
  const wanted = [];
  for (let slot = start; slot < newEnd; slot++) wanted.push(positionAtSlot(slot, cardWindow));
  showWantedCards(list, wanted, change);
  cardWindow.end = newEnd;
  showListMessages(list);
  const { columns, rowPitch } = cardWindow;
  setStandIns(list, cardWindow.rowsAboveHeight, (Math.ceil(count / columns) - Math.ceil(newEnd / columns)) * rowPitch);
  scheduleCardWindowFit();
}

// Makes the attached cards those of the positions `wanted`, in that order, after `change`: the
// cards whose records are still wanted stay where they are and take their new positions; the
// others go, and a changed record's card, or one coming into the window, is built (the changed
// one fading in, as a render would draw it).
function showWantedCards(list, wanted, change) {
  const attached = Array.from(list.children);
  const reuse = reusableCards(attached.map((card) => positionAfterChange(positionOfCard(card), change)), wanted);
  const kept = new Set(reuse);
  attached.forEach((card, index) => {
    if (!kept.has(index)) card.remove();
  });
  let previous = null;
  wanted.forEach((position, index) => {
    let card = attached[reuse[index]];
    if (card) {
      renumberCard(card, position);
    } else {
      const changed = position >= change.at && position < change.at + change.inserted;
      card = buildPositionCard(position, changed);
      if (previous) previous.after(card);
      else list.prepend(card);
    }
    previous = card;
  });
}

// A new query in the search field: the matching cards from the top of the list, without a new
// read of the stored list; opened cards stay open.
export function showSearchResults(query) {
  setSearchQuery(query);
  const list = listElement();
  if (!list || cardWindow.dragged) return;
  list.scrollTop = 0;
  showAccounts(list, cardWindow.accounts, false);
}

// Leaving the search field for the list: the first card on screen takes the focus.
export function focusListFromSearch() {
  const list = listElement();
  const top = list.getBoundingClientRect().top;
  const card = Array.prototype.find.call(list.children, (each) => each.getBoundingClientRect().bottom > top);
  const title = card?.querySelector('[role="button"]');
  if (title) title.focus();
  else document.activeElement?.blur();
}

// Opens or closes the card at `position`, building its detail from storage on its first opening.
export function toggleCard(position) {
  const wrap = document.getElementById(`wrap-${position}`);
  const arrow = document.getElementById(`arrow-${position}`);
  if (!wrap || !arrow) return;
  const opening = !wrap.classList.contains('is-open');
  if (opening && !wrap.firstChild.firstChild) {
    const record = readAccounts()[position];
    if (!record) {
      recordGone();
      return;
    }
    wrap.firstChild.append(buildCardBody(record, position));
  }
  if (opening) openCards.add(position);
  else openCards.delete(position);
  showCardOpen(wrap, arrow, opening);
}

// A card control that opened an overlay may be gone when the overlay closes (the list was drawn
// anew): the focus then goes to the same control of the card now at that position, or of the last
// card when the list got shorter.
export function sameControlNow(lost) {
  const card = lost?.closest?.('.list-card');
  if (!card) return null;
  const controlsOf = (each) => Array.from(each.querySelectorAll('button, [tabindex]'));
  const index = controlsOf(card).indexOf(lost);
  const cards = listElement().children;
  const now = document.getElementById(card.id) ??
    (positionOfCard(card) >= cardWindow.accounts.length ? cards[cards.length - 1] : null);
  return now ? controlsOf(now)[index] ?? null : null;
}

// ---------------------------------------------------------------------------
// Moving records: the drag's view of the list, and the list after a move
// ---------------------------------------------------------------------------

// The slot of an attached card.
export const slotOfCard = (card) => cardWindow.start + Array.prototype.indexOf.call(listElement().children, card);

// From now on the list shows `card` (the record at `from`) at the slot it is moved to.
export function holdDragged(card, from) {
  cardWindow.dragged = { card, from, at: from };
}

// Shows the dragged card at `slot`, where `target` stands now, and `target` a step aside. Returns
// whether the card stepped among the attached ones; when it had been scrolled out of them, the
// cards between its old and its new slot all move one step, so they are drawn anew.
export function moveDraggedTo(slot, target) {
  const list = listElement();
  const { dragged } = cardWindow;
  const stepped = dragged.card.isConnected;
  if (stepped) {
    if (dragged.at < slot) target.after(dragged.card);
    else target.before(dragged.card);
  }
  dragged.at = slot;
  if (!stepped) list.replaceChildren(buildWindowCards(cardWindow.start, cardWindow.end));
  placeStandIns(list);
  return stepped;
}

export function releaseDragged() {
  cardWindow.dragged = null;
}

// The stored list is now `accounts`, where the record at `from` went to `to`: opened cards stay
// with their records. Each record's new position is the slot the list showed it at with the card
// dragged from `from` to `to`.
export function recordMoved(accounts, from, to) {
  const moved = { shown: null, dragged: { from, at: to } };
  cardWindow.accounts = accounts;
  openCards = new Set([...openCards].map((position) => slotOfPosition(position, moved)));
}

// After a drop: every attached card, in its order on screen, takes the position its slot now holds.
export function renumberAttachedCards() {
  renumberCards(Array.from(listElement().children), cardWindow.start);
  scheduleCardWindowFit();
}

// After a move of one step from `from` to `to` of the record on `card`: its neighbour steps
// around it (the card itself stays, keeping the focus) and the two swap numbers; a neighbour out
// of the window redraws the attached cards.
export function showStepMove(card, from, to) {
  const list = listElement();
  const neighbour = document.getElementById(`card-${to}`);
  if (neighbour) {
    if (to < from) card.after(neighbour);
    else card.before(neighbour);
    renumberCards(to < from ? [card, neighbour] : [neighbour, card], Math.min(from, to));
  } else {
    list.replaceChildren(buildWindowCards(cardWindow.start, cardWindow.end));
  }
  placeStandIns(list);
}
