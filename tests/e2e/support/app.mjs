// Starting, driving and ending the application for end-to-end tests. Each start runs its own
// WebKitWebDriver on a free port; WebKitWebDriver launches the binary with "--automation" and the
// session drives the main window's web view.
import { spawn } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Builder, By } from 'selenium-webdriver';

import { createDataDirs, environmentFor } from './data-dirs.mjs';
import { pageStartedExpression } from './page-start.mjs';
import { childrenOf, commandLineOf, freePort, isRunning } from './processes.mjs';
import { waitFor } from './wait.mjs';
import { compositorWindow, onWayland, pageOrigin, waylandEnvironment } from './wayland.mjs';
import * as x11 from './x11.mjs';

const binary = process.env.QUILLBOX_BINARY;
const artifactsDir = join(dirname(fileURLToPath(import.meta.url)), '..', 'artifacts');

export function requireBinary() {
  if (!binary) throw new Error('QUILLBOX_BINARY must name the application built with QUILLBOX_WEBDRIVER=ON');
  return binary;
}

async function waitForDriver(port) {
  await waitFor(
    async () => {
      const response = await fetch(`http://127.0.0.1:${port}/status`);
      return response.ok && (await response.json()).value?.ready;
    },
    { timeout: 15000, message: `WebKitWebDriver on port ${port}` },
  );
}

const applicationOf = (driverProcess) => childrenOf(driverProcess.pid).find((child) => commandLineOf(child)[0] === binary);

// WebKitWebDriver waits for ever for an application that ended before it connected (one that could
// not open its display, say). This rejects once that has happened, so the start fails with what the
// driver printed instead of holding its test until the runner's limit; it settles quietly once the
// session has started.
async function applicationLost(driverProcess, session) {
  const pid = await waitFor(() => session.started || applicationOf(driverProcess), {
    timeout: 30000,
    message: 'WebKitWebDriver to start the application',
  });
  if (session.started) return;
  await waitFor(() => session.started || !isRunning(pid), { timeout: Infinity, interval: 200 });
  if (!session.started) throw new Error('the application ended before its session started');
}

