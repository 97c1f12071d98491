// The Vite plugin on Vite from npm: the README's vite.config.js in a real `vite build`, whose
// page must come out as scramblePage makes the page the same build writes without the plugin.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { veilpost } from '../support.mjs';
import { installed, makeProject, readmeExample, run } from './project.mjs';
import { page } from './page.mjs';

const vite = path.join(installed, 'vite/bin/vite.js');

// The page as an entry of Vite's: a module script that the build bundles and links anew.
const site = {
  'index.html': page.replace('</body>', '<script type="module" src="/main.js"></script>\n</body>'),
  'main.js': 'document.title += " (ready)";\n',
};

async function build(config) {
  const project = makeProject({ ...site, 'vite.config.js': config }, ['vite']);
  try {
    await run(process.execPath, [vite, 'build', '--logLevel', 'error'], { cwd: project.folder });
    return fs.readFileSync(path.join(project.folder, 'dist/index.html'), 'utf8');
  } finally {
    project.remove();
  }
}

test('the README config makes vite build write what scramblePage makes of its page', async () => {
  const [plain, scrambled] = await Promise.all([
    build('export default {};\n'),
    build(readmeExample('vite.config.js')),
  ]);
  assert.match(plain, /<script type="module" crossorigin src="\/assets\/index-[^"]+\.js">/);
  const expected = veilpost.scramblePage(plain, { targets: 'both', seed: 1 });
  assert.equal(expected.records.length, 5);
  assert.equal(scrambled, expected.page);
});
