// `npx veilpost` against the native veilpost-cli: the same commands over copies of the same
// folders give the same exit codes, output, reports and pages, and a run stopped by Ctrl-C
// leaves every page whole.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, test } from 'node:test';
import { corpus, nativeCli, packageDir, root } from './support.mjs';

const npxCli = path.join(packageDir, 'cli.js');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'veilpost-npx-'));
after(() => fs.rmSync(work, { recursive: true, force: true }));

// A writable copy of `source` (the corpus is kept read-only) under a fresh name.
function copyOf(source, name) {
  const target = path.join(work, name);
  fs.rmSync(target, { recursive: true, force: true });
  fs.cpSync(source, target, { recursive: true });
  for (const file of files(target)) fs.chmodSync(path.join(target, file), 0o644);
  return target;
}

function files(dir) {
  return fs.readdirSync(dir, { recursive: true })
    .filter((f) => fs.statSync(path.join(dir, f)).isFile()).sort();
}

function tree(dir) {
  return Object.fromEntries(files(dir).map((f) => [f, fs.readFileSync(path.join(dir, f))]));
}

// Runs a command in `cwd` ("." in the arguments names it, so that reports name pages alike).
function native(args, cwd) {
  return spawnSync(nativeCli, args, { cwd, encoding: 'utf8', maxBuffer: 1 << 28 });
}
// npx veilpost on WebAssembly, or with the native program of the platform package found
// through NODE_PATH, as node finds an installed optional dependency.
const platformPackage = path.join(path.dirname(packageDir), 'package-linux-x64');
function npxEnvironment(engine) {
  const modules = path.join(work, 'node_modules');
  if (engine === 'native' && !fs.existsSync(modules)) {
    fs.mkdirSync(modules);
    fs.symlinkSync(platformPackage, path.join(modules, 'veilpost-linux-x64'));
  }
  return { ...process.env, VEILPOST_ENGINE: engine, NODE_PATH: modules };
}
function npx(args, cwd) {
  return spawnSync(process.execPath, [npxCli, ...args],
                   { cwd, encoding: 'utf8', maxBuffer: 1 << 28, env: npxEnvironment('wasm') });
}

// Node's run says once that it keeps no extended attributes; the native run has no such line.
const NODE_NOTE = /^veilpost-cli: note: on node .*\n/m;

function assertSameRun(args, nativeDir, npxDir) {
  const expected = native(args, nativeDir);
  const actual = npx(args, npxDir);
  const what = args.join(' ');
  assert.equal(actual.status, expected.status, `${what}: exit code\n${actual.stderr}`);
  assert.equal(actual.stdout, expected.stdout, `${what}: standard output`);
  assert.equal(actual.stderr.replace(NODE_NOTE, ''), expected.stderr, `${what}: standard error`);
  return actual;
}

function assertSameTrees(nativeDir, npxDir) {
  const expected = tree(nativeDir);
  const actual = tree(npxDir);
  assert.deepEqual(Object.keys(actual), Object.keys(expected));
  for (const [file, bytes] of Object.entries(expected))
    assert.ok(actual[file].equals(bytes), `${file} differs`);
}

const RUNS = [
  ['scramble', '--targets', 'both', '--seed', '7', '--report', 'json', '.'],
  ['scramble', '--method', 'hexadecimal', '--all-links', '--all-addresses', '--report', 'tsv', '.'],
  ['scramble', '--targets', 'urls', '--https', '--no-text', '--seed', '3', '--dry-run', '.'],
];

test('the sample site: every command as the native tool, output, exit code and pages', () => {
  const site = path.join(root, 'examples');
  for (const [i, args] of RUNS.entries()) {
    const a = copyOf(site, `site-native-${i}`);
    const b = copyOf(site, `site-npx-${i}`);
    assertSameRun(args, a, b);
    assertSameTrees(a, b);
    // And back, then what is left to find.
    assertSameRun(['descramble', '--report', 'json', '.'], a, b);
    assertSameTrees(a, b);
    assertSameRun(['check', '--report', 'json', '.'], a, b);
    assertSameRun(['audit', '--report', 'json', '.'], a, b);
  }
  const cwd = work;
  for (const args of [['encode', '--method', 'mixed', '--seed', '9', 'mailto:a@b.example'],
                      ['decode', '&#109;&#x61;il'], ['scramble', '--no-such-option', '.'],
                      ['--version']])
    assertSameRun(args, cwd, cwd);
});

