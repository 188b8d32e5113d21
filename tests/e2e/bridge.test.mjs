// One call of every bridge namespace through the real application: results, the exact rejection
// texts, and that every rejection reaches the page as a plain string.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { isShown, runScript } from './support/app.mjs';
import { bridgeCall } from './support/bridge-calls.mjs';
import { dialogAnswersLeft, queueDialogAnswers } from './support/dialog-answers.mjs';
import { waitFor } from './support/wait.mjs';
import { appForSuite } from './page-helpers.mjs';

const urlRuleText =
  'Scoped command argument at position 0 was found, but failed regex validation ^((mailto:\\w+)|(tel:\\w+)|(https?://\\w+)).+';

describe('the bridge in the running application', () => {
  const app = appForSuite({ answerDialogs: true });

  test('core.invoke runs the two host commands and names unknown ones', async () => {
    assert.deepEqual(await bridgeCall(app, `hostBridge.core.invoke('get_app_version')`), { value: '1.2.0' });
    assert.deepEqual(await bridgeCall(app, `hostBridge.core.invoke('get_app_version', { ignored: [1] })`), { value: '1.2.0' });
    assert.deepEqual(await bridgeCall(app, `hostBridge.core.invoke('greet', { name: 'Ada' })`), {
      value: "Hello, Ada! You've been greeted from the host.",
    });
    const rejections = [
      [`hostBridge.core.invoke('Get_App_Version')`, 'Command Get_App_Version not found'],
      [`hostBridge.core.invoke('plugin:fs|read_text_file')`, 'Command plugin:fs|read_text_file not found'],
      [`hostBridge.core.invoke('greet')`, 'invalid args `name` for command `greet`: command greet missing required key name'],
      [
        `hostBridge.core.invoke('greet', { name: 5 })`,
        'invalid args `name` for command `greet`: invalid type: integer `5`, expected a borrowed string',
      ],
    ];
    for (const [expression, text] of rejections) {
      assert.deepEqual(await bridgeCall(app, expression), { rejection: text, type: 'string' }, expression);
    }
  });

  test('path gives the data and Documents folders and joins as text', async () => {
    assert.deepEqual(await bridgeCall(app, 'hostBridge.path.appDataDir()'), { value: app.dirs.appData });
    assert.ok(app.dirs.appData.endsWith('/com.tarnwick.quillbox'));
    assert.deepEqual(await bridgeCall(app, 'hostBridge.path.documentDir()'), { value: app.dirs.documents });
    const joins = [
      [[app.dirs.documents, 'passwords.json'], `${app.dirs.documents}/passwords.json`],
      [[`${app.dirs.documents}/`, 'passwords.json'], `${app.dirs.documents}/passwords.json`],
      [[app.dirs.documents, '../notes/a.txt'], `${app.dirs.home}/notes/a.txt`],
      [[], '.'],
    ];
    for (const [parts, joined] of joins) {
      assert.deepEqual(await bridgeCall(app, 'hostBridge.path.join(...arguments[0])', parts), { value: joined }, parts.join());
    }
    const file = `${app.dirs.documents}/./exports/../accounts.CSV`;
    const names = await runScript(
      app,
      `const p = hostBridge.path, f = arguments[0];
       return Promise.all([p.normalize(f), p.basename(f), p.dirname(f), p.extname(f), p.isAbsolute(f), p.isAbsolute('a/b')]);`,
      file,
    );
    assert.deepEqual(names, [
      `${app.dirs.documents}/accounts.CSV`,
      'accounts.CSV',
      `${app.dirs.documents}/./exports/..`,
      'CSV',
      true,
      false,
    ]);
  });

  test('fs writes UTF-8 without a mark, reads back, tests and creates folders in the data folder', async () => {
    const folder = join(app.dirs.appData, 'exports');
    const file = join(folder, 'notes.txt');
    assert.deepEqual(await bridgeCall(app, 'hostBridge.fs.exists(arguments[0])', folder), { value: false });
    assert.deepEqual(await bridgeCall(app, 'hostBridge.fs.mkdir(arguments[0])', folder), { value: null });
    assert.deepEqual(await bridgeCall(app, 'hostBridge.fs.exists(arguments[0])', folder), { value: true });
    // A lone surrogate cannot be written as UTF-8: it becomes U+FFFD.
    const text = 'パスワード\n"quoted"\ud800';
    assert.deepEqual(await bridgeCall(app, 'hostBridge.fs.writeTextFile(arguments[0], arguments[1])', file, text), {
      value: null,
    });
    assert.deepEqual(readFileSync(file), Buffer.from('パスワード\n"quoted"\ufffd', 'utf8'));
    assert.deepEqual(await bridgeCall(app, 'hostBridge.fs.readTextFile(arguments[0])', file), {
      value: 'パスワード\n"quoted"\ufffd',
    });
    assert.deepEqual(await bridgeCall(app, 'hostBridge.fs.mkdir(arguments[0])', folder), {
      rejection: `failed to create directory at path: ${folder} with error: File exists (os error 17)`,
      type: 'string',
    });
  });

  test('readTextFile drops a byte-order mark, replaces invalid bytes and reads an empty file as ""', async () => {
    const cases = [
      [Buffer.from([0xef, 0xbb, 0xbf, 0x61, 0xff, 0x62, 0xc3]), 'a\ufffdb\ufffd'],
      [Buffer.alloc(0), ''],
      [Buffer.from('service,id\r\n', 'utf8'), 'service,id\r\n'],
    ];
    for (const [index, [bytes, text]] of cases.entries()) {
      const file = join(app.dirs.appData, `read-${index}.csv`);
      writeFileSync(file, bytes);
      assert.deepEqual(await bridgeCall(app, 'hostBridge.fs.readTextFile(arguments[0])', file), { value: text });
    }
  });

  test('paths outside the scopes are forbidden, checked before the file system', async () => {
    const subfolder = join(app.dirs.documents, 'private');
    mkdirSync(subfolder, { recursive: true });
    const forbidden = [
      [`hostBridge.fs.writeTextFile(arguments[0], 'x')`, join(subfolder, 'passwords.json')],
      [`hostBridge.fs.exists(arguments[0])`, join(subfolder, 'missing.json')],
      [`hostBridge.fs.mkdir(arguments[0])`, join(app.dirs.documents, 'new-folder')],
      [`hostBridge.fs.readTextFile(arguments[0])`, join(app.dirs.root, 'elsewhere.csv')],
      [`hostBridge.fs.writeTextFile(arguments[0], 'x')`, join(app.dirs.appData, '.hidden')],
    ];
    for (const [expression, path] of forbidden) {
      assert.deepEqual(await bridgeCall(app, expression, path), { rejection: `forbidden path: ${path}`, type: 'string' }, path);
    }
    // Directly inside Documents the mirror file may be tested for and written.
    const mirror = join(app.dirs.documents, 'passwords.json');
    assert.deepEqual(await bridgeCall(app, 'hostBridge.fs.exists(arguments[0])', mirror), { value: false });
    assert.deepEqual(await bridgeCall(app, `hostBridge.fs.writeTextFile(arguments[0], '[]')`, mirror), { value: null });
    assert.equal(readFileSync(mirror, 'utf8'), '[]');
  });

  test('refused operations and refused addresses reject with plain texts', async () => {
    const rejections = [
      [`hostBridge.opener.openUrl('https://example.com/')`, 'Command opener:open_url not allowed by ACL'],
      [`hostBridge.opener.revealItemInDir(arguments[0])`, 'Command opener:reveal_item_in_dir not allowed by ACL'],
      [`hostBridge.dialog.ask('really?')`, 'Command dialog:ask not allowed by ACL'],
      [`confirm('really?')`, 'Command dialog:confirm not allowed by ACL'],
      [`print()`, 'Command webview:print not allowed by ACL'],
      [`hostBridge.shell.open('file:///etc/passwd')`, urlRuleText],
      [`hostBridge.shell.open('https://a')`, urlRuleText],
      [`hostBridge.shell.open('HTTPS://example.com')`, urlRuleText],
      // Addresses that pass the rule but that the page does not offer: a script could send the list there.
      [`hostBridge.shell.open('https://example.com/?list=secret')`, 'Command shell:open not allowed by ACL'],
      [`hostBridge.shell.open('mailto:someone@example.com?body=secret')`, 'Command shell:open not allowed by ACL'],
      [`hostBridge.shell.open('tel:0123456789')`, 'Command shell:open not allowed by ACL'],
    ];
    for (const [expression, text] of rejections) {
      assert.deepEqual(await bridgeCall(app, expression, app.dirs.appData), { rejection: text, type: 'string' }, expression);
    }
  });

  test('arguments JSON cannot carry are refused in the page instead of leaving the call unsettled', async () => {
    const cases = [
      [`hostBridge.fs.exists(() => 1)`, /^invalid args `path` for command `fs:exists`: expected a string, found function$/],
      [`hostBridge.core.invoke('greet', () => 1)`, /^invalid args `args` for command `core:invoke`: expected a JSON value/],
      [`hostBridge.core.invoke('greet', 10n)`, /^invalid args `args` for command `core:invoke`: /],
      [`hostBridge.path.join('a', 5)`, /^invalid args `paths` for command `path:join`: expected a string, found number$/],
      [`hostBridge.fs.writeTextFile(arguments[0], { text: 'x' })`, /^invalid args `contents` for command `fs:write_text_file`/],
      [`hostBridge.dialog.save({ filters: 'csv' })`, /^invalid args `filters` for command `dialog:save`: expected an array/],
    ];
    for (const [expression, pattern] of cases) {
      const outcome = await bridgeCall(app, expression, join(app.dirs.appData, 'x.txt'));
      assert.equal(outcome.type, 'string', expression);
      assert.match(outcome.rejection, pattern, expression);
    }
  });

  test('a cancelled dialog resolves with null; a chosen file outside every scope becomes readable', async () => {
    const outside = join(app.dirs.root, 'outside', 'import.csv');
    mkdirSync(join(app.dirs.root, 'outside'), { recursive: true });
    writeFileSync(outside, 'service,id,pass,memo\n');
    const filters = `[{ name: 'CSV', extensions: ['csv'] }]`;
    assert.deepEqual(await bridgeCall(app, 'hostBridge.fs.readTextFile(arguments[0])', outside), {
      rejection: `forbidden path: ${outside}`,
      type: 'string',
    });
    queueDialogAnswers(app.dirs, 'cancel', 'cancel', outside);
    assert.deepEqual(await bridgeCall(app, `hostBridge.dialog.open({ multiple: false, filters: ${filters} })`), { value: null });
    assert.deepEqual(await bridgeCall(app, `hostBridge.dialog.save({ filters: ${filters}, defaultPath: 'accounts.csv' })`), {
      value: null,
    });
    assert.deepEqual(await bridgeCall(app, 'hostBridge.fs.readTextFile(arguments[0])', outside), {
      rejection: `forbidden path: ${outside}`,
      type: 'string',
    });
    assert.deepEqual(await bridgeCall(app, `hostBridge.dialog.open({ multiple: false, filters: ${filters} })`), {
      value: outside,
    });
    assert.equal(dialogAnswersLeft(app.dirs), 0);
    assert.deepEqual(await bridgeCall(app, 'hostBridge.fs.readTextFile(arguments[0])', outside), {
      value: 'service,id,pass,memo\n',
    });
  });

  test('app answers the product name, version and identifier', async () => {
    const answers = await runScript(
      app,
      'return Promise.all([hostBridge.app.getName(), hostBridge.app.getVersion(), hostBridge.app.getIdentifier()])',
    );
    assert.deepEqual(answers, ['Quillbox', '1.2.0', 'com.tarnwick.quillbox']);
  });
});

