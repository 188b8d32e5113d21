// CSV export and import through the real GTK file choosers, driven with X input as a user would:
// the list saved under a typed path is the list read back into an emptied page.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

import { click, isShown, quitApp, startApp } from './support/app.mjs';
import { createDataDirs, removeDataDirs } from './support/data-dirs.mjs';
import { stopAnsweringDialogs } from './support/dialog-answers.mjs';
import { answerFileChooser } from './support/file-chooser.mjs';
import { waitFor } from './support/wait.mjs';
import { buildScramblingKey, messages, recordMessages, scramble, startWith, storedAccounts, waitForMessage } from './page-helpers.mjs';

async function fromSettings(app, action) {
  await click(app, 'button[title="設定"]');
  await waitFor(() => isShown(app, '#settingsModal'), { message: 'the settings panel' });
  await click(app, `#settingsModal button[data-action="${action}"]`);
}

describe('CSV through the real file choosers', () => {
  let app;
  let folder;
  before(async () => {
    stopAnsweringDialogs();
    const dirs = createDataDirs();
    folder = join(dirs.root, 'exports');
    mkdirSync(folder, { recursive: true });
    app = await startApp(dirs);
  });
  after(async () => {
    await quitApp(app);
    removeDataDirs(app.dirs);
  });

  test('a list exported under a typed name is the list imported from it', async () => {
    const key = buildScramblingKey();
    const list = [
      { service: 'Mail', id: 'ada@example.com', pass: scramble('pa"ss', key), memo: 'line one\nline "two"' },
      { service: 'Bank', id: 'ada', pass: scramble('1234', key), memo: '' },
    ];
    await startWith(app, list);
    await recordMessages(app);
    const file = join(folder, 'backup.csv');

    await fromSettings(app, 'exportData');
    await answerFileChooser(app.pid, file);
    await waitForMessage(app, /^alert エクスポートが完了しました$/);
    assert.equal(
      readFileSync(file, 'utf8'),
      [
        '"サービス名","ID","パスワード","メモ"',
        `"Mail","ada@example.com","${list[0].pass}","line one\nline ""two"""`,
        `"Bank","ada","${list[1].pass}",""`,
      ].join('\n'),
    );

    await startWith(app, null);
    await recordMessages(app);
    await fromSettings(app, 'importData');
    await answerFileChooser(app.pid, file);
    await waitForMessage(app, /^alert インポートが完了しました$/);
    assert.deepEqual(await storedAccounts(app), list);
    assert.deepEqual((await messages(app)).filter((line) => line.startsWith('alert')), ['alert インポートが完了しました']);
  });
});
