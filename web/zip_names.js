// What a zip archive's central directory says of each entry that fflate's filter does not see:
// its name's own bytes, its flags, and a Unicode Path extra field (0x7075). Read byte by byte
// after the bounds are checked; an archive whose directory cannot be read gives none, and
// fflate's own reading decides.
'use strict';

const kUtf8Flag = 0x800;
const kEncryptedFlag = 0x1;
const strictUtf8 = new TextDecoder('utf-8', { fatal: true });

const crcTable = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

function crc32(bytes) {
  let crc = 0xFFFFFFFF;
  for (const byte of bytes) crc = crcTable[(crc ^ byte) & 0xFF] ^ (crc >>> 8);
  return (crc ^ 0xFFFFFFFF) >>> 0;
}

// A name as its bytes say: UTF-8 when flagged so, or when it is well-formed UTF-8 with a byte
// above ASCII (Info-ZIP's zip writes UTF-8 names without the flag); code page 437 otherwise.
function entryName(bytes, flags) {
  if (flags & kUtf8Flag || bytes.some((byte) => byte >= 0x80)) {
    try {
      return strictUtf8.decode(bytes);
    } catch (error) {
      if (flags & kUtf8Flag) return new TextDecoder().decode(bytes);
    }
  }
  return cp437Text(bytes);
}

// The Unicode Path field's name, when its CRC is that of the name the entry holds.
function unicodePath(extra, rawName) {
  for (let at = 0; at + 4 <= extra.length;) {
    const id = extra[at] | (extra[at + 1] << 8);
    const size = extra[at + 2] | (extra[at + 3] << 8);
    const data = extra.subarray(at + 4, at + 4 + size);
    if (data.length < size) return null;
    if (id === 0x7075 && size >= 5 && data[0] === 1) {
      const crc = (data[1] | (data[2] << 8) | (data[3] << 16) | (data[4] << 24)) >>> 0;
      if (crc !== crc32(rawName)) return null;
      try {
        return strictUtf8.decode(data.subarray(5));
      } catch (error) {
        return null;
      }
    }
    at += 4 + size;
  }
  return null;
}

const u16 = (bytes, at) => bytes[at] | (bytes[at + 1] << 8);
const u32 = (bytes, at) => (bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (bytes[at + 3] << 24)) >>> 0;

// Where the central directory starts and how many entries it has: the end record, searched
// for from the end of the archive (behind it at most a comment of 65,535 bytes), and a zip64
// end record where the end record points to one.
function centralDirectory(bytes) {
  for (let at = bytes.length - 22; at >= 0 && at >= bytes.length - 22 - 0xFFFF; --at) {
    if (u32(bytes, at) !== 0x06054b50) continue;
    let count = u16(bytes, at + 10);
    let offset = u32(bytes, at + 16);
    if ((offset === 0xFFFFFFFF || count === 0xFFFF) && at >= 20 && u32(bytes, at - 20) === 0x07064b50) {
      const record = Number(new DataView(bytes.buffer, bytes.byteOffset + at - 12, 8).getBigUint64(0, true));
      if (record + 56 > bytes.length || u32(bytes, record) !== 0x06064b50) return null;
      const view = new DataView(bytes.buffer, bytes.byteOffset + record, 56);
      count = Number(view.getBigUint64(32, true));
      offset = Number(view.getBigUint64(48, true));
    }
    return offset < bytes.length ? { offset, count } : null;
  }
  return null;
}

// Each entry of the central directory, in its order: { name, encrypted }, the name from a
// Unicode Path field whose CRC matches, else from the entry's own bytes. [] when it cannot
// be read.
function zipEntries(bytes) {
  const directory = centralDirectory(bytes);
  if (directory === null) return [];
  const entries = [];
  let at = directory.offset;
  for (let i = 0; i < directory.count; ++i) {
    if (at + 46 > bytes.length || u32(bytes, at) !== 0x02014b50) return [];
    const flags = u16(bytes, at + 8);
    const nameLength = u16(bytes, at + 28);
    const extraLength = u16(bytes, at + 30);
    const commentLength = u16(bytes, at + 32);
    const end = at + 46 + nameLength + extraLength + commentLength;
    if (end > bytes.length) return [];
    const rawName = bytes.subarray(at + 46, at + 46 + nameLength);
    const extra = bytes.subarray(at + 46 + nameLength, at + 46 + nameLength + extraLength);
    entries.push({
      name: unicodePath(extra, rawName) ?? entryName(rawName, flags),
      encrypted: (flags & kEncryptedFlag) !== 0,
    });
    at = end;
  }
  return entries;
}
