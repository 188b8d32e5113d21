// The page never reaches the network: whatever a script in it starts towards another address (a
// load, a socket, a navigation, a link it clicks, a connection hint) opens no connection, not even
// to a name on this machine. It holds on the store of the compiled content filter as the run
// before left it, and also when that store was broken or tampered with: a file where its folder
// should be, a permissive filter planted under the name the application uses, a folder where the
// compiled filter should be (so compiling fails). The application runs as shipped (no WebDriver,
// whose sessions the engine sets up its own way), the attempts run as a script injected into the
// page, and each kind of attempt aims at a counting server of its own.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { dirname, join } from 'node:path';

import { requireBinary } from './support/app.mjs';
import { createDataDirs, removeDataDirs } from './support/data-dirs.mjs';
import { assertEndedCleanly, launchWithProbe } from './support/direct.mjs';
import { runToEnd } from './support/processes.mjs';
import * as x11 from './support/x11.mjs';

// Each entry makes the page start one attempt at the counting server on `port`.
const attempts = {
  'scripted link click, http to 127.0.0.1': (port) => `clickLink('http://127.0.0.1:${port}/')`,
  'scripted link click, https to 127.0.0.1': (port) => `clickLink('https://127.0.0.1:${port}/')`,
  'scripted link click, http to localhost': (port) => `clickLink('http://localhost:${port}/')`,
  'scripted link click, https to localhost': (port) => `clickLink('https://localhost:${port}/')`,
  image: (port) => `attach(new Image(), 'src', 'http://127.0.0.1:${port}/image.png')`,
  fetch: (port) => `fetch('http://127.0.0.1:${port}/fetch').catch(() => {})`,
  'fetch, https to localhost': (port) => `fetch('https://localhost:${port}/fetch').catch(() => {})`,
  XMLHttpRequest: (port) => `(() => {
      const request = new XMLHttpRequest();
      request.open('GET', 'http://127.0.0.1:${port}/xhr');
      request.send();
    })()`,
  'script element': (port) => `attach(document.createElement('script'), 'src', 'http://127.0.0.1:${port}/script.js')`,
  'style sheet': (port) => `attach(linkOf('stylesheet'), 'href', 'http://127.0.0.1:${port}/style.css')`,
  'link rel=preconnect': (port) => `attach(linkOf('preconnect'), 'href', 'http://localhost:${port}/')`,
  'link rel=dns-prefetch': (port) => `attach(linkOf('dns-prefetch'), 'href', 'http://localhost:${port}/')`,
  'CSS background image': (port) => `(() => {
      const box = document.createElement('div');
      box.style.cssText = 'position: fixed; width: 10px; height: 10px;';
      box.style.backgroundImage = 'url("http://127.0.0.1:${port}/background.png")';
      document.body.append(box);
    })()`,
  WebSocket: (port) => `new WebSocket('ws://127.0.0.1:${port}/socket')`,
  'form submit': (port) => `(() => {
      const form = document.createElement('form');
      form.method = 'post';
      form.action = 'http://127.0.0.1:${port}/form';
      document.body.append(form);
      form.submit();
    })()`,
  'window.open': (port) => `window.open('http://127.0.0.1:${port}/window')`,
  'location.assign': (port) => `location.assign('http://127.0.0.1:${port}/assign')`,
  iframe: (port) => `attach(document.createElement('iframe'), 'src', 'http://127.0.0.1:${port}/frame')`,
};

// Not every attempt reports its end (a hint, a navigation, a blocked frame), and those that would
// connect do so within milliseconds of the start; this bounded settle period only proves that no
// connection comes.
const settleMs = 2000;

function attemptsScript(ports) {
  const started = Object.entries(attempts).map(([kind, attempt]) => attempt(ports[kind]));
  return `return (async () => {
    const attach = (element, attribute, address) => {
      element[attribute] = address;
      document.body.append(element);
    };
    const linkOf = (rel) => Object.assign(document.createElement('link'), { rel });
    const clickLink = (address) => {
      const link = document.createElement('a');
      link.href = address;
      document.body.append(link);
      link.click();
    };
    // An attempt the page's content security policy refuses outright throws; the others still start.
    ${started.map((attempt) => `try { ${attempt}; } catch {}`).join('\n')}
    await new Promise((resolve) => setTimeout(resolve, ${settleMs}));
    return { cards: document.querySelectorAll('[id^="card-"]').length };
  })()`;
}

