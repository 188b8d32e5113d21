import { scramblingKey, donationUrl } from './build-settings.js';
import { hideOverlay, overlayIsOpen, setFocusReplacement, showOverlay, topOverlay } from './overlay-focus.js';
import { decodeCsvBytes } from './csv-encoding.js';
import { drawStrengthMeter, estimateStrength, generatedStrength } from './password-strength.js';
import { offerUndo, takeStandingOffer, UNDO_OFFER_MS } from './undo-delete.js';
import { describeForeignImport, foreignEntries, planForeignImport, recognizeForeignCsv } from './foreign-csv.js';
import { attachSearchField, focusSearchField, prepareSearch, searchActive, setSearchQuery, shownPositions } from './search.js';
import { bindShortcuts } from './shortcuts.js';
import { bindMarkupActions } from './markup-actions.js';
import { afterInsertion, afterMove, afterRemoval } from './revealed-positions.js';
import { attachPasswordReveal, maskPassword } from './password-field.js';
import { attachStorageNotice, showStorageNotice, withdrawStorageNotice } from './storage-notice.js';
import { noteMirrorFailure, noteMirrorWritten } from './mirror-failures.js';
import { finishPendingWrites, trackWrite } from './pending-writes.js';

// ---------------------------------------------------------------------------
// Texts the user sees, kept in one place.
// ---------------------------------------------------------------------------

// What stands for a blank service name, in a card's title and in the import's report.
const UNNAMED = '（名前なし）';

const TEXT = {
  saved: '保存しました',
  copied: 'コピーしました',
  mask: '\u2022'.repeat(8),
  noDescription: 'No description',
  newEntryTitle: '新規登録',
  editTitle: '情報を編集',
  revealPassword: { show: 'パスワードを表示', hide: 'パスワードを隠す' },
  missingRecord: '対象のデータが見つかりません。再描画します。',
  dragSynced: '同期完了。すべて正常です。',
  exportDone: 'エクスポートが完了しました',
  exportFailed: 'エクスポート失敗: ',
  importDone: 'インポートが完了しました',
  importFailed: 'インポート失敗: ',
  // Why a CSV file is refused, after importFailed.
  csvEncoding: {
    utf8WithBomInvalid: 'ファイルの先頭に UTF-8 の印（BOM）がありますが、UTF-8 として読めない文字が含まれています',
    notUtf8OrShiftJis: 'ファイルの文字コードが UTF-8 でも Shift_JIS でもありません。UTF-8 か Shift_JIS で保存し直してください',
  },
  importForeign: {
    done: (format, added, skipped) => `${format} のCSVをインポートしました。追加: ${added}件、スキップ: ${skipped}件`,
    duplicates: (count) => `・すでに登録済み（サービス名・ID・パスワードが同じ）: ${count}件`,
    unstorable: (service, chars) => `・「${service}」: パスワードに使用できない文字が含まれています（${chars.join(', ')}）`,
    moreUnstorable: (count) => `・ほか${count}件: パスワードに使用できない文字が含まれています`,
    unnamed: UNNAMED,
  },
  unnamed: UNNAMED,
  noMatches: (query) => `「${query}」に一致するアカウントはありません`,
  noDragWhileSearching: '検索中は並べ替えできません',
  reorderHint: 'ドラッグ、またはタイトルで Alt+↑/↓ を押すと並べ替えられます',
  unusablePasswordChars: (chars) => `パスワードに使用できない文字が含まれています: ${chars.join(', ')}`,
  strengthLevels: ['弱い', 'やや弱い', '普通', '強い', 'とても強い'],
  strength: (level, bits) => `強度: ${level}（約${Math.floor(bits)}ビット）`,
  deleted: (service) => `「${service}」を削除しました`,
  deletedUnnamed: '削除しました',
  undoDelete: '元に戻す',
  undoDeleteOf: (service) => `「${service}」の削除を元に戻す`,
  undoDeleteUnnamed: '削除を元に戻す',
  restored: '元に戻しました',
  corruptAccounts: (copies) =>
    '保存されていたアカウント一覧を読み込めませんでした（データが壊れています）。' +
    `元のデータは消さずに保管してあります: ${copies.join('、')}。` +
    '一覧は空の状態で使い続けられます。次に登録・変更すると、読み込めなかったデータは置き換えられます。',
  corruptCopyInStorage: (key) => `ローカルストレージのキー「${key}」`,
  corruptCopyInFile: (path) => `ファイル「${path}」`,
  corruptCopyMissing:
    '保存されていたアカウント一覧を読み込めず、その控えも作成できませんでした。データを守るため、変更は保存されません。',
  mirrorFailed: (reason) =>
    `「ドキュメント」フォルダーにアカウント一覧の控え（passwords.json）を書き込めませんでした（${reason}）。` +
    '変更はアプリ内に保存されています。次に変更したときに、もう一度書き込みます。',
};

const LOG = {
  documentsSaved: 'Documents saved:',
  documentsFailed: 'Save to Documents failed:',
  configInitError: 'Config Init Error:',
  configSaveError: 'Config Save Error:',
  versionError: 'バージョン取得エラー:',
  browserError: 'ブラウザ起動エラー:',
  noHost: 'Host environment not detected: host features are unavailable in this session.',
  corruptCopyFailed: 'Copy of the unreadable account list failed:',
};

const ACCOUNTS_KEY = 'accounts';
const ACCOUNTS_BACKUP_KEY = 'accountsBackup';
const MIRROR_FILE = 'passwords.json';
const CONFIG_FILE = 'config.json';
const RECORD_FIELDS = ['service', 'id', 'pass', 'memo'];
const CSV_HEADER = ['サービス名', 'ID', 'パスワード', 'メモ'];
const CSV_FILTERS = [{ name: 'CSV', extensions: ['csv'] }];

const CHARSET_LOWER = 'abcdefghijklmnopqrstuvwxyz';
const CHARSET_DIGITS = '0123456789';
const CHARSET_UPPER = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ';
const CHARSET_SYMBOLS = '!@#$%^&*()_+-=[]{}|;:,.<>?';
const GENERATED_MIN_LENGTH = 8;
const GENERATED_MAX_LENGTH = 12;

// ---------------------------------------------------------------------------
// Page state, alive for the life of the window.
// ---------------------------------------------------------------------------

let settings = { theme: 'dark' };
let settingsFilePath = '';
let deletingIndex = null;
let deletingRecord = null;
let editingIndex = null;
let editingRecord = null;
// Kept with their records through every change of positions (see revealed-positions.js).
let visiblePasswords = new Set();
let isDragging = false;
// The card being dragged, the position of its record, where the card stands in the list now, the
// pointer, and the pending frame of scrolling at the list's edge.
const drag = { card: null, from: 0, at: 0, pointer: null, frame: 0, edgeSince: 0, lastStep: 0 };
let saveInProgress = false;
let deleteInProgress = false;

// An unreadable `accounts` value is copied aside before anything may replace it.
let corruptValueSeen = null;
const corruptCopyPlaces = new Map();

const bridge = () => globalThis.hostBridge;

// ---------------------------------------------------------------------------
// Account records and storage
// ---------------------------------------------------------------------------

const fieldText = (record, field) => {
  const value = record[field];
  if (value === undefined || value === null) return '';
  return typeof value === 'string' ? value : String(value);
};

const isRecordList = (value) =>
  Array.isArray(value) && value.every((item) => item !== null && typeof item === 'object' && !Array.isArray(item));

function parseAccounts(raw) {
  try {
    const value = JSON.parse(raw);
    return isRecordList(value) ? value : null;
  } catch {
    return null;
  }
}

function readAccounts() {
  const raw = localStorage.getItem(ACCOUNTS_KEY);
  if (raw === null) return [];
  const list = parseAccounts(raw);
  if (list) return list;
  preserveCorruptValue(raw);
  return [];
}

function writeAccounts(list) {
  const raw = localStorage.getItem(ACCOUNTS_KEY);
  if (raw !== null && parseAccounts(raw) === null && !preserveCorruptValue(raw)) {
    throw new Error(TEXT.corruptCopyMissing);
  }
  localStorage.setItem(ACCOUNTS_KEY, JSON.stringify(list));
}

const sameRecord = (a, b) => a !== undefined && b !== undefined && JSON.stringify(a) === JSON.stringify(b);

// The position of `record`: `position` while it still holds it, else the first identical record, else -1.
function locateRecord(list, position, record) {
  if (sameRecord(list[position], record)) return position;
  return list.findIndex((candidate) => sameRecord(candidate, record));
}

