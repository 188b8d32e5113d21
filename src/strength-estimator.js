// The strength estimate of a typed password: the guesses an attacker who tries common passwords,
// words and names (English and Japanese, as typed in Latin letters), keyboard walks, runs, repeats,
// dates and letters written as digits needs for it, by the zxcvbn estimator. The account's own
// service name and user ID count as words the attacker knows, so a password built from them rates
// weak. Building the estimator's dictionaries takes a while and much memory: this module runs in
// the strength worker, loaded the first time a password is rated, and builds them on the first
// rating, so the worker answers what needs no rating (the report's other findings) before that.
import { ZxcvbnFactory } from '@zxcvbn-ts/core';
import * as common from '@zxcvbn-ts/language-common';
import * as english from '@zxcvbn-ts/language-en';
import * as japanese from '@zxcvbn-ts/language-ja';

import { NO_STRENGTH, strengthFromGuesses } from './password-strength.js';

// The Japanese lists carry the same names as the English ones; suffixed, both are kept.
const japaneseDictionary = Object.fromEntries(
  Object.entries(japanese.dictionary).map(([name, words]) => [`${name}-ja`, words]),
);

// Each letter-for-symbol variant the estimator tries costs a pass over every dictionary, and the
// report rates every password of the list. Three substitutions already find the common words
// written with digits and symbols ("p4$$w0rd", "m0nk3y12", "1l0v3y0u" rate as with eight);
// random printable passwords, which offer many more, rate a third faster.
const LETTER_SUBSTITUTIONS_TRIED = 3;

let estimator = null;

function builtEstimator() {
  estimator ??= new ZxcvbnFactory({
    dictionary: { ...common.dictionary, ...english.dictionary, ...japaneseDictionary },
    graphs: common.adjacencyGraphs,
    translations: japanese.translations,
    l33tMaxSubstitutions: LETTER_SUBSTITUTIONS_TRIED,
  });
  return estimator;
}

// `userInputs`: texts the attacker is assumed to know (the account's service name and user ID);
// empty ones are left out.
export function estimateStrength(password, userInputs = []) {
  if (password === '') return NO_STRENGTH;
  const known = userInputs.filter((input) => typeof input === 'string' && input !== '');
  return strengthFromGuesses(builtEstimator().check(password, known).guessesLog10);
}
