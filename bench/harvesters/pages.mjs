// The page sets of the bench and how node reads a page's bytes as text.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import sniffEncoding from 'html-encoding-sniffer';
import iconv from 'iconv-lite';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repoRoot = path.resolve(here, '../..');

// Where each set's pages lie; a set whose folder is missing is skipped.
export const pageSets = {
  cases: path.join(here, 'cases'),
  examples: path.join(repoRoot, 'examples'),
  corpus: path.resolve(repoRoot, '../shared/corpus'),
};

// The web pages under `folder` (htm and html; a web archive is no page a browser loads from
// bytes), sorted by path: [{ name, file, bytes }]; none for a missing folder.
export function readPageSet(folder) {
  if (!fs.existsSync(folder)) return [];
  return fs.readdirSync(folder, { recursive: true })
    .filter((name) => /\.html?$/i.test(name))
    .sort()
    .map((name) => ({ name, file: path.join(folder, name), bytes: fs.readFileSync(path.join(folder, name)) }))
    .filter((page) => fs.statSync(page.file).isFile());
}

function isUtf8(bytes) {
  try {
    new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    return true;
  } catch {
    return false;
  }
}

// The encoding a browser reads `bytes` in: the byte-order mark, else the declared charset (the
// <meta> prescan), else UTF-8 where the bytes are valid UTF-8, else windows-1252.
export function pageEncoding(bytes) {
  const declared = sniffEncoding(bytes, { defaultEncoding: '' });
  if (declared) return declared;
  return isUtf8(bytes) ? 'UTF-8' : 'windows-1252';
}

// `bytes` as text in `encoding`; a byte-order mark is kept, so that `encodeText` gives it back.
export function decodeText(bytes, encoding) {
  return new TextDecoder(encoding, { ignoreBOM: true }).decode(bytes);
}

// `text` as bytes in `encoding` (the inverse of decodeText for text decoded from it).
export function encodeText(text, encoding) {
  return /^utf-?8$/i.test(encoding) ? Buffer.from(text, 'utf8') : iconv.encode(text, encoding);
}
