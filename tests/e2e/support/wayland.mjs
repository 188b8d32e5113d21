// The application on Wayland, in the session scripts/headless-wayland.sh makes: GNOME's compositor
// nested in an X server. The application gets only the compositor (no DISPLAY); the tests' input
// still goes in through the X server, as xdotool moves the pointer and presses keys over the
// compositor's window, which hands them to the Wayland window under the pointer or with the focus.
import { spawn } from 'node:child_process';

import { runToEnd } from './processes.mjs';
import { waitFor } from './wait.mjs';
import * as x11 from './x11.mjs';

export const onWayland = Boolean(process.env.WAYLAND_DISPLAY);

// The application's environment on Wayland: GTK on the compositor, no X server to fall back to.
export function waylandEnvironment(environment) {
  const { DISPLAY, XAUTHORITY, ...rest } = environment;
  return { ...rest, GDK_BACKEND: 'wayland' };
}

// The compositor's window on the X server, the only window there: where input for every Wayland
// window goes in.
export async function compositorWindow() {
  return waitFor(async () => (await x11.stackingOrder()).at(-1), { message: "the compositor's window" });
}

// Where the page's top-left corner is on the X screen. A Wayland client cannot learn where the
// compositor placed its window, so the page is asked where a click landed on a point of the screen
// known to be over the window (its middle, where the compositor opens it). Call it on a page
// that shows nothing there to click, right after the start. It clicks rather than only moves:
// until the first press, the nested compositor passes one motion on and then no more.
export async function pageOrigin(app) {
  const screen = await x11.windowGeometry(app.windowId);
  const point = { x: screen.x + Math.round(screen.width / 2), y: screen.y + Math.round(screen.height / 2) };
  await app.driver.executeScript(
    `window.__pressedAt = null;
     addEventListener('pointerdown', (event) => { window.__pressedAt = { x: event.clientX, y: event.clientY }; }, { capture: true, once: true });`,
  );
  await x11.moveTo(point.x, point.y);
  const seen = await waitFor(
    async () => {
      await x11.pressButton();
      return app.driver.executeScript('return window.__pressedAt');
    },
    { interval: 500, message: 'the page to see a press' },
  );
  return { x: point.x - seen.x, y: point.y - seen.y };
}

// What the Wayland clipboard holds in `type` (text by default), or null when nothing is offered.
export async function readWaylandClipboard(type = null) {
  const result = await runToEnd('wl-paste', ['--no-newline', ...(type ? ['--type', type] : [])]);
  return result.code === 0 ? result.stdout : null;
}

// Another program copies `text`; wl-copy serves it in the background until the clipboard changes.
export async function copyOnWayland(text) {
  const copier = spawn('wl-copy', [text], { stdio: 'ignore' });
  const code = await new Promise((resolve) => copier.on('exit', resolve));
  if (code !== 0) throw new Error(`wl-copy ended with ${code}`);
}

// Another Wayland window, which takes the keyboard focus from the application as it opens.
export function openAnotherWindow() {
  return spawn('zenity', ['--info', '--text=another window'], {
    env: waylandEnvironment({ ...process.env }),
    stdio: 'ignore',
  });
}
