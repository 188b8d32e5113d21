// A left click with Ctrl or Shift on a link to a web, mail or phone address that would open in
// this window is claimed by the opener service instead of the web view; the permission set
// decides whether anything opens.
(() => {
  'use strict';
  const bridge = window.hostBridge;
  if (!bridge) return;
  const handledAddress = /^(https?:\/\/|mailto:|tel:)/;
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || !(event.ctrlKey || event.shiftKey)) return;
    const link = event.target instanceof Element ? event.target.closest('a') : null;
    if (!link || link.target === '_blank' || !handledAddress.test(link.href)) return;
    event.preventDefault();
    bridge.opener.openUrl(link.href).catch((failure) => console.error(failure));
  });
})();
