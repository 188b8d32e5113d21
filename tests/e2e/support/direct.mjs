// Runs the binary itself (no WebDriver) to observe what only the process shows: its exit status.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';

import { requireBinary } from './app.mjs';
import { environmentFor } from './data-dirs.mjs';
import { pageStartedExpression } from './page-start.mjs';
import { waitFor } from './wait.mjs';
import * as x11 from './x11.mjs';

// Xvfb now and then refuses a connection while engine processes of an application that just
// ended are still closing theirs; the start is then tried again, once.
const displayRefused = /cannot open the display/;

export async function launchDirectly(dirs, args = []) {
  try {
    return await launchOnce(dirs, args);
  } catch (error) {
    if (!displayRefused.test(error.message)) throw error;
    return launchOnce(dirs, args);
  }
}

async function launchOnce(dirs, args) {
  const child = spawn(requireBinary(), args, { env: environmentFor(dirs), stdio: ['ignore', 'pipe', 'pipe'] });
  let stderr = '';
  let stdout = '';
  child.stderr.on('data', (chunk) => (stderr += chunk));
  child.stdout.on('data', (chunk) => (stdout += chunk));
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal, stderr })));
  const windowId = await Promise.race([
    x11.findWindow(child.pid),
    exited.then((result) => {
      throw new Error(`the application ended before its window showed: ${JSON.stringify(result)}`);
    }),
  ]);
  return { child, windowId, exited, output: () => stdout };
}

// The application ended with status 0, not by a signal; otherwise its errors are shown.
export function assertEndedCleanly({ code, signal, stderr }, context = '') {
  assert.deepEqual({ code, signal }, { code: 0, signal: null }, `${context}${stderr}`);
}

// Starts the binary with a script that runs in the page once the page has started (a switch of the
// WebDriver build, see shell/automation.hpp) and resolves with the script's JSON result. Stored
// data can only be tested this way: WebKit keeps a driven page's storage in memory.
// The engine may report the load finished before the page's start-up handlers have run, so the
// script waits for the page to have started first.
// `body` is the body of a function whose return value is the result. It is part of the probe's own
// text: the page's content security policy refuses eval, so a script cannot be handed over as a
// string.
export async function launchWithProbe(dirs, body) {
  const started = `new Promise((resolve) => {
    const look = () => (${pageStartedExpression} ? resolve() : setTimeout(look, 10));
    look();
  })`;
  const app = await launchDirectly(dirs, [`--probe-await-script=${started}.then(() => {\n${body}\n})`]);
  try {
    // A start on a busy machine (engine processes of the run before still closing) may take a while.
    const line = await waitFor(() => app.output().split('\n').find((text) => text.startsWith('probe-')), {
      timeout: 30000,
      message: 'the probe script result',
    });
    if (!line.startsWith('probe-result: ')) throw new Error(line);
    return { ...app, result: JSON.parse(line.slice('probe-result: '.length)) };
  } catch (error) {
    // A process left running would keep the whole test run waiting for it.
    app.child.kill('SIGKILL');
    throw error;
  }
}
