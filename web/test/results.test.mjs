// What the web app's results say, in Headless Chromium: a folder added and then opened to be
// rewritten, pages known by their path, a page gone by the time it is read, reasons in the
// language of the moment and in the app's own words, the seed read as --seed reads it, and the
// zip made off the page's thread.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { unzipSync } from 'fflate';
import {
  fromOpfs, intoOpfs, launch, loadFolder, makeSite, native, nativeCli, nativeScramble, openApp,
  pagesUnder, runAndWait, SEED, serve, tempDir,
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

const failures = (page) => page.$$eval('#failures li', (items) => items.map((li) => li.textContent));

test('a folder added, then opened to rewrite in place, is rewritten in place', async () => {
  const { parent, site } = makeSite(false);
  const expected = nativeScramble(site, []);
  const { page, ctx } = await openApp(browser, server.origin, { query: `?seed=${SEED}` });
  try {
    await loadFolder(page, site);
    await intoOpfs(page, site);
    const listed = await page.$$eval('#file-list option', (list) => list.map((o) => o.textContent));
    assert.deepEqual(listed, pagesUnder(site).map((p) => `site/${p}`));
    assert.equal(await page.isHidden('#list-note'), true); // the opened folder's pages replace them
    await page.click('#scramble');
    await page.waitForSelector('#message[open]');
    assert.equal(await page.textContent('#message-text'), 'Do you really want to process selected files?');
    await page.click('#message-close');
    await page.waitForSelector('body[data-state=done]');
    await page.click('#message-close');
    const changed = expected.report.written.length;
    assert.ok(changed > 0);
    assert.match(await page.textContent('#summary'), new RegExp(`Changed pages: ${changed}\\nPages written: ${changed}$`));
    const written = await fromOpfs(page);
    for (const [name, bytes] of expected.pages) assert.ok(bytes.equals(written.get(name)), name);
  } finally {
    await ctx.close();
    fs.rmSync(parent, { recursive: true, force: true });
  }
});

test('pages are known by their path: the same path twice is said, rows and details name the path', async () => {
  const { parent, site } = makeSite(false);
  const { page, ctx } = await openApp(browser, server.origin, { query: `?seed=${SEED}` });
  try {
    // a/index.html, then b/index.html, by "Add files": the browser gives the name alone.
    const link = (who) => Buffer.from(`<a href="mailto:${who}@example.org">${who}</a>\n`);
    await page.setInputFiles('#add-files', { name: 'index.html', mimeType: 'text/html', buffer: link('a') });
    assert.equal(await page.isHidden('#list-note'), true);
    await page.setInputFiles('#add-files', { name: 'index.html', mimeType: 'text/html', buffer: link('b') });
    assert.deepEqual(await page.$$eval('#file-list option', (list) => list.map((o) => o.textContent)), ['index.html']);
    assert.equal(await page.textContent('#list-note'),
                 'Already in the list under the same path, not added again: index.html. "Add files" knows ' +
                 'a page by its file name alone: to keep pages of the same name apart, add their folders.');
    await page.selectOption('#language', 'de');
    assert.match(await page.textContent('#list-note'), /^Schon unter demselben Pfad in der Liste, nicht noch einmal hinzugefügt: index\.html\./);
    await page.selectOption('#language', 'en');
    await page.click('#remove-all');
    assert.equal(await page.isHidden('#list-note'), true);

    // Two pages named people.html in different folders: each row names its page by its path.
    fs.mkdirSync(path.join(site, 'board'));
    fs.copyFileSync(path.join(site, 'team/people.html'), path.join(site, 'board/people.html'));
    await loadFolder(page, site);
    await page.check('#test-mode');
    await runAndWait(page, '#scramble');
    const rows = await page.evaluate(() => window.veilpostApp.rows());
    for (const row of rows) {
      assert.ok(row.cells[0].startsWith(row.kind === 'failed-file' ? `Failed file: '${row.path}'` : row.path),
                row.cells[0]);
    }
    const files = rows.map((row) => row.cells[0]);
    assert.ok(files.includes('site/board/people.html') && files.includes('site/team/people.html'));
    const index = rows.findIndex((row) => row.path === 'site/board/people.html');
    await page.focus('#rows');
    await page.keyboard.press('Home');
    for (let i = 0; i < index; i++) await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    assert.equal(await page.inputValue('#detail-file'), 'site/board/people.html');
  } finally {
    await ctx.close();
    fs.rmSync(parent, { recursive: true, force: true });
  }
});

test('a page gone by the time it is read counts as searched and failed, as the native tool counts it', async () => {
  const { parent, site } = makeSite(false);
  const expected = nativeScramble(site, ['--dry-run']).report.statistics;
  const { page, ctx } = await openApp(browser, server.origin, { query: `?seed=${SEED}`, locale: 'de-DE' });
  try {
    await intoOpfs(page, site);
    // about.html is listed, then taken away before the run reads it.
    await page.evaluate(async () => {
      const siteDir = await (await navigator.storage.getDirectory()).getDirectoryHandle('site');
      await siteDir.removeEntry('about.html');
    });
    const about = native(['scramble', '--seed', SEED, '--dry-run'], path.join(site, 'about.html')).statistics;
    await page.check('#test-mode');
    await runAndWait(page, '#scramble');
    const statistics = await page.evaluate(() => window.veilpostApp.lastStatistics());
    assert.deepEqual(statistics, {
      searchedFiles: expected.searchedFiles,
      replacedTags: expected.replacedTags - about.replacedTags,
      replacedTexts: expected.replacedTexts - about.replacedTexts,
      alreadyScrambledTags: expected.alreadyScrambledTags - about.alreadyScrambledTags,
      otherTags: expected.otherTags - about.otherTags,
      failedFiles: expected.failedFiles + 1,
    });
    const rows = await page.evaluate(() => window.veilpostApp.rows());
    assert.deepEqual(rows.filter((row) => row.kind === 'missing-file').map((row) => row.cells[0]),
                     ["Datein nicht gefunden: 'site/about.html'"]);
    // Said by the app in the page's language, not by the browser.
    assert.deepEqual(await failures(page), [
      'site/about.html: Datei oder Verzeichnis nicht gefunden',
      'site/lossy.html: lässt sich nicht ohne Verlust lesen: Browser lesen die angegebene Kodierung nicht',
    ]);
    await page.selectOption('#language', 'en');
    assert.deepEqual(await failures(page), [
      'site/about.html: No such file or directory',
      'site/lossy.html: cannot be read without loss: browsers do not read the encoding it declares',
    ]);
  } finally {
    await ctx.close();
    fs.rmSync(parent, { recursive: true, force: true });
  }
});

test('the reasons of a run follow the language switch, the browser\'s and the engine\'s alike', async () => {
  const { parent, site } = makeSite(false);
  const { page, ctx } = await openApp(browser, server.origin, { query: `?seed=${SEED}` });
  try {
    await intoOpfs(page, site);
    await page.evaluate(() => {
      const proto = FileSystemFileHandle.prototype;
      const { createWritable } = proto;
      proto.createWritable = function (...args) {
        if (this.name === 'index.html') return Promise.reject(new DOMException('disk full', 'QuotaExceededError'));
        if (this.name === 'kontakt.htm') return Promise.reject(new DOMException('locked', 'NoModificationAllowedError'));
        return createWritable.apply(this, args);
      };
    });
    await page.click('#scramble');
    await page.click('#message-close'); // the start question
    await page.waitForSelector('body[data-state=done]');
    await page.click('#message-close');
    const english = [
      'site/index.html: could not be written (No space left on device): the page was left unchanged',
      'site/kontakt.htm: the page is locked by another program: the page was left unchanged',
      'site/lossy.html: cannot be read without loss: browsers do not read the encoding it declares',
    ];
    assert.deepEqual(await failures(page), english);
    await page.selectOption('#language', 'de');
    assert.deepEqual(await failures(page), [
      'site/index.html: konnte nicht geschrieben werden (Kein Platz mehr auf dem Gerät): die Seite blieb unverändert',
      'site/kontakt.htm: die Seite ist von einem anderen Programm gesperrt: die Seite blieb unverändert',
      'site/lossy.html: lässt sich nicht ohne Verlust lesen: Browser lesen die angegebene Kodierung nicht',
    ]);
    await page.selectOption('#language', 'en');
    assert.deepEqual(await failures(page), english);
  } finally {
    await ctx.close();
    fs.rmSync(parent, { recursive: true, force: true });
  }
});

test('an engine that cannot be loaded is said as an error in the page\'s language, never as a result', async () => {
  // A host whose policy forbids compiling WebAssembly.
  const strict = await serve(undefined, "default-src 'self'");
  const ctx = await browser.newContext({ locale: 'de-DE' });
  const page = await ctx.newPage();
  try {
    await page.goto(`${strict.origin}/index.html`);
    await page.waitForSelector('body[data-engine=failed]');
    const status = '#engine-status';
    assert.equal(await page.getAttribute(status, 'class'), 'status error');
    assert.equal(await page.textContent(status),
                 "Die Engine ließ sich nicht laden: dieser Browser führt für diese Seite kein WebAssembly aus " +
                 "(ein Webserver, der eine Content-Security-Policy sendet, muss 'wasm-unsafe-eval' erlauben)");
    await page.fill('#encode-in', 'mailto:ana@example.org');
    await page.waitForTimeout(300);
    assert.equal(await page.inputValue('#encode-out'), '');
    assert.doesNotMatch(await page.textContent('body'), /Aborted|CompileError/);
    await page.selectOption('#language', 'en');
    assert.match(await page.textContent(status), /^The engine could not be loaded: this browser runs no WebAssembly/);
    assert.equal(await page.isDisabled('#scramble'), true);
  } finally {
    await ctx.close();
    strict.close();
  }
});

test('?seed= is read as --seed reads it, and a value that is no seed is said on the page', async () => {
  const ctx = await browser.newContext({ locale: 'en-US' });
  const page = await ctx.newPage();
  const text = 'mailto:ana@example.org';
  const cli = (seed) => execFileSync(nativeCli, ['encode', '--seed', seed], { input: text }).toString().replace(/\n$/, '');
  try {
    // The native tool takes each of these; the same bytes come out.
    for (const seed of ['0x1f', '017', '-1', '18446744073709551616', ' 5', '+5']) {
      await page.goto(`${server.origin}/index.html?seed=${encodeURIComponent(seed)}`);
      await page.waitForSelector('body[data-engine=ready]');
      assert.equal(await page.isHidden('#seed-note'), true, seed);
      await page.fill('#encode-in', text);
      await page.waitForFunction((want) => document.querySelector('#encode-out').value === want, cli(seed));
    }
    // And refuses these: the page says so, and mixes at random.
    for (const seed of ['abc', '5 ', '08', '1e3']) {
      assert.throws(() => cli(seed), seed);
      await page.goto(`${server.origin}/index.html?seed=${encodeURIComponent(seed)}`);
      await page.waitForSelector('body[data-engine=ready]');
      assert.equal(await page.textContent('#seed-note'),
                   `"${seed}" in the address is not a seed (a whole number from 0 to 18446744073709551615): ` +
                   'the mixed method chooses at random.');
    }
    await page.selectOption('#language', 'de');
    assert.match(await page.textContent('#seed-note'), /^"1e3" in der Adresse ist kein Startwert/);
  } finally {
    await ctx.close();
  }
});

test('a seed past 2^64 - 1 scrambles pages as the native tool does, instead of failing them', async () => {
  const { parent, site } = makeSite(false);
  const seed = '18446744073709551616';
  const copy = path.join(parent, 'kontakt.htm');
  fs.copyFileSync(path.join(site, 'kontakt.htm'), copy);
  execFileSync(nativeCli, ['scramble', '--quiet', '--seed', seed, copy]);
  const { page, ctx } = await openApp(browser, server.origin, { query: `?seed=${seed}` });
  try {
    await page.setInputFiles('#add-files', path.join(site, 'kontakt.htm'));
    await runAndWait(page, '#scramble');
    assert.equal((await page.evaluate(() => window.veilpostApp.lastStatistics())).failedFiles, 0);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
    const zip = unzipSync(new Uint8Array(fs.readFileSync(await download.path())));
    assert.ok(Buffer.from(zip['kontakt.htm']).equals(fs.readFileSync(copy)));
  } finally {
    await ctx.close();
    fs.rmSync(parent, { recursive: true, force: true });
  }
});

test('the zip is made off the page\'s thread, with progress, and holds the page', async () => {
  // A large page of text that deflates slowly, with an address in it.
  const letters = 'abcdefghijklmnopqrstuvwxyz  \n';
  const noise = Buffer.from(Array.from(randomBytes(12 << 20), (b) => letters.charCodeAt(b % letters.length)));
  const big = Buffer.concat([Buffer.from('<p><a href="mailto:ana@example.org">ana</a></p>\n'), noise]);
  const folder = tempDir('big');
  const input = path.join(folder, 'big.html');
  const expected = path.join(folder, 'expected.html');
  fs.writeFileSync(input, big);
  fs.writeFileSync(expected, big);
  execFileSync(nativeCli, ['scramble', '--quiet', '--seed', SEED, expected]);
  const { page, ctx } = await openApp(browser, server.origin, { query: `?seed=${SEED}` });
  try {
    await page.setInputFiles('#add-files', input);
    await runAndWait(page, '#scramble');
    // What the page showed while the zip was made, sampled by a timer of its own thread: the
    // progress moving there is the thread answering meanwhile (making the zip on it froze it).
    await page.evaluate(() => {
      const seen = { packing: [] };
      window.zipWatch = seen;
      seen.timer = setInterval(() => {
        if (document.body.dataset.zip === 'packing')
          seen.packing.push([document.querySelector('#progress-caption').textContent, document.querySelector('#progress').value]);
      }, 10);
    });
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
    const seen = await page.evaluate(() => { clearInterval(window.zipWatch.timer); return window.zipWatch; });
    const moving = new Set(seen.packing.filter(([caption]) => caption === 'Packing the zip ...').map(([, value]) => value));
    assert.ok(moving.size >= 3, JSON.stringify([...moving]));
    assert.equal(await page.getAttribute('body', 'data-zip'), 'idle');
    assert.equal(await page.isDisabled('#download'), false);
    const zip = unzipSync(new Uint8Array(fs.readFileSync(await download.path())));
    assert.deepEqual(Object.keys(zip), ['big.html']);
    assert.ok(Buffer.from(zip['big.html']).equals(fs.readFileSync(expected)));
  } finally {
    await ctx.close();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
