// What an import of a CSV file appends to the list, decided without a window. The import flow
// calls `planCsvImport` with the rows `readCsvRows` read; the answer is either a question for the
// user or the records with a report. A question answered yes is set in `answers` and the plan
// made again; no cancels the import.
//
// - Another password manager's export (foreign-csv.js) gives records with its clear passwords
//   scrambled, leaving out those already in the list.
// - Any other file is read by position: the first row is a header, then service, user ID,
//   password and memo; further columns are not read. A header that is not this application's own
//   is read so only once the user has confirmed the column order (question `columnOrder`).
// - Passwords read by position are kept as written when every one of them is a scrambled value
//   (an export of this application, whose round trip is exact). When any is not, the file holds
//   clear passwords (a hand-made list): they are imported as typed, scrambled, once the user has
//   said so (question `plainPasswords`), and never unscrambled into garbage.
// - A row that did not read cleanly (csv.js), or that has fewer than three fields, is skipped and
//   reported by its line; blank rows are left out. A file that adds nothing says why.
//
// Pure: no document, no storage.
import { CSV_HEADER } from './csv.js';
import { foreignEntries, planForeignImport, recognizeForeignCsv } from './foreign-csv.js';
import { fieldText } from './record-fields.js';
import { unscramblableCharacters } from './scrambling.js';

const BYTE_ORDER_MARK = '\ufeff';
const columnName = (text) => text.replace(BYTE_ORDER_MARK, '').trim();
const isBlankRow = ({ fields }) => fields.every((field) => field.trim() === '');
const isOwnHeader = (fields) => CSV_HEADER.every((name, column) => columnName(fields[column] ?? '') === name);

// Why a file whose rows give no record adds nothing, or null when its rows say it themselves.
function whyNothing(header, dataRows) {
  if (!header) return 'empty';
  if (dataRows.length === 0) return 'headerOnly';
  if (header.fields.length === 1) {
    if (header.fields[0].includes(';')) return 'semicolonSeparated';
    if (header.fields[0].includes('\t')) return 'tabSeparated';
  }
  return null;
}

const emptyReport = (format) => ({ format, added: 0, duplicates: 0, unstorable: [], skipped: [], nothingBecause: null });

// `existing`: the list's records. `scrambling`: { scramble, unscramble, isScrambled } for this
// build's key. `answers`: { columnOrder, plainPasswords }, each true once the user said yes.
// Returns { ask: 'columnOrder', header } (the header's first four names), { ask: 'plainPasswords',
// lines } (where the passwords not in scrambled form are), or { records, report }.
export function planCsvImport(existing, csvRows, scrambling, answers = {}) {
  const [header, ...dataRows] = csvRows.filter((row) => !isBlankRow(row));
  const format = header ? recognizeForeignCsv(header.fields) : null;
  const report = emptyReport(format?.name ?? null);
  const cleanRows = [];
  for (const row of dataRows) {
    if (row.flaw) report.skipped.push({ line: row.line, reason: row.flaw });
    else cleanRows.push(row);
  }
  let records;
  if (format) {
    records = importForeign(existing, header, cleanRows, format, scrambling, report);
  } else {
    const usable = [];
    for (const row of cleanRows) {
      if (row.fields.length >= 3) usable.push(row);
      else report.skipped.push({ line: row.line, reason: 'tooFewFields' });
    }
    if (usable.length > 0 && !isOwnHeader(header.fields) && !answers.columnOrder) {
      return { ask: 'columnOrder', header: header.fields.slice(0, CSV_HEADER.length) };
    }
    const clearLines = usable.filter(({ fields }) => !scrambling.isScrambled(fields[2])).map(({ line }) => line);
    if (clearLines.length > 0 && !answers.plainPasswords) return { ask: 'plainPasswords', lines: clearLines };
    records = importByPosition(usable, clearLines.length > 0 ? scrambling.scramble : null, report);
  }
  report.skipped.sort((a, b) => a.line - b.line);
  report.added = records.length;
  if (records.length === 0) report.nothingBecause = whyNothing(header, dataRows);
  return { records, report };
}

function importForeign(existing, header, rows, format, { scramble, unscramble }, report) {
  const plan = planForeignImport(existing, foreignEntries([header.fields, ...rows.map(({ fields }) => fields)], format), {
    scramble,
    // A stored value is read as scrambled and as it is: an older import by position kept a file's
    // clear passwords unscrambled, and such a value may also be valid Base64.
    readingsOf: (record) => {
      const stored = fieldText(record, 'pass');
      return [fieldText(record, 'service'), fieldText(record, 'id'), [unscramble(stored), stored]];
    },
    unusableCharacters: unscramblableCharacters,
  });
  report.duplicates = plan.duplicates;
  report.unstorable = plan.unstorable;
  return plan.records;
}

// `scramble` is set when the passwords are clear text, to store them scrambled.
function importByPosition(rows, scramble, report) {
  const records = [];
  for (const { fields: [service, id, pass, memo = ''] } of rows) {
    if (!scramble) {
      records.push({ service, id, pass, memo });
      continue;
    }
    const characters = unscramblableCharacters(pass);
    if (characters.length > 0) report.unstorable.push({ service, characters });
    else records.push({ service, id, pass: scramble(pass), memo });
  }
  return records;
}

// How many lines and unstorable entries the report names one by one; the rest are counted.
const NAMED_LINES = 10;
const NAMED_UNSTORABLE = 10;

const SKIP_REASONS = ['unclosedQuote', 'textAfterQuote', 'tooFewFields'];

// The lines that report an import: what was added and skipped, then why. `texts` are the page's
// texts for them (TEXT.importReport).
export function describeImport({ format, added, duplicates, unstorable, skipped, nothingBecause }, texts) {
  const skippedCount = duplicates + unstorable.length + skipped.length;
  const lines = [format ? texts.foreignDone(format, added, skippedCount) : texts.done(added, skippedCount)];
  if (nothingBecause) lines.push(texts.nothingBecause[nothingBecause]);
  if (duplicates > 0) lines.push(texts.duplicates(duplicates));
  for (const reason of SKIP_REASONS) {
    const where = skipped.filter((row) => row.reason === reason).map(({ line }) => line);
    if (where.length === 0) continue;
    const more = where.length - NAMED_LINES;
    lines.push(texts.skippedRows[reason](where.slice(0, NAMED_LINES), Math.max(more, 0)));
  }
  for (const { service, characters } of unstorable.slice(0, NAMED_UNSTORABLE)) {
    lines.push(texts.unstorable(service.trim() === '' ? texts.unnamed : service, characters));
  }
  if (unstorable.length > NAMED_UNSTORABLE) lines.push(texts.moreUnstorable(unstorable.length - NAMED_UNSTORABLE));
  return lines.join('\n');
}

// The dialog's texts for a question of `planCsvImport`: { title, text, yes, no } from
// TEXT.importQuestion.
export function questionTexts(question, texts) {
  const asked = question.ask === 'columnOrder'
    ? texts.columnOrder(question.header)
    : texts.plainPasswords(question.lines.slice(0, NAMED_LINES), Math.max(question.lines.length - NAMED_LINES, 0));
  return { ...asked, no: texts.no };
}
