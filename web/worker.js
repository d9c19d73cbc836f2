// The page's worker: it holds the batch, runs the converter over it as one run of the program,
// and makes the zip of its GIFs. Each run has a folder of its own on the converter's file
// system, holding only that batch's icons, so that no earlier run's files can meet its rules.
'use strict';

// The icons unpacked from one batch's zip archives, all together, may come to at most this many
// bytes.
const kUnpackedLimit = 512 * 1024 * 1024;
// A picked icon file larger than this is not read into memory: the converter reads of it only
// the bytes it needs, from the file itself, as the program does. The page reads the others.
const kReadWhole = 64 * 1024 * 1024;
// How many of the files that a batch leaves out for their names its note names.
const kNamedOthers = 10;
// How often a run reports its progress, in milliseconds.
const kProgressInterval = 50;
// How a file is opened to be written, as the file system spells it.
const kWriteOnly = 1;
// The names of the files a batch takes: icon files, and programs and libraries, whose icons
// the converter reads with -a.
const kIconNames = /\.(ico|cur|exe|dll|icl|cpl)$/i;
// What korvane_convert answers for an icon whose GIF was written whole: the converter's own
// number, once it is ready.
let writtenOutcome = null;

const textOf = new TextDecoder();

let korvane = null;
let waiting = [];
let work = Promise.resolve();
// The run the page asked for last: a run that is no longer it stops at its next report.
let wanted = 0;
// The run the page asked to end where it is, keeping what it has done.
let halted = 0;
// The GIFs of the last run that ended, for its zip.
let gifs = { run: 0, made: [] };
let runFolders = 0;

// The batch the page picked last. It is told at once the paths of all its files, in the order
// they are converted, with the bytes of its zip archives: so every icon it holds, and the
// order they convert in, are known before any other file's bytes have come. Those come in
// that order; each icon is converted once every path its GIFs could be named by has come, so
// that a run converts its first icons while the page still reads the rest. last is the last
// path that came, complete whether all have.
function newBatch(batch, paths = [], archives = []) {
  const reading = loader();
  const bytesOf = new Map(archives.map(({ path, bytes }) => [path, bytes]));
  for (const path of paths) reading.admit(path, bytesOf.get(path));
  const icons = inPathOrder(reading.loaded);
  return {
    batch, icons, waiting: new Map(reading.loaded.filter((icon) => !icon.arrived).map((icon) => [icon.path, icon])),
    arrivals: icons.filter((icon) => icon.arrived), loader: reading,
    complete: false, last: new Uint8Array(0),
  };
}
let current = newBatch(0);

// A run waiting for more of its batch resumes at the next message from the page.
let resumeWaiting = null;
const nextMessage = () => new Promise((resume) => { resumeWaiting = resume; });

// The converter's standard output and error, in the order the bytes were written.
let output = new Uint8Array(1 << 16);
let outputLength = 0;
// Where each line of the icon being converted ends in the output.
let lineEnds = [];

function put(byte) {
  if (byte === null) return;
  if (outputLength === output.length) {
    const larger = new Uint8Array(output.length * 2);
    larger.set(output);
    output = larger;
  }
  output[outputLength++] = byte;
}

function takeOutput() {
  const bytes = output.slice(0, outputLength);
  outputLength = 0;
  return bytes;
}

