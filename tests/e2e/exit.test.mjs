// Ways of ending the application, each with exit status 0, run on the binary itself.
import { after, describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { createDataDirs, removeDataDirs } from './support/data-dirs.mjs';
import { launchDirectly } from './support/direct.mjs';
import * as x11 from './support/x11.mjs';

describe('ending the application', () => {
  const dirs = createDataDirs();
  after(() => removeDataDirs(dirs));

  const ways = [
    { name: 'Quit (Ctrl+Q)', end: (app) => x11.pressKeys(app.windowId, 'ctrl+q') },
    { name: 'Close Window (Ctrl+W)', end: (app) => x11.pressKeys(app.windowId, 'ctrl+w') },
    { name: 'SIGTERM', end: (app) => app.child.kill('SIGTERM') },
    { name: 'SIGINT', end: (app) => app.child.kill('SIGINT') },
    { name: 'SIGHUP', end: (app) => app.child.kill('SIGHUP') },
  ];
  for (const way of ways) {
    test(`${way.name} exits with status 0`, async () => {
      const app = await launchDirectly(dirs);
      await way.end(app);
      const result = await app.exited;
      assert.deepEqual({ code: result.code, signal: result.signal }, { code: 0, signal: null }, result.stderr);
    });
  }

  test('command-line arguments make no difference', async () => {
    const app = await launchDirectly(dirs, ['--unknown-option', 'some/file.txt']);
    assert.equal(await x11.windowName(app.windowId), 'Quillbox');
    await x11.pressKeys(app.windowId, 'ctrl+q');
    assert.equal((await app.exited).code, 0);
  });
});
