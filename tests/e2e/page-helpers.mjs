// Shared steps for the page's end-to-end tests: reading what the page stored, resetting it between
// cases, and doing what a user does (open a card, fill and save the entry form, drag a grip).
import { existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { after, before } from 'node:test';

import { click, findElement, isShown, quitApp, reloadPage, requireBinary, runScript, startApp, webViewOrigin } from './support/app.mjs';
import { createDataDirs, removeDataDirs } from './support/data-dirs.mjs';
import { answerDialogsFrom, dialogAnswersFile, queueDialogAnswers, stopAnsweringDialogs } from './support/dialog-answers.mjs';
import { runToEnd } from './support/processes.mjs';
import { waitFor } from './support/wait.mjs';
import * as x11 from './support/x11.mjs';

export { dialogAnswersFile, reloadPage };

// The application the tests of one suite drive (call it in the suite's body): started on fresh data
// folders before the first test, which `prepare` may set up first, and ended after the last.
// `args` go to the binary; with `answerDialogs` its file dialogs take queued answers
// (support/dialog-answers.mjs). A test that restarts the application keeps this object current
// with `Object.assign(app, await restartApp(app))`.
export function appForSuite({ prepare, args = [], answerDialogs = false } = {}) {
  const app = {};
  before(async () => {
    const dirs = createDataDirs();
    prepare?.(dirs);
    if (answerDialogs) answerDialogsFrom(dirs);
    Object.assign(app, await startApp(dirs, { args }));
  });
  after(async () => {
    if (answerDialogs) stopAnsweringDialogs();
    if (app.driver) await quitApp(app);
    if (app.dirs) removeDataDirs(app.dirs);
  });
  return app;
}

// The scrambling key the tested build was made with, from the settings file the build generates.
export function buildScramblingKey() {
  const settings = readFileSync(join(dirname(requireBinary()), 'build-settings.js'), 'utf8');
  const match = /scramblingKey\s*=\s*"([A-Za-z]{15})"/.exec(settings);
  if (!match) throw new Error('no scrambling key in the build settings');
  return match[1];
}

// The donation address the tested build was made with.
export function buildDonationUrl() {
  const settings = readFileSync(join(dirname(requireBinary()), 'build-settings.js'), 'utf8');
  return /donationUrl\s*=\s*"([^"]+)"/.exec(settings)[1];
}

