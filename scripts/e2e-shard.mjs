// Prints the end-to-end test files of one shard, one per line: node scripts/e2e-shard.mjs INDEX COUNT
// (INDEX from 1). The shards take about equal time: files go longest first, each to the shard with
// the least time so far, by the seconds in scripts/e2e-durations.json (a file missing there counts
// as the longest one listed, so a new file never hides in a shard that is already full).
// scripts/e2e-durations.sh measures the table anew.
// `node scripts/e2e-shard.mjs alone` prints the suites kept out of every shard: they end the
// application and start it again at once, round after round, and a second application starting and
// ending beside them on the same two cores has made the new start fail to reach its X server. The
// test command runs them after the shards, with the machine to themselves.
import { readdirSync, readFileSync } from 'node:fs';

const ALONE = ['exit.test.mjs', 'persistence.test.mjs', 'quit-after-change.test.mjs', 'restart.test.mjs', 'single-instance.test.mjs'];

if (process.argv[2] === 'alone') {
  console.log(ALONE.map((name) => `tests/e2e/${name}`).join('\n'));
  process.exit(0);
}

const [index, count] = process.argv.slice(2).map(Number);
if (!(Number.isInteger(count) && count >= 1 && Number.isInteger(index) && index >= 1 && index <= count)) {
  console.error('usage: node scripts/e2e-shard.mjs INDEX COUNT (1 <= INDEX <= COUNT)');
  process.exit(2);
}

const durations = JSON.parse(readFileSync(new URL('e2e-durations.json', import.meta.url), 'utf8'));
const unmeasured = Math.max(...Object.values(durations));
const files = readdirSync(new URL('../tests/e2e/', import.meta.url))
  .filter((name) => name.endsWith('.test.mjs') && !ALONE.includes(name))
  .map((name) => ({ path: `tests/e2e/${name}`, seconds: durations[name] ?? unmeasured }))
  .sort((a, b) => b.seconds - a.seconds || a.path.localeCompare(b.path));

const shards = Array.from({ length: count }, () => ({ seconds: 0, files: [] }));
for (const file of files) {
  const lightest = shards.reduce((best, shard) => (shard.seconds < best.seconds ? shard : best));
  lightest.seconds += file.seconds;
  lightest.files.push(file.path);
}
console.log(shards[index - 1].files.sort().join('\n'));