// Writes the copy of `list` in Documents; never rejects. A failure is told to the user once per
// streak of failures, and a written copy withdraws that message.
function saveToDocuments(list) {
  return trackWrite(writeMirror(list));
}

async function writeMirror(list) {
  const host = bridge();
  if (!host) return;
  try {
    const folder = await host.path.documentDir();
    const filePath = await host.path.join(folder, MIRROR_FILE);
    await host.fs.writeTextFile(filePath, JSON.stringify(list, null, 2));
    if (noteMirrorWritten()) withdrawStorageNotice('mirror');
    showToast(TEXT.saved);
    console.log(LOG.documentsSaved, filePath);
  } catch (error) {
    console.error(LOG.documentsFailed, error);
    if (noteMirrorFailure()) showStorageNotice('mirror', TEXT.mirrorFailed(errorText(error)));
  }
}

// Every change of the list: local storage, then the copy in Documents, decided in the same step,
// so a quit from then on waits for the copy (see pending-writes.js). Returns the copy's promise.
function storeAccounts(list) {
  writeAccounts(list);
  return saveToDocuments(list);
}

// ---------------------------------------------------------------------------
// Keeping an unreadable account list
// ---------------------------------------------------------------------------

function backupKeys() {
  const keys = [];
  for (let n = 0; n < localStorage.length; n++) {
    const key = localStorage.key(n);
    if (key === ACCOUNTS_BACKUP_KEY || key.startsWith(ACCOUNTS_BACKUP_KEY + '-')) keys.push(key);
  }
  return keys;
}

function storeLocalCopy(raw) {
  const existing = backupKeys().find((key) => localStorage.getItem(key) === raw);
  if (existing) return existing;
  const key = localStorage.getItem(ACCOUNTS_BACKUP_KEY) === null
    ? ACCOUNTS_BACKUP_KEY
    : `${ACCOUNTS_BACKUP_KEY}-${copyTimestamp()}`;
  try {
    localStorage.setItem(key, raw);
    return key;
  } catch {
    return null;
  }
}

const copyTimestamp = () => new Date().toISOString().replace(/[-:]/g, '').replace(/\.\d+Z$/, 'Z');

async function contentTag(text) {
  const digest = await crypto.subtle.digest('SHA-256', new TextEncoder().encode(text));
  return Array.from(new Uint8Array(digest).slice(0, 8), (byte) => byte.toString(16).padStart(2, '0')).join('');
}

// Named by content, so finding the same value again on a later start writes no second file.
async function storeFileCopy(raw) {
  const host = bridge();
  const folder = await host.path.appDataDir();
  if (!(await host.fs.exists(folder))) await host.fs.mkdir(folder);
  const filePath = await host.path.join(folder, `accounts-corrupt-${await contentTag(raw)}.json`);
  if (!(await host.fs.exists(filePath))) await host.fs.writeTextFile(filePath, raw);
  return filePath;
}

// Returns whether a copy of `raw` exists, so the value may be replaced.
function preserveCorruptValue(raw) {
  if (corruptValueSeen === raw) return corruptCopyPlaces.size > 0;
  corruptValueSeen = raw;
  corruptCopyPlaces.clear();
  const key = storeLocalCopy(raw);
  if (key) corruptCopyPlaces.set('storage', TEXT.corruptCopyInStorage(key));
  showCorruptNotice();
  if (bridge()) {
    storeFileCopy(raw).then(
      (filePath) => {
        if (corruptValueSeen !== raw) return;
        corruptCopyPlaces.set('file', TEXT.corruptCopyInFile(filePath));
        showCorruptNotice();
      },
      (error) => console.error(LOG.corruptCopyFailed, error),
    );
  }
  return corruptCopyPlaces.size > 0;
}

function showCorruptNotice() {
  showStorageNotice('corrupt', corruptCopyPlaces.size
    ? TEXT.corruptAccounts([...corruptCopyPlaces.values()])
    : TEXT.corruptCopyMissing);
}

// ---------------------------------------------------------------------------
// Password scrambling
// ---------------------------------------------------------------------------

function xorWithKey(text) {
  const codes = new Array(text.length);
  for (let i = 0; i < text.length; i++) {
    codes[i] = String.fromCharCode(text.charCodeAt(i) ^ scramblingKey.charCodeAt(i % scramblingKey.length));
  }
  return codes.join('');
}

function encryptPassword(password) {
  return btoa(xorWithKey(password));
}

function decryptPassword(stored) {
  let bytes;
  try {
    bytes = atob(stored);
  } catch {
    return stored;
  }
  return xorWithKey(bytes);
}

// Characters (whole code points, each listed once) that the scrambler cannot take.
function unscramblableCharacters(password) {
  const found = new Set();
  for (const character of password) {
    if (character.codePointAt(0) > 255) found.add(character);
  }
  return [...found];
}

// ---------------------------------------------------------------------------
// Toast and clipboard
// ---------------------------------------------------------------------------

function showToast(message, duration = 2000) {
  const toast = document.getElementById('toast');
  if (!toast) return null;
  toast.textContent = message;
  toast.classList.remove('hidden');
  if (window.toastTimer) clearTimeout(window.toastTimer);
  window.toastTimer = setTimeout(() => toast.classList.add('hidden'), duration);
  return toast;
}

window.copyText = (text) => {
  navigator.clipboard?.writeText(text).catch(() => {});
  showToast(TEXT.copied);
};

// A password goes through the host, which marks it secret for clipboard managers and takes it
// off the clipboard again after a while; without the host the page's own clipboard does.
function copySecret(text) {
  const clipboard = window.hostBridge?.clipboard;
  const copyInPage = () => navigator.clipboard?.writeText(text).catch(() => {});
  if (clipboard) clipboard.writeSecretText(text).catch(copyInPage);
  else copyInPage();
  showToast(TEXT.copied);
}

// ---------------------------------------------------------------------------
// Account card list
// ---------------------------------------------------------------------------

const drawIcons = (root) => {
  if (window.lucide) window.lucide.createIcons(root ? { root } : undefined);
};

