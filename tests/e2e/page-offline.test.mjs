// The page never reaches the network: whatever it asks for outside its own origin (a fetch, an
// image, a script, a style sheet, a socket) is blocked before a connection is made.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:net';

import { quitApp, runScript, startApp } from './support/app.mjs';
import { removeDataDirs } from './support/data-dirs.mjs';
import { waitFor } from './support/wait.mjs';

describe('the page stays offline', () => {
  let app;
  let server;
  let connections = 0;
  before(async () => {
    // Counts every connection and answers none, so nothing waits on it.
    server = createServer((socket) => {
      connections++;
      socket.destroy();
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    app = await startApp();
  });
  after(async () => {
    await quitApp(app);
    removeDataDirs(app.dirs);
    server.close();
  });

  test('loads from outside the private origin are blocked before they connect', async () => {
    const base = `http://127.0.0.1:${server.address().port}`;
    const outcomes = await runScript(
      app,
      `const base = arguments[0];
       const settled = (element, attribute, address) => new Promise((resolve) => {
         element.onload = () => resolve('loaded');
         element.onerror = () => resolve('blocked');
         element[attribute] = address;
         document.head.append(element);
       });
       const link = document.createElement('link');
       link.rel = 'stylesheet';
       const socket = new Promise((resolve) => {
         let ws;
         try {
           ws = new WebSocket(base.replace('http', 'ws') + '/socket');
         } catch {
           // The page's content security policy refuses the socket outright.
           return resolve('blocked');
         }
         ws.onopen = () => resolve('loaded');
         ws.onerror = () => resolve('blocked');
       });
       return Promise.all([
         fetch(base + '/fetch').then(() => 'loaded', () => 'blocked'),
         fetch('https://example.com/').then(() => 'loaded', () => 'blocked'),
         settled(new Image(), 'src', base + '/image.png'),
         settled(document.createElement('script'), 'src', base + '/script.js'),
         settled(link, 'href', base + '/style.css'),
         socket,
       ]);`,
      base,
    );
    assert.deepEqual(outcomes, ['blocked', 'blocked', 'blocked', 'blocked', 'blocked', 'blocked']);
    assert.equal(connections, 0, 'connections that reached the server');
    // The page's own files still load.
    const ownFile = await runScript(app, `return fetch('/index.html').then((response) => response.ok)`);
    assert.equal(ownFile, true);
  });
});
