// The password report's findings without a window: the similarity rule as a table, the groups it
// makes, and the report's rows, reasons and counts.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { passwordFindings, similarGroups, similarityStem, stemsAreSimilar, withBreaches } from '../../src/password-health.js';

test('a stem is folded in width and case and loses the digits and symbols at its end', () => {
  const cases = [
    ['olli', 'olli'], ['OLLI', 'olli'], ['olli1', 'olli'], ['olli_1', 'olli'], ['ｏｌｌｉ', 'olli'], ['ＯＬＬＩ１２', 'olli'],
    ['olli!!2024', 'olli'], ['olli 1', 'olli'], ['ol1li', 'ol1li'], ['1olli', '1olli'], ['12345', ''], ['!!!', ''],
    ['Sakura★', 'sakura'], ['さくら123', 'さくら'], ['ｻｸﾗ', 'サクラ'],
  ];
  for (const [password, stem] of cases) assert.equal(similarityStem(password), stem, password);
});

test('stems are similar when equal, or within the edits their length allows', () => {
  const cases = [
    // equal stems, whatever their length from 3 characters on
    ['olli', 'olli', true], ['abc', 'abc', true], ['ab', 'ab', false], ['', '', false],
    // under 6 characters only equal ones: one letter changes a short word into another
    ['olli', 'ollie', false], ['cat', 'bat', false], ['kumo', 'kuma', false],
    // from 6 characters one edit, from 12 two
    ['sunshine', 'sunshyne', true], ['sunshine', 'sunshin', true], ['sunshine', 'sunsine', true],
    ['sunshine', 'snushine', false], ['sunshine', 'moonshine', false],
    ['correcthorse', 'corecthorse', true], ['correcthorse', 'corecthorsy', false],
    ['correcthorsebattery', 'corecthorsebatery', true], ['correcthorsebattery', 'corecthorsebtery', false],
    // unrelated passwords of the same length
    ['sunflower', 'bluebirds', false], ['tanakataro', 'yamadahana', false], ['qwertyuiop', 'asdfghjklz', false],
    // characters, not UTF-16 units, are what is counted and edited
    ['さくらもち', 'さくらもち', true], ['さくらもちだ', 'さくらもちや', true], ['😀😀😀', '😀😀😁', false],
  ];
  for (const [a, b, similar] of cases) {
    assert.equal(stemsAreSimilar(a, b), similar, `${a} / ${b}`);
    assert.equal(stemsAreSimilar(b, a), similar, `${b} / ${a}`);
  }
});

test('similar passwords form groups through every similar pair, and only different passwords do', () => {
  const passwords = ['olli', 'sunflower', 'OLLI', 'olli1', '', 'bluebirds', 'olli_1', 'ｏｌｌｉ', 'sunflower', 'k3Jq9aZ!', 'sunfl0wer', 'same', 'same'];
  assert.deepEqual(similarGroups(passwords), [[0, 2, 3, 6, 7], [1, 8, 10]]);
  assert.deepEqual(similarGroups(['a1', 'a2', '12', '34']), [], 'stems too short to compare');
  assert.deepEqual(similarGroups(['sunshine', 'sunshin', 'sunshi']), [[0, 1, 2]], 'a chain of single edits is one group');
});

const entry = (key, password, service = key) => ({ key, service, id: 'me', password });
const weakOnes = (...keys) => ({ key }) => keys.includes(key);

test('the report lists each entry with findings once, all its reasons most serious first', () => {
  const entries = [
    entry('strong', 'Vq8#Lm2$Xr9!Tz4&'),
    entry('weak', 'password1234'),
    entry('reusedA', 'Tr0ub4dor&3x'),
    entry('olli', 'olli'),
    entry('reusedB', 'Tr0ub4dor&3x'),
    entry('OLLI', 'OLLI'),
    entry('empty', ''),
    entry('short', 'k3Jq9a!'),
    entry('olli_1', 'olli_1'),
  ];
  const report = passwordFindings(entries, weakOnes('weak', 'olli', 'OLLI', 'olli_1'));
  assert.equal(report.checked, 9);
  assert.deepEqual(report.rows.map(({ key, reasons }) => [key, reasons.map(({ kind }) => kind)]), [
    ['empty', ['empty']],
    ['reusedA', ['reused']],
    ['reusedB', ['reused']],
    ['weak', ['weak']],
    ['olli', ['weak', 'similar', 'short']],
    ['OLLI', ['weak', 'similar', 'short']],
    ['olli_1', ['weak', 'similar', 'short']],
    ['short', ['short']],
  ]);
  assert.deepEqual(report.counts, { breached: 0, empty: 1, reused: 2, weak: 4, similar: 3, short: 4 });
  const reasonOf = (key, kind) => report.rows.find((row) => row.key === key).reasons.find((reason) => reason.kind === kind);
  assert.deepEqual(reasonOf('reusedA', 'reused').others, ['reusedB']);
  assert.deepEqual(reasonOf('OLLI', 'similar').others, ['olli', 'olli_1']);
  assert.ok(!JSON.stringify(report).includes('Tr0ub4dor'), 'no password text in the report');
});

test('the same password in three entries names the two others in each row, and is not called similar', () => {
  const report = passwordFindings([entry('a', 'hunter2hunter2'), entry('b', 'hunter2hunter2'), entry('c', 'hunter2hunter2')], () => false);
  assert.deepEqual(report.rows.map(({ key, reasons }) => [key, reasons]), [
    ['a', [{ kind: 'reused', others: ['b', 'c'] }]],
    ['b', [{ kind: 'reused', others: ['a', 'c'] }]],
    ['c', [{ kind: 'reused', others: ['a', 'b'] }]],
  ]);
});

test('empty passwords are reported once each as empty: not weak, short, reused or similar', () => {
  const report = passwordFindings([entry('a', ''), entry('b', '')], () => true);
  assert.deepEqual(report.rows.map(({ key, reasons }) => [key, reasons]), [['a', [{ kind: 'empty' }]], ['b', [{ kind: 'empty' }]]]);
  assert.deepEqual(report.counts, { breached: 0, empty: 2, reused: 0, weak: 0, similar: 0, short: 0 });
});

test('the breach check adds its finding first and replaces an earlier one', () => {
  const entries = [entry('a', 'Vq8#Lm2$Xr9!Tz4&'), entry('b', 'password1234'), entry('c', 'k3Jq9a!')];
  const keys = entries.map(({ key }) => key);
  const before = passwordFindings(entries, weakOnes('b'));
  const seen = { a: 0, b: 3861493, c: 0 };
  const after = withBreaches(before, keys, (key) => seen[key]);
  assert.deepEqual(after.rows.map(({ key, reasons }) => [key, reasons]), [
    ['b', [{ kind: 'breached', count: 3861493 }, { kind: 'weak' }]],
    ['c', [{ kind: 'short' }]],
  ]);
  assert.equal(after.counts.breached, 1);
  const again = withBreaches(after, keys, (key) => (key === 'c' ? 2 : 0));
  assert.deepEqual(again.rows.map(({ key, reasons }) => [key, reasons.map(({ kind }) => kind)]), [['c', ['breached', 'short']], ['b', ['weak']]]);
});