function element(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

function iconPlaceholder(name, className, size) {
  const node = element('i', className);
  node.setAttribute('data-lucide', name);
  node.setAttribute('width', String(size));
  node.setAttribute('height', String(size));
  return node;
}

const CARD_ICON_NAMES = ['grip-vertical', 'chevron-down', 'pencil', 'trash-2', 'copy', 'eye', 'eye-off'];
let cardIconTemplates = new Map();

// Lucide draws each card icon once per render; the cards get copies. Drawing tens of thousands of
// placeholders one by one would freeze the window on a large list.
function drawCardIconTemplates() {
  cardIconTemplates = new Map();
  if (!window.lucide) return;
  const holder = element('div');
  for (const name of CARD_ICON_NAMES) holder.append(iconPlaceholder(name, '', 24));
  drawIcons(holder);
  for (const icon of holder.children) cardIconTemplates.set(icon.getAttribute('data-lucide'), icon);
}

function cardIcon(name, className, size) {
  const template = cardIconTemplates.get(name);
  if (!template) return iconPlaceholder(name, className, size);
  const icon = template.cloneNode(true);
  icon.setAttribute('class', `lucide lucide-${name}${className ? ` ${className}` : ''}`);
  icon.setAttribute('width', String(size));
  icon.setAttribute('height', String(size));
  return icon;
}

// Card controls carry no record value and no position of their own: they read the position
// from their card's id when used, so renumbering a card retargets all of them at once.
const positionOfCard = (card) => Number(card.id.slice('card-'.length));
const cardPosition = (control) => positionOfCard(control.closest('.list-card'));

function onGripPress(event) {
  window.startPhysicalDrag(event, cardPosition(event.currentTarget));
}
function onTitleClick(event) {
  window.toggleCard(cardPosition(event.currentTarget));
}
// The title acts as a button: Enter or Space opens and closes its card.
function onTitleKey(event) {
  if ((event.key !== 'Enter' && event.key !== ' ') || event.altKey || event.ctrlKey || event.metaKey) return;
  event.preventDefault();
  window.toggleCard(cardPosition(event.currentTarget));
}
function onEditClick(event) {
  window.editItem(cardPosition(event.currentTarget));
}
function onDeleteClick(event) {
  window.deleteItem(cardPosition(event.currentTarget));
}
function onRevealClick(event) {
  window.togglePass(event, cardPosition(event.currentTarget));
}
function onCopyIdClick(event) {
  const record = readAccounts()[cardPosition(event.currentTarget)];
  if (record) window.copyText(fieldText(record, 'id'));
}
function onCopyPassClick(event) {
  const record = readAccounts()[cardPosition(event.currentTarget)];
  if (record) copySecret(decryptPassword(fieldText(record, 'pass')));
}
function stopClick(event) {
  event.stopPropagation();
}

// A card control that opened an overlay may be gone when the overlay closes (the list was drawn
// anew): the focus then goes to the same control of the card now at that position, or of the last
// card when the list got shorter.
function sameControlNow(lost) {
  const card = lost?.closest?.('.list-card');
  if (!card) return null;
  const controlsOf = (each) => Array.from(each.querySelectorAll('button, [tabindex]'));
  const index = controlsOf(card).indexOf(lost);
  const cards = byId('list').children;
  const now = document.getElementById(card.id) ??
    (positionOfCard(card) >= cardWindow.accounts.length ? cards[cards.length - 1] : null);
  return now ? controlsOf(now)[index] ?? null : null;
}

function cardControl(iconName, className, size, onClick) {
  const control = element('button', className);
  control.type = 'button';
  control.append(cardIcon(iconName, '', size));
  control.addEventListener('click', onClick);
  return control;
}

function detailSection(label, box) {
  const section = element('div');
  section.append(element('div', 'text-[10px] uppercase tracking-wider mb-1', label), box);
  return section;
}

function buildCard(record, position) {
  const card = element('div', 'fade-in block w-full p-2 rounded-2xl list-card');
  card.id = `card-${position}`;
  card.style.height = 'auto';

  const titleRow = element('div', 'flex items-center justify-between card-detail');
  const titleStart = element('div', 'flex items-center gap-1 min-w-0 flex-1');
  const grip = element('div', 'p-1 opacity-20 hover:opacity-100 cursor-grab active:cursor-grabbing');
  grip.append(cardIcon('grip-vertical', '', 20));
  grip.addEventListener('mousedown', onGripPress);
  grip.title = searchActive() ? TEXT.noDragWhileSearching : TEXT.reorderHint;
  // The chevron turns at once: a turning transition on it held the window for a tenth of a second
  // on each opening, as the engine drew the card anew in every frame of the turn.
  const arrow = cardIcon('chevron-down', 'opacity-30 flex-none', 18);
  arrow.id = `arrow-${position}`;
  // A blank name would leave the title no width to click: it shows a placeholder, the record keeps its value.
  const service = fieldText(record, 'service');
  const name = element('span',
    'font-bold text-lg truncate cursor-pointer hover:text-[#00998a] transition-colors select-none',
    service.trim() ? service : TEXT.unnamed);
  name.style.cssText = 'display:inline-block;font-size:14px;min-width:0';
  name.tabIndex = 0;
  name.setAttribute('role', 'button');
  name.setAttribute('aria-expanded', 'false');
  name.addEventListener('click', onTitleClick);
  name.addEventListener('keydown', onTitleKey);
  titleStart.append(grip, arrow, name);
  const actions = element('div', 'flex gap-1 pointer-events-auto');
  actions.append(
    cardControl('pencil', 'p-2 icon-hover icon-edit rounded-lg cursor-pointer', 16, onEditClick),
    cardControl('trash-2', 'p-2 icon-hover icon-delete rounded-lg cursor-pointer', 16, onDeleteClick),
  );
  titleRow.append(titleStart, actions);

  // The detail shows at once when the card opens: fading it in held the window for a tenth of a
  // second, as the engine drew the card anew in every frame of the fade.
  const wrap = element('div');
  wrap.id = `wrap-${position}`;
  wrap.style.cssText = 'display:grid;grid-template-rows:0fr;opacity:0';
  // A closed card's detail is out of reach: no control at zero height takes the focus.
  wrap.inert = true;
  const clip = element('div', 'overflow-hidden w-full');
  clip.addEventListener('click', stopClick);
  wrap.append(clip);
  card.append(titleRow, wrap);
  return card;
}

// The detail body is built when its card is first opened: a collapsed card shows none of it, and
// leaving it out keeps the rendering of a long list fast.
function buildCardBody(record, position) {
  const revealed = visiblePasswords.has(position);
  const body = element('div', 'mt-2 space-y-4 pt-4 border-t card-detail pb-2');
  body.id = `body-${position}`;
  body.style.borderTopColor = 'var(--border)';

  const idBox = element('div', 'flex items-center justify-between text-sm mono p-2 rounded-lg card-text-box');
  idBox.append(
    element('span', 'truncate min-w-0', fieldText(record, 'id')),
    cardControl('copy', 'opacity-50 hover:opacity-100 flex-none', 14, onCopyIdClick),
  );

  const passBox = element('div', 'flex items-center justify-between text-sm mono p-2 rounded-lg card-text-box');
  const passText = element('span', 'truncate min-w-0',
    revealed ? decryptPassword(fieldText(record, 'pass')) : TEXT.mask);
  passText.id = `pass-text-${position}`;
  const passControls = element('div', 'flex gap-2 flex-none');
  const reveal = cardControl(revealed ? 'eye-off' : 'eye', 'opacity-50 hover:opacity-100', 14, onRevealClick);
  reveal.firstChild.id = `pass-icon-${position}`;
  passControls.append(reveal, cardControl('copy', 'opacity-50 hover:opacity-100', 14, onCopyPassClick));
  passBox.append(passText, passControls);

  const memoBox = element('div', 'text-xs p-3 rounded-lg leading-relaxed card-text-box select-text');
  memoBox.style.cssText = 'white-space:pre-wrap !important;word-break:break-all;display:block';
  const memo = fieldText(record, 'memo').trim();
  memoBox.append(memo ? document.createTextNode(memo) : element('span', 'opacity-20 italic', TEXT.noDescription));

  body.append(detailSection('User ID', idBox), detailSection('Password', passBox), detailSection('Memo', memoBox));
  return body;
}

// A long list keeps only the cards near the part of the list on screen attached. The rows above
// and below them are stood in for by a margin above the first attached row and below the last, as
// tall as those rows would be with every card closed (see placeStandIns). Styling and laying out thousands of cards nobody looks at would
// keep the window from answering for seconds, since every attached card adds to the cost of each
// later change. Attached cards keep their position in the whole list in their ids, so every
// control, the drag and the form address records exactly as they would with every card attached.
// A card the user opened stays open when it leaves the window and comes back.
const DEFAULT_ROW_PITCH = 64;
const cardWindow = {
  accounts: [], // the records the cards show: as read by the last render, or as reordered by a drag
  shown: null, // the positions the search lets through, in list order; null while nothing is searched
  start: 0, // position of the first attached card
  end: 0, // position after the last attached card
  columns: 1,
  topPosition: 0, // the first card of the row at the top of the screen
  rowsAboveHeight: 0, // the height the detached rows above take, gaps included
  rowsBelowHeight: 0,
  marginedCards: [], // the cards that carry the margins standing in for the detached rows
  rowPitch: DEFAULT_ROW_PITCH, // the height of a row of closed cards and the gap below it
  fadeIn: false, // cards attached by a render fade in; those attached while scrolling do not
  frame: 0,
};
const openCards = new Set();

// How many cards the list shows: every record, or the ones the search lets through.
const shownCount = () => cardWindow.shown?.length ?? cardWindow.accounts.length;

function columnCount(list) {
  const tracks = getComputedStyle(list).gridTemplateColumns;
  return tracks === 'none' ? 1 : Math.max(1, tracks.split(' ').filter(Boolean).length);
}

const rowGap = (list) => parseFloat(getComputedStyle(list).rowGap) || 0;

// The height of a closed card and the row gap, from the cards attached now.
function measureRowPitch(list) {
  let closedHeight = Infinity;
  for (const card of list.children) {
    if (!card.querySelector('.is-open')) closedHeight = Math.min(closedHeight, card.offsetHeight);
  }
  if (closedHeight > 0 && closedHeight !== Infinity) {
    cardWindow.rowPitch = closedHeight + rowGap(list);
  }
}

// Offsets below are in the list's content: 0 is where the first row of the whole list starts,
// below the list's own top padding.
const ownPaddingTop = (list) => parseFloat(getComputedStyle(list).paddingTop);
const visibleOffset = (list) => list.scrollTop - ownPaddingTop(list);

// Where offset 0 is on screen now.
const contentTop = (list) => list.getBoundingClientRect().top + list.clientTop - visibleOffset(list);

// The card that starts the row at `offset`, and how far into that row `offset` is. An offset in
// the gap below a row belongs to the row after it (`within` is then below 0): that row heads the
// screen as the user sees it. Inside the attached cards this is read from their boxes; above and
// below them, from rows of closed cards.
function rowAtOffset(list, offset) {
  const { start, end, columns, rowPitch, rowsAboveHeight } = cardWindow;
  const gap = rowGap(list);
  const lastRowStart = Math.floor((shownCount() - 1) / columns) * columns;
  const estimated = (base, baseOffset) => {
    const rows = Math.max(0, Math.floor((offset - baseOffset + gap) / rowPitch));
    const position = Math.min(base + rows * columns, lastRowStart);
    return { position, within: offset - baseOffset - ((position - base) / columns) * rowPitch };
  };
  if (start === end || offset < rowsAboveHeight) return estimated(0, 0);
  const top = contentTop(list);
  const cards = list.children;
  let nextRowTop = rowsAboveHeight;
  for (let index = 0; index < cards.length; index += columns) {
    const rowTop = cards[index].getBoundingClientRect().top - top;
    let rowBottom = rowTop;
    for (const card of Array.prototype.slice.call(cards, index, index + columns)) {
      rowBottom = Math.max(rowBottom, card.getBoundingClientRect().bottom - top);
    }
    nextRowTop = rowBottom + gap;
    if (offset < rowBottom) return { position: start + index, within: offset - rowTop };
  }
  return estimated(end, nextRowTop);
}

// While a card is dragged, the list shows its record at the card's place and the records between
// its old and new place shifted by one: the record shown at `index` of the list.
// Without a drag, the list shows what the search lets through.
function recordShownAt(index) {
  if (!isDragging) return cardWindow.shown ? cardWindow.shown[index] : index;
  const { from, at } = drag;
  if (index === at) return from;
  if (from < at && index >= from && index < at) return index + 1;
  if (from > at && index > at && index <= from) return index - 1;
  return index;
}

// Where the list shows the record at `position` while a card is dragged: the inverse of the above.
function indexShowingRecord(position) {
  const { from, at } = drag;
  if (position === from) return at;
  if (from < at && position > from && position <= at) return position - 1;
  if (from > at && position >= at && position < from) return position + 1;
  return position;
}

// Cards for [from, to) of the list as shown. Each card carries its record's position in its id; the
// dragged card is the one element the drag holds, wherever the list shows it.
function buildWindowCards(from, to) {
  const cards = document.createDocumentFragment();
  for (let index = from; index < to; index++) {
    if (isDragging && index === drag.at) {
      cards.append(drag.card);
      continue;
    }
    const position = recordShownAt(index);
    const record = cardWindow.accounts[position];
    const card = buildCard(record, position);
    if (!cardWindow.fadeIn) card.classList.remove('fade-in');
    if (openCards.has(position)) {
      const wrap = card.querySelector(`[id="wrap-${position}"]`);
      wrap.firstChild.append(buildCardBody(record, position));
      showCardOpen(wrap, card.querySelector(`[id="arrow-${position}"]`), true);
    }
    cards.append(card);
  }
  return cards;
}

// Attaches the cards of [start, end) of the list as shown, keeping those already attached in that
// range as they are. The attached cards stand in the order the list shows them.
function attachCards(list, start, end) {
  const keptFrom = Math.max(start, cardWindow.start);
  const keptTo = Math.min(end, cardWindow.end);
  if (keptFrom >= keptTo) {
    list.replaceChildren(buildWindowCards(start, end));
  } else {
    const attached = Array.from(list.children);
    for (const card of attached.slice(0, keptFrom - cardWindow.start)) card.remove();
    for (const card of attached.slice(keptTo - cardWindow.start)) card.remove();
    list.prepend(buildWindowCards(start, keptFrom));
    list.append(buildWindowCards(keptTo, end));
  }
  cardWindow.start = start;
  cardWindow.end = end;
}

function setDetachedRows(list, above, below) {
  cardWindow.rowsAboveHeight = above * cardWindow.rowPitch;
  cardWindow.rowsBelowHeight = below * cardWindow.rowPitch;
  placeStandIns(list);
}

// Gives every card of the first attached row a top margin as tall as the detached rows above, and
// every card of the last row a bottom margin for those below; the cards that carried them before
// lose theirs. Call again whenever attached cards move. A margin on a few cards restyles those
// cards alone: the heights had been custom properties of the list, which every card inherits, and
// each new height restyled all attached cards (20–25 ms on each move of the window of cards).
function placeStandIns(list) {
  for (const card of cardWindow.marginedCards) card.style.margin = '';
  const cards = Array.from(list.children);
  if (cards.length === 0) {
    cardWindow.marginedCards = [];
    return;
  }
  const { columns, rowsAboveHeight, rowsBelowHeight } = cardWindow;
  const firstRow = cards.slice(0, columns);
  const lastRow = cards.slice(Math.floor((cards.length - 1) / columns) * columns);
  for (const card of firstRow) if (rowsAboveHeight > 0) card.style.marginTop = `${rowsAboveHeight}px`;
  for (const card of lastRow) if (rowsBelowHeight > 0) card.style.marginBottom = `${rowsBelowHeight}px`;
  cardWindow.marginedCards = [...firstRow, ...lastRow];
}

// Moves the window when the rows on screen, and all but one row of a screen around them, are not
// all attached. The window then reaches a whole screen above and below, and the row at the top of
// the screen stays where it was. Returns whether anything moved. Scrolling by the wheel thus
// attaches the few rows it brings near in each frame, not half a screen of them every few frames.
function moveCardWindow(list) {
  const { rowPitch } = cardWindow;
  const count = shownCount();
  const columns = columnCount(list);
  const screenRows = Math.ceil(list.clientHeight / rowPitch) + 1;
  const margin = screenRows - 1;
  // A new column count moves every card on screen: the card that headed the screen before heads
  // it again.
  const columnsChanged = columns !== cardWindow.columns && cardWindow.start !== cardWindow.end;
  const { position, within } = columnsChanged
    ? { position: cardWindow.topPosition, within: 0 }
    : rowAtOffset(list, visibleOffset(list));
  cardWindow.topPosition = position;
  const firstRow = Math.floor(position / columns);
  const rows = Math.ceil(count / columns);
  const covered =
    columns === cardWindow.columns &&
    cardWindow.start % columns === 0 &&
    cardWindow.start <= Math.max(0, firstRow - margin) * columns &&
    cardWindow.end >= Math.min(count, (firstRow + screenRows + margin) * columns);
  if (covered) return false;

  const startRow = Math.max(0, firstRow - screenRows);
  const endRow = Math.min(rows, firstRow + 2 * screenRows);
  attachCards(list, startRow * columns, Math.min(count, endRow * columns));
  cardWindow.columns = columns;
  setDetachedRows(list, startRow, rows - endRow);
  const anchor = list.children[(firstRow - startRow) * columns];
  const anchorOffset = anchor.getBoundingClientRect().top - contentTop(list);
  list.scrollTop = anchorOffset + within + ownPaddingTop(list);
  return true;
}

function fitCardWindow() {
  cardWindow.frame = 0;
  const list = document.getElementById('list');
  if (!list || shownCount() === 0) return;
  // A move may measure the closed height anew, which may call for one more move.
  for (let moves = 0; moves < 3; moves++) {
    // Only the window's own cards: those a new render has yet to replace were measured before.
    if (cardWindow.end > cardWindow.start) measureRowPitch(list);
    if (!moveCardWindow(list)) break;
  }
  cardWindow.fadeIn = false;
}

// Scrolling and resizing move the window once per frame, before it is drawn.
function scheduleCardWindowFit() {
  if (!cardWindow.frame) cardWindow.frame = requestAnimationFrame(fitCardWindow);
}

const isTextField = (target) => Boolean(target.closest?.('input, textarea, select, [contenteditable]'));

// Home and End go to the ends of the whole list. The web view's own keys scroll smoothly through
// what is attached, and the cards attached on the way stop that scroll part way down.
function jumpToListEnd(event) {
  if ((event.key !== 'Home' && event.key !== 'End') || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
  if (overlayIsOpen() || isTextField(event.target)) return;
  const list = document.getElementById('list');
  if (!list || shownCount() === 0) return;
  event.preventDefault();
  // Read before the window moves: the focused card may be detached on the way, taking the focus.
  const focusInList = list.contains(document.activeElement);
  const toEnd = event.key === 'End';
  list.scrollTop = toEnd ? list.scrollHeight : 0;
  fitCardWindow();
  // The attached rows may be taller or shorter than the estimate that stood in for them.
  if (toEnd) list.scrollTop = list.scrollHeight;
  if (focusInList) {
    const card = toEnd ? list.lastElementChild : list.firstElementChild;
    card?.querySelector('[role="button"]')?.focus({ preventScroll: true });
  }
}

// Resolves once the next frame has been drawn. Redrawing the list and closing an overlay over it
// (which restyles the whole list as it stops being inert) each take tens of milliseconds; done in
// frames of their own, neither holds the window for the time of both.
const afterNextFrame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));