// Starts the application on `dirs` (fresh ones when absent) and waits until its page has started.
// `args` go to the binary after "--automation" (e.g. "--no-bridge").
export async function startApp(dirs = createDataDirs(), { args = [] } = {}) {
  const port = await freePort();
  const driverProcess = spawn('/usr/bin/WebKitWebDriver', [`--port=${port}`], {
    env: onWayland ? waylandEnvironment(environmentFor(dirs)) : environmentFor(dirs),
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let driverErrors = '';
  driverProcess.stderr.on('data', (chunk) => (driverErrors += chunk));
  try {
    await waitForDriver(port);
    const session = { started: false };
    const lost = applicationLost(driverProcess, session);
    let driver;
    try {
      driver = await Promise.race([
        new Builder()
          .usingServer(`http://127.0.0.1:${port}`)
          .withCapabilities({
            browserName: 'quillbox',
            'webkitgtk:browserOptions': { binary: requireBinary(), args: ['--automation', ...args] },
          })
          .build(),
        lost,
      ]);
    } finally {
      session.started = true;
    }
    const pid = await waitFor(() => applicationOf(driverProcess), { message: 'the application process' });
    const app = { driver, driverProcess, dirs, pid, windowId: null, quit: false };
    await waitFor(() => driver.executeScript(`return ${pageStartedExpression}`), { timeout: 20000, message: 'the page to start' });
    // On Wayland the application's window is inside the compositor's, which takes the input.
    app.windowId = onWayland ? await compositorWindow() : await x11.findWindow(pid);
    if (onWayland) app.pageOrigin = await pageOrigin(app);
    return app;
  } catch (error) {
    driverProcess.kill('SIGKILL');
    throw new Error(`${error.message}\nWebKitWebDriver said: ${driverErrors}`);
  }
}

async function stopDriver(app) {
  if (app.driverProcess.exitCode === null && app.driverProcess.signalCode === null) {
    const ended = new Promise((resolve) => app.driverProcess.once('exit', resolve));
    app.driverProcess.kill('SIGTERM');
    await ended;
  }
}

// Ends the session the usual way: the driver closes the window, and the application exits.
export async function quitApp(app) {
  app.quit = true;
  try {
    // Kept for restartApp, which carries local storage over to the next run.
    app.carriedStorage = await runScript(app, 'return Object.fromEntries(Object.entries(localStorage))').catch(() => ({}));
    await app.driver.quit();
  } finally {
    await waitFor(() => !isRunning(app.pid), { timeout: 15000, message: 'the application to exit' }).catch(() => {
      process.kill(app.pid, 'SIGKILL');
    });
    await stopDriver(app);
  }
}

// Ends the application as a user or the system would, then tidies the driver up. `how` is
// "ctrl+q", "ctrl+w" (Close Window, the same path as the title bar's close button) or "sigterm".
export async function endAppBy(app, how) {
  if (how === 'sigterm') process.kill(app.pid, 'SIGTERM');
  else await x11.pressKeys(app.windowId, how);
  await waitFor(() => !isRunning(app.pid), { timeout: 15000, message: `the application to exit after ${how}` });
  await stopDriver(app);
}

// Starts the application again on the same data folders (quitting it first if it still runs). Files (config.json, the
// Documents mirror) carry over by themselves, but local storage cannot: WebKit gives every
// automation-controlled view its own ephemeral network session, whatever session the application
// set up. So the page's local storage is read before quitting, written into the new run's page and
// the page reloaded, which starts it over on the carried data as a restart would. Whether stored
// data really reaches the disk is tested without WebDriver (persistence.test.mjs).
export async function restartApp(app, options = {}) {
  if (!app.quit) await quitApp(app);
  const stored = app.carriedStorage ?? {};
  const next = await startApp(app.dirs, options);
  await runScript(next, 'for (const [key, value] of Object.entries(arguments[0])) localStorage.setItem(key, value);', stored);
  await reloadPage(next);
  return next;
}

// Reloads the page and waits for the new document to have started.
export async function reloadPage(app) {
  await runScript(app, 'window.__beforeReload = true; location.reload();');
  await waitFor(() => runScript(app, `return !window.__beforeReload && ${pageStartedExpression}`), {
    timeout: 20000,
    message: 'the page to start again',
  });
}

export function runScript(app, script, ...args) {
  return app.driver.executeScript(script, ...args);
}

export function findElement(app, selector) {
  return app.driver.findElement(By.css(selector));
}

export async function isShown(app, selector) {
  const elements = await app.driver.findElements(By.css(selector));
  return elements.length > 0 && elements[0].isDisplayed();
}

// Top-left of the web view on the screen: the window's origin plus the menu bar above the view.
// Where the web view's top-left corner is on the X screen (below the window's menu bar).
export async function webViewOrigin(app) {
  if (onWayland) return app.pageOrigin;
  const geometry = await x11.windowGeometry(app.windowId);
  const innerHeight = await runScript(app, 'return window.innerHeight');
  return { x: geometry.x, y: geometry.y + geometry.height - innerHeight };
}

// The element's box once it has stopped moving: dialog boxes slide in when shown, and a click
// aimed at a box still on its way lands beside it. Two equal boxes in a row are not enough on
// their own: WebKit finishes a CSS animation that has run its course only at a rendering update,
// and until then it may report (and hit-test) the box at a stale point of the slide. So each look
// comes after two animation frames of the page, and no animation of the element or its ancestors
// may be left.
async function settledRect(app, selector) {
  let previous = null;
  return waitFor(
    async () => {
      const still = await stillTwoFramesLater(app, selector);
      const rect = await findElement(app, selector).getRect();
      const settled = still && previous && ['x', 'y', 'width', 'height'].every((side) => rect[side] === previous[side]);
      previous = rect;
      return settled && rect;
    },
    { interval: 120, message: `${selector} to stop moving` },
  );
}

// Whether nothing moves two animation frames of the page from now (each frame shown by the
// window): no animation or transition left on the element named by `selector` or its ancestors,
// or anywhere on the page without a selector.
export function stillTwoFramesLater(app, selector = null) {
  return app.driver.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     const element = arguments[0] === null ? null : document.querySelector(arguments[0]);
     requestAnimationFrame(() => requestAnimationFrame(() => {
       if (!element) return done(document.getAnimations().length === 0);
       for (let node = element; node; node = node.parentElement) {
         if (node.getAnimations().length > 0) return done(false);
       }
       done(true);
     }));`,
    selector,
  );
}

// A real X click at the centre of the element's box, as the user would click it.
// The pointer is moved first and the button pressed only once the page has taken the move (the
// element is hovered): a press that reaches the web view before the motion it follows has been
// handled now and then goes nowhere on a loaded machine.
export async function click(app, selector) {
  const element = findElement(app, selector);
  // Scrolled into view first, as a user scrolls the list to what they mean to click.
  await app.driver.executeScript("document.querySelector(arguments[0]).scrollIntoView({ block: 'nearest', inline: 'nearest' })", selector);
  const rect = await settledRect(app, selector);
  const origin = await webViewOrigin(app);
  const [x, y] = [origin.x + rect.x + rect.width / 2, origin.y + rect.y + rect.height / 2];
  await x11.focusWindow(app.windowId);
  // A motion now and then never reaches the page; the pointer then moves off by a pixel and back.
  for (const offset of [0, 1, 0]) {
    await x11.moveTo(x + offset, y);
    const hovered = await waitFor(() => app.driver.executeScript('return arguments[0].matches(":hover")', element), {
      timeout: 1500,
      message: `the pointer over ${selector}`,
    }).catch(() => false);
    // An element under another one (an overlay) never reports the hover; the press then goes
    // where the user's would.
    if (hovered) break;
  }
  await pressUntilClicked(app, selector);
}

// Clicks where the pointer is, again if the page saw no click: on a loaded X server a press or
// its release now and then never reaches the web view. A click the page did see is never
// repeated, so none takes effect twice; a page that reloaded counts as having seen it. Just after
// start-up a click can take a second or two to arrive, so the wait for it is generous: a second
// press after a late click would land on whatever the first one opened. (A press
// without its click does nothing in this page: its controls act on the click, and only a card
// grip acts on the press; tests drag grips with their own pointer steps.) A click that needed a
// second press is logged; three presses the page never saw fail the test, naming `target`.
const pressesPerClick = 3;

async function pressUntilClicked(app, target) {
  for (let attempt = 1; attempt <= pressesPerClick; attempt++) {
    await app.driver.executeScript(
      `window.__clickSeen = false;
       addEventListener('click', () => { window.__clickSeen = true; }, { capture: true, once: true });`,
    );
    await x11.pressButton();
    const seen = await waitFor(() => app.driver.executeScript('return window.__clickSeen !== false'), {
      timeout: 5000,
      message: 'the page to see the click',
    }).catch(() => false);
    if (seen) {
      if (attempt > 1) console.warn(`click on ${target}: the page saw press ${attempt} of ${pressesPerClick}`);
      return;
    }
  }
  throw new Error(`click on ${target}: the page saw none of ${pressesPerClick} presses`);
}

// A real X click at a point of the page (viewport coordinates).
export async function clickPagePoint(app, x, y) {
  const origin = await webViewOrigin(app);
  await x11.focusWindow(app.windowId);
  await x11.moveTo(origin.x + x, origin.y + y);
  await pressUntilClicked(app, `the page point (${x}, ${y})`);
}

// Real X key presses. Both return once xdotool has sent the keys, before the page has them: the
// web view hands the page one key at a time, each once the page has taken the one before, so keys
// may still be on their way for a while. Keys keep their order among themselves, but a click, a
// script run or a menu shortcut (the Edit menu's Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+Z and
// Ctrl+L, which the window carries out at once) overtakes them: wait for what the keys do first.
export function pressKeys(app, ...keys) {
  return x11.pressKeys(app.windowId, ...keys);
}

export function typeText(app, text) {
  return x11.typeText(app.windowId, text);
}

// Drawn without compositing (the application's choice on a machine without a GPU), the engine takes
// a screenshot with the next drawing of the page, and a page at rest may never be drawn again. So
// one corner pixel is drawn anew in every frame, in a shade no eye tells from the page, until the
// screenshot is back.
export async function screenshot(app, name) {
  mkdirSync(artifactsDir, { recursive: true });
  const file = join(artifactsDir, `${name}.png`);
  await runScript(
    app,
    `const dot = document.createElement('div');
     dot.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;pointer-events:none;z-index:2147483647';
     document.body.append(dot);
     let odd = false;
     const redraw = () => {
       odd = !odd;
       dot.style.background = odd ? 'rgba(0, 0, 0, 0.004)' : 'rgba(0, 0, 0, 0.008)';
       window.__screenshotFrame = requestAnimationFrame(redraw);
     };
     window.__screenshotDot = dot;
     redraw();`,
  );
  try {
    writeFileSync(file, await app.driver.takeScreenshot(), 'base64');
  } finally {
    await runScript(app, 'cancelAnimationFrame(window.__screenshotFrame); window.__screenshotDot.remove();');
  }
  return file;
}
