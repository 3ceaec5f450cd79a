'use strict';
// The history section of docs/municipality-list.md: one entry for each new
// list, newest first, right under this mark.

const HISTORY_MARK = '<!-- The generator puts each new entry right below this line, newest first. -->';

// The document with the entry under the mark; throws when the mark is missing.
function insertHistoryEntry(doc, entry) {
  const at = doc.indexOf(HISTORY_MARK + '\n');
  if (at < 0) throw new Error(`no history mark "${HISTORY_MARK}" in the document`);
  const end = at + HISTORY_MARK.length + 1;
  return doc.slice(0, end) + '\n' + entry + doc.slice(end);
}

module.exports = { insertHistoryEntry, HISTORY_MARK };
