// The parts of a stroked icon (paths, circles, rectangles, lines) as the data of one path that
// draws the same outlines. An icon drawn as one path is two elements instead of up to seven: the
// engine restyles every element of every attached card when the list becomes inert under a dialog
// or when the theme changes, and the icons' parts were most of them.
//
// `pathDataOf(parts)` takes the parts as [tag, attributes] pairs (Lucide's own form) and returns
// the combined path data, or null when a part cannot join the one path: an unknown shape, or a
// part with attributes of its own beyond its geometry (a filled dot keeps its fill).
const GEOMETRY = {
  path: ['d'],
  circle: ['cx', 'cy', 'r'],
  rect: ['x', 'y', 'width', 'height', 'rx', 'ry'],
  line: ['x1', 'y1', 'x2', 'y2'],
};
// Lucide marks each part with a key for its own rendering; it draws nothing.
const IGNORED = new Set(['key']);

const number = (attributes, name) => Number(attributes[name] ?? 0);

function circleData(attributes) {
  const [cx, cy, r] = ['cx', 'cy', 'r'].map((name) => number(attributes, name));
  return `M${cx - r} ${cy}a${r} ${r} 0 1 0 ${2 * r} 0a${r} ${r} 0 1 0 ${-2 * r} 0z`;
}

// A rectangle with rounded corners as the engine draws it: one radius given stands for both.
function rectData(attributes) {
  const [x, y, width, height] = ['x', 'y', 'width', 'height'].map((name) => number(attributes, name));
  const rx = Math.min(Number(attributes.rx ?? attributes.ry ?? 0), width / 2);
  const ry = Math.min(Number(attributes.ry ?? attributes.rx ?? 0), height / 2);
  const across = width - 2 * rx;
  const down = height - 2 * ry;
  if (rx === 0 || ry === 0) return `M${x} ${y}h${width}v${height}h${-width}z`;
  const corner = (dx, dy) => `a${rx} ${ry} 0 0 1 ${dx} ${dy}`;
  return `M${x + rx} ${y}h${across}${corner(rx, ry)}v${down}${corner(-rx, ry)}h${-across}${corner(-rx, -ry)}v${-down}${corner(rx, -ry)}z`;
}

const lineData = (attributes) =>
  `M${number(attributes, 'x1')} ${number(attributes, 'y1')}L${number(attributes, 'x2')} ${number(attributes, 'y2')}`;

// A path that opens with a relative move starts from the origin when it stands alone, but from the
// end of the part before it once joined: its first point is made absolute, and the pairs after it,
// which a move reads as relative lines, become an explicit relative line.
const NUMBER = String.raw`[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?`;
const OPENING_RELATIVE_MOVE = new RegExp(String.raw`^\s*m\s*(${NUMBER})[\s,]*(${NUMBER})[\s,]*`);
const STARTS_WITH_NUMBER = new RegExp(`^${NUMBER}`);

function pathData(attributes) {
  const d = String(attributes.d ?? '');
  const opening = OPENING_RELATIVE_MOVE.exec(d);
  if (!opening) return d;
  const rest = d.slice(opening[0].length);
  return `M${opening[1]} ${opening[2]}${STARTS_WITH_NUMBER.test(rest) ? 'l' : ''}${rest}`;
}

const DATA = { path: pathData, circle: circleData, rect: rectData, line: lineData };

export function pathDataOf(parts) {
  const pieces = [];
  for (const [tag, attributes] of parts) {
    const geometry = GEOMETRY[tag];
    if (!geometry) return null;
    if (Object.keys(attributes).some((name) => !geometry.includes(name) && !IGNORED.has(name))) return null;
    pieces.push(DATA[tag](attributes));
  }
  return pieces.length ? pieces.join('') : null;
}
