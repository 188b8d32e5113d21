// The host's side of the master password protection, through the running application: the sealed
// store answers the page over the real bridge, and the page is asked to lock by File → Lock (Ctrl+L,
// pressed as a real key) and by the desktop's screen saver signal on the session bus.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';

import { isShown, pressKeys, quitApp, runScript, startApp } from './support/app.mjs';
import { bridgeCall } from './support/bridge-calls.mjs';
import { removeDataDirs } from './support/data-dirs.mjs';
import { waitFor } from './support/wait.mjs';

const mirror = JSON.stringify([{ service: 'Mailbox', id: 'ada@example.com', pass: 'IyAxLDg=', memo: 'memo' }], null, 2);

const lockRequests = (app) => runScript(app, 'return window.lockRequests');

async function untilLockRequests(app, count, cause) {
  await waitFor(async () => (await lockRequests(app)) >= count, { message: `a lock request after ${cause}` });
  assert.equal(await lockRequests(app), count, `exactly one request after ${cause}`);
}

function emitScreenSaver(name, active) {
  execFileSync('gdbus', ['emit', '--session', '--object-path', `/${name.replaceAll('.', '/')}`,
    '--signal', `${name}.ActiveChanged`, String(active)]);
}

describe('sealed store and lock requests', () => {
  let app;
  before(async () => {
    app = await startApp();
    await waitFor(() => isShown(app, '#empty'), { message: 'the page to start' });
  });
  after(async () => {
    await quitApp(app);
    removeDataDirs(app.dirs);
  });

  test('the page seals and opens its list through the bridge, and only the master password opens it', async () => {
    const created = await bridgeCall(app, 'hostBridge.vault.create(arguments[0], arguments[1])', 'master pw', mirror);
    assert.equal(typeof created.value, 'string', JSON.stringify(created));
    const sealed = JSON.parse(created.value);
    assert.equal(sealed.format, 'quillbox-sealed');
    for (const clear of ['Mailbox', 'ada@example.com', 'IyAxLDg=']) assert.ok(!created.value.includes(clear), clear);

    const resealed = await bridgeCall(app, 'hostBridge.vault.seal(arguments[0])', mirror);
    assert.notEqual(JSON.parse(resealed.value).nonce, sealed.nonce);
    assert.deepEqual(await bridgeCall(app, 'hostBridge.vault.lock()'), { value: null });
    assert.deepEqual(await bridgeCall(app, 'hostBridge.vault.seal(arguments[0])', mirror),
      { rejection: 'vault: locked', type: 'string' });
    assert.deepEqual(await bridgeCall(app, 'hostBridge.vault.unlock(arguments[0], arguments[1])', 'wrong', resealed.value),
      { rejection: 'vault: the master password does not open the sealed list', type: 'string' });
    assert.deepEqual(await bridgeCall(app, 'hostBridge.vault.unlock(arguments[0], arguments[1])', 'master pw', resealed.value),
      { value: mirror });
  });

  test('Ctrl+L and the screen saver of either desktop ask the page to lock', async () => {
    await runScript(app, 'window.lockRequests = 0; window.lockNow = () => { window.lockRequests += 1; };');
    await pressKeys(app, 'ctrl+l');
    await untilLockRequests(app, 1, 'Ctrl+L');
    emitScreenSaver('org.freedesktop.ScreenSaver', true);
    await untilLockRequests(app, 2, 'the freedesktop.org screen saver started');
    // Signals arrive in order: once the last one has counted, the one that ended the screen saver
    // has been seen, and did not count.
    emitScreenSaver('org.gnome.ScreenSaver', false);
    emitScreenSaver('org.gnome.ScreenSaver', true);
    await untilLockRequests(app, 3, 'the GNOME screen saver ended and started');
  });
});
