// The web app's page: the single-string tools, the page list, the runs and their results.
// Every page and string goes to the engine's worker (worker.js); this thread only reads and
// writes files and keeps the page answering.
import * as table from './strings.js';
import { seedFromText } from './seed.js';

const $ = (selector) => document.querySelector(selector);
const PAGE = /\.(html?|mht(ml)?)$/i;

// ---- Texts ----------------------------------------------------------------------------------

let language = 'en';

// A text as shown: the table's access-key marks taken out ("&&" is one "&").
function t(name) {
  const id = table.ids[name];
  if (id === undefined) throw new Error(`no text named ${name}`);
  return table[language][id - table.first].replace(/&(&|.)/gs, '$1');
}

function format(name, ...args) {
  return t(name).replace(/%([1-9])/g, (whole, n) => (args[n - 1] !== undefined ? String(args[n - 1]) : whole));
}

// A reason kept so that it is said again in the language of the moment: the engine's, which
// it gives in both languages, or a text of the table with its arguments (reasons again, or
// plain strings such as a folder's name).
function say(reason) {
  if (reason.engine) return reason.engine[language];
  if (reason.system) return systemText(reason.system);
  return format(reason.text, ...(reason.args ?? []).map((arg) => (typeof arg === 'string' ? arg : say(arg))));
}

// The system's reasons of the table (FirstSystemError on), in the order SystemErrorText.cpp
// keeps them: the browser's errors are said with these, never with the browser's own words.
const SYSTEM_ERRORS = ['ENOENT', 'EACCES', 'EPERM', 'EROFS', 'ENOSPC', 'EDQUOT', 'EIO', 'EISDIR',
  'ENOTDIR', 'ELOOP', 'ENAMETOOLONG', 'EMFILE', 'ENFILE', 'ENOMEM'];
const BROWSER_ERRORS = {
  NotFoundError: 'ENOENT', NotAllowedError: 'EACCES', SecurityError: 'EACCES',
  QuotaExceededError: 'ENOSPC', TypeMismatchError: 'EISDIR', RangeError: 'ENOMEM',
};

function systemText(number) {
  const id = table.ids.FirstSystemError + SYSTEM_ERRORS.indexOf(number);
  return table[language][id - table.first];
}

// What a browser's error (a DOMException, or a RangeError when memory ran out) means.
function browserReason(error) {
  return { system: BROWSER_ERRORS[error?.name] ?? 'EIO' };
}

function chooseLanguage() {
  const saved = localStorage.getItem('veilpost.language');
  if (saved === 'en' || saved === 'de') return saved;
  const preferred = navigator.languages?.[0] ?? navigator.language ?? '';
  return /^de(\b|[-_])/i.test(preferred) ? 'de' : 'en';
}

function applyLanguage() {
  document.documentElement.lang = language;
  document.title = t('ProductTitle');
  for (const element of document.querySelectorAll('[data-t]')) element.textContent = t(element.dataset.t);
  $('#language').value = language;
  $('#message-close').textContent = t('Close');
  updateFileCaption();
  renderListNote();
  renderRows();
  renderSummary();
  renderEngineStatus();
  renderSeedNote();
  if (packing) $('#progress-caption').textContent = t('PackingZip');
  if (folder) showFolderNote();
  else if (!canOpenFolders()) $('#folder-note').textContent = t('CannotWriteFolders');
}

// ---- The engine's worker --------------------------------------------------------------------

let worker;
let engineReady;
let engineState = 'loading';
let engineProblem = '';      // the name of the text saying why it did not load
const pending = new Map();
let nextId = 1;

// A page opened from a folder (file:) may load no module and no worker file: its worker is made
// from the source that worker-source.js holds, with the engine and its WebAssembly inside.
let workerSourceUrl;
function fromFolderWorkerUrl() {
  workerSourceUrl ??= new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = 'worker-source.js';
    script.onload = () => resolve(URL.createObjectURL(
      new Blob([self.veilpostWorkerSource], { type: 'text/javascript' })));
    script.onerror = () => reject(new Error('worker-source.js'));
    document.head.append(script);
  });
  return workerSourceUrl;
}

