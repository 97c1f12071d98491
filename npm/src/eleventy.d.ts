import type { ScrambleOptions } from './index.js';

/** The part of Eleventy's configuration API the plugin uses. */
export interface EleventyConfig {
  addTransform(name: string, transform: (this: unknown, content: string) => unknown): unknown;
}

/** A transform scrambling every output written as .html or .htm; others pass unchanged. */
export function transform(options?: ScrambleOptions): (this: unknown, content: string) => string;

/** eleventyConfig.addPlugin(veilpost, options): adds the transform as "veilpost". */
export default function veilpost(eleventyConfig: EleventyConfig, options?: ScrambleOptions): void;
