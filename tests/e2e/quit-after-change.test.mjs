// A change the user just saved reaches the copy in Documents even when the application is told to
// end at once: the end waits for the mirror write the page has already decided on. The binary runs
// without WebDriver here (see launchWithProbe), so the page's real storage and the real end are used.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

import { createDataDirs, removeDataDirs } from './support/data-dirs.mjs';
import { assertEndedCleanly, launchWithProbe } from './support/direct.mjs';
import * as x11 from './support/x11.mjs';

const rounds = 3;
const ways = {
  'Quit (Ctrl+Q)': (app) => x11.pressKeys(app.windowId, 'ctrl+q'),
  'Close Window (Ctrl+W)': (app) => x11.pressKeys(app.windowId, 'ctrl+w'),
  SIGTERM: (app) => app.child.kill('SIGTERM'),
};

// Saves a new entry through the page's own form and returns before the save has finished.
const saveEntry = (service) => `
  startNewEntry();
  document.getElementById('fService').value = ${JSON.stringify(service)};
  document.getElementById('fId').value = 'ada';
  document.getElementById('fPass').value = 'correct horse';
  document.getElementById('entryForm').requestSubmit();
  return 'submitted';`;

function mirroredServices(dirs) {
  const mirror = join(dirs.documents, 'passwords.json');
  return existsSync(mirror) ? JSON.parse(readFileSync(mirror, 'utf8')).map((record) => record.service) : [];
}

describe('the mirror of a change survives an immediate end', () => {
  for (const [way, end] of Object.entries(ways)) {
    test(`ended by ${way} right after a save, ${rounds} times in a row`, async () => {
      const dirs = createDataDirs();
      try {
        const saved = [];
        for (let round = 1; round <= rounds; round++) {
          const service = `${way} round ${round}`;
          const app = await launchWithProbe(dirs, saveEntry(service));
          assert.equal(app.result, 'submitted');
          await end(app);
          assertEndedCleanly(await app.exited, `round ${round}: `);
          saved.push(service);
          assert.deepEqual(mirroredServices(dirs), saved, `round ${round}`);
        }
      } finally {
        removeDataDirs(dirs);
      }
    });
  }
});
