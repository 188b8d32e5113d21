// GTK's own windows follow the page's theme: a message box opened over the dark page is dark, and
// one opened over the light page is light.
import { describe, test } from 'node:test';

import { appForSuite } from './page-helpers.mjs';
import { runScript } from './support/app.mjs';
import { dialogWindowsOf, visibleWindowsOf } from './support/native-windows.mjs';
import { waitFor } from './support/wait.mjs';
import * as x11 from './support/x11.mjs';
import { captureWindow } from '../packaging/xwd.mjs';

// The mean brightness of the window's pixels, from 0 (black) to 1 (white).
async function brightness(windowId) {
  const image = await captureWindow(windowId);
  let sum = 0;
  for (let y = 0; y < image.height; y += 2) {
    for (let x = 0; x < image.width; x += 2) sum += image.at(x, y).reduce((a, b) => a + b, 0) / (3 * 255);
  }
  return sum / (Math.ceil(image.height / 2) * Math.ceil(image.width / 2));
}

describe('native windows follow the page theme', () => {
  const app = appForSuite();

  for (const [theme, looksRight] of [
    ['dark', (value) => value < 0.4],
    ['light', (value) => value > 0.6],
    ['dark', (value) => value < 0.4],
  ]) {
    test(`a message box over the ${theme} page is ${theme}`, async () => {
      await runScript(app, `if (document.documentElement.dataset.theme !== arguments[0]) toggleTheme();`, theme);
      await runScript(app, `alert('テーマ')`);
      const box = await waitFor(async () => (await dialogWindowsOf(app.pid, '^Quillbox$'))[0], {
        message: 'the message box',
      });
      let last;
      await waitFor(async () => looksRight((last = await brightness(box))), {
        message: `a ${theme} message box`,
      }).catch((error) => {
        throw new Error(`${error.message} (mean brightness ${last?.toFixed(2)})`);
      });
      await x11.pressKeys(box, 'Return');
      await waitFor(async () => !(await visibleWindowsOf(app.pid, '^Quillbox$')).includes(box), {
        message: 'the box to close',
      });
    });
  }
});
