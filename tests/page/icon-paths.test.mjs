// Icons joined into one path draw what their parts drew: every part's points, in the page's
// coordinates, wherever the part stands in the joined path.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { icons } from '../../src/icons.js';
import { pathDataOf } from '../../src/icon-paths.js';

// The end point of every command in `d`, in absolute coordinates, split into subpaths.
const ARGUMENT_COUNTS = { m: 2, l: 2, h: 1, v: 1, c: 6, s: 4, q: 4, t: 2, a: 7, z: 0 };
function subpathPoints(d) {
  const tokens = d.match(/[a-zA-Z]|[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?/g);
  const subpaths = [];
  let x = 0;
  let y = 0;
  let start = [0, 0];
  let index = 0;
  let command = null;
  while (index < tokens.length) {
    if (/[a-zA-Z]/.test(tokens[index])) command = tokens[index++];
    const lower = command.toLowerCase();
    const relative = command === lower;
    const args = tokens.slice(index, index + ARGUMENT_COUNTS[lower]).map(Number);
    index += ARGUMENT_COUNTS[lower];
    if (lower === 'z') [x, y] = start;
    else if (lower === 'h') x = relative ? x + args[0] : args[0];
    else if (lower === 'v') y = relative ? y + args[0] : args[0];
    else {
      const [endX, endY] = args.slice(-2);
      [x, y] = relative ? [x + endX, y + endY] : [endX, endY];
    }
    if (lower === 'm') {
      start = [x, y];
      subpaths.push([]);
      // Pairs after a move are lines of the same kind.
      command = relative ? 'l' : 'L';
    }
    subpaths.at(-1).push([Math.round(x * 1000) / 1000, Math.round(y * 1000) / 1000]);
  }
  return subpaths;
}

test('a joined icon visits the points its parts visit, each as it stood alone', () => {
  const joined = Object.entries(icons).map(([name, parts]) => [name, parts, pathDataOf(parts)]).filter(([, , d]) => d !== null);
  // Most of the page's icons join, the ones with relative opening moves after another part among them.
  assert.ok(joined.length >= 15, joined.map(([name]) => name).join(', '));
  assert.ok(joined.some(([name]) => name === 'Pencil') && joined.some(([name]) => name === 'EyeOff'));
  for (const [name, parts, d] of joined) {
    const alone = parts.flatMap(([tag, attributes]) => subpathPoints(tag === 'path' ? attributes.d : pathDataOf([[tag, attributes]])));
    assert.deepEqual(subpathPoints(d), alone, name);
  }
});

test('shapes become the outlines they draw', () => {
  const cases = [
    // [part, its subpaths' points, why]
    [['path', { d: 'm15 5 4 4' }], [[[15, 5], [19, 9]]], 'a relative opening move and the line after it'],
    [['path', { d: 'm6 9 6 6 6-6' }], [[[6, 9], [12, 15], [18, 9]]], 'several relative lines after the move'],
    [['circle', { cx: '9', cy: '12', r: '1' }], [[[8, 12], [10, 12], [8, 12], [8, 12]]], 'round from its left end and closed'],
    [['rect', { x: '8', y: '8', width: '14', height: '14', rx: '2', ry: '2' }],
      [[[10, 8], [20, 8], [22, 10], [22, 20], [20, 22], [10, 22], [8, 20], [8, 10], [10, 8], [10, 8]]], 'rounded corners'],
    [['rect', { x: '3', y: '11', width: '18', height: '11' }], [[[3, 11], [21, 11], [21, 22], [3, 22], [3, 11]]], 'square corners'],
    [['line', { x1: '2', y1: '2', x2: '22', y2: '22' }], [[[2, 2], [22, 22]]], 'a line'],
  ];
  for (const [part, points, why] of cases) assert.deepEqual(subpathPoints(pathDataOf([part])), points, why);
});

test('parts that cannot join leave the icon as Lucide draws it', () => {
  const cases = [
    [[['path', { d: 'M1 1h2' }], ['circle', { cx: '16.5', cy: '7.5', r: '.5', fill: 'currentColor' }]], 'a filled dot keeps its fill'],
    [[['polygon', { points: '1 1 2 2 3 1' }]], 'a shape it does not know'],
    [[], 'no parts'],
  ];
  for (const [parts, why] of cases) assert.equal(pathDataOf(parts), null, why);
  assert.equal(pathDataOf(icons.KeyRound), null);
});
