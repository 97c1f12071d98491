// Veilpost's engine in WebAssembly: pages and strings in, the same bytes, records and
// statistics out as the command-line tool gives for the same options and seed.
import createEngine from './veilpost-engine.cjs';

const inNode = typeof process === 'object' && typeof process.versions?.node === 'string';

// The module is loaded once, when this file is imported: every function below is synchronous.
// In node the .wasm is read from beside this file (the glue's own fetch cannot read a file
// path); in browsers and bundlers the glue fetches it from there.
async function loadEngine() {
  // A host that holds the module's bytes already hands them over (the web app opened from a
  // folder, where nothing can be fetched).
  if (globalThis.veilpostWasmBinary) return createEngine({ wasmBinary: globalThis.veilpostWasmBinary });
  const wasmUrl = new URL('./veilpost-engine.wasm', import.meta.url);
  if (inNode) {
    const { readFile } = await import('node:fs/promises');
    return createEngine({ wasmBinary: await readFile(wasmUrl) });
  }
  return createEngine({ locateFile: (file) => new URL(file, import.meta.url).href });
}

const engine = await loadEngine();
const encoder = new TextEncoder();
const decoder = new TextDecoder();

const METHODS = { decimal: 0, hexadecimal: 1, mixed: 2 };
const TARGETS = { email: 0, urls: 1, both: 2 };
const MAX_SEED = (1n << 64n) - 1n;
// The language of reasons and explanations: the command line's English, or German.
const LANGUAGES = { en: 0, de: 1 };
// Why a host could not read a page, by the name of the error it met (a browser's
// DOMException): missing, not allowed; any other name is an input/output error.
const READ_FAILURES = { NotFoundError: 1, NotAllowedError: 2, SecurityError: 2 };

function readFailure(name) {
  if (name === undefined || name === null) return 0;
  if (typeof name !== 'string') throw new TypeError(`readError: ${String(name)} is not an error name`);
  return READ_FAILURES[name] ?? 3;
}

function choice(name, value, table, fallback) {
  if (value === undefined) return table[fallback];
  const key = typeof value === 'string' ? value.toLowerCase() : value;
  if (typeof key !== 'string' || !Object.hasOwn(table, key))
    throw new TypeError(`${name}: ${String(value)} not in {${Object.keys(table).join(',')}}`);
  return table[key];
}

// A seed as --seed takes it: a whole number from 0 to 2^64 - 1 (number, bigint or digits).
function seedDigits(seed) {
  if (seed === undefined || seed === null) return '';
  let value;
  if (typeof seed === 'bigint') value = seed;
  else if (typeof seed === 'number' && Number.isSafeInteger(seed)) value = BigInt(seed);
  else if (typeof seed === 'string' && /^[0-9]+$/.test(seed)) value = BigInt(seed);
  if (value === undefined || value < 0n || value > MAX_SEED)
    throw new TypeError(`seed: ${String(seed)} is not a whole number from 0 to 2^64 - 1`);
  return value.toString();
}

function isBytes(input) {
  return input instanceof Uint8Array;
}

function checkInput(input) {
  if (typeof input !== 'string' && !isBytes(input))
    throw new TypeError('input: a string (a decoded page) or a Uint8Array (its bytes)');
}

// Copies `input` into the module's memory; the call it is given to takes it over.
function put(input) {
  if (isBytes(input)) {
    const at = engine._vp_alloc(input.length);
    engine.HEAPU8.set(input, at);
    return [at, input.length];
  }
  const room = input.length * 3;
  const at = engine._vp_alloc(room);
  const { written } = encoder.encodeInto(input, engine.HEAPU8.subarray(at, at + room));
  return [at, written];
}

// A NUL-terminated string in the module's memory, freed by `use` returning.
function withCString(text, use) {
  const bytes = encoder.encode(text + '\0');
  const at = engine._vp_alloc(bytes.length);
  engine.HEAPU8.set(bytes, at);
  try {
    return use(at);
  } finally {
    engine._vp_free(at);
  }
}

// Reads a result out of the module and frees it.
function take(result, read) {
  if (result === 0) throw new RangeError('not enough memory for this page');
  try {
    return read({
      changed: () => engine._vp_result_changed(result) !== 0,
      bytes: () => {
        const at = engine._vp_result_page(result);
        return engine.HEAPU8.slice(at, at + engine._vp_result_page_size(result));
      },
      text: () => {
        const at = engine._vp_result_page(result);
        return decoder.decode(engine.HEAPU8.subarray(at, at + engine._vp_result_page_size(result)));
      },
      json: () => {
        const at = engine._vp_result_json(result);
        return JSON.parse(
          decoder.decode(engine.HEAPU8.subarray(at, at + engine._vp_result_json_size(result))));
      },
    });
  } finally {
    engine._vp_result_free(result);
  }
}

function runPage(kind, input, options = {}) {
  checkInput(input);
  const method = choice('method', options.method, METHODS, 'mixed');
  const targets = choice('targets', options.targets, TARGETS, 'email');
  const flags = (options.text === false ? 0 : 1) | (options.https ? 2 : 0) |
                (options.allLinks ? 4 : 0) | (options.allAddresses ? 8 : 0) |
                (typeof input === 'string' ? 16 : 0) |
                (choice('language', options.language, LANGUAGES, 'en') ? 32 : 0) |
                (readFailure(options.readError) << 6);
  const seed = seedDigits(options.seed);
  return withCString(seed, (seedAt) => {
    const [at, size] = put(input);
    const result = engine._vp_run_page(kind, at, size, method, targets, flags, seedAt);
    return take(result, (r) => {
      const { records, statistics, error } = r.json();
      const changed = r.changed();
      const page = !changed ? input : typeof input === 'string' ? r.text() : r.bytes();
      return error === null ? { page, changed, records, statistics }
                            : { page, changed, records, statistics, error };
    });
  });
}

export function scramblePage(input, options) {
  return runPage(0, input, options);
}

export function descramblePage(input, options) {
  return runPage(1, input, { allLinks: options?.allLinks, language: options?.language,
                            readError: options?.readError });
}

export function auditPage(input, options = {}) {
  checkInput(input);
  const flags = (typeof input === 'string' ? 1 : 0) |
                (choice('language', options.language, LANGUAGES, 'en') ? 2 : 0);
  const [at, size] = put(input);
  return take(engine._vp_audit_page(at, size, flags), (r) => r.json()).findings;
}

export function encode(text, options = {}) {
  if (typeof text !== 'string') throw new TypeError('text: a string');
  const method = choice('method', options.method, METHODS, 'mixed');
  const seed = seedDigits(options.seed);
  return withCString(seed, (seedAt) => {
    const [at, size] = put(text);
    return take(engine._vp_encode(at, size, method, seedAt), (r) => r.text());
  });
}

export function decode(text) {
  if (typeof text !== 'string') throw new TypeError('text: a string');
  const [at, size] = put(text);
  return take(engine._vp_decode(at, size), (r) => r.text());
}
