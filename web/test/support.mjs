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

// Serves `folder` as any static host would: files only, nothing else. Resolves to its origin.
export function serve(folder = appDir) {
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
      'content-security-policy': HOST_POLICY,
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
