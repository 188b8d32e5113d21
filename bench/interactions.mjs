// Benchmark: how long the window stops answering after each everyday action, with a list of 1,000
// records, on the drawing path the application chooses and on the engine's two composited paths.
//
// Each run starts a fresh application (so the first opening of every panel is part of it), fills
// the list, then performs every action once, in the order a user might. For each action it reports
// the longest gap between two animation frames of the page, from the frame before the action until
// the page has been still for a while (every transition of the page lasts 400 ms or less). Prints
// the median and the worst of the runs for each path, and for each path the goal: every action's
// longest frame gap within 33 ms (two frames at 60 Hz), by the median and by the worst run.
//
// usage: QUILLBOX_BINARY=$PWD/build/test/quillbox scripts/headless.sh '-screen 0 1280x1024x24' \
//          node bench/interactions.mjs [records] [runs] [paths]
// where paths names the drawing paths to run, comma-separated: shipped, cpu, gl (default: all).
import { quitApp, runScript, startApp } from '../tests/e2e/support/app.mjs';
import { createDataDirs, removeDataDirs } from '../tests/e2e/support/data-dirs.mjs';
import { buildScramblingKey, reloadPage, scramble } from '../tests/e2e/page-helpers.mjs';
import { waitFor } from '../tests/e2e/support/wait.mjs';

const recordCount = Number(process.argv[2] ?? 1000);
const runs = Number(process.argv[3] ?? 3);
const pathKeys = (process.argv[4] ?? 'shipped,cpu,gl').split(',');
const WATCH_MS = 700; // frames watched after an action

const key = buildScramblingKey();
const records = Array.from({ length: recordCount }, (_, i) => ({
  service: `service ${i}`,
  id: `user${i}@example.com`,
  pass: scramble(`password-${i}`, key),
  memo: i % 3 === 0 ? `https://example.com/${i}\nmemo line ${i}` : '',
}));

// Runs `action` (a script body) in a task after the next animation frame and resolves to the
// longest gap between animation frames from that frame on, watched for WATCH_MS.
// The action is part of the script's text: the page's content security policy refuses eval and
// Function, so it cannot be handed over as a string.
function longestGapAfter(app, action) {
  return app.driver.executeAsyncScript(
    `const [watchMs] = arguments;
     const done = arguments[arguments.length - 1];
     requestAnimationFrame(() => {
       let last = performance.now();
       const start = last;
       let longest = 0;
       const onFrame = () => {
         const now = performance.now();
         longest = Math.max(longest, now - last);
         last = now;
         if (now - start < watchMs) requestAnimationFrame(onFrame);
         else done(longest);
       };
       setTimeout(() => {
         (() => {
           ${action}
         })();
         requestAnimationFrame(onFrame);
       }, 0);
     });`,
    WATCH_MS,
  );
}

const clickOn = (selector) => `document.querySelector(${JSON.stringify(selector)}).click();`;
const card = 5;
const gripEvent = (type, target, dy) =>
  `{ const grip = document.querySelector('#card-${card} .cursor-grab');
     const box = grip.getBoundingClientRect();
     ${target}.dispatchEvent(new MouseEvent('${type}', { bubbles: true, cancelable: true, button: 0,
       clientX: box.x + box.width / 2, clientY: box.y + box.height / 2 + ${dy} })); }`;

