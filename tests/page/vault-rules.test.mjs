// The master password protection's rules, without a window.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';

import {
  autoLockMinutes, DEFAULT_AUTO_LOCK_MINUTES, HOST_REJECTIONS, isCancelled, isSealedText, mergedList, strayRecords,
  VAULT_TEXT, vaultMessage,
} from '../../src/vault-rules.js';

const sealed = JSON.stringify({
  format: 'quillbox-sealed', version: 1,
  kdf: { algorithm: 'argon2id', opslimit: 3, memlimit: 67108864, salt: 'AAAAAAAAAAAAAAAAAAAAAA==' },
  cipher: 'xchacha20poly1305-ietf', nonce: 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA', ciphertext: 'AAAAAAAAAAAAAAAAAAAAAA==',
});

test('only a stored object of the sealed format counts as protected', () => {
  const cases = [
    [sealed, true, 'the sealed form'],
    [JSON.stringify(JSON.parse(sealed), null, 2), true, 'pretty-printed, as the mirror holds it'],
    [JSON.stringify({ ...JSON.parse(sealed), version: 2 }), true, 'a later version still counts, and then fails to open'],
    [`  ${sealed}`, true, 'leading white space'],
    ['[]', false, 'the plain list'],
    ['[{"service":"quillbox-sealed","id":"","pass":"","memo":""}]', false, 'a record naming the format'],
    ['{"format":"quillbox-sealed"', false, 'cut off: unreadable, not protected'],
    ['{"format":"other"}', false, 'another object'],
    ['null', false, 'JSON null'],
    [null, false, 'no stored value'],
  ];
  for (const [raw, expected, why] of cases) assert.equal(isSealedText(raw), expected, why);
});

test('the inactivity lock takes the stored choice, else five minutes', () => {
  assert.equal(DEFAULT_AUTO_LOCK_MINUTES, 5);
  for (const minutes of [0, 1, 5, 15, 60]) assert.equal(autoLockMinutes({ autoLockMinutes: minutes }), minutes);
  for (const settings of [{}, { autoLockMinutes: 2 }, { autoLockMinutes: '15' }, { autoLockMinutes: -1 }, null]) {
    assert.equal(autoLockMinutes(settings), 5, JSON.stringify(settings));
  }
});

test('every host answer reads as a message of its own, without repeating secrets', () => {
  const cases = [
    ['vault: the master password does not open the sealed list', VAULT_TEXT.wrongPassword],
    ['vault: the sealed list is damaged: "nonce" is not Base64', VAULT_TEXT.damaged],
    ['vault: unknown sealed list version 2', VAULT_TEXT.unknownVersion],
    [new Error('vault: not enough memory to derive the key'), VAULT_TEXT.outOfMemory],
    ['Command vault:unlock not allowed by ACL', VAULT_TEXT.failed('Command vault:unlock not allowed by ACL')],
  ];
  for (const [error, message] of cases) assert.equal(vaultMessage(error), message);
  assert.ok(isCancelled('vault: cancelled'), 'a closed dialog says nothing');
  assert.ok(!isCancelled('vault: not allowed while locked'));
});

// The host's one list of rejection texts, read from its header: name → text.
function hostRejectionTexts() {
  const header = readFileSync(new URL('../../host/src/services/vault_texts.hpp', import.meta.url), 'utf8');
  const texts = new Map();
  for (const [, name, text] of header.matchAll(/constexpr std::string_view (\w+) = "((?:[^"\\]|\\.)*)";/g)) {
    texts.set(name, JSON.parse(`"${text}"`));
  }
  return texts;
}

test("the page's table of the host's rejection texts is the host's own list", () => {
  const host = hostRejectionTexts();
  assert.ok(host.size >= 5, 'the header is read');
  for (const [name, text] of Object.entries(HOST_REJECTIONS)) {
    assert.equal(text, host.get(name), `vault_texts::${name}`);
  }
  // Every text the host has is either told apart by the page or read as a failure with its text.
  const readAsFailure = ['not_allowed', 'waiting', 'unavailable', 'file_failed', 'nothing_to_hand_over'];
  for (const [name, text] of host) {
    if (readAsFailure.includes(name)) assert.equal(vaultMessage(text), VAULT_TEXT.failed(text), name);
    else assert.ok(Object.hasOwn(HOST_REJECTIONS, name), `vault_texts::${name} has no message on the page`);
  }
});

test('a readable list beside the protected one is offered for merging only when it holds records', () => {
  const decode = (raw) => {
    try {
      const value = JSON.parse(raw);
      return Array.isArray(value) ? value : null;
    } catch {
      return null;
    }
  };
  const record = { service: 'Stray', id: 'left@example.com', pass: 'x', memo: '' };
  const cases = [
    [JSON.stringify([record]), [record], 'a readable list'],
    ['[]', null, 'an empty list: nothing to merge'],
    ['{"format":"quillbox-sealed"', null, 'damaged text'],
    [sealed, null, 'a sealed list is no readable one'],
    [null, null, 'no stored value'],
  ];
  for (const [raw, expected, why] of cases) assert.deepEqual(strayRecords(raw, decode), expected, why);
});

test('merging adds the stray records after the protected ones, but for those already held as they are', () => {
  const kept = { service: 'Kept', id: 'a', pass: 'p', memo: '' };
  const changed = { ...kept, memo: 'changed since' };
  const other = { service: 'Other', id: 'b', pass: 'q', memo: '' };
  assert.deepEqual(mergedList([kept], [kept, changed, other]), [kept, changed, other]);
  assert.deepEqual(mergedList([], [other, other]), [other, other], 'the stray list is taken as it is');
  assert.deepEqual(mergedList([kept, other], []), [kept, other]);
});
