// A throwaway site project for running the README's examples: the package under test and the
// site builders installed here (npm ci in this folder) are linked into its node_modules, as
// `npm install veilpost posthtml` would put them there.
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { packageDir, root } from '../support.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const installed = path.join(here, 'node_modules');

// The code block that follows `<!-- example: NAME -->` in the package's README.
export function readmeExample(name) {
  const readme = fs.readFileSync(path.join(root, 'npm/README.md'), 'utf8');
  const found = readme.match(new RegExp(`<!-- example: ${name.replace('.', '\\.')} -->\\n\`\`\`js\\n([^]*?)\`\`\``));
  if (!found) throw new Error(`npm/README.md has no example ${name}`);
  return found[1];
}

// A folder with `files` ({ 'src/index.html': '...' }) and node_modules holding veilpost and
// the named packages, an ES module project as the README's configs are written for; removed by
// the returned function.
export function makeProject(files, packages) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'veilpost-plugins-'));
  fs.writeFileSync(path.join(folder, 'package.json'), '{"name": "site", "private": true, "type": "module"}\n');
  const modules = path.join(folder, 'node_modules');
  fs.mkdirSync(modules);
  fs.symlinkSync(packageDir, path.join(modules, 'veilpost'), 'dir');
  for (const name of packages) {
    const target = path.join(installed, name);
    if (!fs.existsSync(target)) throw new Error(`${name} is not installed: npm ci in ${here}`);
    fs.mkdirSync(path.dirname(path.join(modules, name)), { recursive: true });
    fs.symlinkSync(target, path.join(modules, name), 'dir');
  }
  writeFiles(folder, files);
  return { folder, remove: () => fs.rmSync(folder, { recursive: true, force: true }) };
}

export function writeFiles(folder, files) {
  for (const [name, text] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(folder, name)), { recursive: true });
    fs.writeFileSync(path.join(folder, name), text);
  }
}

export const run = promisify(execFile);

// Every file under `folder` (node_modules aside), by its path relative to it.
export function filesUnder(folder) {
  return fs.readdirSync(folder, { recursive: true })
    .filter((name) => !name.startsWith('node_modules') &&
                      fs.statSync(path.join(folder, name)).isFile()).sort();
}
