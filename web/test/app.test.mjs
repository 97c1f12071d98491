// The web app in Debian's headless Chromium, served from build-web/: the single-string tools,
// runs over a folder of pages against the native tool's report and bytes, writing back into
// an origin-private folder, the zip, German, the keyboard alone, and axe-core.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { unzipSync } from 'fflate';
import {
  appDir, corpus, CYRILLIC, fromOpfs, intoOpfs, launch, loadFolder, LOSSY, makeSite, native,
  nativeCli, nativeScramble, openApp, pagesUnder, runAndWait, SEED, serve, tempDir,
} from './support.mjs';

let server;
let browser;

before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  server?.close();
});

// The rows the desktop program shows for the native tool's records, page by page, each page
// named by its path.
function expectedRows(report, folder) {
  const rows = new Map();
  for (const record of report.records) {
    const page = `site/${path.relative(folder, record.path)}`;
    const file = record.kind === 'replaced-text' ? `${page} (Replaced text fragment)`
               : record.kind === 'failed-file' ? `Failed file: '${page}'` : page;
    if (!rows.has(page)) rows.set(page, []);
    rows.get(page).push([file, record.old, record.new, record.kind]);
  }
  return rows;
}

async function shownRows(page, { stillReadable = false } = {}) {
  const rows = await page.evaluate(() => window.veilpostApp.rows());
  const byPage = new Map();
  for (const row of rows) {
    if ((row.kind === 'still-readable') !== stillReadable) continue;
    if (!byPage.has(row.path)) byPage.set(row.path, []);
    byPage.get(row.path).push([...row.cells, row.kind]);
  }
  return byPage;
}

const OPTIONS = {
  // the app's controls to set, the same as the native tool's options, and the pages: the
  // corpus once (it takes the engine a few seconds), with every option that finds more
  defaults: { set: async () => {}, cli: [], corpus: false },
  everything: {
    corpus: true,
    set: async (page) => {
      await page.check('input[name=method][value=hexadecimal]');
      await page.check('input[name=targets][value=both]');
      for (const id of ['#opt-https', '#opt-all-links', '#opt-all-addresses']) await page.check(id);
    },
    cli: ['--method', 'hexadecimal', '--targets', 'both', '--https', '--all-links', '--all-addresses'],
  },
  // the protection levels against parsing harvesters, with the addresses they reach most of
  protection: {
    corpus: false,
    set: async (page) => {
      await page.check('input[name=targets][value=both]');
      for (const id of ['#opt-all-addresses', '#opt-protect-links', '#opt-protect-text']) await page.check(id);
    },
    cli: ['--targets', 'both', '--all-addresses', '--protect', 'links,text'],
  },
};

