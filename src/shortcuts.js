// The main window's keyboard shortcuts, named as the menus name them ("Ctrl+N", "Ctrl+Shift+Z").
// The page sees a key before the window's menu accelerators do: a shortcut that acts takes the key,
// one that declines (its action returns false) leaves it to the menu.

// A letter is named by the key it types, or on a keyboard whose letters are not Latin by the key's
// place ("KeyN"), as the menu accelerators match it.
function keyName(event) {
  if (event.key.length === 1 && /^[\x21-\x7e]$/.test(event.key)) return event.key.toUpperCase();
  if (/^Key[A-Z]$/.test(event.code)) return event.code.slice(3);
  return event.key;
}

export function shortcutName(event) {
  const modifiers = [['ctrlKey', 'Ctrl'], ['altKey', 'Alt'], ['shiftKey', 'Shift'], ['metaKey', 'Meta']];
  return [...modifiers.filter(([flag]) => event[flag]).map(([, name]) => name), keyName(event)].join('+');
}

// `table` maps shortcut names to actions; none acts while `blocked()` holds (a dialog is open) or
// while an input method is composing text.
export function bindShortcuts(table, { blocked }) {
  window.addEventListener('keydown', (event) => {
    if (event.defaultPrevented || event.isComposing) return;
    const action = table[shortcutName(event)];
    if (!action || blocked()) return;
    if (action(event) !== false) event.preventDefault();
  });
}
