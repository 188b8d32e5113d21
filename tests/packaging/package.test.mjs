// The Debian package as a user gets it: what it installs, what it depends on, whether the desktop
// and software-centre files pass their validators, and whether the installed program starts from
// its desktop entry and draws the page. The package is unpacked into a scratch root (dpkg -x), so
// the test changes nothing on the machine. Run under Xvfb with QUILLBOX_PACKAGE naming the .deb.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readlinkSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { createDataDirs, environmentFor, removeDataDirs } from '../e2e/support/data-dirs.mjs';
import { isRunning, runToEnd } from '../e2e/support/processes.mjs';
import { waitFor } from '../e2e/support/wait.mjs';
import * as x11 from '../e2e/support/x11.mjs';
import { captureWindow } from './xwd.mjs';

const appId = 'com.tarnwick.quillbox';
const packageFile = process.env.QUILLBOX_PACKAGE;

async function run(program, args, options) {
  const result = await runToEnd(program, args, options);
  if (result.code !== 0) throw new Error(`${program} ${args.join(' ')} failed (${result.code}):\n${result.stdout}${result.stderr}`);
  return result.stdout;
}

// Launches a desktop entry the way a menu does: GIO reads it and runs its command. The program keeps
// the launcher's output streams open, so only the launcher's own exit is awaited.
function launchFromMenu(desktopFile, env) {
  return new Promise((resolve, reject) => {
    const launcher = spawn('gio', ['launch', desktopFile], { env, stdio: 'ignore' });
    launcher.on('error', reject);
    launcher.on('exit', (code) => (code === 0 ? resolve() : reject(new Error(`gio launch ended with ${code}`))));
  });
}

