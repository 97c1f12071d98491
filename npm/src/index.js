// Veilpost's engine in WebAssembly: pages and strings in, the same bytes, records and
// statistics out as the command-line tool gives for the same options and seed.
import createEngine from './veilpost-engine.cjs';
import {
  AUDIT_OPTIONS, DESCRAMBLE_OPTIONS, ENCODE_OPTIONS, SCRAMBLE_OPTIONS, checkOptions,
} from './options.js';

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
const LANGUAGES = { en: 0, de: 1 };
// The module addresses 4 GiB: a size beyond that would wrap around on its way in.
const MAX_MODULE_BYTES = 2 ** 32 - 1;
// Why a host could not read a page, by the name of the error it met (a browser's
// DOMException): missing, not allowed; any other name is an input/output error.
const READ_FAILURES = { NotFoundError: 1, NotAllowedError: 2, SecurityError: 2 };

function isBytes(input) {
  return input instanceof Uint8Array;
}

function checkInput(input) {
  if (typeof input !== 'string' && !isBytes(input))
    throw new TypeError('input: a string (a decoded page) or a Uint8Array (its bytes)');
}

// `size` bytes of the module's memory; a RangeError, and nothing written, when it has no room.
function allocate(size) {
  const at = size <= MAX_MODULE_BYTES ? engine._vp_alloc(size) : 0;
  if (at === 0) throw new RangeError('not enough memory for this page');
  return at;
}

// Copies `input` into the module's memory; the call it is given to takes it over.
function put(input) {
  if (isBytes(input)) {
    const at = allocate(input.length);
    engine.HEAPU8.set(input, at);
    return [at, input.length];
  }
  const room = input.length * 3;
  const at = allocate(room);
  const { written } = encoder.encodeInto(input, engine.HEAPU8.subarray(at, at + room));
  return [at, written];
}

// A NUL-terminated string in the module's memory, freed by `use` returning.
function withCString(text, use) {
  const bytes = encoder.encode(text + '\0');
  const at = allocate(bytes.length);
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

// Changed bytes come back as a node Buffer for a Buffer, as the declarations promise, and as a
// Uint8Array for any other bytes.
function bytesLike(input, bytes) {
  return globalThis.Buffer?.isBuffer?.(input)
    ? globalThis.Buffer.from(bytes.buffer, bytes.byteOffset, bytes.length) : bytes;
}

// `options` checked already (checkOptions with the scramble or descramble options).
function runPage(kind, input, options) {
  const flags = (options.text === false ? 0 : 1) | (options.https ? 2 : 0) |
                (options.allLinks ? 4 : 0) | (options.allAddresses ? 8 : 0) |
                (typeof input === 'string' ? 16 : 0) | (LANGUAGES[options.language] ? 32 : 0) |
                (options.readError === undefined ? 0 : (READ_FAILURES[options.readError] ?? 3) << 6) |
                (options.protect?.includes('links') ? 256 : 0) |
                (options.protect?.includes('text') ? 512 : 0);
  return withCString(options.seed ?? '', (seedAt) => {
    const [at, size] = put(input);
    const result = engine._vp_run_page(kind, at, size, METHODS[options.method ?? 'mixed'],
                                       TARGETS[options.targets ?? 'email'], flags, seedAt);
    return take(result, (r) => {
      const { records, statistics, error } = r.json();
      const changed = r.changed();
      const page = !changed ? input
                   : typeof input === 'string' ? r.text() : bytesLike(input, r.bytes());
      return error === null ? { page, changed, records, statistics }
                            : { page, changed, records, statistics, error };
    });
  });
}

export function scramblePage(input, options) {
  checkInput(input);
  return runPage(0, input, checkOptions(options, SCRAMBLE_OPTIONS));
}

export function descramblePage(input, options) {
  checkInput(input);
  return runPage(1, input, checkOptions(options, DESCRAMBLE_OPTIONS));
}

export function auditPage(input, options) {
  checkInput(input);
  const { language } = checkOptions(options, AUDIT_OPTIONS);
  const flags = (typeof input === 'string' ? 1 : 0) | (LANGUAGES[language] ? 2 : 0);
  const [at, size] = put(input);
  const { findings, error } = take(engine._vp_audit_page(at, size, flags), (r) => r.json());
  // A page that cannot be read is not clean: no list of findings would say so.
  if (error !== undefined) throw new Error(error);
  return findings;
}

export function encode(text, options) {
  if (typeof text !== 'string') throw new TypeError('text: a string');
  const { method, seed } = checkOptions(options, ENCODE_OPTIONS);
  return withCString(seed ?? '', (seedAt) => {
    const [at, size] = put(text);
    return take(engine._vp_encode(at, size, METHODS[method], seedAt), (r) => r.text());
  });
}

export function decode(text) {
  if (typeof text !== 'string') throw new TypeError('text: a string');
  const [at, size] = put(text);
  return take(engine._vp_decode(at, size), (r) => r.text());
}
