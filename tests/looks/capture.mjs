// Captures the page's looks, for comparing a build before and after a change that must leave them
// as they are: the main screen, an open card, the entry form, the settings, an information panel
// and the delete confirmation, each in both themes, as PNG files in OUTDIR.
//
//   QUILLBOX_BINARY=$PWD/build/test/quillbox scripts/headless.sh '-screen 0 1280x1024x24' \
//     node tests/looks/capture.mjs OUTDIR
//   node tests/looks/compare.mjs BEFORE_DIR AFTER_DIR
//
// The binary must be built with QUILLBOX_WEBDRIVER=ON. Every scene is reached through the page's
// own operations on a fixed list in a window of a fixed size, and taken once nothing moves.
import { copyFileSync, mkdirSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';

import { buildScramblingKey, scramble, startWith, waitForCards } from '../e2e/page-helpers.mjs';
import { quitApp, runScript, screenshot, startApp, stillTwoFramesLater } from '../e2e/support/app.mjs';
import { createDataDirs, removeDataDirs } from '../e2e/support/data-dirs.mjs';
import { waitFor } from '../e2e/support/wait.mjs';
import * as x11 from '../e2e/support/x11.mjs';

const outDir = process.argv[2];
if (!outDir) {
  console.error('usage: node tests/looks/capture.mjs OUTDIR');
  process.exit(2);
}

const key = buildScramblingKey();
const fixture = [
  { service: 'ゆうちょダイレクト', id: 'yamada.taro', pass: 'Kx9#mQ2!vL', memo: 'https://www.jp-bank.japanpost.jp\n暗証番号は別に保管' },
  { service: 'GitHub', id: 'taro@example.com', pass: 'correct horse battery staple', memo: '' },
  { service: 'Amazon', id: 'taro.yamada@example.jp', pass: 'p@ssw0rd', memo: 'プライム会員' },
  { service: 'とても長いサービス名がカードの幅を超えるときの表示を確かめるための名前', id: 'long-user-id-for-wrapping-checks', pass: 'abc', memo: '' },
].map((record) => ({ ...record, pass: scramble(record.pass, key) }));

// Each scene: how to reach it from the main screen at rest, and how to leave it again.
const scenes = [
  { name: 'main', open: '', close: '' },
  { name: 'open-card', open: 'toggleCard(0)', close: 'toggleCard(0)' },
  { name: 'revealed-password', open: "toggleCard(1); togglePass(new Event('click'), 1)", close: "togglePass(new Event('click'), 1); toggleCard(1)" },
  { name: 'entry-form', open: 'startNewEntry()', close: 'closeModal()' },
  { name: 'edit-form', open: 'editItem(2)', close: 'closeModal()' },
  { name: 'settings', open: 'openSettings()', close: 'closeSettings()' },
  { name: 'information', open: "openSettings(); showAppInfo('terms')", close: 'closeInfo(); closeSettings()' },
  { name: 'delete-confirmation', open: 'deleteItem(1)', close: 'closeDelete()' },
];

async function atRest(app) {
  // A blinking caret would differ from one capture to the next.
  await runScript(app, "document.documentElement.style.caretColor = 'transparent'");
  await waitFor(() => stillTwoFramesLater(app), { message: 'the page to come to rest' });
}

async function captureTheme(theme) {
  const dirs = createDataDirs();
  mkdirSync(dirs.appData, { recursive: true });
  writeFileSync(join(dirs.appData, 'config.json'), JSON.stringify({ theme }, null, 2));
  const app = await startApp(dirs);
  try {
    await x11.resizeWindow(app.windowId, 1000, 760);
    await waitFor(async () => (await x11.windowGeometry(app.windowId)).width === 1000, { message: 'the window size' });
    await startWith(app, fixture);
    await waitForCards(app, fixture.length);
    await waitFor(() => runScript(app, 'return document.documentElement.getAttribute("data-theme") === arguments[0]', theme), {
      message: `the ${theme} theme`,
    });
    for (const scene of scenes) {
      if (scene.open) await runScript(app, scene.open);
      await atRest(app);
      copyFileSync(await screenshot(app, `look-${theme}-${scene.name}`), join(outDir, `${theme}-${scene.name}.png`));
      if (scene.close) await runScript(app, scene.close);
      await atRest(app);
    }
  } finally {
    await quitApp(app);
    removeDataDirs(dirs);
  }
}

mkdirSync(resolve(outDir), { recursive: true });
for (const theme of ['dark', 'light']) await captureTheme(theme);
console.log(`${scenes.length * 2} looks in ${resolve(outDir)}`);
