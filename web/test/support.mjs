// What the browser tests share: the built app served from disk by a small static server on
// the loopback address, Debian's Chromium driven by playwright-core, the native tool.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const appDir = path.resolve(process.env.VEILPOST_WEB ?? path.join(root, 'build-web'));
export const nativeCli = path.resolve(process.env.VEILPOST_CLI ?? path.join(root, 'build/src/cli/veilpost-cli'));
export const browserPath = process.env.VEILPOST_CHROMIUM ?? '/usr/bin/chromium';
export const corpus = path.join(root, '../shared/corpus');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.css': 'text/css', '.wasm': 'application/wasm', '.json': 'application/json',
};

export const HOST_POLICY = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";

// Serves `folder` as any static host would: files only, nothing else, under `policy`. Resolves
// to its origin.
export function serve(folder = appDir, policy = HOST_POLICY) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    const file = path.join(folder, decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname));
    if (!file.startsWith(folder + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    // The policy a careful host sends with every file: the page's own (in its <meta>) does not
    // reach the worker, which compiles the WebAssembly and so needs 'wasm-unsafe-eval'.
    response.writeHead(200, {
      'content-type': TYPES[path.extname(file)] ?? 'application/octet-stream',
      'content-security-policy': policy,
    });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({ origin: `http://127.0.0.1:${server.address().port}`, close: () => server.close() });
    });
  });
}

// Without its sandbox: the tests run as root in CI, where Chromium refuses to start with it.
export function launch() {
  return chromium.launch({ executablePath: browserPath, headless: true,
                           args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'] });
}

// Opens the app in a new page of `browser` and waits for its engine.
export async function openApp(browser, origin, { query = '', locale = 'en-US', ...context } = {}) {
  const ctx = await browser.newContext({ locale, acceptDownloads: true, ...context });
  const page = await ctx.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error));
  await page.goto(`${origin}/index.html${query}`);
  await page.waitForSelector('body[data-engine=ready]');
  return { page, ctx, errors };
}

// Runs the native tool; its json report, parsed (exit 1, some pages failed, is expected too).
export function native(args, target) {
  let out;
  try {
    out = execFileSync(nativeCli, [...args, '--quiet', '--report', 'json', '--jobs', '1', target],
                       { maxBuffer: 1 << 30 });
  } catch (error) {
    if (error.status !== 1) throw error;
    out = error.stdout;
  }
  return JSON.parse(out.toString('utf8'));
}

export function tempDir(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `veilpost-web-${name}-`));
}

// The pages under `folder`, relative to it, sorted as the app lists them.
export function pagesUnder(folder) {
  return fs.readdirSync(folder, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile() && /\.(html?|mht(ml)?)$/i.test(entry.name))
    .map((entry) => path.relative(folder, path.join(entry.parentPath ?? entry.path, entry.name)))
    .sort();
}

// The seed the tests give the app (?seed=) and the native tool (--seed) alike.
export const SEED = '7';

export const ascii = (text) => Buffer.from(text, 'latin1');

// A page in windows-1251: Cyrillic text and a link, written back in its own encoding.
export const CYRILLIC = Buffer.concat([
  ascii('<html><head><meta charset="windows-1251"><title>'),
  Buffer.from([0xcf, 0xf0, 0xe8, 0xe2, 0xe5, 0xf2]), // Привет
  ascii('</title></head><body><p>'),
  Buffer.from([0xcf, 0xe8, 0xf8, 0xe8, 0xf2, 0xe5]), // Пишите
  ascii(': <a href="mailto:ivan@primer.example">ivan@primer.example</a></p></body></html>\n'),
]);
// A page that declares an encoding browsers refuse to read: it must fail and stay as it is.
export const LOSSY = ascii('<html><head><meta charset="iso-2022-kr"></head><body>' +
                           '<a href="mailto:kim@example.org">kim@example.org</a></body></html>\n');

// A folder "site" of the sample site, the two pages above and, with `withCorpus`, the corpus.
export function makeSite(withCorpus) {
  const parent = tempDir('site');
  const site = path.join(parent, 'site');
  fs.cpSync(path.join(root, 'examples'), site, { recursive: true });
  fs.mkdirSync(path.join(site, 'cyrillic'));
  fs.writeFileSync(path.join(site, 'cyrillic/privet.html'), CYRILLIC);
  fs.writeFileSync(path.join(site, 'lossy.html'), LOSSY);
  if (withCorpus) {
    for (const page of fs.existsSync(corpus) ? pagesUnder(corpus) : []) {
      const target = path.join(site, 'corpus', page);
      fs.mkdirSync(path.dirname(target), { recursive: true });
      fs.copyFileSync(path.join(corpus, page), target);
      fs.chmodSync(target, 0o644); // the corpus is read-only
    }
  }
  for (const entry of fs.readdirSync(site, { recursive: true }))
    if (!/\.(html?|mht(ml)?)$/i.test(entry) && fs.statSync(path.join(site, entry)).isFile())
      fs.rmSync(path.join(site, entry));
  return { parent, site };
}

// The native tool's scramble of a copy of `site`: its report and the bytes of every page.
export function nativeScramble(site, args) {
  const copy = path.join(tempDir('native'), 'site');
  fs.cpSync(site, copy, { recursive: true });
  const report = native(['scramble', '--seed', SEED, ...args], copy);
  const pages = new Map(pagesUnder(copy).map((page) => [`site/${page}`, fs.readFileSync(path.join(copy, page))]));
  return { report, pages, copy };
}

export async function loadFolder(page, folder) {
  await page.setInputFiles('#add-folder', folder);
  await page.waitForFunction(() => document.querySelector('#file-list').options.length > 0);
}

// Starts a run by its button and waits for the closing message; returns its title and text.
export async function runAndWait(page, button) {
  await page.click(button);
  await page.waitForSelector('#message[open]');
  await page.waitForSelector('body[data-state=done]');
  const message = { title: await page.textContent('#message-title'), text: await page.textContent('#message-text') };
  await page.click('#message-close');
  return message;
}

// Puts `site` into the origin-private file system as folder "site".
export async function intoOpfs(page, site) {
  const files = pagesUnder(site).map((p) => [p, fs.readFileSync(path.join(site, p)).toString('base64')]);
  await page.evaluate(async (list) => {
    const rootDir = await navigator.storage.getDirectory();
    await rootDir.removeEntry('site', { recursive: true }).catch(() => {});
    const siteDir = await rootDir.getDirectoryHandle('site', { create: true });
    for (const [name, base64] of list) {
      let dir = siteDir;
      const parts = name.split('/');
      for (const part of parts.slice(0, -1)) dir = await dir.getDirectoryHandle(part, { create: true });
      const writable = await (await dir.getFileHandle(parts.at(-1), { create: true })).createWritable();
      await writable.write(Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)));
      await writable.close();
    }
    await window.veilpostApp.useFolder(siteDir);
  }, files);
}

export async function fromOpfs(page) {
  const files = await page.evaluate(async () => {
    const out = [];
    async function walk(dir, prefix) {
      for await (const [name, handle] of dir.entries()) {
        if (handle.kind === 'directory') await walk(handle, `${prefix}/${name}`);
        else {
          const bytes = new Uint8Array(await (await handle.getFile()).arrayBuffer());
          out.push([`${prefix}/${name}`, btoa(Array.from(bytes, (b) => String.fromCharCode(b)).join(''))]);
        }
      }
    }
    await walk(await (await navigator.storage.getDirectory()).getDirectoryHandle('site'), 'site');
    return out;
  });
  return new Map(files.map(([name, base64]) => [name, Buffer.from(base64, 'base64')]));
}
