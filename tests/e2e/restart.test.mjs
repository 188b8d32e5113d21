// Quitting and starting again at once always gives a window: the ending instance gives up the
// application's name before it writes its last data, the new start waits for it to be gone, and a
// start that still reached the ending instance gets a process of its own. The binary runs without
// WebDriver here, so the real single-instance name and the real stored data are used.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';

import { requireBinary } from './support/app.mjs';
import { createDataDirs, environmentFor, removeDataDirs } from './support/data-dirs.mjs';
import { assertEndedCleanly, launchWithProbe } from './support/direct.mjs';
import { isRunning, runToEnd } from './support/processes.mjs';
import { waitFor } from './support/wait.mjs';
import * as x11 from './support/x11.mjs';

const rounds = 10;

// The visible Quillbox windows and the processes that own them.
async function quillboxWindows() {
  const found = await runToEnd('xdotool', ['search', '--all', '--onlyvisible', '--name', '^Quillbox$']);
  const windows = [];
  for (const id of found.stdout.split('\n').filter(Boolean)) {
    const owner = await runToEnd('xdotool', ['getwindowpid', id]);
    if (owner.code === 0) windows.push({ id, pid: Number(owner.stdout.trim()) });
  }
  return windows;
}

describe('quit, then start again at once', () => {
  let dirs;
  before(() => {
    dirs = createDataDirs();
  });
  after(() => removeDataDirs(dirs));

  test(`shows a window, ${rounds} times in a row, and keeps what was stored`, async () => {
    for (let round = 1; round <= rounds; round++) {
      const value = `round ${round}`;
      const ending = await launchWithProbe(dirs, `localStorage.setItem('restart-probe', ${JSON.stringify(value)}); return 'stored';`);
      await x11.pressKeys(ending.windowId, 'ctrl+q');
      // Started the moment the quit has been pressed, as a click on the launcher would be.
      const next = spawn(requireBinary(), [], { env: environmentFor(dirs), stdio: ['ignore', 'ignore', 'pipe'] });
      let nextErrors = '';
      next.stderr.on('data', (chunk) => (nextErrors += chunk));
      try {
        const ended = await ending.exited;
        assertEndedCleanly(ended, `round ${round}: `);
        const window = await waitFor(async () => (await quillboxWindows())[0], { timeout: 30000 }).catch(() => {
          throw new Error(`round ${round}: no window after the restart; the ending instance said: ${ended.stderr}; ` +
            `the new start (${isRunning(next.pid) ? 'running' : `ended ${next.exitCode}`}) said: ${nextErrors}`);
        });
        assert.notEqual(window.pid, ending.child.pid, `round ${round}`);
        // The running instance ends; the next round starts on the same data.
        process.kill(window.pid, 'SIGTERM');
        await waitFor(() => !isRunning(window.pid), { timeout: 20000, message: `round ${round}: the restarted instance to end` });
      } finally {
        if (isRunning(next.pid)) next.kill('SIGKILL');
      }
    }
    const reader = await launchWithProbe(dirs, `return localStorage.getItem('restart-probe');`);
    assert.equal(reader.result, `round ${rounds}`);
    reader.child.kill('SIGTERM');
    assertEndedCleanly(await reader.exited);
  });
});
