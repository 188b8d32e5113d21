// Benchmark: imports a CSV of 10,000 rows into an empty list in the real application and reports
// how long the page takes until the import's alert is raised, until the first cards are on screen,
// and until every card is attached, plus the longest gap between animation frames meanwhile (how
// long the window stops answering).
//
// usage: QUILLBOX_BINARY=$PWD/build/test/quillbox xvfb-run -a -s '-screen 0 1280x1024x24' \
//          node bench/import-10k.mjs [rows]
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { quitApp, runScript, startApp } from '../tests/e2e/support/app.mjs';
import { createDataDirs, removeDataDirs } from '../tests/e2e/support/data-dirs.mjs';
import { answerDialogsFrom, queueDialogAnswers } from '../tests/e2e/support/dialog-answers.mjs';
import { waitFor } from '../tests/e2e/support/wait.mjs';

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
       const cards = document.getElementById('list').children.length;
       if (cards > 0) probe.firstCards ??= now;
       if (cards >= ${rows}) probe.allCards ??= now;
       if (!probe.allCards) requestAnimationFrame(onFrame);
     };
     requestAnimationFrame(onFrame);
     window.importData();`,
  );
  const probe = await waitFor(() => runScript(app, 'return window.__importBench.allCards && window.__importBench'), {
    timeout: 120000,
    interval: 200,
    message: `all ${rows} cards attached`,
  });
  const since = (time) => `${Math.round(time - probe.start)} ms`;
  console.log(`rows: ${rows}`);
  console.log(`alert raised after: ${since(probe.alerted)}`);
  console.log(`first cards after: ${since(probe.firstCards)}`);
  console.log(`all cards after: ${since(probe.allCards)}`);
  console.log(`longest frame gap: ${Math.round(probe.longestFrameGap)} ms`);
} finally {
  await quitApp(app);
  removeDataDirs(dirs);
}