test('a read-only page and a page that cannot be read without loss are refused alike', () => {
  const folder = path.join(work, 'refused');
  fs.mkdirSync(folder);
  fs.writeFileSync(path.join(folder, 'locked.html'), '<a href="mailto:a@b.example">a@b.example</a>');
  fs.writeFileSync(path.join(folder, 'broken.html'),
    Buffer.from('<meta charset="windows-1253"><p>\xAA a@b.example</p>', 'latin1'));
  fs.writeFileSync(path.join(folder, 'fine.html'), '<p>mail me: me@example.org</p>');
  const a = copyOf(folder, 'refused-native');
  const b = copyOf(folder, 'refused-npx');
  for (const dir of [a, b]) fs.chmodSync(path.join(dir, 'locked.html'), 0o444);
  const run = assertSameRun(['scramble', '--seed', '1', '.'], a, b);
  assert.equal(run.status, 1);
  assert.match(run.stderr, /locked\.html: the page is read-only/);
  assertSameTrees(a, b);
  assert.equal(fs.readFileSync(path.join(b, 'locked.html'), 'utf8'),
               '<a href="mailto:a@b.example">a@b.example</a>');
  assert.equal(fs.statSync(path.join(b, 'locked.html')).mode & 0o777, 0o444);
});

test('every page of the corpus as the native tool',
     { skip: !fs.existsSync(corpus) && 'no corpus beside the project' }, () => {
  const a = copyOf(corpus, 'corpus-native');
  const b = copyOf(corpus, 'corpus-npx');
  assertSameRun(['scramble', '--targets', 'both', '--seed', '11', '--report', 'json', '.'], a, b);
  assertSameTrees(a, b);
  assertSameRun(['descramble', '--all-links', '--report', 'json', '.'], a, b);
  assertSameTrees(a, b);
  assertSameRun(['audit', '--report', 'json', '.'], a, b);
});

for (const engine of ['wasm', 'native'])
test(`Ctrl-C stops the run on ${engine}: exit code 130, every page whole, no temporary left`,
     { skip: engine === 'native' && !fs.existsSync(platformPackage) && 'no platform package' },
     async () => {
  // Enough pages that the run is still going when the signal comes.
  const folder = path.join(work, `many-${engine}`);
  fs.mkdirSync(folder);
  const page = fs.readFileSync(path.join(root, 'examples/index.html'));
  for (let i = 0; i < 3000; ++i) fs.writeFileSync(path.join(folder, `page-${i}.html`), page);
  const original = copyOf(folder, `many-${engine}-original`);
  const scrambled = copyOf(folder, `many-${engine}-scrambled`);
  assert.equal(native(['scramble', '--quiet', '--seed', '5', '.'], scrambled).status, 0);
  const names = new Set(files(folder));

  // The signal goes to node alone, which passes it on.
  const child = spawn(process.execPath, [npxCli, 'scramble', '--quiet', '--seed', '5', '.'],
                      { cwd: folder, stdio: ['ignore', 'ignore', 'pipe'], env: npxEnvironment(engine) });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
  // The first temporary file beside the pages shows that the run is writing.
  let running = false;
  child.on('exit', () => { running = false; });
  for (running = true; running && fs.readdirSync(folder).length === names.size;)
    await new Promise((resolve) => setTimeout(resolve, 1));
  assert.ok(running, 'the run ended before a page was written');
  child.kill('SIGINT');
  const { code } = await exited;
  assert.equal(code, 130, stderr);
  assert.deepEqual(files(folder), [...names].sort(), 'no temporary file is left');
  let changed = 0;
  for (const name of names) {
    const bytes = fs.readFileSync(path.join(folder, name));
    if (bytes.equals(fs.readFileSync(path.join(scrambled, name)))) ++changed;
    else assert.ok(bytes.equals(fs.readFileSync(path.join(original, name))), `${name} is neither`);
  }
  assert.ok(changed < names.size, 'the run stopped before the last page');
});
