// How a stored password is kept: each UTF-16 unit combined (XOR) with the unit of `key` at the same
// place, repeating, then written as Base64. This hides a password from a glance at the stored
// list; it is not encryption. A password must therefore hold only units up to 255 (Base64 takes
// bytes): `unscramblableCharacters` names those it cannot take. A stored value that is not Base64
// is read as it stands (a password an import kept in the clear). `isScrambled` tells a value this
// scrambler wrote from one it did not: Base64 as `btoa` writes it (padded, nothing else) that reads
// back as a password without control characters, which no password typed in the form holds.
//
// Pure: no document, no storage. `scrambler(key)` returns the pair for one key.

export function scrambler(key) {
  const xorWithKey = (text) => {
    const codes = new Array(text.length);
    for (let i = 0; i < text.length; i++) {
      codes[i] = String.fromCharCode(text.charCodeAt(i) ^ key.charCodeAt(i % key.length));
    }
    return codes.join('');
  };
  const unscramble = (stored) => {
    let bytes;
    try {
      bytes = atob(stored);
    } catch {
      return stored;
    }
    return xorWithKey(bytes);
  };
  return {
    scramble: (password) => btoa(xorWithKey(password)),
    unscramble,
    isScrambled: (stored) => CANONICAL_BASE64.test(stored) && !CONTROL_CHARACTER.test(unscramble(stored)),
  };
}

const CANONICAL_BASE64 = /^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/][AQgw]==|[A-Za-z0-9+/]{2}[AEIMQUYcgkosw048]=)?$/;
// C0, DEL and C1: what no password typed into the form holds.
const CONTROL_CHARACTER = /[\u0000-\u001f\u007f-\u009f]/;

// Characters (whole code points, each listed once) that the scrambler cannot take.
export function unscramblableCharacters(password) {
  const found = new Set();
  for (const character of password) {
    if (character.codePointAt(0) > 255) found.add(character);
  }
  return [...found];
}
