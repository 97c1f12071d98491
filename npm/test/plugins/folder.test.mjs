// scrambleFolder and the Astro integration replace the built pages as veilpost-cli replaces
// every page: owner and mode kept, read-only pages refused, and a write that fails leaves the
// page whole, named, and no temporary file behind.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { packageDir, veilpost } from '../support.mjs';

const astroUrl = pathToFileURL(path.join(packageDir, 'astro.js')).href;
const { default: astro, scrambleFolder } = await import(astroUrl);

// Each way in, over `dir` with `options`; as code too, for a run in a process of its own.
const entries = {
  scrambleFolder: {
    run: (dir, options) => scrambleFolder(dir, options),
    code: 'astro.scrambleFolder(dir, options)',
  },
  'astro:build:done': {
    run: (dir, options) => astro(options).hooks['astro:build:done']({ dir: pathToFileURL(dir) }),
    code: "astro.default(options).hooks['astro:build:done']({ dir: pathToFileURL(dir) })",
  },
};

const options = { targets: 'both', seed: 4 };
const contact = '<p>Write to <a href="mailto:anna@example.org">anna@example.org</a>.</p>\n';

function folderWith(pages) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'veilpost-folder-'));
  for (const [name, [text, mode]] of Object.entries(pages)) {
    fs.writeFileSync(path.join(dir, name), text);
    fs.chmodSync(path.join(dir, name), mode);
  }
  return dir;
}

const escaped = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

// The program that writes the pages: veilpost-cli's WebAssembly build, and the native one of
// the platform package where there is one, found through NODE_PATH as an installed optional
// dependency is found.
const platformPackage = path.join(path.dirname(packageDir), 'package-linux-x64');
const modules = fs.mkdtempSync(path.join(os.tmpdir(), 'veilpost-modules-'));
after(() => fs.rmSync(modules, { recursive: true, force: true }));
const haveNative = process.platform === 'linux' && process.arch === 'x64' && fs.existsSync(platformPackage);
if (haveNative) fs.symlinkSync(platformPackage, path.join(modules, 'veilpost-linux-x64'));
const engineEnvironment = (engine) => ({ VEILPOST_ENGINE: engine, NODE_PATH: modules });

async function withEngine(engine, run) {
  const saved = { VEILPOST_ENGINE: process.env.VEILPOST_ENGINE, NODE_PATH: process.env.NODE_PATH };
  Object.assign(process.env, engineEnvironment(engine));
  try {
    return await run();
  } finally {
    for (const [name, value] of Object.entries(saved)) {
      if (value === undefined) delete process.env[name];
      else process.env[name] = value;
    }
  }
}

const runs = [['scrambleFolder', 'wasm'], ['astro:build:done', 'wasm'], ['scrambleFolder', 'native']];
for (const [entry, engine] of runs) {
  const { run } = entries[entry];
  const skip = engine === 'native' && !haveNative && 'no platform package';
  test(`${entry} on ${engine}: modes are kept, a read-only page is refused and named, the others are done`,
       { skip }, () => withEngine(engine, async () => {
    const pages = {
      'private.html': [contact, 0o600],
      'script.html': [contact, 0o755],
      'locked.html': [contact, 0o444],
      'open.html': [contact, 0o644],
    };
    const dir = folderWith(pages);
    try {
      await assert.rejects(run(dir, options), {
        message: new RegExp(`^veilpost: pages left unchanged:\\n${escaped(path.join(dir, 'locked.html'))}: ` +
                            'the page is read-only'),
      });
      const scrambled = veilpost.scramblePage(Buffer.from(contact), options).page;
      for (const [name, [, mode]] of Object.entries(pages)) {
        const file = path.join(dir, name);
        assert.equal(fs.statSync(file).mode & 0o7777, mode, name);
        assert.ok(fs.readFileSync(file).equals(name === 'locked.html' ? Buffer.from(contact) : scrambled), name);
      }
      assert.deepEqual(fs.readdirSync(dir).sort(), Object.keys(pages).sort());
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  }));

  test(`${entry} on ${engine}: a write that fails leaves the page whole, named, and no temporary file`,
       { skip }, () => {
    // The scrambled page passes the file-size limit of the process that writes it.
    const big = `<p>${'anna@example.org '.repeat(1000)}</p>\n`;
    const dir = folderWith({ 'big.html': [big, 0o644], 'small.html': [contact, 0o644] });
    try {
      const code = `import { pathToFileURL } from 'node:url';
        const astro = await import(${JSON.stringify(astroUrl)});
        const dir = process.env.FOLDER;
        const options = ${JSON.stringify(options)};
        try {
          await ${entries[entry].code};
          console.log('no failure');
        } catch (error) {
          console.log(error.message);
        }`;
      const child = spawnSync('bash', ['-c', 'ulimit -f 24 && exec "$0" --input-type=module -e "$1"',
                                       process.execPath, code],
                              { env: { ...process.env, ...engineEnvironment(engine), FOLDER: dir }, encoding: 'utf8' });
      assert.equal(child.status, 0, child.stderr);
      assert.match(child.stdout, new RegExp(
        `^veilpost: pages left unchanged:\\n${escaped(path.join(dir, 'big.html'))}: \\S`));
      assert.equal(fs.readFileSync(path.join(dir, 'big.html'), 'utf8'), big);
      assert.ok(fs.readFileSync(path.join(dir, 'small.html'))
        .equals(veilpost.scramblePage(Buffer.from(contact), options).page));
      assert.deepEqual(fs.readdirSync(dir).sort(), ['big.html', 'small.html']);
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
}

test('scrambleFolder checks its options as the plugins do, before any page', async () => {
  const dir = folderWith({ 'page.html': [contact, 0o644] });
  try {
    await assert.rejects(scrambleFolder(dir, { Seed: 1 }), { name: 'TypeError', message: /^Seed: / });
    await assert.rejects(scrambleFolder(dir, null), { name: 'TypeError', message: /^options: / });
    assert.equal(fs.readFileSync(path.join(dir, 'page.html'), 'utf8'), contact);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