// A stand-in for the user's browser, the default handler for web and mail addresses in the test's
// XDG folders, which writes down each address it is asked to open. Returns a reader of that list.
export function installFakeBrowser(dirs) {
  const opened = join(dirs.root, 'opened.txt');
  const program = join(dirs.root, 'fake-browser.sh');
  writeFileSync(program, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`, { mode: 0o755 });
  const applications = join(dirs.data, 'applications');
  mkdirSync(applications, { recursive: true });
  const types = ['http', 'https', 'mailto', 'tel'].map((scheme) => `x-scheme-handler/${scheme}`);
  writeFileSync(
    join(applications, 'page-test-browser.desktop'),
    `[Desktop Entry]\nType=Application\nName=Test Browser\nExec=${program} %u\nMimeType=${types.join(';')};\n`,
  );
  writeFileSync(join(dirs.config, 'mimeapps.list'), `[Default Applications]\n${types.map((type) => `${type}=page-test-browser.desktop`).join('\n')}\n`);
  return () => (existsSync(opened) ? readFileSync(opened, 'utf8').split('\n').filter(Boolean) : []);
}

// The stored form of a password: each UTF-16 unit XOR the key, one byte each, in Base64.
export function scramble(password, key) {
  const bytes = Buffer.alloc(password.length);
  for (let i = 0; i < password.length; i++) bytes[i] = password.charCodeAt(i) ^ key.charCodeAt(i % key.length);
  return bytes.toString('base64');
}

// A value written into script text. WebKitWebDriver turns a line break inside a script argument
// into a backslash and "n", so texts travel in the script's own source instead.
export const literal = (value) => JSON.stringify(value);

export const mirrorPath = (app) => join(app.dirs.documents, 'passwords.json');
export const configPath = (app) => join(app.dirs.appData, 'config.json');

export function readMirror(app) {
  return existsSync(mirrorPath(app)) ? readFileSync(mirrorPath(app), 'utf8') : null;
}

export async function storedAccountsText(app) {
  return runScript(app, "return localStorage.getItem('accounts')");
}

export async function storedAccounts(app) {
  return JSON.parse((await storedAccountsText(app)) ?? '[]');
}

// Puts `value` (a list, or a raw text) under `accounts`, removes the mirror file and reloads.
export async function startWith(app, value) {
  const raw = value === null || typeof value === 'string' ? value : JSON.stringify(value);
  await runScript(app, `localStorage.clear(); const raw = ${literal(raw)}; if (raw !== null) localStorage.setItem('accounts', raw);`);
  rmSync(mirrorPath(app), { force: true });
  await reloadPage(app);
}

// Records what the page writes to the console and shows with `alert`, from now until the next load.
export async function recordMessages(app) {
  await runScript(
    app,
    `window.__messages = [];
     for (const level of ['log', 'warn', 'error']) {
       const original = console[level].bind(console);
       console[level] = (...parts) => { __messages.push(level + ' ' + parts.map(String).join(' ')); original(...parts); };
     }
     window.alert = (text) => __messages.push('alert ' + text);`,
  );
}

export async function messages(app) {
  return runScript(app, 'return window.__messages ?? []');
}

export async function waitForMessage(app, pattern, message = `a message matching ${pattern}`) {
  return waitFor(async () => (await messages(app)).find((line) => pattern.test(line)), { message });
}

export async function waitForCards(app, count) {
  await waitFor(() => runScript(app, 'return document.querySelectorAll("#list > .list-card").length === arguments[0]', count), {
    message: `${count} cards`,
  });
}

export async function cardTitles(app) {
  return runScript(app, 'return [...document.querySelectorAll("#list > .list-card")].map((card) => card.querySelector("span").textContent)');
}

// Opens a card by a real click on its service name and waits for its detail to show.
export async function openCard(app, position) {
  await click(app, `#card-${position} .truncate`);
  // Until the opening transition ends the detail is not yet visible to WebDriver's checks.
  await waitFor(
    () =>
      runScript(
        app,
        `const wrap = document.getElementById('wrap-${position}');
         return wrap?.classList.contains('is-open') && getComputedStyle(wrap).opacity === '1'
           && wrap.getBoundingClientRect().height === wrap.firstChild.scrollHeight`,
      ),
    { message: `card ${position} to open` },
  );
}

// Fills the entry form (already open) and saves it with a real click on "保存".
export async function fillAndSave(app, fields) {
  const values = Object.fromEntries(Object.entries(fields).map(([name, value]) => [`f${name[0].toUpperCase()}${name.slice(1)}`, value]));
  await runScript(
    app,
    `for (const [id, value] of Object.entries(${literal(values)})) {
       const input = document.getElementById(id);
       input.value = value;
       input.dispatchEvent(new Event('input', { bubbles: true }));
     }`,
  );
  await click(app, '#entryForm button[type="submit"]');
}

export async function addEntry(app, fields) {
  await click(app, 'header button:last-of-type');
  await waitFor(() => isShown(app, '#modal'), { message: 'the entry form' });
  await fillAndSave(app, fields);
}

// Waits until `passwords.json` holds exactly the given list, pretty-printed.
export async function waitForMirror(app, list) {
  const expected = JSON.stringify(list, null, 2);
  await waitFor(() => readMirror(app) === expected, { message: `passwords.json to hold ${expected}` });
}

async function xdotool(...args) {
  const result = await runToEnd('xdotool', args.map(String));
  if (result.code !== 0) throw new Error(`xdotool ${args.join(' ')} failed: ${result.stderr.trim()}`);
}

const centreOf = (rect, origin) => [Math.round(origin.x + rect.x + rect.width / 2), Math.round(origin.y + rect.y + rect.height / 2)];

// Presses the mouse on the grip of `fromSelector`'s card, moves in steps over the element
// `toSelector` and releases there: real X pointer events, as a user drags. Returns once the page
// has handled the release, so what it stored for the drop (or did not) can be read at once.
export async function dragGrip(app, fromSelector, toSelector) {
  const origin = await webViewOrigin(app);
  const grip = await findElement(app, `${fromSelector} .cursor-grab`).getRect();
  const target = await findElement(app, toSelector).getRect();
  const [startX, startY] = centreOf(grip, origin);
  const [endX, endY] = centreOf(target, origin);
  await x11.focusWindow(app.windowId);
  // The flag goes up after every listener of the release has run (the page handles a drop there).
  await runScript(app, "window.__released = false; addEventListener('mouseup', () => setTimeout(() => (window.__released = true)), { once: true });");
  await xdotool('mousemove', '--sync', startX, startY);
  await xdotool('mousedown', '1');
  const steps = 8;
  for (let step = 1; step <= steps; step++) {
    await xdotool('mousemove', '--sync', Math.round(startX + ((endX - startX) * step) / steps), Math.round(startY + ((endY - startY) * step) / steps));
  }
  await xdotool('mouseup', '1');
  await waitFor(() => runScript(app, 'return window.__released'), { message: `the page to handle the release over ${toSelector}` });
}

// Opens the settings panel with a real click on its header button.
export async function openSettings(app) {
  await click(app, 'button[title="設定"]');
  await waitFor(() => isShown(app, '#settingsModal'), { message: 'the settings panel' });
}

// Imports a CSV file the way a user does: the open dialog answers with `answer` (a path or "cancel").
export async function importFrom(app, answer) {
  queueDialogAnswers(app.dirs, answer);
  await openSettings(app);
  await click(app, '#settingsModal button[data-action="importData"]');
}

// Waits for the import's question and answers it with a real click; returns the question's text.
// It has been answered once it closes or the next question takes its place.
export async function answerImportQuestion(app, yes) {
  await waitFor(() => isShown(app, '#importQuestion'), { message: 'the import\'s question' });
  const questionText = "return document.getElementById('importQuestionText').textContent";
  const text = await runScript(app, questionText);
  await click(app, yes ? '#importQuestionYes' : '#importQuestionNo');
  await waitFor(async () => !(await isShown(app, '#importQuestion')) || (await runScript(app, questionText)) !== text, {
    message: 'the import\'s question to be answered',
  });
  return text;
}
