// What stops a build: wrong options, when the plugin is made, and a page the engine leaves
// unchanged, when it comes. One process for every plugin, as the engine's memory grows once
// for the page over 256 MiB.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';
import posthtml from 'posthtml';
import { packageDir } from '../support.mjs';

const load = (name) => import(pathToFileURL(path.join(packageDir, `${name}.js`)).href);
const { default: posthtmlPlugin } = await load('posthtml');
const { default: eleventyPlugin, transform } = await load('eleventy');
const { default: vitePlugin } = await load('vite');
const { default: astroIntegration } = await load('astro');

test('wrong options throw when the plugin is made', () => {
  const makers = {
    posthtml: posthtmlPlugin,
    'eleventy plugin': (options) => eleventyPlugin({ addTransform() {} }, options),
    'eleventy transform': transform,
    vite: vitePlugin,
    astro: astroIntegration,
  };
  // The options, and the name the message starts with.
  const wrong = [
    [{ targets: 'mail' }, 'targets'],
    [{ seed: -1 }, 'seed'],
    [{ Seed: 1 }, 'Seed'],
    [{ target: 'both' }, 'target'],
    [{ allLink: true }, 'allLink'],
    [{ methd: 'decimal' }, 'methd'],
    [{ text: 0 }, 'text'],
    [{ text: 'false' }, 'text'],
    [{ https: 'no' }, 'https'],
    [{ method: null }, 'method'],
    [{ protect: 'links,text' }, 'protect'],
    [{ protect: ['links', 'all'] }, 'protect'],
    [null, 'options'],
    ['both', 'options'],
  ];
  for (const [name, make] of Object.entries(makers)) {
    for (const [options, key] of wrong) {
      assert.throws(() => make(options), { name: 'TypeError', message: new RegExp(`^${key}: `) },
                    `${name}: ${JSON.stringify(options)}`);
    }
    make();
    make({ targets: 'both', text: false, https: true, allLinks: true, allAddresses: true,
           protect: ['links', 'text'], seed: 1 });
  }
  // The built pages are written by veilpost-cli, whose reasons are English.
  assert.throws(() => astroIntegration({ language: 'de' }), { name: 'TypeError', message: /^language: / });
});

test('a page over 256 MiB stops the build, named', async () => {
  const big = `<p><a href="mailto:a@b.de">a@b.de</a></p>${' '.repeat(256 << 20)}`;
  const reason = 'the page is larger than 256 MiB';
  await assert.rejects(posthtml([posthtmlPlugin()]).process([big], { skipParse: true, from: 'src/big.html' }),
                       { message: `veilpost: src/big.html: ${reason}` });
  let added;
  eleventyPlugin({ addTransform: (name, fn) => { added = fn; } });
  assert.throws(() => added.call({ page: { outputPath: '_site/big/index.html' } }, big),
                { message: `veilpost: _site/big/index.html: ${reason}` });
  assert.throws(() => vitePlugin().transformIndexHtml.handler(big, { path: '/big.html', filename: '/s/big.html' }),
                { message: `veilpost: /s/big.html: ${reason}` });
});