test('loads from its own folder and makes no request to anywhere else', async () => {
  const { page, ctx, errors } = await openApp(browser, server.origin);
  const requests = [];
  page.on('request', (request) => requests.push(request.url()));
  try {
    const csp = await page.getAttribute('meta[http-equiv=Content-Security-Policy]', 'content');
    // Scripts from the app's folder only, no script text run ('unsafe-...'); WebAssembly may be
    // compiled, and workers made from blobs (the page's own, opened as a file).
    assert.equal(csp, "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; " +
                      "worker-src 'self' blob:; base-uri 'none'; form-action 'none'");
    assert.doesNotMatch(csp, /'unsafe-|\*|https?:|data:/);
    await page.fill('#encode-in', 'mailto:someone@example.org');
    await page.waitForFunction(() => document.querySelector('#encode-out').value !== '');
    assert.deepEqual(requests, []);
    assert.deepEqual(errors, []);
  } finally {
    await ctx.close();
  }
  // Every file the page loaded came from the app's folder (a fresh load, counted this time).
  const ctx2 = await browser.newContext();
  const page2 = await ctx2.newPage();
  const loaded = [];
  const missing = [];
  page2.on('request', (request) => loaded.push(new URL(request.url())));
  page2.on('response', (response) => response.status() >= 400 && missing.push(response.url()));
  await page2.goto(`${server.origin}/index.html`);
  await page2.waitForSelector('body[data-engine=ready]');
  await page2.waitForLoadState('networkidle');
  assert.deepEqual(missing, []);
  assert.ok(loaded.length >= 6, loaded.join(' '));
  for (const url of loaded) assert.equal(url.origin, server.origin, url.href);
  assert.ok(loaded.some((url) => url.pathname.endsWith('.wasm')));
  await ctx2.close();
});

test('opened from its folder as a file, it works: encoding and a test-mode run', async () => {
  const origin = pathToFileURL(appDir).href;
  const { page, ctx, errors } = await openApp(browser, origin, { query: `?seed=${SEED}` });
  const { parent, site } = makeSite(false);
  try {
    const { execFileSync } = await import('node:child_process');
    const text = 'mailto:ana@example.org';
    const expected = execFileSync(nativeCli, ['encode', '--seed', SEED], { input: text }).toString();
    await page.fill('#encode-in', text);
    await page.waitForFunction((want) => document.querySelector('#encode-out').value === want,
                               expected.replace(/\n$/, ''));
    const report = nativeScramble(site, ['--dry-run']).report;
    await loadFolder(page, site);
    await page.check('#test-mode');
    assert.equal((await runAndWait(page, '#scramble')).title, 'Complete');
    const { cancelled, ...counters } = report.statistics;
    assert.deepEqual(await page.evaluate(() => window.veilpostApp.lastStatistics()), counters);
    assert.deepEqual(errors, []);
  } finally {
    await ctx.close();
    fs.rmSync(parent, { recursive: true, force: true });
  }
});

test('encodes and decodes as the native tool does, at each keystroke', async () => {
  const { page, ctx } = await openApp(browser, server.origin, { query: `?seed=${SEED}` });
  const { execFileSync } = await import('node:child_process');
  const cli = (args, input) => execFileSync(nativeCli, args, { input }).toString().replace(/\n$/, '');
  try {
    const cases = [
      ['decimal', 'mailto:ana@example.org'],
      ['hexadecimal', 'http://www.example.org/a?b=c&d'],
      ['mixed', 'Grüße an Œuvre <ana@example.org> 😀'], // Œ: the number browsers read, 140
      ['mixed', 'x'.repeat(100_000) + '@example.org'],
    ];
    for (const [method, text] of cases) {
      await page.check(`input[name=encode-method][value=${method}]`);
      await page.fill('#encode-in', text);
      const expected = cli(['encode', '--method', method, '--seed', SEED], text);
      await page.waitForFunction((want) => document.querySelector('#encode-out').value === want, expected);
      await page.fill('#decode-in', expected);
      await page.waitForFunction((want) => document.querySelector('#decode-out').value === want,
                                 cli(['decode'], expected));
    }
    // Typed key by key, the output follows: the last keystroke's answer stands.
    await page.check('input[name=encode-method][value=decimal]');
    await page.fill('#encode-in', '');
    await page.type('#encode-in', 'a@b');
    await page.waitForFunction(() => document.querySelector('#encode-out').value === '&#97;&#64;&#98;');
  } finally {
    await ctx.close();
  }
});

test('pages dropped on the drop zone join the list; other files do not', async () => {
  const { page, ctx } = await openApp(browser, server.origin);
  try {
    const dropped = await page.evaluateHandle(() => {
      const transfer = new DataTransfer();
      for (const name of ['a.html', 'b.htm', 'notes.txt', 'c.MHT'])
        transfer.items.add(new File(['<a href="mailto:x@example.org">x</a>'], name));
      return transfer;
    });
    await page.dispatchEvent('#drop', 'drop', { dataTransfer: dropped });
    await page.waitForFunction(() => document.querySelector('#file-list').options.length > 0);
    const listed = await page.$$eval('#file-list option', (list) => list.map((o) => o.textContent));
    assert.deepEqual(listed, ['a.html', 'b.htm', 'c.MHT']);
    assert.equal(await page.textContent('#file-list-caption'), 'Files to search [3]');
    // Remove takes the selected page out, Remove all the rest.
    await page.selectOption('#file-list', '1');
    await page.click('#remove');
    assert.deepEqual(await page.$$eval('#file-list option', (list) => list.map((o) => o.textContent)), ['a.html', 'c.MHT']);
    await page.click('#remove-all');
    assert.equal(await page.textContent('#file-list-caption'), 'Files to search [0]');
  } finally {
    await ctx.close();
  }
});

for (const [name, options] of Object.entries(OPTIONS)) {
  test(`test mode over a folder: the native tool's rows and statistics (${name} options)`, async (t) => {
    const { parent, site } = makeSite(options.corpus);
    const expected = nativeScramble(site, [...options.cli, '--dry-run']);
    const { page, ctx } = await openApp(browser, server.origin, { query: `?seed=${SEED}` });
    try {
      await loadFolder(page, site);
      const listed = await page.$$eval('#file-list option', (list) => list.map((o) => o.textContent));
      assert.deepEqual(listed, pagesUnder(site).map((p) => `site/${p}`));
      assert.equal(await page.textContent('#file-list-caption'), `Files to search [${listed.length}]`);
      t.diagnostic(`${listed.length} pages`);
      await options.set(page);
      await page.check('#test-mode');
      const message = await runAndWait(page, '#scramble');
      assert.equal(message.title, 'Complete');
      assert.match(message.text, /^Some files could not be processed!/); // lossy.html
      const s = expected.report.statistics;
      assert.match(message.text, new RegExp(`Searched files: ${s.searchedFiles}\\n` +
        `Replaced tags: ${s.replacedTags}\\nReplaced texts: ${s.replacedTexts}\\n` +
        `Already scrambled tags: ${s.alreadyScrambledTags}\\nOther tags: ${s.otherTags}\\n` +
        `Failed files: ${s.failedFiles}$`));
      const statistics = await page.evaluate(() => window.veilpostApp.lastStatistics());
      const { cancelled, ...counters } = s;
      assert.deepEqual(statistics, counters);
      assert.deepEqual(Object.fromEntries(await shownRows(page)),
                       Object.fromEntries(expectedRows(expected.report, expected.copy)));
      // The failure is named with its page, and nothing was kept for writing.
      const failures = await page.$$eval('#failures li', (items) => items.map((li) => li.textContent));
      assert.deepEqual(failures, ['site/lossy.html: cannot be read without loss: browsers do not read the encoding it declares']);
      assert.equal(await page.isDisabled('#download'), true);
      // A long list holds only the rows in sight, and End brings the last one there.
      if (options.corpus) {
        const count = (await page.evaluate(() => window.veilpostApp.rows())).length;
        await page.focus('#rows');
        await page.keyboard.press('End');
        assert.equal(await page.getAttribute(`#rows-body tr[data-index="${count - 1}"]`, 'aria-selected'), 'true');
        assert.ok(await page.isVisible(`#rows-body tr[data-index="${count - 1}"]`));
        assert.ok(await page.$$eval('#rows-body tr', (trs) => trs.length) < 100);
        assert.equal(await page.getAttribute('#rows', 'aria-rowcount'), String(count + 1));
      }
      // What a harvester still reads is listed after the replacements, in its own rows.
      const readable = await shownRows(page, { stillReadable: true });
      if (name === 'defaults') assert.ok(readable.size > 0);
      for (const rows of readable.values())
        for (const [file] of rows) assert.match(file, /^site\/.+:\d+ \(Still readable\)$/);
    } finally {
      await ctx.close();
      fs.rmSync(parent, { recursive: true, force: true });
    }
  });
}

test('the list sorts by each column and copies rows as tab-separated lines with CR LF', async () => {
  const { parent, site } = makeSite(false);
  const { page, ctx } = await openApp(browser, server.origin, {
    query: `?seed=${SEED}`, permissions: ['clipboard-read', 'clipboard-write'] });
  try {
    await loadFolder(page, site);
    await page.check('#test-mode');
    await runAndWait(page, '#scramble');
    const column = async (i) => (await page.evaluate(() => window.veilpostApp.rows())).map((row) => row.cells[i]);
    const byName = new Intl.Collator('en', { sensitivity: 'base', numeric: true });
    await page.click('#rows th:nth-child(2) button');
    const ascending = await column(1);
    assert.deepEqual(ascending, [...ascending].sort(byName.compare));
    assert.equal(await page.getAttribute('#rows th:nth-child(2)', 'aria-sort'), 'ascending');
    await page.click('#rows th:nth-child(2) button');
    assert.deepEqual(await column(1), [...ascending].reverse());
    await page.click('#copy-all');
    const all = await page.evaluate(() => navigator.clipboard.readText());
    const rows = (await page.evaluate(() => window.veilpostApp.rows())).map((row) => row.cells.join('\t'));
    assert.equal(all, rows.map((row) => `${row}\r\n`).join(''));
    await page.click('#rows-body tr[data-index="2"]');
    await page.click('#copy-row');
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), rows[2]);
  } finally {
    await ctx.close();
    fs.rmSync(parent, { recursive: true, force: true });
  }
});

