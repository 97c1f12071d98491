// For the same options and seed, the package gives byte for byte the pages, and the same
// records and statistics, as the native command-line tool: on the sample site and on every
// page of the corpus of real pages (where it is present).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { corpus, nativeCli, root, veilpost } from './support.mjs';

const PAGE = /\.(html?|mht(ml)?)$/i;

function pagesUnder(folder) {
  if (!fs.existsSync(folder)) return [];
  return fs.readdirSync(folder, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile() && PAGE.test(entry.name))
    .map((entry) => path.join(entry.parentPath ?? entry.path, entry.name))
    .sort();
}

// The pages side by side in a scratch folder, named by number.
function copyPages(pages) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'veilpost-npm-'));
  pages.forEach((page, i) => {
    fs.copyFileSync(page, path.join(folder, `${i}.html`));
    fs.chmodSync(path.join(folder, `${i}.html`), 0o644); // the corpus is read-only
  });
  return folder;
}

// Runs the native tool over the folder; its json report, parsed.
function native(args, folder) {
  let out;
  try {
    out = execFileSync(nativeCli, [...args, '--quiet', '--report', 'json', '--jobs', '1', folder],
                       { maxBuffer: 1 << 30 });
  } catch (error) {
    if (error.status !== 1) throw error; // 1: some pages failed, as the package must say too
    out = error.stdout;
  }
  return JSON.parse(out.toString('utf8'));
}

const OPTION_SETS = [
  { cli: ['scramble', '--seed', '11', '--targets', 'both'], api: { seed: 11, targets: 'both' } },
  { cli: ['scramble', '--seed', '3', '--method', 'hexadecimal', '--all-links', '--https',
          '--all-addresses', '--targets', 'both'],
    api: { seed: 3, method: 'hexadecimal', allLinks: true, https: true, allAddresses: true,
           targets: 'both' } },
  { cli: ['scramble', '--seed', '5', '--no-text', '--method', 'decimal'],
    api: { seed: 5, text: false, method: 'decimal' } },
  // Both protection levels, with the options that reach the most links and addresses; and one
  // level alone, so that the two cannot be mistaken for each other.
  { cli: ['scramble', '--seed', '7', '--targets', 'both', '--all-links', '--all-addresses',
          '--protect', 'links,text'],
    api: { seed: 7, targets: 'both', allLinks: true, allAddresses: true, protect: ['text', 'links'] } },
  { cli: ['scramble', '--seed', '9', '--protect', 'links'], api: { seed: 9, protect: ['LINKS'] } },
];

// One record as the package gives it: the json report's without the file's name and path.
function recordsOf(report, file) {
  return report.records.filter((r) => r.path === file)
    .map(({ old, new: replaced, kind }) => ({ old, new: replaced, kind }));
}

function compare(t, pages) {
  for (const { cli, api } of OPTION_SETS) {
    const folder = copyPages(pages);
    try {
      const files = pages.map((_, i) => path.join(folder, `${i}.html`));
      const scrambledByTool = native(cli, folder);
      const toolScrambled = files.map((file) => fs.readFileSync(file));
      const descrambledByTool = native(['descramble'], folder);
      let mismatches = 0;
      pages.forEach((page, i) => {
        const differs = (what) => {
          mismatches++;
          t.diagnostic(`${path.relative(root, page)}, ${cli.join(' ')}: ${what}`);
        };
        const input = new Uint8Array(fs.readFileSync(page));
        const scrambled = veilpost.scramblePage(input, api);
        const toolError = scrambledByTool.failed.find((f) => f.path === files[i])?.error;
        if (scrambled.error !== toolError) differs(`error ${scrambled.error}, the tool's ${toolError}`);
        if (Buffer.compare(Buffer.from(scrambled.page), toolScrambled[i]) !== 0)
          differs('scrambled bytes');
        if (JSON.stringify(scrambled.records) !== JSON.stringify(recordsOf(scrambledByTool, files[i])))
          differs('scramble records');
        const back = veilpost.descramblePage(scrambled.page);
        if (Buffer.compare(Buffer.from(back.page), fs.readFileSync(files[i])) !== 0)
          differs('descrambled bytes');
        if (JSON.stringify(back.records) !== JSON.stringify(recordsOf(descrambledByTool, files[i])))
          differs('descramble records');
      });
      assert.equal(mismatches, 0, `${mismatches} differences in ${pages.length} pages`);
    } finally {
      fs.rmSync(folder, { recursive: true, force: true });
    }
  }
}

test('the sample site, page for page', (t) => {
  compare(t, pagesUnder(path.join(root, 'examples')));
});

test('every page of the corpus', { skip: !fs.existsSync(corpus) && 'no corpus here' }, (t) => {
  compare(t, pagesUnder(corpus));
});
