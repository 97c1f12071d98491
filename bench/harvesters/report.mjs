// The bench's tables, in Markdown: per page set, what each harvester reads of each writing,
// and where what a person gets differs from the original.
import { harvesters } from './evaluate.mjs';

const row = (cells) => `| ${cells.join(' | ')} |`;
const table = (header, rows) => [row(header), row(header.map((_, i) => (i ? '---:' : '---'))), ...rows.map(row)].join('\n');

// The harvester table of one page set: "R/W" per harvester and writing, summed over the pages,
// and "+D" where the harvester reads addresses left by design.
export function harvesterTable(records, writings) {
  const pages = records.filter((record) => !record.error);
  const header = ['harvester', 'kind', ...writings.map((w) => w.label)];
  const rows = harvesters.map((harvester, h) => [harvester.name, harvester.kind, ...writings.map((writing) => {
    if (!writing.available) return 'n/a';
    let real = 0, wrong = 0, design = 0;
    for (const record of pages) {
      const counts = record.writings[writing.key].counts?.[h];
      if (!counts) continue;
      real += counts.real;
      wrong += counts.wrong;
      design += counts.design;
    }
    return `${real}/${wrong}${design ? ` +${design}` : ''}`;
  })]);
  const unwritten = writings.map((writing) => (writing.available
    ? String(pages.filter((record) => record.writings[writing.key].error).length) : 'n/a'));
  rows.push(['pages without this writing', '', ...unwritten]);
  return table(header, rows);
}

// A line on the page set: its pages, the addresses a person gets from them, those left by design.
export function setSummary(name, records) {
  const pages = records.filter((record) => !record.error);
  const truth = pages.reduce((sum, record) => sum + record.truth.length, 0);
  const design = pages.reduce((sum, record) => sum + record.design.length, 0);
  const designInTruth = pages.reduce((sum, record) => sum + record.truth.filter((a) => record.design.includes(a)).length, 0);
  const failed = records.length - pages.length;
  return `${pages.length} pages${failed ? ` (${failed} not read: ${records.find((r) => r.error).name})` : ''}; ` +
    `${truth - designInTruth} real addresses a person gets (the most R can be), ${design} left by design ` +
    `(${designInTruth} of them also shown to a person)`;
}

const ASPECTS = [
  ['text', 'shown text'], ['copy', 'copied text'], ['targets', 'link targets'], ['names', 'link names'],
];

const DUMP_KINDS = [['hidden', 'hidden words'], ['encoded', '%-escapes only'], ['other', 'other']];

// The person table of one page set: per writing, the pages where each aspect differs from the
// original (and the first such page).
export function personTable(records, writings) {
  const pages = records.filter((record) => !record.error);
  const header = ['writing', 'pages', ...ASPECTS.map(([, label]) => label),
    ...['lynx', 'w3m'].flatMap((tool) => DUMP_KINDS.map(([, label]) => `${tool}: ${label}`))];
  const cell = (matches) => {
    const hits = pages.filter((record) => matches(record));
    return hits.length ? `${hits.length} (${hits[0].name})` : '0';
  };
  const rows = writings.slice(1).map((writing) => {
    if (!writing.available) return [writing.label, 'n/a', ...header.slice(2).map(() => 'n/a')];
    const differences = (record) => record.writings[writing.key].differences;
    const written = pages.filter((record) => differences(record));
    return [writing.label, String(written.length),
      ...ASPECTS.map(([aspect]) => cell((record) => differences(record)?.[aspect])),
      ...['lynx', 'w3m'].flatMap((tool) => DUMP_KINDS.map(([kind]) => cell((record) => differences(record)?.[tool]?.kinds.includes(kind))))];
  });
  return table(header, rows);
}

// The pages whose shown text, copy, link targets or link names differ between two loads of the
// original: those aspects are left out of their comparison.
export function unstableNote(records) {
  const unstable = records.filter((record) => record.unstable?.length);
  return unstable.length
    ? `Not compared (they differ between two loads of the original): ${unstable.map((r) => `${r.name} (${r.unstable.join(', ')})`).join('; ')}.`
    : '';
}
