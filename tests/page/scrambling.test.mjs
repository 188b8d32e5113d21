// Stored passwords without a window: known passwords against their known stored values for one
// key, values that are not Base64 read as they stand, and the characters the scrambler refuses.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { scrambler, unscramblableCharacters } from '../../src/scrambling.js';

const { scramble, unscramble, isScrambled } = scrambler('AbcdEfghIjklMno');

test('a password is stored as its units combined with the key\'s, repeating, in Base64, and read back', () => {
  const cases = [
    ['', ''],
    ['A', 'AA=='],
    ['abc', 'IAAA'],
    // Longer than the key: the key starts again at the 16th unit.
    ['AbcdEfghIjklMnoA', 'AAAAAAAAAAAAAAAAAAAAAA=='],
    ['p@ss word!', 'MSIQF2URCBotSw=='],
    // Units up to 255 are stored too.
    ['é ü', 'qEKf'],
  ];
  for (const [password, stored] of cases) {
    assert.equal(scramble(password), stored, JSON.stringify(password));
    assert.equal(unscramble(stored), password, `read back: ${JSON.stringify(stored)}`);
  }
});

test('a stored value that is not Base64 reads as it stands (a password an import kept clear)', () => {
  for (const stored of ['my secret!', 'a', 'abc=d', '秘密']) assert.equal(unscramble(stored), stored);
});

test('the characters a password may not hold are named once each, whole, in the order they come', () => {
  const cases = [
    ['', []],
    ['plain ASCII and Latin-1 ÿé', []],
    ['abcあ😀あé', ['あ', '😀']],
    ['Ā', ['Ā']],
    ['暗証番号１２３４', ['暗', '証', '番', '号', '１', '２', '３', '４']],
  ];
  for (const [password, refused] of cases) assert.deepEqual(unscramblableCharacters(password), refused, password);
});

test('a value is taken for scrambled only when it is Base64 as written and reads back without control characters', () => {
  const cases = [
    ['', true],
    [scramble('p@ss word!'), true],
    [scramble('é ü'), true],
    ['MSIQF2URCBotSw', false, 'padding missing'],
    ['MSIQF2URCBotSw==\n', false, 'a line end after it'],
    ['IAB=', false, 'bits left over that btoa never sets'],
    ['QQ==', false, 'reads back as a control character'],
    ['my secret!', false, 'not Base64'],
    ['Hunter22', false, 'Base64 by chance, reads back with control characters'],
  ];
  for (const [stored, expected, why] of cases) assert.equal(isScrambled(stored), expected, why ?? stored);
});
