// The ways of writing a page that the bench compares: the page as it is, Veilpost's scramble at
// each protection level, and two peers. Each gives the page's new bytes and the encoding to
// read them in, or the reason it gave none.
import { execFileSync, spawn } from 'node:child_process';
import posthtml from 'posthtml';
import obfuscate from 'posthtml-obfuscate';
import { decodeText, encodeText, pageEncoding } from './pages.mjs';

// Runs `command` with `input` on standard input: { stdout } or { error } (the exit code and the
// first line of standard error).
function pipeThrough(command, args, input) {
  return new Promise((resolve) => {
    const child = spawn(command, args, { stdio: ['pipe', 'pipe', 'pipe'] });
    const out = [];
    const err = [];
    child.stdout.on('data', (chunk) => out.push(chunk));
    child.stderr.on('data', (chunk) => err.push(chunk));
    child.on('error', (error) => resolve({ error: error.message }));
    child.on('close', (code) => {
      if (code === 0) resolve({ stdout: Buffer.concat(out) });
      else resolve({ error: `exit ${code}: ${Buffer.concat(err).toString().split('\n')[0]}` });
    });
    child.stdin.on('error', () => {});
    child.stdin.end(input);
  });
}

// Whether this build's scramble knows the protection levels.
export function hasProtectionLevels(cli) {
  return execFileSync(cli, ['scramble', '--help']).toString().includes('--protect');
}

const STRONGEST = ['--all-links', '--all-addresses', '--targets', 'both'];

// key, column label, the scramble options (protect: needs the protection levels).
const VEILPOST = [
  { key: 'default', label: 'Veilpost default', options: [] },
  { key: 'links', label: '--protect links', options: ['--protect', 'links'], protect: true },
  { key: 'text', label: '--protect text', options: ['--protect', 'text'], protect: true },
  { key: 'links,text', label: '--protect links,text', options: ['--protect', 'links,text'], protect: true },
  { key: 'strongest', label: 'strongest', options: ['--protect', 'links,text', ...STRONGEST], protect: true },
  { key: 'all', label: 'all options, no level', options: STRONGEST },
];

async function posthtmlObfuscate(page) {
  const text = decodeText(page.bytes, page.encoding);
  try {
    const { html } = await posthtml([obfuscate()]).process(text);
    return { bytes: encodeText(html, page.encoding), encoding: page.encoding };
  } catch (error) {
    return { error: `posthtml-obfuscate: ${error.message}` };
  }
}

// pandoc reads and writes UTF-8 and gives the body as a fragment: it re-renders the page.
async function pandocReferences(page) {
  const text = decodeText(page.bytes, page.encoding).replace(/^\uFEFF/, '');
  const result = await pipeThrough('pandoc', ['-f', 'html', '-t', 'html', '--email-obfuscation=references'],
                                   Buffer.from(text, 'utf8'));
  if (result.error) return { error: `pandoc: ${result.error}` };
  return { bytes: result.stdout, encoding: 'UTF-8', contentType: 'text/html; charset=utf-8' };
}

// The writings in column order: [{ key, label, available, write(page) }], where page is
// { bytes, encoding } and write resolves to { bytes, encoding, contentType? } or { error }.
export function writings(cli, { protect }) {
  const veilpost = VEILPOST.map(({ key, label, options, protect: needsLevels }) => ({
    key, label, available: !needsLevels || protect,
    async write(page) {
      const result = await pipeThrough(cli, ['scramble', '--seed', '1', '-q', ...options, '-'], page.bytes);
      if (result.error) return { error: `veilpost-cli: ${result.error}` };
      return { bytes: result.stdout, encoding: pageEncoding(result.stdout) };
    },
  }));
  return [
    { key: 'original', label: 'as it is', available: true, write: async (page) => ({ bytes: page.bytes, encoding: page.encoding }) },
    ...veilpost,
    { key: 'posthtml-obfuscate', label: 'posthtml-obfuscate', available: true, write: posthtmlObfuscate },
    { key: 'pandoc', label: 'pandoc references', available: true, write: pandocReferences },
  ];
}
