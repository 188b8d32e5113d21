// The page's own CSV without a window: reading files into rows, with the line each starts on and
// whether it read cleanly, checked against a table of files and against an independent model of the
// reading rules on generated files; and writing the list as CSV.
//
// The generated files come from a fixed seed, so every run reads the same ones; set
// QUILLBOX_CSV_SEED to explore others.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { accountsToCsv, parseCsv, readCsvRows } from '../../src/csv.js';
import { decodeCsvBytes } from '../../src/csv-encoding.js';

const seed = Number(process.env.QUILLBOX_CSV_SEED ?? 20261217);
const fileCount = 200;

// ---------------------------------------------------------------------------
// The model: the reading rules as a table of tokens per mode. A token that no rule names is one
// UTF-16 unit added to the field (a CR without its LF, and in quotes every comma and line end);
// at a field's start it makes the field unquoted, after a closing quote it is a flaw unless a space.
// A quoted run still open at the end is read again from the start with its quote as text.
// ---------------------------------------------------------------------------

const ENDS = [[',', { end: 'field' }], ['\r\n', { end: 'row' }], ['\n', { end: 'row' }]];
const RULES = {
  start: [['"', { mode: 'quoted' }], ...ENDS],
  unquoted: ENDS,
  quoted: [['""', { add: '"' }], ['"', { mode: 'closed' }]],
  closed: [...ENDS, [' ', { add: ' ' }], ['\t', { add: '\t' }]],
};
const AFTER_TEXT = { start: 'unquoted', unquoted: 'unquoted', quoted: 'quoted', closed: 'closed' };

function modelRows(text, textQuotes = new Set()) {
  const rows = [];
  let row = [];
  let field = '';
  let mode = 'start';
  let rowStart = 0;
  let flaw = null;
  let openedAt = -1;
  const endRow = () => {
    rows.push({ fields: [...row, field], line: text.slice(0, rowStart).split('\n').length, flaw });
    row = [];
    field = '';
    flaw = null;
  };
  for (let at = 0; at < text.length; ) {
    const asText = mode === 'start' && textQuotes.has(at);
    const rule = asText ? null : RULES[mode].find(([token]) => text.startsWith(token, at));
    if (!rule) {
      if (asText) flaw = 'unclosedQuote';
      else if (mode === 'closed') flaw ??= 'textAfterQuote';
      field += text[at];
      mode = AFTER_TEXT[mode];
      at += 1;
      continue;
    }
    const [token, action] = rule;
    if (action.mode === 'quoted') openedAt = at;
    at += token.length;
    if (action.mode) mode = action.mode;
    if (action.add) field += action.add;
    if (action.end === 'field') {
      row.push(field);
      field = '';
      mode = 'start';
    }
    if (action.end === 'row') {
      endRow();
      mode = 'start';
      rowStart = at;
    }
  }
  if (mode === 'quoted') return modelRows(text, new Set([...textQuotes, openedAt]));
  if (row.length > 0 || field !== '' || mode !== 'start') endRow();
  return rows;
}

// ---------------------------------------------------------------------------
// The generator: files written from rows of known fields (which the model must read back), and
// files of loose fragments that no writer would produce.
// ---------------------------------------------------------------------------

function randomSource(start) {
  let state = start >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const below = (count) => Math.floor(next() * count);
  return { below, pick: (items) => items[below(items.length)], chance: (p) => next() < p };
}

const VALUE_PIECES = ['a', 'Z', '7', ' ', 'サービス', 'パスワード', '😀', ',', '"', '""', '\n', '\r\n', '\r', '\t', 'x=1;y', 'ü'];
const LOOSE_PIECES = ['"', '""', ',', ',,', '\n', '\r\n', '\r', '\r\r\n', 'ab', 'あ', '😀', ' ', '"x"', 'q"q'];

function fieldValue(random) {
  if (random.chance(0.04)) return 'long '.repeat(2000 + random.below(6000));
  let value = '';
  for (let pieces = random.below(6); pieces > 0; pieces--) value += random.pick(VALUE_PIECES);
  return value;
}

// A field as a writer might put it: quoted, or bare when it can be (a quote inside a bare field is
// text). An empty field is quoted, so a blank last row is no bare line end.
function encodeField(random, value) {
  const bare = value !== '' && !/[,\r\n]/.test(value) && !value.startsWith('"');
  return bare && random.chance(0.5) ? value : `"${value.replaceAll('"', '""')}"`;
}

function writtenFile(random) {
  const rows = [];
  for (let count = random.below(9); count >= 0; count--) {
    if (random.chance(0.15)) rows.push(['']);
    else rows.push(Array.from({ length: 1 + random.below(6) }, () => fieldValue(random)));
  }
  let text = random.chance(0.25) ? '\uFEFF' : '';
  rows.forEach((fields, index) => {
    if (index > 0) text += random.pick(['\n', '\r\n']);
    text += fields.map((value) => encodeField(random, value)).join(',');
  });
  if (random.chance(0.5)) text += random.pick(['\n', '\r\n']);
  return { text, rows };
}

function looseFile(random) {
  let text = random.chance(0.25) ? '\uFEFF' : '';
  for (let pieces = random.below(120); pieces > 0; pieces--) text += random.pick(LOOSE_PIECES);
  if (random.chance(0.3)) text += `"unclosed${random.pick(['', ',', '\n', '\r\n'])}tail`;
  return { text, rows: null };
}

