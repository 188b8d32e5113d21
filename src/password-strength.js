// The strength of a password, as the number of bits an attacker has to guess, and the five-step
// meter under the entry form's password field that shows it.
//
// A typed password is split into the parts a guesser tries first (common passwords and words, also
// with capitals and letters written as digits or symbols, runs like "abcd" or "4321", keyboard
// rows, years, and stretches that say again what came shortly before, like "aaaa" or "abcabc");
// each part costs the guesses for its kind and every other character the guesses over the
// character classes the password uses. The cheapest split is the estimate. The whole password is
// split, however long: it is estimated on every key press, so each pattern finder looks at every
// character only a bounded number of times. A password the generator made is rated by what the
// generator drew: its length times the bits of one character of its pool.
//
// Everything up to the meter's drawing is pure.

// Bits from which the levels 1 to 4 start; below the first is level 0 (weak).
const LEVEL_FLOORS = [28, 40, 60, 80];
const LEVEL_COLOURS = ['#dc2626', '#ea580c', '#ca8a04', '#16a34a', '#0f766e'];

const CHARACTER_CLASSES = [
  { pattern: /[a-z]/, size: 26 },
  { pattern: /[A-Z]/, size: 26 },
  { pattern: /[0-9]/, size: 10 },
  { pattern: /[\x20-\x2f\x3a-\x40\x5b-\x60\x7b-\x7e]/, size: 33 }, // space and ASCII symbols
  { pattern: /[^\x20-\x7e]/, size: 96 }, // anything else, counted like the Latin-1 letters
];

// Passwords and words people choose most, the most common first.
const COMMON_WORDS = [
  'password', 'qwerty', 'iloveyou', 'admin', 'welcome', 'monkey', 'dragon', 'letmein', 'football',
  'baseball', 'master', 'sunshine', 'princess', 'shadow', 'superman', 'trustno1', 'hello', 'freedom',
  'whatever', 'login', 'starwars', 'secret', 'pokemon', 'pikachu', 'doraemon', 'naruto', 'sakura',
  'michael', 'jordan', 'charlie', 'batman', 'soccer', 'hockey', 'killer', 'pepper', 'ginger',
  'summer', 'winter', 'spring', 'autumn', 'flower', 'cookie', 'chocolate', 'computer', 'internet',
  'google', 'apple', 'amazon', 'facebook', 'twitter', 'tokyo', 'osaka', 'japan', 'nihon', 'test',
  'guest', 'root', 'user', 'changeme', 'default', 'pass', 'love', 'quillbox',
];
// The words letter by letter: a node's `next` maps a letter to the node after it, and a node
// that ends a word holds the word's rank.
const WORD_TREE = { next: new Map() };
COMMON_WORDS.forEach((word, index) => {
  let node = WORD_TREE;
  for (const letter of word) {
    if (!node.next.has(letter)) node.next.set(letter, { next: new Map() });
    node = node.next.get(letter);
  }
  node.rank = index + 1;
});

// Digits and symbols written for letters.
const LEET = new Map([['@', 'a'], ['4', 'a'], ['3', 'e'], ['1', 'i'], ['!', 'i'], ['0', 'o'], ['$', 's'], ['5', 's'], ['7', 't'], ['+', 't']]);

// Runs step through one of these alphabets, keyboard walks along one of these rows.
const RUN_ALPHABETS = ['abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', '0123456789'];
const SHORTEST_RUN = 3;
const KEYBOARD_ROWS = ['1234567890-=', '!@#$%^&*()_+', 'qwertyuiop[]', 'asdfghjkl;\'', 'zxcvbnm,./'];
const KEYBOARD_STARTS = KEYBOARD_ROWS.reduce((sum, row) => sum + row.length, 0);
const SHORTEST_WALK = 4;

// Where each character stands in `rows`: which row, and where in it.
const placesIn = (rows) => new Map(rows.flatMap((row, group) => [...row].map((character, index) => [character, { group, index }])));
const RUN_PLACES = placesIn(RUN_ALPHABETS);
const KEY_PLACES = placesIn(KEYBOARD_ROWS);

// A stretch said again is found from its first two characters, as they were or one code up or
// down. It counts from three characters on, or from two when it says again the block right before
// it ("aa", "abab"): two characters farther back come up again too often by chance.
const COPY_OPENING = 2;
const SHORTEST_COPY = 3;
const COPY_SHIFTS = [0, 1, -1];

