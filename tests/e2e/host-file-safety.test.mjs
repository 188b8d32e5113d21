// What the page may touch on disk, tried as a hostile page would, through the real application:
// the engine's own store, other letter cases, chains of links, pipes, racing writes, writes cut
// off by quitting, and the permissions of what the application creates.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync, readFileSync, statSync, symlinkSync, watch, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { quitApp, runScript, startApp } from './support/app.mjs';
import { bridgeCall } from './support/bridge-calls.mjs';
import { createDataDirs, removeDataDirs } from './support/data-dirs.mjs';
import { launchWithProbe } from './support/direct.mjs';
import { waitFor } from './support/wait.mjs';
import * as x11 from './support/x11.mjs';
import { addEntry, mirrorPath } from './page-helpers.mjs';

const forbidden = (path) => ({ rejection: `forbidden path: ${path}`, type: 'string' });
const modeOf = (path) => statSync(path).mode & 0o777;

function filesBelow(folder) {
  return readdirSync(folder, { withFileTypes: true, recursive: true })
    .filter((entry) => entry.isFile())
    .map((entry) => join(entry.parentPath ?? entry.path, entry.name));
}

async function waitForVersion(app) {
  await waitFor(() => runScript(app, `return document.querySelector('.app-version-text').textContent === '1.2.0'`), {
    message: 'the page to finish starting',
  });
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
        await waitForVersion(app);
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
  let app;
  let dirs;
  before(async () => {
    dirs = createDataDirs();
    app = await startApp(dirs);
    await waitForVersion(app);
  });
  after(async () => {
    await quitApp(app);
    removeDataDirs(dirs);
  });

  test('a folder that differs from Documents only in letter case is another folder', async () => {
    const twin = join(dirs.home, 'documents');
    mkdirSync(twin);
    const privateFile = join(twin, 'private.txt');
    writeFileSync(privateFile, 'not for the page');
    assert.deepEqual(await bridgeCall(app, 'hostBridge.fs.readTextFile(arguments[0])', privateFile), forbidden(privateFile));
  });

  test('a chain of links is judged by where it ends, and nothing is written there', async () => {
    const elsewhere = join(dirs.root, 'elsewhere');
    mkdirSync(elsewhere);
    symlinkSync(join(elsewhere, 'x.json'), join(dirs.documents, 'b.json'));
    const first = join(dirs.documents, 'a.json');
    symlinkSync(join(dirs.documents, 'b.json'), first);
    assert.deepEqual(await bridgeCall(app, "hostBridge.fs.writeTextFile(arguments[0], 'planted')", first), forbidden(first));
    symlinkSync(elsewhere, join(dirs.appData, 'dir'));
    const below = join(dirs.appData, 'dir', 'new.txt');
    assert.deepEqual(await bridgeCall(app, "hostBridge.fs.writeTextFile(arguments[0], 'planted')", below), forbidden(below));
    assert.deepEqual(readdirSync(elsewhere), []);
  });

  test('a pipe is refused at once instead of holding a worker for ever', async () => {
    const pipe = join(dirs.documents, 'pipe.json');
    execFileSync('mkfifo', [pipe]);
    assert.deepEqual(await bridgeCall(app, 'hostBridge.fs.readTextFile(arguments[0])', pipe), {
      rejection: `failed to open file at path: ${pipe} with error: not a regular file`,
      type: 'string',
    });
  });

  test('racing writes of one file never show a mix and the last one asked for stays', async () => {
    const file = join(dirs.appData, 'race.json');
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
    let reads = 0;
    while (!settled) {
      const seen = readFileSync(file, 'utf8');
      assert.ok(contents.includes(seen), `a read saw ${seen.length} bytes that are neither write`);
      reads++;
      await new Promise((resolve) => setImmediate(resolve));
    }
    assert.equal(await writes, 'written');
    assert.ok(reads > 0);
    assert.equal(readFileSync(file, 'utf8'), contents[1], 'the 60th write is the one that stays');
    assert.deepEqual(readdirSync(dirs.appData).filter((name) => name.startsWith('.')), [], 'no temporary file is left');
  });

  test('what the application creates is readable by its user alone', async () => {
    await addEntry(app, { service: 'Bank', id: 'me', pass: 'pw', memo: '' });
    await waitFor(() => existsSync(mirrorPath(app)), { message: 'passwords.json written' });
    assert.equal(modeOf(mirrorPath(app)), 0o600, 'passwords.json');
    assert.equal(modeOf(join(dirs.appData, 'config.json')), 0o600, 'config.json');
    assert.equal(modeOf(dirs.appData), 0o700, 'the data folder');
    const folder = join(dirs.appData, 'exports');
    assert.ok('value' in (await bridgeCall(app, 'hostBridge.fs.mkdir(arguments[0])', folder)));
    assert.equal(modeOf(folder), 0o700, 'a folder the page creates');
  });
});

describe('quitting', () => {
  test('waits for a write the page already started', async () => {
    const dirs = createDataDirs();
    try {
      const folder = join(dirs.appData, 'out');
      mkdirSync(folder, { recursive: true });
      const file = join(folder, 'large.json');
      const size = 24 * 1024 * 1024;
      // The first sign of the write on disk is the moment to end the application.
      let writeStarted = false;
      const watcher = watch(folder, () => (writeStarted = true));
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