function renderList() {
  const list = document.getElementById('list');
  if (!list) return;
  openCards.clear();
  showAccounts(list, readAccounts(), true);
}

const recordSearchTexts = (record) => [fieldText(record, 'service'), fieldText(record, 'id'), fieldText(record, 'memo')];

// Draws the cards of `accounts` anew, or of those the search lets through, with their own message
// when there are none. The cards shown until now stay until the new ones replace them: with their
// margins they keep the list as tall as it was, so it stays scrolled where it was.
function showAccounts(list, accounts, fadeIn) {
  cancelAnimationFrame(cardWindow.frame);
  Object.assign(cardWindow, { accounts, shown: shownPositions(accounts, recordSearchTexts), start: 0, end: 0, frame: 0 });
  list.toggleAttribute('data-searching', searchActive());
  byId('empty')?.classList.toggle('hidden', accounts.length > 0);
  const noMatches = accounts.length > 0 && shownCount() === 0;
  byId('noMatches')?.classList.toggle('hidden', !noMatches);
  if (noMatches) byId('noMatchesText').textContent = TEXT.noMatches(byId('search').value.trim());
  if (shownCount() === 0) {
    list.replaceChildren();
    setDetachedRows(list, 0, 0);
    return;
  }
  drawCardIconTemplates();
  cardWindow.fadeIn = fadeIn;
  fitCardWindow();
}