describe('the sender check', () => {
  const app = appForSuite();

  test('a message without the launch secret gets no operation, even from the application page', async () => {
    const refused = 'the bridge refused a message that did not come from the application';
    const forged = [
      { op: 'app:name' },
      { secret: '0'.repeat(64), op: 'app:name' },
      { secret: '', op: 'fs:exists', args: { path: '/' } },
    ];
    for (const message of forged) {
      const outcome = await bridgeCall(app, 'window.webkit.messageHandlers.quillbox.postMessage(arguments[0])', message);
      assert.deepEqual(outcome, { rejection: `Error: ${refused}`, type: 'object' }, JSON.stringify(message));
    }
  });

  test('a frame of the application page gets neither the bridge nor the page-side scripts', async () => {
    const frameState = await runScript(
      app,
      `return new Promise((resolve) => {
         const frame = document.createElement('iframe');
         frame.src = '/index.html?frame';
         frame.onload = () => resolve([typeof frame.contentWindow.hostBridge,
                                       frame.contentWindow.alert === window.alert,
                                       typeof window.hostBridge]);
         document.body.append(frame);
       })`,
    );
    assert.deepEqual(frameState, ['undefined', false, 'object']);
  });
});

describe('the page without the bridge', () => {
  const app = appForSuite({ args: ['--no-bridge'] });

  test('still renders and keeps a new entry in local storage only', async () => {
    await waitFor(() => isShown(app, '#empty'), { message: 'the empty-state block' });
    assert.equal(await runScript(app, 'return typeof globalThis.hostBridge'), 'undefined');
    await runScript(
      app,
      `openModal();
       document.getElementById('fService').value = 'Mail';
       document.getElementById('fId').value = 'ada';
       document.getElementById('fPass').value = 'secret';
       document.getElementById('entryForm').requestSubmit();`,
    );
    await waitFor(() => isShown(app, '#card-0'), { message: 'the new card' });
    const stored = JSON.parse(await runScript(app, `return localStorage.getItem('accounts')`));
    assert.deepEqual(
      stored.map(({ service, id }) => [service, id]),
      [['Mail', 'ada']],
    );
    assert.deepEqual(await runScript(app, `return document.querySelector('.app-version-text').textContent`), '0.0.0');
  });
});
