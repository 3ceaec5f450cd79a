'use strict';
// ISTAT's file in both forms it comes in, and damaged copies of it: the
// tests' fixtures.

const fs = require('fs');
const path = require('path');
const { decodeCp1252, encodeCp1252 } = require('../lib/cp1252');

const ISTAT_DIR = path.join(__dirname, '..', 'istat');
const FILES = {
  // A re-export: UTF-8, "," separated, LF; 27 columns.
  2026: { path: path.join(ISTAT_DIR, 'Elenco-comuni-italiani-2026-02-21.csv'), utf8: true, delimiter: ',', eol: '\n' },
  // As ISTAT publishes it: Windows-1252, ";" separated, CR LF; 26 columns.
  2023: { path: path.join(__dirname, 'fixtures', 'Elenco-comuni-italiani-2023-11-10.csv'), utf8: false, delimiter: ';', eol: '\r\n' },
};

const bytesOf = (year) => fs.readFileSync(FILES[year].path);
const textOf = (year) => (FILES[year].utf8 ? bytesOf(year).toString('utf8') : decodeCp1252(bytesOf(year)));
const encode = (year, text) => (FILES[year].utf8 ? Buffer.from(text, 'utf8') : encodeCp1252(text));

// The file's text changed by `edit`, and encoded as the file was. Data rows
// hold no quotes in either file, so a row is one line and its fields split at
// the delimiter.
function edited(year, edit) {
  const { delimiter, eol } = FILES[year];
  return encode(year, edit(textOf(year), { delimiter, eol }));
}

// The row of the municipality with this cadastral code, changed by `change`
// (fields -> fields).
function withRow(year, cadastral, change) {
  return edited(year, (text, { delimiter, eol }) => text.split(eol).map((line) => {
    const fields = line.split(delimiter);
    return fields.includes(cadastral) ? change(fields).join(delimiter) : line;
  }).join(eol));
}

module.exports = { FILES, bytesOf, textOf, edited, withRow };