let workerGeneration = 0;
function startWorker() {
  const generation = ++workerGeneration;
  const made = location.protocol === 'file:'
    ? fromFolderWorkerUrl().then((url) => new Worker(url))
    : Promise.resolve(new Worker(new URL('worker.js', document.baseURI), { type: 'module' }));
  engineReady = made.then((started) => new Promise((resolve, reject) => {
    // A worker started for a run cancelled meanwhile is not needed.
    if (generation !== workerGeneration) {
      started.terminate();
      return reject(new Error('cancelled'));
    }
    worker = started;
    worker.onmessage = ({ data }) => {
      if (data.ready) return resolve();
      if (data.loadError !== undefined) return reject(Object.assign(new Error('engine'), { load: data.loadError }));
      const call = pending.get(data.id);
      if (!call) return;
      if (data.progress) return call.onProgress?.(data.progress);
      pending.delete(data.id);
      if ('error' in data) call.reject(Object.assign(new Error(data.error), { name: data.errorName }));
      else call.resolve(data.result);
    };
    // The worker's own file could not be loaded or run.
    worker.onerror = () => reject(Object.assign(new Error('worker.js'), { load: 'files' }));
  }));
  engineReady.catch(() => {});
}

async function callEngine(message, transfer = [], onProgress = undefined) {
  await engineReady;
  return new Promise((resolve, reject) => {
    const id = nextId++;
    pending.set(id, { resolve, reject, onProgress });
    worker.postMessage({ ...message, id }, transfer);
  });
}

// Stops whatever the worker is doing at once (a cancelled run's page) and starts a new one.
function restartWorker() {
  worker?.terminate();
  worker = undefined;
  for (const call of pending.values()) call.reject(new Error('cancelled'));
  pending.clear();
  startWorker();
}

// ---- The single-string tools ----------------------------------------------------------------

// Only the answer to the latest keystroke is shown.
function liveTool(input, output, op, extra) {
  let latest = 0;
  const update = async () => {
    const mine = ++latest;
    try {
      const result = await callEngine({ op, text: input.value, ...extra() });
      if (mine === latest) output.value = result;
    } catch (error) {
      // Nothing to copy: why the engine does not answer is said above, as an error.
      if (mine === latest && error.message !== 'cancelled') output.value = '';
    }
  };
  input.addEventListener('input', update);
  return update;
}

async function copyText(text, button) {
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    const scratch = document.createElement('textarea');
    scratch.value = text;
    document.body.append(scratch);
    scratch.select();
    document.execCommand('copy');
    scratch.remove();
  }
  if (button) {
    const before = button.textContent;
    button.textContent = t('Copied');
    setTimeout(() => { button.textContent = before; }, 1200);
  }
}

// ---- The page list --------------------------------------------------------------------------

// {path, file} for a picked or dropped page, {path, handle} for one of an opened folder.
let entries = [];
let folder = null;           // the folder opened in place, when there is one
let folderWritable = false;

let sameListed = [];          // paths of the pages last added that were listed already

// A page is known by its path: one added under a path that is listed already is not added
// again, and the list says so (two pages from "Add files" named alike, for one).
function addEntries(list) {
  const known = new Set(entries.map((entry) => entry.path));
  sameListed = [];
  for (const entry of list) {
    if (!PAGE.test(entry.path)) continue;
    if (known.has(entry.path)) {
      sameListed.push(entry.path);
      continue;
    }
    known.add(entry.path);
    entries.push(entry);
  }
  entries.sort((a, b) => (a.path < b.path ? -1 : a.path > b.path ? 1 : 0));
  renderFiles();
}

function renderListNote() {
  const note = $('#list-note');
  note.hidden = sameListed.length === 0;
  const SHOWN = 5;
  const paths = sameListed.slice(0, SHOWN).join(', ') + (sameListed.length > SHOWN ? ', …' : '');
  note.textContent = sameListed.length === 0 ? '' : format('SamePathListed', paths);
}

function renderFiles() {
  const list = $('#file-list');
  list.replaceChildren(...entries.map((entry, i) => new Option(entry.path, String(i))));
  updateFileCaption();
  renderListNote();
}

function updateFileCaption() {
  $('#file-list-caption').textContent = `${t('FilesToSearch')} [${entries.length}]`;
}

function filesFromInput(input) {
  return [...input.files].map((file) => ({ path: file.webkitRelativePath || file.name, file }));
}

async function walkHandle(directory, prefix, out) {
  for await (const [name, handle] of directory.entries()) {
    const path = `${prefix}/${name}`;
    if (handle.kind === 'directory') await walkHandle(handle, path, out);
    else if (PAGE.test(name)) out.push({ path, handle });
  }
  return out;
}

