// The Eleventy plugin on Eleventy 3 from npm: the README's eleventy.config.js builds a small
// site, and every page comes out as scramblePage makes the page the same site builds without it.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { veilpost } from '../support.mjs';
import { filesUnder, installed, makeProject, readmeExample, run } from './project.mjs';
import { page } from './page.mjs';

const eleventy = path.join(installed, '@11ty/eleventy/cmd.cjs');

const site = {
  'index.md': '# Contact\n\nWrite to [Anna](mailto:anna@example.org) or to bob@example.org.\n',
  'contact.html': page,
  'old/index.htm.liquid': '---\npermalink: old/index.htm\n---\n<p><a href="mailto:carl@example.org">Carl</a></p>\n',
  // Outputs that are no pages pass as they are, and a template without output is no fault.
  'humans.liquid': '---\npermalink: humans.txt\n---\nTeam: dora@example.org\n',
  'draft.md': '---\npermalink: false\n---\nerik@example.org\n',
};

async function build(config) {
  const project = makeProject({ ...site, 'eleventy.config.js': config }, ['@11ty/eleventy']);
  try {
    await run(process.execPath, [eleventy, '--quiet'], { cwd: project.folder });
    const out = path.join(project.folder, '_site');
    return Object.fromEntries(filesUnder(out).map((f) => [f, fs.readFileSync(path.join(out, f), 'utf8')]));
  } finally {
    project.remove();
  }
}

test('the README config scrambles every .html and .htm output as scramblePage does', async () => {
  const [plain, scrambled] = await Promise.all([
    build('export default function () {}\n'),
    build(readmeExample('eleventy.config.js')),
  ]);
  assert.deepEqual(Object.keys(scrambled),
                   ['contact/index.html', 'humans.txt', 'index.html', 'old/index.htm']);
  assert.deepEqual(Object.keys(plain), Object.keys(scrambled));
  for (const [file, text] of Object.entries(plain)) {
    if (file.endsWith('.txt')) {
      assert.equal(scrambled[file], text, file);
      continue;
    }
    const expected = veilpost.scramblePage(text, { targets: 'both', seed: 1 });
    assert.ok(expected.changed, file);
    assert.equal(scrambled[file], expected.page, file);
  }
});
