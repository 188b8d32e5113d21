// Ways of ending the application, each with exit status 0, run on the binary itself.
import { after, describe, test } from 'node:test';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import assert from 'node:assert/strict';

import { createDataDirs, environmentFor, removeDataDirs } from './support/data-dirs.mjs';
import { assertEndedCleanly, launchDirectly } from './support/direct.mjs';
import { runToEnd } from './support/processes.mjs';
import { requireBinary } from './support/app.mjs';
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
      assertEndedCleanly(await app.exited);
    });
  }

  test('command-line arguments make no difference', async () => {
    const app = await launchDirectly(dirs, ['--unknown-option', 'some/file.txt']);
    assert.equal(await x11.windowName(app.windowId), 'Quillbox');
    await x11.pressKeys(app.windowId, 'ctrl+q');
    assert.equal((await app.exited).code, 0);
  });

  // Start-up failures: one line on standard error, status 101, no window.
  const failures = [
    {
      name: 'no display',
      environment: () => ({ ...environmentFor(dirs), DISPLAY: '', WAYLAND_DISPLAY: '' }),
      line: /^error while running the application: cannot open the display$/,
    },
    {
      name: 'a data folder that cannot be created',
      environment: () => {
        const blocked = join(dirs.root, 'data-is-a-file');
        writeFileSync(blocked, '');
        return { ...environmentFor(dirs), XDG_DATA_HOME: blocked };
      },
      line: /^Failed to setup app: cannot create .*data-is-a-file\/com\.tarnwick\.quillbox\/webkit: Not a directory$/,
    },
  ];
  for (const failure of failures) {
    test(`${failure.name} ends start-up with status 101 and one line`, async () => {
      const result = await runToEnd(requireBinary(), [], { env: failure.environment() });
      assert.equal(result.code, 101);
      const lines = result.stderr.split('\n').filter((line) => line && !/^\(|^\s*$|WARNING|Gtk-|GLib/.test(line));
      assert.equal(lines.length, 1, result.stderr);
      assert.match(lines[0], failure.line);
    });
  }
});
