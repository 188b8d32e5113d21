// Esc and a click on the dark overlay close dialogs; both driven with real X input.
import { beforeEach, describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { click, clickPagePoint, findElement, isShown, pressKeys, runScript } from './support/app.mjs';
import { waitFor } from './support/wait.mjs';
import { appForSuite } from './page-helpers.mjs';

const overlays = ['#modal', '#settingsModal', '#delConfirm', '#infoModal'];

async function openOverlays(app) {
  return runScript(
    app,
    `return ${JSON.stringify(overlays)}.filter((selector) => !document.querySelector(selector).classList.contains('hidden'))`,
  );
}

describe('closing dialogs', () => {
  const app = appForSuite();
  beforeEach(async () => {
    await runScript(app, 'closeModal(); closeSettings(); closeDelete(); closeInfo();');
  });

  test('Esc closes the settings panel opened from its header button', async () => {
    await click(app, 'button[title="設定"]');
    await waitFor(() => isShown(app, '#settingsModal'), { message: 'the settings panel' });
    await pressKeys(app, 'Escape');
    await waitFor(async () => (await openOverlays(app)).length === 0, { message: 'the settings panel to close' });
  });

  test('Esc with nothing open changes nothing', async () => {
    await runScript(app, 'window.__escapes = 0; addEventListener("keydown", (e) => e.key === "Escape" && __escapes++);');
    await pressKeys(app, 'Escape');
    await waitFor(() => runScript(app, 'return __escapes > 0'), { message: 'the Esc key to arrive' });
    assert.deepEqual(await openOverlays(app), []);
    assert.equal(await isShown(app, '#empty'), true);
  });

  test('a click on the overlay closes the entry form; a click inside its box does not', async () => {
    await click(app, 'header button:last-of-type');
    await waitFor(() => isShown(app, '#modal'), { message: 'the entry form' });
    await runScript(app, 'window.__clicks = 0; addEventListener("click", () => __clicks++);');
    // Inside the box's padding, away from its controls (a label would add a click of its own).
    const box = await findElement(app, '#modal .modal-wrap').getRect();
    await clickPagePoint(app, box.x + 8, box.y + 8);
    await waitFor(() => runScript(app, 'return __clicks > 0'), { message: 'the click inside the box to arrive' });
    assert.deepEqual(await openOverlays(app), ['#modal']);
    await clickPagePoint(app, 5, 5);
    await waitFor(async () => (await openOverlays(app)).length === 0, { message: 'the entry form to close' });
  });

  test('a click beside the information panel leaves it open; Esc closes it and leaves the settings panel under it', async () => {
    await click(app, 'button[title="設定"]');
    await waitFor(() => isShown(app, '#settingsModal'), { message: 'the settings panel' });
    await click(app, '#settingsModal button[data-action="showAppInfo"][data-arg="terms"]');
    await waitFor(() => isShown(app, '#infoModal'), { message: 'the information panel' });
    const both = (await openOverlays(app)).join();
    await runScript(app, 'window.__clicks = 0; addEventListener("click", () => __clicks++);');
    await clickPagePoint(app, 5, 5);
    await waitFor(() => runScript(app, 'return __clicks > 0'), { message: 'the overlay click to arrive' });
    assert.equal((await openOverlays(app)).join(), both);
    await pressKeys(app, 'Escape');
    await waitFor(async () => (await openOverlays(app)).join() === '#settingsModal', {
      message: 'only the settings panel to stay open',
    });
  });
});
