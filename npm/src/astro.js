// An Astro integration: Astro renders its pages itself and does not pass them through Vite's
// transformIndexHtml, so the pages are scrambled where the build wrote them, once it is done.
//
// The pages are written by veilpost-cli itself (`npx veilpost`: the native program or its
// WebAssembly build), so that they are replaced as every page the tool writes is: only by a
// complete, synced file swapped in, keeping the page's owner and mode, never a read-only page,
// and no temporary file left behind when a write fails.
import { spawn } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { FOLDER_OPTIONS } from './options.js';
import { checkedOptions } from './plugin-page.js';

const cli = fileURLToPath(new URL('./cli.js', import.meta.url));

// The command line's options for checked ones.
function cliOptions(options) {
  return ['--method', options.method, '--targets', options.targets,
          options.text ? '--text' : '--no-text',
          ...(options.https ? ['--https'] : []),
          ...(options.allLinks ? ['--all-links'] : []),
          ...(options.allAddresses ? ['--all-addresses'] : []),
          ...(options.protect.length > 0 ? ['--protect', options.protect.join(',')] : []),
          ...(options.seed !== undefined ? ['--seed', options.seed] : [])];
}

// Runs `npx veilpost` with `args`; gives its exit code, standard output and error.
function runCli(args) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [cli, ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
    const out = [];
    const err = [];
    child.stdout.on('data', (chunk) => out.push(chunk));
    child.stderr.on('data', (chunk) => err.push(chunk));
    child.on('error', reject);
    child.on('close', (code, signal) => resolve({
      code, signal, stdout: Buffer.concat(out).toString('utf8'), stderr: Buffer.concat(err).toString('utf8'),
    }));
  });
}

// Scrambles every page under `folder` (a path or a file: URL); returns how many changed.
// A page that is refused (the engine's reason, a read-only page, a failed write) stays as it
// was, the others are still done, and then it throws with every refused page and its reason.
export async function scrambleFolder(folder, options) {
  const checked = checkedOptions(options, FOLDER_OPTIONS);
  const root = folder instanceof URL ? fileURLToPath(folder) : folder;
  if (typeof root !== 'string') throw new TypeError('folder: a path or a file: URL');
  const run = await runCli(['scramble', '--quiet', '--report', 'json', ...cliOptions(checked), '--', root]);
  // 0: done; 1: some pages failed, as the report says. Anything else is no run over the pages.
  if (run.code !== 0 && run.code !== 1)
    throw new Error(`veilpost: veilpost-cli scramble ${root}: ${run.stderr.trim() || `ended by ${run.signal ?? run.code}`}`);
  const report = JSON.parse(run.stdout);
  if (report.failed.length) {
    const failures = report.failed.map((failed) => `${path.normalize(failed.path)}: ${failed.error}`);
    throw new Error(`veilpost: pages left unchanged:\n${failures.join('\n')}`);
  }
  return report.written.length;
}

export default function veilpost(options) {
  const checked = checkedOptions(options, FOLDER_OPTIONS);
  return {
    name: 'veilpost',
    hooks: {
      'astro:build:done': async ({ dir, logger }) => {
        const changed = await scrambleFolder(dir, checked);
        logger?.info(`${changed} pages scrambled`);
      },
    },
  };
}