// The keys of a desktop entry's main group, localized ones under "Key[ll]".
function desktopEntry(text) {
  const entries = {};
  for (const line of text.split('\n').slice(1)) {
    const match = /^([^=#\s]+)=(.*)$/.exec(line);
    if (match) entries[match[1]] = match[2];
  }
  return entries;
}

// The package's control fields ("Key: value"; continuation lines belong to the description).
function controlFields(text) {
  return Object.fromEntries([...text.matchAll(/^([A-Za-z-]+): (.*)$/gm)].map((match) => [match[1], match[2]]));
}

function pngSize(file) {
  const bytes = readFileSync(file);
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

describe('the Debian package', () => {
  let root;
  let control;
  before(async () => {
    if (!packageFile) throw new Error('QUILLBOX_PACKAGE must name the .deb built by cpack');
    root = mkdtempSync(join(tmpdir(), 'quillbox-package-'));
    await run('dpkg-deb', ['-x', packageFile, root]);
    control = controlFields(await run('dpkg-deb', ['-f', packageFile]));
  });
  after(() => rmSync(root, { recursive: true, force: true }));

  const installed = (path) => join(root, path);

  test('installs exactly the command, the program and its web process module, manual page, desktop entry, metainfo, icons, copyright and changelog, with sane modes', async () => {
    const listing = (await run('dpkg-deb', ['-c', packageFile])).trim().split('\n');
    const entries = listing.map((line) => {
      const [mode, owner] = line.split(/\s+/);
      return { mode, owner, path: line.slice(line.indexOf('./') + 1) };
    });
    const files = entries.filter((entry) => !entry.mode.startsWith('d'));
    assert.deepEqual(files.map((entry) => entry.path).sort(), [
      '/usr/bin/quillbox',
      '/usr/lib/quillbox/quillbox-host',
      '/usr/lib/quillbox/web-process-extensions/hardening.so',
      `/usr/share/applications/${appId}.desktop`,
      '/usr/share/doc/quillbox/changelog.gz',
      '/usr/share/doc/quillbox/copyright',
      `/usr/share/icons/hicolor/128x128/apps/${appId}.png`,
      `/usr/share/icons/hicolor/128x128@2/apps/${appId}.png`,
      `/usr/share/icons/hicolor/32x32/apps/${appId}.png`,
      `/usr/share/icons/hicolor/scalable/apps/${appId}.svg`,
      '/usr/share/man/man1/quillbox.1.gz',
      `/usr/share/metainfo/${appId}.metainfo.xml`,
    ]);
    for (const entry of entries) {
      assert.equal(entry.owner, 'root/root', entry.path);
      const executable = ['/usr/bin/quillbox', '/usr/lib/quillbox/quillbox-host'].includes(entry.path);
      const expected = entry.mode.startsWith('d') || executable ? /^[-d]rwxr-xr-x$/ : /^-rw-r--r--$/;
      assert.match(entry.mode, expected, entry.path);
    }
    // Every folder in the package leads to one of the files: no empty ones left behind.
    for (const folder of entries.filter((entry) => entry.mode.startsWith('d'))) {
      assert.ok(files.some((file) => file.path.startsWith(folder.path)), `${folder.path} holds a file`);
    }
  });

  test('is the shipped build: none of the test-only automation switches are in the program', () => {
    const program = readFileSync(installed('usr/lib/quillbox/quillbox-host'));
    for (const testOnly of ['--automation', '--probe-script=', '--probe-await-script=', 'QUILLBOX_TEST_DIALOG_RESPONSES']) {
      assert.equal(program.includes(testOnly), false, testOnly);
    }
  });

  test('names itself, recommends the Japanese font and depends on every library the program links', async () => {
    assert.equal(control.Package, 'quillbox');
    assert.equal(control.Version, '1.2.0');
    assert.equal(control.Architecture, (await run('dpkg', ['--print-architecture'])).trim());
    assert.equal(control.Recommends, 'fonts-noto-cjk');
    // The libraries the program asks the loader for, and the Debian packages that hold them here.
    const needed = [];
    for (const binary of ['usr/bin/quillbox', 'usr/lib/quillbox/quillbox-host']) {
      needed.push(...[...(await run('readelf', ['-d', installed(binary)])).matchAll(/\(NEEDED\).*\[(.+)\]/g)].map((m) => m[1]));
    }
    assert.ok(needed.includes('libwebkitgtk-6.0.so.4'), needed.join(' '));
    const depends = control.Depends.split(',').map((item) => item.trim().split(/\s/)[0]);
    for (const library of needed) {
      const owners = (await run('dpkg', ['-S', `*/${library}`])).split('\n').filter(Boolean).map((line) => line.split(':')[0]);
      assert.ok(owners.some((owner) => depends.includes(owner)), `${library} (from ${owners.join(', ')}) in Depends: ${control.Depends}`);
    }
    // Computed from the libraries, each with the version the build used as its floor.
    assert.match(control.Depends, /libwebkitgtk-6\.0-4 \(>= [^)]+\)/);
    assert.match(control.Depends, /libgtk-4-1 \(>= [^)]+\)/);
  });

  test('apt can install it on this Debian system, dependencies and all', async () => {
    const plan = await run('apt-get', ['install', '--simulate', '--no-install-recommends', packageFile]);
    // On a machine where this very version is installed already, apt has nothing left to do.
    assert.match(plan, /^Inst quillbox |^quillbox is already the newest version/m);
  });

  test('lintian finds no error and no warning in the package', async () => {
    // Exit status 0 with errors or warnings only as the tags it prints: the tags are the verdict.
    const report = await runToEnd('lintian', ['--fail-on', 'error,warning', '--display-level', '>=warning', packageFile]);
    assert.equal(report.code, 0, `${report.stdout}${report.stderr}`);
  });

  test('the manual page says where the data lives and renders without complaint', async () => {
    const rendered = await runToEnd('man', ['--warnings', '-l', '-Tutf8', installed('usr/share/man/man1/quillbox.1.gz')], {
      env: { ...process.env, MANWIDTH: '80' },
    });
    assert.equal(rendered.code, 0, rendered.stderr);
    assert.equal(rendered.stderr, '');
    // Bold and italic reach a terminal as overstruck characters.
    const text = rendered.stdout.replace(/.\x08/g, '');
    for (const place of ['~/.local/share/com.tarnwick.quillbox/', '~/Documents/passwords.json', 'config.json', '0600']) {
      assert.ok(text.includes(place), place);
    }
  });

  test('the desktop entry and the metainfo pass their validators', async () => {
    await run('desktop-file-validate', [installed(`usr/share/applications/${appId}.desktop`)]);
    const metainfo = installed(`usr/share/metainfo/${appId}.metainfo.xml`);
    await run('appstreamcli', ['validate', '--explain', '--pedantic', '--no-net', metainfo]);
    // The installed tree as a whole: the metainfo's launchable finds its desktop entry and icon.
    await run('appstreamcli', ['validate-tree', '--explain', '--no-net', root]);
  });

  test('the desktop entry starts the installed program without arguments, under the icon and window class', () => {
    const entry = desktopEntry(readFileSync(installed(`usr/share/applications/${appId}.desktop`), 'utf8'));
    assert.equal(entry.Exec, 'quillbox');
    assert.ok(existsSync(installed(`usr/bin/${entry.Exec}`)));
    assert.equal(entry.Name, 'Quillbox');
    assert.equal(entry.Icon, appId);
    assert.ok(entry.StartupWMClass, 'the window class the dock groups by');
    assert.ok(entry.Comment && entry['Comment[ja]'], 'English and Japanese comments');
    const sizes = { '32x32': [32, 32], '128x128': [128, 128], '128x128@2': [256, 256] };
    for (const [folder, size] of Object.entries(sizes)) {
      assert.deepEqual(pngSize(installed(`usr/share/icons/hicolor/${folder}/apps/${entry.Icon}.png`)), size, folder);
    }
  });

  test('the metainfo describes release 1.2.0, the licences and the content rating', () => {
    const metainfo = readFileSync(installed(`usr/share/metainfo/${appId}.metainfo.xml`), 'utf8');
    assert.match(metainfo, /<id>com\.tarnwick\.quillbox<\/id>/);
    assert.match(metainfo, /<launchable type="desktop-id">com\.tarnwick\.quillbox\.desktop<\/launchable>/);
    assert.equal(/<release version="([^"]+)"/.exec(metainfo)?.[1], control.Version, 'the newest release is the packaged one');
    assert.match(metainfo, /<metadata_license>CC0-1\.0<\/metadata_license>/);
    assert.match(metainfo, /<project_license>[^<]+<\/project_license>/);
    assert.match(metainfo, /<content_rating type="oars-1\.1"\s*\/>/);
    assert.ok((metainfo.match(/<caption>/g) ?? []).length >= 1, 'screenshots have captions');
  });

  describe('started from the application menu', () => {
    let dirs;
    let pid;
    before(() => {
      dirs = createDataDirs();
    });
    after(async () => {
      if (pid && isRunning(pid)) process.kill(pid, 'SIGKILL');
      removeDataDirs(dirs);
    });

    test('opens its window and draws the page on first start', async () => {
      // The installed files stand where a system keeps them: the command on PATH, the entry among
      // the data folders.
      const environment = {
        ...environmentFor(dirs),
        PATH: `${installed('usr/bin')}:${process.env.PATH}`,
        XDG_DATA_DIRS: `${installed('usr/share')}:/usr/share`,
      };
      await launchFromMenu(installed(`usr/share/applications/${appId}.desktop`), environment);
      const windowId = await waitFor(
        async () => (await runToEnd('xdotool', ['search', '--onlyvisible', '--name', '^Quillbox$'])).stdout.trim().split('\n')[0],
        { timeout: 30000, message: 'the Quillbox window' },
      );
      pid = Number((await run('xdotool', ['getwindowpid', windowId])).trim());
      // The command started the program in its place, in the same process.
      assert.equal(readlinkSync(`/proc/${pid}/exe`), installed('usr/lib/quillbox/quillbox-host'));
      assert.equal(readFileSync(`/proc/${pid}/cmdline`, 'utf8'), 'quillbox\0', 'started without arguments');
      const entry = desktopEntry(readFileSync(installed(`usr/share/applications/${appId}.desktop`), 'utf8'));
      const windowClass = (await run('xprop', ['-id', windowId, 'WM_CLASS'])).match(/"([^"]*)"\s*$/)?.[1];
      assert.equal(windowClass, entry.StartupWMClass, 'the dock groups the window under the entry');

      // The page writes its settings once its start-up has rendered the list and heard the host's
      // version; the dark theme it then applies is drawn in the window.
      const settings = join(dirs.appData, 'config.json');
      await waitFor(() => existsSync(settings), { timeout: 30000, message: 'the page to write its settings' });
      assert.deepEqual(JSON.parse(readFileSync(settings, 'utf8')), { theme: 'dark' });
      const sameColour = (pixel, colour) => pixel.every((value, index) => Math.abs(value - colour[index]) <= 2);
      const [pageBackground, headerBackground] = [[0x01, 0x14, 0x11], [0x1b, 0x36, 0x31]];
      await waitFor(
        async () => {
          const image = await captureWindow(windowId);
          const middle = Math.floor(image.width / 2);
          const top = Array.from({ length: Math.floor(image.height * 0.3) }, (_, y) => image.at(middle, y));
          return sameColour(image.at(middle, Math.floor(image.height * 0.4)), pageBackground) &&
            top.some((pixel) => sameColour(pixel, headerBackground));
        },
        { timeout: 15000, message: 'the page\'s dark background and header in the window' },
      );

      await x11.pressKeys(windowId, 'ctrl+q');
      await waitFor(() => !isRunning(pid), { timeout: 15000, message: 'the program to quit on Ctrl+Q' });
    });
  });
});
