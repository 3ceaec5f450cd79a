'use strict';
// Windows-1252 both ways: 0x00-0x7F and 0xA0-0xFF as in Unicode, 0x80-0x9F as
// below. Node's own 'latin1' maps 0x80-0x9F to control characters, and its
// TextDecoder knows windows-1252 only when built with full ICU.

const HIGH = {
  0x80: 0x20ac, 0x82: 0x201a, 0x83: 0x0192, 0x84: 0x201e, 0x85: 0x2026, 0x86: 0x2020, 0x87: 0x2021,
  0x88: 0x02c6, 0x89: 0x2030, 0x8a: 0x0160, 0x8b: 0x2039, 0x8c: 0x0152, 0x8e: 0x017d, 0x91: 0x2018,
  0x92: 0x2019, 0x93: 0x201c, 0x94: 0x201d, 0x95: 0x2022, 0x96: 0x2013, 0x97: 0x2014, 0x98: 0x02dc,
  0x99: 0x2122, 0x9a: 0x0161, 0x9b: 0x203a, 0x9c: 0x0153, 0x9e: 0x017e, 0x9f: 0x0178,
};
const BYTE_OF = new Map(Object.entries(HIGH).map(([b, c]) => [c, Number(b)]));

function byteOf(ch) {
  const c = ch.codePointAt(0);
  if (c < 0x80 || (c >= 0xa0 && c <= 0xff)) return c;
  return BYTE_OF.get(c);
}

// The bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D are unassigned: they decode to
// U+FFFD, which a caller can look for.
function decodeCp1252(bytes) {
  let text = '';
  for (const b of bytes) {
    if (b < 0x80 || b >= 0xa0) text += String.fromCharCode(b);
    else text += HIGH[b] ? String.fromCharCode(HIGH[b]) : '\ufffd';
  }
  return text;
}

function encodeCp1252(text) {
  const bytes = [];
  for (const ch of text) {
    const b = byteOf(ch);
    if (b === undefined) throw new Error(`character U+${ch.codePointAt(0).toString(16)} is not in Windows-1252`);
    bytes.push(b);
  }
  return Buffer.from(bytes);
}

const inCp1252 = (s) => [...s].every((ch) => byteOf(ch) !== undefined);

module.exports = { decodeCp1252, encodeCp1252, inCp1252 };
