// The node harvesters run in worker threads, so that their parsing goes on while Chromium and
// the text browsers read other pages.
import { Worker, isMainThread, parentPort } from 'node:worker_threads';
import { nodeHarvesters } from './harvesters.mjs';

// [{ found: Set, error? }] per harvester of nodeHarvesters, for the page `text`.
export function readInNode(text) {
  return nodeHarvesters.map((harvester) => {
    try {
      return { found: harvester.read(text) };
    } catch (error) {
      return { found: new Set(), error: error.message.split('\n')[0] };
    }
  });
}

if (!isMainThread) parentPort.on('message', ({ id, text }) => parentPort.postMessage({ id, read: readInNode(text) }));

// `size` workers; read(text) resolves to readInNode(text) from one of them.
export function openHarvesterPool(size) {
  const waiting = new Map();
  const queue = [];
  const idle = [];
  let nextId = 0;
  const dispatch = () => {
    while (idle.length && queue.length) {
      const job = queue.shift();
      const worker = idle.pop();
      waiting.set(job.id, { ...job, worker });
      worker.postMessage({ id: job.id, text: job.text });
    }
  };
  const workers = Array.from({ length: size }, () => {
    const worker = new Worker(new URL(import.meta.url));
    worker.on('message', ({ id, read }) => {
      const job = waiting.get(id);
      waiting.delete(id);
      idle.push(worker);
      job.resolve(read);
      dispatch();
    });
    worker.on('error', (error) => {
      for (const [id, job] of waiting) if (job.worker === worker) { waiting.delete(id); job.reject(error); }
    });
    idle.push(worker);
    return worker;
  });
  return {
    read: (text) => new Promise((resolve, reject) => {
      queue.push({ id: nextId++, text, resolve, reject });
      dispatch();
    }),
    close: () => Promise.all(workers.map((worker) => worker.terminate())),
  };
}
