// Where the tests find the package under test and the native command-line tool.
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const packageDir = path.resolve(process.env.VEILPOST_PACKAGE ?? path.join(root, 'build-npm/package'));
export const nativeCli = path.resolve(process.env.VEILPOST_CLI ?? path.join(root, 'build/src/cli/veilpost-cli'));
export const corpus = path.join(root, '../shared/corpus');

export const veilpost = await import(pathToFileURL(path.join(packageDir, 'index.js')).href);
