// Benchmark: imports a CSV of 10,000 rows into an empty list in the real application and reports
// how long the page takes until the import's alert is raised and until the first cards are on
// screen, and the longest gap between animation frames (how long the window stops answering) in
// the three seconds after the import started. Then it scrolls the list down by a screen each
// frame, faster than a user paging down would, until the last card is on screen, and reports how
// long that took, the longest frame gap on the way and the most cards attached at once. Last it
// scrolls from the top in wheel-sized steps, one a frame, for up to twenty seconds, and reports the
// 95th percentile and the worst of the frame gaps.
//
// usage: QUILLBOX_BINARY=$PWD/build/test/quillbox scripts/headless.sh '-screen 0 1280x1024x24' \
//          node bench/import-10k.mjs [rows]
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';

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
const lines = ['"サービス名","ID","パスワード","メモ"'];
for (let i = 0; i < rows; i++) lines.push(`"service ${i}","user${i}@example.com","cGFzcw==","memo ${i}"`);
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
  await runScript(
    app,
    `const list = document.getElementById('list');
     const probe = window.__scrollBench = { start: performance.now(), longestFrameGap: 0, mostCards: 0 };
     let last = performance.now();
     const onFrame = (now) => {
       probe.longestFrameGap = Math.max(probe.longestFrameGap, now - last);
       probe.mostCards = Math.max(probe.mostCards, list.children.length);
       last = now;
       const atEnd = list.scrollTop + list.clientHeight >= list.scrollHeight - 1;
       if (atEnd && document.getElementById('card-${rows - 1}')) probe.lastCard = now;
       else {
         list.scrollTop += list.clientHeight;
         requestAnimationFrame(onFrame);
       }
     };
     requestAnimationFrame(onFrame);`,
  );
  const scrolled = await waitFor(() => runScript(app, 'return window.__scrollBench.lastCard && window.__scrollBench'), {
    timeout: 300000,
    interval: 500,
    message: 'the last card reached by scrolling a screen per frame',
  });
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
  const since = (probe, time) => `${Math.round(time - probe.start)} ms`;
  console.log(`rows: ${rows}`);
  console.log(`alert raised after: ${since(imported, imported.alerted)}`);
  console.log(`first cards after: ${since(imported, imported.firstCards)}`);
  console.log(`longest frame gap in the first 3 s: ${Math.round(imported.longestFrameGap)} ms`);
  console.log(`scrolled a screen per frame to the last card after: ${since(scrolled, scrolled.lastCard)}`);
  console.log(`longest frame gap while scrolling: ${Math.round(scrolled.longestFrameGap)} ms`);
  console.log(`most cards attached at once: ${scrolled.mostCards}`);
  console.log(`wheel-sized steps, one a frame (${gaps.length} frames): 95th percentile frame gap ${Math.round(gaps[Math.floor(gaps.length * 0.95)])} ms, worst ${Math.round(gaps.at(-1))} ms`);
} finally {
  await quitApp(app);
  removeDataDirs(dirs);
}
