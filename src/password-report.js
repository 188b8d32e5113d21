// The "パスワード診断" view: every entry whose password is weak, used by another entry too, a near
// variant of another's, short, empty or (after the breach check) seen in a breach, once, with all
// its reasons, and a summary above. The findings are computed in the strength worker
// (password-health.js there) from the list in the page's memory; nothing of it is stored, and no
// password text is shown. A row names its entry by the key the caller gives (the record's
// identity); activating it opens that entry's form. While the view is open it follows the list:
// the caller says when the list changed, and the report is computed and drawn again.
//
// The breach check is opt-in: the user picks a downloaded list of breached passwords' SHA-1 hashes
// in the open dialog; the page hashes each password with the web platform's digest and sends only
// the hashes to the host, which searches the file (hostBridge.breach.lookup). The file stays
// chosen for the run: entries changed later are looked up in it as the report is drawn again.
import { hideOverlay, showOverlay } from './overlay-focus.js';
import { REASONS, withBreaches } from './password-health.js';
import { computeFindings } from './strength-client.js';
import { host } from './host.js';
import { TEXT, errorText } from './texts.js';

const BREACH_FILTERS = [{ name: 'Pwned Passwords (SHA-1)', extensions: ['txt'] }];
const NOT_A_BREACH_LIST = 'breach: the file is not a list of SHA-1 hashes sorted by hash';

let view = null; // { overlay, status, summary, rows, breachButton, entries, openEntry }
// The names of the entries the report in view was computed from, by key.
let names = new Map();
// A row names at most this many of the entries that share or resemble its password.
const NAMED_OTHERS = 3;
let drawnRows = new Map(); // key → { item, signature }: the rows on screen and the texts they show
let computing = 0; // the latest computation's number: an older one's answer is dropped
const breach = { file: null, timesSeen: new Map() }; // SHA-1 (upper-case hex) → times seen

const isOpen = () => view !== null && !view.overlay.classList.contains('hidden');

async function sha1Hex(text) {
  const digest = await crypto.subtle.digest('SHA-1', new TextEncoder().encode(text));
  return Array.from(new Uint8Array(digest), (byte) => byte.toString(16).padStart(2, '0')).join('').toUpperCase();
}

function showStatus(text) {
  view.status.textContent = text;
  view.status.classList.toggle('hidden', text === '');
}

const nameOf = (key) => names.get(key) || TEXT.unnamed;

function reasonText(reason) {
  const others = (reason.others ?? []).slice(0, NAMED_OTHERS).map(nameOf);
  const more = Math.max(0, (reason.others?.length ?? 0) - NAMED_OTHERS);
  switch (reason.kind) {
    case 'breached': return TEXT.health.breached(reason.count);
    case 'reused': return TEXT.health.reused(others, more);
    case 'similar': return TEXT.health.similar(others, more);
    default: return TEXT.health.reasons[reason.kind];
  }
}

function drawSummary(report) {
  const items = [
    [TEXT.health.checked, report.checked],
    [TEXT.health.withFindings, report.rows.length],
    ...REASONS.map((kind) => [TEXT.health.reasons[kind], report.counts[kind]]),
  ];
  view.summary.replaceChildren(...items.map(([label, count]) => {
    const item = document.createElement('div');
    item.className = 'health-count rounded-lg px-2 py-1';
    const term = document.createElement('dt');
    term.className = 'opacity-70';
    term.textContent = label;
    const value = document.createElement('dd');
    value.className = 'font-bold';
    value.textContent = String(count);
    item.append(term, value);
    return item;
  }));
}

// What a row shows: its entry's name and a badge per reason.
const rowTexts = ({ key, reasons }) => ({
  name: nameOf(key),
  badges: reasons.map((reason) => ({ kind: reason.kind, text: reasonText(reason) })),
});

function rowFor(key, { name, badges }) {
  const row = document.createElement('li');
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'health-row w-full text-left px-3 py-2 rounded-xl';
  button.dataset.record = String(key);
  const title = document.createElement('span');
  title.className = 'block font-bold text-sm truncate';
  title.textContent = name;
  const badgeList = document.createElement('span');
  badgeList.className = 'flex flex-wrap gap-1 mt-1';
  for (const { kind, text } of badges) {
    const badge = document.createElement('span');
    badge.className = `health-reason health-reason-${kind} text-xs px-2 py-0.5 rounded-full`;
    badge.dataset.reason = kind;
    badge.textContent = text;
    badgeList.append(badge);
  }
  button.append(title, badgeList);
  button.addEventListener('click', () => view.openEntry(key));
  row.append(button);
  return row;
}

// The report is drawn again as ratings arrive and as the list changes, over a thousand rows and
// more. A row whose texts are unchanged stays as it is, only new or changed rows are built, and
// rows are moved only where the order differs; the rows are placed a few milliseconds' worth at a
// time, one batch a frame, so the page keeps drawing. A newer drawing takes over from an
// unfinished one. Resolves once every row is in place.
const DRAWING_BUDGET_MS = 8;
let drawing = 0; // the latest drawing's number

