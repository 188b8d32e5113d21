// No process of the application writes a core dump, which would put the user's passwords on disk:
// the host and the engine processes it starts all run with a core-file size limit of 0, soft and
// hard (so none can raise it again).
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { createDataDirs, removeDataDirs } from './support/data-dirs.mjs';
import { assertEndedCleanly, launchWithProbe } from './support/direct.mjs';
import { childrenOf, commandLineOf, runToEnd } from './support/processes.mjs';

function descendantsOf(pid) {
  return childrenOf(pid).flatMap((child) => [child, ...descendantsOf(child)]);
}

test('the host and its engine processes may not dump core', async () => {
  const dirs = createDataDirs();
  try {
    // Once the page has started, its web process and the network process are running.
    const app = await launchWithProbe(dirs, `return 'started';`);
    const processes = [app.child.pid, ...descendantsOf(app.child.pid)];
    const programs = processes.map((pid) => commandLineOf(pid)[0] ?? '');
    assert.ok(programs.some((program) => program.endsWith('WebKitWebProcess')), programs.join('\n'));
    assert.ok(programs.some((program) => program.endsWith('WebKitNetworkProcess')), programs.join('\n'));
    const limits = [];
    for (const [index, pid] of processes.entries()) {
      const { stdout } = await runToEnd('prlimit', ['--core', '--pid', String(pid), '--output=SOFT,HARD', '--noheadings']);
      limits.push(`${programs[index]}: ${stdout.trim().split(/\s+/).join(' ')}`);
    }
    app.child.kill('SIGTERM');
    assertEndedCleanly(await app.exited);
    assert.deepEqual(limits, programs.map((program) => `${program}: 0 0`));
  } finally {
    removeDataDirs(dirs);
  }
});