// A new query in the search field: the matching cards from the top of the list, without a new
// read of the stored list; opened cards stay open.
function showSearchResults(query) {
  setSearchQuery(query);
  const list = byId('list');
  if (!list || isDragging) return;
  list.scrollTop = 0;
  showAccounts(list, cardWindow.accounts, false);
}

// Leaving the search field for the list: the first card on screen takes the focus.
function focusListFromSearch() {
  const list = byId('list');
  const top = list.getBoundingClientRect().top;
  const card = Array.prototype.find.call(list.children, (each) => each.getBoundingClientRect().bottom > top);
  const title = card?.querySelector('[role="button"]');
  if (title) title.focus();
  else document.activeElement?.blur();
}

function clearSearch() {
  const field = byId('search');
  field.value = '';
  showSearchResults('');
  field.focus();
}

function showCardOpen(wrap, arrow, opening) {
  wrap.classList.toggle('is-open', opening);
  wrap.inert = !opening;
  wrap.closest('.list-card').querySelector('[aria-expanded]').setAttribute('aria-expanded', String(opening));
  wrap.style.gridTemplateRows = opening ? '1fr' : '0fr';
  wrap.style.opacity = opening ? '1' : '0';
  arrow.style.transform = opening ? 'rotate(180deg)' : 'rotate(0deg)';
}

window.toggleCard = (position) => {
  const wrap = document.getElementById(`wrap-${position}`);
  const arrow = document.getElementById(`arrow-${position}`);
  if (!wrap || !arrow) return;
  const opening = !wrap.classList.contains('is-open');
  if (opening && !wrap.firstChild.firstChild) {
    const record = readAccounts()[position];
    if (!record) {
      console.error(TEXT.missingRecord);
      renderList();
      return;
    }
    wrap.firstChild.append(buildCardBody(record, position));
  }
  if (opening) openCards.add(position);
  else openCards.delete(position);
  showCardOpen(wrap, arrow, opening);
};

window.togglePass = (event, position) => {
  event.stopPropagation();
  const text = document.getElementById(`pass-text-${position}`);
  const icon = document.getElementById(`pass-icon-${position}`);
  if (!text || !icon) return;
  const record = readAccounts()[position];
  if (!record) {
    console.error(TEXT.missingRecord);
    renderList();
    return;
  }
  const password = decryptPassword(fieldText(record, 'pass'));
  const hiding = visiblePasswords.has(position);
  if (hiding) visiblePasswords.delete(position);
  else visiblePasswords.add(position);
  text.textContent = hiding ? TEXT.mask : password;
  icon.setAttribute('data-lucide', hiding ? 'eye' : 'eye-off');
  drawIcons(icon.parentElement);
};

// ---------------------------------------------------------------------------
// Drag reordering
// ---------------------------------------------------------------------------

// How near the list's top or bottom edge a dragged card scrolls the list, and how fast: the speed
// doubles every second the card is held there, up to some screens a second, so a long list is
// crossed in seconds while a short move stays easy to stop.
const DRAG_SCROLL_EDGE = 48;
const DRAG_SCROLL_START_SPEED = 400; // px per second, at the very edge
const DRAG_SCROLL_MAX_SCREENS = 15; // screens per second
const DRAG_SCROLL_LONGEST_FRAME = 100; // ms; a slower frame scrolls no further than this one would

window.startPhysicalDrag = (event, position) => {
  event.preventDefault();
  event.stopPropagation();
  // A filtered list shows records apart from their neighbours: nothing to drag between.
  if (searchActive()) return;
  if (isDragging) return;
  isDragging = true;
  const card = document.getElementById(`card-${position}`);
  if (!card) {
    isDragging = false;
    return;
  }
  Object.assign(drag, { card, from: position, at: position, pointer: null, frame: 0, edgeSince: 0, lastStep: 0 });
  card.style.opacity = '0.5';
  card.style.zIndex = '100';
  window.addEventListener('mousemove', onDragMove);
  window.addEventListener('mouseup', onDragRelease);
  document.getElementById('list').addEventListener('scroll', onScrollWhileDragging, { passive: true });
};

// Puts the dragged card where the card under the pointer stands, and that card a step aside.
function dragOver(x, y) {
  const target = document.elementFromPoint(x, y)?.closest('.list-card');
  if (!target || target === drag.card) return;
  const list = document.getElementById('list');
  const targetIndex = cardWindow.start + Array.prototype.indexOf.call(list.children, target);
  if (!drag.card.isConnected) {
    // The dragged card had been scrolled out of the attached ones: the cards between its old and
    // its new place all move one step, so they are drawn anew.
    drag.at = targetIndex;
    list.replaceChildren(buildWindowCards(cardWindow.start, cardWindow.end));
    placeStandIns(list);
    return;
  }
  const topBefore = target.getBoundingClientRect().top;
  if (drag.at < targetIndex) target.after(drag.card);
  else target.before(drag.card);
  placeStandIns(list);
  const shift = topBefore - target.getBoundingClientRect().top;
  target.style.transition = 'none';
  target.style.transform = `translateY(${shift}px)`;
  requestAnimationFrame(() => {
    target.style.transition = 'transform 0.4s cubic-bezier(0.2, 1, 0.2, 1)';
    target.style.transform = 'translateY(0)';
  });
  drag.at = targetIndex;
}

// The pointer's height, kept inside the list so a pointer past its edge still points at a card.
function pointerInList() {
  const box = document.getElementById('list').getBoundingClientRect();
  return { x: drag.pointer.x, y: Math.min(Math.max(drag.pointer.y, box.top + 1), box.bottom - 1) };
}

// How far to scroll in this frame: down for a pointer near the bottom edge (or past it), up near
// the top, faster the nearer the edge and the longer the card has been held there.
function edgeScrollStep(list, now) {
  const box = list.getBoundingClientRect();
  const { y } = drag.pointer;
  const depth = y < box.top + DRAG_SCROLL_EDGE ? y - (box.top + DRAG_SCROLL_EDGE) : Math.max(0, y - (box.bottom - DRAG_SCROLL_EDGE));
  if (depth === 0) {
    drag.edgeSince = 0;
    return 0;
  }
  if (!drag.edgeSince) drag.edgeSince = drag.lastStep = now;
  const speed = Math.min(DRAG_SCROLL_START_SPEED * 2 ** ((now - drag.edgeSince) / 1000), DRAG_SCROLL_MAX_SCREENS * list.clientHeight);
  const elapsed = Math.min(now - drag.lastStep, DRAG_SCROLL_LONGEST_FRAME);
  drag.lastStep = now;
  const step = speed * (elapsed / 1000) * Math.max(-1, Math.min(1, depth / DRAG_SCROLL_EDGE));
  return step < 0 ? Math.floor(step) : Math.ceil(step);
}

function scrollAtEdge(now) {
  drag.frame = 0;
  if (!isDragging) return;
  const list = document.getElementById('list');
  const step = edgeScrollStep(list, now);
  if (step === 0) {
    // The first frame at the edge only starts the clock.
    if (drag.edgeSince) drag.frame = requestAnimationFrame(scrollAtEdge);
    return;
  }
  const before = list.scrollTop;
  list.scrollTop += step;
  if (list.scrollTop === before) {
    drag.edgeSince = 0;
    return;
  }
  fitCardWindow();
  const { x, y } = pointerInList();
  dragOver(x, y);
  drag.frame = requestAnimationFrame(scrollAtEdge);
}

