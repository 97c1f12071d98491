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

test('the scrambled page reaches the next plugin as a tree, in either mode', async (t) => {
  const options = { targets: 'both', seed: 7, method: 'decimal' };
  const scrambled = (html) => veilpost.scramblePage(html, options).page;
  const cases = [
    ['links and addresses', page],
    ['nothing to scramble', '<p>Nothing here.</p><a href="/about">about</a>\n'],
  ];
  for (const [name, html] of cases) {
    const expected = posthtml([markLinks]).process(scrambled(posthtml().process(html, { sync: true }).html),
                                                   { sync: true }).html;
    for (const sync of [false, true]) {
      await t.test(`${name}, sync: ${sync}`, async () => {
        const result = posthtml([veilpostPlugin(options), markLinks]).process(html, { sync });
        assert.equal((sync ? result : await result).html, expected);
      });
    }
  }
});
