// Screenshots of every state of the web app, in English and German, into DIR:
//   node web/tools/screenshots.mjs DIR     (scripts/web-screenshots.sh DIR builds the app first)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { appDir, launch, openApp, root, serve } from '../test/support.mjs';

const out = path.resolve(process.argv[2] ?? 'web-screenshots');
fs.mkdirSync(out, { recursive: true });

// The sample site, and a folder of many pages for a run long enough to be seen.
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'veilpost-shots-'));
const site = path.join(scratch, 'site');
fs.cpSync(path.join(root, 'examples'), site, { recursive: true });
const many = [];
const body = '<p>Write to <a href="mailto:a@example.org">a@example.org</a></p>\n'.repeat(4);
for (let i = 0; i < 300; i++) many.push([`page-${i}.html`, Buffer.from(body).toString('base64')]);

const server = await serve();
const browser = await launch();
const shots = [];
async function shot(page, name, fullPage = true) {
  const file = path.join(out, `${name}.png`);
  await page.screenshot({ path: file, fullPage });
  shots.push(file);
}

try {
  for (const locale of ['en-US', 'de-DE']) {
    const lang = locale.slice(0, 2);
    {
      const ctx = await browser.newContext({ locale, viewport: { width: 1280, height: 800 } });
      const page = await ctx.newPage();
      await page.goto(pathToFileURL(path.join(appDir, 'index.html')).href);
      await page.waitForSelector('body[data-engine=ready]');
      await page.fill('#encode-in', 'mailto:orders@harbourlane.example');
      await page.waitForFunction(() => document.querySelector('#encode-out').value !== '');
      await shot(page, `${lang}-desktop-0-opened-as-file`, false);
      await ctx.close();
    }
    for (const [size, viewport] of [['desktop', { width: 1280, height: 800 }], ['phone', { width: 390, height: 844 }]]) {
      const { page, ctx } = await openApp(browser, server.origin, { locale, viewport, query: '?seed=42' });
      const name = (state) => `${lang}-${size}-${state}`;
      await shot(page, name('1-start'), false);
      await page.fill('#encode-in', 'mailto:orders@harbourlane.example');
      await page.fill('#decode-in', '&#x6D;&#97;&#x69;&#108;&#x74;&#111;&#58;&#x61;&#64;&#x62;&#46;&#x63;');
      await page.waitForFunction(() => document.querySelector('#decode-out').value !== '');
      await page.focus('#encode-copy');
      await shot(page, name('2-single-strings'), false);
      await page.setInputFiles('#add-folder', site);
      await page.check('#test-mode');
      await page.locator('#pages-heading').scrollIntoViewIfNeeded();
      await shot(page, name('3-pages-listed'));
      await page.click('#scramble');
      await page.waitForSelector('#message[open]');
      await shot(page, name('4-closing-message'), false);
      await page.click('#message-close');
      await page.click('#rows-body tr[data-index="2"]');
      await page.click('#rows th:nth-child(1) button');
      await shot(page, name('5-results-test-mode'));
      await page.click('#rows-body tr[data-index="0"]');
      await page.click('#details');
      await shot(page, name('6-details'), false);
      await page.keyboard.press('Escape');
      // A folder opened in place (the origin-private one stands for the picker's).
      await page.evaluate(async (files) => {
        const rootDir = await navigator.storage.getDirectory();
        await rootDir.removeEntry('site', { recursive: true }).catch(() => {});
        const dir = await rootDir.getDirectoryHandle('site', { create: true });
        for (const [name, base64] of files) {
          const writable = await (await dir.getFileHandle(name, { create: true })).createWritable();
          await writable.write(Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)));
          await writable.close();
        }
        document.querySelector('#remove-all').click();
        await window.veilpostApp.useFolder(dir);
      }, many);
      await page.uncheck('#test-mode');
      await page.click('#scramble');
      await page.waitForSelector('#message[open]');
      await shot(page, name('7-start-question'), false);
      await page.click('#message-close');
      await page.waitForFunction(() => document.querySelector('#progress').value >= 5);
      await shot(page, name('8-running'), false);
      await page.keyboard.press('Escape');
      await page.waitForSelector('body[data-state=done]');
      await shot(page, name('9-cancelled'), false);
      await page.click('#message-close');
      await page.click('#scramble');
      await page.click('#message-close');
      await page.waitForSelector('body[data-state=done]');
      await page.click('#message-close');
      await page.evaluate(() => document.querySelector('#results-heading').scrollIntoView());
      await shot(page, name('10-written-in-place'), false);
      await ctx.close();
    }
  }
} finally {
  await browser.close();
  server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}
console.log(shots.join('\n'));
