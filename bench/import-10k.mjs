// Benchmark: imports a CSV of 10,000 rows into an empty list in the real application and reports
// how long the page takes until the import's alert is raised and until the first cards are on
// screen, and the longest gap between animation frames (how long the window stops answering) in
// the three seconds after the import started. Then it jumps: Home, End, and a scrollbar drag's
// positions over the whole list, and reports for each how long after the jump the cards there are
// painted (the attached cards cover the list's visible height, seen after the frame's rendering).
// Last it scrolls from the top in wheel-sized steps, one a frame, for up to twenty seconds, and
// reports the 95th percentile and the worst of the frame gaps. It ends with the goals, each with
// what was measured and whether it was met.
//
// usage: QUILLBOX_BINARY=$PWD/build/test/quillbox scripts/headless.sh '-screen 0 1280x1024x24' \
//          node bench/import-10k.mjs [rows]
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { buildScramblingKey, scramble } from '../tests/e2e/page-helpers.mjs';
import { quitApp, runScript, startApp } from '../tests/e2e/support/app.mjs';
import { createDataDirs, removeDataDirs } from '../tests/e2e/support/data-dirs.mjs';
import { answerDialogsFrom, queueDialogAnswers } from '../tests/e2e/support/dialog-answers.mjs';
import { waitFor } from '../tests/e2e/support/wait.mjs';

// The application picks its own drawing path (without a GPU: the page drawn without compositing);
// WEBKIT_SKIA_ENABLE_CPU_RENDERING=1 or =0 in the environment measures the engine's composited path
// with CPU or GL painting instead.

const rows = Number(process.argv[2] ?? 10000);
const dirs = createDataDirs();
const csvPath = join(dirs.root, 'bench.csv');
// The application's own export: passwords scrambled with the build's key, which the import takes
// as they are (a password that does not unscramble to text would make it ask about the file).
const key = buildScramblingKey();
const lines = ['"サービス名","ID","パスワード","メモ"'];
for (let i = 0; i < rows; i++) lines.push(`"service ${i}","user${i}@example.com","${scramble(`password-${i}`, key)}","memo ${i}"`);
writeFileSync(csvPath, lines.join('\n'));

