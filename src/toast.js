// The toast at the foot of the window, and copying to the clipboard with it. One toast shows at a
// time: a new message replaces the last and restarts its timer (`window.toastTimer`, which other
// parts of the page may clear). Copying a password goes through the host, which marks it secret
// for clipboard managers and takes it off the clipboard again after a while; without the host the
// page's own clipboard does.
import { host } from './host.js';
import { TEXT } from './texts.js';

// Returns the toast element, or null on a page without one.
export function showToast(message, duration = 2000) {
  const toast = document.getElementById('toast');
  if (!toast) return null;
  toast.textContent = message;
  toast.classList.remove('hidden');
  if (window.toastTimer) clearTimeout(window.toastTimer);
  window.toastTimer = setTimeout(() => toast.classList.add('hidden'), duration);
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
