// Links that would open a new browsing context on a web, mail or phone address open in the
// user's browser or mail and phone programs instead.
(() => {
  'use strict';
  const bridge = window.hostBridge;
  if (!bridge) return;
  const handledAddress = /^(https?:\/\/|mailto:|tel:)/;
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented) return;
    const link = event.target instanceof Element ? event.target.closest('a') : null;
    if (!link || link.target !== '_blank' || !handledAddress.test(link.href)) return;
    event.preventDefault();
    bridge.shell.open(link.href).catch((failure) => console.error(failure));
  });
})();
