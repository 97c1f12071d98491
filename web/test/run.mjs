// Runs the browser tests (node run.mjs [FILE...]: the files named, or app.test.mjs and
// results.test.mjs), or exits 77, which ctest counts as skipped, while what they need is
// missing: the built app, its npm packages, Chromium.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const app = path.resolve(process.env.VEILPOST_WEB ?? path.join(root, 'build-web'));
const chromium = process.env.VEILPOST_CHROMIUM ?? '/usr/bin/chromium';
const missing = [
  [path.join(app, 'index.html'), 'the app: run scripts/build-web.sh'],
  [path.join(root, 'web/node_modules/playwright-core'), 'the npm packages: run scripts/build-web.sh'],
  [chromium, 'Chromium: run scripts/install-deps.sh'],
].filter(([file]) => !fs.existsSync(file));
if (missing.length > 0) {
  for (const [file, what] of missing) console.log(`skipped: no ${file} (${what})`);
  process.exit(77);
}
// One file at a time: each drives a browser of its own.
const named = process.argv.slice(2);
const files = (named.length > 0 ? named : ['app.test.mjs', 'results.test.mjs']).map((file) => path.join(here, file));
const run = spawnSync(process.execPath, ['--test', '--test-concurrency=1', ...files], { stdio: 'inherit' });
process.exit(run.status ?? 1);
