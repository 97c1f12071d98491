// The harvester bench: what address harvesters read of pages written each way, and what a
// person gets of them. Usage (bench/harvesters/run.sh installs and builds what it needs):
//   node bench/harvesters/bench.mjs [--sets cases,examples,corpus] [--out TABLES.md]
//        [--json DETAILS.json] [--jobs N] [--only REGEX] [--cli VEILPOST_CLI]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { openBrowser } from './browser.mjs';
import { checkKnownResults } from './checks.mjs';
import { openHarvesterPool } from './harvester-pool.mjs';
import { evaluatePage } from './evaluate.mjs';
import { pageSets, readPageSet, repoRoot } from './pages.mjs';
import { harvesterTable, personTable, setSummary, unstableNote } from './report.mjs';
import { hasProtectionLevels, writings as allWritings } from './writings.mjs';

const { values: options } = parseArgs({ options: {
  sets: { type: 'string', default: 'cases,examples,corpus' },
  out: { type: 'string' },
  json: { type: 'string' },
  jobs: { type: 'string', default: '2' },
  only: { type: 'string' },
  cli: { type: 'string', default: path.join(repoRoot, 'build/src/cli/veilpost-cli') },
} });

const sets = options.sets.split(',').map((set) => set.trim()).filter(Boolean);
for (const set of sets) {
  if (!pageSets[set]) {
    console.error(`bench.mjs: unknown page set "${set}" (cases, examples, corpus)`);
    process.exit(2);
  }
}
const jobs = Math.max(1, Number(options.jobs) || 1);
const protect = hasProtectionLevels(options.cli);
const writings = allWritings(options.cli, { protect });
const only = options.only ? new RegExp(options.only) : null;

// Runs `work` on every item, `jobs` at a time, keeping the items' order in the results.
async function inPool(items, work) {
  const results = new Array(items.length);
  let next = 0;
  await Promise.all(Array.from({ length: Math.min(jobs, items.length) }, async () => {
    while (next < items.length) {
      const i = next++;
      results[i] = await work(items[i], i);
    }
  }));
  return results;
}

const started = performance.now();
const workDir = fs.mkdtempSync(path.join(os.tmpdir(), 'veilpost-harvesters-'));
const browser = await openBrowser(jobs);
const harvesterPool = openHarvesterPool(jobs);
const output = [];
const details = { protectionLevels: protect, writings: writings.map(({ key, label, available }) => ({ key, label, available })), sets: {} };
try {
  for (const set of sets) {
    const pages = readPageSet(pageSets[set]).filter((page) => !only || only.test(page.name));
    if (!pages.length) {
      console.error(`${set}: no pages in ${pageSets[set]}, skipped`);
      continue;
    }
    const records = await inPool(pages, async (page, i) => {
      // A page the bench itself fails on is reported with its reason; the run goes on.
      const record = await evaluatePage({ set, ...page }, { writings, browser, harvesterPool, workDir })
        .catch((error) => ({ set, name: page.name, error: `bench: ${error.stack}` }));
      console.error(`[${set} ${i + 1}/${pages.length}] ${page.name}${record.error ? `: ${record.error}` : ''}`);
      return record;
    });
    details.sets[set] = records;
    output.push(`## ${set}: what the harvesters read`, '',
      `${setSummary(set, records)}. Each cell: R/W, real addresses read / wrong ones; +D: addresses left by design read.`,
      '', harvesterTable(records, writings), '',
      `## ${set}: what a person gets, against the original`, '',
      'Pages where each differs from the original page (the first of them in brackets).', '',
      personTable(records, writings), '');
    const note = unstableNote(records);
    if (note) output.push(note, '');
    if (set === 'cases') {
      const { checked, failures } = checkKnownResults(records);
      output.push(failures.length ? `Known results: ${failures.length} do not hold:\n${failures.map((f) => `- ${f}`).join('\n')}`
                                  : `Known results: all ${checked} checks hold.`, '');
    }
  }
} finally {
  await browser.close();
  await harvesterPool.close();
  fs.rmSync(workDir, { recursive: true, force: true });
}

const seconds = ((performance.now() - started) / 1000).toFixed(0);
output.push(`Protection levels: ${protect ? 'measured' : 'n/a (this veilpost-cli has no --protect)'}. ` +
            `Run time: ${seconds} s, ${jobs} pages at a time.`);
const tables = output.join('\n') + '\n';
process.stdout.write(tables);
if (options.out) fs.writeFileSync(options.out, tables);
if (options.json) fs.writeFileSync(options.json, JSON.stringify(details, null, 1));
