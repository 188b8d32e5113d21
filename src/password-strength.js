// The strength of a password, as the number of bits an attacker has to guess, and the five-step
// meter under the entry form's password field that shows it.
//
// A typed password is split into the parts a guesser tries first (common passwords and words, also
// with capitals and letters written as digits or symbols, runs like "abcd" or "4321", keyboard
// rows, one character or block repeated, years); each part costs the guesses for its kind and
// every other character the guesses over the character classes the password uses. The cheapest
// split is the estimate. A password the generator made is rated by what the generator drew:
// its length times the bits of one character of its pool.
//
// Everything up to the meter's drawing is pure.

// Bits from which the levels 1 to 4 start; below the first is level 0 (weak).
const LEVEL_FLOORS = [28, 40, 60, 80];
const LEVEL_COLOURS = ['#dc2626', '#ea580c', '#ca8a04', '#16a34a', '#0f766e'];

// Patterns are looked for in this many characters; the rest counts character by character.
const ANALYSED_LENGTH = 256;
// The longest block a repeat is looked for with.
const LONGEST_REPEATED_BLOCK = 32;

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
const WORD_RANKS = new Map(COMMON_WORDS.map((word, index) => [word, index + 1]));
const LONGEST_WORD = Math.max(...COMMON_WORDS.map((word) => word.length));

// Digits and symbols written for letters.
const LEET = new Map([['@', 'a'], ['4', 'a'], ['3', 'e'], ['1', 'i'], ['!', 'i'], ['0', 'o'], ['$', 's'], ['5', 's'], ['7', 't'], ['+', 't']]);

const KEYBOARD_ROWS = ['1234567890-=', '!@#$%^&*()_+', 'qwertyuiop[]', 'asdfghjkl;\'', 'zxcvbnm,./'];
const KEYBOARD_STARTS = KEYBOARD_ROWS.reduce((sum, row) => sum + row.length, 0);
const LONGEST_ROW = Math.max(...KEYBOARD_ROWS.map((row) => row.length));
const SHORTEST_WALK = 4;
const SHORTEST_RUN = 3;
const YEAR = /^(19|20)\d\d$/;
const YEARS = 200;

const log2 = Math.log2;

function poolSize(text) {
  return CHARACTER_CLASSES.reduce((sum, { pattern, size }) => (pattern.test(text) ? sum + size : sum), 0);
}

// Bits for the capitals of a common word: none, a first or every letter capital, or any mix.
function capitalBits(word) {
  const capitals = [...word].filter((character) => character !== character.toLowerCase()).length;
  if (capitals === 0) return 0;
  if (capitals === word.length || (capitals === 1 && word[0] !== word[0].toLowerCase())) return 1;
  return capitals;
}

function wordMatches(password) {
  const lower = password.toLowerCase();
  let plain = '';
  for (let n = 0; n < lower.length; n++) plain += LEET.get(lower[n]) ?? lower[n];
  const matches = [];
  for (let start = 0; start < lower.length; start++) {
    for (let end = start + SHORTEST_RUN; end <= Math.min(lower.length, start + LONGEST_WORD); end++) {
      const written = lower.slice(start, end);
      const rank = WORD_RANKS.get(written) ?? WORD_RANKS.get(plain.slice(start, end));
      if (rank === undefined) continue;
      let substituted = 0;
      if (!WORD_RANKS.has(written)) {
        for (let n = start; n < end; n++) if (lower[n] !== plain[n]) substituted++;
      }
      matches.push({ start, end, bits: log2(rank + 1) + capitalBits(password.slice(start, end)) + substituted });
    }
  }
  return matches;
}

// Runs of letters or digits stepping by one, up or down: "abcd", "9876".
function runMatches(password) {
  const matches = [];
  const classOf = (character) => (/[a-z]/.test(character) ? 26 : /[A-Z]/.test(character) ? 26 : /[0-9]/.test(character) ? 10 : 0);
  let start = 0;
  while (start < password.length - 1) {
    const size = classOf(password[start]);
    const step = password.charCodeAt(start + 1) - password.charCodeAt(start);
    let end = start + 1;
    if (size > 0 && Math.abs(step) === 1) {
      while (end < password.length && classOf(password[end]) === size &&
             password.charCodeAt(end) - password.charCodeAt(end - 1) === step) end++;
    }
    if (end - start >= SHORTEST_RUN) {
      matches.push({ start, end, bits: log2(size) + log2(end - start) + (step < 0 ? 1 : 0) });
      start = end - 1;
    } else {
      start++;
    }
  }
  return matches;
}

// Stretches along a keyboard row, either way: "qwer", "lkjh".
function keyboardMatches(password) {
  const lower = password.toLowerCase();
  const matches = [];
  for (let start = 0; start + SHORTEST_WALK <= lower.length; start++) {
    for (let end = Math.min(lower.length, start + LONGEST_ROW); end >= start + SHORTEST_WALK; end--) {
      const slice = lower.slice(start, end);
      const reversed = [...slice].reverse().join('');
      const forward = KEYBOARD_ROWS.some((row) => row.includes(slice));
      if (!forward && !KEYBOARD_ROWS.some((row) => row.includes(reversed))) continue;
      matches.push({ start, end, bits: log2(KEYBOARD_STARTS) + log2(end - start) + (forward ? 0 : 1) });
      break;
    }
  }
  return matches;
}

// One character or block said again and again: "aaaa", "abcabc". Costs the block and the count.
function repeatMatches(password) {
  const matches = [];
  for (let start = 0; start < password.length; start++) {
    for (let size = 1; size <= LONGEST_REPEATED_BLOCK && start + 2 * size <= password.length; size++) {
      const block = password.slice(start, start + size);
      let end = start + size;
      while (password.startsWith(block, end)) end += size;
      const count = (end - start) / size;
      if (count < 2 || end - start < SHORTEST_RUN) continue;
      matches.push({ start, end, bits: cheapestBits(block) + log2(count) });
      break;
    }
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
  const matches = [wordMatches, runMatches, keyboardMatches, repeatMatches, yearMatches].flatMap((find) => find(text));
  const endingAt = Array.from({ length: text.length + 1 }, () => []);
  for (const match of matches) endingAt[match.end].push(match);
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
  const analysed = password.slice(0, ANALYSED_LENGTH);
  const rest = password.slice(ANALYSED_LENGTH);
  return strength(cheapestBits(analysed) + rest.length * log2(poolSize(password)));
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
