// Veilpost's engine in WebAssembly. Every options object is checked before the engine sees it:
// a key not listed here, or a value not of its type (`text: 'false'`, `seed: null`, options
// that are null), throws a TypeError naming it.

export type Method = 'decimal' | 'hexadecimal' | 'mixed';
export type Targets = 'email' | 'urls' | 'both';
/**
 * A protection level against harvesters that read the page through an HTML parser, as the
 * command line's --protect: 'links' percent-encodes the address of a mailto: link (the mail
 * program decodes it), 'text' puts a hidden element before the "@" of an address in the text
 * (text browsers such as lynx show it as " (remove this) ").
 */
export type ProtectionLevel = 'links' | 'text';
/** A whole number from 0 to 2^64 - 1, as the command line's --seed. */
export type Seed = number | bigint | string;

export interface ScrambleOptions {
  /** How characters become references (default 'mixed'). */
  method?: Method;
  /** Which link targets: mailto: (default), http:// or both. */
  targets?: Targets;
  /** Also treat addresses written as plain text (default true). */
  text?: boolean;
  /** Treat https:// targets like http:// ones. */
  https?: boolean;
  /** Every link a browser follows, in any spelling and quoting. */
  allLinks?: boolean;
  /** Plain-text addresses whatever stands before them. */
  allAddresses?: boolean;
  /** The protection levels to add, any of them (default none: the bytes stay as before). */
  protect?: readonly ProtectionLevel[];
  /** The same page and seed give the same bytes on every run. */
  seed?: Seed;
  /** The language of `error` and notes: 'en' (the command line's, the default) or 'de'. */
  language?: Language;
  /**
   * The host could not read the page: the name of the error it met ('NotFoundError': the page
   * is missing; 'NotAllowedError', 'SecurityError': permission denied; any other: an
   * input/output error). `input` is not read; the result is the command line's for such a page.
   */
  readError?: string;
}

export type Language = 'en' | 'de';

export interface DescrambleOptions {
  allLinks?: boolean;
  language?: Language;
  /** As for scramblePage. */
  readError?: string;
}

export interface AuditOptions {
  /** The language of the explanations and errors: 'en' (the default) or 'de'. */
  language?: Language;
}

export interface ReplacementRecord {
  /** The target or text as the page had it. */
  old: string;
  /** What replaced it, as the command line's json report shows it. */
  new: string;
  /**
   * "rewritten-link", "replaced-text", "already-scrambled-link", "descrambled-link", "other-link",
   * or "failed-file" for a page that could not be read or written back (the reason in `new`;
   * such a page has no replacement records)
   */
  kind: string;
}

export interface Statistics {
  searchedFiles: number;
  replacedTags: number;
  replacedTexts: number;
  alreadyScrambledTags: number;
  otherTags: number;
  failedFiles: number;
  cancelled: boolean;
}

/** Node's Buffer as far as it differs from a Uint8Array, without needing node's declarations. */
interface BufferLike extends Uint8Array {
  readUInt8(offset?: number): number;
}

/** A page as it comes back: a string for a string, a Buffer for a Buffer, else a Uint8Array. */
export type PageOf<Input extends string | Uint8Array> =
  Input extends string ? string : Input extends BufferLike ? Input : Uint8Array;

export interface PageResult<Input extends string | Uint8Array> {
  /** The changed page (a string, a Buffer or a Uint8Array); the input itself when nothing changed. */
  page: PageOf<Input>;
  changed: boolean;
  records: ReplacementRecord[];
  statistics: Statistics;
  /** Why the page was left as it came, in the command line's words. */
  error?: string;
}

export interface AuditFinding {
  line: number;
  column: number;
  /** As the page writes it: "mailto:a@b.c", "a@b.c" or "mailto:". */
  text: string;
  /** A short stable name: "script", "after-character", ... */
  reason: string;
  /** The character before the address, for "after-character". */
  character?: string;
  /** The reason in words. */
  explanation: string;
}

/**
 * Scrambles one page: a string is a page already decoded, and a string comes back; bytes are
 * read in the encoding a browser reads them in and written back in it (a Buffer as a Buffer,
 * other bytes as a Uint8Array).
 */
export function scramblePage<Input extends string | Uint8Array>(
  input: Input, options?: ScrambleOptions): PageResult<Input>;
export function descramblePage<Input extends string | Uint8Array>(
  input: Input, options?: DescrambleOptions): PageResult<Input>;
/**
 * Every address and "mailto:" a harvester reading the page source still finds. Throws an
 * Error with the command line's reason when the page's bytes cannot be read without loss.
 */
export function auditPage(input: string | Uint8Array, options?: AuditOptions): AuditFinding[];
/** One string as references. */
export function encode(text: string, options?: { method?: Method; seed?: Seed }): string;
/** One string with its references read. */
export function decode(text: string): string;
