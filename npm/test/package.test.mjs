// The packed tarball installs into an empty project and works there, with nothing else.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { packageDir } from './support.mjs';

const tarballs = fs.readdirSync(path.dirname(packageDir)).filter((f) => /^veilpost-.*\.tgz$/.test(f));

test('npm install of the tarball, then import and npx veilpost', { skip: tarballs.length !== 1 && 'no tarball' }, () => {
  const project = fs.mkdtempSync(path.join(os.tmpdir(), 'veilpost-install-'));
  try {
    fs.writeFileSync(path.join(project, 'package.json'), '{"name": "try", "type": "module"}');
    execFileSync('npm', ['install', '--offline', '--no-audit', '--no-fund',
                         path.join(path.dirname(packageDir), tarballs[0])],
                 { cwd: project, stdio: 'pipe' });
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
    // The command as a user runs it: npx finds the installed package's bin, offline.
    const help = execFileSync('npx', ['--offline', 'veilpost', '--help'], { cwd: project }).toString();
    assert.match(help, /^Usage: veilpost-cli \[OPTIONS\] SUBCOMMAND$/m);
    for (const command of ['scramble', 'descramble', 'check', 'audit', 'encode', 'decode'])
      assert.match(help, new RegExp(`^  ${command} `, 'm'));
    const encoded = execFileSync('npx', ['--offline', 'veilpost', 'encode', '--method', 'decimal', 'a@b'],
                                 { cwd: project }).toString();
    assert.equal(encoded, '&#97;&#64;&#98;\n');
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
