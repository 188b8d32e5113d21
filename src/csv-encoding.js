// The text of a CSV file from its bytes. Spreadsheet programs in Japan save CSV in Shift_JIS, so a
// file that is not valid UTF-8 is read as Shift_JIS when every byte of it is valid there. Any other
// file is refused rather than read with replacement characters, which would be stored as garbage.

const UTF8_BOM = [0xef, 0xbb, 0xbf];

const strictDecoder = (encoding) => new TextDecoder(encoding, { fatal: true });

// Returns { text } or { failure }: 'utf8WithBomInvalid' for a file that says it is UTF-8 (a byte-order
// mark) but is not, 'notUtf8OrShiftJis' for one that is neither.
export function decodeCsvBytes(bytes) {
  try {
    // The UTF-8 decoder takes a leading byte-order mark off.
    return { text: strictDecoder('utf-8').decode(bytes) };
  } catch {
    if (UTF8_BOM.every((byte, index) => bytes[index] === byte)) return { failure: 'utf8WithBomInvalid' };
  }
  try {
    return { text: strictDecoder('shift_jis').decode(bytes) };
  } catch {
    return { failure: 'notUtf8OrShiftJis' };
  }
}
