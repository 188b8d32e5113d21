// Building the page's elements: `element` makes one with its classes and, as text, its content;
// `drawIcons` turns the Lucide placeholders under `root` (the whole page without one) into icons.

export function element(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

export const drawIcons = (root) => {
  if (window.lucide) window.lucide.createIcons(root ? { root } : undefined);
};
