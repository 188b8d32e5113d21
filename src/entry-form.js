// The entry form: a new record, or the one being edited (held by its identity, account-store.js),
// its fields, the generated password and the strength meter, and saving it.
//
// Exports: `openModal`, `closeModal`, `startNewEntry`, `editRecord(id)`, `handleSubmit(event)`,
// `resetEntryForm`, and `attachEntryForm` to bind the form's own controls.
import { add, recordOf, replace } from './account-store.js';
import { afterNextFrame } from './frames.js';
import { recordGone, showStoredChange } from './list-window.js';
import { drawIcons } from './icons.js';
import { hideOverlay, showOverlay } from './overlay-focus.js';
import { attachPasswordReveal, maskPassword } from './password-field.js';
import { generatePassword } from './password-generator.js';
import { NO_STRENGTH, drawStrengthMeter, generatedStrength } from './password-strength.js';
import { rateStrength } from './strength-client.js';
import { fieldText } from './record-fields.js';
import { unscramblableCharacters } from './scrambling.js';
import { scramblePassword, unscramblePassword } from './stored-password.js';
import { TEXT, errorText, strengthText } from './texts.js';

const byId = (id) => document.getElementById(id);

// The identity of the record being edited (null for a new one), whether a save is under way, and
// the last generated password with the size of the pool it was drawn from (rated by that pool for
// as long as it stands unchanged in the field).
const form = { editing: null, saving: false, generated: null };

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

function drawPasswordStrength(strength) {
  drawStrengthMeter(byId('passStrength'), byId('passStrengthLabel'), strength, strengthText(strength));
}

// A typed password is rated by the strength worker, with the entry's service name and user ID as
// words an attacker knows; a rating that arrives after the fields have changed again is dropped.
// Until the first rating arrives the meter keeps what it showed. A password the form would refuse
// is rated so, whatever its estimate.
function showPasswordStrength() {
  const password = byId('fPass').value;
  if (unscramblableCharacters(password).length > 0) {
    drawStrengthMeter(byId('passStrength'), byId('passStrengthLabel'), { level: 0 }, TEXT.strengthRefused);
    return;
  }
  if (password === '') return drawPasswordStrength(NO_STRENGTH);
  if (form.generated?.password === password) {
    return drawPasswordStrength(generatedStrength(password.length, form.generated.poolSize));
  }
  const userInputs = [byId('fService').value, byId('fId').value];
  const stillShown = () => byId('fPass').value === password
    && byId('fService').value === userInputs[0] && byId('fId').value === userInputs[1];
  rateStrength(password, userInputs).then(
    (strength) => stillShown() && drawPasswordStrength(strength),
    () => stillShown() && drawPasswordStrength(NO_STRENGTH),
  );
}

export function resetEntryForm() {
  byId('entryForm').reset();
  for (const id of ['fService', 'fId', 'fPass', 'fMemo']) byId(id).value = '';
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

export const openModal = () => showOverlay(byId('modal'));

export function closeModal() {
  hideOverlay(byId('modal'));
  maskPassword();
}

export function startNewEntry() {
  resetEntryForm();
  openModal();
}

export function editRecord(id) {
  const record = recordOf(id);
  if (!record) {
    recordGone();
    return;
  }
  form.editing = id;
  byId('modalTitle').textContent = TEXT.editTitle;
  byId('fService').value = fieldText(record, 'service');
  byId('fId').value = fieldText(record, 'id');
  byId('fPass').value = unscramblePassword(fieldText(record, 'pass'));
  byId('fMemo').value = fieldText(record, 'memo');
  maskPassword();
  clearPassError();
  showPasswordStrength();
  openModal();
}

// A record being edited is replaced where it stands now; a new one, or one no longer there, is
// added last. Only the card of that record is drawn anew.
export async function handleSubmit(event) {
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
    const replaced = form.editing === null ? { gone: true } : replace(form.editing, record);
    const stored = replaced.gone ? add(record) : replaced;
    form.editing = null;
    await stored.written;
    resetEntryForm();
    // Drawn before the form closes, so the focus goes back to the card as it is drawn now.
    showStoredChange(stored.before, stored.after, stored.change);
    await afterNextFrame();
    closeModal();
  } catch (error) {
    // Refused before anything changed (a full store): the form stays open with what was typed.
    console.error(error);
    alert(TEXT.changeNotSaved + errorText(error));
  } finally {
    form.saving = false;
  }
}

// Binds the form's own controls: the password field's check, reveal and strength meter, and the
// generator's button (once the document is loaded).
export function attachEntryForm() {
  const field = byId('fPass');
  field?.addEventListener('input', clearPassError);
  if (field && byId('btnRevealPass')) attachPasswordReveal(field, byId('btnRevealPass'), TEXT.revealPassword, drawIcons);
  field?.addEventListener('input', showPasswordStrength);
  // The service name and the user ID count in the rating too.
  for (const id of ['fService', 'fId']) byId(id)?.addEventListener('input', showPasswordStrength);
  document.addEventListener('DOMContentLoaded', () => {
    byId('btnGenerate')?.addEventListener('click', fillGeneratedPassword);
  });
}
