// Debian's Chromium, driven by playwright-core: one browser for the whole run, a context with
// JavaScript and one without, and a pool of tabs. It reads a page the way the Chromium
// harvesters do and the way a person gets it.
import http from 'node:http';
import { chromium } from 'playwright-core';
import { addressesOf, isMailto, percentDecode } from './addresses.mjs';

export const browserPath = process.env.VEILPOST_CHROMIUM ?? '/usr/bin/chromium';
const LOAD_TIMEOUT = 30_000;

// Pages with clocks or random content read the same on every load.
const SAME_EVERY_LOAD = `(() => {
  let seed = 1;
  Math.random = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
})();`;

// What a loaded page holds: its serialized markup, shown text, the targets of its links (a
// alone, and a with area), and with `person` the text select-all copies.
function snapshot(person) {
  const root = document.documentElement;
  const hrefs = (selector) => [...document.querySelectorAll(selector)].map((link) => link.href);
  let copy = '';
  if (person && root) {
    document.execCommand('selectAll');
    copy = getSelection().toString();
    getSelection().removeAllRanges();
  }
  return {
    html: root ? root.outerHTML : '',
    text: root ? root.innerText : '',
    anchors: hrefs('a[href]'),
    links: hrefs('a[href], area[href]'),
    copy,
    charset: document.characterSet,
  };
}

// The accessible names of the page's links in page order, from Chromium's accessibility tree.
async function linkNames(cdp) {
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  return nodes.filter((node) => !node.ignored && node.role?.value === 'link').map((node) => node.name?.value ?? '');
}

// A link's target as the mail client or the browser receives it: a mailto: target
// percent-decoded, any other as the browser resolved it.
export const receivedTarget = (href) => (isMailto(href) ? percentDecode(href) : href);

// Where a page is served: the same place on every load, so that its relative links resolve
// alike for every writing of it.
const pagePath = (name) => `/${name.split(/[\\/]/).map((part) => part.replace(/[^\w.-]/g, '_')).join('/')}`;

// Nothing a page refers to is there (its images, style sheets, scripts, frames): the policy
// stops the browser from asking for it, which a page's own scripts and styles still run under.
const NOTHING_FETCHED = "default-src 'none'; script-src 'unsafe-inline' 'unsafe-eval'; style-src 'unsafe-inline'; img-src data:; font-src data:";

// Serves the pages the bench loads from memory on the loopback address, each under its own
// path; anything else a page asks for is not there.
async function pageServer() {
  const served = new Map();
  const server = http.createServer((request, response) => {
    const page = served.get(request.url);
    if (!page) return response.writeHead(404).end();
    response.writeHead(200, {
      'content-type': page.contentType ?? 'text/html', 'cache-control': 'no-store', 'content-security-policy': NOTHING_FETCHED,
    }).end(page.bytes);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { served, origin: `http://127.0.0.1:${server.address().port}`, close: () => server.close() };
}

// A fresh browser (playwright gives it a new profile folder of its own) with `tabs` pairs of
// tabs, one tab with JavaScript and one without in each. No host but the page server resolves,
// so a page's links to other sites fail at once.
export async function openBrowser(tabs) {
  const server = await pageServer();
  const browser = await chromium.launch({
    executablePath: browserPath, headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-first-run',
           '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'],
  });
  const on = await browser.newContext({ javaScriptEnabled: true, locale: 'en-US' });
  const off = await browser.newContext({ javaScriptEnabled: false, locale: 'en-US' });
  for (const ctx of [on, off]) {
    await ctx.clock.setFixedTime(new Date('2024-06-01T12:00:00Z'));
    await ctx.addInitScript(SAME_EVERY_LOAD);
  }

  const newTab = async (ctx) => {
    const page = await ctx.newPage();
    page.on('dialog', (dialog) => dialog.dismiss().catch(() => {}));
    // A page's pop-ups are not read.
    page.on('popup', (popup) => popup.close().catch(() => {}));
    return page;
  };
  const free = [];
  for (let i = 0; i < tabs; i++) {
    const tab = { on: await newTab(on), off: await newTab(off) };
    tab.cdp = await on.newCDPSession(tab.on);
    free.push(tab);
  }
  const waiting = [];
  const acquire = () => (free.length ? Promise.resolve(free.pop()) : new Promise((resolve) => waiting.push(resolve)));
  const release = (tab) => (waiting.length ? waiting.shift()(tab) : free.push(tab));

  async function load(tab, page, where, person) {
    // Without scripts nothing changes the page after its markup is read.
    await page.goto(server.origin + where, { waitUntil: person ? 'load' : 'domcontentloaded', timeout: LOAD_TIMEOUT });
    const read = await page.evaluate(snapshot, person);
    if (person) read.names = read.links.length ? await linkNames(tab.cdp) : [];
    return read;
  }

  return {
    // How Chromium reads `written` ({ bytes, contentType? }) served as `name` (a path; one page
    // at a time has it), with and without JavaScript (a page that is not `scripted`, with no
    // script, noscript, event handler or javascript: URL, is the same without and is loaded
    // once): what
    // each Chromium harvester reads, and (`person`, from the load with JavaScript) what a person
    // gets. A page that does not load gives { error }.
    async read(written, name, { scripted = true } = {}) {
      const tab = await acquire();
      const where = pagePath(name);
      server.served.set(where, written);
      try {
        const [withScripts, withoutScripts] = await Promise.all([
          load(tab, tab.on, where, true), scripted ? load(tab, tab.off, where, false) : null]);
        return {
          harvested: harvestedBy(withScripts, withoutScripts ?? withScripts),
          person: {
            text: withScripts.text, copy: withScripts.copy, names: withScripts.names,
            targets: withScripts.links.map(receivedTarget),
          },
          truth: addressesOf([withScripts.text], withScripts.links, { decode: true }),
          charset: withScripts.charset,
        };
      } catch (error) {
        return { error: `chromium: ${error.message.split('\n')[0]}` };
      } finally {
        server.served.delete(where);
        release(tab);
      }
    },
    async close() {
      await browser.close();
      server.close();
    },
  };
}

// The Chromium harvesters, in the order of `chromiumHarvesters`.
export const chromiumHarvesters = [];
for (const [scripts, key] of [['on', 'withScripts'], ['off', 'withoutScripts']]) {
  chromiumHarvesters.push(
    { name: `Chromium JS ${scripts}: outerHTML + get-emails`, kind: 'browser', read: (r) => addressesOf([r[key].html], [], { decode: false }) },
    { name: `Chromium JS ${scripts}: innerText + get-emails`, kind: 'browser', read: (r) => addressesOf([r[key].text], [], { decode: false }) },
    { name: `Chromium JS ${scripts}: a.href mailto, %-decoded`, kind: 'browser', read: (r) => addressesOf([], r[key].anchors, { decode: true }) },
  );
}

function harvestedBy(withScripts, withoutScripts) {
  const loads = { withScripts, withoutScripts };
  return chromiumHarvesters.map((harvester) => harvester.read(loads));
}
