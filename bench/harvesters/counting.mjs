// How the bench counts: what a harvester reads of a writing of a page, against what a person
// gets from the original page; and where a person gets something other than the original.
import { percentDecode } from './addresses.mjs';

// { real, wrong, design }: the addresses `found` holds that are in the page's truth (less those
// left by design), that are neither in the truth nor read by the same harvester from the
// original page, and that are left by design.
export function countReads(found, { truth, design, fromOriginal }) {
  const count = { real: 0, wrong: 0, design: 0 };
  for (const address of found) {
    if (design.has(address)) count.design++;
    else if (truth.has(address)) count.real++;
    else if (!fromOriginal.has(address)) count.wrong++;
  }
  return count;
}

const lines = (text) => text.split('\n').map((line) => line.trimEnd());

// The first line where `after` differs from `before`, with its number: { line, before, after },
// or null where they are equal.
export function firstDifference(before, after) {
  if (before === after) return null;
  const a = lines(before);
  const b = lines(after);
  for (let i = 0; i < Math.max(a.length, b.length); i++) {
    if (a[i] !== b[i]) return { line: i + 1, before: a[i] ?? '', after: b[i] ?? '' };
  }
  return { line: 0, before: '(blanks at the line ends differ)', after: '' };
}

// A dump without its blanks and line breaks: a text browser wraps lines at other places,
// inside words too, when a line grows or shrinks.
const compact = (text) => text.replace(/\s+/g, '');
const withoutHiddenWords = (text) => text.replaceAll('(removethis)', '');

// How a text browser's dump of a writing compares with the original's, blanks and line breaks
// aside: null where it shows the same; else the list of what explains the difference:
// 'hidden' (the text level's hidden words " (remove this) ", which a text browser shows),
// 'encoded' (the same once percent-escapes are decoded: lynx lists link targets percent-encoded
// as they are written), or ['other'].
export function compareDump(before, after) {
  const a = compact(before);
  const b = compact(after);
  if (a === b) return null;
  if (a === withoutHiddenWords(b)) return ['hidden'];
  const decoded = percentDecode(a);
  if (decoded === percentDecode(b)) return ['encoded'];
  if (decoded === percentDecode(withoutHiddenWords(b))) return ['hidden', 'encoded'];
  return ['other'];
}

const sameList = (a, b) => a.length === b.length && a.every((item, i) => item === b[i]);

// The person's view of a writing against the original's, aspect by aspect: { aspect: null when
// equal, else what differs first }. Aspects: text (innerText), copy (select-all copy), targets
// (link targets as received), names (accessible names of links), lynx and w3m (compareDump's
// kinds, with the first differing line).
export function personDifferences(original, written) {
  const listDifference = (a, b) => {
    if (sameList(a, b)) return null;
    const i = a.findIndex((item, k) => item !== b[k]);
    const at = i < 0 ? a.length : i;
    return { item: at + 1, before: a[at] ?? '(none)', after: b[at] ?? '(none)', count: [a.length, b.length] };
  };
  const dump = (tool) => {
    const kinds = compareDump(original.dumps[tool], written.dumps[tool]);
    return kinds && { kinds, ...firstDifference(original.dumps[tool], written.dumps[tool]) };
  };
  return {
    text: firstDifference(original.person.text, written.person.text),
    copy: firstDifference(original.person.copy, written.person.copy),
    targets: listDifference(original.person.targets, written.person.targets),
    names: listDifference(original.person.names, written.person.names),
    lynx: dump('lynx'),
    w3m: dump('w3m'),
  };
}
