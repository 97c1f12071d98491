// The npm package's engine against the native tool on one generated site: scrambles every page
// in memory with scramblePage (reading and writing no files) and prints pages per second beside
// the native tool's dry run on the same pages, one job, and two.
// Usage: node bench/npm/engine.mjs SITE_FOLDER [PACKAGE_DIR] [VEILPOST_CLI]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [site, packageDir = 'build-npm/package', cli = 'build/src/cli/veilpost-cli'] =
  process.argv.slice(2);
const { scramblePage } = await import(pathToFileURL(path.resolve(packageDir, 'index.js')).href);

const files = fs.readdirSync(site, { recursive: true })
  .filter((name) => /\.html?$/.test(name)).map((name) => path.join(site, name));
const pages = files.map((file) => new Uint8Array(fs.readFileSync(file)));
const megabytes = pages.reduce((sum, page) => sum + page.length, 0) / 1e6;

function seconds(work) {
  const start = process.hrtime.bigint();
  work();
  return Number(process.hrtime.bigint() - start) / 1e9;
}
function median(runs, work) {
  const times = Array.from({ length: runs }, () => seconds(work)).sort((a, b) => a - b);
  return times[Math.floor(runs / 2)];
}

const api = median(5, () => {
  for (const page of pages) scramblePage(page, { targets: 'both', seed: 1 });
});
const native = (jobs) => median(5, () => execFileSync(path.resolve(cli),
  ['scramble', '--quiet', '--dry-run', '--targets', 'both', '--seed', '1', '--jobs', jobs, site]));
const one = native('1');
const two = native('2');
console.log(`${pages.length} pages, ${megabytes.toFixed(1)} MB (medians of 5)`);
console.log(`scramblePage in memory:       ${api.toFixed(3)} s  (${(megabytes / api).toFixed(0)} MB/s)`);
console.log(`veilpost-cli --dry-run -j 1:  ${one.toFixed(3)} s  (wasm ${(api / one).toFixed(2)}x)`);
console.log(`veilpost-cli --dry-run -j 2:  ${two.toFixed(3)} s  (wasm ${(api / two).toFixed(2)}x)`);
