// An `accounts` value the page cannot read is never lost: it is copied aside (local storage and a
// file in the application data folder) before anything may replace it, the user is told where,
// and a restart neither loses it nor copies it twice.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';

import { isShown, quitApp, restartApp, runScript } from './support/app.mjs';
import { createDataDirs, removeDataDirs } from './support/data-dirs.mjs';
import { launchWithProbe } from './support/direct.mjs';
import { waitFor } from './support/wait.mjs';
import {
  addEntry,
  appForSuite,
  buildScramblingKey,
  reloadPage,
  scramble,
  startWith,
  storedAccounts,
  storedAccountsText,
  waitForCards,
} from './page-helpers.mjs';

const key = buildScramblingKey();

const backups = (app) =>
  runScript(
    app,
    `const found = {};
     for (let n = 0; n < localStorage.length; n++) {
       const name = localStorage.key(n);
       if (name.startsWith('accountsBackup')) found[name] = localStorage.getItem(name);
     }
     return found;`,
  );

const copyFiles = (app) => filesIn(app.dirs);

const filesIn = (dirs) =>
  readdirSync(dirs.appData)
    .filter((name) => /^accounts-corrupt-.*\.json$/.test(name))
    .map((name) => ({ name, text: readFileSync(join(dirs.appData, name), 'utf8') }));

const noticeText = (app) => runScript(app, "return document.getElementById('storageNoticeText').textContent");

describe('an unreadable account list', () => {
  const app = appForSuite();

  test('is kept through a restart with one copy of each kind, and replaced only by the next change', async () => {
    const raw = '[{"service":"half written';
    await startWith(app, raw);
    await waitFor(() => isShown(app, '#storageNotice'), { message: 'the notice' });
    await waitFor(() => copyFiles(app).length === 1, { message: 'the copy file' });
    const [file] = copyFiles(app);
    assert.equal(file.text, raw);
    assert.deepEqual(await backups(app), { accountsBackup: raw });
    await waitFor(async () => (await noticeText(app)).includes(file.name), { message: 'the notice to name the file' });
    assert.match(await noticeText(app), /accountsBackup/);
    assert.equal(await storedAccountsText(app), raw);
    assert.equal(await isShown(app, '#empty'), true);

    await quitApp(app);
    Object.assign(app, await restartApp(app));
    await waitFor(() => isShown(app, '#storageNotice'), { message: 'the notice after the restart' });
    await waitFor(async () => (await noticeText(app)).includes(file.name), { message: 'the notice to name the same file' });
    assert.equal(await storedAccountsText(app), raw);
    assert.deepEqual(await backups(app), { accountsBackup: raw });
    assert.deepEqual(copyFiles(app), [file]);

    await addEntry(app, { service: 'New', id: 'n', pass: 'p', memo: '' });
    await waitForCards(app, 1);
    assert.deepEqual(await storedAccounts(app), [{ service: 'New', id: 'n', pass: scramble('p', key), memo: '' }]);
    assert.deepEqual(await backups(app), { accountsBackup: raw });
    assert.deepEqual(copyFiles(app), [file]);
  });

  test('an earlier, different copy stays; the new value gets a copy of its own', async () => {
    const raw = '{"not":"a list"}';
    await runScript(
      app,
      "localStorage.clear(); localStorage.setItem('accountsBackup', 'an earlier copy'); localStorage.setItem('accounts', arguments[0]);",
      raw,
    );
    await reloadPage(app);
    await waitFor(() => isShown(app, '#storageNotice'), { message: 'the notice' });
    const found = await backups(app);
    assert.equal(found.accountsBackup, 'an earlier copy');
    const added = Object.keys(found).filter((name) => name !== 'accountsBackup');
    assert.equal(added.length, 1);
    assert.match(added[0], /^accountsBackup-\d{8}T\d{6}Z$/);
    assert.equal(found[added[0]], raw);
    assert.match(await noticeText(app), new RegExp(added[0]));
  });

  const unreadable = [
    { name: 'not JSON', raw: 'not json at all' },
    { name: 'an object, not a list', raw: '{"service":"x"}' },
    { name: 'a list with something other than records', raw: '[{"service":"ok"},2,null]' },
    { name: 'null', raw: 'null' },
  ];

  for (const { name, raw } of unreadable) {
    test(`a value that is ${name} is copied and the page starts empty`, async () => {
      await startWith(app, raw);
      await waitFor(() => isShown(app, '#storageNotice'), { message: 'the notice' });
      assert.equal(Object.values(await backups(app)).includes(raw), true);
      await waitFor(() => copyFiles(app).some((file) => file.text === raw), { message: 'the copy file' });
      assert.equal(await storedAccountsText(app), raw);
      assert.equal(await isShown(app, '#empty'), true);
    });
  }

  test('records with missing fields are read, not treated as damage', async () => {
    await startWith(app, [{ service: 'Only a name' }, {}]);
    await waitForCards(app, 2);
    assert.equal(await isShown(app, '#storageNotice'), false);
    assert.deepEqual(
      await runScript(app, "return [...document.querySelectorAll('#list .truncate')].map((node) => node.textContent)"),
      // A record without a name shows the placeholder that keeps its title clickable.
      ['Only a name', '（名前なし）'],
    );
  });

  // Without WebDriver, whose sessions keep local storage in memory only: real runs on one folder.
  test('real restarts keep the value and its copies, and copy nothing twice', async () => {
    const dirs = createDataDirs();
    const endRun = async (run) => {
      run.child.kill('SIGTERM');
      assert.equal((await run.exited).code, 0);
    };
    try {
      const raw = 'garbage { not a list';
      await endRun(await launchWithProbe(dirs, `localStorage.setItem('accounts', ${JSON.stringify(raw)}); return 'stored';`));
      const storedNow = `return [localStorage.getItem('accounts'),
        Object.keys(localStorage).filter((name) => name.startsWith('accountsBackup')).map((name) => [name, localStorage.getItem(name)])]`;
      for (const run of ['first start after the damage', 'second start']) {
        const probe = await launchWithProbe(dirs, storedNow);
        await waitFor(() => filesIn(dirs).length === 1, { message: 'the copy file' });
        await endRun(probe);
        assert.deepEqual(probe.result, [raw, [['accountsBackup', raw]]], run);
      }
      assert.equal(filesIn(dirs)[0].text, raw);
    } finally {
      removeDataDirs(dirs);
    }
  });
});
