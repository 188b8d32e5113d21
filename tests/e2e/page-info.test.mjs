// The information panels opened from the settings panel, and the footer's donation button.
import { before, beforeEach, describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { click, isShown, pressKeys, runScript } from './support/app.mjs';
import { waitFor } from './support/wait.mjs';
import * as x11 from './support/x11.mjs';
import { appForSuite, buildDonationUrl, installFakeBrowser, openSettings, recordMessages, waitForMessage } from './page-helpers.mjs';

const panel = () => `return [infoTitle.textContent, infoBody.scrollTop, infoBody.textContent, infoModal.classList.contains('hidden')]`;

describe('information panels and footer', () => {
  let openedAddresses;
  const app = appForSuite({ prepare: (dirs) => (openedAddresses = installFakeBrowser(dirs)) });
  before(async () => {
    // A short window, so the terms do not fit their panel and scroll. The page sees the new size a
    // little after the window has it; clicks placed before that would miss.
    const fullHeight = await runScript(app, 'return window.innerHeight');
    await x11.resizeWindow(app.windowId, 450, 500);
    await waitFor(async () => (await runScript(app, 'return window.innerHeight')) < fullHeight, { message: 'the page to take the new size' });
  });
  beforeEach(async () => {
    await runScript(app, 'closeInfo(); closeSettings();');
    await openSettings(app);
  });

  test('the licence panel opens at its top after the terms were scrolled', async () => {
    await click(app, `#settingsModal button[data-action="showAppInfo"][data-arg="terms"]`);
    await waitFor(() => isShown(app, '#infoModal'), { message: 'the terms' });
    const [title, , text] = await runScript(app, panel());
    assert.equal(title, '利用規約');
    assert.match(text, /第1条（免責事項）.*開発者（Tarnwick）.*第2条（データの管理）.*第3条（禁止事項）本アプリの逆コンパイル、不正な改造を禁じます。/s);
    assert.ok(await runScript(app, 'infoBody.scrollTop = infoBody.scrollHeight; return infoBody.scrollTop > 0'), 'the terms scroll');

    await click(app, '#infoModal button');
    await waitFor(async () => !(await isShown(app, '#infoModal')), { message: 'the terms to close' });
    assert.equal(await isShown(app, '#settingsModal'), true);
    await click(app, '#settingsModal button[data-action="showAppInfo"]:not([data-arg])');
    await waitFor(() => isShown(app, '#infoModal'), { message: 'the licence panel' });
    const [licenceTitle, scrollTop, licence] = await runScript(app, panel());
    assert.deepEqual([licenceTitle, scrollTop], ['アプリ情報・ライセンス', 0]);
    for (const part of ['Quillbox', 'Version 1.2.0 (Stable)', 'Third-Party Licenses', 'GTK (LGPL-2.1-or-later)', 'WebKitGTK (LGPL-2.1/BSD)', 'Tailwind CSS (MIT)', 'Lucide Icons (ISC)']) {
      assert.ok(licence.includes(part), part);
    }
  });

  test('the privacy policy, and any other kind showing the licence', async () => {
    await click(app, `#settingsModal button[data-action="showAppInfo"][data-arg="privacy"]`);
    await waitFor(() => isShown(app, '#infoModal'), { message: 'the privacy policy' });
    const [title, , text] = await runScript(app, panel());
    assert.equal(title, 'プライバシーポリシー');
    assert.match(text, /^1\. 情報の収集と利用.*2\. オフライン動作.*3\. 外部サイトへのリンクについて/s);
    await runScript(app, "showAppInfo('something else')");
    assert.equal((await runScript(app, panel()))[0], 'アプリ情報・ライセンス');
  });

  test('over the settings panel, Esc closes the panel alone', async () => {
    await click(app, `#settingsModal button[data-action="showAppInfo"][data-arg="terms"]`);
    await waitFor(() => isShown(app, '#infoModal'), { message: 'the terms' });
    await pressKeys(app, 'Escape');
    await waitFor(async () => !(await isShown(app, '#infoModal')), { message: 'Esc to close the panel' });
    assert.equal(await isShown(app, '#settingsModal'), true, 'the settings panel stays open under it');
  });

  test('the footer shows the host version; its donation button opens the donation page in the browser', async () => {
    assert.match(await runScript(app, 'return document.querySelector("footer").textContent.replace(/\\s+/g, " ")'), /v1\.2\.0 © Tarnwick/);
    assert.deepEqual(await runScript(app, "return [...document.querySelectorAll('.app-version-text')].map((node) => node.textContent)"), ['1.2.0', '1.2.0']);
    await runScript(app, 'closeSettings()');
    await click(app, '#btnDonate');
    await waitFor(() => openedAddresses().length === 1, { message: 'the browser to be asked' });
    assert.deepEqual(openedAddresses(), [buildDonationUrl()]);
  });

  test('an address the host refuses is logged and handed to the web view instead', async () => {
    await recordMessages(app);
    await runScript(app, 'window.__windowOpened = []; window.open = (...args) => { __windowOpened.push(args); return null; };');
    await runScript(app, "openUrl('ftp://example.com/file')");
    await waitForMessage(app, /^error ブラウザ起動エラー: /);
    assert.deepEqual(await runScript(app, 'return __windowOpened'), [['ftp://example.com/file', '_blank']]);
  });
});
