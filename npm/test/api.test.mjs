// The package's API on small pages: what a browser reads stays, encodings and failures are
// the command line's, and wrong arguments are refused.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { nativeCli, veilpost } from './support.mjs';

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

test('protect: each level as --protect gives it, any subset in any case, undone by descramble', () => {
  const encoded = 'mailto:%61%6E%6E%61@%65%78%61%6D%70%6C%65.%6F%72%67';
  const hidden = 'anna<span hidden> (remove this) </span>@example.org';
  // The levels, and what a browser reads of the page then.
  const cases = [
    [[], page],
    [['links'], page.replace('mailto:anna@example.org', encoded)],
    [['text'], page.replace('>anna@example.org<', `>${hidden}<`)],
    [['Text', 'LINKS', 'text'], page.replace('mailto:anna@example.org', encoded)
                                    .replace('>anna@example.org<', `>${hidden}<`)],
  ];
  for (const [protect, read] of cases) {
    const out = scramblePage(page, { seed: 7, protect }).page;
    assert.equal(browserText(out), read, JSON.stringify(protect));
    assert.equal(descramblePage(out).page, page, JSON.stringify(protect));
  }
  assert.equal(scramblePage(page, { seed: 7, protect: [] }).page, scramblePage(page, { seed: 7 }).page);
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
  // The reason in German, for a German window; the command line's English by default.
  assert.equal(scramblePage(bytes, { language: 'de' }).error,
               'lässt sich nicht ohne Verlust als ISO-8859-3 lesen');
});

test('a page over 256 MiB fails as a file that large does', () => {
  const result = scramblePage(new Uint8Array((256 << 20) + 1).fill(0x20));
  assert.equal(result.changed, false);
  assert.equal(result.error, 'the page is larger than 256 MiB');
  assert.equal(result.statistics.failedFiles, 1);
});

test('a page its host could not read fails as a file the command line cannot read', () => {
  // Gone: the command line's record and statistics for a path that is not there.
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'veilpost-api-'));
  let out;
  try {
    execFileSync(nativeCli, ['scramble', '--quiet', '--report', 'json', path.join(folder, 'gone.html')]);
  } catch (error) {
    out = JSON.parse(error.stdout.toString('utf8'));
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
  const { cancelled, ...counters } = out.statistics;
  for (const run of [scramblePage, descramblePage]) {
    const gone = run(new Uint8Array(0), { readError: 'NotFoundError' });
    assert.deepEqual(gone.records, out.records.map(({ old, new: replaced, kind }) => ({ old, new: replaced, kind })));
    assert.deepEqual({ ...gone.statistics, cancelled: false }, { ...counters, cancelled: false });
    assert.equal(gone.error, undefined);
  }
  // Not allowed, or any other reason: the system's reason, in the language asked for.
  const cases = [['NotAllowedError', 'en', 'Permission denied: the page was left unchanged'],
                 ['SecurityError', 'de', 'Keine Berechtigung: die Seite blieb unverändert'],
                 ['NotReadableError', 'en', 'Input/output error: the page was left unchanged']];
  for (const [readError, language, reason] of cases) {
    const result = scramblePage(page, { readError, language });
    assert.equal(result.error, reason, readError);
    assert.equal(result.changed, false);
    // The failure row every front end shows for a page that was not read or written.
    assert.deepEqual(result.records, [{ old: '', new: reason, kind: 'failed-file' }]);
    assert.equal(result.statistics.failedFiles, 1);
  }
});

