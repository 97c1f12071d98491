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
  assertSameRun(['audit', '--reader', 'parser', '--report', 'json', '.'], a, b);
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

// Names as bytes: a name that is no UTF-8 is a name all the same.
const bytePath = (...parts) => Buffer.concat(parts.flatMap((part, i) =>
  [...(i ? [Buffer.from('/')] : []), Buffer.isBuffer(part) ? part : Buffer.from(part)]));

test('file and folder names that are no UTF-8 are found as natively', () => {
  const page = '<a href="mailto:a@b.example">a@b.example</a>';
  const dirs = ['names-native', 'names-npx'].map((name) => {
    const dir = path.join(work, name);
    fs.mkdirSync(path.join(dir, 'a'), { recursive: true });
    fs.writeFileSync(path.join(dir, 'a/ok.html'), page);
    fs.writeFileSync(bytePath(dir, 'a', Buffer.from('f\xff.html', 'latin1')), page);
    fs.mkdirSync(bytePath(dir, Buffer.from('d\xe9', 'latin1')));
    fs.writeFileSync(bytePath(dir, Buffer.from('d\xe9', 'latin1'), 'x.html'), page);
    return dir;
  });
  const audit = assertSameRun(['audit', '--report', 'json', '.'], ...dirs);
  assert.equal(audit.status, 3);
  assert.equal(JSON.parse(audit.stdout).pages, 3, audit.stdout);
  assert.match(audit.stdout, /f\\udcff\.html/);
  assert.match(audit.stdout, /d\\udce9\/x\.html/);
  assertSameRun(['scramble', '--seed', '2', '--report', 'json', '.'], ...dirs);
  for (const name of [['a', Buffer.from('f\xff.html', 'latin1')],
                      [Buffer.from('d\xe9', 'latin1'), 'x.html'], ['a', 'ok.html']]) {
    const [expected, actual] = dirs.map((dir) => fs.readFileSync(bytePath(dir, ...name)));
    assert.notEqual(actual.toString(), page, `${name} is scrambled`);
    assert.ok(actual.equals(expected), `${name} as natively`);
  }
});

test('a named pipe is refused as not a regular file, without waiting for a writer', () => {
  const dirs = ['fifo-native', 'fifo-npx'].map((name) => {
    const dir = path.join(work, name);
    fs.mkdirSync(dir);
    fs.writeFileSync(path.join(dir, 'fine.html'), '<p>me@example.org</p>');
    assert.equal(spawnSync('mkfifo', [path.join(dir, 'fifo.html')]).status, 0);
    return dir;
  });
  const expected = native(['scramble', '--seed', '1', '.'], dirs[0]);
  const actual = spawnSync(process.execPath, [npxCli, 'scramble', '--seed', '1', '.'],
                           { cwd: dirs[1], encoding: 'utf8', timeout: 30000, killSignal: 'SIGKILL',
                             env: npxEnvironment('wasm') });
  assert.equal(actual.signal, null, 'the run waited on the pipe');
  assert.equal(actual.status, expected.status);
  assert.equal(actual.status, 1);
  assert.equal(actual.stdout, expected.stdout);
  assert.equal(actual.stderr.replace(NODE_NOTE, ''), expected.stderr);
  assert.match(actual.stderr, /fifo\.html: .*not a regular file/);
  assert.deepEqual(fs.readdirSync(dirs[1]).sort(), ['fifo.html', 'fine.html']);
});

// A folder of pages that a run takes a while over.
function manyPages(name, count = 3000) {
  const folder = path.join(work, name);
  fs.mkdirSync(folder);
  const page = fs.readFileSync(path.join(root, 'examples/index.html'));
  for (let i = 0; i < count; ++i) fs.writeFileSync(path.join(folder, `page-${i}.html`), page);
  return folder;
}
const temporaries = (folder) => fs.readdirSync(folder).filter((f) => f.startsWith('.veilpost-'));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Starts a WebAssembly scramble of `folder` and kills it (kill -9) while its temporaries are
// there; gives its process id, or nothing when every try happened between two batches.
async function killedWhileWriting(folder) {
  for (let attempt = 0; attempt < 5; ++attempt) {
    const child = spawn(process.execPath, [npxCli, 'scramble', '--quiet', '--seed', '5', '.'],
                        { cwd: folder, stdio: 'ignore', env: npxEnvironment('wasm') });
    const exited = new Promise((resolve) => child.on('exit', resolve));
    let running = true;
    child.on('exit', () => { running = false; });
    while (running && temporaries(folder).length === 0) await sleep(1);
    child.kill('SIGKILL');
    await exited;
    if (temporaries(folder).length > 0) return child.pid;
  }
  return null;
}