function generatedFiles() {
  const random = randomSource(seed);
  return Array.from({ length: fileCount }, (_, index) => (index % 3 === 2 ? looseFile(random) : writtenFile(random)));
}


// ---------------------------------------------------------------------------

const readFile = (text) => readCsvRows(decodeCsvBytes(new TextEncoder().encode(text)).text);
const fieldsOf = (rows) => rows.map(({ fields }) => fields);

describe('reading CSV', () => {
  // The rules' consequences, read alike by the page and by the model: fields, then the flaw of
  // each row that has one (by the line it starts on).
  const cases = [
    ['', []],
    ['a,b', [['a', 'b']]],
    ['x,"z\nw"', [['x', 'z\nw']]],
    ['a\n\nb\n', [['a'], [''], ['b']]],
    ['a\r\nb\r\n', [['a'], ['b']]],
    ['a\rb', [['a\rb']]],
    ['"a\r\nb"', [['a\r\nb']]],
    ['"say ""hi"""', [['say "hi"']]],
    [' a , b ', [[' a ', ' b ']]],
    ['a,', [['a', '']]],
    ['"",""', [['', '']]],
    ['😀,"あ\n"', [['😀', 'あ\n']]],
    // A quote that does not open a field is text: an inch mark, a quote mid-field, a quote after a space.
    ['A,B,C,27" 4Kモニター購入\nD,E,F,G', [['A', 'B', 'C', '27" 4Kモニター購入'], ['D', 'E', 'F', 'G']]],
    ['ab"c,d"e,f', [['ab"c', 'd"e', 'f']]],
    ['a, "b",c', [['a', ' "b"', 'c']]],
    // Spaces after a closing quote stay; other text after it is a flaw.
    ['"a"  ,b', [['a  ', 'b']]],
    ['"a"b,c\nd', [['ab', 'c'], ['d']], { 1: 'textAfterQuote' }],
    // A quoted run that never closes: its quote is text, the rows after it read as rows.
    ['h\nx,"y,z\nq,r,s', [['h'], ['x', '"y', 'z'], ['q', 'r', 's']], { 2: 'unclosedQuote' }],
    ['x,"z\nw', [['x', '"z'], ['w']], { 1: 'unclosedQuote' }],
    ['"a\n"b"\nc,"d', [['a\nb"'], ['c', '"d']], { 1: 'textAfterQuote', 3: 'unclosedQuote' }],
  ];

  test('rows and fields as the rules read them, with their flaws', () => {
    for (const [text, rows, flaws = {}] of cases) {
      const read = readCsvRows(text);
      assert.deepEqual(fieldsOf(read), rows, JSON.stringify(text));
      const flawed = Object.fromEntries(read.filter((row) => row.flaw).map(({ line, flaw }) => [line, flaw]));
      assert.deepEqual(flawed, flaws, `flaws: ${JSON.stringify(text)}`);
      assert.deepEqual(modelRows(text), read, `the model: ${JSON.stringify(text)}`);
      assert.deepEqual(parseCsv(text), rows, `fields alone: ${JSON.stringify(text)}`);
    }
  });

  test('each row carries the line it starts on, line ends inside quotes counted', () => {
    const text = 'h\r\n"a\nb",c\n\n"d\r\ne"\nlast';
    assert.deepEqual(readCsvRows(text).map(({ line }) => line), [1, 2, 4, 5, 7]);
  });

  test(`${fileCount} generated files from seed ${seed} read as the model reads them`, () => {
    for (const [index, { text, rows }] of generatedFiles().entries()) {
      const read = readFile(text);
      const where = `file ${index} of seed ${seed}: ${JSON.stringify(text.slice(0, 300))}`;
      // The page reads the file as UTF-8, which takes a leading byte-order mark away.
      assert.deepEqual(read, modelRows(text.replace(/^\uFEFF/, '')), where);
      // A file written from known rows gives those rows back, each read cleanly.
      if (rows) {
        assert.deepEqual(fieldsOf(read), rows, where);
        assert.ok(read.every(({ flaw }) => flaw === null), where);
      }
    }
  });
});

test('an export writes a header and every field quoted, and reads back as the same records', () => {
  const header = '"サービス名","ID","パスワード","メモ"';
  const cases = [
    { why: 'an empty list: the header and a line end', accounts: [], text: `${header}\n` },
    {
      why: 'quotes doubled, line ends and commas kept inside the quotes, no line end after the last row',
      accounts: [{ service: 'a "b"', id: 'x,y', pass: 'cA==', memo: 'one\ntwo' }, { service: 's', id: '', pass: '', memo: '' }],
      text: `${header}\n"a ""b""","x,y","cA==","one\ntwo"\n"s","","",""`,
      readsBack: true,
    },
    {
      why: 'missing fields are empty, other values written as text, further fields left out',
      accounts: [{ service: 7, id: null, memo: true, extra: 'x' }],
      text: `${header}\n"7","","","true"`,
    },
  ];
  for (const { why, accounts, text, readsBack } of cases) {
    assert.equal(accountsToCsv(accounts), text, why);
    if (readsBack) {
      const read = parseCsv(text).slice(1).map(([service, id, pass, memo]) => ({ service, id, pass, memo }));
      assert.deepEqual(read, accounts, `${why}: read back`);
    }
  }
});

