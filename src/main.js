// The page's entry: the window operations the markup and the cards call (thin wrappers over the
// modules beside this one), the flows that change the stored list (save, delete and its undo,
// CSV import and export) and the start-up.
import { donationUrl } from './build-settings.js';
import { hideOverlay, overlayIsOpen, setFocusReplacement, showOverlay, topOverlay } from './overlay-focus.js';
import { decodeCsvBytes } from './csv-encoding.js';
import { drawStrengthMeter, estimateStrength, generatedStrength } from './password-strength.js';
import { offerUndo, takeStandingOffer, UNDO_OFFER_MS, withdrawUndo } from './undo-delete.js';
import { describeImport, planCsvImport, questionTexts } from './csv-import-plan.js';
import { askImportQuestion, attachImportQuestion, withdrawImportQuestion } from './import-question.js';
import { attachSearchField, focusSearchField, prepareSearch } from './search.js';
import { bindShortcuts } from './shortcuts.js';
import { bindMarkupActions } from './markup-actions.js';
import { afterInsertion, afterRemoval } from './revealed-positions.js';
import { attachPasswordReveal, maskPassword } from './password-field.js';
import { attachStorageNotice } from './storage-notice.js';
import { finishPendingWrites } from './pending-writes.js';
import { host } from './host.js';
import { LOG, TEXT, errorText, strengthText } from './texts.js';
import { fieldText, locateRecord } from './record-fields.js';
import {
  mirrorText, readAccounts, storeAccounts, storedAccountsValue, writePlainText, writeSealedText,
} from './storage.js';
import { isScrambledPassword, scramblePassword, unscramblePassword } from './stored-password.js';
import { unscramblableCharacters } from './scrambling.js';
import { accountsToCsv, readCsvRows } from './csv.js';
import { generatePassword } from './password-generator.js';
import { copyText, showToast } from './toast.js';
import { drawIcons } from './icons.js';
import { followRecords, showPasswordRevealed } from './card-view.js';
import {
  focusListFromSearch, jumpToListEnd, recordGone, recordSearchTexts, renderList, sameControlNow,
  scheduleCardWindowFit, showSearchResults, showStoredChange, shownAccounts, toggleCard,
} from './list-window.js';
import { moveFocusedCard, startPhysicalDrag } from './card-drag.js';
import { currentSettings, initConfig, saveSettings, toggleTheme } from './settings.js';
import { attachVault, confirmUnprotectedExport, lockNow } from './vault.js';
import { infoPanel } from './info-panels.js';

const CSV_FILTERS = [{ name: 'CSV', extensions: ['csv'] }];

const byId = (id) => document.getElementById(id);

// The entry form: the record being edited ({ position, record }, null for a new one), whether a
// save is under way, the last generated password with the size of the pool it was drawn from
// (rated by that pool for as long as it stands unchanged in the field), and the fields' values as
// the form opened with them.
const form = { editing: null, saving: false, generated: null, opened: null };

const FORM_FIELDS = ['fService', 'fId', 'fPass', 'fMemo'];
const formValues = () => FORM_FIELDS.map((id) => byId(id).value).join('\u0000');

// Whether closing the form now throws away what the user typed: it is open, not being saved, and
// holds other values than it opened with.
const formHoldsUnsavedInput = () =>
  !byId('modal').classList.contains('hidden') && !form.saving && formValues() !== form.opened;
// The deletion being confirmed ({ position, record }) and whether it is under way.
const deletion = { target: null, running: false };

// Resolves once the next frame has been drawn. Redrawing the list and closing an overlay over it
// (which restyles the whole list as it stops being inert) each take tens of milliseconds; done in
// frames of their own, neither holds the window for the time of both.
const afterNextFrame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));

// ---------------------------------------------------------------------------
// The cards' operations
// ---------------------------------------------------------------------------

window.copyText = copyText;
window.toggleCard = toggleCard;
window.startPhysicalDrag = startPhysicalDrag;

window.togglePass = (event, position) => {
  event.stopPropagation();
  if (!byId(`pass-text-${position}`) || !byId(`pass-icon-${position}`)) return;
  const record = readAccounts()[position];
  if (record) showPasswordRevealed(position, record);
  else recordGone();
};

// ---------------------------------------------------------------------------
// Entry form and saving
// ---------------------------------------------------------------------------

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

// A password the form would refuse is rated so, whatever its estimate.
function showPasswordStrength() {
  const password = byId('fPass').value;
  if (unscramblableCharacters(password).length > 0) {
    drawStrengthMeter(byId('passStrength'), byId('passStrengthLabel'), { level: 0 }, TEXT.strengthRefused);
    return;
  }
  const strength = form.generated?.password === password
    ? generatedStrength(password.length, form.generated.poolSize)
    : estimateStrength(password);
  const text = strengthText(strength);
  drawStrengthMeter(byId('passStrength'), byId('passStrengthLabel'), strength, text);
}

function resetEntryForm() {
  byId('entryForm').reset();
  for (const id of FORM_FIELDS) byId(id).value = '';
  byId('optCase').checked = true;
  byId('optSymbol').checked = false;
  byId('modalTitle').textContent = TEXT.newEntryTitle;
  form.editing = null;
  maskPassword();
  clearPassError();
  showPasswordStrength();
}

