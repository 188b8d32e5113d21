// The password report's findings: which entries have a password that is weak, used by another entry
// too, a near variant of another's, short or empty, and (after the breach check) seen in a breach.
// Pure: an entry is { key, service, id, password }, where `key` is whatever names the record to the
// caller; the findings name entries by key only and carry no password text.
//
// The similarity rule: a password's stem is the password folded to compatibility form (full-width
// letters and digits become their plain forms), in lower case, without the digits, symbols and
// spaces at its end. Two different passwords are similar when their stems are equal, or when the
// stems are long enough for a typo to leave them recognisable and differ by at most a few edits
// (insertions, deletions, replacements): none below 6 characters, 1 from 6 and 2 from 12. Similar
// passwords form groups through every similar pair. A stem of fewer than 3 characters says too
// little to compare ("12345" and "!!!" have none at all).

export const REASONS = ['breached', 'empty', 'reused', 'weak', 'similar', 'short'];
const SERIOUSNESS = new Map(REASONS.map((kind, rank) => [kind, rank]));

export const SHORTEST_LENGTH = 8;
const SHORTEST_STEM = 3;
const EDITS_ALLOWED_FROM = [[12, 2], [6, 1]]; // stem length → edits allowed, the longest first

const TRAILING_NOISE = /[\p{N}\p{P}\p{S}\p{Z}]+$/u;

export function similarityStem(password) {
  return password.normalize('NFKC').toLowerCase().replace(TRAILING_NOISE, '');
}

const characters = (text) => [...text];

function editsAllowed(length) {
  return EDITS_ALLOWED_FROM.find(([from]) => length >= from)?.[1] ?? 0;
}

// The edit distance between `a` and `b` when it is at most `limit`, else `limit + 1`; only the band
// of width `limit` about the diagonal is filled.
function boundedDistance(a, b, limit) {
  if (Math.abs(a.length - b.length) > limit) return limit + 1;
  let previous = Array.from({ length: b.length + 1 }, (_, n) => n);
  for (let i = 1; i <= a.length; i++) {
    const current = new Array(b.length + 1).fill(limit + 1);
    current[0] = i;
    let best = current[0];
    for (let j = Math.max(1, i - limit); j <= Math.min(b.length, i + limit); j++) {
      const replaced = previous[j - 1] + (a[i - 1] === b[j - 1] ? 0 : 1);
      current[j] = Math.min(replaced, previous[j] + 1, current[j - 1] + 1, limit + 1);
      best = Math.min(best, current[j]);
    }
    if (best > limit) return limit + 1;
    previous = current;
  }
  return previous[b.length];
}

// Every text that `letters` (an array of characters) becomes with at most `deletions` of them
// deleted, itself included.
function deletionNeighbours(letters, deletions) {
  const found = new Set([letters.join('')]);
  let round = [letters];
  for (let pass = 0; pass < deletions; pass++) {
    const next = [];
    for (const word of round) {
      for (let at = 0; at < word.length; at++) {
        const shortened = [...word.slice(0, at), ...word.slice(at + 1)];
        const text = shortened.join('');
        if (!found.has(text)) {
          found.add(text);
          next.push(shortened);
        }
      }
    }
    round = next;
  }
  return found;
}

export function stemsAreSimilar(a, b) {
  const first = characters(a);
  const second = characters(b);
  const shorter = Math.min(first.length, second.length);
  if (shorter < SHORTEST_STEM) return false;
  if (a === b) return true;
  const limit = editsAllowed(shorter);
  return limit > 0 && boundedDistance(first, second, limit) <= limit;
}

