// The Lucide icons the page draws, and only these: the page's build bundles them with its script,
// so a start loads twenty icons instead of Lucide's whole set. `drawIcons(root)` turns the
// placeholders (`<i data-lucide="name">`) under `root` (the whole page without one) into icons,
// each drawn as one path (icon-paths.js says why); a name missing here stays a placeholder, and
// Lucide says so on the console.
import {
  ChevronDown, ChevronRight, Coffee, Copy, createIcons, Download, Eye, EyeOff, GripVertical, Info, KeyRound,
  Lock, Pencil, Plus, Search, SearchX, Settings, ShieldCheck, Trash2, TriangleAlert, Upload,
} from 'lucide';

import { pathDataOf } from './icon-paths.js';

export const icons = {
  ChevronDown, ChevronRight, Coffee, Copy, Download, Eye, EyeOff, GripVertical, Info, KeyRound,
  Lock, Pencil, Plus, Search, SearchX, Settings, ShieldCheck, Trash2, TriangleAlert, Upload,
};

const SVG_NAMESPACE = 'http://www.w3.org/2000/svg';

// Replaces the parts of every drawn icon under `root` with one path drawing the same outlines.
function joinIconParts(root) {
  const drawn = root.matches?.('svg.lucide') ? [root] : root.querySelectorAll('svg.lucide');
  for (const svg of drawn) {
    if (svg.children.length < 2) continue;
    const parts = Array.from(svg.children, (part) =>
      [part.localName, Object.fromEntries(Array.from(part.attributes, (attribute) => [attribute.name, attribute.value]))]);
    const data = pathDataOf(parts);
    if (data === null) continue;
    const path = document.createElementNS(SVG_NAMESPACE, 'path');
    path.setAttribute('d', data);
    svg.replaceChildren(path);
  }
}

export function drawIcons(root) {
  createIcons(root ? { icons, root } : { icons });
  joinIconParts(root ?? document);
}
