// The package's API on small pages: what a browser reads stays, encodings and failures are
// the command line's, and wrong arguments are refused.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { veilpost } from './support.mjs';

const { scramblePage, descramblePage, auditPage, encode, decode } = veilpost;

// What a browser shows: the text with every numeric reference read.
function browserText(html) {
  return html.replace(/&#[xX]([0-9a-fA-F]+);|&#([0-9]+);/g,
                      (_, hex, dec) => String.fromCodePoint(parseInt(hex ?? dec, hex ? 16 : 10)));
}

const page = '<p>Write <a href="mailto:anna@example.org">anna@example.org</a> or see ' +
             '<a href="http://example.org/">example.org</a>.</p>\n';

test('a scrambled string page reads the same and hides every address', () => {
  for (const options of [{}, { targets: 'both', method: 'decimal' },
                         { targets: 'urls', method: 'hexadecimal', text: false }]) {
    const { page: out, changed, records, statistics } = scramblePage(page, { ...options, seed: 7 });
    assert.equal(changed, true);
    assert.equal(typeof out, 'string');
    assert.equal(browserText(out), page);
    assert.ok(records.length > 0 && records.every((r) => r.old && r.new && r.kind));
    assert.equal(statistics.searchedFiles, 1);
    assert.equal(statistics.failedFiles, 0);
    if (options.targets !== 'urls') assert.ok(!out.includes('anna@') && !out.includes('mailto:'));
    assert.equal(descramblePage(out).page, page);
  }
});

test('the same seed gives the same page, and records say what changed', () => {
  const a = scramblePage(page, { seed: 42n });
  assert.deepEqual(scramblePage(page, { seed: '42' }), a);
  assert.deepEqual(a.records.map((r) => [r.old, r.kind]),
                   [['mailto:anna@example.org', 'rewritten-link'],
                    ['anna@example.org', 'replaced-text']]);
  assert.equal(a.statistics.replacedTags, 1);
  assert.equal(a.statistics.replacedTexts, 1);
});

test('a page that needs no change comes back as the very same object', () => {
  const bytes = new TextEncoder().encode('<p>nothing to hide</p>');
  for (const input of ['<p>nothing to hide</p>', bytes]) {
    const result = scramblePage(input);
    assert.equal(result.changed, false);
    assert.equal(result.page, input);
    assert.equal(result.records.length, 0);
  }
});

test('bytes keep their encoding and every other byte', () => {
  // windows-1251, CR LF, no final line break.
  const text = '<meta charset="windows-1251">\r\n<p>Пишите: <a href="mailto:ivan@example.ru">Иван</a>';
  const bytes = Uint8Array.from(text, (c) => {
    const code = c.codePointAt(0);
    return code < 0x80 ? code : code - 0x410 + 0xC0; // А..я
  });
  const { page: out, changed } = scramblePage(bytes, { seed: 1 });
  assert.equal(changed, true);
  assert.ok(out instanceof Uint8Array);
  assert.equal(browserText(new TextDecoder('windows-1251').decode(out)), text);
  assert.deepEqual(descramblePage(out).page, bytes);
});

test('a string is a page already decoded, whatever it declares', () => {
  const text = '<meta charset="windows-1251"><p>Иван: ivan@example.ru</p>';
  const { page: out } = scramblePage(text, { seed: 3 });
  assert.ok(out.startsWith('<meta charset="windows-1251"><p>Иван: &#'));
  assert.equal(browserText(out), text);
});

test('a page that cannot be read without loss comes back unchanged, with the reason', () => {
  // 0xA5 is no character of ISO-8859-3.
  const bytes = Uint8Array.from([...'<meta charset="iso-8859-3"><p>a@b.de '].map((c) => c.charCodeAt(0))
                                  .concat([0xA5, 0x3C, 0x2F, 0x70, 0x3E]));
  const result = scramblePage(bytes);
  assert.equal(result.changed, false);
  assert.equal(result.page, bytes);
  assert.equal(result.error, 'cannot be read as ISO-8859-3 without loss');
  assert.equal(result.statistics.failedFiles, 1);
});

test('a page over 256 MiB fails as a file that large does', () => {
  const result = scramblePage(new Uint8Array((256 << 20) + 1).fill(0x20));
  assert.equal(result.changed, false);
  assert.equal(result.error, 'the page is larger than 256 MiB');
  assert.equal(result.statistics.failedFiles, 1);
});

test('a page in an East Asian multibyte encoding is refused whole, for now', () => {
  const bytes = new TextEncoder().encode('<meta charset="euc-kr"><p>a@b.de</p>');
  const result = scramblePage(bytes);
  assert.equal(result.page, bytes);
  assert.equal(result.error,
               'pages in EUC-KR are not read by the WebAssembly engine yet');
  assert.equal(result.statistics.failedFiles, 1);
  assert.throws(() => auditPage(bytes), /EUC-KR are not read/);
  // The reason in German, for a German window; the command line's English by default.
  assert.equal(scramblePage(bytes, { language: 'de' }).error,
               'Seiten in EUC-KR liest die WebAssembly-Engine noch nicht');
  assert.throws(() => auditPage(bytes, { language: 'de' }), /^Error: Seiten in EUC-KR/);
  assert.throws(() => scramblePage(bytes, { language: 'fr' }), TypeError);
  // Decoded by the caller, the same page is text like any other.
  assert.equal(scramblePage('<meta charset="euc-kr"><p>a@b.de</p>').changed, true);
});

test('the audit names what a harvester still reads, and why', () => {
  const findings = auditPage('<p>anna@example.org</p>\n' +
                             '<script>var m = "bob@example.org";</script>\n' +
                             "<a href='mailto:carl@example.org'>x</a>\n");
  assert.deepEqual(findings.map((f) => [f.line, f.column, f.text, f.reason]),
                   [[1, 4, 'anna@example.org', 'text-not-scrambled'],
                    [2, 18, 'bob@example.org', 'script'],
                    [3, 10, 'mailto:carl@example.org', 'single-quoted']]);
  assert.ok(findings.every((f) => f.explanation.length > 0));
  const german = auditPage('<script>var m = "bob@example.org";</script>', { language: 'de' });
  assert.equal(german[0].reason, 'script');
  assert.notEqual(german[0].explanation, findings[1].explanation);
  assert.deepEqual(auditPage(scramblePage('<p>anna@example.org</p>').page), []);
});

test('encode and decode one string of any length, as the command line does', () => {
  assert.equal(encode('mail', { method: 'decimal' }), '&#109;&#97;&#105;&#108;');
  assert.equal(encode('mail', { method: 'hexadecimal' }), '&#x6D;&#x61;&#x69;&#x6C;');
  assert.equal(encode('ab@c', { seed: 9 }), encode('ab@c', { seed: 9 }));
  assert.equal(encode('a😀', { method: 'decimal' }), '&#97;&#128512;');
  const long = 'Grüße, user.name@example.org '.repeat(5000);
  assert.equal(decode(encode(long)), long);
  assert.equal(decode('&#109;&#x61;&#105;&#108;'), 'mail');
});

test('wrong arguments are refused', () => {
  const cases = [
    () => scramblePage(42),
    () => scramblePage(page, { method: 'rot13' }),
    () => scramblePage(page, { targets: 'ftp' }),
    () => scramblePage(page, { seed: -1 }),
    () => scramblePage(page, { seed: 1.5 }),
    () => scramblePage(page, { seed: (1n << 64n) }),
    () => encode(null),
    () => auditPage({}),
  ];
  for (const call of cases) assert.throws(call, TypeError);
});
