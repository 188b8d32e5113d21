// `print` asks the host for a print operation of the web view.
(() => {
  'use strict';
  const bridge = window.hostBridge;
  if (!bridge) return;
  window.print = function print() {
    return bridge.webview.print();
  };
})();
