// Moving a record in the list: dragging its card by the grip (`startPhysicalDrag`), or Alt+Up and
// Alt+Down on its title (`moveFocusedCard`, the drag for the keyboard). A drop stores the new
// order at once; cards addressing a record that changed elsewhere meanwhile redraw the list
// instead. Nothing moves while a search filters the list: it shows records apart from their
// neighbours.
//
// The drag holds its card, the record's identity and *position* (`from`), and tells the long-list
// window (list-drag-view.js) the *slot* where the card stands now; the window shows the list that
// way until the drop, which moves the record by its identity in the account store. Near the list's top or bottom edge a dragged card scrolls the list: the speed doubles
// every second the card is held there, up to some screens a second, so a long list is crossed in
// seconds while a short move stays easy to stop.
import { move, snapshot } from './account-store.js';
import { identityOfCard, positionOfCard } from './card-view.js';
import { fitCardWindow, scheduleCardWindowFit, shownList } from './card-window.js';
import {
  holdDragged, moveDraggedTo, placeAttachedCards, recordMoved, releaseDragged, showStepMove, slotOfCard,
} from './list-drag-view.js';
import { cardOfRecord, recordGone } from './list-window.js';
import { searchActive } from './search.js';
import { TEXT } from './texts.js';

const DRAG_SCROLL_EDGE = 48;
const DRAG_SCROLL_START_SPEED = 400; // px per second, at the very edge
const DRAG_SCROLL_MAX_SCREENS = 15; // screens per second
const DRAG_SCROLL_LONGEST_FRAME = 100; // ms; a slower frame scrolls no further than this one would

// `card` is null while nothing is dragged. `from`: the position of the dragged record; `at`: the
// slot where its card stands now; then the pointer and the pending frame of scrolling at the edge.
const drag = { card: null, from: 0, at: 0, pointer: null, frame: 0, edgeSince: 0, lastStep: 0 };

const dragging = () => drag.card !== null;
const listElement = () => document.getElementById('list');

// Moves the record of `card` to `to` in the account store; { gone: true } when the cards did not
// show the stored list (it changed elsewhere meanwhile) or the record is gone.
function storeMove(card, to) {
  if (snapshot().ids !== shownList().ids) return { gone: true };
  return move(identityOfCard(card), to);
}

// Starts dragging the card of the record `id` by its grip.
export function startPhysicalDrag(event, id) {
  event.preventDefault();
  event.stopPropagation();
  if (searchActive() || dragging()) return;
  const card = cardOfRecord(id);
  if (!card) return;
  const position = positionOfCard(card);
  Object.assign(drag, { card, from: position, at: position, pointer: null, frame: 0, edgeSince: 0, lastStep: 0 });
  holdDragged(card, position);
  card.style.opacity = '0.5';
  card.style.zIndex = '100';
  window.addEventListener('mousemove', onDragMove);
  window.addEventListener('mouseup', onDragRelease);
  listElement().addEventListener('scroll', onScrollWhileDragging, { passive: true });
}

// Puts the dragged card where the card under the pointer stands, and that card a step aside.
function dragOver(x, y) {
  const target = document.elementFromPoint(x, y)?.closest('.list-card');
  if (!target || target === drag.card) return;
  const slot = slotOfCard(target);
  const topBefore = drag.card.isConnected ? target.getBoundingClientRect().top : 0;
  drag.at = slot;
  if (!moveDraggedTo(slot, target)) return;
  const shift = topBefore - target.getBoundingClientRect().top;
  target.style.transition = 'none';
  target.style.transform = `translateY(${shift}px)`;
  requestAnimationFrame(() => {
    target.style.transition = 'transform 0.4s cubic-bezier(0.2, 1, 0.2, 1)';
    target.style.transform = 'translateY(0)';
  });
}

// The pointer's height, kept inside the list so a pointer past its edge still points at a card.
function pointerInList() {
  const box = listElement().getBoundingClientRect();
  return { x: drag.pointer.x, y: Math.min(Math.max(drag.pointer.y, box.top + 1), box.bottom - 1) };
}

