// The password strength estimate and its five levels, without a window.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { estimateStrength, generatedStrength, strengthLevel } from '../../src/password-strength.js';

const WEAK = 0;
const FAIRLY_WEAK = 1;
const FAIR = 2;
const STRONG = 3;
const VERY_STRONG = 4;

test('the levels step at 28, 40, 60 and 80 bits', () => {
  const cases = [[0, WEAK], [27.9, WEAK], [28, FAIRLY_WEAK], [39.9, FAIRLY_WEAK], [40, FAIR], [59.9, FAIR], [60, STRONG], [79.9, STRONG], [80, VERY_STRONG], [500, VERY_STRONG]];
  for (const [bits, level] of cases) assert.equal(strengthLevel(bits), level, `${bits} bits`);
});

test('the empty password has no level', () => {
  assert.deepEqual(estimateStrength(''), { bits: 0, level: null });
});

test('passwords built from what guessers try first are weak, however long or mixed they look', () => {
  const weak = [
    'password', 'Password', 'PASSWORD', 'P@ssw0rd', 'p4$$w0rd', 'Password1!', 'iloveyou', 'trustno1',
    '12345678', '1234567890', 'abcdefgh', '87654321', 'zyxwvuts', 'qwertyuiop', 'asdfghjkl', 'poiuytrewq', 'qwerty123',
    'aaaaaaaaaaaa', '111111111111', 'abcabcabcabc', 'passwordpassword', 'hello2024', 'sakura1995', 'Dragon2000',
  ];
  for (const password of weak) {
    const { bits, level } = estimateStrength(password);
    assert.equal(level, WEAK, `${password}: ${bits.toFixed(1)} bits`);
  }
});

test('random characters count by the classes they are drawn from', () => {
  const cases = [
    ['xkqmvbzr', 8 * Math.log2(26)],
    ['xk9qm2vb', 8 * Math.log2(36)],
    ['xK9qM2vB', 8 * Math.log2(62)],
    ['xK9#mQ2$vL', 10 * Math.log2(95)],
    ['wé9ñ', 4 * Math.log2(26 + 10 + 96)],
  ];
  for (const [password, bits] of cases) assert.ok(Math.abs(estimateStrength(password).bits - bits) < 1e-9, password);
});

test('each level is reached by a password of its kind', () => {
  const cases = [
    ['k3Jq', WEAK],
    ['k3Jq9a', FAIRLY_WEAK],
    ['k3Jq9aZ!', FAIR],
    ['k3Jq9aZ!x7B#', STRONG],
    ['k3Jq9aZ!x7B#cV2nL5&w', VERY_STRONG],
  ];
  for (const [password, level] of cases) assert.equal(estimateStrength(password).level, level, password);
});

test('a common word inside a random password costs little, the rest still counts', () => {
  const plain = estimateStrength('Xq7#password').bits;
  assert.ok(plain < estimateStrength('Xq7#kzvmrtbw').bits - 20, `${plain} bits`);
  assert.ok(plain > estimateStrength('password').bits + 20, `${plain} bits`);
});

test('one more random character never lowers the estimate', () => {
  let password = '';
  let previous = 0;
  for (const character of 'aB3$kL9@zQ7!mN5#') {
    password += character;
    const { bits } = estimateStrength(password);
    assert.ok(bits >= previous, `${password}: ${bits} after ${previous}`);
    previous = bits;
  }
});

test('very long passwords are estimated too', () => {
  const long = 'k3Jq9aZ!x7B#cV2nL5&w'.repeat(30) + 'tail';
  assert.equal(estimateStrength(long).level, VERY_STRONG);
  assert.equal(estimateStrength('a'.repeat(1000)).level, VERY_STRONG);
});

test('a generated password is rated by its length and pool: bits = length × log2(pool)', () => {
  const cases = [
    [8, 36, 41.36, FAIR],
    [12, 36, 62.04, STRONG],
    [8, 62, 47.63, FAIR],
    [10, 62, 59.54, FAIR],
    [12, 62, 71.45, STRONG],
    [8, 88, 51.68, FAIR],
    [12, 88, 77.51, STRONG],
  ];
  for (const [length, pool, bits, level] of cases) {
    const strength = generatedStrength(length, pool);
    assert.ok(Math.abs(strength.bits - bits) < 0.01, `${length} of ${pool}: ${strength.bits}`);
    assert.equal(strength.level, level, `${length} of ${pool}`);
  }
});
