// How a stored password is kept: each UTF-16 unit combined (XOR) with the unit of `key` at the same
// place, repeating, then written as Base64. This hides a password from a glance at the stored
// list; it is not encryption. A password must therefore hold only units up to 255 (Base64 takes
// bytes): `unscramblableCharacters` names those it cannot take. A stored value that is not Base64
// is read as it stands (a password an import kept in the clear).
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
  return {
    scramble: (password) => btoa(xorWithKey(password)),
    unscramble: (stored) => {
      let bytes;
      try {
        bytes = atob(stored);
      } catch {
        return stored;
      }
      return xorWithKey(bytes);
    },
  };
}

// Characters (whole code points, each listed once) that the scrambler cannot take.
export function unscramblableCharacters(password) {
  const found = new Set();
  for (const character of password) {
    if (character.codePointAt(0) > 255) found.add(character);
  }
  return [...found];
}
