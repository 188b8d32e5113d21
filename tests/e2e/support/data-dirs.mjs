// A fresh home and XDG folders per test, so no test sees another's stored data or the user's own.
import { randomBytes } from 'node:crypto';
import { lstatSync, mkdtempSync, mkdirSync, readdirSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export function createDataDirs() {
  const root = mkdtempSync(join(tmpdir(), 'quillbox-e2e-'));
  const dirs = {
    root,
    home: join(root, 'home'),
    data: join(root, 'data'),
    config: join(root, 'config'),
    cache: join(root, 'cache'),
  };
  dirs.documents = join(dirs.home, 'Documents');
  // The application is unique on the session bus; each set of folders gets a name of its own, so a
  // test's application never hands over to another test's (or the user's) running one. A test of
  // uniqueness itself deletes it to run under the shipped name.
  dirs.applicationId = `com.tarnwick.quillbox.e2e_${randomBytes(6).toString('hex')}`;
  dirs.appData = join(dirs.data, 'com.tarnwick.quillbox');
  for (const dir of [dirs.home, dirs.data, dirs.config, dirs.cache, dirs.documents]) {
    mkdirSync(dir, { recursive: true });
  }
  // GLib reads the Documents folder from the XDG user-dirs file.
  writeFileSync(join(dirs.config, 'user-dirs.dirs'), 'XDG_DOCUMENTS_DIR="$HOME/Documents"\n');
  return dirs;
}

export function environmentFor(dirs) {
  return {
    ...process.env,
    HOME: dirs.home,
    XDG_DATA_HOME: dirs.data,
    XDG_CONFIG_HOME: dirs.config,
    XDG_CACHE_HOME: dirs.cache,
    ...(dirs.applicationId && { QUILLBOX_TEST_APPLICATION_ID: dirs.applicationId }),
    // GTK's GL renderer costs much more memory and start-up time than cairo under Xvfb.
    GSK_RENDERER: process.env.GSK_RENDERER ?? 'cairo',
  };
}

// The engine's sandboxed web process outlives the application by up to a second and may still
// write its shader cache meanwhile, so removal is retried for a while; a folder that still cannot
// go stays in the temp folder rather than failing the test that used it.
export function removeDataDirs(dirs) {
  const pause = new Int32Array(new SharedArrayBuffer(4));
  for (let attempt = 0; attempt < 50; attempt++) {
    try {
      rmSync(dirs.root, { recursive: true, force: true });
      return;
    } catch {
      Atomics.wait(pause, 0, 0, 100);
    }
  }
}

// Every regular file under `folder`, links not followed.
export function filesUnder(folder) {
  return readdirSync(folder).flatMap((name) => {
    const path = join(folder, name);
    const entry = lstatSync(path);
    if (entry.isDirectory()) return filesUnder(path);
    return entry.isFile() ? [path] : [];
  });
}
