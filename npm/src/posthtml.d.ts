import type { ScrambleOptions } from './index.js';

/** A posthtml tree, as far as the plugin uses it. */
export interface PosthtmlTree extends Array<unknown> {
  options?: { from?: string } & Record<string, unknown>;
  render(tree: unknown, options?: unknown): string;
  parser(html: string, options?: unknown): unknown[];
}

/**
 * A posthtml plugin scrambling the whole page, as scramblePage does the HTML posthtml renders.
 * Throws, naming the page, when the engine leaves a page unchanged for a reason.
 */
export default function veilpost(options?: ScrambleOptions): (tree: PosthtmlTree) => PosthtmlTree;
