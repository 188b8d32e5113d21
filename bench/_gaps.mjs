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
  await runScript(app, `
     window.__noAlert = ${process.env.NOALERT ? 'true' : 'false'}; const probe = window.__p = { start: performance.now(), gaps: [], marks: [] };
     const mark = (what) => probe.marks.push([what, Math.round(performance.now() - probe.start)]);
     window.__mark = mark;
     const nativeAlert = window.alert;
     window.alert = (text) => { mark('alert'); if (!window.__noAlert) nativeAlert(text); mark('alert returned'); };
     const origSet = Storage.prototype.setItem;
     Storage.prototype.setItem = function (k, v) { mark('setItem ' + k + ' ' + v.length); origSet.call(this, k, v); mark('setItem done'); };
     const w = window.hostBridge.fs.writeTextFile;
     window.hostBridge.fs.writeTextFile = async (...a) => { mark('write start'); const r = await w(...a); mark('write done'); return r; };
     const r = window.hostBridge.fs.readTextFile;
     window.hostBridge.fs.readTextFile = async (...a) => { mark('read start'); const x = await r(...a); mark('read done'); return x; };
     new MutationObserver((ms) => { for (const m of ms) if (m.addedNodes.length) mark('list +' + m.addedNodes.length + ' = ' + document.getElementById('list').children.length); }).observe(document.getElementById('list'), { childList: true });
     let last = performance.now();
     const onFrame = (now) => {
       if (now - last > 50) probe.gaps.push([Math.round(last - probe.start), Math.round(now - last)]);
       last = now;
       if (document.getElementById('list').children.length > 0) probe.firstCards ??= Math.round(now - probe.start);
       if (now - probe.start < 3000) requestAnimationFrame(onFrame); else { probe.done = true;
         probe.measures = performance.getEntriesByType('measure').filter(m => m.startTime > probe.start).map(m => [m.name, Math.round(m.startTime - probe.start), Math.round(m.duration)]); }
     };
     requestAnimationFrame(onFrame);
     window.importData();`);
  const p = await waitFor(() => runScript(app, 'return window.__p.done && window.__p'), { timeout: 60000, interval: 200, message: 'x' });
  console.log(JSON.stringify(p, null, 0));
} finally { await quitApp(app); removeDataDirs(dirs); }
