// The page's own CSV: what an export writes (a header row, then every field of every record
// quoted) and how any CSV file is read into rows. Reading follows the usual rules: a quote opens
// and closes a quoted run anywhere in a field, two quotes in a run stand for one, commas and line
// ends inside a run are text, a row ends at LF or CR LF (a CR alone is text), and an unclosed run
// takes the rest of the file. A file that is not another program's export is imported by
// position: the first row is a header, rows of fewer than three fields are left out; another
// password manager's export is read by its column names (foreign-csv.js).
//
// Pure: no document, no storage.
import { foreignEntries, planForeignImport, recognizeForeignCsv } from './foreign-csv.js';
import { fieldText, RECORD_FIELDS } from './record-fields.js';
import { unscramblableCharacters } from './scrambling.js';

const CSV_HEADER = ['サービス名', 'ID', 'パスワード', 'メモ'];

const csvField = (value) => `"${value.replaceAll('"', '""')}"`;
const csvLine = (fields) => fields.map(csvField).join(',');

export function accountsToCsv(accounts) {
  const lines = [csvLine(CSV_HEADER)];
  for (const record of accounts) lines.push(csvLine(RECORD_FIELDS.map((field) => fieldText(record, field))));
  return accounts.length ? lines.join('\n') : `${lines[0]}\n`;
}

export function parseCsv(text) {
  const rows = [];
  let row = [];
  let field = '';
  let quoted = false;
  for (let i = 0; i < text.length; i++) {
    const unit = text[i];
    const next = text[i + 1];
    if (quoted) {
      if (unit !== '"') field += unit;
      else if (next === '"') {
        field += '"';
        i++;
      } else quoted = false;
    } else if (unit === '"') quoted = true;
    else if (unit === ',') {
      row.push(field);
      field = '';
    } else if (unit === '\n' || (unit === '\r' && next === '\n')) {
      if (unit === '\r') i++;
      row.push(field);
      rows.push(row);
      row = [];
      field = '';
    } else field += unit;
  }
  if (row.length > 0 || field !== '') {
    row.push(field);
    rows.push(row);
  }
  return rows;
}

function csvToRecords(rows) {
  return rows
    .slice(1)
    .filter((fields) => fields.length >= 3)
    .map(([service, id, pass, memo = '']) => ({ service, id, pass, memo }));
}

// What an import of `rows` appends to the list `existing`. Another password manager's export
// gives records with its clear passwords scrambled by `scramble` and leaves out those already in
// the list, which `unscramble` reads; `format` and `plan` (what was added and skipped, see
// foreign-csv.js) are then set, else null. Any other file gives its records by position, as written.
export function planCsvImport(existing, rows, { scramble, unscramble }) {
  const format = recognizeForeignCsv(rows[0]);
  if (!format) return { records: csvToRecords(rows), format: null, plan: null };
  const plan = planForeignImport(existing, foreignEntries(rows, format), {
    scramble,
    // A stored value is read as scrambled and as it is: an import by position keeps a file's clear
    // passwords unscrambled, and such a value may also be valid Base64.
    readingsOf: (record) => {
      const stored = fieldText(record, 'pass');
      return [fieldText(record, 'service'), fieldText(record, 'id'), [unscramble(stored), stored]];
    },
    unusableCharacters: unscramblableCharacters,
  });
  return { records: plan.records, format, plan };
}
