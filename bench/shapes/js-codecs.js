// Times the JavaScript codecs the command-line codec is compared with, on the same input:
//   node js-codecs.js encode TEXT_FILE   he.encode, every character as a numeric reference
//   node js-codecs.js decode REFS_FILE   entities.decodeHTML
// Prints the seconds the call took (reading and writing the files excluded).
'use strict';
const fs = require('fs');
const [mode, file] = process.argv.slice(2);
const input = fs.readFileSync(file, 'utf8');
const start = process.hrtime.bigint();
let output;
if (mode === 'encode') {
  output = require('he').encode(input, {encodeEverything: true, useNamedReferences: false});
} else {
  output = require('entities').decodeHTML(input);
}
const seconds = Number(process.hrtime.bigint() - start) / 1e9;
if (output.length === 0 && input.length > 0) throw new Error('no output');
console.log(seconds.toFixed(3));
