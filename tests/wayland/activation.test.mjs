// A second start brings the running window forward on GNOME's compositor when a launcher started
// it, and only then (run in the session scripts/headless-wayland.sh makes). The compositor moves
// the keyboard focus to another program's window only for an activation token it handed out to
// the focused window for a recent click; a desktop launcher asks for one as it starts a program,
// and the second start passes it on to the running instance.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { dirname, join } from 'node:path';

import { quitApp, requireBinary, runScript, startApp, typeText } from '../e2e/support/app.mjs';
import { createDataDirs, environmentFor, removeDataDirs } from '../e2e/support/data-dirs.mjs';
import { isRunning } from '../e2e/support/processes.mjs';
import { waitFor } from '../e2e/support/wait.mjs';
import { onWayland, waylandEnvironment } from '../e2e/support/wayland.mjs';
import * as x11 from '../e2e/support/x11.mjs';

if (!onWayland) throw new Error('run in the session of scripts/headless-wayland.sh');

// The test launcher (tests/e2e/support/launcher.c) on the compositor, reporting line by line.
function openLauncher(dirs) {
  const program = join(dirname(requireBinary()), 'quillbox_test_launcher');
  const child = spawn(program, [requireBinary()], {
    env: waylandEnvironment(environmentFor(dirs)),
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const launcher = { child, lines: [] };
  let pending = '';
  child.stdout.on('data', (chunk) => {
    pending += chunk;
    const complete = pending.split('\n');
    pending = complete.pop();
    launcher.lines.push(...complete);
  });
  return launcher;
}

async function closeLauncher(launcher) {
  if (launcher.child.exitCode !== null || launcher.child.signalCode !== null) return;
  const ended = new Promise((resolve) => launcher.child.once('exit', resolve));
  launcher.child.kill('SIGTERM');
  await ended;
}

const lastFocusReport = (launcher) => launcher.lines.filter((line) => line === 'active' || line === 'inactive').at(-1);

// The launcher has the keyboard focus, so the application's window has not.
async function waitForLauncherFocused(launcher) {
  await waitFor(() => lastFocusReport(launcher) === 'active', { timeout: 20000, message: 'the launcher to take the focus' });
}

// A click on the launcher's button, as a user starts the program from a desktop's launcher; the
// press is made again if the launcher saw none (the nested compositor now and then drops one).
// The button fills the screen below the launcher's title bar; the point is off the screen's middle,
// where the pointer was left by the application's start, so the pointer really moves there.
async function startThroughLauncher(app, launcher) {
  const screen = await x11.windowGeometry(app.windowId);
  await x11.moveTo(screen.x + screen.width / 2, screen.y + (screen.height * 3) / 4);
  let launched;
  for (let attempt = 1; !launched; attempt++) {
    await x11.pressButton();
    launched = await waitFor(() => launcher.lines.find((line) => /^(launched|failed) /.test(line)), {
      timeout: 5000,
      message: 'the launcher to start the program',
    }).catch((error) => {
      if (attempt === 3) throw error;
    });
  }
  assert.match(launched, /^launched \d+$/);
  return Number(launched.split(' ')[1]);
}

// The field the test types into, focused within the page while the window may be in the background.
async function focusSearchField(app) {
  await runScript(app, "const field = document.getElementById('search'); field.value = ''; field.focus();");
}

const searchText = (app) => runScript(app, "return document.getElementById('search').value");

describe('a second start on GNOME Wayland', () => {
  const dirs = createDataDirs();
  let app;
  const launchers = [];
  const launch = () => {
    const launcher = openLauncher(dirs);
    launchers.push(launcher);
    return launcher;
  };
  before(async () => {
    app = await startApp(dirs);
  });
  after(async () => {
    for (const launcher of launchers) await closeLauncher(launcher);
    if (app && isRunning(app.pid)) await quitApp(app);
    removeDataDirs(dirs);
  });

  test('from a launcher, brings the running window forward with the keyboard focus', async () => {
    await focusSearchField(app);
    const launcher = launch();
    await waitForLauncherFocused(launcher);

    const second = await startThroughLauncher(app, launcher);
    await waitFor(() => !isRunning(second), { timeout: 20000, message: 'the second start to hand over and end' });
    await waitFor(() => lastFocusReport(launcher) === 'inactive', { message: 'the launcher to lose the focus' });
    await typeText(app, 'focused');
    await waitFor(async () => (await searchText(app)) === 'focused', { message: 'the typed text in the page' });
    await closeLauncher(launcher);
  });

  test('without a token, leaves the focus where the user has it', async () => {
    await focusSearchField(app);
    const launcher = launch();
    await waitForLauncherFocused(launcher);

    const { XDG_ACTIVATION_TOKEN, DESKTOP_STARTUP_ID, ...untokened } = waylandEnvironment(environmentFor(dirs));
    const second = spawn(requireBinary(), [], { env: untokened, stdio: 'ignore' });
    await waitFor(() => !isRunning(second.pid), { timeout: 20000, message: 'the second start to hand over and end' });
    // The keys go where the compositor's focus is; the launcher seeing them all shows they are through.
    await typeText(app, 'kept');
    await waitFor(() => ['k', 'e', 'p', 't'].every((key) => launcher.lines.includes(`key ${key}`)), {
      message: 'the launcher to receive the typed keys',
    });
    assert.equal(lastFocusReport(launcher), 'active');
    assert.equal(await searchText(app), '');
    await closeLauncher(launcher);
  });
});