test('writes the changed pages back into an opened folder: the native tool\'s bytes', async () => {
  const { parent, site } = makeSite(false);
  const expected = nativeScramble(site, OPTIONS.everything.cli);
  const { page, ctx } = await openApp(browser, server.origin, { query: `?seed=${SEED}` });
  try {
    await intoOpfs(page, site);
    assert.match(await page.textContent('#folder-note'), /written into the folder "site"/);
    await OPTIONS.everything.set(page);
    await page.click('#scramble');
    // Rewriting a folder in place asks first; the answer is the start button.
    await page.waitForSelector('#message[open]');
    assert.equal(await page.textContent('#message-text'), 'Do you really want to process selected files?');
    await page.click('#message-close');
    await page.waitForSelector('body[data-state=done]');
    await page.click('#message-close');
    const written = await fromOpfs(page);
    assert.deepEqual([...written.keys()].sort(), [...expected.pages.keys()].sort());
    for (const [name, bytes] of expected.pages) assert.ok(bytes.equals(written.get(name)), name);
    assert.ok(written.get('site/lossy.html').equals(LOSSY));
    assert.ok(!written.get('site/cyrillic/privet.html').equals(CYRILLIC));
    const changed = expected.report.written.length;
    assert.match(await page.textContent('#summary'), new RegExp(`Changed pages: ${changed}\\nPages written: ${changed}`));
    // Descramble, too, writes what the native tool writes.
    native(['descramble', '--all-links'], expected.copy);
    await page.click('#descramble');
    await page.waitForSelector('#message[open]');
    await page.click('#message-close'); // the start question
    await page.waitForSelector('body[data-state=done]');
    const back = await fromOpfs(page);
    for (const p of pagesUnder(site))
      assert.ok(back.get(`site/${p}`).equals(fs.readFileSync(path.join(expected.copy, p))), p);
  } finally {
    await ctx.close();
    fs.rmSync(parent, { recursive: true, force: true });
  }
});

