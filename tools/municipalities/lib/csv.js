'use strict';
// Delimited text as spreadsheets write it: a field may be quoted with ", and a
// quoted field may hold the delimiter, line breaks and "" for a quote. Records
// end at CR LF, LF or CR outside quotes.

// Every record: { line (1-based, where it starts), fields }. A quote left open
// at the end of the text throws.
function parseRecords(text, delimiter) {
  const records = [];
  let fields = [];
  let field = '';
  let quoted = false;
  let line = 1;
  let recordLine = 1;
  let i = 0;
  const endField = () => { fields.push(field); field = ''; };
  const endRecord = () => {
    endField();
    records.push({ line: recordLine, fields });
    fields = [];
  };
  while (i < text.length) {
    const c = text[i];
    if (quoted) {
      if (c === '"') {
        if (text[i + 1] === '"') { field += '"'; i += 2; continue; }
        quoted = false;
      } else {
        if (c === '\n' || (c === '\r' && text[i + 1] !== '\n')) line++;
        field += c;
      }
      i++;
      continue;
    }
    if (c === '"' && field === '') {
      quoted = true;
    } else if (c === delimiter) {
      endField();
    } else if (c === '\r' || c === '\n') {
      endRecord();
      if (c === '\r' && text[i + 1] === '\n') i++;
      line++;
      recordLine = line;
    } else {
      field += c;
    }
    i++;
  }
  if (quoted) throw new Error(`a quote opened on line ${recordLine} is never closed`);
  if (field !== '' || fields.length > 0) endRecord();
  return records;
}

// The delimiter of the first record (the header): whichever of ";" and ","
// splits it into more fields outside quotes.
function detectDelimiter(text) {
  const count = { ';': 0, ',': 0 };
  let quoted = false;
  for (const c of text) {
    if (c === '"') quoted = !quoted;
    else if (!quoted && (c === '\n' || c === '\r')) break;
    else if (!quoted && c in count) count[c]++;
  }
  return count[';'] >= count[','] ? ';' : ',';
}

module.exports = { parseRecords, detectDelimiter };
