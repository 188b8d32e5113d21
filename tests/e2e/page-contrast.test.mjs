// Text the user has to read reaches the WCAG AA contrast ratio of 4.5:1 against what it is drawn
// on, in both themes: the generator button on the entry form, the theme switch's label, the
// empty-state text, a settings row under the pointer and the auto-lock select, whose box is read
// from a screenshot, since the engine may draw a select its own way. Other colours are read as the
// page styles them.
import { before, beforeEach, describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { isShown, runScript, screenshot, stillTwoFramesLater, webViewOrigin } from './support/app.mjs';
import { decodePng } from './support/png.mjs';
import { waitFor } from './support/wait.mjs';
import * as x11 from './support/x11.mjs';
import { appForSuite, startWith } from './page-helpers.mjs';

// The contrast ratio of the element's text: its colour and its ancestors' opacity laid over the
// backgrounds behind it, down to the first opaque one. Any CSS colour is read through a canvas.
const contrastOf = (app, element) =>
  runScript(
    app,
    `const element = ${element};
     const canvas = document.createElement('canvas');
     canvas.width = canvas.height = 1;
     const pen = canvas.getContext('2d', { willReadFrequently: true });
     const rgba = (color) => {
       pen.clearRect(0, 0, 1, 1);
       pen.fillStyle = color;
       pen.fillRect(0, 0, 1, 1);
       const [r, g, b, a] = pen.getImageData(0, 0, 1, 1).data;
       return [r, g, b, a / 255];
     };
     const over = ([r, g, b, a], [R, G, B]) => [r * a + R * (1 - a), g * a + G * (1 - a), b * a + B * (1 - a)];
     const layers = [];
     let opacity = 1;
     let node = element;
     for (; node; node = node.parentElement) {
       const style = getComputedStyle(node);
       opacity *= Number(style.opacity);
       const background = rgba(style.backgroundColor);
       if (background[3] > 0) layers.push(background);
       if (background[3] === 1) break;
     }
     let behind = [255, 255, 255];
     for (const layer of layers.reverse()) behind = over(layer, behind);
     const [r, g, b, a] = rgba(getComputedStyle(element).color);
     const text = over([r, g, b, a * opacity], behind);
     const luminance = (rgb) => {
       const [R, G, B] = rgb.map((c) => { c /= 255; return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4; });
       return 0.2126 * R + 0.7152 * G + 0.0722 * B;
     };
     const [light, dark] = [luminance(text), luminance(behind)].sort((x, y) => y - x);
     return Math.round(((light + 0.05) / (dark + 0.05)) * 100) / 100;`,
  );

async function pointAt(app, element) {
  const [x, y] = await runScript(app, `const box = (${element}).getBoundingClientRect(); return [box.x + box.width / 2, box.y + box.height / 2];`);
  const origin = await webViewOrigin(app);
  await x11.focusWindow(app.windowId);
  await x11.moveTo(origin.x + x, origin.y + y);
  await waitFor(() => runScript(app, `return (${element}).matches(':hover')`), { message: 'the pointer over the element' });
}

const generator = "document.getElementById('btnGenerate')";
const themeLabel = "document.getElementById('themeToggle').previousElementSibling";
const emptyText = "document.querySelector('#empty p')";
const exportRow = "document.querySelector('#settingsModal button[data-action=\"exportData\"]')";

describe('readable text', () => {
  const app = appForSuite();
  before(async () => {
    await startWith(app, null);
    await waitFor(() => isShown(app, '#empty'), { message: 'the empty-state block' });
  });
  beforeEach(async () => {
    await runScript(app, 'closeModal(); closeSettings();');
  });

  for (const theme of ['light', 'dark']) {
    const cases = [
      { name: '"自動生成" on the entry form', element: generator, open: 'startNewEntry()' },
      { name: '"自動生成" under the pointer', element: generator, open: 'startNewEntry()', hover: true },
      { name: 'the "ダークモード" label', element: themeLabel, open: 'openSettings()' },
      { name: 'the empty-state text', element: emptyText, open: '' },
      { name: 'a settings row under the pointer', element: exportRow, open: 'openSettings()', hover: true },
    ];
    for (const { name, element, open, hover } of cases) {
      test(`${name} in the ${theme} theme reaches 4.5:1`, async () => {
        await runScript(app, `document.documentElement.setAttribute('data-theme', '${theme}'); ${open}`);
        // No slide-in or colour transition (a hover) left running.
        await waitFor(() => stillTwoFramesLater(app), { message: 'the page to settle' });
        if (hover) {
          await pointAt(app, element);
          await waitFor(() => stillTwoFramesLater(app), { message: 'the hover colours to settle' });
        }
        const ratio = await contrastOf(app, element);
        assert.ok(ratio >= 4.5, `${name} in the ${theme} theme: ${ratio}:1`);
      });
    }

    test(`the auto-lock select is drawn in the ${theme} theme's colours`, async () => {
      // The row shows while a master password protects the list.
      await runScript(app, `document.documentElement.setAttribute('data-theme', '${theme}'); openSettings();
        autoLockSelect.closest('.vault-only').classList.remove('hidden');`);
      await waitFor(() => stillTwoFramesLater(app), { message: 'the page to settle' });
      const box = await runScript(
        app,
        `const canvas = document.createElement('canvas');
         canvas.width = canvas.height = 1;
         const pen = canvas.getContext('2d', { willReadFrequently: true });
         pen.fillStyle = getComputedStyle(document.body).getPropertyValue('--input-bg-color');
         pen.fillRect(0, 0, 1, 1);
         const rect = autoLockSelect.getBoundingClientRect();
         return { x: Math.round(rect.left + rect.width / 2), y: Math.round(rect.top + 2), background: [...pen.getImageData(0, 0, 1, 1).data].slice(0, 3) };`,
      );
      const picture = decodePng(await screenshot(app, `auto-lock-select-${theme}`));
      await runScript(app, "autoLockSelect.closest('.vault-only').classList.add('hidden')");
      const at = (box.y * picture.width + box.x) * 4;
      const drawn = [...picture.rgba.subarray(at, at + 3)];
      assert.ok(drawn.every((value, channel) => Math.abs(value - box.background[channel]) <= 24),
        `the box is drawn in ${drawn}, the theme's field colour is ${box.background}`);
      const ratio = await contrastOf(app, 'autoLockSelect');
      assert.ok(ratio >= 4.5, `the selected value in the ${theme} theme: ${ratio}:1`);
    });
  }
});