function fillGeneratedPassword() {
  form.generated = generatePassword({ upperCase: byId('optCase').checked, symbols: byId('optSymbol').checked });
  byId('fPass').value = form.generated.password;
  clearPassError();
  showPasswordStrength();
}

window.openModal = () => {
  form.opened = formValues();
  showOverlay(byId('modal'));
};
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
    recordGone();
    return;
  }
  form.editing = { position, record };
  byId('modalTitle').textContent = TEXT.editTitle;
  byId('fService').value = fieldText(record, 'service');
  byId('fId').value = fieldText(record, 'id');
  byId('fPass').value = unscramblePassword(fieldText(record, 'pass'));
  byId('fMemo').value = fieldText(record, 'memo');
  maskPassword();
  clearPassError();
  showPasswordStrength();
  window.openModal();
};

// A record being edited is replaced where it stands now (found again if the list changed
// meanwhile); a new one, or one no longer found, is added last. Only the card of that record is
// drawn anew.
window.handleSubmit = async (event) => {
  event.preventDefault();
  if (form.saving) return;
  const password = byId('fPass').value;
  const unusable = unscramblableCharacters(password);
  if (unusable.length) {
    showPassError(unusable);
    return;
  }
  const record = {
    service: byId('fService').value,
    id: byId('fId').value,
    pass: scramblePassword(password),
    memo: byId('fMemo').value,
  };
  form.saving = true;
  try {
    const before = readAccounts();
    const accounts = before.slice();
    const position = form.editing ? locateRecord(accounts, form.editing.position, form.editing.record) : -1;
    const change = position >= 0
      ? { at: position, removed: 1, inserted: 1 }
      : { at: accounts.length, removed: 0, inserted: 1 };
    accounts.splice(change.at, change.removed, record);
    const mirrored = storeAccounts(accounts);
    form.editing = null;
    await mirrored;
    resetEntryForm();
    // Drawn before the form closes, so the focus goes back to the card as it is drawn now.
    showStoredChange(before, accounts, change);
    await afterNextFrame();
    window.closeModal();
  } finally {
    form.saving = false;
  }
};

// ---------------------------------------------------------------------------
// Deletion and its undo
// ---------------------------------------------------------------------------

window.deleteItem = (position) => {
  const record = readAccounts()[position];
  if (!record) {
    recordGone();
    return;
  }
  deletion.target = { position, record };
  byId('delName').textContent = fieldText(record, 'service');
  showOverlay(byId('delConfirm'));
};

window.closeDelete = () => {
  hideOverlay(byId('delConfirm'));
  deletion.target = null;
};

