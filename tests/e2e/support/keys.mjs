// Key presses the page has handled, one at a time: each press waits until the page has seen its
// key go up, so what a test reads next is the key's effect. Real X input, through x11.mjs.
import { pressKeys, runScript } from './app.mjs';
import { waitFor } from './wait.mjs';

// Starts counting the keys the page handles (again after each page load).
export async function countHandledKeys(app) {
  await runScript(app, `window.__keysHandled = 0; addEventListener('keyup', () => __keysHandled++, true);`);
}

export async function pressHandled(app, key) {
  const before = await runScript(app, 'return window.__keysHandled');
  await pressKeys(app, key);
  await waitFor(async () => (await runScript(app, 'return window.__keysHandled')) > before, {
    message: `the page to take ${key}`,
  });
}
