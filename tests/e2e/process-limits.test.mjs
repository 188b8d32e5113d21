// No process of the application writes a core dump, which would put the user's passwords on disk:
// the host and the engine processes it starts all run with a core-file size limit of 0, soft and
// hard (so none can raise it again). The host and the web process, which hold the list, are
// non-dumpable, so other processes of the user cannot read their memory; each is asked through gdb
// (the test runs as root, which may attach to any process). The engine offers no hook into its
// network process: whether that one is dumpable is printed, not held to anything.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { createDataDirs, removeDataDirs } from './support/data-dirs.mjs';
import { assertEndedCleanly, launchWithProbe } from './support/direct.mjs';
import { childrenOf, commandLineOf, runToEnd } from './support/processes.mjs';

function descendantsOf(pid) {
  return childrenOf(pid).flatMap((child) => [child, ...descendantsOf(child)]);
}

// What `prctl(PR_GET_DUMPABLE)` answers inside `pid`, called there by gdb.
async function dumpableFlagOf(pid) {
  const { stdout, stderr } = await runToEnd('gdb', ['--batch', '-p', String(pid), '-ex', 'print (int)prctl(3, 0, 0, 0, 0)']);
  const answer = stdout.match(/^\$1 = (\d+)$/m);
  if (!answer) throw new Error(`gdb could not ask process ${pid}: ${stdout}${stderr}`);
  return Number(answer[1]);
}

test('the host and its engine processes may not dump core, and the host and web process are not readable', async () => {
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
    const dumpable = [];
    for (const [index, pid] of processes.entries()) {
      if (/WebKit(Web|Network)Process$/.test(programs[index]) || index === 0) {
        if ((await dumpableFlagOf(pid)) !== 0) dumpable.push(programs[index]);
      }
    }
    app.child.kill('SIGTERM');
    assertEndedCleanly(await app.exited);
    assert.deepEqual(limits, programs.map((program) => `${program}: 0 0`));
    console.log(`dumpable: ${dumpable.join(', ') || 'none'}`);
    const holdingTheList = dumpable.filter((program) => program === programs[0] || program.endsWith('WebKitWebProcess'));
    assert.deepEqual(holdingTheList, [], 'the host and the web process are non-dumpable');
  } finally {
    removeDataDirs(dirs);
  }
});
