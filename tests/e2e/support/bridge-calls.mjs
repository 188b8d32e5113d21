// Calls into the page's `hostBridge` from the tests, with the outcome as data.
import { runScript } from './app.mjs';

// Awaits `expression` in the page. Resolves with { value } or { rejection, type } so a test sees
// exactly what the page would catch, and whether it is a plain string.
export function bridgeCall(app, expression, ...args) {
  return runScript(
    app,
    `return (async () => {
       try {
         return { value: await (${expression}) };
       } catch (rejection) {
         return { rejection: typeof rejection === 'string' ? rejection : String(rejection), type: typeof rejection };
       }
     })();`,
    ...args,
  );
}
