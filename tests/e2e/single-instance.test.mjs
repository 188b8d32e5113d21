// One application per user: a second start hands over to the running one, whose window comes to
// the front, and ends with status 0, so two windows never write their own copies of one stored list.
// Uniqueness lives on the D-Bus session bus; these tests run their own bus, so they neither depend
// on nor disturb one the machine may have.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';

import { requireBinary } from './support/app.mjs';
import { createDataDirs, environmentFor, removeDataDirs } from './support/data-dirs.mjs';
import { assertEndedCleanly, launchDirectly } from './support/direct.mjs';
import { isRunning } from './support/processes.mjs';
import { waitFor } from './support/wait.mjs';
import * as x11 from './support/x11.mjs';

// A private session bus; resolves once it listens, with its address and a way to end it.
function startSessionBus() {
  const bus = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  return new Promise((resolve, reject) => {
    let printed = '';
    bus.stdout.on('data', (chunk) => {
      printed += chunk;
      if (printed.includes('\n')) resolve({ address: printed.split('\n')[0], process: bus });
    });
    bus.on('error', reject);
    bus.on('exit', (code) => reject(new Error(`dbus-daemon ended with status ${code} before it listened`)));
  });
}

// Starts the binary and waits for its end; a start that opens a window of its own instead of
// handing over never ends by itself and fails the wait. `launcher` adds what a launcher puts in
// the environment.
async function startAndWaitForEnd(dirs, launcher = {}) {
  const child = spawn(requireBinary(), [], { env: { ...environmentFor(dirs), ...launcher }, stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => (stderr += chunk));
  const ended = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
  try {
    await waitFor(() => !isRunning(child.pid), { timeout: 20000, message: 'the second start to hand over and end' });
  } catch (error) {
    const windows = await x11.findWindow(child.pid, { timeout: 1 }).catch(() => 'none');
    child.kill('SIGKILL');
    throw new Error(`${error.message} (its own window: ${windows})`);
  }
  return { ...(await ended), stderr };
}

const topmostOf = async (windowIds) => (await x11.stackingOrder()).filter((id) => windowIds.includes(id)).at(-1);

describe('a second start', () => {
  let bus;
  const running = [];
  const folders = [];
  before(async () => {
    bus = await startSessionBus();
    process.env.DBUS_SESSION_BUS_ADDRESS = bus.address;
  });
  after(async () => {
    for (const app of running) {
      app.child.kill('SIGTERM');
      await app.exited;
    }
    delete process.env.DBUS_SESSION_BUS_ADDRESS;
    bus.process.kill('SIGTERM');
    for (const dirs of folders) removeDataDirs(dirs);
  });

  const launch = async (dirs) => {
    const app = await launchDirectly(dirs);
    running.push(app);
    return app;
  };
  const freshDirs = ({ shippedName }) => {
    const dirs = createDataDirs();
    if (shippedName) delete dirs.applicationId;
    folders.push(dirs);
    return dirs;
  };

  test('brings the running window to the front and ends with status 0, under the shipped name', async () => {
    const dirs = freshDirs({ shippedName: true });
    const first = await launch(dirs);
    // Another application's window (a test name of its own) on top of it, with the focus.
    const other = await launch(freshDirs({ shippedName: false }));
    await x11.focusWindow(other.windowId);
    const windows = [first.windowId, other.windowId];
    assert.equal(await topmostOf(windows), other.windowId);

    // Started as a desktop's launcher starts a program, with a startup id the running instance
    // needs in order to raise its window under a window manager.
    const second = await startAndWaitForEnd(dirs, { DESKTOP_STARTUP_ID: `quillbox-launch-${process.pid}_TIME0` });
    assertEndedCleanly(second);
    await waitFor(async () => (await topmostOf(windows)) === first.windowId, {
      message: 'the running window to come to the front',
    });
    await waitFor(async () => (await x11.focusedWindow()) === first.windowId, {
      message: 'the running window to take the focus',
    });
    assert.equal(isRunning(first.child.pid), true);
  });
});
