// A posthtml plugin: renders the tree with posthtml's own renderer and the options of the
// process, scrambles that HTML as one page and puts the parsed result in the tree's place.
// The engine reads the page as a browser reads it (comments, scripts and styles included),
// which a walk over the tree's nodes could not.
import { checkedOptions, scrambleBuiltPage } from './plugin-page.js';

export default function veilpost(options) {
  const checked = checkedOptions(options);
  return function veilpostPosthtml(tree) {
    if (typeof tree.render !== 'function' || typeof tree.parser !== 'function')
      throw new TypeError('veilpost/posthtml: the tree has no render and parser: posthtml 0.12 or later');
    const html = tree.render(tree, tree.options);
    const page = scrambleBuiltPage(html, checked, tree.options?.from ?? 'the posthtml page');
    if (page === html) return tree;
    // The tree keeps its place, and what posthtml gave it (its options among them): in sync
    // mode posthtml renders a tree that the last plugin returns anew without the options.
    const parsed = tree.parser(page, tree.options);
    tree.length = 0;
    for (const node of parsed) tree.push(node);
    return tree;
  };
}
