// One page through the bench: every writing of it, what every harvester reads of each, and
// what a person gets of each against the original.
import { createHash } from 'node:crypto';
import path from 'node:path';
import { findAddresses } from './addresses.mjs';
import { chromiumHarvesters } from './browser.mjs';
import { countReads, personDifferences } from './counting.mjs';
import { textDumps } from './dumps.mjs';
import { nodeHarvesters } from './harvesters.mjs';
import { decodeText, pageEncoding } from './pages.mjs';

export const harvesters = [...nodeHarvesters, ...chromiumHarvesters];

const ASPECTS = ['text', 'copy', 'targets', 'names'];
// What can make a page read otherwise with JavaScript than without.
const SCRIPTED = /<script|<noscript|\son[a-z]+\s*=|javascript:/i;
const sorted = (set) => [...set].sort();

async function readWriting(written, set, name, { browser, harvesterPool, dumpFile }) {
  const text = decodeText(written.bytes, written.encoding);
  const scripted = SCRIPTED.test(text);
  const [inNode, inChromium] = await Promise.all([
    harvesterPool.read(text), browser.read(written, path.join(set, name), { scripted })]);
  if (inChromium.error) return { error: inChromium.error };
  const dumps = await textDumps(written.bytes, written.encoding, dumpFile);
  return {
    found: [...inNode.map((read) => read.found), ...inChromium.harvested],
    harvesterErrors: Object.fromEntries(inNode.flatMap((read, i) => (read.error ? [[nodeHarvesters[i].name, read.error]] : []))),
    view: { person: inChromium.person, dumps },
    truth: inChromium.truth,
  };
}

// The aspects of what a person gets that differ between two loads of the same page (a page
// that draws on something other than its bytes); they are not compared for that page.
function unstableAspects(first, second) {
  return ASPECTS.filter((aspect) => JSON.stringify(first.person[aspect]) !== JSON.stringify(second.person[aspect]));
}

// The page's record: its truth (what a person gets from the original), the addresses left by
// design, and for each writing its counts per harvester and its differences for a person, or
// the reason it has none.
export async function evaluatePage({ set, name, bytes }, { writings, browser, harvesterPool, workDir }) {
  const started = performance.now();
  const page = { bytes, encoding: pageEncoding(bytes) };
  const dumpFile = path.join(workDir, set, name);
  const record = { set, name, encoding: page.encoding, writings: {} };
  const outputs = await Promise.all(writings.map((w) => (w.available ? w.write(page) : { error: 'n/a' })));
  const original = await readWriting(outputs[0], set, name, { browser, harvesterPool, dumpFile });
  if (original.error) return { ...record, error: original.error };
  // Only a script can make two loads of the same bytes differ.
  const again = SCRIPTED.test(decodeText(bytes, page.encoding)) ? await browser.read(outputs[0], path.join(set, name)) : null;
  const unstable = !again || again.error ? [] : unstableAspects(original.view, { person: again.person });
  const strongest = ['strongest', 'all'].map((key) => outputs[writings.findIndex((w) => w.key === key)]).find((o) => !o.error);
  const design = strongest ? findAddresses(decodeText(strongest.bytes, strongest.encoding)) : new Set();
  Object.assign(record, { truth: sorted(original.truth), design: sorted(design), unstable });

  // A writing that leaves the page as it was reads as the original does.
  const key = (written) => `${written.contentType}:${createHash('sha256').update(written.bytes).digest('hex')}`;
  const reads = new Map([[key(outputs[0]), original]]);
  for (const [i, writing] of writings.entries()) {
    if (outputs[i].error) {
      record.writings[writing.key] = { error: outputs[i].error };
      continue;
    }
    if (!reads.has(key(outputs[i]))) reads.set(key(outputs[i]), await readWriting(outputs[i], set, name, { browser, harvesterPool, dumpFile }));
    const read = reads.get(key(outputs[i]));
    if (read.error) {
      record.writings[writing.key] = { error: read.error };
      continue;
    }
    const counts = read.found.map((found, h) => countReads(found, {
      truth: original.truth, design, fromOriginal: original.found[h] }));
    const differences = i === 0 ? null : personDifferences(original.view, read.view);
    for (const aspect of unstable) if (differences) differences[aspect] = null;
    record.writings[writing.key] = {
      counts,
      found: Object.fromEntries(harvesters.map((h, k) => [h.name, sorted(read.found[k])])),
      ...(Object.keys(read.harvesterErrors).length ? { harvesterErrors: read.harvesterErrors } : {}),
      ...(differences ? { differences } : {}),
    };
  }
  record.seconds = Number(((performance.now() - started) / 1000).toFixed(2));
  return record;
}