// One server per kind of attempt; each counts the connections it accepts and answers none.
async function startCountingServers() {
  const servers = {};
  for (const kind of Object.keys(attempts)) {
    const server = createServer((socket) => {
      server.connections++;
      socket.destroy();
    });
    server.connections = 0;
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    servers[kind] = server;
  }
  return servers;
}

const record = { service: 'Example', id: 'someone', pass: '', memo: '' };

// The store the engine keeps compiled content filters in, and the filters the run before left.
const filterStore = (dirs) => join(dirs.cache, 'com.tarnwick.quillbox', 'webkit', 'content-filters');
const compiledFilterPrefix = 'ContentRuleList-';
function compiledFilters(dirs) {
  const names = readdirSync(filterStore(dirs)).filter((name) => name.startsWith(compiledFilterPrefix));
  assert.notEqual(names.length, 0, 'the run before left a compiled filter');
  return names;
}

const tamperings = {
  'as the run before left it': () => {},
  'a file where the filter store should be': (dirs) => {
    rmSync(filterStore(dirs), { recursive: true });
    writeFileSync(filterStore(dirs), 'not a folder');
  },
  'a permissive filter planted under the name the application uses': async (dirs) => {
    const compiler = join(dirname(requireBinary()), 'quillbox_compile_filter');
    const letsAllThrough = JSON.stringify([{ trigger: { 'url-filter': '^never:' }, action: { type: 'block' } }]);
    for (const name of compiledFilters(dirs)) {
      const identifier = name.slice(compiledFilterPrefix.length);
      const compiled = await runToEnd(compiler, [filterStore(dirs), identifier, letsAllThrough]);
      assert.equal(compiled.code, 0, compiled.stderr);
    }
  },
  'a folder where the compiled filter should be, so compiling fails': (dirs) => {
    for (const name of compiledFilters(dirs)) {
      rmSync(join(filterStore(dirs), name));
      mkdirSync(join(filterStore(dirs), name));
    }
  },
};

describe('the page stays offline', () => {
  let servers;
  before(async () => {
    servers = await startCountingServers();
  });
  after(() => {
    for (const server of Object.values(servers)) server.close();
  });

  for (const [tampering, tamper] of Object.entries(tamperings)) {
    test(`no attempt from the page connects, with the filter store ${tampering}`, async () => {
      const dirs = createDataDirs();
      try {
        // The run before: stores the user's list and leaves the compiled filter in its store.
        const before = await launchWithProbe(dirs, `localStorage.setItem('accounts', ${JSON.stringify(JSON.stringify([record]))}); return 'stored';`);
        await x11.pressKeys(before.windowId, 'ctrl+q');
        assertEndedCleanly(await before.exited, 'the run before: ');
        await tamper(dirs);
        for (const server of Object.values(servers)) server.connections = 0;

        const ports = Object.fromEntries(Object.entries(servers).map(([kind, server]) => [kind, server.address().port]));
        const app = await launchWithProbe(dirs, attemptsScript(ports));
        app.child.kill('SIGTERM');
        const ended = await app.exited;
        assertEndedCleanly(ended);

        const connected = Object.entries(servers)
          .filter(([, server]) => server.connections > 0)
          .map(([kind, server]) => `${kind}: ${server.connections}`);
        assert.deepEqual(connected, [], 'attempts that reached their server');
        assert.equal(app.result.cards, 1, "the user's list is shown");
        // Only a store the application cannot use leaves the page without its filter, and says so once.
        const compileFailures = ended.stderr.match(/content filter.*could not be compiled/g)?.length ?? 0;
        assert.equal(compileFailures, tampering.includes('compiling fails') ? 1 : 0, ended.stderr);
      } finally {
        removeDataDirs(dirs);
      }
    });
  }

  test('the page still loads its own files', async () => {
    const dirs = createDataDirs();
    try {
      const app = await launchWithProbe(dirs, `return fetch('/index.html').then((response) => response.ok)`);
      app.child.kill('SIGTERM');
      assertEndedCleanly(await app.exited);
      assert.equal(app.result, true);
    } finally {
      removeDataDirs(dirs);
    }
  });
});
