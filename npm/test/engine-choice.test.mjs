// VEILPOST_ENGINE chooses the program `npx veilpost` runs: unset, the native one where it is
// installed; `native` or `wasm`, that one; anything else is a usage error naming the value,
// never a quiet run of either program.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, test } from 'node:test';
import { packageDir } from './support.mjs';

const npxCli = path.join(packageDir, 'cli.js');
const platformPackage = path.join(path.dirname(packageDir), 'package-linux-x64');
const haveNative = process.platform === 'linux' && process.arch === 'x64' &&
                   fs.existsSync(platformPackage);

// node_modules holding the platform package where there is one, found through NODE_PATH as node
// finds an installed optional dependency.
const modules = fs.mkdtempSync(path.join(os.tmpdir(), 'veilpost-engine-'));
after(() => fs.rmSync(modules, { recursive: true, force: true }));
if (haveNative) fs.symlinkSync(platformPackage, path.join(modules, 'veilpost-linux-x64'));

function npx(engine) {
  const env = { ...process.env, NODE_PATH: modules };
  if (engine === undefined) delete env.VEILPOST_ENGINE;
  else env.VEILPOST_ENGINE = engine;
  return spawnSync(process.execPath, [npxCli, '--help'], { env, encoding: 'utf8' });
}

// Only the native program has the list command (file-list documents need pugixml).
const ranNative = (run) => /^ {2}list /m.test(run.stdout);

test('VEILPOST_ENGINE chooses the program', () => {
  const cases = [[undefined, haveNative], ['', haveNative], ['wasm', false]];
  if (haveNative) cases.push(['native', true]);
  for (const [engine, native] of cases) {
    const run = npx(engine);
    assert.equal(run.status, 0, `${engine}: ${run.stderr}`);
    assert.match(run.stdout, /^Usage: veilpost-cli /m, String(engine));
    assert.equal(ranNative(run), native, String(engine));
  }
});

test('any other VEILPOST_ENGINE is a usage error naming it, and nothing runs', () => {
  for (const engine of ['WASM', 'Native', 'bogus', 'wasm ', 'node']) {
    const run = npx(engine);
    assert.equal(run.status, 2, engine);
    assert.equal(run.stdout, '', engine);
    assert.equal(run.stderr, `veilpost-cli: VEILPOST_ENGINE=${engine}: not one of native, wasm ` +
                             '(or unset: the native program where it is installed)\n');
  }
});
