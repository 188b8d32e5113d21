// The password strength estimate and its five levels, without a window.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { estimateStrength, generatedStrength, strengthLevel } from '../../src/password-strength.js';

const WEAK = 0;
const FAIRLY_WEAK = 1;
const FAIR = 2;
const STRONG = 3;
const VERY_STRONG = 4;

// `pattern` said again and again up to `length` characters.
const filled = (pattern, length) => pattern.repeat(Math.ceil(length / pattern.length)).slice(0, length);

const shown = (password) => (password.length > 40 ? `${password.slice(0, 40)}… (${password.length})` : password);

function assertLevels(cases) {
  for (const [password, level] of cases) {
    const strength = estimateStrength(password);
    assert.equal(strength.level, level, `${shown(password)}: ${strength.bits.toFixed(1)} bits`);
  }
}

// Passwords drawn like the generator's, from a fixed seed.
function drawnPasswords(pool, lengths, count) {
  let seed = 0x5eed;
  const next = () => {
    seed = (seed + 0x6d2b79f5) | 0;
    let mixed = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    mixed = (mixed + Math.imul(mixed ^ (mixed >>> 7), 61 | mixed)) ^ mixed;
    return ((mixed ^ (mixed >>> 14)) >>> 0) / 0x100000000;
  };
  return Array.from({ length: count }, (_, n) => {
    const length = lengths[n % lengths.length];
    return Array.from({ length }, () => pool[Math.floor(next() * pool.length)]).join('');
  });
}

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
    'a1b2c3d4e5', '1a2b3c4d', 'aabbccddeeff',
  ];
  assertLevels(weak.map((password) => [password, WEAK]));
});

test('a short pattern said again stays weak at any length', () => {
  const patterns = [
    // one character
    ['a', WEAK], ['Z', WEAK], ['7', WEAK], ['!', WEAK],
    // common words, also with capitals or with digits and symbols for letters
    ['password', WEAK], ['Password', WEAK], ['P@ssw0rd', WEAK], ['iloveyou', WEAK],
    // runs of letters and digits, either way
    ['abcdefghijklmnopqrstuvwxyz', WEAK], ['zyxwvutsrqponmlkjihgfedcba', WEAK], ['abcdef', WEAK], ['ABCDEFG', WEAK],
    ['0123456789', WEAK], ['9876543210', WEAK], ['123', WEAK],
    // keyboard rows, either way
    ['qwertyuiop', WEAK], ['asdfgh', WEAK], ['poiuytrewq', WEAK], ['zxcvbnm', WEAK], ['1234567890', WEAK], ['!@#$%^&*', WEAK],
    // mixtures of these
    ['password123qwerty', WEAK], ['abc123', WEAK], ['qwerty2024', WEAK], ['aaaa1234', WEAK], ['iloveyou2024', WEAK],
    ['a1b2c3', WEAK], ['aaabbbccc', WEAK],
    // a few random characters: what the block costs, and little for saying it again
    ['k3Jq', FAIRLY_WEAK], ['x!9Q', FAIRLY_WEAK],
  ];
  for (const length of [301, 1000, 10000]) {
    assertLevels(patterns.map(([pattern, level]) => [filled(pattern, length), level]));
  }
});

test('patterns count wherever they stand in a long password', () => {
  assertLevels([
    ['k3Jq9aZ!', FAIR],
    ['k3Jq9aZ!' + 'a'.repeat(10000), STRONG],
    ['password' + '1'.repeat(300), WEAK],
    ['a'.repeat(300) + 'password'.repeat(300), WEAK],
    ['x'.repeat(250) + 'qwertyuiop'.repeat(50), FAIRLY_WEAK],
    ['z'.repeat(260) + 'y'.repeat(260) + 'x'.repeat(260), WEAK],
  ]);
});

test('random characters count by the classes they are drawn from', () => {
  // The bits as the label shows them, whole.
  const cases = [
    ['xkqmvbzr', 37, FAIRLY_WEAK],
    ['xk9qm2vb', 41, FAIR],
    ['xK9qM2vB', 47, FAIR],
    ['xK9#mQ2$vL', 65, STRONG],
    ['wé9ñ', 28, FAIRLY_WEAK],
  ];
  for (const [password, bits, level] of cases) {
    const strength = estimateStrength(password);
    assert.deepEqual([Math.floor(strength.bits), strength.level], [bits, level], password);
  }
});

test('each level is reached by a password of its kind', () => {
  assertLevels([
    ['k3Jq', WEAK],
    ['k3Jq9a', FAIRLY_WEAK],
    ['k3Jq9aZ!', FAIR],
    ['k3Jq9aZ!x7B#', STRONG],
    ['k3Jq9aZ!x7B#cV2nL5&w', VERY_STRONG],
  ]);
});

test('random passwords of 16 characters and more from several classes stay strong', () => {
  assertLevels([
    ['Vq8#Lm2$Xr9!Tz4&', VERY_STRONG],
    ['p7Gx2Kq9Wm4Zt8Rb', VERY_STRONG],
    ['h4$Yq!8nR2@vL6^z', VERY_STRONG],
    ['k9x2m7q4v8z3b6w1', VERY_STRONG],
    ['mX3!qP9@zL2#vK8$wR5%', VERY_STRONG],
    ['Tr0ub4dor&3xQ9!zW2', VERY_STRONG],
    ['k3Jq9aZ!x7B#cV2nL5&w'.repeat(30) + 'tail', VERY_STRONG],
  ]);
  // The generator's pools; a chance repeat or run may cost a level, never more.
  const lower = 'abcdefghijklmnopqrstuvwxyz0123456789';
  const mixed = lower + 'ABCDEFGHIJKLMNOPQRSTUVWXYZ';
  for (const pool of [lower, mixed, mixed + '!@#$%^&*()_+-=[]{}|;:,.<>?']) {
    for (const password of drawnPasswords(pool, [16, 20, 24, 32], 400)) {
      const strength = estimateStrength(password);
      assert.ok(strength.level >= STRONG, `${password}: ${strength.bits.toFixed(1)} bits`);
    }
  }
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

test('letters whose lower case is longer than they are are estimated like any other', () => {
  assertLevels([
    ['İpassword', WEAK],
    ['İQWERTY', WEAK],
    ['İ'.repeat(300), WEAK],
    ['İk3Jq9aZ!x7B#cV2nL5&w', VERY_STRONG],
  ]);
});

test('a generated password keeps the rating of its length and the pool it was drawn from', () => {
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