test('temporaries of a killed WebAssembly run carry its process id and later runs remove them',
     async () => {
  for (const later of ['wasm', 'native']) {
    const folder = manyPages(`killed-then-${later}`);
    const pid = await killedWhileWriting(folder);
    assert.ok(pid, 'no temporary seen');
    const left = temporaries(folder);
    for (const name of left) assert.match(name, new RegExp(`^\\.veilpost-${pid}-[A-Za-z0-9]{6}$`));
    const args = ['scramble', '--seed', '5', '--report', 'json', '.'];
    const run = later === 'wasm' ? npx(args, folder) : native(args, folder);
    assert.equal(run.status, 0, run.stderr);
    assert.equal(JSON.parse(run.stdout).leftoverTemporaries, left.length);
    assert.match(run.stderr, new RegExp(`removed ${left.length} leftover temporary files`));
    assert.deepEqual(temporaries(folder), []);
  }
});

// How a run started through npx is stopped from outside: npx runs `sh -c veilpost ...`, and that
// shell dies of the SIGTERM sent to npx, passing nothing on; node may be killed outright.
const STOPS = [
  { engine: 'wasm', how: 'SIGTERM to the shell that started it', victim: 'shell', signal: 'SIGTERM' },
  { engine: 'native', how: 'SIGTERM to the shell that started it', victim: 'shell', signal: 'SIGTERM' },
  { engine: 'native', how: 'kill -9 of node', victim: 'node', signal: 'SIGKILL' },
];
const hasSetpriv = spawnSync('setpriv', ['--pdeathsig', 'TERM', '--', 'true']).status === 0;
for (const { engine, how, victim, signal } of STOPS)
test(`the run on ${engine} stops when ${how}`,
     { skip: (engine === 'native' && !fs.existsSync(platformPackage) && 'no platform package') ||
             (victim === 'node' && !hasSetpriv && 'no setpriv --pdeathsig here') },
     async () => {
  const folder = manyPages(`stopped-${engine}-${victim}`, engine === 'native' ? 20000 : 3000);
  const names = fs.readdirSync(folder).length;
  const out = path.join(work, `stopped-${engine}-${victim}.out`);
  // The shell waits for node rather than becoming it, as npx's shell does.
  const shell = spawn('sh', ['-c', `"$0" "$@" --jobs 1 --seed 5 . > '${out}' & echo $!; wait`,
                             process.execPath, npxCli, 'scramble'],
                      { cwd: folder, stdio: ['ignore', 'pipe', 'inherit'], env: npxEnvironment(engine) });
  const nodePid = Number(await new Promise((resolve) => shell.stdout.once('data', resolve)));
  while (temporaries(folder).length === 0) await sleep(1);
  if (victim === 'shell') shell.kill(signal);
  else process.kill(nodePid, signal);
  // The run ends on its own, as natively: the summary says so, and no temporary is left.
  const deadline = Date.now() + 30000;
  while (!fs.readFileSync(out, 'utf8').includes('cancelled') && Date.now() < deadline)
    await sleep(20);
  const summary = fs.readFileSync(out, 'utf8');
  assert.match(summary, /^Operation cancelled by user!/m, summary);
  assert.match(summary, /cancelled\n/);
  while (temporaries(folder).length > 0 && Date.now() < deadline) await sleep(20);
  assert.deepEqual(temporaries(folder), []);
  assert.equal(fs.readdirSync(folder).length, names);
});
