// The posthtml plugin on posthtml from npm: the README's example run as a user runs it, and
// the plugin among others in a process.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';
import posthtml from 'posthtml';
import { packageDir, veilpost } from '../support.mjs';
import { makeProject, readmeExample, run } from './project.mjs';
import { page } from './page.mjs';

const { default: veilpostPlugin } = await import(pathToFileURL(path.join(packageDir, 'posthtml.js')).href);

test('the README example writes the bytes scramblePage gives for the page posthtml renders', async () => {
  const project = makeProject({ 'build.mjs': readmeExample('build.mjs'), 'src/index.html': page },
                              ['posthtml']);
  try {
    await run(process.execPath, ['build.mjs'], { cwd: project.folder });
    const rendered = (await posthtml().process(page, { from: 'src/index.html' })).html;
    const expected = veilpost.scramblePage(rendered, { targets: 'both', seed: 1 });
    assert.equal(expected.records.length, 5);
    assert.equal(fs.readFileSync(path.join(project.folder, 'public/index.html'), 'utf8'),
                 expected.page);
  } finally {
    project.remove();
  }
});

// A plugin after ours that finds nodes of the tree and changes them.
function markLinks(tree) {
  tree.match({ tag: 'a' }, (node) => ({ ...node, attrs: { ...node.attrs, rel: 'nofollow' } }));
  return tree;
}

test('the page is scrambled as the process renders it, and stays a tree for what follows', async (t) => {
  const options = { targets: 'both', seed: 7, method: 'decimal' };
  const scrambled = (html) => veilpost.scramblePage(html, options).page;
  const pages = [
    ['links and addresses', page],
    ['nothing to scramble', '<p>Nothing here.</p><a href="/about">about</a>\n'],
  ];
  // Rendered in single quotes, links are not where the engine looks for them without
  // allLinks: the plugin must scramble the page as the process writes it, and the page must
  // come out in single quotes, in sync mode too.
  const renderings = [['default rendering', {}], ['single quotes', { quoteStyle: 1 }]];
  const chains = [['last', []], ['before another plugin', [markLinks]]];
  for (const [name, html] of pages) {
    for (const [rendering, processOptions] of renderings) {
      for (const [place, after] of chains) {
        const rendered = (await posthtml().process(html, processOptions)).html;
        const expected = (await posthtml(after).process(scrambled(rendered), processOptions)).html;
        for (const sync of [false, true]) {
          await t.test(`${name}, ${rendering}, ${place}, sync: ${sync}`, async () => {
            const result = posthtml([veilpostPlugin(options), ...after]).process(html, { ...processOptions, sync });
            assert.equal((sync ? result : await result).html, expected);
          });
        }
      }
    }
  }
});
