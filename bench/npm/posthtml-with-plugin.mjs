// Runs one posthtml plugin over every page under a folder with posthtml's API, writing each
// page in place: the same posthtml around veilpost/posthtml and around a competitor.
// Usage: node bench/npm/posthtml-with-plugin.mjs NODE_MODULES PLUGIN_MODULE FOLDER [OPTIONS_JSON]
//   NODE_MODULES: where posthtml is installed; PLUGIN_MODULE: a file or a package name there
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [modules, pluginModule, folder, optionsJson = '{}'] = process.argv.slice(2);
const require = createRequire(path.join(path.resolve(modules), '..', 'package.json'));
const posthtml = require('posthtml');
const plugin = fs.existsSync(pluginModule)
  ? (await import(pathToFileURL(path.resolve(pluginModule)).href)).default
  : require(pluginModule);
const processor = posthtml([plugin(JSON.parse(optionsJson))]);

for (const name of fs.readdirSync(folder, { recursive: true })) {
  if (!/\.html?$/i.test(name)) continue;
  const file = path.join(folder, name);
  const { html } = await processor.process(fs.readFileSync(file, 'utf8'), { from: file });
  fs.writeFileSync(file, html);
}
