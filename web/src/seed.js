// A seed read as veilpost-cli reads --seed (C's strtoull in base 0, over the whole text), so
// that ?seed=N gives the bytes --seed N gives: blanks before it, a sign, "0x" for hexadecimal,
// a leading "0" for octal; a value past 2^64 - 1 is 2^64 - 1, and a negative one counts back
// from 2^64. The seed's decimal digits, or null for a text that is no seed ("abc", "5 ").
const MAX = (1n << 64n) - 1n;

export function seedFromText(text) {
  const match = /^[ \t\n\v\f\r]*([+-]?)(0[xX][0-9a-fA-F]+|0[0-7]*|[1-9][0-9]*)$/.exec(text);
  if (!match) return null;
  const [, sign, digits] = match;
  const octal = digits.length > 1 && /^0[0-7]/.test(digits);
  const value = BigInt(octal ? `0o${digits.slice(1)}` : digits);
  if (value > MAX) return MAX.toString();
  return (sign === '-' ? (-value) & MAX : value).toString();
}
