// Bundles the staged page's script: main.js and every module it imports, Lucide's icons among them,
// become one main.js, and the module files it took in leave the staged folder. The page then starts
// with one script request instead of a request per module, each discovered only once the module
// importing it has arrived.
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
const entry = join(pageDir, 'main.js');
const result = await build({
  entryPoints: [entry],
  outfile: entry,
  allowOverwrite: true,
  bundle: true,
  format: 'esm',
  // Bare imports (the libraries) come from the project's node_modules, wherever the build folder is.
  nodePaths: [nodeModulesDir],
  // The libraries' licence notices stay in the script, gathered at its end, each once.
  legalComments: 'eof',
  metafile: true,
  logLevel: 'warning',
});
for (const input of Object.keys(result.metafile.inputs)) {
  const path = resolve(input);
  if (path.startsWith(`${pageDir}/`) && path !== entry) rmSync(path);
}
