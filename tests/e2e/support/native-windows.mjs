// The application's own native windows besides the main one (message boxes, file choosers), seen
// from the X server.
import { runToEnd } from './processes.mjs';

// Ids of the process's visible top-level windows whose title matches `name` (a regular expression
// as xdotool takes it; every title when absent).
export async function visibleWindowsOf(pid, name = '.*') {
  const result = await runToEnd('xdotool', ['search', '--onlyvisible', '--pid', String(pid), '--name', name]);
  return result.stdout.trim().split('\n').filter(Boolean);
}

// The window's _NET_WM_WINDOW_TYPE atoms, e.g. ["_NET_WM_WINDOW_TYPE_DIALOG"].
export async function windowTypes(windowId) {
  const result = await runToEnd('xprop', ['-id', String(windowId), '_NET_WM_WINDOW_TYPE']);
  if (result.code !== 0) throw new Error(`xprop failed: ${result.stderr.trim()}`);
  return result.stdout.match(/_NET_WM_WINDOW_TYPE_[A-Z_]+/g) ?? [];
}

// The process's visible dialog windows (message boxes, file choosers): type dialog, and not the
// 1x1 and full-screen helper windows GTK and the engine keep mapped.
export async function dialogWindowsOf(pid, name = '.*') {
  const dialogs = [];
  for (const id of await visibleWindowsOf(pid, name)) {
    if ((await windowTypes(id).catch(() => [])).includes('_NET_WM_WINDOW_TYPE_DIALOG')) dialogs.push(id);
  }
  return dialogs;
}
