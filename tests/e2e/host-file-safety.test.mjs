// What the page may touch on disk, tried as a hostile page would, through the real application:
// the engine's own store, other letter cases, chains of links, pipes, racing writes, writes cut
// off by quitting, the permissions of what the application creates, files an older version left
// open, a link planted as the mirror, and what a file picked in a dialog allows.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import {
  chmodSync,
  existsSync,
  lstatSync,
  mkdirSync,
  readdirSync,
  readFileSync,
  rmSync,
  statSync,
  symlinkSync,
  watch,
  writeFileSync,
} from 'node:fs';
import { join } from 'node:path';

import { click, quitApp, runScript, startApp } from './support/app.mjs';
import { bridgeCall } from './support/bridge-calls.mjs';
import { createDataDirs, removeDataDirs } from './support/data-dirs.mjs';
import { dialogAnswersLeft, queueDialogAnswers } from './support/dialog-answers.mjs';
import { launchWithProbe } from './support/direct.mjs';
import { waitFor } from './support/wait.mjs';
import * as x11 from './support/x11.mjs';
import { addEntry, appForSuite, configPath, mirrorPath, openSettings, recordMessages, waitForMessage } from './page-helpers.mjs';

const forbidden = (path) => ({ rejection: `forbidden path: ${path}`, type: 'string' });
const modeOf = (path) => statSync(path).mode & 0o777;
const fullModeOf = (path) => lstatSync(path).mode & 0o7777;
const linkRejection = (path) => ({
  rejection: `failed to open file at path: ${path} with error: the path is a symbolic link, which is never written through`,
  type: 'string',
});

function filesBelow(folder) {
  return readdirSync(folder, { withFileTypes: true, recursive: true })
    .filter((entry) => entry.isFile())
    .map((entry) => join(entry.parentPath ?? entry.path, entry.name));
}


describe('the web engine keeps its store to itself', () => {
  test('local storage and the engine files below the data folder are out of the page’s reach', async () => {
    const dirs = createDataDirs();
    try {
      // A run without a driver, so the engine writes its real files to disk.
      const writer = await launchWithProbe(
        dirs,
        `localStorage.setItem('accounts', JSON.stringify([{ service: 'Bank', id: 'me', pass: 'x', memo: '' }])); return 'stored';`,
      );
      await x11.pressKeys(writer.windowId, 'ctrl+q');
      assert.equal((await writer.exited).code, 0);
      const engineFolder = join(dirs.appData, 'webkit');
      const engineFiles = filesBelow(engineFolder);
      assert.ok(engineFiles.some((file) => /localstorage/i.test(file)), `local storage among ${engineFiles.join(', ')}`);
      const before = new Map(engineFiles.map((file) => [file, readFileSync(file)]));

      const app = await startApp(dirs);
      try {
        for (const file of [...engineFiles, engineFolder]) {
          for (const call of ['readTextFile(arguments[0])', 'exists(arguments[0])', "writeTextFile(arguments[0], 'x')"]) {
            assert.deepEqual(await bridgeCall(app, `hostBridge.fs.${call}`, file), forbidden(file), `${call} on ${file}`);
          }
        }
        const inside = join(engineFolder, 'planted');
        assert.deepEqual(await bridgeCall(app, 'hostBridge.fs.mkdir(arguments[0])', inside), forbidden(inside));
        // The page's own settings file beside it is as reachable as ever.
        assert.ok('value' in (await bridgeCall(app, 'hostBridge.fs.readTextFile(arguments[0])', join(dirs.appData, 'config.json'))));
      } finally {
        await quitApp(app);
      }
      for (const [file, contents] of before) assert.deepEqual(readFileSync(file), contents, file);
    } finally {
      removeDataDirs(dirs);
    }
  });
});

