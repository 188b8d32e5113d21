// The long list as drawn (card-window.js keeps the window of attached cards and its geometry):
// drawing it from the account store (`renderList`, `refreshList`, `recordGone`), showing a stored
// change card by card (`showStoredChange`), the search's results (`showSearchResults`,
// `recordSearchTexts`, `focusListFromSearch`), opening cards (`toggleCard`), Home and End
// (`jumpToListEnd`) and the focus after an overlay (`sameControlNow`). Cards are found by their
// record's identity (`data-record`); open cards and the search's results are kept by identity.
import { buildCardBody, identityOfCard, placeCard, showCardOpen, drawCardIconTemplates } from './card-view.js';
import {
  buildPositionCard, cardWindow, fitCardWindow, listElement, openCards, positionAtShownSlot, scheduleCardWindowFit,
  setStandIns, shownCount,
} from './card-window.js';
import { reusableCards } from './list-window-plan.js';
import { fieldText } from './record-fields.js';
import { searchActive, setSearchQuery, shownPositions } from './search.js';
import { overlayIsOpen } from './overlay-focus.js';
import { recordOf, snapshot } from './account-store.js';
import { TEXT } from './texts.js';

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
  showAccounts(list, snapshot(), true);
}

// Draws the list anew only when the stored list differs from what the cards show: the start-up's
// second render, after the settings are read, costs next to nothing and changes nothing on screen.
export function refreshList() {
  const now = snapshot();
  if (now.ids === cardWindow.list.ids && now.records === cardWindow.list.records) return;
  renderList();
}

// What a control does when the record it addresses is no longer where the list showed it (changed
// elsewhere meanwhile): it says so in the console and draws the list from storage anew.
export function recordGone() {
  console.error(TEXT.missingRecord);
  renderList();
}

export const recordSearchTexts = (record) => [fieldText(record, 'service'), fieldText(record, 'id'), fieldText(record, 'memo')];

// The identities of the records of `list` (a snapshot of the store) the search lets through, in
// list order; null while nothing is searched.
function searchResults(list) {
  return shownPositions(list.records, recordSearchTexts)?.map((position) => list.ids[position]) ?? null;
}

// Draws the cards of `shownList` (a snapshot of the store) anew, or of those the search lets
// through, with their own message when there are none. The cards shown until now stay until the new ones replace them: with their
// margins they keep the list as tall as it was, so it stays scrolled where it was.
function showAccounts(list, shownList, fadeIn) {
  cancelAnimationFrame(cardWindow.frame);
  Object.assign(cardWindow, { list: shownList, shown: searchResults(shownList), start: 0, end: 0, frame: 0 });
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
  const accounts = cardWindow.list.records;
  list.toggleAttribute('data-searching', searchActive());
  document.getElementById('empty')?.classList.toggle('hidden', accounts.length > 0);
  const noMatches = accounts.length > 0 && shownCount() === 0;
  document.getElementById('noMatches')?.classList.toggle('hidden', !noMatches);
  if (noMatches) {
    document.getElementById('noMatchesText').textContent = TEXT.noMatches(document.getElementById('search').value.trim());
  }
}

// The stored list went from `before` to `after` (account-store.js's snapshots) by `change`
// ({ at, removed, inserted }). Only the cards of the changed records are built anew; every other attached
// card stays (its password shown or masked as before) and takes its record's new position. As
// after a render, no card is left open: the open ones close. The window keeps its first slot; a
// record the search now lets through or leaves out, or one added or taken out above, shifts the
// cards after it by a slot. Where the cards did not show `before` (the list changed elsewhere
// meanwhile) or a card is being dragged, the list is drawn anew from storage instead.
export function showStoredChange(before, after, change) {
  const list = listElement();
  if (!list) return;
  if (cardWindow.dragged || before.ids !== cardWindow.list.ids || before.records !== cardWindow.list.records) {
    recordGone();
    return;
  }
  openCards.clear();
  for (const wrap of list.querySelectorAll('.is-open')) {
    showCardOpen(wrap, wrap.closest('.list-card').querySelector('[id^="arrow-"]'), false);
  }
  const shownBefore = shownCount();
  const { start, end } = cardWindow;
  Object.assign(cardWindow, { list: after, shown: searchResults(after) });
  const count = shownCount();
  if (start >= end || start >= count) {
    showAccounts(list, after, true);
    return;
  }
  // A window that reached the end of the list still does: a record added last shows at once.
  const newEnd = end === shownBefore ? count : Math.min(end, count);
  const wanted = [];
  for (let slot = start; slot < newEnd; slot++) wanted.push(positionAtShownSlot(slot));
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
  const { ids } = cardWindow.list;
  const changed = (position) => position >= change.at && position < change.at + change.inserted;
  const wantedAt = new Map(wanted.map((position) => [ids[position], position]));
  // Where each attached card's record stands now, if wanted; null for one taken out or replaced.
  const reuse = reusableCards(attached.map((card) => {
    const position = wantedAt.get(identityOfCard(card));
    return position === undefined || changed(position) ? null : position;
  }), wanted);
  const kept = new Set(reuse);
  attached.forEach((card, index) => {
    if (!kept.has(index)) card.remove();
  });
  let previous = null;
  wanted.forEach((position, index) => {
    let card = attached[reuse[index]];
    if (card) {
      placeCard(card, position);
    } else {
      card = buildPositionCard(position, changed(position));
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
  showAccounts(list, cardWindow.list, false);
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

// The attached card of the record `id`, or null.
export const cardOfRecord = (id) => listElement()?.querySelector(`:scope > [data-record="${id}"]`) ?? null;

// Opens or closes the card of the record `id`, building its detail from the store on its first opening.
export function toggleCard(id) {
  const card = cardOfRecord(id);
  const wrap = card?.querySelector('[id^="wrap-"]');
  const arrow = card?.querySelector('[id^="arrow-"]');
  if (!wrap || !arrow) return;
  const opening = !wrap.classList.contains('is-open');
  if (opening && !wrap.firstChild.firstChild) {
    const record = recordOf(id);
    if (!record) {
      recordGone();
      return;
    }
    wrap.firstChild.append(buildCardBody(record, id, Number(card.id.slice('card-'.length))));
  }
  if (opening) openCards.add(id);
  else openCards.delete(id);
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
    (Number(card.id.slice('card-'.length)) >= cardWindow.list.records.length ? cards[cards.length - 1] : null);
  return now ? controlsOf(now)[index] ?? null : null;
}

