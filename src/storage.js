// The account list's storage: the only code that touches local storage (`accounts`, and the
// copies of an unreadable value under `accountsBackup…`) and the copy of the list in Documents
// (passwords.json).
//
// - `readAccounts()` gives the stored list, or [] when there is none or it cannot be read.
// - `storeAccounts(list)` replaces the stored list at once and returns a promise that settles
//   (never rejects) once the copy in Documents is written or has failed; a quit from the call on
//   waits for that copy (pending-writes.js). It throws, storing nothing, when the stored value is
//   unreadable and no copy of it could be kept.
// - `storeMove(shown, from, to)` moves the record at position `from` to `to` and stores the list,
//   provided `to` is inside it and it is still `shown` in length and at `from`. Returns
//   { accounts, mirrored } (the list now, the copy's promise), { outside: true } or { gone: true }.
//
// Every stored text passes through one pair: `encodeAccounts` (list → text) and `decodeAccounts`
// (text → list, or null when unreadable); the Documents copy's text is made by `mirrorText`.
//
// While a master password protects the list (vault.js), the host keeps it sealed in its vault.json
// and the copy in Documents holds the same sealed object; local storage holds no list at all. The
// list is read from the text the host opened, and every change is sealed by the host first.
// Nothing is stored while locked.
//
// An unreadable stored value is copied aside (a local-storage key, and a file named by its content
// in the app's data folder) before anything may replace it, and the user is told where.
import { host } from './host.js';
import { noteMirrorFailure, noteMirrorWritten } from './mirror-failures.js';
import { trackWrite } from './pending-writes.js';
import { sameRecord, movedRecord } from './record-fields.js';
import { showStorageNotice, withdrawStorageNotice } from './storage-notice.js';
import { LOG, TEXT, errorText } from './texts.js';
import { showToast } from './toast.js';
import { openedText, sealText, vaultPhase } from './vault.js';
import { isSealedText } from './vault-rules.js';

const ACCOUNTS_KEY = 'accounts';
const ACCOUNTS_BACKUP_KEY = 'accountsBackup';
const MIRROR_FILE = 'passwords.json';

// The one unreadable value met last, and where copies of it were kept.
const unreadable = { value: null, copies: new Map() };

const isRecordList = (value) =>
  Array.isArray(value) && value.every((item) => item !== null && typeof item === 'object' && !Array.isArray(item));

const encodeAccounts = (list) => JSON.stringify(list);

function decodeAccounts(raw) {
  try {
    const value = JSON.parse(raw);
    return isRecordList(value) ? value : null;
  } catch {
    return null;
  }
}

export const mirrorText = (list) => JSON.stringify(list, null, 2);

// The stored `accounts` value as it is, or null.
export const storedAccountsValue = () => localStorage.getItem(ACCOUNTS_KEY);

export function readAccounts() {
  if (vaultPhase() !== 'off') return vaultPhase() === 'unlocked' ? decodeAccounts(openedText()) ?? [] : [];
  const raw = localStorage.getItem(ACCOUNTS_KEY);
  if (raw === null) return [];
  const list = decodeAccounts(raw);
  if (list) return list;
  preserveUnreadable(raw);
  return [];
}

// Throws, so nothing replaces it, while the stored value is unreadable and no copy of it is kept.
// A sealed value is no unreadable list: it is replaced only by its own next sealing, or by the
// list it opened to.
function guardUnreadable() {
  const raw = localStorage.getItem(ACCOUNTS_KEY);
  if (raw !== null && !isSealedText(raw) && decodeAccounts(raw) === null && !preserveUnreadable(raw)) {
    throw new Error(TEXT.corruptCopyMissing);
  }
}

function writeAccounts(list) {
  guardUnreadable();
  localStorage.setItem(ACCOUNTS_KEY, encodeAccounts(list));
}

// Local storage, then the copy in Documents, decided in the same step, so a quit from then on
// waits for the copy.
export function storeAccounts(list) {
  if (vaultPhase() !== 'off') return storeSealed(list);
  writeAccounts(list);
  return trackWrite(writeMirror(mirrorText(list)));
}