test('the protection levels write what --protect writes, and stay as usable as every option during a run', async () => {
  const { parent, site } = makeSite(false);
  const expected = nativeScramble(site, OPTIONS.protection.cli);
  const { page, ctx } = await openApp(browser, server.origin, { query: `?seed=${SEED}` });
  try {
    // Each option's disabled state whenever a run starts.
    await page.evaluate(() => {
      window.optionStates = [];
      new MutationObserver(() => {
        if (document.body.dataset.state !== 'running') return;
        window.optionStates.push(Object.fromEntries(
          [...document.querySelectorAll('.options fieldset input[type=checkbox]')].map((box) => [box.id, box.disabled])));
      }).observe(document.body, { attributes: true, attributeFilter: ['data-state'] });
    });
    await intoOpfs(page, site);
    await OPTIONS.protection.set(page);
    await page.click('#scramble');
    await page.waitForSelector('#message[open]');
    await page.click('#message-close'); // the start question
    await page.waitForSelector('body[data-state=done]');
    await page.click('#message-close');
    const written = await fromOpfs(page);
    assert.deepEqual([...written.keys()].sort(), [...expected.pages.keys()].sort());
    for (const [name, bytes] of expected.pages) assert.ok(bytes.equals(written.get(name)), name);
    assert.ok([...expected.pages.values()].some((bytes) => bytes.includes('<span hidden> (remove this) </span>')));
    const states = await page.evaluate(() => window.optionStates);
    assert.ok(states.length > 0);
    for (const state of states) {
      assert.equal(state['opt-protect-links'], state['opt-all-addresses'], JSON.stringify(state));
      assert.equal(state['opt-protect-text'], state['opt-all-addresses'], JSON.stringify(state));
    }
    for (const id of ['#opt-protect-links', '#opt-protect-text'])
      assert.equal(await page.isDisabled(id), await page.isDisabled('#opt-all-addresses'), id);
  } finally {
    await ctx.close();
    fs.rmSync(parent, { recursive: true, force: true });
  }
});