function walkEntry(entry, out) {
  return new Promise((resolve) => {
    const path = entry.fullPath.replace(/^\//, '');
    if (entry.isFile) {
      entry.file((file) => { out.push({ path, file }); resolve(); }, () => resolve());
    } else if (entry.isDirectory) {
      const reader = entry.createReader();
      const more = () => reader.readEntries(async (batch) => {
        if (batch.length === 0) return resolve();
        for (const child of batch) await walkEntry(child, out);
        more();
      }, () => resolve());
      more();
    } else {
      resolve();
    }
  });
}

// A folder opened through the File System Access API (or the origin-private one): its pages
// join the list, and with read-write permission the changed ones are written back into it.
async function useFolder(handle) {
  let permission = 'granted';
  if (handle.queryPermission) {
    permission = await handle.queryPermission({ mode: 'readwrite' });
    if (permission !== 'granted' && handle.requestPermission)
      permission = await handle.requestPermission({ mode: 'readwrite' });
  }
  folder = handle;
  folderWritable = permission === 'granted';
  // Its pages take the place of those listed under the same paths (the same folder added
  // before, say): only the opened folder's can be written back.
  const found = await walkHandle(handle, handle.name || '.', []);
  const opened = new Set(found.map((entry) => entry.path));
  entries = entries.filter((entry) => !entry.handle && !opened.has(entry.path));
  addEntries(found);
  showFolderNote();
}

const canOpenFolders = () => typeof window.showDirectoryPicker === 'function';

// Without pages of the opened folder in the list, nothing is written into it any more.
function forgetFolder() {
  folder = null;
  folderWritable = false;
  // Where folders cannot be opened at all, the note saying so stays.
  $('#folder-note').hidden = canOpenFolders();
}

function showFolderNote() {
  const note = $('#folder-note');
  note.hidden = false;
  note.textContent = folderWritable ? format('WritingIntoFolder', folder.name || '/') : t('FolderReadOnly');
}

// ---- Runs -----------------------------------------------------------------------------------

// ?seed=N as --seed takes N; a value that is no seed is said on the page (and left out).
const SEED_TEXT = new URLSearchParams(location.search).get('seed');
const SEED = SEED_TEXT === null || SEED_TEXT === '' ? undefined : seedFromText(SEED_TEXT) ?? undefined;

function renderSeedNote() {
  const note = $('#seed-note');
  note.hidden = SEED !== undefined || !SEED_TEXT;
  note.textContent = note.hidden ? '' : format('NotASeed', SEED_TEXT);
}

let running = false;
let packing = false;         // the zip is being made
let cancelRequested = false;
let rows = [];               // {file, old, new, kind, path}
let last = null;             // the last run: {kind, statistics, cancelled, testMode, ...}
let changedPages = new Map(); // path -> bytes, for the zip

function runOptions(kind) {
  const checked = (id) => $(id).checked;
  const options = kind === 'scramble'
    ? {
        method: document.querySelector('input[name=method]:checked').value,
        targets: document.querySelector('input[name=targets]:checked').value,
        text: checked('#opt-text'),
        https: checked('#opt-https'),
        allLinks: checked('#opt-all-links'),
        allAddresses: checked('#opt-all-addresses'),
        protect: [['links', '#opt-protect-links'], ['text', '#opt-protect-text']]
          .filter(([, id]) => checked(id)).map(([level]) => level),
      }
    : { allLinks: checked('#opt-all-links') };
  // The engine's reasons (a page that cannot be read, the audit's explanations) in the page's
  // language.
  options.language = language;
  if (kind === 'scramble' && SEED !== undefined) options.seed = SEED;
  return options;
}

// The desktop program's columns for one record. A page is named by its path: pages of the same
// name in different folders are told apart.
function recordRow(record, path) {
  const file = record.kind === 'replaced-text' ? `${path} (${t('ReplacedTextFragment')})`
             : record.kind === 'missing-file' ? `${t('FileNotFound')} '${path}'`
             : record.kind === 'failed-file' ? `${t('FailedFile')} '${path}'` : path;
  const shown = record.kind === 'already-scrambled-link' ? t('AlreadyScrambled')
              : record.kind === 'other-link' ? t('AlreadyDescrambled') : record.new;
  return { file, old: record.old, new: shown, kind: record.kind, path, record };
}

const REASONS = {
  'link-not-scrambled': 'ReasonLinkNotScrambled', 'text-not-scrambled': 'ReasonTextNotScrambled',
  script: 'ReasonScript', 'json-ld': 'ReasonJsonLd', style: 'ReasonStyle',
  comment: 'ReasonComment', 'anchor-line-break': 'ReasonAnchorLineBreak',
  'blanks-around-equals': 'ReasonBlanksAroundEquals', 'single-quoted': 'ReasonSingleQuoted',
  'link-element': 'ReasonLinkElement', 'area-element': 'ReasonAreaElement',
  'form-action': 'ReasonFormAction', 'other-link-shape': 'ReasonOtherLinkShape',
  'mailto-only': 'ReasonMailtoOnly', 'after-character': 'ReasonAfterCharacter',
  'page-start': 'ReasonPageStart', 'form-value': 'ReasonFormValue', 'not-utf-8': 'ReasonNotUtf8',
  'literal-text': 'ReasonLiteralText',
};
const ADVISED = new Set(['anchor-line-break', 'blanks-around-equals', 'single-quoted',
  'link-element', 'area-element', 'form-action', 'other-link-shape']);

function reasonText(finding) {
  const name = REASONS[finding.reason];
  if (!name) return finding.explanation;
  if (ADVISED.has(finding.reason)) return format(name, t('AdviceAllLinksWindow'));
  if (finding.reason === 'after-character') return format(name, finding.character ?? '');
  return t(name);
}

// A finding of the audit, as the desktop program lists it after a test run.
function findingRow(finding, path) {
  return {
    file: `${path}:${finding.line} (${t('StillReadable')})`,
    old: finding.text, new: reasonText(finding), kind: 'still-readable', path, finding,
  };
}

// A page the audit could not read, in red with the engine's reason: without a row it would
// look clean.
function auditFailedRow(reason, path) {
  return { file: `${path} (${t('StillReadable')})`, old: '', new: say(reason),
           kind: 'missing-file', path, auditError: reason };
}

// A row's texts in the current language (the rows are made again after a switch).
function relabel(row) {
  if (row.record) return recordRow(row.record, row.path);
  return row.auditError !== undefined ? auditFailedRow(row.auditError, row.path)
                                      : findingRow(row.finding, row.path);
}

const THE_PAGE = { text: 'NounPage' };

// Writes the page back; the reason when it was not written.
async function writeBack(entry, bytes, read) {
  try {
    const now = await entry.handle.getFile();
    if (now.lastModified !== read.lastModified || now.size !== read.size)
      return { text: 'ChangedSinceRead', args: [THE_PAGE] };
    // The new content goes to a swap file that replaces the page only when it is closed.
    const writable = await entry.handle.createWritable({ keepExistingData: false });
    try {
      await writable.write(bytes);
      await writable.close();
    } catch (error) {
      await writable.abort().catch(() => {});
      throw error;
    }
    return null;
  } catch (error) {
    // Another writer holds the page (a browser lets only one write a file at a time).
    if (error?.name === 'NoModificationAllowedError') return { text: 'LockedByAnother', args: [THE_PAGE] };
    return { text: 'PageNotWritten', args: [browserReason(error)] };
  }
}

function confirmStart(kind) {
  return new Promise((resolve) => {
    const dialog = $('#message');
    $('#message-title').textContent = t(kind === 'scramble' ? 'StartScrambling' : 'StartDescrambling');
    $('#message-text').textContent = t('ReallyProcess');
    const yes = $('#message-close');
    yes.textContent = t(kind === 'scramble' ? 'StartScrambling' : 'StartDescrambling');
    const no = document.createElement('button');
    no.type = 'button';
    no.textContent = t('Cancel');
    yes.after(no);
    const finish = (answer) => {
      no.remove();
      yes.textContent = t('Close');
      yes.onclick = () => dialog.close();
      dialog.onclose = null;
      if (dialog.open) dialog.close();
      resolve(answer);
    };
    yes.onclick = () => finish(true);
    no.onclick = () => finish(false);
    dialog.onclose = () => finish(false);
    dialog.showModal();
    no.focus();
  });
}

async function run(kind) {
  if (running || packing || engineState !== 'ready') return;
  if (entries.length === 0) {
    showMessage(t('Error'), t('NoFilesAdded'));
    return;
  }
  const testMode = $('#test-mode').checked;
  const inPlace = folder !== null && folderWritable && !testMode;
  if (inPlace && entries.some((entry) => entry.handle) && !(await confirmStart(kind))) return;

  running = true;
  cancelRequested = false;
  const starter = document.activeElement;
  setBusy(true);
  rows = [];
  sortColumn = -1; // the rows come in page order, as they are found
  selected = -1;
  view = [];
  changedPages = new Map();
  const statistics = { searchedFiles: 0, replacedTags: 0, replacedTexts: 0,
                       alreadyScrambledTags: 0, otherTags: 0, failedFiles: 0 };
  last = { kind, statistics, testMode, cancelled: false, failures: [], written: 0, inPlace };
  renderRows();
  renderSummary();
  const options = runOptions(kind);
  const progress = $('#progress');
  progress.max = entries.length;
  progress.value = 0;
  let shown = 0;
  let lastPaint = 0;
  const list = entries.slice();
  // A few pages ahead are read and handed to the worker while the page before them is taken
  // in and written: the worker never waits for this thread. Their results come in page order.
  const AHEAD = 4;
  const started = [];
  const startPage = (entry) => (async () => {
    let file;
    let bytes = new Uint8Array(0);
    let readError;
    try {
      file = entry.handle ? await entry.handle.getFile() : entry.file;
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (error) {
      // What a page that could not be read comes to is the engine's to say, as for the CLI.
      readError = error?.name ?? 'Error';
    }
    try {
      const result = await callEngine({ op: 'page', kind, bytes, options: { ...options, readError },
                                        audit: kind === 'scramble' && !readError }, [bytes.buffer]);
      return { entry, file, result, readError };
    } catch (error) {
      return { entry, failed: error };
    }
  })();
  for (let i = 0; i < list.length && !cancelRequested; i++) {
    while (started.length < i + AHEAD && started.length < list.length) started.push(startPage(list[started.length]));
    const entry = list[i];
    $('#progress-caption').textContent = `${t('CurrentProcessingFile')} [${i + 1}/${list.length}]`;
    $('#current-file').textContent = entry.path;
    const { file, result, readError, failed } = await started[i];
    started[i] = null;
    if (cancelRequested) break;
    if (failed) {
      // The engine gave nothing for this page: searched, as every listed page is, and failed.
      statistics.searchedFiles++;
      statistics.failedFiles++;
      last.failures.push({ path: entry.path, reason: { text: 'EngineStoppedOnPage' } });
    } else {
      for (const key of Object.keys(statistics)) statistics[key] += result.statistics[key] ?? 0;
      for (const record of result.records) rows.push(recordRow(record, entry.path));
      for (const finding of result.findings) rows.push(findingRow(finding, entry.path));
      if (result.auditError) {
        rows.push(auditFailedRow({ engine: result.auditError }, entry.path));
        statistics.failedFiles++;
        last.failures.push({ path: entry.path, reason: { engine: result.auditError } });
      }
      if (result.error) last.failures.push({ path: entry.path, reason: { engine: result.error } });
      // A missing page: the engine's row says so, this says why.
      else if (readError) last.failures.push({ path: entry.path, reason: browserReason({ name: readError }) });
      if (result.changed && !testMode) {
        const notWritten = inPlace && entry.handle ? await writeBack(entry, result.page, file) : null;
        if (notWritten) {
          statistics.failedFiles++;
          last.failures.push({ path: entry.path, reason: notWritten });
        } else {
          if (inPlace && entry.handle) last.written++;
          // Only a page whose result stands goes into the zip and the counts.
          changedPages.set(entry.path, result.page);
        }
      }
    }
    progress.value = i + 1;
    if (performance.now() - lastPaint > 250) {
      shown = appendRows(shown);
      lastPaint = performance.now();
    }
  }
  last.cancelled = cancelRequested;
  running = false;
  setBusy(false);
  // The closing message gives the focus back to where the run was started from.
  (starter instanceof HTMLElement && !starter.disabled ? starter : $(`#${kind}`)).focus();
  $('#progress-caption').textContent = t('CurrentProcessingFile');
  $('#current-file').textContent = '';
  progress.value = 0;
  renderRows();
  renderSummary();
  const message = closingMessage();
  showMessage(message.title, message.text);
}

function cancelRun() {
  if (!running || cancelRequested) return;
  cancelRequested = true;
  restartWorker();
}

// The desktop program's closing message for the last run.
function closingMessage() {
  if (last.cancelled) return { title: t('OperationCancelled'), text: t('OperationCancelledByUser') };
  const s = last.statistics;
  const descramble = last.kind === 'descramble';
  const lines = [
    t(s.failedFiles > 0 ? 'SomeFilesFailed' : 'AllFilesProcessed'), '',
    t('Statistics'), '',
    `${t('SearchedFiles')} ${s.searchedFiles}`,
    `${t('ReplacedTags')} ${s.replacedTags}`,
    `${t(descramble ? 'CheckedTextFragments' : 'ReplacedTexts')} ${s.replacedTexts}`,
    `${t('AlreadyScrambledTags')} ${descramble ? 0 : s.alreadyScrambledTags}`,
    `${t('OtherTags')} ${s.otherTags}`,
    `${t('FailedFiles')} ${s.failedFiles}`,
  ];
  return { title: t('Complete'), text: lines.join('\n') };
}

// The lines under the closing message: what became of the changed pages.
function resultLines() {
  const lines = [];
  if (last.testMode) lines.push(t('TestModeNothingWritten'));
  else {
    lines.push(format('ChangedPages', changedPages.size));
    if (last.inPlace) lines.push(format('PagesWritten', last.written));
  }
  return lines;
}

function renderSummary() {
  const summary = $('#summary');
  const failures = $('#failures');
  if (!last || running) {
    summary.replaceChildren();
    failures.replaceChildren();
    $('#download').disabled = true;
    return;
  }
  const message = closingMessage();
  const text = document.createElement('pre');
  text.textContent = `${message.text}\n\n${resultLines().join('\n')}`;
  text.className = last.cancelled || last.statistics.failedFiles > 0 ? 'warn' : 'ok';
  summary.replaceChildren(text);
  failures.replaceChildren(...last.failures.map(({ path, reason }) => {
    const item = document.createElement('li');
    item.textContent = `${path}: ${say(reason)}`;
    return item;
  }));
  $('#download').disabled = changedPages.size === 0 || packing;
}

// The zip is made in the worker, in slices of each page, with progress: thousands of pages, or
// one very large page, take seconds, and this thread stays free meanwhile.
async function downloadZip() {
  if (packing || running) return;
  if (changedPages.size === 0) {
    showMessage(t('DownloadZip'), t('NothingToDownload'));
    return;
  }
  const files = [...changedPages];
  const progress = $('#progress');
  progress.max = Math.max(1, files.reduce((sum, [, bytes]) => sum + bytes.length, 0));
  progress.value = 0;
  packing = true;
  setPacking(true);
  try {
    const zip = await callEngine({ op: 'zip', files }, [], ({ done, path }) => {
      progress.value = done;
      $('#current-file').textContent = path;
    });
    const link = document.createElement('a');
    link.href = URL.createObjectURL(zip);
    link.download = 'veilpost-pages.zip';
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60_000);
  } catch (error) {
    showMessage(t('Error'), format('ZipNotMade', say(browserReason(error))));
  } finally {
    packing = false;
    setPacking(false);
    // The button was disabled meanwhile, which took the focus away from it.
    if (document.activeElement === document.body) $('#download').focus();
  }
}

function setPacking(busy) {
  document.body.dataset.zip = busy ? 'packing' : 'idle';
  $('#progress-caption').textContent = t(busy ? 'PackingZip' : 'CurrentProcessingFile');
  if (!busy) {
    $('#progress').value = 0;
    $('#current-file').textContent = '';
  }
  $('#download').disabled = busy || changedPages.size === 0;
  for (const id of ['#scramble', '#descramble']) $(id).disabled = busy || engineState !== 'ready';
}

function setBusy(busy) {
  document.body.dataset.state = busy ? 'running' : last ? 'done' : 'idle';
  for (const id of ['#scramble', '#descramble', '#remove', '#remove-all', '#add-files', '#add-folder', '#open-folder'])
    $(id).disabled = busy;
  $('#cancel').disabled = !busy;
  $('#escape-hint').hidden = !busy;
  if (busy) $('#cancel').focus();
}

function showMessage(title, text) {
  $('#message-title').textContent = title;
  $('#message-text').textContent = text;
  const close = $('#message-close');
  close.textContent = t('Close');
  close.onclick = () => $('#message').close();
  $('#message').showModal();
  close.focus();
}

// ---- The replacement list -------------------------------------------------------------------

let sortColumn = -1;
let sortDescending = false;
let view = [];               // rows in display order
let selected = -1;           // index into view

const columnOf = (row, column) => (column === 0 ? row.file : column === 1 ? row.old : row.new);

function sortedView() {
  const current = rows.map(relabel);
  if (sortColumn < 0) return current;
  const collator = new Intl.Collator(language, { sensitivity: 'base', numeric: true });
  const order = current.map((row, i) => [row, i]);
  order.sort(([a, i], [b, j]) =>
    (collator.compare(columnOf(a, sortColumn), columnOf(b, sortColumn)) || i - j) * (sortDescending ? -1 : 1));
  return order.map(([row]) => row);
}

function rowElement(row, index) {
  const tr = document.createElement('tr');
  tr.id = `row-${index}`;
  tr.className = row.kind;
  tr.dataset.index = String(index);
  tr.setAttribute('aria-rowindex', String(index + 2)); // the header is row 1
  tr.setAttribute('aria-selected', String(index === selected));
  for (const text of [row.file, row.old, row.new]) {
    const td = document.createElement('td');
    td.textContent = text;
    tr.append(td);
  }
  return tr;
}

// The list holds only the rows in sight (and a few around them) between two spacers, so that a
// run with tens of thousands of rows costs the page no more than one with ten.
let rowHeight = 0;
const SPARE_ROWS = 20;

function spacer(height) {
  const tr = document.createElement('tr');
  tr.className = 'spacer';
  tr.setAttribute('aria-hidden', 'true');
  const td = document.createElement('td');
  td.colSpan = 3;
  td.style.height = `${height}px`;
  tr.append(td);
  return tr;
}

function paintRows() {
  const body = $('#rows-body');
  const wrap = $('#table-wrap');
  if (rowHeight === 0 && view.length > 0) {
    body.replaceChildren(rowElement(view[0], 0));
    rowHeight = body.rows[0].getBoundingClientRect().height || 26;
  }
  const height = rowHeight || 26;
  const headHeight = $('#rows thead').getBoundingClientRect().height;
  const first = Math.max(0, Math.floor((wrap.scrollTop - headHeight) / height) - SPARE_ROWS);
  const last = Math.min(view.length, Math.ceil((wrap.scrollTop + wrap.clientHeight) / height) + SPARE_ROWS);
  const fragment = document.createDocumentFragment();
  if (first > 0) fragment.append(spacer(first * height));
  for (let i = first; i < last; i++) fragment.append(rowElement(view[i], i));
  if (last < view.length) fragment.append(spacer((view.length - last) * height));
  body.replaceChildren(fragment);
  $('#rows').setAttribute('aria-rowcount', String(view.length + 1));
  if (selected >= first && selected < last) $('#rows').setAttribute('aria-activedescendant', `row-${selected}`);
  else $('#rows').removeAttribute('aria-activedescendant');
}

let paintPending = false;
function schedulePaint() {
  if (paintPending) return;
  paintPending = true;
  requestAnimationFrame(() => {
    paintPending = false;
    paintRows();
  });
}

// Takes the rows found since the last call into the list while a run goes on.
function appendRows(shown) {
  if (sortColumn >= 0) return shown;
  for (let i = shown; i < rows.length; i++) view.push(relabel(rows[i]));
  paintRows();
  updateRowsCaption();
  return rows.length;
}

function renderRows() {
  view = sortedView();
  if (selected >= view.length) selected = -1;
  for (const th of document.querySelectorAll('#rows th')) {
    const column = Number(th.querySelector('button').dataset.column);
    th.setAttribute('aria-sort', column !== sortColumn ? 'none' : sortDescending ? 'descending' : 'ascending');
  }
  paintRows();
  updateRowsCaption();
  select(selected);
}

function updateRowsCaption() {
  $('#rows-caption').textContent = `${t('TagsFoundInLastSearch')} [${view.length}]`;
  $('#copy-all').disabled = view.length === 0;
}

function select(index) {
  selected = index >= 0 && index < view.length ? index : -1;
  if (selected >= 0) {
    // Brought into sight first, so that the row is there to be marked.
    const wrap = $('#table-wrap');
    const height = rowHeight || 26;
    const headHeight = $('#rows thead').getBoundingClientRect().height;
    const top = headHeight + selected * height;
    if (top - headHeight < wrap.scrollTop) wrap.scrollTop = top - headHeight;
    else if (top + height > wrap.scrollTop + wrap.clientHeight) wrap.scrollTop = top + height - wrap.clientHeight;
  }
  paintRows();
  $('#copy-row').disabled = selected < 0;
  $('#details').disabled = selected < 0;
}

const rowText = (row) => `${row.file}\t${row.old}\t${row.new}`;

function showDetails() {
  if (selected < 0) return;
  const row = view[selected];
  $('#detail-file').value = row.file;
  $('#detail-old').value = row.old;
  $('#detail-new').value = row.new;
  $('#row-details').showModal();
  $('#details-close').focus();
}

// ---- Wiring ---------------------------------------------------------------------------------

function wire() {
  $('#language').addEventListener('change', (event) => {
    language = event.target.value;
    localStorage.setItem('veilpost.language', language);
    applyLanguage();
  });

  const encodeMethod = () => document.querySelector('input[name=encode-method]:checked').value;
  const encodeNow = liveTool($('#encode-in'), $('#encode-out'), 'encode',
                             () => ({ method: encodeMethod(), seed: SEED ?? undefined }));
  for (const radio of document.querySelectorAll('input[name=encode-method]'))
    radio.addEventListener('change', encodeNow);
  liveTool($('#decode-in'), $('#decode-out'), 'decode', () => ({}));
  $('#encode-copy').addEventListener('click', (e) => copyText($('#encode-out').value, e.currentTarget));
  $('#decode-copy').addEventListener('click', (e) => copyText($('#decode-out').value, e.currentTarget));

  for (const id of ['#add-files', '#add-folder']) {
    $(id).addEventListener('change', (event) => {
      addEntries(filesFromInput(event.target));
      event.target.value = '';
    });
  }

  if (canOpenFolders()) {
    $('#open-folder').hidden = false;
    $('#open-folder').addEventListener('click', async () => {
      try {
        await useFolder(await window.showDirectoryPicker({ mode: 'readwrite' }));
      } catch (error) {
        if (error.name !== 'AbortError') showMessage(t('Error'), say(browserReason(error)));
      }
    });
  }
  forgetFolder();

  const drop = $('#drop');
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', (event) => event.preventDefault());
  drop.addEventListener('dragover', () => drop.classList.add('over'));
  drop.addEventListener('dragleave', () => drop.classList.remove('over'));
  drop.addEventListener('drop', async (event) => {
    drop.classList.remove('over');
    if (running) return;
    const found = [];
    const items = [...event.dataTransfer.items].map((item) => item.webkitGetAsEntry?.()).filter(Boolean);
    if (items.length > 0) for (const entry of items) await walkEntry(entry, found);
    else for (const file of event.dataTransfer.files) found.push({ path: file.name, file });
    addEntries(found);
  });

  $('#remove').addEventListener('click', () => {
    const chosen = new Set([...$('#file-list').selectedOptions].map((option) => Number(option.value)));
    entries = entries.filter((_, i) => !chosen.has(i));
    if (!entries.some((entry) => entry.handle)) forgetFolder();
    sameListed = [];
    renderFiles();
  });
  $('#remove-all').addEventListener('click', () => {
    entries = [];
    forgetFolder();
    sameListed = [];
    renderFiles();
  });
  $('#file-list').addEventListener('keydown', (event) => {
    if (event.key === 'Delete' && !running) $('#remove').click();
  });

  $('#scramble').addEventListener('click', () => run('scramble'));
  $('#descramble').addEventListener('click', () => run('descramble'));
  $('#cancel').addEventListener('click', cancelRun);
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && running) {
      event.preventDefault();
      cancelRun();
    }
  });
  $('#download').addEventListener('click', downloadZip);

  for (const button of document.querySelectorAll('#rows th button')) {
    button.addEventListener('click', () => {
      const column = Number(button.dataset.column);
      sortDescending = column === sortColumn ? !sortDescending : false;
      sortColumn = column;
      selected = -1;
      renderRows();
    });
  }
  const body = $('#rows-body');
  body.addEventListener('click', (event) => {
    const tr = event.target.closest('tr[data-index]');
    if (tr) select(Number(tr.dataset.index));
  });
  $('#table-wrap').addEventListener('scroll', schedulePaint, { passive: true });
  window.addEventListener('resize', schedulePaint);
  body.addEventListener('dblclick', showDetails);
  $('#rows').addEventListener('keydown', (event) => {
    if (event.target !== $('#rows')) return;
    const page = 10;
    const moves = { ArrowDown: 1, ArrowUp: -1, PageDown: page, PageUp: -page };
    if (event.key in moves) select(Math.max(0, Math.min(view.length - 1, (selected < 0 ? -1 : selected) + moves[event.key])));
    else if (event.key === 'Home') select(0);
    else if (event.key === 'End') select(view.length - 1);
    else if (event.key === 'Enter') showDetails();
    else if (event.key === 'c' && (event.ctrlKey || event.metaKey) && selected >= 0) copyText(rowText(view[selected]));
    else return;
    event.preventDefault();
  });
  $('#copy-row').addEventListener('click', (e) => selected >= 0 && copyText(rowText(view[selected]), e.currentTarget));
  $('#copy-all').addEventListener('click', (e) => copyText(view.map((row) => `${rowText(row)}\r\n`).join(''), e.currentTarget));
  $('#details').addEventListener('click', showDetails);
  $('#details-close').addEventListener('click', () => $('#row-details').close());
}