// The list is readable from the opened text at once; the sealed text reaches both places once the
// host has sealed it, each seal's answer in the order of the changes.
function storeSealed(list) {
  if (vaultPhase() !== 'unlocked') throw new Error(TEXT.lockedNoChange);
  const sealed = sealText(mirrorText(list));
  return trackWrite(sealed.then((text) => writeSealedText(text), (error) => {
    console.error(LOG.sealFailed, error);
    showStorageNotice('sealing', TEXT.sealFailed(errorText(error)));
  }));
}

// The sealed text the host wrote to its vault.json, in the copy in Documents; local storage keeps
// no list beside it.
export function writeSealedText(text) {
  guardUnreadable();
  localStorage.removeItem(ACCOUNTS_KEY);
  return trackWrite(writeMirror(text));
}

// The list in today's form again, from its mirror text: when protection is turned off.
export function writePlainText(text) {
  const list = decodeAccounts(text);
  if (list === null) throw new Error(TEXT.lockedNoChange);
  localStorage.setItem(ACCOUNTS_KEY, encodeAccounts(list));
  return trackWrite(writeMirror(mirrorText(list)));
}

export function storeMove(shown, from, to) {
  const accounts = readAccounts();
  if (to < 0 || to >= accounts.length) return { outside: true };
  if (accounts.length !== shown.length || !sameRecord(accounts[from], shown[from])) return { gone: true };
  const moved = movedRecord(accounts, from, to);
  return { accounts: moved, mirrored: storeAccounts(moved) };
}

// Never rejects. A failure is told to the user once per streak of failures, and a written copy
// withdraws that message.
async function writeMirror(text) {
  const bridge = host();
  if (!bridge) return;
  try {
    const folder = await bridge.path.documentDir();
    const filePath = await bridge.path.join(folder, MIRROR_FILE);
    await bridge.fs.writeTextFile(filePath, text);
    if (noteMirrorWritten()) withdrawStorageNotice('mirror');
    showToast(TEXT.saved);
    console.log(LOG.documentsSaved, filePath);
  } catch (error) {
    console.error(LOG.documentsFailed, error);
    if (noteMirrorFailure()) showStorageNotice('mirror', TEXT.mirrorFailed(errorText(error)));
  }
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

const copyTimestamp = () => new Date().toISOString().replace(/[-:]/g, '').replace(/\.\d+Z$/, 'Z');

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

async function contentTag(text) {
  const digest = await crypto.subtle.digest('SHA-256', new TextEncoder().encode(text));
  return Array.from(new Uint8Array(digest).slice(0, 8), (byte) => byte.toString(16).padStart(2, '0')).join('');
}

// Named by content, so finding the same value again on a later start writes no second file.
async function storeFileCopy(bridge, raw) {
  const folder = await bridge.path.appDataDir();
  if (!(await bridge.fs.exists(folder))) await bridge.fs.mkdir(folder);
  const filePath = await bridge.path.join(folder, `accounts-corrupt-${await contentTag(raw)}.json`);
  if (!(await bridge.fs.exists(filePath))) await bridge.fs.writeTextFile(filePath, raw);
  return filePath;
}

// Returns whether a copy of `raw` exists, so the value may be replaced.
function preserveUnreadable(raw) {
  const { copies } = unreadable;
  if (unreadable.value === raw) return copies.size > 0;
  unreadable.value = raw;
  copies.clear();
  const key = storeLocalCopy(raw);
  if (key) copies.set('storage', TEXT.corruptCopyInStorage(key));
  showUnreadableNotice();
  const bridge = host();
  if (bridge) {
    storeFileCopy(bridge, raw).then(
      (filePath) => {
        if (unreadable.value !== raw) return;
        copies.set('file', TEXT.corruptCopyInFile(filePath));
        showUnreadableNotice();
      },
      (error) => console.error(LOG.corruptCopyFailed, error),
    );
  }
  return copies.size > 0;
}

function showUnreadableNotice() {
  const { copies } = unreadable;
  showStorageNotice('corrupt', copies.size ? TEXT.corruptAccounts([...copies.values()]) : TEXT.corruptCopyMissing);
}
