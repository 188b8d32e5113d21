// The entry form's generator: 8 to 12 characters (the length drawn too), each drawn alone from a
// pool of lower-case letters and digits, with upper-case letters and symbols added as chosen. The
// pool's size goes with the password, since the strength meter rates a generated password by it.
//
// Pure apart from the default source of draws (the platform's secure random numbers); a caller may
// pass its own source.

const CHARSET_LOWER = 'abcdefghijklmnopqrstuvwxyz';
const CHARSET_DIGITS = '0123456789';
const CHARSET_UPPER = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ';
const CHARSET_SYMBOLS = '!@#$%^&*()_+-=[]{}|;:,.<>?';
const GENERATED_MIN_LENGTH = 8;
const GENERATED_MAX_LENGTH = 12;

// A whole number in [0, bound) from the secure source; draws at or above the largest multiple
// of `bound` are thrown away so every value is equally likely.
function secureRandomBelow(bound) {
  const limit = Math.floor(0x100000000 / bound) * bound;
  const draw = new Uint32Array(1);
  do {
    crypto.getRandomValues(draw);
  } while (draw[0] >= limit);
  return draw[0] % bound;
}

// `randomBelow(bound)` gives a whole number in [0, bound). Returns { password, poolSize }.
export function generatePassword({ upperCase, symbols }, randomBelow = secureRandomBelow) {
  const length = GENERATED_MIN_LENGTH + randomBelow(GENERATED_MAX_LENGTH - GENERATED_MIN_LENGTH + 1);
  let pool = CHARSET_LOWER + CHARSET_DIGITS;
  if (upperCase) pool += CHARSET_UPPER;
  if (symbols) pool += CHARSET_SYMBOLS;
  let password = '';
  for (let n = 0; n < length; n++) password += pool[randomBelow(pool.length)];
  return { password, poolSize: pool.length };
}