test('a page that cannot be written, or that changed on disk after it was read, stays as it is, ' +
     'and is neither counted as changed nor put into the zip', async () => {
  const { parent, site } = makeSite(false);
  const { page, ctx } = await openApp(browser, server.origin, { query: `?seed=${SEED}` });
  try {
    await intoOpfs(page, site);
    // index.html refuses to be written; another program rewrites people.html between the
    // scramble's read and its write.
    await page.evaluate(() => {
      const proto = FileSystemFileHandle.prototype;
      const { createWritable, getFile } = proto;
      const reads = new Map();
      proto.createWritable = function (...args) {
        if (this.name === 'index.html') return Promise.reject(new DOMException('disk full', 'QuotaExceededError'));
        return createWritable.apply(this, args);
      };
      proto.getFile = async function () {
        const count = (reads.get(this.name) ?? 0) + 1;
        reads.set(this.name, count);
        if (this.name === 'people.html' && count === 2) {
          const other = await createWritable.call(this);
          await other.write('<p>written by someone else</p>');
          await other.close();
        }
        return getFile.call(this);
      };
    });
    await page.click('#scramble');
    await page.click('#message-close'); // the start question
    await page.waitForSelector('body[data-state=done]');
    assert.match(await page.textContent('#message-text'), /^Some files could not be processed!/);
    assert.match(await page.textContent('#message-text'), /Failed files: 3$/); // and lossy.html
    const failures = await page.$$eval('#failures li', (items) => items.map((li) => li.textContent));
    // The browser's reason in the app's words ("disk full" is the browser's).
    assert.deepEqual(failures, [
      'site/index.html: could not be written (No space left on device): the page was left unchanged',
      'site/lossy.html: cannot be read without loss: browsers do not read the encoding it declares',
      'site/team/people.html: the page was changed by someone else after it was read: the page was left unchanged',
    ]);
    await page.click('#message-close');
    const after = await fromOpfs(page);
    assert.ok(after.get('site/index.html').equals(fs.readFileSync(path.join(site, 'index.html'))));
    assert.equal(after.get('site/team/people.html').toString(), '<p>written by someone else</p>');
    assert.ok(!after.get('site/kontakt.htm').equals(fs.readFileSync(path.join(site, 'kontakt.htm'))));
    // Only the pages written stand: the zip unpacked over the folder undoes no other change.
    const written = [...after].filter(([name, bytes]) => name !== 'site/team/people.html' &&
                                      !bytes.equals(fs.readFileSync(path.join(site, name.slice(5)))))
      .map(([name]) => name).sort();
    assert.deepEqual(written, ['site/cyrillic/privet.html', 'site/kontakt.htm']);
    assert.match(await page.textContent('#summary'), /Changed pages: 2\nPages written: 2$/);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
    const zip = unzipSync(new Uint8Array(fs.readFileSync(await download.path())));
    assert.deepEqual(Object.keys(zip).sort(), written);
    for (const name of written) assert.ok(Buffer.from(zip[name]).equals(after.get(name)), name);
  } finally {
    await ctx.close();
    fs.rmSync(parent, { recursive: true, force: true });
  }
});

test('the zip holds exactly the changed pages, in their folders, as the native tool writes them', async () => {
  const { parent, site } = makeSite(false);
  const expected = nativeScramble(site, []);
  const { page, ctx } = await openApp(browser, server.origin, { query: `?seed=${SEED}` });
  try {
    await loadFolder(page, site);
    await runAndWait(page, '#scramble');
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
    assert.equal(download.suggestedFilename(), 'veilpost-pages.zip');
    const zip = unzipSync(new Uint8Array(fs.readFileSync(await download.path())));
    const changed = expected.report.written.map((p) => `site/${path.relative(expected.copy, p)}`).sort();
    assert.ok(changed.includes('site/cyrillic/privet.html'));
    assert.deepEqual(Object.keys(zip).sort(), changed);
    for (const name of changed) assert.ok(Buffer.from(zip[name]).equals(expected.pages.get(name)), name);
  } finally {
    await ctx.close();
    fs.rmSync(parent, { recursive: true, force: true });
  }
});

