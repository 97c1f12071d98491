import type { ScrambleOptions } from './index.js';

/**
 * Scrambles every .html and .htm file under a folder (a path or a file: URL) in place and
 * returns how many changed; symbolic links are not followed. Throws after the others are done
 * when a page is left unchanged for a reason, naming each.
 */
export function scrambleFolder(folder: string | URL, options?: ScrambleOptions): Promise<number>;

/** An Astro integration scrambling the built pages in astro:build:done. */
export default function veilpost(options?: ScrambleOptions): {
  name: string;
  hooks: {
    'astro:build:done': (parameters: {
      dir: URL;
      logger?: { info(message: string): void };
    }) => Promise<void>;
  };
};
