// The rules of the master password protection that need no window: telling a sealed list from a
// plain one, how long a try waits after wrong passwords, the inactivity lock's choices, what the
// user reads for each answer of the host's sealed store, and when a new master password may be set.

export const SEALED_FORMAT = 'quillbox-sealed';

// Whether a stored `accounts` value is a sealed list. The value itself says so, so a list sealed
// elsewhere in this format and placed in storage starts locked.
export function isSealedText(raw) {
  if (typeof raw !== 'string' || !raw.trimStart().startsWith('{')) return false;
  try {
    const value = JSON.parse(raw);
    return value !== null && typeof value === 'object' && !Array.isArray(value) && value.format === SEALED_FORMAT;
  } catch {
    return false;
  }
}

// Wrong tries in a row that cost nothing; from then on every further try waits this much longer.
export const FREE_TRIES = 5;
export const TRY_DELAY_STEP_MS = 3000;
export const TRY_DELAY_MAX_MS = 60000;

// How long the next try waits after `failures` wrong passwords in a row.
export function unlockDelayMs(failures) {
  if (failures < FREE_TRIES) return 0;
  return Math.min((failures - FREE_TRIES + 1) * TRY_DELAY_STEP_MS, TRY_DELAY_MAX_MS);
}

// Minutes without input after which the list locks; 0 is off.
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
  wait: (seconds) => `パスワードを続けて間違えたため、あと${seconds}秒お待ちください`,
  emptyPassword: 'マスターパスワードを入力してください',
  mismatch: '2つの入力が一致しません',
  sameAsCurrent: '新しいマスターパスワードが現在のものと同じです',
};

// The host's rejection texts, by their names in host/src/services/vault_texts.hpp (a test of the
// page, tests/page/vault-rules.test.mjs, holds each to the host's text of that name), as the user
// reads them. The host's other texts ("locked", "unavailable") read as a failure with the text.
export const HOST_REJECTIONS = {
  not_opened: 'vault: the master password does not open the sealed list',
  damaged: 'vault: the sealed list is damaged: ',
  unknown_version: 'vault: unknown sealed list version ',
  out_of_memory: 'vault: not enough memory to derive the key',
  empty_password: 'vault: the master password is empty',
};
const REJECTIONS = [
  [HOST_REJECTIONS.not_opened, VAULT_TEXT.wrongPassword],
  [HOST_REJECTIONS.damaged, VAULT_TEXT.damaged],
  [HOST_REJECTIONS.unknown_version, VAULT_TEXT.unknownVersion],
  [HOST_REJECTIONS.out_of_memory, VAULT_TEXT.outOfMemory],
  [HOST_REJECTIONS.empty_password, VAULT_TEXT.emptyPassword],
];

export function vaultMessage(error) {
  const text = typeof error === 'string' ? error : String(error?.message ?? error);
  const known = REJECTIONS.find(([prefix]) => text.startsWith(prefix));
  return known ? known[1] : VAULT_TEXT.failed(text);
}

export const isWrongPassword = (error) => vaultMessage(error) === VAULT_TEXT.wrongPassword;

// Why `first` and `second` cannot become the new master password, or null when they can.
export function newPasswordProblem(first, second, current = null) {
  if (first === '') return VAULT_TEXT.emptyPassword;
  if (first !== second) return VAULT_TEXT.mismatch;
  if (current !== null && first === current) return VAULT_TEXT.sameAsCurrent;
  return null;
}
