// Every option of the package's functions and plugins is checked here, before the engine sees
// it: an unknown key, or a value not of the option's type, is a TypeError naming it, so that a
// misspelt `Seed` or a `text: 'false'` stops the caller instead of quietly doing something else.

// A whole number from 0 to 2^64 - 1, as --seed takes it.
const MAX_SEED = (1n << 64n) - 1n;

function shown(value) {
  if (typeof value === 'string') return JSON.stringify(value);
  if (typeof value === 'bigint') return `${value}n`;
  if (typeof value === 'symbol') return value.toString();
  if (Array.isArray(value)) return 'an array';
  if (typeof value === 'function') return 'a function';
  if (value !== null && typeof value === 'object') return 'an object';
  return String(value);
}

// One of a few names, in any letter case; gives the name in lower case.
function oneOf(names, fallback) {
  return (name, value) => {
    if (value === undefined) return fallback;
    const key = typeof value === 'string' ? value.toLowerCase() : undefined;
    if (key === undefined || !names.includes(key))
      throw new TypeError(`${name}: ${shown(value)} not in {${names.join(',')}}`);
    return key;
  };
}

function flag(fallback) {
  return (name, value) => {
    if (value === undefined) return fallback;
    if (typeof value !== 'boolean') throw new TypeError(`${name}: ${shown(value)} is not true or false`);
    return value;
  };
}

// Gives the seed's decimal digits, or undefined for none.
function seed(name, value) {
  if (value === undefined) return undefined;
  let whole;
  if (typeof value === 'bigint') whole = value;
  else if (typeof value === 'number' && Number.isSafeInteger(value)) whole = BigInt(value);
  else if (typeof value === 'string' && /^[0-9]+$/.test(value)) whole = BigInt(value);
  if (whole === undefined || whole < 0n || whole > MAX_SEED)
    throw new TypeError(`${name}: ${shown(value)} is not a whole number from 0 to 2^64 - 1`);
  return whole.toString();
}

// Some of a few names, as an array in any letter case and order; gives the chosen ones in lower
// case, each once, in the order of `names`.
function someOf(names) {
  return (name, value) => {
    if (value === undefined) return [];
    if (!Array.isArray(value)) throw new TypeError(`${name}: ${shown(value)} is not an array of {${names.join(',')}}`);
    const chosen = new Set();
    for (const item of value) {
      const key = typeof item === 'string' ? item.toLowerCase() : undefined;
      if (key === undefined || !names.includes(key))
        throw new TypeError(`${name}: ${shown(item)} not in {${names.join(',')}}`);
      chosen.add(key);
    }
    return names.filter((key) => chosen.has(key));
  };
}

const OPTIONS = {
  method: oneOf(['decimal', 'hexadecimal', 'mixed'], 'mixed'),
  targets: oneOf(['email', 'urls', 'both'], 'email'),
  text: flag(true),
  https: flag(false),
  allLinks: flag(false),
  allAddresses: flag(false),
  // The protection levels against harvesters that parse the page, as --protect takes them.
  protect: someOf(['links', 'text']),
  seed,
  // The language of reasons and explanations: the command line's English, or German.
  language: oneOf(['en', 'de'], 'en'),
  // Why the host could not read the page: the name of the error it met ('NotFoundError', ...).
  readError: (name, value) => {
    if (value === undefined) return undefined;
    if (typeof value !== 'string') throw new TypeError(`${name}: ${shown(value)} is not an error name`);
    return value;
  },
};

// Which options each entry takes; a key not listed for it is refused.
export const SCRAMBLE_OPTIONS = {
  method: OPTIONS.method, targets: OPTIONS.targets, text: OPTIONS.text, https: OPTIONS.https,
  allLinks: OPTIONS.allLinks, allAddresses: OPTIONS.allAddresses, protect: OPTIONS.protect,
  seed: OPTIONS.seed, language: OPTIONS.language, readError: OPTIONS.readError,
};
export const DESCRAMBLE_OPTIONS = {
  allLinks: OPTIONS.allLinks, language: OPTIONS.language, readError: OPTIONS.readError,
};
export const AUDIT_OPTIONS = { language: OPTIONS.language };
export const ENCODE_OPTIONS = { method: OPTIONS.method, seed: OPTIONS.seed };
// A folder is written by veilpost-cli, whose reasons are English.
// A plugin reads its pages itself, so it has no read error to pass on.
export const PLUGIN_OPTIONS = Object.fromEntries(
  Object.entries(SCRAMBLE_OPTIONS).filter(([key]) => key !== 'readError'));
export const FOLDER_OPTIONS = { ...PLUGIN_OPTIONS, language: oneOf(['en'], 'en') };

// `options` (undefined for none) checked against `accepted`: every option with its value or
// its default, the names in lower case and the seed as digits (undefined for none); what it
// gives passes the same check again.
export function checkOptions(options, accepted) {
  if (options === undefined) options = {};
  if (options === null || typeof options !== 'object' || Array.isArray(options))
    throw new TypeError(`options: ${shown(options)} is not an object of options`);
  for (const key of Object.keys(options)) {
    if (!Object.hasOwn(accepted, key))
      throw new TypeError(`${key}: no such option (the options are ${Object.keys(accepted).join(', ')})`);
  }
  return Object.fromEntries(
    Object.entries(accepted).map(([key, check]) => [key, check(key, options[key])]));
}
