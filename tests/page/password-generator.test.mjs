// The entry form's generator without a window: known draws give known passwords, and the pool
// each choice of options draws from, told by the characters at its ends.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { generatePassword } from '../../src/password-generator.js';

// A source that gives `draws` in turn and records each bound it was asked for.
function scriptedSource(draws) {
  const bounds = [];
  const next = (bound) => {
    bounds.push(bound);
    const draw = draws[bounds.length - 1];
    assert.ok(draw >= 0 && draw < bound, `draw ${draw} within [0, ${bound})`);
    return draw;
  };
  return { next, bounds };
}

test('the first draw sets the length, 8 to 12; each further draw picks a character of the pool', () => {
  const cases = [
    {
      why: 'the form\'s default (upper case on, symbols off): the pool\'s first and last characters',
      options: { upperCase: true, symbols: false },
      draws: [0, 0, 25, 26, 35, 36, 61, 1, 60],
      expected: { password: 'az09AZbY', poolSize: 62 },
    },
    {
      why: 'both off: letters and digits only',
      options: { upperCase: false, symbols: false },
      draws: [4, 35, 34, 0, 26, 12, 13, 14, 15, 16, 17, 18, 19],
      expected: { password: '98a0mnopqrst', poolSize: 36 },
    },
    {
      why: 'symbols without upper case: the symbols follow the digits',
      options: { upperCase: false, symbols: true },
      draws: [1, 36, 37, 61, 0, 35, 50, 48, 44, 40],
      expected: { password: '!@?a9[-(%', poolSize: 62 },
    },
    {
      why: 'both on: upper case, then symbols',
      options: { upperCase: true, symbols: true },
      draws: [2, 62, 87, 36, 61, 73, 74, 75, 76, 77, 78],
      expected: { password: '!?AZ+-=[]{', poolSize: 88 },
    },
  ];
  for (const { why, options, draws, expected } of cases) {
    const source = scriptedSource(draws);
    assert.deepEqual(generatePassword(options, source.next), expected, why);
    assert.deepEqual(source.bounds, [5, ...Array(expected.password.length).fill(expected.poolSize)], `${why}: the bounds asked for`);
  }
});

test('the platform\'s secure source gives passwords of every length from 8 to 12 and nothing outside the pool', () => {
  const passwords = Array.from({ length: 300 }, () => generatePassword({ upperCase: false, symbols: false }).password);
  assert.deepEqual([...new Set(passwords.map((password) => password.length))].sort((a, b) => a - b), [8, 9, 10, 11, 12]);
  for (const password of passwords) assert.match(password, /^[a-z0-9]+$/);
});
