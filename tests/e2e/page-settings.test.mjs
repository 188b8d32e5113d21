// The theme setting: config.json in the application data folder, what each kind of file shows, and
// what a switch writes back.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync, rmSync, writeFileSync } from 'node:fs';

import { click, isShown, quitApp, restartApp, runScript } from './support/app.mjs';
import { waitFor } from './support/wait.mjs';
import {
  appForSuite,
  configPath,
  reloadPage,
} from './page-helpers.mjs';

const themeShown = (app) =>
  runScript(app, "return [document.documentElement.getAttribute('data-theme'), getComputedStyle(document.body).backgroundColor]");
const dark = ['dark', 'rgb(1, 20, 17)'];
const lightColours = 'rgb(254, 254, 254)';

async function waitForTheme(app, theme) {
  await waitFor(async () => (await themeShown(app))[0] === theme, { message: `the ${theme} theme` });
}

async function switchTheme(app) {
  await click(app, 'button[title="設定"]');
  await waitFor(() => isShown(app, '#settingsModal'), { message: 'the settings panel' });
  const before = readConfig(app);
  await click(app, '#themeToggle');
  await waitFor(() => readConfig(app) !== before, { message: 'config.json to be written' });
  await click(app, '#settingsModal .border-t button');
}

const readConfig = (app) => (existsSync(configPath(app)) ? readFileSync(configPath(app), 'utf8') : null);

describe('theme setting', () => {
  const app = appForSuite();

  test('first start writes config.json with the dark theme; a switch survives a restart', async () => {
    await waitFor(() => readConfig(app) !== null, { message: 'config.json' });
    assert.equal(readConfig(app), '{\n  "theme": "dark"\n}');
    await waitForTheme(app, 'dark');
    assert.deepEqual(await themeShown(app), dark);
    assert.deepEqual(
      await runScript(app, 'return [themeToggle.style.backgroundColor, toggleCircle.style.transform]'),
      ['rgb(0, 153, 138)', 'translateX(24px)'],
    );

    await switchTheme(app);
    assert.equal(readConfig(app), '{\n  "theme": "light"\n}');
    assert.deepEqual(await themeShown(app), ['light', lightColours]);

    await quitApp(app);
    Object.assign(app, await restartApp(app));
    await waitForTheme(app, 'light');
    assert.deepEqual(
      await runScript(app, 'return [themeToggle.style.backgroundColor, toggleCircle.style.transform]'),
      ['rgb(75, 85, 99)', 'translateX(0px)'],
    );
  });

  const files = [
    { name: 'light theme', text: '{"theme":"light"}', shown: 'light', afterSwitch: { theme: 'dark' } },
    { name: 'no theme key', text: '{"other":1}', shown: 'undefined', afterSwitch: { other: 1, theme: 'dark' } },
    { name: 'unknown theme and other keys', text: '{"theme":"blue","fontSize":14,"nested":{"a":[1]}}', shown: 'blue', afterSwitch: { theme: 'dark', fontSize: 14, nested: { a: [1] } } },
    { name: 'text that is not JSON', text: '{"theme": dark', shown: 'dark', afterSwitch: { theme: 'light' } },
    { name: 'a bare number', text: '42', shown: 'dark', afterSwitch: { theme: 'light' } },
    { name: 'null', text: 'null', shown: 'dark', afterSwitch: { theme: 'light' } },
    { name: 'an array', text: '["light"]', shown: 'dark', afterSwitch: { theme: 'light' } },
    { name: 'a string', text: '"light"', shown: 'dark', afterSwitch: { theme: 'light' } },
  ];

  for (const { name, text, shown, afterSwitch } of files) {
    test(`config.json holding ${name}`, async () => {
      writeFileSync(configPath(app), text);
      await reloadPage(app);
      await waitForTheme(app, shown);
      assert.equal((await themeShown(app))[1], shown === 'dark' ? dark[1] : lightColours);
      assert.equal(readConfig(app), text, 'loading does not rewrite the file');
      await switchTheme(app);
      assert.deepEqual(JSON.parse(readConfig(app)), afterSwitch);
      assert.equal(readConfig(app), JSON.stringify(afterSwitch, null, 2));
    });
  }

  test('a missing application data folder is created with config.json', async () => {
    rmSync(app.dirs.appData, { recursive: true, force: true });
    await reloadPage(app);
    await waitFor(() => readConfig(app) !== null, { message: 'config.json' });
    assert.equal(readConfig(app), '{\n  "theme": "dark"\n}');
    await waitForTheme(app, 'dark');
  });
});
