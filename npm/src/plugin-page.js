// What the site-builder plugins share: one built page in, the scrambled page out.
import { scramblePage } from './index.js';
import { PLUGIN_OPTIONS, checkOptions } from './options.js';

// Options are checked when a plugin is made, so that a wrong one stops the build at once
// rather than at its first page; gives them checked, every default filled in.
export function checkedOptions(options, accepted = PLUGIN_OPTIONS) {
  return checkOptions(options, accepted);
}

// A page the engine leaves unchanged for a reason (larger than a page file may be) would be
// published with every address readable: the build stops, naming the page and the reason.
export function scrambleBuiltPage(html, options, page) {
  const result = scramblePage(html, options);
  if (result.error !== undefined) throw new Error(`veilpost: ${page}: ${result.error}`);
  return result.page;
}