function onDragMove(event) {
  if (!isDragging) return;
  drag.pointer = { x: event.clientX, y: event.clientY };
  const { x, y } = pointerInList();
  dragOver(x, y);
  if (!drag.frame) drag.frame = requestAnimationFrame(scrollAtEdge);
}

// The wheel scrolls other cards under a pointer that stays where it is.
function onScrollWhileDragging() {
  if (!drag.pointer) return;
  requestAnimationFrame(() => {
    if (!isDragging) return;
    const { x, y } = pointerInList();
    dragOver(x, y);
  });
}

const CARD_PART_PREFIXES = ['wrap-', 'body-', 'arrow-', 'pass-text-', 'pass-icon-'];

// Gives the attached cards, in their order on screen, the positions from `first` on.
function renumberCards(cards, first) {
  cards.forEach((card, index) => {
    const position = first + index;
    const oldPosition = card.id.slice('card-'.length);
    for (const prefix of CARD_PART_PREFIXES) {
      const part = card.querySelector(`[id="${prefix}${oldPosition}"]`);
      if (part) part.id = `${prefix}${position}`;
    }
    card.id = `card-${position}`;
  });
}

// The record moves from where the drag started to where its card was let go; every card, attached
// or not, then carries the position its record has in the new order.
async function onDragRelease() {
  isDragging = false;
  const list = document.getElementById('list');
  window.removeEventListener('mousemove', onDragMove);
  window.removeEventListener('mouseup', onDragRelease);
  list.removeEventListener('scroll', onScrollWhileDragging);
  cancelAnimationFrame(drag.frame);
  const { card, from, at } = drag;
  drag.card = null;
  card.style.opacity = '1';
  card.style.zIndex = '';

  const accounts = readAccounts();
  if (accounts.length !== cardWindow.accounts.length || !sameRecord(accounts[from], cardWindow.accounts[from])) {
    console.error(TEXT.missingRecord);
    renderList();
    return;
  }
  const reordered = accounts.slice();
  reordered.splice(at, 0, ...reordered.splice(from, 1));
  const mirrored = storeAccounts(reordered);
  visiblePasswords = afterMove(visiblePasswords, from, at);
  // Renumbered before the mirror wait, so no card control can address a record another card shows.
  const reopened = [...openCards].map(indexShowingRecord);
  openCards.clear();
  for (const index of reopened) openCards.add(index);
  renumberCards(Array.from(list.children), cardWindow.start);
  cardWindow.accounts = reordered;
  scheduleCardWindowFit();
  await mirrored;
  console.log(TEXT.dragSynced);
}

// Alt+Up and Alt+Down on a card's title move its record one place up or down: the drag for the
// keyboard. The card and its neighbour swap places and numbers; the focus stays on the card.
// Returns false when the key is not for a card, so it goes on to the page.
function moveFocusedCard(event, step) {
  const card = event.target.closest?.('.list-card');
  if (!card || !event.target.matches('[role="button"]') || isDragging) return false;
  if (searchActive()) return true;
  const from = positionOfCard(card);
  const to = from + step;
  const accounts = readAccounts();
  if (to < 0 || to >= accounts.length) return true;
  if (accounts.length !== cardWindow.accounts.length || !sameRecord(accounts[from], cardWindow.accounts[from])) {
    console.error(TEXT.missingRecord);
    renderList();
    return true;
  }
  const reordered = accounts.slice();
  reordered.splice(to, 0, ...reordered.splice(from, 1));
  const mirrored = storeAccounts(reordered);
  visiblePasswords = afterMove(visiblePasswords, from, to);
  cardWindow.accounts = reordered;
  const fromOpen = openCards.delete(from);
  if (openCards.delete(to)) openCards.add(from);
  if (fromOpen) openCards.add(to);
  const neighbour = byId(`card-${to}`);
  if (neighbour) {
    // The neighbour moves, not the focused card, which would lose the focus.
    if (step < 0) card.after(neighbour);
    else card.before(neighbour);
    renumberCards(step < 0 ? [card, neighbour] : [neighbour, card], Math.min(from, to));
  } else {
    byId('list').replaceChildren(buildWindowCards(cardWindow.start, cardWindow.end));
  }
  placeStandIns(byId('list'));
  const title = byId(`card-${to}`)?.querySelector('[role="button"]');
  title?.focus();
  // The card keeps the focus where it stood, which need not bring it into view: the list follows it.
  title?.scrollIntoView({ block: 'nearest' });
  scheduleCardWindowFit();
  mirrored.then(() => console.log(TEXT.dragSynced));
  return true;
}

// ---------------------------------------------------------------------------
// Entry form, password generator and deletion
// ---------------------------------------------------------------------------

const byId = (id) => document.getElementById(id);

function showPassError(characters) {
  const message = byId('passError');
  message.textContent = TEXT.unusablePasswordChars(characters);
  message.classList.remove('hidden');
}

function clearPassError() {
  const message = byId('passError');
  if (!message) return;
  message.textContent = '';
  message.classList.add('hidden');
}

function resetEntryForm() {
  byId('entryForm').reset();
  for (const id of ['fService', 'fId', 'fPass', 'fMemo']) byId(id).value = '';
  byId('optCase').checked = true;
  byId('optSymbol').checked = false;
  byId('modalTitle').textContent = TEXT.newEntryTitle;
  editingIndex = null;
  editingRecord = null;
  maskPassword();
  clearPassError();
  showPasswordStrength();
}

// The meter under the password field. A generated password is rated by the pool it was drawn from
// for as long as it stands unchanged in the field.
let lastGenerated = null;

function showPasswordStrength() {
  const password = byId('fPass').value;
  const strength = lastGenerated?.password === password
    ? generatedStrength(password.length, lastGenerated.poolSize)
    : estimateStrength(password);
  const text = strength.level === null ? '' : TEXT.strength(TEXT.strengthLevels[strength.level], strength.bits);
  drawStrengthMeter(byId('passStrength'), byId('passStrengthLabel'), strength, text);
}

window.openModal = () => showOverlay(byId('modal'));
window.closeModal = () => {
  hideOverlay(byId('modal'));
  maskPassword();
};

window.startNewEntry = () => {
  resetEntryForm();
  window.openModal();
};

window.editItem = (position) => {
  const record = readAccounts()[position];
  if (!record) {
    console.error(TEXT.missingRecord);
    renderList();
    return;
  }
  editingIndex = position;
  editingRecord = record;
  byId('modalTitle').textContent = TEXT.editTitle;
  byId('fService').value = fieldText(record, 'service');
  byId('fId').value = fieldText(record, 'id');
  byId('fPass').value = decryptPassword(fieldText(record, 'pass'));
  byId('fMemo').value = fieldText(record, 'memo');
  maskPassword();
  clearPassError();
  showPasswordStrength();
  window.openModal();
};

window.handleSubmit = async (event) => {
  event.preventDefault();
  if (saveInProgress) return;
  const password = byId('fPass').value;
  const unusable = unscramblableCharacters(password);
  if (unusable.length) {
    showPassError(unusable);
    return;
  }
  const record = {
    service: byId('fService').value,
    id: byId('fId').value,
    pass: encryptPassword(password),
    memo: byId('fMemo').value,
  };
  saveInProgress = true;
  try {
    const accounts = readAccounts();
    const position = editingIndex === null ? -1 : locateRecord(accounts, editingIndex, editingRecord);
    if (position >= 0) accounts[position] = record;
    else accounts.push(record);
    const mirrored = storeAccounts(accounts);
    editingIndex = null;
    editingRecord = null;
    await mirrored;
    resetEntryForm();
    // Drawn before the form closes, so the focus goes back to the card as it is drawn now.
    renderList();
    await afterNextFrame();
    window.closeModal();
  } finally {
    saveInProgress = false;
  }
};

// A whole number in [0, bound) from the secure source; draws at or above the largest multiple
// of `bound` are thrown away so every value is equally likely.
function secureRandomBelow(bound) {
  const limit = Math.floor(0x100000000 / bound) * bound;
  const draw = new Uint32Array(1);
  do {
    crypto.getRandomValues(draw);
  } while (draw[0] >= limit);
  return draw[0] % bound;
}