async function confirmDelete() {
  if (deletion.target === null || deletion.running) return;
  deletion.running = true;
  try {
    const before = readAccounts();
    const position = locateRecord(before, deletion.target.position, deletion.target.record);
    let removed = null;
    if (position >= 0) {
      const accounts = before.slice();
      [removed] = accounts.splice(position, 1);
      const mirrored = storeAccounts(accounts);
      followRecords((revealed) => afterRemoval(revealed, position));
      await mirrored;
      showStoredChange(before, accounts, { at: position, removed: 1, inserted: 0 });
    } else {
      recordGone();
    }
    await afterNextFrame();
    window.closeDelete();
    if (removed) offerToRestore(removed, position);
  } finally {
    deletion.running = false;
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
  const before = readAccounts();
  const at = Math.min(position, before.length);
  const accounts = before.slice();
  accounts.splice(at, 0, record);
  const mirrored = storeAccounts(accounts);
  followRecords((revealed) => afterInsertion(revealed, at));
  await mirrored;
  showStoredChange(before, accounts, { at, removed: 0, inserted: 1 });
  showToast(TEXT.restored);
  // The undo button that had the focus is gone: the focus goes to the record that came back.
  if (document.activeElement === document.body) byId(`card-${at}`)?.querySelector('[role="button"]')?.focus();
}

// ---------------------------------------------------------------------------
// Settings, CSV export and import
// ---------------------------------------------------------------------------

window.toggleTheme = toggleTheme;

window.openSettings = () => {
  const panel = byId('settingsModal');
  showOverlay(panel);
  drawIcons(panel);
};

window.closeSettings = () => hideOverlay(byId('settingsModal'));

window.exportData = async () => {
  const bridge = host();
  if (!bridge) return;
  if (!(await confirmUnprotectedExport())) return;
  try {
    const text = accountsToCsv(readAccounts());
    const filePath = await bridge.dialog.save({ filters: CSV_FILTERS, defaultPath: 'accounts.csv' });
    if (!filePath) return;
    await bridge.fs.writeTextFile(filePath, text);
    window.closeSettings();
    alert(TEXT.exportDone);
  } catch (error) {
    console.error(error);
    alert(TEXT.exportFailed + errorText(error));
  }
};

const IMPORT_SCRAMBLING = { scramble: scramblePassword, unscramble: unscramblePassword, isScrambled: isScrambledPassword };

// The import's plan for `rows`, once the user has answered its questions; null when one was
// answered no.
async function planWithAnswers(rows) {
  const answers = {};
  for (;;) {
    const plan = planCsvImport(readAccounts(), rows, IMPORT_SCRAMBLING, answers);
    if (!plan.ask) return plan;
    if (!(await askImportQuestion(questionTexts(plan, TEXT.importQuestion)))) return null;
    answers[plan.ask] = true;
  }
}

window.importData = async () => {
  const bridge = host();
  if (!bridge) return;
  try {
    const filePath = await bridge.dialog.open({ multiple: false, filters: CSV_FILTERS });
    if (!filePath) return;
    const decoded = decodeCsvBytes(await bridge.fs.readFile(filePath));
    if (decoded.failure) throw new Error(TEXT.csvEncoding[decoded.failure]);
    const rows = readCsvRows(decoded.text);
    // A frame between reading the file and storing its records: each holds the window for tens of
    // milliseconds with a long file.
    await afterNextFrame();
    const imported = await planWithAnswers(rows);
    if (!imported) return;
    await storeAccounts(readAccounts().concat(imported.records));
    renderList();
    window.closeSettings();
    alert(describeImport(imported.report, TEXT.importReport));
  } catch (error) {
    console.error(error);
    alert(TEXT.importFailed + errorText(error));
  }
};

// ---------------------------------------------------------------------------
// Information panels, addresses and quitting
// ---------------------------------------------------------------------------

window.showAppInfo = (kind) => {
  const panel = byId('infoModal');
  const title = byId('infoTitle');
  const body = byId('infoBody');
  if (!panel || !title || !body) return;
  const chosen = infoPanel(kind);
  title.textContent = chosen.title;
  body.replaceChildren(chosen.body);
  showOverlay(panel);
  body.scrollTop = 0;
};

window.closeInfo = () => hideOverlay(byId('infoModal'));

// The host calls this when the user quits and waits, bounded, for its promise: it settles once
// every copy in Documents and every config.json write the page has decided on has settled.
window.finishPendingWrites = finishPendingWrites;

window.openUrl = async (url) => {
  try {
    await host().shell.open(url);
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

// ---------------------------------------------------------------------------
// Locking (master password protection, vault.js)
// ---------------------------------------------------------------------------

// Every dialog closes and the list leaves the page; true when the entry form held input that is
// thrown away (not when it was unchanged, or being saved as the lock came).
function dropListFromPage() {
  const formWasOpen = formHoldsUnsavedInput();
  window.closeModal();
  resetEntryForm();
  window.closeDelete();
  window.closeInfo();
  window.closeSettings();
  withdrawUndo();
  withdrawImportQuestion();
  byId('search').value = '';
  showSearchResults('');
  renderList();
  return formWasOpen;
}

// File → Lock (Ctrl+L) and the desktop's screen saver ask for this through the host.
window.lockNow = lockNow;

// The window operations the markup's controls call (see markup-actions.js).
const MARKUP_OPERATIONS = [
  'openSettings', 'closeSettings', 'toggleTheme', 'startNewEntry', 'closeModal', 'handleSubmit', 'closeDelete',
  'exportData', 'importData', 'showAppInfo', 'closeInfo',
];

function clearSearch() {
  const field = byId('search');
  field.value = '';
  showSearchResults('');
  field.focus();
}

bindMarkupActions(document, MARKUP_OPERATIONS);
attachImportQuestion();
byId('btnConfirmDelete')?.addEventListener('click', confirmDelete);
setFocusReplacement(sameControlNow);
byId('btnDonate')?.addEventListener('click', () => window.openUrl(donationUrl));
if (byId('storageNotice')) attachStorageNotice(byId('storageNotice'), byId('storageNoticeText'), byId('btnDismissNotice'));
if (byId('search')) {
  attachSearchField(byId('search'), {
    onQuery: showSearchResults,
    toList: focusListFromSearch,
    onFocus: () => prepareSearch(shownAccounts(), recordSearchTexts),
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
// The master password dialogs close themselves (vault.js); the unlock screen never closes by a key.
const ESCAPE_CLOSERS = { ...OVERLAY_CLOSERS, infoModal: () => window.closeInfo() };
window.addEventListener('keydown', (event) => {
  const top = topOverlay();
  if (event.key === 'Escape' && top) ESCAPE_CLOSERS[top.id]?.();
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

// While the stored list is sealed, the page starts on the unlock screen and renders no list.
attachVault({
  storedValue: storedAccountsValue,
  plainText: () => mirrorText(readAccounts()),
  storeSealed: writeSealedText,
  storePlain: writePlainText,
  onUnlocked: renderList,
  onLocked: dropListFromPage,
  settings: currentSettings,
  saveSettings,
  showToast,
});

document.addEventListener('DOMContentLoaded', () => {
  drawIcons();
  renderList();
});

document.addEventListener('DOMContentLoaded', () => {
  byId('btnGenerate')?.addEventListener('click', fillGeneratedPassword);
});

document.addEventListener('DOMContentLoaded', async () => {
  const bridge = host();
  if (bridge?.core) {
    try {
      const version = await bridge.core.invoke('get_app_version');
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
