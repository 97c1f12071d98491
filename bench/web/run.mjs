// The web app's test mode over a generated site in headless Chromium, beside the native tool's
// dry run on the same pages: the whole run as a user has it (reading the picked files, the
// engine in its worker, the audit of every page, the list of replacements), from the Scramble
// button to the closing message.
// Usage: node bench/web/run.mjs SITE_FOLDER [RUNS]     (after scripts/build-web.sh and
//        build/bench/veilpost_make_site SITE_FOLDER 2000)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { launch, nativeCli, openApp, serve } from '../../web/test/support.mjs';

const [site, runs = '3'] = process.argv.slice(2);
const count = Number(runs);
const pages = fs.readdirSync(site, { recursive: true }).filter((name) => /\.html?$/.test(name)).length;
const median = (times) => times.sort((a, b) => a - b)[Math.floor(times.length / 2)];

const server = await serve();
const browser = await launch();
const browserTimes = [];
try {
  for (let i = 0; i < count; i++) {
    const { page, ctx } = await openApp(browser, server.origin, { query: '?seed=1' });
    await page.setInputFiles('#add-folder', path.resolve(site));
    await page.check('input[name=targets][value=both]');
    await page.check('#test-mode');
    const start = performance.now();
    await page.click('#scramble');
    await page.waitForSelector('body[data-state=done]', { timeout: 600_000 });
    browserTimes.push((performance.now() - start) / 1000);
    const rows = await page.$eval('#rows-caption', (caption) => caption.textContent);
    if (i === 0) console.log(`${pages} pages; the app's list: ${rows}`);
    await ctx.close();
  }
} finally {
  await browser.close();
  server.close();
}

const nativeTimes = (jobs) => median(Array.from({ length: count }, () => {
  const start = performance.now();
  execFileSync(nativeCli, ['scramble', '--quiet', '--dry-run', '--targets', 'both', '--seed', '1',
                           '--jobs', jobs, site]);
  return (performance.now() - start) / 1000;
}));
const web = median(browserTimes);
const one = nativeTimes('1');
const two = nativeTimes('2');
console.log(`web app, test mode (Chromium): ${web.toFixed(2)} s  (median of ${count})`);
console.log(`veilpost-cli --dry-run -j 1:   ${one.toFixed(2)} s  (web ${(web / one).toFixed(1)}x)`);
console.log(`veilpost-cli --dry-run -j 2:   ${two.toFixed(2)} s  (web ${(web / two).toFixed(1)}x)`);