// How far to scroll in this frame: down for a pointer near the bottom edge (or past it), up near
// the top, faster the nearer the edge and the longer the card has been held there.
function edgeScrollStep(list, now) {
  const box = list.getBoundingClientRect();
  const { y } = drag.pointer;
  const depth = y < box.top + DRAG_SCROLL_EDGE ? y - (box.top + DRAG_SCROLL_EDGE) : Math.max(0, y - (box.bottom - DRAG_SCROLL_EDGE));
  if (depth === 0) {
    drag.edgeSince = 0;
    return 0;
  }
  if (!drag.edgeSince) drag.edgeSince = drag.lastStep = now;
  const speed = Math.min(DRAG_SCROLL_START_SPEED * 2 ** ((now - drag.edgeSince) / 1000), DRAG_SCROLL_MAX_SCREENS * list.clientHeight);
  const elapsed = Math.min(now - drag.lastStep, DRAG_SCROLL_LONGEST_FRAME);
  drag.lastStep = now;
  const step = speed * (elapsed / 1000) * Math.max(-1, Math.min(1, depth / DRAG_SCROLL_EDGE));
  return step < 0 ? Math.floor(step) : Math.ceil(step);
}

function scrollAtEdge(now) {
  drag.frame = 0;
  if (!dragging()) return;
  const list = listElement();
  const step = edgeScrollStep(list, now);
  if (step === 0) {
    // The first frame at the edge only starts the clock.
    if (drag.edgeSince) drag.frame = requestAnimationFrame(scrollAtEdge);
    return;
  }
  const before = list.scrollTop;
  list.scrollTop += step;
  if (list.scrollTop === before) {
    drag.edgeSince = 0;
    return;
  }
  fitCardWindow();
  const { x, y } = pointerInList();
  dragOver(x, y);
  drag.frame = requestAnimationFrame(scrollAtEdge);
}

function onDragMove(event) {
  if (!dragging()) return;
  drag.pointer = { x: event.clientX, y: event.clientY };
  const { x, y } = pointerInList();
  dragOver(x, y);
  if (!drag.frame) drag.frame = requestAnimationFrame(scrollAtEdge);
}

// The wheel scrolls other cards under a pointer that stays where it is.
function onScrollWhileDragging() {
  if (!drag.pointer) return;
  requestAnimationFrame(() => {
    if (!dragging()) return;
    const { x, y } = pointerInList();
    dragOver(x, y);
  });
}

// The record moves from where the drag started to the slot where its card was let go; every card,
// attached or not, then carries the position its record has in the new order.
async function onDragRelease() {
  window.removeEventListener('mousemove', onDragMove);
  window.removeEventListener('mouseup', onDragRelease);
  listElement().removeEventListener('scroll', onScrollWhileDragging);
  cancelAnimationFrame(drag.frame);
  const { card, at } = drag;
  drag.card = null;
  releaseDragged();
  card.style.opacity = '1';
  card.style.zIndex = '';

  const moved = storeMove(card, at);
  if (!moved.written) {
    recordGone();
    return;
  }
  recordMoved(snapshot());
  placeAttachedCards();
  await moved.written;
  console.log(TEXT.dragSynced);
}

// Alt+Up (`step` -1) and Alt+Down (+1) on a card's title move its record one place: the card's
// neighbour steps around it and the focus stays on the card. Returns false when the key is not
// for a card, so it goes on to the page.
export function moveFocusedCard(event, step) {
  const card = event.target.closest?.('.list-card');
  if (!card || !event.target.matches('[role="button"]') || dragging()) return false;
  if (searchActive()) return true;
  const from = positionOfCard(card);
  const to = from + step;
  const moved = storeMove(card, to);
  if (moved.outside) return true;
  if (!moved.written) {
    recordGone();
    return true;
  }
  recordMoved(snapshot());
  showStepMove(card, from, to);
  const movedCard = document.getElementById(`card-${to}`);
  const title = movedCard?.querySelector('[role="button"]');
  title?.focus();
  // The card keeps the focus where it stood, which need not bring it into view: the list follows
  // the whole card, not only its title, which sits above the card's lower edge.
  movedCard?.scrollIntoView({ block: 'nearest' });
  scheduleCardWindowFit();
  moved.written.then(() => console.log(TEXT.dragSynced));
  return true;
}
