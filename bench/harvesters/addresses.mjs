// The pattern every harvester of this bench reads addresses with, and the decoding a mail
// client applies to a mailto: target.
import getEmails from 'get-emails';

// The addresses get-emails finds in `text`, lower-cased, without duplicates.
export function findAddresses(text) {
  const found = new Set();
  for (const address of getEmails(text ?? '')) found.add(address.toLowerCase());
  return found;
}

// `text` with each run of %XX escapes decoded as UTF-8; a run that is not valid UTF-8 keeps its
// ASCII escapes decoded and the others as written, as a lenient mail client does.
export function percentDecode(text) {
  return text.replace(/(?:%[0-9A-Fa-f]{2})+/g, (run) => {
    try {
      return decodeURIComponent(run);
    } catch {
      return run.replace(/%([0-7][0-9A-Fa-f])/g, (_, hex) => String.fromCharCode(parseInt(hex, 16)));
    }
  });
}

const MAILTO = /^\s*mailto:/i;

export const isMailto = (target) => MAILTO.test(target ?? '');

// The addresses in a mailto: target as a mail client takes it apart: the recipients before "?"
// and the value of each field after it (to, cc, bcc, and any other that holds one), each
// percent-decoded first when `decode` is set. None for a target of another scheme.
export function mailtoAddresses(target, { decode }) {
  if (!isMailto(target)) return new Set();
  const rest = target.replace(MAILTO, '');
  const query = rest.indexOf('?');
  const parts = [query < 0 ? rest : rest.slice(0, query)];
  if (query >= 0) {
    for (const field of rest.slice(query + 1).split('&')) parts.push(field.slice(field.indexOf('=') + 1));
  }
  const found = new Set();
  for (const part of parts) for (const address of findAddresses(decode ? percentDecode(part) : part)) found.add(address);
  return found;
}

// The union of the addresses in `texts` and in the mailto: `targets`.
export function addressesOf(texts, targets, { decode }) {
  const found = new Set();
  for (const text of texts) for (const address of findAddresses(text)) found.add(address);
  for (const target of targets) for (const address of mailtoAddresses(target, { decode })) found.add(address);
  return found;
}
