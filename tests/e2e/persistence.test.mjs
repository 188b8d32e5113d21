// Nothing the page stored is lost when the application ends right after storing it, whichever way
// it ends. WebKit writes local storage from its network process a few hundred milliseconds after
// setItem, so only an orderly shutdown keeps the last write. The binary runs without WebDriver
// here (see launchWithProbe).
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { createDataDirs, removeDataDirs } from './support/data-dirs.mjs';
import { assertEndedCleanly, launchWithProbe } from './support/direct.mjs';
import * as x11 from './support/x11.mjs';

const rounds = 5;
const ways = {
  'Quit (Ctrl+Q)': (app) => x11.pressKeys(app.windowId, 'ctrl+q'),
  'Close Window (Ctrl+W)': (app) => x11.pressKeys(app.windowId, 'ctrl+w'),
  SIGTERM: (app) => app.child.kill('SIGTERM'),
};

describe('local storage survives an immediate end', () => {
  for (const [way, end] of Object.entries(ways)) {
    test(`ended by ${way}, ${rounds} times in a row`, async () => {
      const dirs = createDataDirs();
      try {
        for (let round = 1; round <= rounds; round++) {
          const value = `${way} round ${round}`;
          const writer = await launchWithProbe(
            dirs,
            `localStorage.setItem('persistence-probe', ${JSON.stringify(value)}); return 'stored';`,
          );
          await end(writer);
          assertEndedCleanly(await writer.exited, `round ${round}: `);
          const reader = await launchWithProbe(dirs, `return localStorage.getItem('persistence-probe');`);
          assert.equal(reader.result, value, `round ${round}`);
          reader.child.kill('SIGTERM');
          await reader.exited;
        }
      } finally {
        removeDataDirs(dirs);
      }
    });
  }
});
