// The toast at the foot of the window, and copying to the clipboard with it. One toast shows at a
// time: a new message replaces the last and restarts its timer (`window.toastTimer`, which other
// parts of the page may clear). Copying a password goes through the host, which marks it secret
// for clipboard managers and takes it off the clipboard again after a while; without the host the
// page's own clipboard does.
//
// The toast stands above the dialogs and stays live while one is open, clear of the open dialog's
// box: below it, else above it. Where neither leaves room it steps aside while the dialog is open,
// and comes back when it closes if its time has not run out; it never covers a dialog.
import { host } from './host.js';
import { onOverlaysChanged, topOverlay } from './overlay-focus.js';
import { TEXT } from './texts.js';

// The room kept between the toast, the window's edge and a dialog's box, in px.
const TOAST_MARGIN = 16;

// Whether the toast's time is running: it shows, or has stepped aside for a dialog.
let toastStanding = false;

function placeToast() {
  const toast = document.getElementById('toast');
  if (!toast || !toastStanding) return;
  const container = toast.parentElement;
  container.style.top = '';
  container.style.bottom = '';
  toast.classList.remove('hidden');
  const box = topOverlay()?.querySelector('[aria-modal]');
  if (!box) return;
  const dialog = box.getBoundingClientRect();
  const height = toast.offsetHeight + 2 * TOAST_MARGIN;
  if (innerHeight - dialog.bottom >= height) container.style.bottom = `${TOAST_MARGIN}px`;
  else if (dialog.top >= height) container.style.top = `${TOAST_MARGIN}px`;
  else toast.classList.add('hidden');
}

onOverlaysChanged(placeToast);

// Returns the toast element, or null on a page without one.
export function showToast(message, duration = 2000) {
  const toast = document.getElementById('toast');
  if (!toast) return null;
  toast.textContent = message;
  toastStanding = true;
  placeToast();
  if (window.toastTimer) clearTimeout(window.toastTimer);
  window.toastTimer = setTimeout(() => {
    toastStanding = false;
    toast.classList.add('hidden');
  }, duration);
  return toast;
}

export function copyText(text) {
  navigator.clipboard?.writeText(text).catch(() => {});
  showToast(TEXT.copied);
}

export function copySecret(text) {
  const clipboard = host()?.clipboard;
  const copyInPage = () => navigator.clipboard?.writeText(text).catch(() => {});
  if (clipboard) clipboard.writeSecretText(text).catch(copyInPage);
  else copyInPage();
  showToast(TEXT.copied);
}