async function main() {
  language = chooseLanguage();
  wire();
  applyLanguage();
  setBusy(false);
  for (const id of ['#scramble', '#descramble']) $(id).disabled = true;
  startWorker();
  try {
    await engineReady;
    engineState = 'ready';
    for (const id of ['#scramble', '#descramble']) $(id).disabled = false;
    document.body.dataset.engine = 'ready';
  } catch (error) {
    engineState = 'failed';
    engineProblem = error.load === 'compile' ? 'WasmRefused' : 'EngineFilesNotLoaded';
    document.body.dataset.engine = 'failed';
  }
  renderEngineStatus();
}

// Loading, nothing, or why the engine could not be loaded, as an error and in the app's words:
// the browser's own text would be in the browser's language and mean little to a reader.
function renderEngineStatus() {
  const status = $('#engine-status');
  status.classList.toggle('error', engineState === 'failed');
  if (engineState === 'loading') status.textContent = t('LoadingEngine');
  else if (engineState === 'ready') status.textContent = '';
  // A browser that runs no worker for a page opened as a file: how to open it instead.
  else if (location.protocol === 'file:') status.textContent = t('OpenedAsFile');
  else status.textContent = format('EngineNotLoaded', t(engineProblem));
}

// For the browser tests and for scripts: a folder handle to work in, as if opened by the picker.
window.veilpostApp = {
  useFolder,
  lastStatistics: () => last && { ...last.statistics },
  // The list as shown, every row (the page holds only those in sight).
  rows: () => view.map(({ file, old, new: replaced, kind, path }) => ({ path, kind, cells: [file, old, replaced] })),
};

main();
