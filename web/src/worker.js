// The engine's thread: every page and string is worked on here, so the page never freezes.
// Messages in: {id, op: 'page'|'encode'|'decode', ...}; out: {id, result} or {id, error}.
// The first message out is {ready: true} once the engine is loaded, or {loadError}.
let api;
try {
  // Made from worker-source.js (the page opened from a folder), the engine is in already.
  api = self.veilpostEngine ?? await import('./engine/index.js');
  postMessage({ ready: true });
} catch (error) {
  postMessage({ loadError: String(error?.message ?? error) });
}

function runPage({ kind, bytes, options, audit }) {
  const run = kind === 'descramble' ? api.descramblePage : api.scramblePage;
  const result = run(bytes, options);
  const out = {
    changed: result.changed,
    page: result.changed ? result.page : null,
    records: result.records,
    statistics: result.statistics,
    error: result.error ?? null,
    findings: [],
  };
  // What a harvester still reads in the page as the run leaves it.
  if (audit && !result.error) {
    try {
      out.findings = api.auditPage(result.page, { language: options.language });
    } catch (error) {
      // Not read is not clean: the page is shown as failed, with the reason.
      out.auditError = String(error?.message ?? error);
    }
  }
  return out;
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
    }
  } catch (error) {
    postMessage({ id, error: String(error?.message ?? error) });
  }
};