answerDialogsFrom(dirs);
const app = await startApp(dirs);
try {
  queueDialogAnswers(dirs, csvPath);
  await runScript(
    app,
    `const probe = window.__importBench = { start: performance.now(), longestFrameGap: 0 };
     const nativeAlert = window.alert;
     window.alert = (text) => { probe.alerted ??= performance.now(); nativeAlert(text); };
     let last = performance.now();
     const onFrame = (now) => {
       probe.longestFrameGap = Math.max(probe.longestFrameGap, now - last);
       last = now;
       if (document.getElementById('list').children.length > 0) probe.firstCards ??= now;
       if (now - probe.start < 3000) requestAnimationFrame(onFrame);
       else probe.done = true;
     };
     requestAnimationFrame(onFrame);
     window.importData();`,
  );
  const imported = await waitFor(() => runScript(app, 'return window.__importBench.done && window.__importBench'), {
    timeout: 60000,
    interval: 200,
    message: 'three seconds of frames after the import',
  });
  // Each jump is made in a task right after a frame; the cards count as there once, in a task after
  // a frame's rendering, the attached cards cover the list's visible height with no hole taller
  // than a row gap (at the list's ends, from its first card or to its last).
  const jumps = [
    ['End', 'key:End'],
    ['Home', 'key:Home'],
    ...[0.5, 0.1, 0.9, 0.25, 0.75, 0.33, 0.66, 1, 0].map((fraction) => [`scrollbar drag to ${Math.round(fraction * 100)} %`, `fraction:${fraction}`]),
  ];
  const jumped = [];
  for (const [name, how] of jumps) {
    const took = await app.driver.executeAsyncScript(
      `const [how, rows] = arguments;
       const done = arguments[arguments.length - 1];
       const list = document.getElementById('list');
       const tolerance = 2 * (parseFloat(getComputedStyle(list).rowGap) || 0) + 2;
       const cardsThere = () => {
         const box = list.getBoundingClientRect();
         const top = box.top + list.clientTop;
         const bottom = top + list.clientHeight;
         const cards = [...list.children].filter((card) => card.id.startsWith('card-')).map((card) => card.getBoundingClientRect())
           .filter((rect) => rect.bottom > top && rect.top < bottom).sort((a, b) => a.top - b.top);
         if (cards.length === 0) return false;
         let reached = document.getElementById('card-0') ? Math.max(top, cards[0].top) : top;
         for (const rect of cards) {
           if (rect.top > reached + tolerance) return false;
           reached = Math.max(reached, rect.bottom);
         }
         return reached >= bottom - tolerance || Boolean(document.getElementById('card-' + (rows - 1)));
       };
       requestAnimationFrame(() => setTimeout(() => {
         const start = performance.now();
         const [kind, value] = how.split(':');
         if (kind === 'key') list.dispatchEvent(new KeyboardEvent('keydown', { key: value, bubbles: true, cancelable: true }));
         else list.scrollTop = Number(value) * (list.scrollHeight - list.clientHeight);
         const look = () => requestAnimationFrame(() => setTimeout(() => {
           if (cardsThere()) done(performance.now() - start);
           else if (performance.now() - start > 5000) done(null);
           else look();
         }, 0));
         look();
       }, 0));`,
      how,
      rows,
    );
    jumped.push([name, took]);
  }
  // Back to the top, then down in wheel-sized steps (three lines, 120 px) a frame each, as a user
  // turning the wheel fast: every frame gap on the way, for the 95th percentile and the worst.
  await runScript(
    app,
    `const list = document.getElementById('list');
     list.scrollTop = 0;
     const probe = window.__wheelBench = { start: performance.now(), gaps: [] };
     let last = performance.now();
     const onFrame = (now) => {
       probe.gaps.push(now - last);
       last = now;
       if (list.scrollTop + list.clientHeight >= list.scrollHeight - 1 || now - probe.start > 20000) probe.done = true;
       else {
         list.scrollTop += 120;
         requestAnimationFrame(onFrame);
       }
     };
     requestAnimationFrame(() => { last = performance.now(); requestAnimationFrame(onFrame); });`,
  );
  const wheeled = await waitFor(() => runScript(app, 'return window.__wheelBench.done && window.__wheelBench'), {
    timeout: 60000,
    interval: 500,
    message: 'twenty seconds of wheel-sized steps',
  });
  const gaps = wheeled.gaps.slice(1).sort((a, b) => a - b);
  const since = (probe, time) => (time === undefined ? 'not within the 3 s watched' : `${Math.round(time - probe.start)} ms`);
  console.log(`rows: ${rows}`);
  console.log(`alert raised after: ${since(imported, imported.alerted)}`);
  console.log(`first cards after: ${since(imported, imported.firstCards)}`);
  console.log(`longest frame gap in the first 3 s: ${Math.round(imported.longestFrameGap)} ms`);
  for (const [name, took] of jumped) console.log(`${name}: cards there after ${took === null ? 'more than 5 s' : `${Math.round(took)} ms`}`);
  const p95 = gaps[Math.floor(gaps.length * 0.95)];
  console.log(`wheel-sized steps, one a frame (${gaps.length} frames): 95th percentile frame gap ${Math.round(p95)} ms, worst ${Math.round(gaps.at(-1))} ms`);
  const slowestJump = Math.max(...jumped.map(([, took]) => took ?? Infinity));
  const slowestJumpName = jumped.find(([, took]) => (took ?? Infinity) === slowestJump)[0];
  const goals = [
    ['no frame gap over 50 ms in the import\'s first 3 s', `longest ${Math.round(imported.longestFrameGap)} ms`, imported.longestFrameGap, 50],
    ['Home, End and a scrollbar drag show the cards there within 50 ms', `slowest ${Math.round(slowestJump)} ms (${slowestJumpName})`, slowestJump, 50],
    ['wheel steps: 95th percentile frame gap ≤ 17 ms', `${Math.round(p95)} ms`, p95, 17],
    ['wheel steps: worst frame gap ≤ 33 ms', `${Math.round(gaps.at(-1))} ms`, gaps.at(-1), 33],
  ];
  console.log('| goal | measured | ratio | met |');
  console.log('|---|---|---|---|');
  for (const [goal, measured, value, limit] of goals) {
    console.log(`| ${goal} | ${measured} | ${(value / limit).toFixed(2)}× | ${value <= limit ? 'yes' : 'no'} |`);
  }
} finally {
  await quitApp(app);
  removeDataDirs(dirs);
}
