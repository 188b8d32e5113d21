// How the page names a key press for its shortcut table, without a window.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { shortcutName } from '../../src/shortcuts.js';

test('a key press is named by its modifiers and its key, letters by their capital', () => {
  const press = (key, modifiers = {}, code = '') => ({ key, code, ctrlKey: false, altKey: false, shiftKey: false, metaKey: false, ...modifiers });
  const cases = [
    [press('n', { ctrlKey: true }, 'KeyN'), 'Ctrl+N'],
    [press('N', { ctrlKey: true, shiftKey: true }, 'KeyN'), 'Ctrl+Shift+N'],
    [press('f', { ctrlKey: true }, 'KeyF'), 'Ctrl+F'],
    [press('F', { ctrlKey: true }, 'KeyF'), 'Ctrl+F'],
    [press('ArrowUp', { altKey: true }, 'ArrowUp'), 'Alt+ArrowUp'],
    [press('Escape', {}, 'Escape'), 'Escape'],
    [press('n', {}, 'KeyN'), 'N'],
    [press('/', { ctrlKey: true }, 'Slash'), 'Ctrl+/'],
    // A keyboard whose letters are not Latin names the key by its place, as the menus match it.
    [press('т', { ctrlKey: true }, 'KeyN'), 'Ctrl+N'],
    [press('ｆ', { ctrlKey: true }, 'KeyF'), 'Ctrl+F'],
    [press(' ', {}, 'Space'), ' '],
  ];
  for (const [event, name] of cases) assert.equal(shortcutName(event), name, JSON.stringify(event));
});
