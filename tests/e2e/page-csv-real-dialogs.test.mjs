// CSV export and import through the real GTK file choosers, driven with X input as a user would:
// the list saved under a typed path is the list read back into an emptied page.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

import { click } from './support/app.mjs';
import { answerFileChooser } from './support/file-chooser.mjs';
import { appForSuite, buildScramblingKey, messages, openSettings, recordMessages, scramble, startWith, storedAccounts, waitForMessage } from './page-helpers.mjs';

async function fromSettings(app, action) {
  await openSettings(app);
  await click(app, `#settingsModal button[data-action="${action}"]`);
}

describe('CSV through the real file choosers', () => {
  let folder;
  const app = appForSuite({
    prepare: (dirs) => {
      folder = join(dirs.root, 'exports');
      mkdirSync(folder, { recursive: true });
    },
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
    await waitForMessage(app, /^alert インポートが完了しました/);
    assert.deepEqual(await storedAccounts(app), list);
    assert.deepEqual((await messages(app)).filter((line) => line.startsWith('alert')), ['alert インポートが完了しました。追加: 2件']);
  });
});
