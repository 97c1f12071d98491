// Results the harvesters are known to give on the case pages; a harvester that misses one is
// broken, and its column of the tables is not to be trusted.
import { harvesters } from './evaluate.mjs';

const byKind = (...kinds) => harvesters.filter((h) => kinds.includes(h.kind)).map((h) => h.name);
const PARSERS_WITHOUT_PERCENT_DECODING = [
  '@crawlee/utils social.parseHandlesFromHtml', 'cheerio body text + mailto', 'node-html-parser text + hrefs',
  'html-to-text + get-emails', 'jsdom textContent + a.href'];

// page, writing, the harvesters, and whether they read every address a person gets ('all') or
// none of them ('none').
const KNOWN = [
  { page: 'link-address-label.html', writing: 'original', who: harvesters.map((h) => h.name), reads: 'all',
    why: 'on a plain page every harvester reads the address' },
  { page: 'text-paragraph.html', writing: 'original', who: byKind('raw', 'decoded', 'parser'), reads: 'all',
    why: 'on a plain page every harvester reads the address' },
  { page: 'link-address-label.html', writing: 'default', who: byKind('raw'), reads: 'none',
    why: 'the raw harvesters read nothing of the default scramble' },
  { page: 'link-address-label.html', writing: 'default', who: byKind('decoded', 'parser', 'browser'), reads: 'all',
    why: 'parsers and browsers read the default scramble' },
  { page: 'link-label.html', writing: 'links', who: PARSERS_WITHOUT_PERCENT_DECODING, reads: 'none',
    why: 'a percent-encoded, referenced mailto: target escapes parsers that skip percent-decoding' },
];

// The known results that do not hold in `records` (the cases set), as lines; [] when all hold.
// A check whose page or writing is missing (a level not built yet) is left out.
export function checkKnownResults(records) {
  const failures = [];
  let checked = 0;
  for (const known of KNOWN) {
    const record = records.find((r) => r.name === known.page);
    const written = record?.writings?.[known.writing];
    if (!written?.found) continue;
    checked++;
    for (const name of known.who) {
      const found = written.found[name];
      const read = record.truth.filter((address) => found.includes(address));
      const holds = known.reads === 'all' ? read.length === record.truth.length : read.length === 0;
      if (!holds) failures.push(`${known.page}, ${known.writing}: ${name} reads ${JSON.stringify(found)} (${known.why})`);
    }
  }
  return { checked, failures };
}
