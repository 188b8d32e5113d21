// Benchmark: the password report over a long list, in the real window. Opens the report on a fresh
// application (the estimator not yet loaded), then closes it and opens it again, and prints for
// each opening the time to the first rows on screen, the time until it is whole (the report no
// longer busy) and the longest gap between the page's animation frames meanwhile.
//
// usage: QUILLBOX_BINARY=$PWD/build/test/quillbox scripts/headless.sh '-screen 0 1280x1024x24' \
//          node bench/password-report.mjs [records] [runs]
import { quitApp, runScript, startApp } from '../tests/e2e/support/app.mjs';
import { createDataDirs, removeDataDirs } from '../tests/e2e/support/data-dirs.mjs';
import { buildScramblingKey, reloadPage, scramble } from '../tests/e2e/page-helpers.mjs';
import { waitFor } from '../tests/e2e/support/wait.mjs';

const recordCount = Number(process.argv[2] ?? 1000);
const runs = Number(process.argv[3] ?? 3);
const TIMEOUT_MS = 120_000;

const WORDS = ['sakura', 'dragon', 'monkey', 'tanaka', 'shadow', 'summer', 'yamada', 'football'];
// The same list every run: a linear congruential sequence from a fixed seed.
let seed = 20261218;
const nextRandom = (below) => {
  seed = (seed * 1103515245 + 12345) % 2 ** 31;
  return seed % below;
};
// A third of the passwords a word and a year (weak, and similar to each other), the rest 14
// random printable characters.
function passwordFor(i) {
  if (i % 3 === 0) return `${WORDS[i % WORDS.length]}${1970 + nextRandom(50)}`;
  return Array.from({ length: 14 }, () => String.fromCharCode(33 + nextRandom(94))).join('');
}

const key = buildScramblingKey();
const records = Array.from({ length: recordCount }, (_, i) => ({
  service: `service ${i}`,
  id: `user${i}@example.com`,
  pass: scramble(passwordFor(i), key),
  memo: '',
}));

// Opens the report and resolves to { firstRows, whole, longestGap } in milliseconds, timed in the
// page from the moment of the opening.
function openAndWatch(app) {
  return app.driver.executeAsyncScript(
    `const [timeoutMs] = arguments;
     const done = arguments[arguments.length - 1];
     requestAnimationFrame(() => {
       const rows = document.getElementById('healthRows');
       const overlay = document.getElementById('healthModal');
       let start = 0;
       let last = 0;
       let longest = 0;
       let firstRows = null;
       const onFrame = () => {
         const now = performance.now();
         longest = Math.max(longest, now - last);
         last = now;
         if (firstRows === null && rows.childElementCount > 0) firstRows = now - start;
         const whole = !overlay.hasAttribute('aria-busy') && rows.childElementCount > 0;
         if (whole || now - start > timeoutMs) done({ firstRows, whole: whole ? now - start : null, longestGap: longest });
         else requestAnimationFrame(onFrame);
       };
       setTimeout(() => {
         start = last = performance.now();
         openPasswordReport();
         requestAnimationFrame(onFrame);
       }, 0);
     });`,
    TIMEOUT_MS,
  );
}

async function oneRun() {
  const dirs = createDataDirs();
  const app = await startApp(dirs);
  try {
    await runScript(app, `localStorage.clear(); localStorage.setItem('accounts', ${JSON.stringify(JSON.stringify(records))});`);
    await reloadPage(app);
    await waitFor(() => runScript(app, `return !!document.getElementById('card-0')`), { message: 'the cards' });
    const first = await openAndWatch(app);
    await runScript(app, 'closePasswordReport();');
    const again = await openAndWatch(app);
    return { first, again };
  } finally {
    await quitApp(app);
    removeDataDirs(dirs);
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const results = [];
for (let run = 0; run < runs; run++) results.push(await oneRun());

console.log(`records: ${recordCount}, runs: ${runs}; ms, median / worst`);
for (const opening of ['first', 'again']) {
  const figure = (name) => {
    const values = results.map((result) => result[opening][name] ?? Infinity);
    return `${Math.round(median(values))} / ${Math.round(Math.max(...values))}`;
  };
  console.log(`${opening === 'first' ? 'first opening' : 'opened again'}: first rows ${figure('firstRows')}, whole ${figure('whole')}, longest frame gap ${figure('longestGap')}`);
}