describe('file access of the running page', () => {
  const app = appForSuite();

  test('a folder that differs from Documents only in letter case is another folder', async () => {
    const twin = join(app.dirs.home, 'documents');
    mkdirSync(twin);
    const privateFile = join(twin, 'private.txt');
    writeFileSync(privateFile, 'not for the page');
    assert.deepEqual(await bridgeCall(app, 'hostBridge.fs.readTextFile(arguments[0])', privateFile), forbidden(privateFile));
  });

  test('a chain of links is judged by where it ends, and nothing is written there', async () => {
    const elsewhere = join(app.dirs.root, 'elsewhere');
    mkdirSync(elsewhere);
    symlinkSync(join(elsewhere, 'x.json'), join(app.dirs.documents, 'b.json'));
    const first = join(app.dirs.documents, 'a.json');
    symlinkSync(join(app.dirs.documents, 'b.json'), first);
    assert.deepEqual(await bridgeCall(app, "hostBridge.fs.writeTextFile(arguments[0], 'planted')", first), forbidden(first));
    symlinkSync(elsewhere, join(app.dirs.appData, 'dir'));
    const below = join(app.dirs.appData, 'dir', 'new.txt');
    assert.deepEqual(await bridgeCall(app, "hostBridge.fs.writeTextFile(arguments[0], 'planted')", below), forbidden(below));
    assert.deepEqual(readdirSync(elsewhere), []);
  });

  test('a pipe is refused at once instead of holding a worker for ever', async () => {
    const pipe = join(app.dirs.documents, 'pipe.json');
    execFileSync('mkfifo', [pipe]);
    assert.deepEqual(await bridgeCall(app, 'hostBridge.fs.readTextFile(arguments[0])', pipe), {
      rejection: `failed to open file at path: ${pipe} with error: not a regular file`,
      type: 'string',
    });
  });

  test('racing writes of one file never show a mix and the last one asked for stays', async () => {
    const file = join(app.dirs.appData, 'race.json');
    const contents = ['a'.repeat(300_000), 'b'.repeat(150_000)];
    writeFileSync(file, contents[0]);
    const writes = runScript(
      app,
      `const [file, a, b] = arguments;
       return Promise.all(Array.from({ length: 60 }, (_, i) => hostBridge.fs.writeTextFile(file, i % 2 ? b : a)))
         .then(() => 'written', (failure) => String(failure));`,
      file,
      ...contents,
    );
    let settled = false;
    writes.finally(() => (settled = true));
    // Reads go on while the writes run; one that saw the second text read between writes.
    let readBetweenWrites = false;
    while (!settled) {
      const seen = readFileSync(file, 'utf8');
      assert.ok(contents.includes(seen), `a read saw ${seen.length} bytes that are neither write`);
      readBetweenWrites ||= seen === contents[1];
      await new Promise((resolve) => setImmediate(resolve));
    }
    assert.equal(await writes, 'written');
    assert.ok(readBetweenWrites, 'no read came while the writes ran');
    assert.equal(readFileSync(file, 'utf8'), contents[1], 'the 60th write is the one that stays');
    assert.deepEqual(readdirSync(app.dirs.appData).filter((name) => name.endsWith('.tmp')), [], 'no temporary file is left');
  });

  test('writes of one file under different spellings keep the last one asked for', async () => {
    const folder = join(app.dirs.appData, 'spelled');
    mkdirSync(folder);
    symlinkSync(folder, join(app.dirs.appData, 'linked'));
    const file = join(folder, 'x.json');
    writeFileSync(file, '');
    const spellings = [file, join(folder, '.', 'x.json'), `${app.dirs.appData}//spelled//x.json`, join(app.dirs.appData, 'linked', 'x.json')];
    // A large write under one spelling, then a small one under another, each pair asked for at once:
    // had they run side by side, the small one would finish first and the large one stay.
    const outcome = await runScript(
      app,
      `const [spellings, large] = arguments;
       const pairs = spellings.slice(1).flatMap((other) => [[spellings[0], other], [other, spellings[0]]]);
       return (async () => {
         const kept = [];
         for (const [first, second] of pairs) {
           await Promise.all([hostBridge.fs.writeTextFile(first, large), hostBridge.fs.writeTextFile(second, 'last')]);
           kept.push(await hostBridge.fs.readTextFile(spellings[0]));
         }
         return kept;
       })();`,
      spellings,
      'L'.repeat(4 * 1024 * 1024),
    );
    assert.deepEqual(outcome, Array(6).fill('last'));
  });

  test('what the application creates is readable by its user alone', async () => {
    await addEntry(app, { service: 'Bank', id: 'me', pass: 'pw', memo: '' });
    await waitFor(() => existsSync(mirrorPath(app)), { message: 'passwords.json written' });
    assert.equal(modeOf(mirrorPath(app)), 0o600, 'passwords.json');
    assert.equal(modeOf(join(app.dirs.appData, 'config.json')), 0o600, 'config.json');
    assert.equal(modeOf(app.dirs.appData), 0o700, 'the data folder');
    const folder = join(app.dirs.appData, 'exports');
    assert.ok('value' in (await bridgeCall(app, 'hostBridge.fs.mkdir(arguments[0])', folder)));
    assert.equal(modeOf(folder), 0o700, 'a folder the page creates');
  });
});