// The actions in the order they are performed; each leaves the page as the next one expects it.
const actions = [
  ['open a card', clickOn(`#card-${card} [role=button]`)],
  ['reveal a password', `document.getElementById('pass-icon-${card}').closest('button').click();`],
  ['copy a password', `document.querySelectorAll('#body-${card} button')[2].click();`],
  ['close a card', clickOn(`#card-${card} [role=button]`)],
  ['open settings', `openSettings();`],
  ['theme switch to dark', clickOn('#themeToggle')],
  ['theme switch to light', clickOn('#themeToggle')],
  ['open an information panel', `showAppInfo();`],
  ['close the information panel', `closeInfo();`],
  ['close settings', `closeSettings();`],
  ['open the entry form', `startNewEntry();`],
  ['close the entry form', `closeModal();`],
  ['open the entry form for a new entry', `startNewEntry();`],
  ['save a new entry', `for (const id of ['fService', 'fId', 'fPass']) document.getElementById(id).value = 'new ' + id;
     document.getElementById('entryForm').requestSubmit();`],
  ['open a card for editing', clickOn(`#card-${card} .icon-edit`)],
  ['save', `document.getElementById('fService').value += ' (edited)'; document.getElementById('entryForm').requestSubmit();`],
  ['ask to delete', clickOn(`#card-${card} .icon-delete`)],
  ['delete', clickOn('#btnConfirmDelete')],
  ['undo the delete', clickOn('#toast button')],
  ['grip pressed', gripEvent('mousedown', 'grip', 0)],
  ['a drag step', gripEvent('mousemove', 'window', 90)],
  ['drop', gripEvent('mouseup', 'window', 90)],
];

// The drawing paths compared. Without a GPU the application draws the page without compositing
// unless WEBKIT_SKIA_ENABLE_CPU_RENDERING is set; setting it keeps the engine's composited path,
// its layers painted on the CPU (1) or with GL (0, a software driver under Xvfb).
const paths = [
  ['as shipped', undefined, 'shipped'],
  ['composited, CPU', '1', 'cpu'],
  ['composited, GL', '0', 'gl'],
].filter(([, , key]) => pathKeys.includes(key));

async function oneRun(cpuRendering) {
  if (cpuRendering === undefined) delete process.env.WEBKIT_SKIA_ENABLE_CPU_RENDERING;
  else process.env.WEBKIT_SKIA_ENABLE_CPU_RENDERING = cpuRendering;
  const dirs = createDataDirs();
  const app = await startApp(dirs);
  try {
    await runScript(app, `localStorage.clear(); localStorage.setItem('accounts', ${JSON.stringify(JSON.stringify(records))});`);
    await reloadPage(app);
    await waitFor(() => runScript(app, `return !!document.getElementById('card-${card}')`), { message: 'the cards' });
    // Let the start-up's own fading in end first.
    await longestGapAfter(app, '');
    const gaps = {};
    for (const [name, action] of actions) gaps[name] = await longestGapAfter(app, action);
    return gaps;
  } finally {
    await quitApp(app);
    removeDataDirs(dirs);
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const results = paths.map(() => []);
for (let run = 0; run < runs; run++) {
  for (const [index, [, cpuRendering]] of paths.entries()) results[index].push(await oneRun(cpuRendering));
}

console.log(`records: ${recordCount}, runs per drawing path: ${runs}; longest frame gap after the action, ms (median / worst)`);
console.log(`| action | ${paths.map(([name]) => name).join(' | ')} |`);
console.log(`|---|${paths.map(() => '---').join('|')}|`);
for (const [name] of actions) {
  const cells = results.map((runsOfPath) => {
    const gaps = runsOfPath.map((gaps) => gaps[name]);
    return `${Math.round(median(gaps))} / ${Math.round(Math.max(...gaps))}`;
  });
  console.log(`| ${name} | ${cells.join(' | ')} |`);
}
const GOAL_MS = 33;
for (const [index, [pathName]] of paths.entries()) {
  const within = (pick) => actions.filter(([name]) => pick(results[index].map((gaps) => gaps[name])) <= GOAL_MS);
  const byMedian = within(median);
  const byWorst = within((gaps) => Math.max(...gaps));
  const over = actions.filter((action) => !byMedian.includes(action)).map(([name]) => name);
  console.log(`${pathName}: every action within ${GOAL_MS} ms: ${over.length === 0 ? 'met' : 'missed'}; ` +
    `${byMedian.length} of ${actions.length} by the median, ${byWorst.length} of ${actions.length} in the worst run` +
    (over.length ? `; over by the median: ${over.join(', ')}` : ''));
}
