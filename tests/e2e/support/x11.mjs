// Real X input through xdotool. This WebKitWebDriver build cannot click, type or send actions to a
// GTK 4 web view, so the tests move the pointer and press keys the way a user would; that also
// counts as a user gesture for the page (clipboard writes need one).
//
// Quirks worth knowing:
// - Xvfb runs no window manager: there are no frames, the window sits where GTK put it (usually
//   0,0), and `windowactivate` does not work; `windowfocus` does.
// - Keys go to the focused X window, so every key helper focuses the window first.
// - The GTK menu bar sits above the web view inside the same X window; page coordinates are
//   shifted by its height (see webViewOrigin in app.mjs).
import { runToEnd } from './processes.mjs';
import { waitFor } from './wait.mjs';

async function xdotool(...args) {
  const result = await runToEnd('xdotool', args.map(String));
  if (result.code !== 0) throw new Error(`xdotool ${args.join(' ')} failed: ${result.stderr.trim()}`);
  return result.stdout.trim();
}

// The visible top-level X window of the process, once it is mapped. "--all": xdotool otherwise
// takes a window that meets any one of the conditions, such as another application's "Quillbox".
export async function findWindow(pid, { timeout = 20000 } = {}) {
  return waitFor(
    async () => {
      const result = await runToEnd('xdotool', ['search', '--all', '--onlyvisible', '--pid', String(pid), '--name', '^Quillbox$']);
      const ids = result.stdout.trim().split('\n').filter(Boolean);
      return ids.length ? ids[0] : null;
    },
    { timeout, message: `the window of process ${pid}` },
  );
}

export async function windowGeometry(windowId) {
  const shell = await xdotool('getwindowgeometry', '--shell', windowId);
  const values = Object.fromEntries(shell.split('\n').map((line) => line.split('=')));
  return { x: Number(values.X), y: Number(values.Y), width: Number(values.WIDTH), height: Number(values.HEIGHT) };
}

export async function windowName(windowId) {
  return xdotool('getwindowname', windowId);
}

export async function resizeWindow(windowId, width, height) {
  await xdotool('windowsize', '--sync', windowId, width, height);
}

export async function focusWindow(windowId) {
  await xdotool('windowfocus', '--sync', windowId);
}

export async function moveTo(x, y) {
  await xdotool('mousemove', '--sync', Math.round(x), Math.round(y));
}

export async function pressButton() {
  await xdotool('click', '1');
}

// Holds the left button down, and lets it go: a drag's two ends.
export async function buttonDown() {
  await xdotool('mousedown', '1');
}

export async function buttonUp() {
  await xdotool('mouseup', '1');
}

// Turns the mouse wheel under the pointer by `clicks` notches, down for a positive count.
export async function turnWheel(clicks) {
  await xdotool('click', '--repeat', Math.abs(clicks), '--delay', 30, clicks > 0 ? '5' : '4');
}

export async function pressKeys(windowId, ...keys) {
  await focusWindow(windowId);
  await xdotool('key', '--clearmodifiers', ...keys);
}

export async function typeText(windowId, text) {
  await focusWindow(windowId);
  await xdotool('type', '--delay', '20', text);
}

// The sizes ("32x32") of the icons the window publishes for taskbars and window switchers.
export async function windowIconSizes(windowId) {
  const result = await runToEnd('xprop', ['-id', windowId, '_NET_WM_ICON']);
  return [...result.stdout.matchAll(/Icon \((\d+) x (\d+)\)/g)].map((match) => `${match[1]}x${match[2]}`);
}

// The X window that has the keyboard focus (decimal id, as xdotool names windows).
export async function focusedWindow() {
  return xdotool('getwindowfocus');
}

// The top-level windows from bottom to top (decimal ids). Xvfb runs no window manager, so
// the application's windows are the root's own children and their order is the stacking order.
export async function stackingOrder() {
  const result = await runToEnd('xwininfo', ['-root', '-children']);
  const ids = [];
  for (const line of result.stdout.split('\n')) {
    const match = /^\s+(0x[0-9a-f]+) /.exec(line);
    if (match) ids.push(String(Number.parseInt(match[1], 16)));
  }
  // xwininfo lists the children from the top down.
  return ids.reverse();
}