const YEAR = /^(19|20)\d\d$/;
const YEARS = 200;

const log2 = Math.log2;

function poolSize(text) {
  return CHARACTER_CLASSES.reduce((sum, { pattern, size }) => (pattern.test(text) ? sum + size : sum), 0);
}

// Lower case, one UTF-16 unit for one, so that places in it are places in `text` (a few
// capitals, such as "İ", lower to two units; they stay as they are).
function lowerInPlace(text) {
  let lower = '';
  for (let n = 0; n < text.length; n++) {
    const character = text[n].toLowerCase();
    lower += character.length === 1 ? character : text[n];
  }
  return lower;
}

// Bits for the capitals of a common word: none, a first or every letter capital, or any mix.
function capitalBits(word) {
  const capitals = [...word].filter((character) => character !== character.toLowerCase()).length;
  if (capitals === 0) return 0;
  if (capitals === word.length || (capitals === 1 && word[0] !== word[0].toLowerCase())) return 1;
  return capitals;
}

// Calls `found(end, rank)` for each common word that `text` spells from `start`.
function wordsFrom(text, start, found) {
  let node = WORD_TREE;
  for (let end = start + 1; end <= text.length; end++) {
    node = node.next.get(text[end - 1]);
    if (node === undefined) return;
    if (node.rank !== undefined) found(end, node.rank);
  }
}

// Common words as written, in any case, or with digits and symbols for some of their letters.
function wordMatches(password) {
  const lower = lowerInPlace(password);
  let plain = '';
  for (let n = 0; n < lower.length; n++) plain += LEET.get(lower[n]) ?? lower[n];
  const matches = [];
  const match = (start, end, rank, substituted) =>
    matches.push({ start, end, bits: log2(rank + 1) + capitalBits(password.slice(start, end)) + substituted });
  for (let start = 0; start < lower.length; start++) {
    const written = new Set();
    wordsFrom(lower, start, (end, rank) => {
      written.add(end);
      match(start, end, rank, 0);
    });
    wordsFrom(plain, start, (end, rank) => {
      if (written.has(end)) return;
      let substituted = 0;
      for (let n = start; n < end; n++) if (lower[n] !== plain[n]) substituted++;
      match(start, end, rank, substituted);
    });
  }
  return matches;
}

// Stretches of at least `shortest` characters that step by one through one row of `places`, the
// same way all along; `bitsFor(length, backwards, row)` is the cost of one. Each longest stretch
// is offered whole, from each of its places to its end, and from its start to each of its places,
// so that a split may give its ends to the parts around it.
function steppedMatches(text, places, shortest, bitsFor) {
  const placed = Array.from({ length: text.length }, (_, n) => places.get(text[n]));
  const stepInto = (n) => {
    const before = placed[n - 1];
    const after = placed[n];
    return before && after && before.group === after.group ? after.index - before.index : 0;
  };
  const matches = [];
  let start = 0;
  while (start + shortest <= text.length) {
    const step = stepInto(start + 1);
    let end = start + 1;
    if (Math.abs(step) === 1) while (end < text.length && stepInto(end) === step) end++;
    if (end - start < shortest) {
      start++;
      continue;
    }
    const match = (from, to) => ({ start: from, end: to, bits: bitsFor(to - from, step < 0, placed[start].group) });
    for (let from = start; from + shortest <= end; from++) matches.push(match(from, end));
    for (let to = start + shortest; to < end; to++) matches.push(match(start, to));
    start = end - 1;
  }
  return matches;
}

// Runs of letters or digits stepping by one, up or down: "abcd", "9876".
function runMatches(password) {
  return steppedMatches(password, RUN_PLACES, SHORTEST_RUN,
    (length, backwards, alphabet) => log2(RUN_ALPHABETS[alphabet].length) + log2(length) + (backwards ? 1 : 0));
}

// Stretches along a keyboard row, either way: "qwer", "lkjh".
function keyboardMatches(password) {
  return steppedMatches(lowerInPlace(password), KEY_PLACES, SHORTEST_WALK,
    (length, backwards) => log2(KEYBOARD_STARTS) + log2(length) + (backwards ? 1 : 0));
}

