// The page's entry: the window operations the markup, the host and the tests call (thin wrappers
// over the modules beside this one), the account store's persistence and the start-up. The entry
// form is entry-form.js, deletion and its undo deletion.js, CSV export and import csv-transfer.js.
import { donationUrl } from './build-settings.js';
import { attachPersistence, recordOf, snapshot, subscribe } from './account-store.js';
import { overlayIsOpen, setFocusReplacement, topOverlay, hideOverlay, showOverlay } from './overlay-focus.js';
import { takeStandingOffer } from './undo-delete.js';
import { attachImportQuestion } from './import-question.js';
import { attachSearchField, focusSearchField, prepareSearch } from './search.js';
import { bindShortcuts } from './shortcuts.js';
import { bindMarkupActions } from './markup-actions.js';
import { attachStorageNotice } from './storage-notice.js';
import { finishPendingWrites } from './pending-writes.js';
import { host } from './host.js';
import { LOG } from './texts.js';
import { mirrorText, plainPersistence } from './storage.js';
import { exportCsv, importCsv } from './csv-transfer.js';
import { copyText, showToast } from './toast.js';
import { drawIcons } from './icons.js';
import { setCardActions, showPasswordRevealed } from './card-view.js';
import { scheduleCardWindowFit, shownList } from './card-window.js';
import {
  cardOfRecord, focusListFromSearch, jumpToListEnd, recordGone, recordSearchTexts, refreshList, renderList,
  sameControlNow, showSearchResults, toggleCard,
} from './list-window.js';
import { moveFocusedCard, startPhysicalDrag } from './card-drag.js';
import { currentSettings, initConfig, saveSettings, toggleTheme } from './settings.js';
import { attachStrayList, closeStrayList, offerStrayList } from './stray-list.js';
import { attachVault, lockNow, vaultReady } from './vault.js';
import { protectedPersistence } from './vault-state.js';
import { infoPanel } from './info-panels.js';
import {
  attachPasswordReport, closePasswordReport, followListChange, openPasswordReport,
} from './password-report.js';
import { fieldText } from './record-fields.js';
import { unscramblePassword } from './stored-password.js';
import {
  attachEntryForm, closeModal, editRecord, handleSubmit, openModal, startNewEntry,
} from './entry-form.js';
import { askToDelete, closeDelete, confirmDelete } from './deletion.js';

const byId = (id) => document.getElementById(id);

// The account list is read and stored through the store; while a master password protects it,
// through the sealing (vault-state.js).
attachPersistence(protectedPersistence(plainPersistence));

// ---------------------------------------------------------------------------
// The cards' operations: the cards call them with their record's identity; the window's names take
// a position, as the host and the tests call them.
// ---------------------------------------------------------------------------

function revealPassword(id) {
  const card = cardOfRecord(id);
  if (!card?.querySelector('[id^="pass-text-"]') || !card.querySelector('[id^="pass-icon-"]')) return;
  const record = recordOf(id);
  if (record) showPasswordRevealed(card, id, record);
  else recordGone();
}

setCardActions({ toggle: toggleCard, reveal: revealPassword, edit: editRecord, remove: askToDelete, startDrag: startPhysicalDrag });

// The identity of the record at `position` now, or of the card there.
const identityAt = (position) => snapshot().ids[position];
const identityOfCardAt = (position) => {
  const card = byId(`card-${position}`);
  return card ? Number(card.dataset.record) : undefined;
};

window.copyText = copyText;
window.toggleCard = (position) => toggleCard(identityOfCardAt(position));
window.startPhysicalDrag = (event, position) => startPhysicalDrag(event, identityOfCardAt(position));
window.togglePass = (event, position) => {
  event.stopPropagation();
  revealPassword(identityOfCardAt(position));
};

window.openModal = openModal;
window.closeModal = closeModal;
window.startNewEntry = startNewEntry;
window.handleSubmit = handleSubmit;
window.editItem = (position) => {
  const id = identityAt(position);
  if (id === undefined) recordGone();
  else editRecord(id);
};
window.deleteItem = (position) => {
  const id = identityAt(position);
  if (id === undefined) recordGone();
  else askToDelete(id);
};
window.closeDelete = closeDelete;

