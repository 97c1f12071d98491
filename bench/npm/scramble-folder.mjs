// Scrambles every page under a folder in place with the npm package's scramblePage, as a site
// script would: read the bytes, scramble, write the page when it changed. For the benchmarks.
// Usage: node bench/npm/scramble-folder.mjs PACKAGE_DIR FOLDER [OPTIONS_JSON]
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [packageDir, folder, optionsJson = '{"targets": "both", "seed": 1}'] = process.argv.slice(2);
const { scramblePage } = await import(pathToFileURL(path.resolve(packageDir, 'index.js')).href);
const options = JSON.parse(optionsJson);

for (const name of fs.readdirSync(folder, { recursive: true })) {
  if (!/\.html?$/i.test(name)) continue;
  const file = path.join(folder, name);
  const result = scramblePage(new Uint8Array(fs.readFileSync(file)), options);
  if (result.error !== undefined) console.error(`${file}: ${result.error}`);
  if (result.changed) fs.writeFileSync(file, result.page);
}
