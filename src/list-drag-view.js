// The list's side of moving records (card-drag.js): the drag's view of the list while a card is
// dragged, and the cards after a move. Open cards and revealed passwords are kept by identity, so
// a move changes only where cards stand and the positions in their ids.
import { placeCard } from './card-view.js';
import { buildWindowCards, cardWindow, listElement, placeStandIns, scheduleCardWindowFit } from './card-window.js';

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

// The stored list is now `list` (account-store.js's snapshot), after a move.
export function recordMoved(list) {
  cardWindow.list = list;
}

// After a drop: every attached card, in its order on screen, takes the position its slot now holds.
export function placeAttachedCards() {
  Array.from(listElement().children).forEach((card, index) => placeCard(card, cardWindow.start + index));
  scheduleCardWindowFit();
}

// After a move of one step from `from` to `to` of the record on `card`: its neighbour steps
// around it (the card itself stays, keeping the focus) and the two swap positions; a neighbour out
// of the window redraws the attached cards.
export function showStepMove(card, from, to) {
  const list = listElement();
  const neighbour = document.getElementById(`card-${to}`);
  if (neighbour) {
    if (to < from) card.after(neighbour);
    else card.before(neighbour);
    const first = Math.min(from, to);
    (to < from ? [card, neighbour] : [neighbour, card]).forEach((each, index) => placeCard(each, first + index));
  } else {
    list.replaceChildren(buildWindowCards(cardWindow.start, cardWindow.end));
  }
  placeStandIns(list);
}