test('without the File System Access API the zip is the way out, and the page says so', async () => {
  const ctx = await browser.newContext();
  await ctx.addInitScript(() => Object.defineProperty(window, 'showDirectoryPicker', { value: undefined }));
  const page = await ctx.newPage();
  try {
    await page.goto(`${server.origin}/index.html`);
    await page.waitForSelector('body[data-engine=ready]');
    assert.equal(await page.isVisible('#open-folder'), false);
    assert.equal(await page.textContent('#folder-note'),
                 'This browser cannot write into folders: download the changed pages as a zip instead.');
  } finally {
    await ctx.close();
  }
});

test('speaks German by the browser\'s language, and switches', async () => {
  const { parent, site } = makeSite(false);
  const { page, ctx } = await openApp(browser, server.origin, { locale: 'de-DE', query: `?seed=${SEED}` });
  try {
    assert.equal(await page.getAttribute('html', 'lang'), 'de');
    assert.equal(await page.textContent('#scramble'), 'Kodieren');
    assert.equal(await page.textContent('label[for=add-folder]'), 'Ordner hinzufügen');
    await loadFolder(page, site);
    assert.match(await page.textContent('#file-list-caption'), /^Zu durchsuchende Dateien \[\d+\]$/);
    await page.check('#test-mode');
    const message = await runAndWait(page, '#scramble');
    assert.equal(message.title, 'Fertig');
    assert.match(message.text, /^Einige Dateien konnten nicht bearbeitet werden!\n\nStatistik:/);
    const rows = (await page.evaluate(() => window.veilpostApp.rows())).map((row) => row.cells[0]);
    assert.ok(rows.some((file) => file.endsWith('(Ersetztes Textfragment)')));
    assert.ok(rows.some((file) => file.endsWith('(Weiterhin lesbar)')));
    // The engine's reasons speak German too.
    const failures = await page.$$eval('#failures li', (items) => items.map((li) => li.textContent));
    assert.deepEqual(failures, ['site/lossy.html: lässt sich nicht ohne Verlust lesen: Browser lesen die angegebene Kodierung nicht']);
    // Switched, every text follows, the rows too; the choice is kept for the next visit.
    await page.selectOption('#language', 'en');
    assert.equal(await page.getAttribute('html', 'lang'), 'en');
    assert.equal(await page.textContent('#scramble'), 'Scramble');
    assert.match(await page.textContent('#summary'), /^Some files could not be processed!/);
    const english = (await page.evaluate(() => window.veilpostApp.rows())).map((row) => row.cells[0]);
    assert.ok(english.some((file) => file.endsWith('(Replaced text fragment)')));
    await page.reload();
    await page.waitForSelector('body[data-engine=ready]');
    assert.equal(await page.textContent('#scramble'), 'Scramble');
  } finally {
    await ctx.close();
    fs.rmSync(parent, { recursive: true, force: true });
  }
});

// The focused element, and whether its focus is drawn.
const focused = (page) => page.evaluate(() => {
  const element = document.activeElement;
  const style = getComputedStyle(element);
  const label = element.id && document.querySelector(`label[for="${element.id}"]`);
  const drawn = style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) > 0;
  const labelDrawn = label && getComputedStyle(label).outlineStyle !== 'none';
  return { id: element.id || element.tagName, drawn: Boolean(drawn || labelDrawn) };
});

async function tabTo(page, id) {
  for (let i = 0; i < 80; i++) {
    await page.keyboard.press('Tab');
    const now = await focused(page);
    if (now.id === 'BODY') continue; // past the last control, on the way round to the first
    assert.ok(now.drawn, `no visible focus on #${now.id}`);
    if (now.id === id) return;
  }
  assert.fail(`#${id} not reached by Tab`);
}

