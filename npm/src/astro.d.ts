import type { ScrambleOptions } from './index.js';

/** The options of scramblePage; the reasons come from veilpost-cli, in English only. */
export type FolderOptions = Omit<ScrambleOptions, 'language'> & { language?: 'en' };

/**
 * Scrambles every page under a folder (a path or a file: URL) in place with veilpost-cli, which
 * replaces each as it replaces every page (a complete, synced file; owner and mode kept;
 * read-only pages refused), and returns how many changed; symbolic links are not followed.
 * Throws after the others are done when a page is left unchanged for a reason, naming each.
 * Wrong options reject with a TypeError naming them.
 */
export function scrambleFolder(folder: string | URL, options?: FolderOptions): Promise<number>;

/** An Astro integration scrambling the built pages in astro:build:done. */
export default function veilpost(options?: FolderOptions): {
  name: string;
  hooks: {
    'astro:build:done': (parameters: {
      dir: URL;
      logger?: { info(message: string): void };
    }) => Promise<void>;
  };
};
