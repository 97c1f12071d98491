import type { ScrambleOptions } from './index.js';

/** A Vite plugin scrambling the HTML entry pages, after the other plugins' HTML hooks. */
export default function veilpost(options?: ScrambleOptions): {
  name: string;
  transformIndexHtml: {
    order: 'post';
    handler(html: string, context?: { path?: string; filename?: string }): string;
  };
};
