// CSV import as a property: generated files (quoted fields, CR and LF mixed, empty lines, long
// fields, unclosed quotes, a byte-order mark) are imported through the settings panel of the real
// application, and what it stores is compared with an independent model of the parsing rules.
// Nothing already in the list may be lost or changed: every import appends to the list so far.
//
// The files come from a fixed seed, so every run imports the same ones; set QUILLBOX_CSV_SEED to
// explore others. A file that fails is kept in tests/e2e/artifacts/ with its seed in the name.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { quitApp, startApp } from './support/app.mjs';
import { createDataDirs, removeDataDirs } from './support/data-dirs.mjs';
import { answerDialogsFrom, stopAnsweringDialogs } from './support/dialog-answers.mjs';
import { waitFor } from './support/wait.mjs';
import {
  buildScramblingKey,
  importFrom,
  messages,
  readMirror,
  recordMessages,
  scramble,
  startWith,
  storedAccounts,
} from './page-helpers.mjs';

const seed = Number(process.env.QUILLBOX_CSV_SEED ?? 20261217);
const fileCount = 24;
const artifactsDir = join(dirname(fileURLToPath(import.meta.url)), 'artifacts');

// ---------------------------------------------------------------------------
// The model: the parsing rules as a table of tokens per mode. A token that no rule names is one
// UTF-16 unit added to the field (a CR without its LF, and in quotes every comma and line end).
// ---------------------------------------------------------------------------

const RULES = {
  unquoted: [
    ['"', { mode: 'quoted' }],
    [',', { end: 'field' }],
    ['\r\n', { end: 'row' }],
    ['\n', { end: 'row' }],
  ],
  quoted: [
    ['""', { add: '"' }],
    ['"', { mode: 'unquoted' }],
  ],
};

function modelRows(text) {
  const rows = [];
  let row = [];
  let field = '';
  let mode = 'unquoted';
  for (let at = 0; at < text.length; ) {
    const rule = RULES[mode].find(([token]) => text.startsWith(token, at));
    if (!rule) {
      field += text[at];
      at += 1;
      continue;
    }
    const [token, action] = rule;
    at += token.length;
    if (action.mode) mode = action.mode;
    if (action.add) field += action.add;
    if (action.end) {
      row.push(field);
      field = '';
    }
    if (action.end === 'row') {
      rows.push(row);
      row = [];
    }
  }
  if (row.length > 0 || field !== '') rows.push([...row, field]);
  return rows;
}

// What an import appends: the rows after the first with three fields or more. The page reads the
// file as UTF-8, which takes a leading byte-order mark away.
function modelRecords(text) {
  return modelRows(text.replace(/^\uFEFF/, ''))
    .slice(1)
    .filter((fields) => fields.length >= 3)
    .map(([service, id, pass, memo = '']) => ({ service, id, pass, memo }));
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

// A field as a writer might put it: quoted whole, quoted in the middle only, or bare when it can be.
function encodeField(random, value) {
  const quoted = (text) => `"${text.replaceAll('"', '""')}"`;
  const bare = !/[",\r\n]/.test(value);
  const style = random.below(3);
  if (style === 0 && bare) return value;
  if (style === 1) {
    // Cut between characters, never inside a surrogate pair: a file holds no half characters.
    const characters = Array.from(value);
    const cut = random.below(characters.length + 1);
    const head = characters.slice(0, cut).join('');
    if (!/[",\r\n]/.test(head)) return head + quoted(characters.slice(cut).join(''));
  }
  return quoted(value);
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
  const records = rows
    .slice(1)
    .filter((fields) => fields.length >= 3)
    .map(([service, id, pass, memo = '']) => ({ service, id, pass, memo }));
  return { text, records };
}

function looseFile(random) {
  let text = random.chance(0.25) ? '\uFEFF' : '';
  for (let pieces = random.below(120); pieces > 0; pieces--) text += random.pick(LOOSE_PIECES);
  if (random.chance(0.3)) text += `"unclosed${random.pick(['', ',', '\n', '\r\n'])}tail`;
  return { text, records: null };
}

function generatedFiles() {
  const random = randomSource(seed);
  return Array.from({ length: fileCount }, (_, index) => (index % 3 === 2 ? looseFile(random) : writtenFile(random)));
}

// ---------------------------------------------------------------------------

describe('the model of the CSV rules', () => {
  test('reads the documented consequences of the rules', () => {
    const cases = [
      ['', []],
      ['a,b', [['a', 'b']]],
      ['ab"c,d"e,f', [['abc,de', 'f']]],
      ['x,"z\nw', [['x', 'z\nw']]],
      ['a\n\nb\n', [['a'], [''], ['b']]],
      ['a\r\nb\r\n', [['a'], ['b']]],
      ['a\rb', [['a\rb']]],
      ['"a\r\nb"', [['a\r\nb']]],
      ['"say ""hi"""', [['say "hi"']]],
      [' a , b ', [[' a ', ' b ']]],
      ['a,', [['a', '']]],
      ['""', []],
    ];
    for (const [text, rows] of cases) assert.deepEqual(modelRows(text), rows, JSON.stringify(text));
  });

  test('reads back every generated file written from known rows', () => {
    for (const { text, records } of generatedFiles()) {
      if (records) assert.deepEqual(modelRecords(text), records, JSON.stringify(text.slice(0, 300)));
    }
  });
});

describe('CSV import of generated files through the application', () => {
  let app;
  before(async () => {
    const dirs = createDataDirs();
    answerDialogsFrom(dirs);
    app = await startApp(dirs);
  });
  after(async () => {
    stopAnsweringDialogs();
    await quitApp(app);
    removeDataDirs(app.dirs);
  });

  const importDone = 'alert インポートが完了しました';
  const count = (lines, wanted) => lines.filter((line) => line === wanted).length;

  async function importFile(file, done) {
    await importFrom(app, file);
    const outcome = await waitFor(
      async () => {
        const lines = await messages(app);
        return lines.find((line) => line.startsWith('alert インポート失敗')) ?? (count(lines, importDone) === done && importDone);
      },
      { timeout: 20000, message: `import ${done} to complete` },
    );
    assert.equal(outcome, importDone);
  }

  test(`${fileCount} files from seed ${seed} append what the model reads, keeping every record before them`, async () => {
    const key = buildScramblingKey();
    let expected = [
      { service: 'Kept "quoted"', id: 'a,b', pass: scramble('p@ss', key), memo: 'line one\nline two' },
      { service: '保存済み 😀', id: '', pass: scramble('秘密', key), memo: '' },
    ];
    await startWith(app, expected);
    await recordMessages(app);
    for (const [index, { text }] of generatedFiles().entries()) {
      const file = join(app.dirs.root, `generated-${index}.csv`);
      writeFileSync(file, text);
      expected = [...expected, ...modelRecords(readFileSync(file, 'utf8'))];
      try {
        await importFile(file, index + 1);
        assert.deepEqual(await storedAccounts(app), expected);
      } catch (error) {
        mkdirSync(artifactsDir, { recursive: true });
        const kept = join(artifactsDir, `csv-seed-${seed}-file-${index}.csv`);
        writeFileSync(kept, text);
        error.message = `file ${index} of seed ${seed} (kept as ${kept}): ${error.message}`;
        throw error;
      }
    }
    await waitFor(() => readMirror(app) === JSON.stringify(expected, null, 2), { message: 'passwords.json to hold the whole list' });
  });
});
