// `alert` shows a native message box and returns at once; `confirm` asks the dialog service,
// which answers with a promise.
(() => {
  'use strict';
  const bridge = window.hostBridge;
  if (!bridge) return;
  window.alert = function alert(message) {
    const text = arguments.length === 0 ? '' : String(message);
    bridge.dialog.message(text).catch((failure) => console.error(failure));
  };
  window.confirm = function confirm(message) {
    return bridge.dialog.confirm(arguments.length === 0 ? '' : String(message));
  };
})();
