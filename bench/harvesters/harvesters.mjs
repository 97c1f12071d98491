// The harvesters that read a page's text in node: each takes the page as text and gives the
// addresses it reads, lower-cased and without duplicates. The Chromium ones are in browser.mjs.
import { social } from '@crawlee/utils';
import * as cheerio from 'cheerio';
import { decodeHTML } from 'entities';
import { extractEmail } from 'extract-email-address';
import { convert } from 'html-to-text';
import { JSDOM, VirtualConsole } from 'jsdom';
import { parse } from 'node-html-parser';
import { addressesOf, findAddresses, percentDecode } from './addresses.mjs';

const lowerCased = (addresses) => new Set([...addresses].map((address) => address.toLowerCase()));

function cheerioReading(html, { decode }) {
  const $ = cheerio.load(html);
  const body = $('body');
  const text = body.length ? body.text() : $.root().text();
  const targets = $('a[href]').map((_, a) => $(a).attr('href')).get();
  return addressesOf([text], targets, { decode });
}

function nodeHtmlParserReading(html) {
  const root = parse(html);
  const body = root.querySelector('body') ?? root;
  const targets = root.querySelectorAll('a[href]').map((a) => a.getAttribute('href'));
  return addressesOf([body.text], targets, { decode: false });
}

// Without scripts or resources, as a scraper runs it; its own complaints about the page's CSS
// are not the bench's business.
function jsdomReading(html) {
  const dom = new JSDOM(html, { url: 'http://page.bench.test/', virtualConsole: new VirtualConsole() });
  const { document } = dom.window;
  const text = (document.body ?? document.documentElement)?.textContent ?? '';
  const targets = [...document.querySelectorAll('a[href]')].map((a) => a.href);
  dom.window.close();
  return addressesOf([text], targets, { decode: false });
}

// kind: raw (searches the bytes), decoded (references decoded, then a pattern), parser.
export const nodeHarvesters = [
  { name: 'get-emails', kind: 'raw', read: (html) => findAddresses(html) },
  { name: 'extract-email-address', kind: 'raw',
    read: (html) => lowerCased(extractEmail(html).map(({ email }) => email)) },
  { name: 'entities decodeHTML + get-emails', kind: 'decoded', read: (html) => findAddresses(decodeHTML(html)) },
  { name: 'entities + %-decoding + get-emails', kind: 'decoded',
    read: (html) => findAddresses(percentDecode(decodeHTML(html))) },
  { name: '@crawlee/utils social.parseHandlesFromHtml', kind: 'parser',
    read: (html) => lowerCased(social.parseHandlesFromHtml(html).emails) },
  { name: 'cheerio body text + mailto', kind: 'parser', read: (html) => cheerioReading(html, { decode: false }) },
  { name: 'cheerio body text + mailto %-decoded', kind: 'parser', read: (html) => cheerioReading(html, { decode: true }) },
  { name: 'node-html-parser text + hrefs', kind: 'parser', read: nodeHtmlParserReading },
  { name: 'html-to-text + get-emails', kind: 'parser', read: (html) => findAddresses(convert(html, { wordwrap: false })) },
  { name: 'jsdom textContent + a.href', kind: 'parser', read: jsdomReading },
];
