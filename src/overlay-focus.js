// Keyboard focus for the page's overlays (entry form, delete confirmation, settings, information
// panel). Only the overlay on top takes input: it takes the focus when it opens and keeps Tab and
// Shift+Tab inside itself, while everything else on the page is inert (out of reach of the keyboard,
// the pointer and assistive technology). When it closes, the focus goes back to what opened it.

const TABBABLE = [
  'a[href]',
  'button:not([disabled])',
  'input:not([disabled]):not([type="hidden"])',
  'select:not([disabled])',
  'textarea:not([disabled])',
  '[tabindex]:not([tabindex="-1"])',
].join(', ');

const openOverlays = []; // bottom to top: { overlay, returnTo }
const madeInert = new Set();
let replacementFor = () => null;

// `find` names an element to focus instead of one that opened an overlay and has gone since
// (a card rendered anew while its form was open, say); it gets the element that went.
export function setFocusReplacement(find) {
  replacementFor = find;
}

export const overlayIsOpen = () => openOverlays.length > 0;

// The overlay that takes input now, or null.
export const topOverlay = () => openOverlays.at(-1)?.overlay ?? null;

const isRendered = (element) => element.getClientRects().length > 0;

function canTakeFocus(element) {
  return element instanceof HTMLElement && element !== document.body && element.isConnected &&
    !element.closest('[inert]') && isRendered(element);
}

const isTabbable = (element) => !element.closest('[inert]') && isRendered(element);

function tabbableIn(root) {
  return Array.from(root.querySelectorAll(TABBABLE)).filter(isTabbable);
}

// Everything beside the top overlay and beside each of its ancestors becomes inert, except what
// is marked `data-stays-live` (the toast, whose undo button works over a dialog).
function updateInert() {
  for (const element of madeInert) element.inert = false;
  madeInert.clear();
  const top = openOverlays.at(-1)?.overlay;
  for (let node = top; node && node !== document.body; node = node.parentElement) {
    for (const sibling of node.parentElement.children) {
      if (sibling === node || sibling.inert || sibling.hasAttribute('data-stays-live')) continue;
      sibling.inert = true;
      madeInert.add(sibling);
    }
  }
}

function focusFirstIn(overlay) {
  // The first one found: an overlay may hold a thousand rows, each of whose boxes is measured.
  const target = Array.from(overlay.querySelectorAll(TABBABLE)).find(isTabbable) ?? overlay.querySelector('[role="dialog"], [role="alertdialog"]');
  target?.focus();
}

function giveFocusBack(element) {
  const target = canTakeFocus(element) ? element : replacementFor(element);
  if (target && canTakeFocus(target)) target.focus();
  else if (document.activeElement instanceof HTMLElement) document.activeElement.blur();
}

const overlayListeners = [];

// `listener` runs after every overlay opens or closes.
export const onOverlaysChanged = (listener) => overlayListeners.push(listener);
const tellOverlayListeners = () => overlayListeners.forEach((listener) => listener());

export function showOverlay(overlay) {
  overlay.classList.remove('hidden');
  if (!openOverlays.some((entry) => entry.overlay === overlay)) {
    openOverlays.push({ overlay, returnTo: document.activeElement });
  }
  updateInert();
  if (!overlay.contains(document.activeElement)) focusFirstIn(overlay);
  tellOverlayListeners();
}

export function hideOverlay(overlay) {
  overlay.classList.add('hidden');
  const index = openOverlays.findIndex((entry) => entry.overlay === overlay);
  if (index < 0) return;
  const [closed] = openOverlays.splice(index, 1);
  // An overlay opened from inside this one gives the focus back to what opened this one.
  for (const above of openOverlays.slice(index)) {
    if (overlay.contains(above.returnTo)) above.returnTo = closed.returnTo;
  }
  updateInert();
  if (index === openOverlays.length) giveFocusBack(closed.returnTo);
  tellOverlayListeners();
}

// Tab from the last control goes round to the first, Shift+Tab from the first to the last.
function keepTabInside(event) {
  if (event.key !== 'Tab' || event.altKey || event.ctrlKey || event.metaKey) return;
  const top = openOverlays.at(-1)?.overlay;
  if (!top) return;
  const tabbable = tabbableIn(top);
  const active = document.activeElement;
  const inside = top.contains(active);
  const edge = event.shiftKey ? tabbable[0] : tabbable.at(-1);
  if (tabbable.length > 0 && inside && active !== edge) return;
  event.preventDefault();
  (event.shiftKey ? tabbable.at(-1) : tabbable[0])?.focus();
}

document.addEventListener('keydown', keepTabInside, true);