function generatePassword() {
  const length = GENERATED_MIN_LENGTH + secureRandomBelow(GENERATED_MAX_LENGTH - GENERATED_MIN_LENGTH + 1);
  let pool = CHARSET_LOWER + CHARSET_DIGITS;
  if (byId('optCase').checked) pool += CHARSET_UPPER;
  if (byId('optSymbol').checked) pool += CHARSET_SYMBOLS;
  let password = '';
  for (let n = 0; n < length; n++) password += pool[secureRandomBelow(pool.length)];
  byId('fPass').value = password;
  clearPassError();
  lastGenerated = { password, poolSize: pool.length };
  showPasswordStrength();
}

window.deleteItem = (position) => {
  const record = readAccounts()[position];
  if (!record) {
    console.error(TEXT.missingRecord);
    renderList();
    return;
  }
  deletingIndex = position;
  deletingRecord = record;
  byId('delName').textContent = fieldText(record, 'service');
  showOverlay(byId('delConfirm'));
};

window.closeDelete = () => {
  hideOverlay(byId('delConfirm'));
  deletingIndex = null;
  deletingRecord = null;
};

async function confirmDelete() {
  if (deletingIndex === null || deleteInProgress) return;
  deleteInProgress = true;
  try {
    const accounts = readAccounts();
    const position = locateRecord(accounts, deletingIndex, deletingRecord);
    let removed = null;
    if (position >= 0) {
      [removed] = accounts.splice(position, 1);
      const mirrored = storeAccounts(accounts);
      visiblePasswords = afterRemoval(visiblePasswords, position);
      await mirrored;
    }
    renderList();
    await afterNextFrame();
    window.closeDelete();
    if (removed) offerToRestore(removed, position);
  } finally {
    deleteInProgress = false;
  }
}

const TOAST_NAME_LENGTH = 24;

// The toast names what was deleted and offers, for a few seconds, to put it back.
function offerToRestore(record, position) {
  const service = [...fieldText(record, 'service').trim()];
  const name = service.length > TOAST_NAME_LENGTH ? `${service.slice(0, TOAST_NAME_LENGTH).join('')}…` : service.join('');
  const toast = showToast(name ? TEXT.deleted(name) : TEXT.deletedUnnamed, UNDO_OFFER_MS);
  const offer = { label: TEXT.undoDelete, name: name ? TEXT.undoDeleteOf(name) : TEXT.undoDeleteUnnamed };
  if (toast) offerUndo(toast, offer, () => restoreRecord(record, position));
}

// Puts a deleted record back at its old position (or last, if the list has become shorter since).
async function restoreRecord(record, position) {
  const accounts = readAccounts();
  const at = Math.min(position, accounts.length);
  accounts.splice(at, 0, record);
  const mirrored = storeAccounts(accounts);
  visiblePasswords = afterInsertion(visiblePasswords, at);
  await mirrored;
  renderList();
  showToast(TEXT.restored);
  // The undo button that had the focus is gone: the focus goes to the record that came back.
  if (document.activeElement === document.body) byId(`card-${at}`)?.querySelector('[role="button"]')?.focus();
}

// ---------------------------------------------------------------------------
// Settings and theme
// ---------------------------------------------------------------------------

const isSettingsObject = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);

// Every colour of the page changes with the theme; colour transitions (a hovered title, the
// settings rows) would redraw the whole window in each frame of their run. They are held off until
// the new colours are on screen, so the switch is drawn once. The toggle's knob still slides.
function applyTheme(theme) {
  const root = document.documentElement;
  root.setAttribute('data-theme-switching', '');
  requestAnimationFrame(() => requestAnimationFrame(() => root.removeAttribute('data-theme-switching')));
  root.setAttribute('data-theme', theme);
  const on = theme === 'dark';
  const knob = byId('toggleCircle');
  const track = byId('themeToggle');
  if (knob) knob.style.transform = on ? 'translateX(24px)' : 'translateX(0px)';
  if (track) track.style.backgroundColor = on ? '#00998a' : '#4b5563';
}

// Never rejects; a quit from the moment of the call waits for the write (see pending-writes.js).
function saveConfig() {
  const host = bridge();
  if (!host || !settingsFilePath) return Promise.resolve();
  const write = host.fs.writeTextFile(settingsFilePath, JSON.stringify(settings, null, 2));
  return trackWrite(write.catch((error) => console.error(LOG.configSaveError, error)));
}

async function initConfig() {
  const host = bridge();
  if (!host) return;
  try {
    const folder = await host.path.appDataDir();
    settingsFilePath = await host.path.join(folder, CONFIG_FILE);
    if (!(await host.fs.exists(folder))) await host.fs.mkdir(folder);
    if (await host.fs.exists(settingsFilePath)) {
      const stored = JSON.parse(await host.fs.readTextFile(settingsFilePath));
      if (!isSettingsObject(stored)) throw new Error(`${CONFIG_FILE} does not hold a settings object`);
      settings = stored;
    } else {
      await saveConfig();
    }
    applyTheme(settings.theme);
  } catch (error) {
    console.error(LOG.configInitError, error);
    applyTheme('dark');
  }
}

window.toggleTheme = async () => {
  settings.theme = settings.theme === 'dark' ? 'light' : 'dark';
  applyTheme(settings.theme);
  await saveConfig();
};

window.openSettings = () => {
  const panel = byId('settingsModal');
  showOverlay(panel);
  drawIcons(panel);
};

window.closeSettings = () => hideOverlay(byId('settingsModal'));

// ---------------------------------------------------------------------------
// CSV export and import
// ---------------------------------------------------------------------------

const errorText = (error) => (error instanceof Error ? error.message : String(error));
const csvField = (value) => `"${value.replaceAll('"', '""')}"`;
const csvLine = (fields) => fields.map(csvField).join(',');

function accountsToCsv(accounts) {
  const lines = [csvLine(CSV_HEADER)];
  for (const record of accounts) lines.push(csvLine(RECORD_FIELDS.map((field) => fieldText(record, field))));
  return accounts.length ? lines.join('\n') : `${lines[0]}\n`;
}

function parseCsv(text) {
  const rows = [];
  let row = [];
  let field = '';
  let quoted = false;
  for (let i = 0; i < text.length; i++) {
    const unit = text[i];
    const next = text[i + 1];
    if (quoted) {
      if (unit !== '"') field += unit;
      else if (next === '"') {
        field += '"';
        i++;
      } else quoted = false;
    } else if (unit === '"') quoted = true;
    else if (unit === ',') {
      row.push(field);
      field = '';
    } else if (unit === '\n' || (unit === '\r' && next === '\n')) {
      if (unit === '\r') i++;
      row.push(field);
      rows.push(row);
      row = [];
      field = '';
    } else field += unit;
  }
  if (row.length > 0 || field !== '') {
    row.push(field);
    rows.push(row);
  }
  return rows;
}

function csvToRecords(rows) {
  return rows
    .slice(1)
    .filter((fields) => fields.length >= 3)
    .map(([service, id, pass, memo = '']) => ({ service, id, pass, memo }));
}

// The rows of another password manager's export, as records with their clear passwords scrambled.
function planForeignRows(existing, rows, format) {
  return planForeignImport(existing, foreignEntries(rows, format), {
    scramble: encryptPassword,
    // A stored value is read as scrambled and as it is: an import by position keeps a file's clear
    // passwords unscrambled, and such a value may also be valid Base64.
    readingsOf: (record) => {
      const stored = fieldText(record, 'pass');
      return [fieldText(record, 'service'), fieldText(record, 'id'), [decryptPassword(stored), stored]];
    },
    unusableCharacters: unscramblableCharacters,
  });
}

window.exportData = async () => {
  const host = bridge();
  if (!host) return;
  try {
    const text = accountsToCsv(readAccounts());
    const filePath = await host.dialog.save({ filters: CSV_FILTERS, defaultPath: 'accounts.csv' });
    if (!filePath) return;
    await host.fs.writeTextFile(filePath, text);
    window.closeSettings();
    alert(TEXT.exportDone);
  } catch (error) {
    console.error(error);
    alert(TEXT.exportFailed + errorText(error));
  }
};

window.importData = async () => {
  const host = bridge();
  if (!host) return;
  try {
    const filePath = await host.dialog.open({ multiple: false, filters: CSV_FILTERS });
    if (!filePath) return;
    const decoded = decodeCsvBytes(await host.fs.readFile(filePath));
    if (decoded.failure) throw new Error(TEXT.csvEncoding[decoded.failure]);
    const rows = parseCsv(decoded.text);
    // A frame between reading the file and storing its records: each holds the window for tens of
    // milliseconds with a long file.
    await afterNextFrame();
    // Another password manager's export is read by its column names; any other file by position.
    const format = recognizeForeignCsv(rows[0]);
    const existing = readAccounts();
    const plan = format && planForeignRows(existing, rows, format);
    const accounts = existing.concat(plan ? plan.records : csvToRecords(rows));
    await storeAccounts(accounts);
    renderList();
    window.closeSettings();
    alert(plan ? describeForeignImport(format, plan, TEXT.importForeign) : TEXT.importDone);
  } catch (error) {
    console.error(error);
    alert(TEXT.importFailed + errorText(error));
  }
};

