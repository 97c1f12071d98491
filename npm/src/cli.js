#!/usr/bin/env node
// `npx veilpost`: veilpost-cli itself, compiled to WebAssembly, on node's file system. It runs
// on a worker thread so that this thread stays free to hear Ctrl-C and pass it on: the run
// then stops at its next page as the native tool does, leaving no temporary file behind.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { Worker, isMainThread, parentPort, workerData } from 'node:worker_threads';

const STOP_SIGNALS = { SIGINT: 2, SIGTERM: 15, SIGHUP: 1 };

if (isMainThread) {
  const stopSignal = new Int32Array(new SharedArrayBuffer(4));
  const worker = new Worker(new URL(import.meta.url), {
    workerData: { args: process.argv.slice(2), stopSignal },
  });
  const handlers = Object.entries(STOP_SIGNALS).map(([name, number]) => {
    // The first signal counts, as in the native tool; further ones are not lost on a dead run.
    const handler = () => Atomics.compareExchange(stopSignal, 0, 0, number);
    process.on(name, handler);
    return [name, handler];
  });
  worker.on('message', (status) => { process.exitCode = status; });
  worker.on('error', (error) => {
    process.stderr.write(`veilpost-cli: ${error?.stack ?? error}\n`);
    process.exitCode = 70;
  });
  worker.on('exit', () => {
    for (const [name, handler] of handlers) process.off(name, handler);
  });
} else {
  // require, not import: import would first scan the whole script for its exports.
  const createCli = createRequire(import.meta.url)('./veilpost-cli.cjs');
  await createCli({
    arguments: workerData.args,
    thisProgram: 'veilpost-cli',
    wasmBinary: readFileSync(new URL('./veilpost-cli.wasm', import.meta.url)),
    stopSignal: workerData.stopSignal,
    quit: (status) => {
      parentPort.postMessage(status);
      process.exit(status);
    },
  });
}