function bytesOfBase64(text) {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// Why an archive's entry cannot be placed in the batch's folder, or '' when it can. The entry's
// name is not in the text: the page shows it beside it, isolated.
function entryProblem(name) {
  if (name === '' || name.includes('\0')) return 'an entry with an empty name or a NUL in it';
  if (name.startsWith('/') || /^[A-Za-z]:/.test(name)) return 'an absolute path';
  const parts = name.split('/');
  if (parts.includes('..')) return 'a path that leads out of the archive';
  if (parts.some((part) => part === '' || part === '.')) return 'a path with an empty part';
  return '';
}

// The icons of one zip archive, placed where the archive is, with their paths; refused whole,
// with a note, when any entry's name could escape or repeat, or the batch's archives would
// unpack too far together. An encrypted entry is left out with a note; a zip inside the zip is
// opened the same way, one level deep.
function unzipIcons(where, bytes, add, note, budget, depth = 0) {
  const folder = where.includes('/') ? where.slice(0, where.lastIndexOf('/') + 1) : '';
  const entries = zipEntries(bytes);
  const seen = new Set();
  const named = new Map();  // fflate's name of each entry taken, and ours
  const inner = [];
  let unpacked = 0;  // this archive's, which counts for the batch once it is taken
  let index = 0;
  let problem = '';
  let culprit = '';
  let files;
  try {
    files = fflate.unzipSync(bytes, {
      filenameDecoder: (raw) => entryName(raw, 0),
      filter(entry) {
        const listed = entries[index++];
        const name = (listed ? listed.name : entry.name).replace(/\\/g, '/');
        if (problem || name.endsWith('/')) return false;
        problem = entryProblem(name) ||
          (seen.has(name) || named.has(entry.name) ? 'two entries of one name' : '');
        culprit = name;
        seen.add(name);
        const zip = /\.zip$/i.test(name);
        if (problem || (!zip && !kIconNames.test(name))) return false;
        if (listed && listed.encrypted) {
          note(folder + name, 'left out: it is encrypted');
          return false;
        }
        if (zip && depth > 0) {
          note(folder + name, 'left out: a zip inside a zip inside a zip is not opened');
          return false;
        }
        unpacked += Math.max(entry.size, entry.originalSize);
        if (budget.unpacked + unpacked > kUnpackedLimit) {
          problem = 'icons that unpack, with the batch\'s other archives, to more than 512 MB';
          culprit = '';
        }
        named.set(entry.name, name);
        if (zip) inner.push(name);
        return !problem;
      },
    });
  } catch (error) {
    note(where, 'left out: not a zip archive that can be read');
    return;
  }
  if (problem) {
    note(where, `refused: it holds ${problem}`, culprit);
    return;
  }
  budget.unpacked += unpacked;
  for (const [key, name] of named) {
    if (!inner.includes(name)) add(folder + name, files[key]);
  }
  for (const [key, name] of named) {
    if (inner.includes(name)) unzipIcons(folder + name, files[key], add, note, budget, depth + 1);
  }
}

// What one pick or drop brings into its batch, one picked file after another in the byte order
// of their paths: its icons, and those inside its zip archives, each once, with the notes of
// what was left out. An icon file is known by its name; its bytes come later, and it has
// arrived once they have.
function loader() {
  const notes = [];
  const note = (name, text, entry = '', names = []) => notes.push({ name, text, entry, names });
  const paths = new Set();
  const folders = new Set();
  const loaded = [];
  // What the batch's archives unpack to, all of them together.
  const budget = { unpacked: 0 };
  // The files of other names: how many, and the first kNamedOthers of them.
  let others = 0;
  const otherNames = [];
  const add = (path, bytes) => {
    const parents = path.split('/').slice(0, -1).map((part, i, all) => all.slice(0, i + 1).join('/'));
    if (paths.has(path) || folders.has(path) || parents.some((parent) => paths.has(parent))) {
      note(path, 'left out: the batch already holds a file or folder of this name');
      return;
    }
    paths.add(path);
    parents.forEach((parent) => folders.add(parent));
    loaded.push({ path, bytes, file: null, arrived: bytes !== null });
  };
  return {
    loaded,
    note,
    admit(path, archive) {
      if (/\.zip$/i.test(path)) {
        if (archive) unzipIcons(path, archive, add, note, budget);
        else note(path, 'left out: the browser could not read it');
      } else if (kIconNames.test(path)) {
        add(path, null);
      } else if (++others <= kNamedOthers) {
        otherNames.push(path);
      }
    },
    notes() {
      if (others > 0) {
        const more = others - otherNames.length;
        note('', `${others} file${others === 1 ? '' : 's'} left out: not named .ico, .cur, .exe, .dll, .icl, .cpl or .zip`,
          more > 0 ? `and ${more} more` : '', otherNames.splice(0));
        others = 0;
      }
      return notes;
    },
  };
}

// A part of the batch's icon files handed over, in the order of their paths: each has its bytes,
// or, too large to read whole, the file itself, or could not be read, which is noted.
function takePart(files) {
  for (const { path, bytes, file, unread } of files) {
    const icon = current.waiting.get(path);
    if (icon === undefined) continue;
    current.waiting.delete(path);
    if (unread) {
      icon.unread = true;
      current.loader.note(path, 'left out: the browser could not read it');
    } else {
      icon.bytes = bytes || null;
      icon.file = file || null;
    }
    icon.arrived = true;
    current.arrivals.push(icon);
  }
  if (files.length > 0) current.last = pathBytes.encode(files[files.length - 1].path);
}

// The whole batch has come: the page is told what was left out.
function finishBatch() {
  current.complete = true;
  postMessage({ type: 'loaded', batch: current.batch, total: current.icons.length,
    notes: current.loader.notes() });
}

// Whether an icon of the batch can be converted now: once every path its GIFs could be named
// by has come, so that the converter finds each file and folder of the batch it could meet, as
// the program does.
function canConvert(batch, icon) {
  if (batch.complete) return true;
  if (!icon.arrived) return false;
  if (icon.gifStart === undefined) icon.gifStart = pathBytes.encode(gifNamesStart(icon.path));
  return passedAll(icon.gifStart, batch.last);
}

// What every GIF of an icon's path begins with, as the converter names them. A path with half
// a UTF-16 pair has no bytes both sides agree on: nothing is known of its GIFs.
function gifNamesStart(path) {
  if (/\p{Cs}/u.test(path)) return '';
  return korvane.ccall('korvane_gif_names_start', 'string', ['string'], [path]);
}

function removeTree(path) {
  const { FS } = korvane;
  for (const name of FS.readdir(path)) {
    if (name === '.' || name === '..') continue;
    const child = `${path}/${name}`;
    if (FS.isDir(FS.lstat(child).mode)) removeTree(child);
    else FS.unlink(child);
  }
  FS.rmdir(path);
}

// A fresh folder for a run, made the current one, and what places the batch's icons in it, one
// after another: each a file of its bytes, or, where it is too large to read whole, a link to
// it on a file system of its own that reads the picked file itself as the converter asks for
// its bytes. An icon that cannot be placed is noted with why, for its own line.
function runFolder() {
  const { FS } = korvane;
  const folder = `/run${++runFolders}`;
  const made = new Set([folder]);
  const mounts = [];
  const unplaced = new Map();
  FS.mkdir(folder);
  FS.chdir(folder);
  const place = ({ path, bytes, file, unread }) => {
    if (unread) return;
    try {
      const parts = path.split('/');
      for (let i = 1; i < parts.length; ++i) {
        const parent = `${folder}/${parts.slice(0, i).join('/')}`;
        if (!made.has(parent)) {
          FS.mkdir(parent);
          made.add(parent);
        }
      }
      if (bytes !== null) {
        // Made whole, then written: no look for a file there first, as there is none.
        const stream = FS.open(FS.create(`${folder}/${path}`, 0o644), kWriteOnly);
        try {
          FS.write(stream, bytes, 0, bytes.length, 0);
        } finally {
          FS.close(stream);
        }
        return;
      }
      const mountPoint = `${folder}-large${mounts.length}`;
      FS.mkdir(mountPoint);
      mounts.push(mountPoint);
      FS.mount(FS.filesystems.WORKERFS, { blobs: [{ name: 'icon', data: file }] }, mountPoint);
      FS.symlink(`${mountPoint}/icon`, `${folder}/${path}`);
    } catch (error) {
      unplaced.set(path, errorText(error));
    }
  };
  const remove = () => {
    FS.chdir('/');
    removeTree(folder);
    for (const mountPoint of mounts) {
      FS.unmount(mountPoint);
      FS.rmdir(mountPoint);
    }
  };
  return { place, unplaced, remove };
}

function errorText(error) {
  return String(error && error.message ? error.message : error);
}

// The page's own line for an icon the converter could not be asked about.
const notConverted = (path, why) => ({
  path,
  outcome: -1,
  parts: [{ text: path, name: true }, { text: ` => [not converted: ${why}]\n` }],
});

// An icon's report as the page shows it: the names apart from the rest, as the converter says
// its line holds them: it starts with the icon's name and, for a GIF written whole, ends with
// the GIF's name and a line end.
function reportParts(text, outcome, shownIcon, shownGif) {
  const tail = outcome === writtenOutcome ? shownGif.length + 1 : 0;
  const parts = [{ text: shownIcon, name: true },
    { text: text.slice(shownIcon.length, text.length - tail) }];
  if (outcome === writtenOutcome) parts.push({ text: shownGif, name: true }, { text: '\n' });
  return parts;
}

// The bytes that one report to the page carries, its GIFs and pictures, packed into one buffer
// that is moved to the page, not copied: each result's bytes are a view of it. A buffer for
// each of thousands of GIFs would cost the page's thread more than the rest of the report.
function packing() {
  let bytes = new Uint8Array(1 << 16);
  let used = 0;
  let views = [];
  return {
    // Copies source into the buffer, as what result[key] will be.
    add(result, key, source) {
      if (used + source.length > bytes.length) {
        const larger = new Uint8Array(Math.max(bytes.length * 2, used + source.length));
        larger.set(bytes.subarray(0, used));
        bytes = larger;
      }
      bytes.set(source, used);
      views.push({ result, key, at: used, size: source.length });
      used += source.length;
    },
    // The buffer of what was added since the last one, each result given its view of it.
    take() {
      const buffer = bytes.slice(0, used).buffer;
      for (const { result, key, at, size } of views) result[key] = new Uint8Array(buffer, at, size);
      used = 0;
      views = [];
      return buffer;
    },
  };
}

// The converter's bytes at, for as long as it keeps them: a view, not a copy.
const heapBytes = (at, size) => korvane.HEAPU8.subarray(at, at + size);

// A turn of the worker's event loop, so that messages from the page are read; a timer would
// wait at least 4 ms once they nest.
const turns = new MessageChannel();
let resumeTurn = null;
turns.port1.onmessage = () => resumeTurn();
const nextTurn = () => new Promise((resume) => {
  resumeTurn = resume;
  turns.port2.postMessage(null);
});

// One run of the converter over its batch, which may still be on its way: the switches first,
// then every icon in order, each once it can be converted.
async function convert(run, batch, switches) {
  const start = performance.now();
  while (run === wanted && current.batch < batch) await nextMessage();
  if (run !== wanted || current.batch !== batch) return;
  const folder = runFolder();
  try {
    await convertPlaced(run, current, switches, folder, start);
  } finally {
    // Whatever happened, nothing of this run stays for the next.
    folder.remove();
  }
}

async function convertPlaced(run, batch, switches, { place, unplaced }, start) {
  let converting = 0;
  korvane._korvane_begin_batch();
  for (const [letter, value] of switches) {
    korvane.ccall('korvane_apply_switch', 'number', ['number', 'string'],
      [letter.charCodeAt(0), value]);
  }
  const report = [];
  const made = [];
  const lineCount = () => korvane._korvane_report_lines();
  const lineOutcome = (line) => korvane._korvane_report_outcome(line);
  const part = (line, which) => korvane.ccall('korvane_report_part', 'string', ['number', 'number'],
    [line, which]);
  const stopped = () => run !== wanted || batch !== current;
  let results = [];
  let reported = performance.now();
  let placed = 0;
  const total = batch.icons.length;
  const bytes = packing();
  const tell = (done) => {
    if (done === 0 && results.length === 0) return;
    const buffer = bytes.take();
    postMessage({ type: 'progress', run, done, total, results }, [buffer]);
    results = [];
    reported = performance.now();
  };
  outputLength = 0;
  let i = 0;
  while (!stopped() && halted !== run && i < batch.icons.length) {
    // What has come so far is shown while the rest of the batch is still on its way.
    if (!canConvert(batch, batch.icons[i])) {
      tell(i);
      await nextMessage();
      continue;
    }
    while (placed < batch.arrivals.length) place(batch.arrivals[placed++]);
    const { path, unread } = batch.icons[i];
    if (unread) {
      ++i;
      continue;
    }
    const began = performance.now();
    try {
      if (unplaced.has(path)) throw new Error(unplaced.get(path));
      lineEnds = [];
      korvane.ccall('korvane_convert', 'number', ['string'], [path]);
      const lines = takeOutput();
      report.push(lines);
      // One result for each line: with -a, one for each GIF of the icon.
      const count = lineCount();
      const withAll = korvane._korvane_report_images_with_all();
      for (let line = 0; line < count; ++line) {
        const outcome = lineOutcome(line);
        const end = line + 1 === count ? lines.length : lineEnds[line];
        const text = textOf.decode(lines.subarray(line === 0 ? 0 : lineEnds[line - 1], end));
        const result = { path, outcome, parts: reportParts(text, outcome, part(line, 1), part(line, 2)) };
        if (withAll > 0) result.withAll = withAll;
        if (outcome === writtenOutcome) {
          const gif = part(line, 0);
          result.gif = gif;
          // The GIF as the converter wrote it, and beside it the very image it was made from, as
          // the browser draws an icon.
          const written = heapBytes(korvane._korvane_report_gif(line), korvane._korvane_report_gif_size(line));
          bytes.add(result, 'bytes', written);
          made.push({ path: gif, bytes: written.slice() });
          const picture = heapBytes(korvane._korvane_report_picture(line), korvane._korvane_report_picture_size(line));
          if (picture.length > 0) bytes.add(result, 'icon', picture);
        }
        results.push(result);
      }
    } catch (error) {
      // One icon's failure is its own line; the batch goes on.
      report.push(takeOutput());
      results.push(notConverted(path, errorText(error)));
    }
    converting += performance.now() - began;
    ++i;
    if (i === batch.icons.length || performance.now() - reported >= kProgressInterval) {
      tell(i);
      await nextTurn();
    }
  }
  korvane._korvane_end_batch();
  report.push(takeOutput());
  if (stopped()) return;
  if (results.length > 0) tell(i);
  gifs = { run, made };
  postMessage({ type: 'done', run, report: new Blob(report, { type: 'text/plain' }),
    elapsed: performance.now() - start, converting, left: halted === run ? total - i : 0 });
}

// The GIFs of the last run, in their folders, stored: a GIF is compressed already.
function zipGifs(run) {
  if (run !== gifs.run) return;
  const files = Object.create(null);
  for (const { path, bytes } of gifs.made) files[path] = [bytes, { level: 0 }];
  const zip = fflate.zipSync(files);
  postMessage({ type: 'zip', run, zip: new Blob([zip], { type: 'application/zip' }) });
}

function handle(message) {
  if (message.type === 'convert') return convert(message.run, message.batch, message.switches);
  if (message.type === 'zip') return zipGifs(message.run);
  return undefined;
}

// A batch is taken in as it comes, its parts and its end, so that a run waiting for it goes on.
// Runs and zips are done in turn.
function receive(message) {
  if (message.type === 'convert') wanted = message.run;
  if (message.type === 'halt') halted = message.run;
  if (message.type === 'batch') {
    if (message.batch > current.batch) {
      current = newBatch(message.batch, message.paths, message.archives);
      gifs = { run: 0, made: [] };
    }
  } else if (message.type === 'load-part') {
    if (message.batch === current.batch) takePart(message.files);
  } else if (message.type === 'load') {
    if (message.batch === current.batch) finishBatch();
  } else {
    work = work.then(() => handle(message)).catch((error) => {
      postMessage({ type: 'failed', text: String(error && error.message ? error.message : error) });
    });
  }
  if (resumeWaiting !== null) {
    const resume = resumeWaiting;
    resumeWaiting = null;
    resume();
  }
}

self.onmessage = (event) => {
  if (korvane === null) waiting.push(event.data);
  else receive(event.data);
};

createKorvane({
  wasmBinary: bytesOfBase64(korvaneWasm),
  stdout: put,
  stderr: put,
  korvaneLineEnded: () => lineEnds.push(outputLength),
}).then((module) => {
  korvane = module;
  writtenOutcome = korvane.ccall('korvane_outcome_written', 'number', [], []);
  postMessage({
    type: 'ready',
    switches: korvane.ccall('korvane_switch_table', 'string', [], []),
    names: `${kIconNames.source}|\\.zip$`,
    readWhole: kReadWhole,
  });
  waiting.forEach(receive);
  waiting = [];
});
