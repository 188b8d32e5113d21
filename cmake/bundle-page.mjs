// Bundles the staged page's scripts: main.js and every module it imports, Lucide's icons among them,
// become one main.js, and the module files it took in leave the staged folder. The page then starts
// with one script request instead of a request per module, each discovered only once the module
// importing it has arrived.
//
// The strength worker (strength-worker.js with the estimator and its dictionaries, several hundred
// KB) is bundled apart into a classic worker script of its own, which the page loads only when a
// password is first rated: the start-up script does not carry it.
//
// usage: node bundle-page.mjs PAGE_DIR NODE_MODULES_DIR
import { rmSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { build } from 'esbuild';

const [pageDir, nodeModulesDir] = process.argv.slice(2).map((path) => resolve(path));
if (!pageDir || !nodeModulesDir) {
  console.error('usage: node bundle-page.mjs PAGE_DIR NODE_MODULES_DIR');
  process.exit(2);
}

const bundles = [
  { entry: join(pageDir, 'main.js'), format: 'esm' },
  { entry: join(pageDir, 'strength-worker.js'), format: 'iife' },
];
const results = await Promise.all(bundles.map(({ entry, format }) => build({
  entryPoints: [entry],
  outfile: entry,
  allowOverwrite: true,
  bundle: true,
  format,
  // Bare imports (the libraries) come from the project's node_modules, wherever the build folder is.
  nodePaths: [nodeModulesDir],
  // The libraries' licence notices stay in the script, gathered at its end, each once.
  legalComments: 'eof',
  metafile: true,
  logLevel: 'warning',
})));
const entries = new Set(bundles.map(({ entry }) => entry));
for (const result of results) {
  for (const input of Object.keys(result.metafile.inputs)) {
    const path = resolve(input);
    if (path.startsWith(`${pageDir}/`) && !entries.has(path)) rmSync(path, { force: true });
  }
}