// A page in each East Asian multibyte encoding: its letters (from the rows and extensions that
// only some converters have: NEC's and IBM's, JIS X 0212, four-byte GB18030, HKSCS's letter and
// accent in one code), an address in the text and one in a link, as bytes. The last page fails
// alike everywhere: gb18030 reads 0x80 as the euro sign but writes that otherwise.
const EAST_ASIAN = [
  ['euc-kr', [0xbe, 0xc8, 0xb3, 0xe7, 0x20, 0x81, 0x41]], // 안녕 갂
  ['shift_jis', [0x83, 0x81, 0x81, 0x5b, 0x83, 0x8b, 0x20, 0x87, 0x40, 0x20, 0xfb, 0xfc]], // メール ① 髙
  ['euc-jp', [0xcf, 0xa2, 0xcd, 0xed, 0x20, 0x8f, 0xb0, 0xa1, 0x20, 0x8e, 0xb1]], // 連絡 丂 ｱ
  ['iso-2022-jp', [0x1b, 0x24, 0x42, 0x4f, 0x22, 0x4d, 0x6d, 0x1b, 0x28, 0x42, 0x20, 0x1b, 0x28,
                   0x4a, 0x5c, 0x1b, 0x28, 0x42]], // 連絡 ¥
  ['gbk', [0xd3, 0xca, 0xbc, 0xfe, 0x20, 0x80]], // 邮件 €
  ['gb18030', [0xd3, 0xca, 0xbc, 0xfe, 0x20, 0x94, 0x39, 0xfc, 0x36, 0x20, 0xa8, 0xbc]], // 邮件 😀 ḿ
  ['big5', [0xab, 0x48, 0x20, 0x88, 0x62, 0x20, 0x8b, 0xfa]], // 信 Ê̄ 𠂇
  ['gb18030', [0x80]],
];

function eastAsianPage(label, letters) {
  const ascii = (text) => [...text].map((c) => c.charCodeAt(0));
  return Uint8Array.from([...ascii(`<meta charset="${label}"><p>`), ...letters,
                          ...ascii(' a@b.de <a href="mailto:c@d.de">'), ...letters,
                          ...ascii('</a></p>\n')]);
}

