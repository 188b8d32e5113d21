// The page's own CSV: what an export writes (a header row, then every field of every record
// quoted) and how any CSV file is read into rows.
//
// Reading follows what spreadsheets and other programs do: a quote at the start of a field opens
// a quoted run, in which two quotes stand for one and commas and line ends are text; the run
// closes at a quote not followed by another. A quote anywhere else is text (`27" monitor`). A row
// ends at LF or CR LF (a CR alone is text). Each row carries the line it starts on and whether it
// read cleanly: a run that closes and is followed by more than spaces (`"a"b`) is `textAfterQuote`;
// a run that never closes would take the rest of the file, so its opening quote is read as text
// instead and its row is `unclosedQuote`, leaving the rows after it as they are.
//
// Pure: no document, no storage.
import { fieldText, RECORD_FIELDS } from './record-fields.js';

export const CSV_HEADER = ['サービス名', 'ID', 'パスワード', 'メモ'];

const csvField = (value) => `"${value.replaceAll('"', '""')}"`;
const csvLine = (fields) => fields.map(csvField).join(',');

export function accountsToCsv(accounts) {
  const lines = [csvLine(CSV_HEADER)];
  for (const record of accounts) lines.push(csvLine(RECORD_FIELDS.map((field) => fieldText(record, field))));
  return accounts.length ? lines.join('\n') : `${lines[0]}\n`;
}

const isSpace = (unit) => unit === ' ' || unit === '\t';

// Rows of { fields, line, flaw }: `line` counts from 1, `flaw` is null or one of the names above.
export function readCsvRows(text) {
  const rows = [];
  // Opening quotes (by index) read as text, once found never to close.
  const textQuotes = new Set();
  let state = null;
  // Where the last quoted run opened: the state to go back to should it never close.
  let opened = null;
  const startState = (at) => ({ at, line: 1, rowLine: 1, rowCount: 0, row: [], field: '', mode: 'start', flaw: null });
  const endField = () => {
    state.row.push(state.field);
    state.field = '';
    state.mode = 'start';
  };
  const endRow = () => {
    endField();
    rows.length = state.rowCount;
    rows.push({ fields: state.row, line: state.rowLine, flaw: state.flaw });
    state.rowCount++;
    state.row = [];
    state.flaw = null;
    state.rowLine = state.line;
  };
  state = startState(0);
  while (true) {
    const { at } = state;
    if (at >= text.length) {
      if (state.mode !== 'quoted') break;
      textQuotes.add(opened.at);
      state = { ...opened, row: opened.row.slice(), flaw: 'unclosedQuote' };
      continue;
    }
    const unit = text[at];
    const next = text[at + 1];
    state.at = at + 1;
    if (unit === '\n') state.line++;
    if (state.mode === 'quoted') {
      if (unit !== '"') state.field += unit;
      else if (next === '"') {
        state.field += '"';
        state.at++;
      } else state.mode = 'closed';
      continue;
    }
    if (unit === ',') endField();
    else if (unit === '\n' || (unit === '\r' && next === '\n')) {
      if (unit === '\r') {
        state.at++;
        state.line++;
      }
      endRow();
      state.rowLine = state.line;
    } else if (unit === '"' && state.mode === 'start' && !textQuotes.has(at)) {
      opened = { ...state, at, row: state.row.slice() };
      state.mode = 'quoted';
    } else {
      if (state.mode === 'closed' && !isSpace(unit)) state.flaw ??= 'textAfterQuote';
      if (state.mode === 'start') state.mode = 'unquoted';
      state.field += unit;
    }
  }
  if (state.row.length > 0 || state.field !== '' || state.mode !== 'start') endRow();
  rows.length = state.rowCount;
  return rows;
}

// The fields of each row, as `readCsvRows` reads them.
export const parseCsv = (text) => readCsvRows(text).map(({ fields }) => fields);