// Groups of indices into `passwords` whose passwords are similar and not all the same, each in
// index order. Identical passwords share one stem and are compared once.
export function similarGroups(passwords) {
  const stems = new Map(); // stem → indices
  passwords.forEach((password, index) => {
    if (password === '') return;
    const stem = similarityStem(password);
    if (!stems.has(stem)) stems.set(stem, []);
    stems.get(stem).push(index);
  });
  const distinctStems = [...stems.keys()].filter((stem) => characters(stem).length >= SHORTEST_STEM);
  const parent = new Map(distinctStems.map((stem) => [stem, stem]));
  const root = (stem) => {
    while (parent.get(stem) !== stem) stem = parent.get(stem);
    return stem;
  };
  // Two stems within `k` edits of each other both lose at most `k` characters to the same text:
  // each stem is filed under every text it becomes with up to its own allowance of deletions, and
  // only stems filed under a common text are compared.
  const filed = new Map(); // text left after deletions → stems
  for (const stem of distinctStems) {
    for (const shortened of deletionNeighbours(characters(stem), editsAllowed(characters(stem).length))) {
      const stems = filed.get(shortened);
      if (stems === undefined) filed.set(shortened, [stem]);
      else if (stems.at(-1) !== stem) stems.push(stem);
    }
  }
  for (const candidates of filed.values()) {
    for (let n = 0; n < candidates.length; n++) {
      for (let m = n + 1; m < candidates.length; m++) {
        const [first, second] = [root(candidates[n]), root(candidates[m])];
        if (first !== second && stemsAreSimilar(candidates[n], candidates[m])) parent.set(second, first);
      }
    }
  }
  const groups = new Map(); // root stem → indices
  for (const stem of distinctStems) {
    const top = root(stem);
    if (!groups.has(top)) groups.set(top, []);
    groups.get(top).push(...stems.get(stem));
  }
  return [...groups.values()]
    .filter((indices) => new Set(indices.map((index) => passwords[index])).size > 1)
    .map((indices) => indices.sort((x, y) => x - y));
}

// The entries that share each password used more than once, by index.
function reusedGroups(passwords) {
  const holders = new Map();
  passwords.forEach((password, index) => {
    if (password === '') return;
    if (!holders.has(password)) holders.set(password, []);
    holders.get(password).push(index);
  });
  return [...holders.values()].filter((indices) => indices.length > 1);
}

const lengthOf = (password) => characters(password).length;

// The report over `entries`, with `isWeak(entry)` the estimator's verdict on an entry's password:
// { checked, counts: { reason: entries }, rows: [{ key, reasons: [{ kind, others? }] }] }. A row
// lists an entry's reasons most serious first; rows come most serious first, then in list order.
// `others` names (by key) the entries a reused or similar password is shared with.
export function passwordFindings(entries, isWeak) {
  const passwords = entries.map((entry) => entry.password);
  const reasons = entries.map(() => []);
  const others = (group, index) => group.filter((other) => other !== index).map((other) => entries[other].key);
  for (const group of reusedGroups(passwords)) {
    for (const index of group) reasons[index].push({ kind: 'reused', others: others(group, index) });
  }
  for (const group of similarGroups(passwords)) {
    for (const index of group) {
      const similar = group.filter((other) => passwords[other] !== passwords[index]);
      if (similar.length) reasons[index].push({ kind: 'similar', others: similar.map((other) => entries[other].key) });
    }
  }
  entries.forEach((entry, index) => {
    if (entry.password === '') {
      reasons[index].push({ kind: 'empty' });
      return;
    }
    if (isWeak(entry)) reasons[index].push({ kind: 'weak' });
    if (lengthOf(entry.password) < SHORTEST_LENGTH) reasons[index].push({ kind: 'short' });
  });
  return reportOf(entries.length, entries.map((entry, index) => ({ key: entry.key, reasons: reasons[index], order: index })));
}

function reportOf(checked, candidates) {
  const bySeriousness = (x, y) => SERIOUSNESS.get(x.kind) - SERIOUSNESS.get(y.kind);
  const rows = candidates
    .filter((row) => row.reasons.length > 0)
    .map((row) => ({ ...row, reasons: [...row.reasons].sort(bySeriousness) }))
    .sort((x, y) => bySeriousness(x.reasons[0], y.reasons[0]) || x.order - y.order);
  const counts = Object.fromEntries(REASONS.map((kind) => [kind, 0]));
  for (const row of rows) for (const { kind } of row.reasons) counts[kind]++;
  return { checked, counts, rows };
}

// The report with the breach check's answer: `timesSeen(key)` is how often the entry's password
// was seen in a breach (0 for never). Earlier breach findings are replaced.
export function withBreaches(report, keys, timesSeen) {
  const rows = new Map(report.rows.map((row) => [row.key, row]));
  const candidates = keys.map((key, order) => {
    const reasons = (rows.get(key)?.reasons ?? []).filter(({ kind }) => kind !== 'breached');
    const count = timesSeen(key);
    if (count > 0) reasons.push({ kind: 'breached', count });
    return { key, reasons, order };
  });
  return reportOf(report.checked, candidates);
}