// The native command line over one page in a scratch folder: its json report and the page after.
function nativeRun(args, bytes) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'veilpost-api-'));
  try {
    const file = path.join(folder, 'page.html');
    fs.writeFileSync(file, bytes);
    let out;
    try {
      out = execFileSync(nativeCli, [...args, '--quiet', '--report', 'json', file]);
    } catch (error) {
      out = error.stdout;
    }
    return { report: JSON.parse(out.toString('utf8')), page: new Uint8Array(fs.readFileSync(file)) };
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

test('pages in the East Asian multibyte encodings come out as the command line writes them',
     { skip: !fs.existsSync(nativeCli) && 'no native command line' }, () => {
  for (const [label, letters] of EAST_ASIAN) {
    const bytes = eastAsianPage(label, letters);
    const tool = nativeRun(['scramble', '--seed', '7', '--targets', 'both'], bytes);
    const result = scramblePage(bytes, { seed: 7, targets: 'both' });
    assert.equal(result.error, tool.report.failed[0]?.error, label);
    assert.equal(result.changed, tool.report.written.length === 1, label);
    assert.deepEqual(result.page, tool.page, label);
    assert.deepEqual(result.records.map((r) => [r.old, r.new, r.kind]),
                     tool.report.records.map((r) => [r.old, r.new, r.kind]), label);
    assert.deepEqual(descramblePage(result.page).page, nativeRun(['descramble'], tool.page).page,
                     label);
    const audit = nativeRun(['audit'], bytes).report;
    if (audit.failed.length > 0) {
      assert.throws(() => auditPage(bytes), { message: audit.failed[0].error }, label);
      continue;
    }
    assert.deepEqual(auditPage(bytes).map((f) => [f.line, f.column, f.text, f.reason]),
                     audit.findings.map((f) => [f.line, f.column, f.text, f.reason]), label);
  }
  assert.match(scramblePage(eastAsianPage(...EAST_ASIAN.at(-1))).error, /do not write back/);
  assert.throws(() => auditPage(eastAsianPage(...EAST_ASIAN.at(-1))), /do not write back/);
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

test('the audit fails a page it cannot read instead of finding it clean', () => {
  // Shift_JIS with one byte that is no character of it (0x81 before a blank), and a link.
  const bytes = Uint8Array.from(Buffer.from(
    '<meta charset="Shift_JIS"><p>\x81 <a href="mailto:info@example.jp">mail</a></p>', 'latin1'));
  assert.throws(() => auditPage(bytes),
                (error) => error.constructor === Error &&
                           error.message === 'cannot be read as Shift_JIS without loss');
  assert.throws(() => auditPage(bytes, { language: 'de' }),
                { message: 'lässt sich nicht ohne Verlust als Shift_JIS lesen' });
  // The same failure as a scramble gives the page.
  assert.equal(scramblePage(bytes).error, 'cannot be read as Shift_JIS without loss');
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

test('every option is checked: an unknown key or a value not of its type is a TypeError naming it', () => {
  const bytes = new TextEncoder().encode(page);
  const calls = {
    scramblePage: (options) => scramblePage(page, options),
    descramblePage: (options) => descramblePage(bytes, options),
    auditPage: (options) => auditPage(page, options),
    encode: (options) => encode('a@b.example', options),
  };
  // The function, its options, and the name the message starts with.
  const cases = [
    ['scramblePage', { Seed: 1 }, 'Seed'],
    ['scramblePage', { target: 'both' }, 'target'],
    ['scramblePage', { allLink: true }, 'allLink'],
    ['scramblePage', { methd: 'decimal' }, 'methd'],
    ['scramblePage', { text: 0 }, 'text'],
    ['scramblePage', { text: 'false' }, 'text'],
    ['scramblePage', { https: 'no' }, 'https'],
    ['scramblePage', { allAddresses: 1 }, 'allAddresses'],
    ['scramblePage', { protect: 'links' }, 'protect'],
    ['scramblePage', { protect: ['links', 'html'] }, 'protect'],
    ['scramblePage', { protect: [true] }, 'protect'],
    ['scramblePage', { protect: null }, 'protect'],
    ['scramblePage', { protect: { links: true } }, 'protect'],
    ['scramblePage', { method: 2 }, 'method'],
    ['scramblePage', { targets: null }, 'targets'],
    ['scramblePage', { seed: null }, 'seed'],
    ['scramblePage', { language: ['de'] }, 'language'],
    ['scramblePage', null, 'options'],
    ['scramblePage', 'both', 'options'],
    ['scramblePage', [], 'options'],
    ['descramblePage', { targets: 'both' }, 'targets'],
    ['descramblePage', { allLinks: 'yes' }, 'allLinks'],
    ['descramblePage', { protect: ['links'] }, 'protect'],
    ['descramblePage', null, 'options'],
    ['auditPage', { lang: 'de' }, 'lang'],
    ['auditPage', null, 'options'],
    ['encode', { seed: 1.5 }, 'seed'],
    ['encode', { targets: 'both' }, 'targets'],
    ['encode', null, 'options'],
  ];
  for (const [name, options, key] of cases) {
    assert.throws(() => calls[name](options), { name: 'TypeError', message: new RegExp(`^${key}: `) },
                  `${name}(${JSON.stringify(options)})`);
  }
  // Absent options, undefined values and names in any letter case are fine.
  assert.equal(scramblePage(page, { seed: undefined, method: 'DECIMAL', text: undefined }).changed, true);
  assert.equal(descramblePage(bytes, undefined).changed, false);
});

test('bytes come back as the type they came in: a Buffer for a Buffer', () => {
  const buffer = Buffer.from(page);
  const result = scramblePage(buffer, { seed: 1 });
  assert.equal(result.changed, true);
  assert.ok(Buffer.isBuffer(result.page));
  const plain = scramblePage(new Uint8Array(buffer), { seed: 1 }).page;
  assert.equal(Object.getPrototypeOf(plain), Uint8Array.prototype);
  assert.equal(result.page.toString('utf8'), new TextDecoder().decode(plain));
  const back = descramblePage(result.page).page;
  assert.ok(Buffer.isBuffer(back));
  assert.equal(back.toString('utf8'), page);
});

test('wrong arguments are refused', () => {
  const cases = [
    () => scramblePage(42),
    () => scramblePage(page, { method: 'rot13' }),
    () => scramblePage(page, { targets: 'ftp' }),
    () => scramblePage(page, { seed: -1 }),
    () => scramblePage(page, { seed: 1.5 }),
    () => scramblePage(page, { seed: (1n << 64n) }),
    () => scramblePage(page, { language: 'fr' }),
    () => scramblePage(page, { readError: 13 }),
    () => encode(null),
    () => auditPage({}),
  ];
  for (const call of cases) assert.throws(call, TypeError);
});
