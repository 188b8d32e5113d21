// The five strength levels a password is shown with, and the meter that shows them.
//
// A rating is how many guesses an attacker needs, as its base-10 logarithm: the estimator's guesses
// for a typed password (strength-estimator.js, which runs in a worker of its own), or, for a
// password the generator made, the pool's size to the power of its length. The levels step where
// the estimator's own scores do (a thousand, a million, a hundred million and ten thousand million
// guesses), so the meter and the report's "weak" (the two lowest levels) agree with its verdict.
// The label gives the same count in bits.
//
// Everything up to the meter's drawing is pure.

// Base-10 logarithms of the guesses from which the levels 1 to 4 start; below the first is level 0.
const LEVEL_FLOORS = [3, 6, 8, 10];
const LEVEL_COLOURS = ['#dc2626', '#ea580c', '#ca8a04', '#16a34a', '#0f766e'];

// The two lowest levels, which the report calls weak.
export const WEAKEST_STRONG_ENOUGH = 2;

// The rating of the empty password, which has no strength to show.
export const NO_STRENGTH = Object.freeze({ bits: 0, level: null });

export function strengthLevel(guessesLog10) {
  return LEVEL_FLOORS.filter((floor) => guessesLog10 >= floor).length;
}

export function strengthFromGuesses(guessesLog10) {
  return { bits: guessesLog10 * Math.log2(10), level: strengthLevel(guessesLog10) };
}

// A password of `length` characters, each drawn evenly from a pool of `poolSize`.
export function generatedStrength(length, poolSize) {
  return strengthFromGuesses(length * Math.log10(poolSize));
}

export const isWeak = (strength) => strength.level !== null && strength.level < WEAKEST_STRONG_ENOUGH;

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