// Stretches that say again what stood `distance` characters before them, overlapping or not, as
// it was or with every character one code up or down: "aaaa" is "a" and three characters copied
// from one back, "abcabcab" is "abc" and five copied from three back, "a1b2c3" is "a1" and four
// copied from two back one up, "aaabbb" is "aaa" and three copied from three back one up. A copy
// costs its distance, how many times it says that block, the first time included (a part of the
// block counting as part of a time), and a bit for the way it shifts.
//
// A copy is looked for from the first and the last earlier place whose two characters it starts
// with (shifted back), and the longest is followed; inside it that copy goes on, so each character
// is compared only a bounded number of times.
function copyMatches(password) {
  const codes = Array.from({ length: password.length }, (_, n) => password.charCodeAt(n));
  const opening = (start, shift) => String.fromCharCode(codes[start] - shift, codes[start + 1] - shift);
  const firstSeen = new Map();
  const lastSeen = new Map();
  const follow = (start, distance, shift) => {
    let end = start;
    while (end < codes.length && codes[end] - codes[end - distance] === shift) end++;
    return { distance, shift, end };
  };
  const longestFrom = (start) => {
    let longest = { end: start };
    for (const shift of COPY_SHIFTS) {
      for (const earlier of [lastSeen.get(opening(start, shift)), firstSeen.get(opening(start, shift))]) {
        if (earlier === undefined) continue;
        const copy = follow(start, start - earlier, shift);
        const length = copy.end - start;
        if ((length >= SHORTEST_COPY || length >= copy.distance) && copy.end > longest.end) longest = copy;
      }
    }
    return longest;
  };
  const matches = [];
  let copy = { end: 0 };
  for (let start = 0; start + COPY_OPENING <= password.length; start++) {
    if (copy.end - start < COPY_OPENING) copy = longestFrom(start);
    const seen = opening(start, 0);
    if (!firstSeen.has(seen)) firstSeen.set(seen, start);
    lastSeen.set(seen, start);
    if (copy.end - start < COPY_OPENING) continue;
    const { distance, shift, end } = copy;
    matches.push({ start, end, bits: log2(distance) + log2((distance + end - start) / distance) + (shift === 0 ? 0 : 1) });
  }
  return matches;
}

function yearMatches(password) {
  const matches = [];
  for (let start = 0; start + 4 <= password.length; start++) {
    if (YEAR.test(password.slice(start, start + 4))) matches.push({ start, end: start + 4, bits: log2(YEARS) });
  }
  return matches;
}

// The cheapest split of `text` into patterns and single characters.
function cheapestBits(text) {
  const characterBits = log2(Math.max(poolSize(text), 1));
  const endingAt = Array.from({ length: text.length + 1 }, () => []);
  for (const find of [wordMatches, runMatches, keyboardMatches, copyMatches, yearMatches]) {
    for (const match of find(text)) endingAt[match.end].push(match);
  }
  const best = [0];
  for (let end = 1; end <= text.length; end++) {
    best[end] = best[end - 1] + characterBits;
    for (const match of endingAt[end]) best[end] = Math.min(best[end], best[match.start] + match.bits);
  }
  return best[text.length];
}

export function strengthLevel(bits) {
  return LEVEL_FLOORS.filter((floor) => bits >= floor).length;
}

const strength = (bits) => ({ bits, level: strengthLevel(bits) });

// `level` is null for the empty password, which has no strength to show.
export function estimateStrength(password) {
  if (password === '') return { bits: 0, level: null };
  return strength(cheapestBits(password));
}

// A password of `length` characters, each drawn evenly from a pool of `poolSize`.
export function generatedStrength(length, poolSize) {
  return strength(length * log2(poolSize));
}

// Fills the meter's five steps up to the level, in the level's colour, and writes `label`.
export function drawStrengthMeter(meter, label, { level }, text) {
  const steps = meter.querySelectorAll('.strength-step');
  steps.forEach((step, index) => {
    step.style.background = level !== null && index <= level ? LEVEL_COLOURS[level] : '';
  });
  meter.setAttribute('aria-valuenow', String(level === null ? 0 : level + 1));
  meter.setAttribute('aria-valuetext', text);
  label.textContent = text;
}