test('a whole scramble by keyboard alone, with visible focus at every step', async () => {
  const { parent, site } = makeSite(false);
  const { page, ctx } = await openApp(browser, server.origin, { query: `?seed=${SEED}` });
  try {
    await tabTo(page, 'add-folder');
    // Space opens the folder picker. On a loaded machine headless Chromium has been seen to drop
    // the first request for it now and then: the key is pressed once more before giving up.
    const choose = () => Promise.all([page.waitForEvent('filechooser', { timeout: 8000 }),
                                      page.keyboard.press('Space')]);
    const [chooser] = await choose().catch(choose);
    await chooser.setFiles(site);
    await page.waitForFunction(() => document.querySelector('#file-list').options.length > 0);
    await tabTo(page, 'opt-all-links');
    await page.keyboard.press('Space');
    assert.equal(await page.isChecked('#opt-all-links'), true);
    await tabTo(page, 'scramble');
    await page.keyboard.press('Enter');
    await page.waitForSelector('body[data-state=done]');
    assert.equal((await focused(page)).id, 'message-close');
    await page.keyboard.press('Enter');
    assert.equal(await page.isVisible('#message'), false);
    // The list by arrow keys, its details by Enter, closed by Escape.
    await tabTo(page, 'rows');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    assert.equal(await page.getAttribute('#rows-body tr[data-index="1"]', 'aria-selected'), 'true');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#row-details[open]');
    assert.equal(await page.inputValue('#detail-old'), await page.textContent('#rows-body tr[data-index="1"] td:nth-child(2)'));
    await page.keyboard.press('Escape');
    assert.equal(await page.isVisible('#row-details'), false);
    await tabTo(page, 'download');
    const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Enter')]);
    assert.equal(download.suggestedFilename(), 'veilpost-pages.zip');
  } finally {
    await ctx.close();
    fs.rmSync(parent, { recursive: true, force: true });
  }
});

test('Escape cancels a run: pages done are kept, the rest untouched', async () => {
  const parent = tempDir('many');
  const site = path.join(parent, 'site');
  fs.mkdirSync(site);
  const body = '<p>write to <a href="mailto:a@example.org">a@example.org</a></p>\n'.repeat(50);
  for (let i = 0; i < 150; i++) fs.writeFileSync(path.join(site, `${String(i).padStart(3, '0')}.html`), body);
  const { page, ctx } = await openApp(browser, server.origin);
  try {
    await intoOpfs(page, site);
    await page.click('#scramble');
    await page.click('#message-close'); // the start question
    await page.waitForFunction(() => document.querySelector('#progress').value >= 3);
    await page.keyboard.press('Escape');
    await page.waitForSelector('body[data-state=done]');
    assert.equal(await page.textContent('#message-title'), 'Operation cancelled');
    assert.equal(await page.textContent('#message-text'), 'Operation cancelled by user!');
    const pages = await fromOpfs(page);
    const original = Buffer.from(body);
    const changed = [...pages.values()].filter((bytes) => !bytes.equals(original)).length;
    assert.ok(changed >= 3 && changed < 150, `${changed} pages changed`);
    const summary = await page.textContent('#summary');
    assert.match(summary, new RegExp(`Pages written: ${changed}$`));
  } finally {
    await ctx.close();
    fs.rmSync(parent, { recursive: true, force: true });
  }
});

test('axe-core finds no violations, at rest, after a run, in a dialog, in German, on a phone', async () => {
  const axe = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
  const { parent, site } = makeSite(false);
  // The page's policy admits only its own scripts: axe comes in past it.
  const { page, ctx } = await openApp(browser, server.origin, { bypassCSP: true, query: `?seed=${SEED}` });
  const check = async (state) => {
    await page.evaluate(axe);
    const result = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
    const found = result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
    assert.deepEqual(found, [], state);
  };
  try {
    await check('at rest');
    await loadFolder(page, site);
    await page.check('#test-mode');
    await page.click('#scramble');
    await page.waitForSelector('body[data-state=done]');
    await check('closing message');
    await page.click('#message-close');
    await page.click('#rows-body tr[data-index="0"]');
    await check('after a run');
    await page.click('#details');
    await check('details');
    await page.keyboard.press('Escape');
    await page.selectOption('#language', 'de');
    await check('German');
    await page.setViewportSize({ width: 390, height: 844 });
    await check('phone');
  } finally {
    await ctx.close();
    fs.rmSync(parent, { recursive: true, force: true });
  }
});