const nextFrame = () => new Promise((resolve) => requestAnimationFrame(resolve));

async function drawRows(rows) {
  const number = ++drawing;
  const nextDrawn = new Map();
  let cursor = view.rows.firstElementChild;
  let batchStart = performance.now();
  for (const row of rows) {
    if (performance.now() - batchStart > DRAWING_BUDGET_MS) {
      await nextFrame();
      if (number !== drawing) return;
      batchStart = performance.now();
    }
    const texts = rowTexts(row);
    const signature = JSON.stringify(texts);
    const drawn = drawnRows.get(row.key);
    const item = drawn?.signature === signature ? drawn.item : rowFor(row.key, texts);
    nextDrawn.set(row.key, { item, signature });
    drawnRows.set(row.key, { item, signature }); // for a newer drawing that takes over
    if (item === cursor) cursor = cursor.nextElementSibling;
    else view.rows.insertBefore(item, cursor);
  }
  // Every row of the report now stands before the cursor: what follows it is drawn no more.
  while (cursor) {
    const stale = cursor;
    cursor = cursor.nextElementSibling;
    stale.remove();
  }
  drawnRows = nextDrawn;
}

function clearRows() {
  drawing++;
  view.rows.replaceChildren();
  drawnRows = new Map();
}

// `note`: what the status line says instead of its own word on the report.
function drawReport(report, note = null) {
  drawSummary(report);
  showStatus(note ?? (report.rows.length === 0 ? TEXT.health.noFindings : ''));
  return drawRows(report.rows);
}

// Counts for the hashes not yet looked up in the chosen file; the message to show when the lookup
// failed, else null.
async function lookUpBreaches(hashes) {
  const unknown = [...new Set(hashes)].filter((hash) => !breach.timesSeen.has(hash));
  if (breach.file === null || unknown.length === 0) return null;
  try {
    const counts = await host().breach.lookup(breach.file, unknown);
    unknown.forEach((hash, index) => breach.timesSeen.set(hash, counts[index]));
    return null;
  } catch (error) {
    breach.file = null;
    const reason = errorText(error);
    return reason === NOT_A_BREACH_LIST ? TEXT.health.notABreachList : TEXT.health.breachFailed(reason);
  }
}

// The breach check's answers go in first (they are quick); the findings then arrive from the
// worker, drawn as they come while the passwords are rated.
async function computeAndDraw() {
  const number = ++computing;
  const current = () => number === computing && isOpen();
  const entries = view.entries();
  names = new Map(entries.map(({ key, service }) => [key, service]));
  view.overlay.setAttribute('aria-busy', 'true');
  showStatus(TEXT.health.computing);
  try {
    const hashes = breach.file === null ? [] : await Promise.all(entries.map(({ password }) => sha1Hex(password)));
    const problem = await lookUpBreaches(hashes.filter((hash, index) => entries[index].password !== ''));
    const seenByKey = new Map(entries.map(({ key, password }, index) =>
      [key, password === '' ? 0 : breach.timesSeen.get(hashes[index]) ?? 0]));
    const keys = entries.map(({ key }) => key);
    const withBreachesSeen = (findings) => withBreaches(findings, keys, (key) => seenByKey.get(key) ?? 0);
    const findings = await computeFindings(entries, ({ report, rated, total }) => {
      if (current()) drawReport(withBreachesSeen(report), problem ?? TEXT.health.rating(rated, total));
    });
    if (current()) await drawReport(withBreachesSeen(findings), problem);
  } catch (error) {
    if (current()) showStatus(TEXT.health.failed(errorText(error)));
  } finally {
    if (number === computing) view.overlay.removeAttribute('aria-busy');
  }
}

async function checkBreaches() {
  const bridge = host();
  if (!bridge) return;
  let file;
  try {
    file = await bridge.dialog.open({ multiple: false, filters: BREACH_FILTERS });
  } catch (error) {
    showStatus(TEXT.health.breachFailed(errorText(error)));
    return;
  }
  if (typeof file !== 'string' || !isOpen()) return;
  breach.file = file;
  breach.timesSeen.clear();
  await computeAndDraw();
}

export function openPasswordReport() {
  if (!view) return;
  showOverlay(view.overlay);
  computeAndDraw();
}

// The rows go with the view: a hidden report's rows would all be laid out again when it shows.
export function closePasswordReport() {
  if (!view) return;
  computing++;
  hideOverlay(view.overlay);
  clearRows();
}

// The list changed: an open report is computed and drawn again.
export function followListChange() {
  if (isOpen()) computeAndDraw();
}

// `entries()` gives the list as [{ key, service, id, password }] with passwords in plain text;
// `openEntry(key)` opens an entry's form.
export function attachPasswordReport(elements, { entries, openEntry }) {
  view = { ...elements, entries, openEntry };
  view.breachButton.addEventListener('click', checkBreaches);
}
