// The Vite plugin and the Astro integration, called as Vite and Astro call them.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { packageDir, veilpost } from '../support.mjs';
import { filesUnder, writeFiles } from './project.mjs';
import { page } from './page.mjs';

const load = async (name) => (await import(pathToFileURL(path.join(packageDir, `${name}.js`)).href)).default;
const vite = await load('vite');
const astro = await load('astro');

test('the Vite hook turns each entry page into what scramblePage makes of it', () => {
  const plugin = vite({ targets: 'both', seed: 3 });
  // Vite runs hooks with `order: 'post'` after the others', whose tags are then scrambled too.
  assert.equal(plugin.transformIndexHtml.order, 'post');
  const context = { path: '/index.html', filename: '/site/index.html' };
  const out = plugin.transformIndexHtml.handler.call({}, page, context);
  assert.equal(out, veilpost.scramblePage(page, { targets: 'both', seed: 3 }).page);
  assert.notEqual(out, page);
});

test('protect reaches the page through each plugin: the bytes scramblePage gives with it', async () => {
  const options = { targets: 'both', seed: 3, protect: ['links', 'text'] };
  const expected = veilpost.scramblePage(page, options).page;
  assert.notEqual(expected, veilpost.scramblePage(page, { targets: 'both', seed: 3 }).page);
  const context = { path: '/index.html', filename: '/site/index.html' };
  assert.equal(vite(options).transformIndexHtml.handler.call({}, page, context), expected);
  const { transform } = await import(pathToFileURL(path.join(packageDir, 'eleventy.js')).href);
  assert.equal(transform(options).call({ page: { outputPath: '_site/index.html' } }, page), expected);
  // Astro's pages are written by veilpost-cli, which takes the levels as --protect.
  const dist = fs.mkdtempSync(path.join(os.tmpdir(), 'veilpost-astro-'));
  try {
    writeFiles(dist, { 'index.html': page });
    await astro(options).hooks['astro:build:done']({ dir: pathToFileURL(dist) });
    assert.equal(fs.readFileSync(path.join(dist, 'index.html'), 'utf8'), expected);
  } finally {
    fs.rmSync(dist, { recursive: true, force: true });
  }
});

const latin1 = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0));

test('the Astro integration rewrites the built pages in place, each read as bytes', async () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'veilpost-astro-'));
  try {
    const dist = path.join(work, 'dist');
    writeFiles(dist, {
      'index.html': page,
      'about/index.htm': latin1('<meta charset="windows-1252"><p>Grüße: <a href="mailto:anna@example.org">Anna</a></p>'),
      'plain/index.html': '<p>No address here.</p>',
      'robots.txt': 'contact: bob@example.org\n',
      '_astro/app.js': 'const to = "mailto:carl@example.org";\n',
    });
    // A link out of the built site is not followed: the page it leads to stays as it is.
    writeFiles(work, { 'elsewhere/page.html': '<a href="mailto:dora@example.org">Dora</a>' });
    fs.symlinkSync('../elsewhere/page.html', path.join(dist, 'linked.html'));
    const before = Object.fromEntries(
      ['index.html', 'about/index.htm', 'plain/index.html', 'robots.txt', '_astro/app.js']
        .map((f) => [f, fs.readFileSync(path.join(dist, f))]));
    const plainInode = fs.statSync(path.join(dist, 'plain/index.html')).ino;

    const logged = [];
    const options = { targets: 'both', seed: 5 };
    await astro(options).hooks['astro:build:done']({
      dir: pathToFileURL(`${dist}/`), logger: { info: (m) => logged.push(m) },
    });

    for (const [file, bytes] of Object.entries(before)) {
      const expected = file.endsWith('html') || file.endsWith('htm')
        ? veilpost.scramblePage(new Uint8Array(bytes), options).page : bytes;
      assert.ok(Buffer.from(expected).equals(fs.readFileSync(path.join(dist, file))), file);
    }
    assert.notEqual(fs.readFileSync(path.join(dist, 'index.html'), 'utf8'), page);
    assert.equal(fs.statSync(path.join(dist, 'plain/index.html')).ino, plainInode);
    assert.equal(fs.readFileSync(path.join(work, 'elsewhere/page.html'), 'utf8'),
                 '<a href="mailto:dora@example.org">Dora</a>');
    assert.deepEqual(filesUnder(dist), ['_astro/app.js', 'about/index.htm', 'index.html', 'linked.html',
                                        'plain/index.html', 'robots.txt']);
    assert.deepEqual(logged, ['2 pages scrambled']);
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
});

test('a page the engine refuses is left whole, the others are done, then the build fails', async () => {
  const dist = fs.mkdtempSync(path.join(os.tmpdir(), 'veilpost-astro-'));
  try {
    // 0xA5 is no character of ISO-8859-3.
    const refused = latin1('<meta charset="iso-8859-3"><p>a@b.de \xA5</p>');
    writeFiles(dist, { 'a.html': '<p>a@b.de</p>', 'b/lossy.html': refused, 'c.html': '<p>c@d.de</p>' });
    await assert.rejects(astro().hooks['astro:build:done']({ dir: pathToFileURL(dist) }), {
      message: `veilpost: pages left unchanged:\n${path.join(dist, 'b/lossy.html')}: ` +
               'cannot be read as ISO-8859-3 without loss',
    });
    assert.ok(Buffer.from(refused).equals(fs.readFileSync(path.join(dist, 'b/lossy.html'))));
    for (const file of ['a.html', 'c.html'])
      assert.doesNotMatch(fs.readFileSync(path.join(dist, file), 'utf8'), /@/, file);
  } finally {
    fs.rmSync(dist, { recursive: true, force: true });
  }
});
