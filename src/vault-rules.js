// The rules of the master password protection that need no window: telling a sealed list from a
// plain one, the inactivity lock's choices (the host reads them from the settings file), and what
// the user reads for each answer of the host's vault service.

export const SEALED_FORMAT = 'quillbox-sealed';

// Whether a stored `accounts` value is a sealed list (the form the last release kept there).
export function isSealedText(raw) {
  if (typeof raw !== 'string' || !raw.trimStart().startsWith('{')) return false;
  try {
    const value = JSON.parse(raw);
    return value !== null && typeof value === 'object' && !Array.isArray(value) && value.format === SEALED_FORMAT;
  } catch {
    return false;
  }
}

// The records of a readable list found in local storage beside the protected one (`decode` gives
// the list a stored text holds, or null), or null when there is nothing to offer: no value, an
// empty or unreadable list, or a sealed one.
export function strayRecords(raw, decode) {
  if (typeof raw !== 'string' || isSealedText(raw)) return null;
  const list = decode(raw);
  return Array.isArray(list) && list.length > 0 ? list : null;
}

// The protected list with the stray records added after it, but for those it already holds as they are.
export function mergedList(records, stray) {
  const held = new Set(records.map((record) => JSON.stringify(record)));
  return [...records, ...stray.filter((record) => !held.has(JSON.stringify(record)))];
}

// Minutes without input after which the host locks the list; 0 is off.
export const AUTO_LOCK_CHOICES = [0, 1, 5, 15, 60];
export const DEFAULT_AUTO_LOCK_MINUTES = 5;

// The settings object's choice, or the default for a missing or unknown value.
export function autoLockMinutes(settings) {
  const chosen = settings?.autoLockMinutes;
  return AUTO_LOCK_CHOICES.includes(chosen) ? chosen : DEFAULT_AUTO_LOCK_MINUTES;
}

export const VAULT_TEXT = {
  wrongPassword: 'マスターパスワードが違います',
  damaged: '保存されているデータが壊れているため開けません。データは書き換えずにそのまま残してあります。',
  unknownVersion: 'このバージョンのアプリでは開けない形式で保存されています。データは書き換えずにそのまま残してあります。',
  outOfMemory: 'メモリが足りないため、ロックを解除できませんでした',
  failed: (reason) => `処理できませんでした: ${reason}`,
};

// The host's rejection texts, by their names in host/src/services/vault_texts.hpp (a test of the
// page, tests/page/vault-rules.test.mjs, holds each to the host's text of that name), as the user
// reads them; `cancelled` is the user closing the host's dialog. The host's other texts read as a
// failure with the text.
export const HOST_REJECTIONS = {
  not_opened: 'vault: the master password does not open the sealed list',
  damaged: 'vault: the sealed list is damaged: ',
  unknown_version: 'vault: unknown sealed list version ',
  out_of_memory: 'vault: not enough memory to derive the key',
  cancelled: 'vault: cancelled',
};
const REJECTIONS = [
  [HOST_REJECTIONS.not_opened, VAULT_TEXT.wrongPassword],
  [HOST_REJECTIONS.damaged, VAULT_TEXT.damaged],
  [HOST_REJECTIONS.unknown_version, VAULT_TEXT.unknownVersion],
  [HOST_REJECTIONS.out_of_memory, VAULT_TEXT.outOfMemory],
];

const errorText = (error) => (typeof error === 'string' ? error : String(error?.message ?? error));

export function vaultMessage(error) {
  const text = errorText(error);
  const known = REJECTIONS.find(([prefix]) => text.startsWith(prefix));
  return known ? known[1] : VAULT_TEXT.failed(text);
}

// The user closed the host's dialog: nothing changed, and nothing needs saying.
export const isCancelled = (error) => errorText(error) === HOST_REJECTIONS.cancelled;