describe('files an older version or another program left', () => {
  let modes;
  const app = appForSuite({ answerDialogs: true, prepare: (dirs) => (modes = leaveFilesOpen(dirs)) });

  test('start-up makes the application’s own files and folders private without following links', async () => {
    // The mirror is the last thing start-up looks at.
    await waitFor(() => fullModeOf(mirrorPath(app)) === 0o600, { message: 'passwords.json to become private' });
    for (const [path, mode] of modes) assert.equal(fullModeOf(path).toString(8), mode.toString(8), path);
  });

  test('a save through the page over a mirror and settings left open leaves them private', async () => {
    await waitFor(() => fullModeOf(mirrorPath(app)) === 0o600, { message: 'start-up to finish its changes' });
    chmodSync(mirrorPath(app), 0o644);
    chmodSync(configPath(app), 0o6777);
    await addEntry(app, { service: 'Bank', id: 'me', pass: 'pw', memo: '' });
    await waitFor(() => readFileSync(mirrorPath(app), 'utf8').includes('Bank'), { message: 'passwords.json saved' });
    assert.equal(fullModeOf(mirrorPath(app)).toString(8), '600', 'passwords.json');

    const before = readFileSync(configPath(app), 'utf8');
    await openSettings(app);
    await click(app, '#themeToggle');
    await waitFor(() => readFileSync(configPath(app), 'utf8') !== before, { message: 'config.json saved' });
    assert.equal(fullModeOf(configPath(app)).toString(8), '600', 'config.json');
    await click(app, '#settingsModal .border-t button');
  });

  test('a mirror that is a link is not written through', async () => {
    const other = join(app.dirs.documents, 'other.json');
    writeFileSync(other, 'the user’s own notes');
    rmSync(mirrorPath(app));
    symlinkSync(other, mirrorPath(app));
    await recordMessages(app);
    await addEntry(app, { service: 'Mail', id: 'ada', pass: 'pw2', memo: '' });
    await waitForMessage(app, /Save to Documents failed:.*symbolic link/);
    assert.deepEqual(
      await bridgeCall(app, "hostBridge.fs.writeTextFile(arguments[0], '[]')", mirrorPath(app)),
      linkRejection(mirrorPath(app)),
    );
    assert.equal(readFileSync(other, 'utf8'), 'the user’s own notes');
    assert.ok(lstatSync(mirrorPath(app)).isSymbolicLink());
  });

  test('a file picked to open is never written, one picked to save to is never read', async () => {
    const outside = join(app.dirs.root, 'outside');
    const opened = join(outside, 'import.csv');
    const savedTo = join(outside, 'export.csv');
    writeFileSync(opened, 'service,id,pass,memo\n');
    writeFileSync(savedTo, 'an older export\n');
    const filters = `[{ name: 'CSV', extensions: ['csv'] }]`;
    queueDialogAnswers(app.dirs, opened, savedTo);
    assert.deepEqual(await bridgeCall(app, `hostBridge.dialog.open({ multiple: false, filters: ${filters} })`), { value: opened });
    assert.deepEqual(await bridgeCall(app, `hostBridge.dialog.save({ filters: ${filters}, defaultPath: 'accounts.csv' })`), {
      value: savedTo,
    });
    assert.equal(dialogAnswersLeft(app.dirs), 0);
    const read = 'hostBridge.fs.readTextFile(arguments[0])';
    const write = "hostBridge.fs.writeTextFile(arguments[0], 'planted')";
    assert.deepEqual(await bridgeCall(app, read, opened), { value: 'service,id,pass,memo\n' });
    assert.deepEqual(await bridgeCall(app, write, opened), forbidden(opened));
    assert.deepEqual(await bridgeCall(app, read, savedTo), forbidden(savedTo));
    assert.deepEqual(await bridgeCall(app, write, savedTo), { value: null });
    assert.equal(readFileSync(opened, 'utf8'), 'service,id,pass,memo\n');
    assert.equal(readFileSync(savedTo, 'utf8'), 'planted');
    assert.equal(fullModeOf(savedTo).toString(8), '600', 'an export holds credentials too');
  });
});

