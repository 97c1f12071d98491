// The engine's thread: every page and string is worked on here, and the zip is made here, so
// the page never freezes.
// Messages in: {id, op: 'page'|'encode'|'decode'|'zip', ...}; out: {id, result},
// {id, error, errorName}, and for a zip {id, progress: {done, path}} on the way.
// The first message out is {ready: true} once the engine is loaded, or {loadError}: 'compile'
// when the browser would not compile its WebAssembly, 'files' for anything else.
import { Zip, ZipDeflate } from './vendor/fflate.js';

let api;
try {
  // Made from worker-source.js (the page opened from a folder), the engine is in already.
  api = self.veilpostEngine ?? await import('./engine/index.js');
  postMessage({ ready: true });
} catch (error) {
  const text = String(error?.message ?? error);
  postMessage({ loadError: /CompileError|WebAssembly/.test(text) ? 'compile' : 'files' });
}

const LANGUAGES = ['en', 'de'];

function runPage({ kind, bytes, options, audit }) {
  const run = kind === 'descramble' ? api.descramblePage : api.scramblePage;
  const result = run(bytes, options);
  const out = {
    changed: result.changed,
    page: result.changed ? result.page : null,
    records: result.records,
    statistics: result.statistics,
    error: null,
    findings: [],
  };
  // The reason in both languages, so that the page says it in whichever it is switched to: the
  // page is run once more in the other, only when it failed.
  if (result.error) {
    out.error = {};
    for (const language of LANGUAGES) {
      out.error[language] = language === options.language ? result.error
        : run(bytes, { ...options, language }).error ?? result.error;
    }
  }
  // What a harvester still reads in the page as the run leaves it.
  if (audit && !result.error) {
    try {
      out.findings = api.auditPage(result.page, { language: options.language });
    } catch {
      // Not read is not clean: the page is shown as failed, with the reason in both languages.
      out.auditError = {};
      for (const language of LANGUAGES) {
        try {
          api.auditPage(result.page, { language });
        } catch (error) {
          out.auditError[language] = String(error?.message ?? error);
        }
      }
    }
  }
  return out;
}

// The pages [[path, bytes], ...] as a zip (a Blob), deflated a slice at a time, with progress.
const SLICE = 1 << 20;
function makeZip(id, files) {
  const parts = [];
  let failure = null;
  const zip = new Zip((error, chunk) => {
    if (error) failure = error;
    else parts.push(chunk);
  });
  // Progress after every slice's worth of bytes, or every 50 ms among many small pages.
  let done = 0;
  let reportedBytes = 0;
  let reported = performance.now();
  for (const [path, bytes] of files) {
    const entry = new ZipDeflate(path, { level: 6 });
    zip.add(entry);
    let at = 0;
    do {
      const end = Math.min(at + SLICE, bytes.length);
      entry.push(bytes.subarray(at, end), end === bytes.length);
      done += end - at;
      at = end;
      if (done - reportedBytes >= SLICE || performance.now() - reported > 50) {
        postMessage({ id, progress: { done, path } });
        reportedBytes = done;
        reported = performance.now();
      }
    } while (at < bytes.length);
    if (failure) throw failure;
  }
  zip.end();
  if (failure) throw failure;
  return new Blob(parts, { type: 'application/zip' });
}

onmessage = ({ data }) => {
  const { id, op } = data;
  try {
    if (op === 'page') {
      const result = runPage(data);
      postMessage({ id, result }, result.page ? [result.page.buffer] : []);
    } else if (op === 'encode') {
      postMessage({ id, result: api.encode(data.text, { method: data.method, seed: data.seed }) });
    } else if (op === 'decode') {
      postMessage({ id, result: api.decode(data.text) });
    } else if (op === 'zip') {
      postMessage({ id, result: makeZip(id, data.files) });
    }
  } catch (error) {
    postMessage({ id, error: String(error?.message ?? error), errorName: error?.name });
  }
};