// ---------------------------------------------------------------------------
// Settings, CSV export and import (csv-transfer.js)
// ---------------------------------------------------------------------------

window.toggleTheme = toggleTheme;

window.openSettings = () => {
  const panel = byId('settingsModal');
  showOverlay(panel);
  drawIcons(panel);
};

window.closeSettings = () => hideOverlay(byId('settingsModal'));

window.exportData = () => exportCsv(window.closeSettings);
window.importData = () => importCsv(window.closeSettings);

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

// ---------------------------------------------------------------------------
// Password report (password-report.js): rows keyed by record identity
// ---------------------------------------------------------------------------

window.openPasswordReport = () => {
  window.closeSettings();
  openPasswordReport();
};
window.closePasswordReport = closePasswordReport;

if (byId('healthModal')) {
  attachPasswordReport({
    overlay: byId('healthModal'),
    status: byId('healthStatus'),
    summary: byId('healthSummary'),
    rows: byId('healthRows'),
    breachButton: byId('btnBreachCheck'),
  }, {
    entries: () => {
      const { records, ids } = snapshot();
      return records.map((record, position) => ({
        key: ids[position],
        service: fieldText(record, 'service'),
        id: fieldText(record, 'id'),
        password: unscramblePassword(fieldText(record, 'pass')),
      }));
    },
    openEntry: editRecord,
  });
  subscribe(followListChange);
}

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
  healthModal: () => window.closePasswordReport(),
};

// File → Lock (Ctrl+L) and the lock button ask the host, which locks and ends this page.
window.lockNow = lockNow;

// The window operations the markup's controls call (see markup-actions.js).
const MARKUP_OPERATIONS = [
  'openSettings', 'closeSettings', 'toggleTheme', 'startNewEntry', 'closeModal', 'handleSubmit', 'closeDelete',
  'exportData', 'importData', 'showAppInfo', 'closeInfo', 'openPasswordReport', 'closePasswordReport',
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
    onFocus: () => prepareSearch(shownList().records, recordSearchTexts),
  });
}
byId('btnClearSearch')?.addEventListener('click', clearSearch);
attachEntryForm();
byId('list')?.addEventListener('scroll', scheduleCardWindowFit, { passive: true });
if (byId('list')) new ResizeObserver(scheduleCardWindowFit).observe(byId('list'));

window.addEventListener('click', (event) => {
  const target = event.target;
  if (target instanceof Element && Object.hasOwn(OVERLAY_CLOSERS, target.id)) OVERLAY_CLOSERS[target.id]();
});

// Escape closes the overlay on top, one per press: the one beneath takes the input again.
const ESCAPE_CLOSERS = { ...OVERLAY_CLOSERS, infoModal: () => window.closeInfo(), strayList: closeStrayList };
window.addEventListener('keydown', (event) => {
  const top = topOverlay();
  if (event.key === 'Escape' && top) ESCAPE_CLOSERS[top.id]?.();
});
window.addEventListener('keydown', jumpToListEnd);
bindShortcuts({
  'Ctrl+N': () => window.startNewEntry(),
  'Ctrl+F': () => focusSearchField(byId('search')),
  'Ctrl+Shift+H': () => window.openPasswordReport(),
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

attachStrayList({
  storedText: plainPersistence.read,
  decodeText: plainPersistence.decodeText,
  forgetStored: plainPersistence.forgetStored,
  showToast,
});

// While the host keeps the list protected, the page renders it once the host has handed it over.
attachVault({
  plainText: () => mirrorText(snapshot().records),
  storeSealed: plainPersistence.writeSealed,
  storePlain: plainPersistence.writePlain,
  onUnlocked: () => {
    renderList();
    offerStrayList();
  },
  settings: currentSettings,
  saveSettings,
  showToast,
});

document.addEventListener('DOMContentLoaded', () => {
  drawIcons();
  renderList();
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
  await vaultReady;
  // Icons, cards and version are on screen with the next frame: what the start-up benchmark
  // measures against other programs.
  requestAnimationFrame(() => performance.mark('quillbox:interactive'));
  initConfig();
  // The page's rule: the list drawn again once the settings are read; unchanged, nothing is redrawn.
  refreshList();
});
