// The account list's storage: the only code that touches local storage (`accounts`, and the
// copies of an unreadable value under `accountsBackup…`) and the copy of the list in Documents
// (passwords.json). It plugs in beneath the account store (account-store.js) as `plainPersistence`:
//
// - `read()` gives the stored `accounts` value as it is, or null.
// - `decode(text)` gives the list it holds, or [] when there is none or it cannot be read (an
//   unreadable value is then copied aside, see below).
// - `write(list)` replaces the stored list at once and returns { text, written }: the stored text
//   and a promise that settles (never rejects) once the copy in Documents is written or has failed;
//   a quit from the call on waits for that copy (pending-writes.js). It throws, storing nothing,
//   when the stored value is unreadable and no copy of it could be kept, or local storage refuses.
// - `writeSealed(text)` and `writePlain(text)`: the sealed object the host wrote to its vault.json
//   in the copy in Documents, with local storage emptied of the list (protection turned on, the
//   password changed, a change sealed), or the list in today's form again from its mirror text in
//   both places (protection turned off). The vault (vault-state.js) uses them; this module knows nothing
//   of it beyond telling a sealed value from an unreadable one (vault-rules.js).
// - `forgetStored()`: removes the stored `accounts` value (a readable list found beside the
//   protected one, once merged or discarded: stray-list.js).
//
// Every stored text passes through one pair: `encodeAccounts` (list → text) and `decodeAccounts`
// (text → list, or null when unreadable); the Documents copy's text is made by `mirrorText`.
//
// The Documents path is asked of the host once and kept until a write to it fails.
//
// An unreadable stored value is copied aside (a local-storage key, and a file named by its content
// in the app's data folder) before anything may replace it, and the user is told where.
import { host } from './host.js';
import { noteMirrorFailure, noteMirrorWritten } from './mirror-failures.js';
import { trackWrite } from './pending-writes.js';
import { showStorageNotice, withdrawStorageNotice } from './storage-notice.js';
import { LOG, TEXT, errorText } from './texts.js';
import { showToast } from './toast.js';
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
const storedAccountsValue = () => localStorage.getItem(ACCOUNTS_KEY);

function decodeStored(raw) {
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

// Stores the list's text in local storage. The engine refuses a value past its quota (about 5 MB
// per origin) and keeps the old one; that refusal becomes the user's message, so the change is
// refused before anything else changes.
function storeText(text) {
  try {
    localStorage.setItem(ACCOUNTS_KEY, text);
  } catch (error) {
    if (error?.name === 'QuotaExceededError') throw new Error(TEXT.storageFull);
    throw error;
  }
}

// Local storage, then the copy in Documents, decided in the same step, so a quit from then on
// waits for the copy.
function writeList(list) {
  guardUnreadable();
  const text = encodeAccounts(list);
  storeText(text);
  return { text, written: trackWrite(writeMirror(mirrorText(list))) };
}

// The sealed text the host wrote to its vault.json, in the copy in Documents: made when protection
// is turned on, the password changes, or a change is sealed. Local storage keeps no list beside it.
function writeSealedText(text) {
  guardUnreadable();
  localStorage.removeItem(ACCOUNTS_KEY);
  return trackWrite(writeMirror(text));
}

// The list in today's form again, from its mirror text: when protection is turned off.
function writePlainText(text) {
  const list = decodeAccounts(text);
  if (list === null) throw new Error(TEXT.lockedNoChange);
  storeText(encodeAccounts(list));
  return trackWrite(writeMirror(mirrorText(list)));
}

export const plainPersistence = {
  read: storedAccountsValue,
  decode: decodeStored,
  write: writeList,
  decodeText: decodeAccounts,
  mirrorText,
  writeSealed: writeSealedText,
  writePlain: writePlainText,
  forgetStored: () => localStorage.removeItem(ACCOUNTS_KEY),
};

// The path of passwords.json in Documents, asked of the host once and kept until a write fails.
let mirrorPath = null;

async function mirrorFilePath(bridge) {
  if (!mirrorPath) {
    mirrorPath = bridge.path.documentDir().then((folder) => bridge.path.join(folder, MIRROR_FILE));
    mirrorPath.catch(() => { mirrorPath = null; });
  }
  return mirrorPath;
}

// Never rejects. A failure is told to the user once per streak of failures, and a written copy
// withdraws that message.
async function writeMirror(text) {
  const bridge = host();
  if (!bridge) return;
  try {
    const filePath = await mirrorFilePath(bridge);
    await bridge.fs.writeTextFile(filePath, text);
    if (noteMirrorWritten()) withdrawStorageNotice('mirror');
    showToast(TEXT.saved);
    console.log(LOG.documentsSaved, filePath);
  } catch (error) {
    mirrorPath = null;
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
