// What the site-builder plugins share: one built page in, the scrambled page out.
import { scramblePage } from './index.js';

// Options are checked when a plugin is made, so that a wrong one stops the build at once
// rather than at its first page.
export function checkedOptions(options = {}) {
  scramblePage('', options);
  return options;
}

// A page the engine leaves unchanged for a reason (larger than a page file may be) would be
// published with every address readable: the build stops, naming the page and the reason.
export function scrambleBuiltPage(html, options, page) {
  const result = scramblePage(html, options);
  if (result.error !== undefined) throw new Error(`veilpost: ${page}: ${result.error}`);
  return result.page;
}
