// An Astro integration: Astro renders its pages itself and does not pass them through Vite's
// transformIndexHtml, so the pages are scrambled where the build wrote them, once it is done.
// Each page is read as bytes, so the engine reads it in the encoding a browser would, as
// veilpost-cli does.
import { readdir, readFile, rename, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { scramblePage } from './index.js';
import { checkedOptions } from './plugin-page.js';

const pageFile = /\.html?$/i;

// Every page file under `folder`; symbolic links are not followed, as veilpost-cli does not.
async function pagesUnder(folder) {
  const entries = await readdir(folder, { withFileTypes: true, recursive: true });
  return entries.filter((entry) => entry.isFile() && pageFile.test(entry.name))
    .map((entry) => path.join(entry.parentPath ?? entry.path, entry.name)).sort();
}

// Scrambles every page under `folder` (a path or a file: URL); returns how many changed.
// A page the engine refuses stays as it was, the others are still done, and then it throws
// with every refused page and its reason.
export async function scrambleFolder(folder, options) {
  const checked = checkedOptions(options);
  const root = folder instanceof URL ? fileURLToPath(folder) : folder;
  let changed = 0;
  const failures = [];
  for (const file of await pagesUnder(root)) {
    const result = scramblePage(new Uint8Array(await readFile(file)), checked);
    if (result.error !== undefined) failures.push(`${file}: ${result.error}`);
    if (!result.changed) continue;
    // The whole page or none of it: written beside it, then renamed over it.
    const temporary = path.join(path.dirname(file), `.veilpost-${process.pid}-${path.basename(file)}`);
    await writeFile(temporary, result.page);
    await rename(temporary, file);
    changed += 1;
  }
  if (failures.length) throw new Error(`veilpost: pages left unchanged:\n${failures.join('\n')}`);
  return changed;
}

export default function veilpost(options) {
  const checked = checkedOptions(options);
  return {
    name: 'veilpost',
    hooks: {
      'astro:build:done': async ({ dir, logger }) => {
        const changed = await scrambleFolder(dir, checked);
        logger?.info(`${changed} pages scrambled`);
      },
    },
  };
}
