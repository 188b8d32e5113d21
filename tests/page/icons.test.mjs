// Every icon the page asks for, in its markup or from its scripts, is among the icons its build
// bundles: a missing one would stay an empty placeholder on screen.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';

import { icons } from '../../src/icons.js';

const source = new URL('../../src/', import.meta.url);
const pascalCase = (name) => name.replace(/(?:^|-)([a-z0-9])/g, (_, letter) => letter.toUpperCase());

function namesAskedFor() {
  const names = new Set();
  const markup = readFileSync(new URL('index.html', source), 'utf8');
  for (const [, name] of markup.matchAll(/data-lucide="([^"]+)"/g)) names.add(name);
  // In the scripts: the quoted names on the lines that set a placeholder's name or list card icons.
  for (const file of readdirSync(source).filter((name) => name.endsWith('.js'))) {
    for (const line of readFileSync(new URL(file, source), 'utf8').split('\n')) {
      if (!/data-lucide|ICON_NAMES|cardIcon\(/.test(line)) continue;
      for (const [, name] of line.matchAll(/'([a-z][a-z0-9]*(?:-[a-z0-9]+)*)'/g)) {
        if (name !== 'data-lucide') names.add(name);
      }
    }
  }
  return [...names].sort();
}

test('every icon the page asks for is bundled', () => {
  const names = namesAskedFor();
  assert.ok(names.includes('eye-off') && names.includes('grip-vertical') && names.includes('shield-check'), names.join(', '));
  assert.deepEqual(names.filter((name) => !(pascalCase(name) in icons)), []);
});
