// What the text browsers show of a page: `lynx -dump` and `w3m -dump`, each told the encoding
// (w3m reads no <meta> charset), 1024 columns wide so that few lines wrap and a line break
// rarely falls inside a word. The page is written to one file name per page, so that the link
// list lynx prints names the same file for every writing of it.
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

function run(command, args) {
  return new Promise((resolve) => {
    execFile(command, args, { maxBuffer: 1 << 28, timeout: 60_000, encoding: 'utf8' }, (error, stdout) => {
      resolve(error && !stdout ? `(${command} failed: ${error.message.split('\n')[0]})` : stdout);
    });
  });
}

// { lynx, w3m }: the dumps of `bytes` read in `encoding`, written as `file`.
export async function textDumps(bytes, encoding, file) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, bytes);
  const lynx = await run('lynx', ['-dump', '-force_html', '-width=1024', '-display_charset=utf-8', `-assume_charset=${encoding}`, file]);
  const w3m = await run('w3m', ['-dump', '-cols', '1024', '-T', 'text/html', '-I', encoding, '-O', 'UTF-8', file]);
  return { lynx, w3m };
}