// Files and folders as an older version (or a planted copy) left them, before the application
// starts; answers each path with the mode it must have once start-up has made them private. A
// file or folder that is not the application's own, or is reached only through a link, keeps its mode.
function leaveFilesOpen(dirs) {
  const engineCache = join(dirs.cache, 'com.tarnwick.quillbox', 'webkit');
  const outside = join(dirs.root, 'outside');
  for (const folder of [join(dirs.appData, 'backup'), engineCache, join(outside, 'folder')]) mkdirSync(folder, { recursive: true });
  const files = [
    [join(dirs.appData, 'config.json'), '{\n  "theme": "dark"\n}', 0o644, 0o600],
    [join(dirs.appData, 'backup', 'accounts.json'), '[]', 0o6777, 0o600],
    [join(engineCache, 'planted.bin'), 'x', 0o644, 0o600],
    [join(dirs.documents, 'passwords.json'), '[]', 0o644, 0o600],
    [join(dirs.documents, 'notes.txt'), 'the user’s', 0o644, 0o644],
    [join(outside, 'shared.txt'), 'shared', 0o644, 0o644],
    [join(outside, 'folder', 'inside.txt'), 'shared', 0o644, 0o644],
  ];
  for (const [path, contents, mode] of files) {
    writeFileSync(path, contents);
    chmodSync(path, mode);
  }
  symlinkSync(join(outside, 'shared.txt'), join(dirs.appData, 'shared.txt'));
  symlinkSync(join(outside, 'folder'), join(dirs.appData, 'folder'));
  const folders = [
    [dirs.appData, 0o755, 0o700],
    [join(dirs.appData, 'backup'), 0o755, 0o700],
    [engineCache, 0o755, 0o700],
    [join(outside, 'folder'), 0o755, 0o755],
    [dirs.documents, 0o755, 0o755],
  ];
  for (const [path, mode] of folders) chmodSync(path, mode);
  return new Map([...files.map(([path, , , mode]) => [path, mode]), ...folders.map(([path, , mode]) => [path, mode])]);
}

describe('quitting', () => {
  test('waits for a write the page already started', async () => {
    const dirs = createDataDirs();
    try {
      const folder = join(dirs.appData, 'out');
      mkdirSync(folder, { recursive: true });
      const file = join(folder, 'large.json');
      const size = 24 * 1024 * 1024;
      // The first sign of the write on disk, a new entry (its temporary file), is the moment to end
      // the application; start-up making the folder itself private is reported under the folder's
      // own name.
      let writeStarted = false;
      const watcher = watch(folder, (event, name) => {
        if (name !== 'out') writeStarted = true;
      });
      try {
        // The probe answers at once; the page encodes and sends the large text after that.
        const writer = await launchWithProbe(
          dirs,
          `setTimeout(() => hostBridge.fs.writeTextFile(${JSON.stringify(file)}, 'q'.repeat(${size}))); return 'started';`,
        );
        try {
          await waitFor(() => writeStarted, { timeout: 60000, interval: 1, message: 'the write to start' });
        } finally {
          writer.child.kill('SIGTERM');
        }
        assert.equal((await writer.exited).code, 0);
      } finally {
        watcher.close();
      }
      assert.equal(statSync(file).size, size);
    } finally {
      removeDataDirs(dirs);
    }
  });
});
