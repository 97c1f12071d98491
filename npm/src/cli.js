#!/usr/bin/env node
// `npx veilpost`: veilpost-cli itself. On Linux on x86-64 the native program of the platform
// package veilpost-linux-x64 (an optional dependency) runs when it is installed and starts;
// everywhere else, and when VEILPOST_ENGINE=wasm asks for it, the same program compiled to
// WebAssembly runs on node's file system. Either way the commands, output, reports and exit
// codes are the native tool's.
//
// The WebAssembly program runs on a worker thread so that this thread stays free to hear
// Ctrl-C and pass it on: the run then stops at its next page as the native tool does, leaving
// no temporary file behind. The run stops the same way when this process is left alone (npx
// starts it through a shell that dies of the SIGTERM sent to npx and passes nothing on) and,
// for the native program, when this process is killed outright.
import { spawn, spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { constants } from 'node:os';
import path from 'node:path';
import { Worker, isMainThread, parentPort, workerData } from 'node:worker_threads';

const STOP_SIGNALS = ['SIGINT', 'SIGTERM', 'SIGHUP'];
const PARENT_WATCH_MS = 200;
const require = createRequire(import.meta.url);

// How to start the native program when it is installed for this system and answers; otherwise
// nothing. On Linux through setpriv, which has the kernel send it SIGTERM should this process
// die without passing a signal on (kill -9): the run then stops cleanly instead of going on
// with nobody waiting for it.
function nativeCommand() {
  if (process.platform !== 'linux' || process.arch !== 'x64') return null;
  let program;
  try {
    program = path.join(path.dirname(require.resolve('veilpost-linux-x64/package.json')),
                        'veilpost-cli');
  } catch {
    return null;
  }
  // A C library too old for it fails to start it, with an exit code a run could also give.
  for (const command of [['setpriv', '--pdeathsig', 'TERM', '--', program], [program]]) {
    const probe = spawnSync(command[0], [...command.slice(1), '--version'], { encoding: 'utf8' });
    if (probe.status === 0 && probe.stdout.startsWith('veilpost-cli ')) return command;
  }
  return null;
}

// Passes this process's stop signals on to the run, until it ends, and SIGTERM when this
// process is handed to another parent: the one that started it is gone, and with it whoever
// waited for the run. Gives the way to undo that.
function passOnStopSignals(passOn) {
  const handlers = STOP_SIGNALS.map((name) => {
    const handler = () => passOn(name);
    process.on(name, handler);
    return [name, handler];
  });
  const parent = process.ppid;
  const watch = setInterval(() => {
    if (process.ppid === parent) return;
    clearInterval(watch);
    passOn('SIGTERM');
  }, PARENT_WATCH_MS);
  watch.unref();
  return () => {
    clearInterval(watch);
    for (const [name, handler] of handlers) process.off(name, handler);
  };
}

function runNative(command, args) {
  // Ctrl-C in a terminal reaches the program too; a signal sent to this process alone is
  // passed on. The program keeps the first and stops cleanly. Listening before the program
  // starts: a signal in between would end this process alone.
  let child = null;
  const stopPassingOn = passOnStopSignals((name) => child?.kill(name));
  child = spawn(command[0], [...command.slice(1), ...args], { stdio: 'inherit' });
  child.on('error', (error) => {
    stopPassingOn();
    process.stderr.write(`veilpost-cli: ${error.message}\n`);
    process.exitCode = 70;
  });
  child.on('exit', (code, signal) => {
    stopPassingOn();
    process.exitCode = code ?? 128 + (constants.signals[signal] ?? 0);
  });
}

function runWebAssembly(args) {
  const stopSignal = new Int32Array(new SharedArrayBuffer(4));
  const worker = new Worker(new URL(import.meta.url), { workerData: { args, stopSignal } });
  // The first signal counts, as in the native tool.
  const stopPassingOn = passOnStopSignals(
    (name) => Atomics.compareExchange(stopSignal, 0, 0, constants.signals[name]));
  worker.on('message', (status) => { process.exitCode = status; });
  worker.on('error', (error) => {
    process.stderr.write(`veilpost-cli: ${error?.stack ?? error}\n`);
    process.exitCode = 70;
  });
  worker.on('exit', stopPassingOn);
}

if (!isMainThread) {
  // require, not import: import would first scan the whole script for its exports.
  const createCli = require('./veilpost-cli.cjs');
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
} else {
  const args = process.argv.slice(2);
  const engine = process.env.VEILPOST_ENGINE ?? '';
  // A misspelt choice must not quietly run the other program: it is a usage error.
  const known = ['', 'native', 'wasm'].includes(engine);
  const command = engine === 'wasm' || !known ? null : nativeCommand();
  if (!known) {
    process.stderr.write(`veilpost-cli: VEILPOST_ENGINE=${engine}: not one of native, wasm ` +
                         '(or unset: the native program where it is installed)\n');
    process.exitCode = 2;
  } else if (engine === 'native' && !command) {
    process.stderr.write('veilpost-cli: VEILPOST_ENGINE=native: no native program for ' +
                         `${process.platform}-${process.arch} is installed here\n`);
    process.exitCode = 70;
  } else if (command) {
    runNative(command, args);
  } else {
    runWebAssembly(args);
  }
}
