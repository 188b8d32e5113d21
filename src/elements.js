// Building the page's elements: `element` makes one with its classes and, as text, its content;
// `drawIcons` (from icons.js) turns the Lucide placeholders under `root` into icons.
export { drawIcons } from './icons.js';

export function element(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}
