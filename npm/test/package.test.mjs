// The packed tarballs install into an empty project and work there, with nothing else: the
// package alone (its optional platform package cannot be had offline), on WebAssembly, and
// with the platform package beside it, on the native program.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { packageDir } from './support.mjs';

const folder = path.dirname(packageDir);
const found = (pattern) => fs.readdirSync(folder).filter((f) => pattern.test(f)).map((f) => path.join(folder, f));
const tarballs = found(/^veilpost-\d.*\.tgz$/);
const platformTarballs = found(/^veilpost-linux-x64-.*\.tgz$/);

function install(...packages) {
  const project = fs.mkdtempSync(path.join(os.tmpdir(), 'veilpost-install-'));
  fs.writeFileSync(path.join(project, 'package.json'), '{"name": "try", "type": "module"}');
  execFileSync('npm', ['install', '--offline', '--no-audit', '--no-fund', ...packages],
               { cwd: project, stdio: 'pipe' });
  return project;
}

// npx veilpost as a user runs it: npx finds the installed package's bin, offline.
function npx(project, args, engine) {
  return execFileSync('npx', ['--offline', 'veilpost', ...args],
                      { cwd: project, env: { ...process.env, VEILPOST_ENGINE: engine } }).toString();
}

function assertCommandWorks(project, engine) {
  const help = npx(project, ['--help'], engine);
  assert.match(help, /^Usage: veilpost-cli \[OPTIONS\] SUBCOMMAND$/m);
  for (const command of ['scramble', 'descramble', 'check', 'audit', 'encode', 'decode'])
    assert.match(help, new RegExp(`^  ${command} `, 'm'));
  assert.equal(npx(project, ['encode', '--method', 'decimal', 'a@b'], engine), '&#97;&#64;&#98;\n');
}

test('npm install of the tarball, then import and npx veilpost', { skip: tarballs.length !== 1 && 'no tarball' }, () => {
  const project = install(tarballs[0]);
  try {
    const installed = JSON.parse(fs.readFileSync(
      path.join(project, 'node_modules/veilpost/package.json'), 'utf8'));
    assert.deepEqual(installed.dependencies ?? {}, {});
    const out = execFileSync(process.execPath, ['--input-type=module', '-e',
      "import { scramblePage } from 'veilpost';" +
      "process.stdout.write(scramblePage('<a href=\"mailto:a@b.de\">x</a>', { seed: 1 }).page)"],
      { cwd: project }).toString();
    assert.match(out, /^<a href="&#/);
    assert.ok(!out.includes('mailto:'));
    const types = fs.readFileSync(path.join(project, 'node_modules/veilpost/index.d.ts'), 'utf8');
    assert.match(types, /export function scramblePage/);
    assertCommandWorks(project, '');
    assert.ok(!fs.existsSync(path.join(project, 'node_modules/veilpost-linux-x64')));
    // The site-builder plugins: a subpath each, with its declarations, and still no dependency.
    const plugins = execFileSync(process.execPath, ['--input-type=module', '-e',
      "const names = ['posthtml', 'eleventy', 'vite', 'astro'];" +
      "const kinds = await Promise.all(names.map(async (n) => typeof (await import('veilpost/' + n)).default));" +
      "process.stdout.write(kinds.join(' '))"], { cwd: project }).toString();
    assert.equal(plugins, 'function function function function');
    for (const name of ['posthtml', 'eleventy', 'vite', 'astro'])
      assert.match(fs.readFileSync(path.join(project, `node_modules/veilpost/${name}.d.ts`), 'utf8'),
                   /export default function veilpost/, name);
  } finally {
    fs.rmSync(project, { recursive: true, force: true });
  }
});

test('with the platform package, npx veilpost runs the native program',
     { skip: (tarballs.length !== 1 || platformTarballs.length !== 1) && 'no platform tarball' }, () => {
  const project = install(platformTarballs[0], tarballs[0]);
  try {
    assertCommandWorks(project, 'native');
    assertCommandWorks(project, 'wasm');
    // Only the native program has the list command (file-list documents need pugixml).
    assert.match(npx(project, ['--help'], 'native'), /^  list /m);
    assert.doesNotMatch(npx(project, ['--help'], 'wasm'), /^  list /m);
  } finally {
    fs.rmSync(project, { recursive: true, force: true });
  }
});
