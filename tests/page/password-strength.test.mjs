// The password strength estimate and its five levels, without a window: the estimator the strength
// worker runs, with its dictionaries, and the levels the meter and the report show.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { NO_STRENGTH, generatedStrength, isWeak, strengthFromGuesses, strengthLevel } from '../../src/password-strength.js';
import { estimateStrength } from '../../src/strength-estimator.js';

const WEAK = 0;
const FAIRLY_WEAK = 1;
const FAIR = 2;
const STRONG = 3;
const VERY_STRONG = 4;

test('the levels step at a thousand, a million, a hundred million and ten thousand million guesses', () => {
  const cases = [[0, WEAK], [2.99, WEAK], [3, FAIRLY_WEAK], [5.99, FAIRLY_WEAK], [6, FAIR], [7.99, FAIR], [8, STRONG], [9.99, STRONG], [10, VERY_STRONG], [40, VERY_STRONG]];
  for (const [guessesLog10, level] of cases) assert.equal(strengthLevel(guessesLog10), level, `10^${guessesLog10} guesses`);
  assert.equal(Math.round(strengthFromGuesses(6).bits), 20, 'a million guesses are about 20 bits');
  assert.deepEqual([WEAK, FAIRLY_WEAK, FAIR, VERY_STRONG].map((level) => isWeak({ level })), [true, true, false, false]);
  assert.equal(isWeak(NO_STRENGTH), false, 'the empty password is not called weak');
});

test('the empty password has no level', () => {
  assert.deepEqual(estimateStrength(''), NO_STRENGTH);
  assert.deepEqual(estimateStrength('', ['Mail', 'me']), NO_STRENGTH);
});

test('known passwords rate at the levels of their kind', () => {
  const cases = [
    // a common password with a digit, a name with a year, a keyboard row
    ['password1', [], WEAK],
    ['tarou1985', [], FAIRLY_WEAK],
    ['qwertyuiop', [], WEAK],
    ['P@ssw0rd', [], WEAK],
    // common words with digits and symbols for letters, up to four of them
    ['p4$$w0rd', [], WEAK],
    ['1l0v3y0u', [], WEAK],
    ['m0nk3y12', [], FAIRLY_WEAK],
    // a word with digits for letters among random symbols: the estimator finds only part of it
    ['Tr0ub4dor&3', [], VERY_STRONG],
    // the account's own service name or user ID as the password, or built from them
    ['Tarnwick2024', ['Tarnwick', 'taro@example.jp'], FAIRLY_WEAK],
    ['taro.example', ['Mail', 'taro.example'], WEAK],
    ['Rakuten', ['Rakuten', 'me'], WEAK],
    // four words with spaces, in English and in Japanese written in Latin letters
    ['correct horse battery staple', [], VERY_STRONG],
    ['anpan kitsune yokohama denwa', [], VERY_STRONG],
    // a long repeat of a short block
    ['ab12'.repeat(20), [], FAIRLY_WEAK],
    ['x'.repeat(300), [], FAIRLY_WEAK],
    // Japanese: a common word in Latin letters, a kana word said again, a short word, a sentence
    ['sakura', [], FAIRLY_WEAK],
    ['さくらさくらさくらさくら', [], FAIRLY_WEAK],
    ['すし', [], WEAK],
    ['わたしのなまえはたろうです', [], VERY_STRONG],
    // random characters
    ['k3Jq9aZ!x7B#', [], VERY_STRONG],
  ];
  for (const [password, userInputs, level] of cases) {
    const strength = estimateStrength(password, userInputs);
    assert.equal(strength.level, level, `${password.slice(0, 40)} (${strength.bits.toFixed(1)} bits)`);
  }
});

test('the service name and user ID count only as the account\'s own words', () => {
  // Without them the same passwords are not weak: the user inputs are what makes them so.
  assert.equal(isWeak(estimateStrength('Tarnwick2024')), false);
  assert.equal(isWeak(estimateStrength('Tarnwick2024', ['Tarnwick', 'taro@example.jp'])), true);
  assert.equal(isWeak(estimateStrength('taro.example')), false);
  // Empty fields and ones that are not text are left out rather than matched.
  assert.equal(estimateStrength('k3Jq9aZ!x7B#', ['', null, 7]).level, VERY_STRONG);
});

test('a generated password keeps the rating of its length and the pool it was drawn from', () => {
  const cases = [
    [8, 36, 41.36, VERY_STRONG],
    [12, 88, 77.51, VERY_STRONG],
    [2, 36, 10.34, FAIRLY_WEAK],
    [1, 10, 3.32, WEAK],
  ];
  for (const [length, pool, bits, level] of cases) {
    const strength = generatedStrength(length, pool);
    assert.ok(Math.abs(strength.bits - bits) < 0.01, `${length} of ${pool}: ${strength.bits}`);
    assert.equal(strength.level, level, `${length} of ${pool}`);
  }
});
