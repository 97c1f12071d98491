// Eleventy: a transform over every output written as .html or .htm.
import { checkedOptions, scrambleBuiltPage } from './plugin-page.js';

const pageFile = /\.html?$/i;

// The transform alone, for eleventyConfig.addTransform('veilpost', transform(options)).
export function transform(options) {
  const checked = checkedOptions(options);
  return function veilpostTransform(content) {
    // outputPath is false for a template with `permalink: false`.
    const output = this?.page?.outputPath ?? this?.outputPath;
    if (typeof output !== 'string' || !pageFile.test(output) || typeof content !== 'string')
      return content;
    return scrambleBuiltPage(content, checked, output);
  };
}

// The plugin: eleventyConfig.addPlugin(veilpost, options).
export default function veilpost(eleventyConfig, options) {
  eleventyConfig.addTransform('veilpost', transform(options));
}