// ---------------------------------------------------------------------------
// Information panels and footer
// ---------------------------------------------------------------------------

const TERMS = [
  ['第1条（免責事項）', '本アプリの使用により発生したデータの損失、損害等について、開発者（Tarnwick）は一切の責任を負いません。バックアップはユーザー自身で行ってください。'],
  ['第2条（データの管理）', '入力されたデータはローカル環境に暗号化して保存されますが、その完全性や永続性を保証するものではありません。ユーザーはエクスポート機能を用い、自己の責任で定期的なバックアップを行う義務を負います。'],
  ['第3条（禁止事項）', '本アプリの逆コンパイル、不正な改造を禁じます。'],
];

const PRIVACY = [
  ['1. 情報の収集と利用', '入力されたパスワード等の情報は、暗号化され端末内にのみ保存されます。外部への送信は一切行いません。'],
  ['2. オフライン動作', '本アプリは許可なくネットワーク通信を行うことはありません。'],
  ['3. 外部サイトへのリンクについて', '本アプリに含まれる外部サイトへのリンク（寄付サイト等）を利用する場合、遷移先のサイトにおける個人情報の取り扱いについては、当該サイトのポリシーが適用されます。開発者は遷移先サイトでのトラブルについて責任を負いかねます。'],
];

const LICENSE_SENTENCE =
  'This software is built with open-source components: GTK (LGPL-2.1-or-later) and WebKitGTK (LGPL-2.1/BSD) ' +
  'as the application shell, Tailwind CSS (MIT), Lucide Icons (ISC), and the linked libraries Brotli (MIT), ' +
  'nlohmann/json (MIT) and PCRE2 (BSD-3-Clause).';

function articleSections(sections) {
  const column = element('div', 'space-y-5 text-[13px]');
  for (const [heading, paragraph] of sections) {
    const section = element('section');
    section.append(
      element('h3', 'font-bold pb-1 mb-2 border-b border-white/10', heading),
      element('p', '', paragraph),
    );
    column.append(section);
  }
  return column;
}

function licenceSections() {
  const column = element('div', 'space-y-6 text-[13px]');
  const product = element('div', 'text-center');
  product.append(
    element('div', 'text-xl font-bold tracking-tight', 'Quillbox'),
    element('div', 'opacity-50', 'Version 1.2.0 (Stable)'),
  );
  const credits = element('section', 'pt-4 border-t border-white/10');
  credits.append(
    element('h3', 'font-bold mb-2', 'Third-Party Licenses'),
    element('p', 'text-[12px] opacity-80', LICENSE_SENTENCE),
  );
  column.append(product, credits);
  return column;
}

const INFO_PANELS = {
  terms: { title: '利用規約', build: () => articleSections(TERMS) },
  privacy: { title: 'プライバシーポリシー', build: () => articleSections(PRIVACY) },
  licence: { title: 'アプリ情報・ライセンス', build: licenceSections },
};

window.showAppInfo = (kind) => {
  const panel = byId('infoModal');
  const title = byId('infoTitle');
  const body = byId('infoBody');
  if (!panel || !title || !body) return;
  const chosen = kind === 'terms' || kind === 'privacy' ? INFO_PANELS[kind] : INFO_PANELS.licence;
  title.textContent = chosen.title;
  body.replaceChildren(chosen.build());
  showOverlay(panel);
  body.scrollTop = 0;
};

window.closeInfo = () => hideOverlay(byId('infoModal'));

// ---------------------------------------------------------------------------
// Quitting
// ---------------------------------------------------------------------------

// The host calls this when the user quits and waits, bounded, for its promise: it settles once
// every copy in Documents and every config.json write the page has decided on has settled.
window.finishPendingWrites = finishPendingWrites;

window.openUrl = async (url) => {
  try {
    await globalThis.hostBridge.shell.open(url);
  } catch (error) {
    console.error(LOG.browserError, error);
    window.open(url, '_blank');
  }
};

// ---------------------------------------------------------------------------
// Page shell: closing dialogs and start-up
// ---------------------------------------------------------------------------

const OVERLAY_CLOSERS = {
  modal: () => window.closeModal(),
  settingsModal: () => window.closeSettings(),
  delConfirm: () => window.closeDelete(),
};

// The window operations the markup's controls call (see markup-actions.js).
const MARKUP_OPERATIONS = [
  'openSettings', 'closeSettings', 'toggleTheme', 'startNewEntry', 'closeModal', 'handleSubmit', 'closeDelete',
  'exportData', 'importData', 'showAppInfo', 'closeInfo',
];

bindMarkupActions(document, MARKUP_OPERATIONS);
byId('btnConfirmDelete')?.addEventListener('click', confirmDelete);
setFocusReplacement(sameControlNow);
byId('btnDonate')?.addEventListener('click', () => window.openUrl(donationUrl));
if (byId('storageNotice')) attachStorageNotice(byId('storageNotice'), byId('storageNoticeText'), byId('btnDismissNotice'));
if (byId('search')) {
  attachSearchField(byId('search'), {
    onQuery: showSearchResults,
    toList: focusListFromSearch,
    onFocus: () => prepareSearch(cardWindow.accounts, recordSearchTexts),
  });
}
byId('btnClearSearch')?.addEventListener('click', clearSearch);
byId('fPass')?.addEventListener('input', clearPassError);
if (byId('fPass') && byId('btnRevealPass')) {
  attachPasswordReveal(byId('fPass'), byId('btnRevealPass'), TEXT.revealPassword, drawIcons);
}
byId('fPass')?.addEventListener('input', showPasswordStrength);
byId('list')?.addEventListener('scroll', scheduleCardWindowFit, { passive: true });
if (byId('list')) new ResizeObserver(scheduleCardWindowFit).observe(byId('list'));

window.addEventListener('click', (event) => {
  const target = event.target;
  if (target instanceof Element && Object.hasOwn(OVERLAY_CLOSERS, target.id)) OVERLAY_CLOSERS[target.id]();
});

// Escape closes the overlay on top, one per press: the one beneath takes the input again.
const ESCAPE_CLOSERS = { ...OVERLAY_CLOSERS, infoModal: () => window.closeInfo() };
window.addEventListener('keydown', (event) => {
  const top = topOverlay();
  if (event.key === 'Escape' && top) ESCAPE_CLOSERS[top.id]();
});
window.addEventListener('keydown', jumpToListEnd);
bindShortcuts({
  'Ctrl+N': () => window.startNewEntry(),
  'Ctrl+F': () => focusSearchField(byId('search')),
  'Alt+ArrowUp': (event) => moveFocusedCard(event, -1),
  'Alt+ArrowDown': (event) => moveFocusedCard(event, 1),
}, { blocked: overlayIsOpen });

// Fields whose text the Edit menu's Undo takes back.
const NOT_TEXT_INPUTS = new Set(['button', 'checkbox', 'radio', 'submit', 'reset', 'file', 'range', 'color', 'image']);
const editsText = (element) => element instanceof HTMLTextAreaElement || element?.isContentEditable
  || (element instanceof HTMLInputElement && !NOT_TEXT_INPUTS.has(element.type));

// The Edit menu's Undo (Ctrl+Z) asks here first: with no dialog open and no text field focused, it
// takes a standing offer to undo a deletion. Otherwise (false) the text fields' own undo runs.
window.takeUndo = () => !overlayIsOpen() && !editsText(document.activeElement) && takeStandingOffer();

document.addEventListener('DOMContentLoaded', () => {
  drawIcons();
  renderList();
});

document.addEventListener('DOMContentLoaded', () => {
  byId('btnGenerate')?.addEventListener('click', generatePassword);
});

document.addEventListener('DOMContentLoaded', async () => {
  const host = bridge();
  if (host?.core) {
    try {
      const version = await host.core.invoke('get_app_version');
      for (const node of document.querySelectorAll('.app-version-text')) node.textContent = String(version);
    } catch (error) {
      console.error(LOG.versionError, error);
    }
  } else {
    console.warn(LOG.noHost);
  }
  // Icons, cards and version are on screen with the next frame: what the start-up benchmark
  // measures against other programs.
  requestAnimationFrame(() => performance.mark('quillbox:interactive'));
  initConfig();
  renderList();
});
