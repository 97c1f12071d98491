// A Vite plugin: the transformIndexHtml hook, run after the other plugins' HTML hooks so that
// what they add is scrambled too.
import { checkedOptions, scrambleBuiltPage } from './plugin-page.js';

export default function veilpost(options) {
  const checked = checkedOptions(options);
  return {
    name: 'veilpost',
    transformIndexHtml: {
      order: 'post',
      handler(html, context) {
        return scrambleBuiltPage(html, checked, context?.filename ?? context?.path ?? 'index.html');
      },
    },
  };
}
