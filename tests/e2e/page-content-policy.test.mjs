// The page runs under its content security policy: script or style text that reaches the document
// by any way but the page's own files never applies, while the page, its sheet, its icon library
// and the injected bridge work in full.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { click, runScript } from './support/app.mjs';
import { waitFor } from './support/wait.mjs';
import { addEntry, appForSuite, openSettings, reloadPage, waitForCards } from './page-helpers.mjs';

// Counts the policy's refusals from now on, in `window.__refused`, with one listener per page load.
const countRefusals = (app) =>
  runScript(
    app,
    `window.__refused = [];
     if (!window.__countingRefusals) {
       window.__countingRefusals = true;
       document.addEventListener('securitypolicyviolation', (event) => __refused.push(event.violatedDirective));
     }`,
  );

const refusals = (app) => runScript(app, 'return window.__refused');

describe('the content security policy', () => {
  const app = appForSuite();

  test('script added by page script does not run, eval and Function throw', async () => {
    await countRefusals(app);
    const outcome = await runScript(
      app,
      `const attempt = (run) => { try { return String(run()); } catch (error) { return error.name; } };
       const inline = document.createElement('script');
       inline.textContent = 'window.__inlineRan = true;';
       document.body.append(inline);
       const link = document.createElement('a');
       link.href = 'javascript:window.__linkRan = true';
       document.body.append(link);
       link.click();
       return {
         inline: window.__inlineRan === true,
         eval: attempt(() => eval('1 + 1')),
         indirectEval: attempt(() => (0, eval)('1 + 1')),
         function: attempt(() => new Function('return 2')()),
         timerText: attempt(() => typeof setTimeout('window.__timerRan = true', 0)),
       };`,
    );
    assert.deepEqual(outcome, { inline: false, eval: 'EvalError', indirectEval: 'EvalError', function: 'EvalError', timerText: 'number' });
    // Each attempt was refused by the policy, not lost some other way: the inline script and the
    // javascript: address as script elements, eval twice, Function and the timer's text as script.
    const expected = ['script-src', 'script-src', 'script-src', 'script-src', 'script-src-elem', 'script-src-elem'];
    await waitFor(async () => (await refusals(app)).length >= expected.length, { message: 'six refusals' });
    assert.deepEqual((await refusals(app)).sort(), expected);
    assert.deepEqual(
      await runScript(app, 'return [window.__inlineRan, window.__linkRan, window.__timerRan]'),
      [null, null, null],
    );
  });

  test('a style element or style attribute that reaches the document does not apply', async () => {
    await countRefusals(app);
    const outcome = await runScript(
      app,
      `const sheet = document.createElement('style');
       sheet.textContent = 'header { display: none !important; }';
       document.head.append(sheet);
       document.body.insertAdjacentHTML('beforeend', '<p id="styledByAttribute" style="position: absolute; width: 123px">x</p>');
       const styled = document.getElementById('styledByAttribute');
       const outcome = { header: getComputedStyle(document.querySelector('header')).display, width: getComputedStyle(styled).width };
       sheet.remove();
       styled.remove();
       return outcome;`,
    );
    assert.deepEqual(outcome, { header: 'flex', width: `${await runScript(app, 'return document.body.clientWidth')}px` });
    const expected = ['style-src-attr', 'style-src-elem'];
    await waitFor(async () => (await refusals(app)).length >= expected.length, { message: 'two refusals' });
    assert.deepEqual((await refusals(app)).sort(), expected);
  });

  test('an inline handler attribute does not run when the user clicks it', async () => {
    await countRefusals(app);
    await runScript(
      app,
      `const button = document.createElement('button');
       button.id = 'injectedButton';
       button.textContent = 'injected';
       button.style.cssText = 'position:fixed;left:40%;top:40%;z-index:9999;padding:20px';
       button.setAttribute('onclick', 'window.__handlerRan = true');
       document.body.append(button);`,
    );
    // The real click reaches the page (the click helper waits until the page has seen it).
    await click(app, '#injectedButton');
    await waitFor(async () => (await refusals(app)).includes('script-src-attr'), { message: 'the refused handler' });
    assert.equal(await runScript(app, 'return window.__handlerRan'), null);
    await runScript(app, "document.getElementById('injectedButton').remove()");
  });

  test('the libraries, the bridge and the page start, and work with nothing refused', async () => {
    // A fresh start: each library and the page script did its part of it.
    await reloadPage(app);
    const started = await runScript(
      app,
      `return {
         icons: document.querySelectorAll('header svg.lucide').length,
         styled: getComputedStyle(document.querySelector('header')).display,
         version: document.querySelector('.app-version-text').textContent,
         bridge: typeof window.hostBridge?.fs?.writeTextFile,
         alertReplaced: !String(window.alert).includes('[native code]'),
       };`,
    );
    assert.ok(started.icons >= 3, `icons drawn: ${started.icons}`);
    assert.equal(started.styled, 'flex', 'the compiled sheet styled the header');
    assert.notEqual(started.version, '0.0.0', 'the version came over the bridge');
    assert.equal(started.bridge, 'function');
    assert.equal(started.alertReplaced, true, 'the dialog service replaced alert');

    await countRefusals(app);
    await addEntry(app, { service: 'Mail', id: 'me', pass: 'pw', memo: '' });
    await waitForCards(app, 1);
    await openSettings(app);
    await click(app, '#themeToggle');
    await click(app, '#settingsModal button[data-action="showAppInfo"]:not([data-arg])');
    await waitFor(() => runScript(app, "return !infoModal.classList.contains('hidden')"), { message: 'the licence panel' });
    await click(app, '#infoModal button[data-action="closeInfo"]');
    await click(app, '#settingsModal button[data-action="closeSettings"]');
    await waitFor(() => runScript(app, "return settingsModal.classList.contains('hidden')"), { message: 'settings to close' });
    assert.deepEqual(await refusals(app), []);
  });
});
