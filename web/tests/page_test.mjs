// The page in Debian's headless Chromium, driven through its own controls: what it writes, read
// back from its download links, against what the Linux program writes for the same names;
// folders and zip archives with their paths; hostile archives and names; and that nothing
// leaves the page.
// usage: node page_test.mjs KORVANE_HTML LINUX_KORVANE SOURCE_DIR SCREENSHOT_DIR
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import {
  closeSync, copyFileSync, openSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, truncateSync, writeFileSync,
} from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, join, relative, resolve } from 'node:path';
import { after, before, test } from 'node:test';
import { strToU8, unzipSync, zipSync } from 'fflate';
import puppeteer from 'puppeteer-core';

const [html, linux, source, screenshots] = process.argv.slice(2).map((path) => resolve(path));
const root = mkdtempSync(join(tmpdir(), 'korvane-page-'));
const site = join(root, 'site');
const downloads = join(root, 'downloads');
const pageUrl = `file://${site}/korvane.html`;
let browser;
let session;
const requests = [];
const dialogs = [];
const pageErrors = [];
// What the page's policy refused, as Chromium reports it on the console.
const violations = [];

// ---- files and the Linux program ----

function place(dir, files) {
  for (const [path, bytes] of Object.entries(files)) {
    mkdirSync(dirname(join(dir, path)), { recursive: true });
    writeFileSync(join(dir, path), bytes);
  }
}

function filesUnder(dir) {
  const found = {};
  const walk = (folder) => {
    for (const name of readdirSync(folder)) {
      const path = join(folder, name);
      if (statSync(path).isDirectory()) walk(path);
      else found[relative(dir, path)] = readFileSync(path);
    }
  };
  walk(dir);
  return found;
}

const byteOrder = (a, b) => Buffer.compare(Buffer.from(a), Buffer.from(b));
const sample = (name) => readFileSync(join(source, 'examples', name));
const kExamples = ['rings64.ico', 'smiley16.ico', 'tiles32.ico'];
// The switches the page's form stands for when it opens.
const kPageStart = ['-m1', '-b0', '-w', '-a', '-p'];
// The same with the 8-character names, for the tests of their collisions.
const kShortNames = kPageStart.filter((word) => word !== '-w');

// One icon file holding the images of one-image icons, in their order.
function joinedIcon(...icons) {
  const header = Buffer.alloc(6 + 16 * icons.length);
  header.writeUInt16LE(1, 2);
  header.writeUInt16LE(icons.length, 4);
  let offset = header.length;
  const images = icons.map((icon, i) => {
    // The image runs to the end of its file; the examples' size fields say 0.
    const image = icon.subarray(icon.readUInt32LE(18));
    icon.copy(header, 6 + 16 * i, 6, 18);
    header.writeUInt32LE(image.length, 6 + 16 * i + 8);
    header.writeUInt32LE(offset, 6 + 16 * i + 12);
    offset += image.length;
    return image;
  });
  return Buffer.concat([header, ...images]);
}

// The icons the test suite writes for the fuzzers (each seed is two bytes of settings and then
// the icon; whole, they are no icons), the examples, a name in UTF-8, a cut icon, a file that is
// no icon, and names whose first 8 characters collide.
function suiteIcons() {
  const icons = {};
  const corpus = join(source, 'fuzz/corpus/icon');
  for (const name of readdirSync(corpus)) {
    const seed = readFileSync(join(corpus, name));
    icons[`${name}.ico`] = seed;
    icons[`${name}-icon.ico`] = seed.subarray(2);
  }
  // By name: whatever else another command left in examples/ (its GIFs) is none of this test's.
  for (const name of kExamples) icons[name] = sample(name);
  icons['\u00e9t\u00e9.ico'] = sample('tiles32.ico');
  icons['cut.ico'] = sample('rings64.ico').subarray(0, 300);
  icons['notanicon.ico'] = strToU8('hello');
  icons['collision-a.ico'] = sample('smiley16.ico');
  icons['collision-b.ico'] = sample('tiles32.ico');
  icons['collision.ico'] = sample('rings64.ico');
  // Programs and libraries as the test suite writes them, of both kinds, under every name the
  // page takes.
  const programs = join(source, 'fuzz/corpus/program');
  // shared: 20 groups sharing one group's data, each later entry a line that says what it
  // repeats; names: 40 groups sharing one language directory, 20 of them one name.
  for (const [seed, names] of [['ne', ['lib.icl', 'ne.EXE']], ['pe', ['pe.dll', 'panel.cpl']],
    ['shared', ['shared.exe']], ['names', ['names.dll']]]) {
    for (const name of names) icons[name] = readFileSync(join(programs, seed));
  }
  // Several images in one file: with -a each is a GIF of its own, a repeated size numbered.
  const [rings, smiley, tiles] = kExamples.map(sample);
  icons['joined.ico'] = joinedIcon(tiles, smiley, rings, smiley);
  // The 16x16 image is 296 bytes; the 64x64 one's rows end early.
  icons['joined-cut.ico'] = joinedIcon(smiley, rings).subarray(0, 6 + 32 + 296 + 300);
  // A name of 254 bytes: with -a and -w its GIFs' names pass Linux's 255, GIF error 1 there.
  icons[`${'l'.repeat(250)}.ico`] = joinedIcon(smiley, tiles);
  return icons;
}

// The Linux program run without a terminal on these files, named in this order: the report
// after its prompt line, and every GIF it wrote.
function nativeRun(files, switches, names = Object.keys(files).sort(byteOrder)) {
  const dir = mkdtempSync(join(root, 'native-'));
  place(dir, files);
  // As korvane SWITCHES FILES > log 2>&1 writes it.
  const logPath = `${dir}.log`;
  const logFile = openSync(logPath, 'w');
  spawnSync('setsid', ['-w', linux, ...switches, ...names], { cwd: dir, stdio: ['ignore', logFile, logFile] });
  closeSync(logFile);
  const log = readFileSync(logPath);
  const prompt = log.indexOf('Press ESC to quit');
  assert.ok(prompt >= 0, `the Linux program ran: ${log}`);
  const report = log.subarray(log.indexOf(0x0a, prompt) + 1);
  const gifs = Object.fromEntries(Object.entries(filesUnder(dir)).filter(([path]) => path.endsWith('.GIF')));
  return { report, gifs, order: [...report.toString().matchAll(/ => (.+\.GIF)\n/g)].map((m) => m[1]) };
}

// The tree of GIFs that the Linux program writes into gifs for these files, with -r -ogifs and
// the switches, the names given (the folders and files at the top) in byte order: each GIF's
// path below gifs, and its bytes.
function nativeTree(files, switches, names) {
  const dir = mkdtempSync(join(root, 'native-tree-'));
  place(dir, files);
  spawnSync('setsid', ['-w', linux, ...switches, '-r', '-ogifs', ...[...names].sort(byteOrder)],
    { cwd: dir, stdio: 'ignore' });
  return filesUnder(join(dir, 'gifs'));
}

// ---- the page ----

async function openPage(url = pageUrl, viewport = { width: 1000, height: 900 }) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.on('request', (request) => requests.push(request.url()));
  page.on('dialog', async (dialog) => {
    dialogs.push(dialog.message());
    await dialog.dismiss();
  });
  page.on('pageerror', (error) => pageErrors.push(error.message));
  page.on('console', (message) => {
    if (message.text().includes('Content Security Policy')) violations.push(message.text());
  });
  await page.goto(url);
  await page.waitForSelector('html[data-ready="true"]');
  return page;
}

// Turns whole names off, as a person who wants the program's 8-character names does.
async function withShortNames(page) {
  await page.click('#w');
  assert.equal(await page.$eval('#w', (box) => box.checked), false);
}

// Waits until the page has finished the last run it started.
async function settled(page) {
  await page.waitForFunction(() => {
    const { started, finished } = document.documentElement.dataset;
    return started !== undefined && started === finished &&
      document.getElementById('results').getAttribute('aria-busy') === 'false';
  }, { timeout: 120000 });
}

async function pick(page, selector, paths) {
  const input = await page.$(selector);
  await input.uploadFile(...paths);
  await settled(page);
}

async function pickFiles(page, files) {
  const dir = mkdtempSync(join(root, 'picked-'));
  place(dir, files);
  await pick(page, '#files', Object.keys(files).map((name) => join(dir, name)));
}

// The download that clicking with `click` starts: its suggested name and its bytes. Every
// download's events are kept from the start, since a small one ends before its click returns.
const downloadsSeen = new Map();
function downloadEvent(guid) {
  if (!downloadsSeen.has(guid)) {
    let resolve;
    const ended = new Promise((done) => { resolve = done; });
    downloadsSeen.set(guid, { ended, resolve });
  }
  return downloadsSeen.get(guid);
}

async function download(click) {
  let stop;
  const begun = new Promise((resolve, reject) => {
    session.once('Browser.downloadWillBegin', resolve);
    stop = setTimeout(() => reject(new Error('a click on a download link began no download')), 20000);
  });
  await click();
  const { guid, suggestedFilename } = await begun;
  clearTimeout(stop);
  const state = await downloadEvent(guid).ended;
  assert.equal(state, 'completed', `the download of ${suggestedFilename}`);
  downloadsSeen.delete(guid);
  const bytes = readFileSync(join(downloads, guid));
  rmSync(join(downloads, guid));
  return { name: suggestedFilename, bytes };
}

// A click as a person makes it, which the browser counts as a gesture that may download. A
// download that comes too soon after the last one makes Chromium wait for an answer to a prompt
// that a headless browser never shows, so the clicks keep a person's pace.
const kClickPause = 300;
const clickOn = (page, selector, index = 0) => async () => {
  const all = await page.$$(selector);
  await new Promise((resume) => setTimeout(resume, kClickPause));
  await all[index].click();
};

// What each item of the list shows: its report text, and its link's name.
const items = (page) => page.$$eval('#list li', (all) => all.map((li) => ({
  text: li.querySelector('pre').textContent,
  link: li.querySelector('a') ? li.querySelector('a').download : null,
})));

const notes = (page) => page.$$eval('#notes li', (all) => all.map((li) => li.textContent));

// The page's report, each GIF from its own link, and the zip: all as the Linux program wrote.
async function assertSameAsNative(page, native, what) {
  const report = await download(clickOn(page, '#report'));
  assert.equal(report.name, 'korvane-report.txt');
  assert.equal(report.bytes.toString(), native.report.toString(), `${what}: the report`);
  const shown = await items(page);
  assert.equal(shown.map((item) => item.text).join(''), native.report.toString(), `${what}: the lines`);
  const links = shown.filter((item) => item.link !== null);
  assert.equal(links.length, native.order.length, `${what}: one link for each GIF written`);
  for (let i = 0; i < links.length; ++i) {
    const gif = await download(clickOn(page, '#list a[download]', i));
    const path = native.order[i];
    assert.equal(gif.name, path.slice(path.lastIndexOf('/') + 1), `${what}: the link's name`);
    assert.ok(gif.bytes.equals(native.gifs[path]), `${what}: ${path} differs`);
  }
  const zip = await download(clickOn(page, '#zip'));
  assert.equal(zip.name, 'korvane-gifs.zip');
  // The zip holds the GIFs written whole, those the report names.
  const unpacked = unzipSync(new Uint8Array(zip.bytes));
  assert.deepEqual(Object.keys(unpacked).sort(), [...native.order].sort(), `${what}: the zip`);
  for (const [path, bytes] of Object.entries(unpacked)) {
    assert.ok(Buffer.from(bytes).equals(native.gifs[path]), `${what}: ${path} in the zip differs`);
  }
}

// The zip is the tree that the program's walk writes into its output folder, name for name.
async function assertZipIsTree(page, tree, what) {
  const zip = await download(clickOn(page, '#zip'));
  const unpacked = unzipSync(new Uint8Array(zip.bytes));
  assert.deepEqual(Object.keys(unpacked).sort(), Object.keys(tree).sort(), `${what}: the zip's tree`);
  for (const [path, bytes] of Object.entries(unpacked)) {
    assert.ok(Buffer.from(bytes).equals(tree[path]), `${what}: ${path} in the zip differs`);
  }
}

async function setControls(page, values) {
  await page.evaluate((wanted) => {
    const form = document.getElementById('switches');
    form.m.value = wanted.m || '1';
    form.b.value = wanted.b || '0';
    form.c.value = wanted.c || 'off';
    form.t.value = wanted.t || 'off';
    form.d.checked = Boolean(wanted.d);
    form.g.checked = Boolean(wanted.g);
    form.w.checked = Boolean(wanted.w);
    form.a.checked = Boolean(wanted.a);
    form.p.checked = Boolean(wanted.p);
  }, values);
}

async function screenshot(page, name) {
  await page.screenshot({ path: join(screenshots, `${name}.png`), fullPage: true });
}

before(async () => {
  mkdirSync(site, { recursive: true });
  mkdirSync(downloads, { recursive: true });
  mkdirSync(screenshots, { recursive: true });
  copyFileSync(html, join(site, 'korvane.html'));
  browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox'],
  });
  session = await browser.target().createCDPSession();
  session.on('Browser.downloadProgress', ({ guid, state }) => {
    if (state !== 'inProgress') downloadEvent(guid).resolve(state);
  });
  await session.send('Browser.setDownloadBehavior',
    { behavior: 'allowAndName', downloadPath: downloads, eventsEnabled: true });
});

after(async () => {
  if (browser) await browser.close();
  rmSync(root, { recursive: true, force: true });
});

// ---- the tests ----

test('under each setting the page writes what the Linux program writes, to the byte', async () => {
  const icons = suiteIcons();
  const page = await openPage();
  const settings = [
    { form: {}, switches: ['-m1', '-b0'] },
    { form: { a: true }, switches: ['-m1', '-b0', '-a'] },
    { form: { a: true, p: true }, switches: ['-m1', '-b0', '-a', '-p'] },
    { form: { m: '2', b: '3', c: '1', g: true, d: true, p: true },
      switches: ['-m2', '-b3', '-c1', '-d', '-g', '-p'] },
    { form: { m: '2', t: '3', a: true, d: true, w: true }, switches: ['-m2', '-b0', '-t3', '-d', '-w', '-a'] },
    { form: { m: '3', b: '3', c: '5', t: '0' }, switches: ['-m3', '-b3', '-c5', '-t0'] },
    { form: { m: '2', b: '4', c: '5', t: '3', g: true, w: true },
      switches: ['-m2', '-b4', '-c5', '-t3', '-g', '-w'] },
    // The number the form shows, not the text typed.
    { form: { m: '1e1' }, switches: ['-m10', '-b0'] },
    { form: { m: '16', c: '2', t: '15', d: true }, switches: ['-m16', '-b0', '-c2', '-t15', '-d'] },
  ];
  assert.equal(await page.$eval('#command', (code) => code.textContent),
    ['korvane', ...kPageStart, 'ICON\u2026'].join(' '), 'every image a GIF holds exactly when the page opens');
  await pickFiles(page, icons);
  await screenshot(page, 'batch');
  const opened = nativeRun(icons, kPageStart);
  assert.deepEqual(opened.order.filter((path) => path.startsWith('joined')),
    ['joined-cut-16.GIF', 'joined-32.GIF', 'joined-16.GIF', 'joined-64.GIF', 'joined-16-4.GIF'],
    'each image of an icon a GIF of its own');
  // Group TOOLS lists the image group 1 lists: converted once, its line says so.
  assert.deepEqual(opened.order.filter((path) => path.startsWith('lib')),
    ['lib-1-32.GIF', 'lib-1-9x3.GIF'], 'the icons of a library');
  assert.match(opened.report.toString(), /^lib\.icl => \[the same image as lib-1-9x3\.GIF: not written again\]$/m);
  await assertSameAsNative(page, opened, 'as the page opens');
  for (const { form, switches } of settings) {
    // Changing a control converts the batch again.
    await setControls(page, form);
    await page.$eval('#switches', (element) => element.dispatchEvent(new Event('change')));
    await settled(page);
    await assertSameAsNative(page, nativeRun(icons, switches), switches.join(' '));
    assert.equal(await page.$eval('#command', (code) => code.textContent),
      ['korvane', ...switches, 'ICON\u2026'].join(' '), 'the command line the form stands for');
  }
  // A control changed by hand, as a person would.
  await page.select('#c', 'off');
  await page.select('#t', '7');
  await settled(page);
  await assertSameAsNative(page, nativeRun(icons, ['-m16', '-b0', '-t7', '-d']), 'by hand');
  await page.close();
});

// An icon of the usual layout, its image right after the directory: each pixel's palette
// colour, and whether its mask makes it transparent, top row first. Its image is of 1, 4 or 8
// bits a pixel, with a whole palette of its depth.
function iconPixels(bytes) {
  const width = bytes[6];
  const height = bytes[7];
  const bits = bytes.readUInt16LE(22 + 14);
  const palette = 22 + 40;
  const colours = palette + 4 * (1 << bits);
  const colourRow = Math.ceil((width * bits) / 32) * 4;
  const maskRow = Math.ceil(width / 32) * 4;
  const pixels = [];
  for (let y = 0; y < height; ++y) {
    const row = height - 1 - y;
    for (let x = 0; x < width; ++x) {
      const bit = x * bits;
      const byte = bytes[colours + row * colourRow + (bit >> 3)];
      const index = (byte >> (8 - bits - (bit % 8))) & ((1 << bits) - 1);
      const mask = bytes[colours + height * colourRow + row * maskRow + (x >> 3)];
      const entry = palette + 4 * index;
      pixels.push({ rgb: [bytes[entry + 2], bytes[entry + 1], bytes[entry]], masked: (mask & (0x80 >> (x % 8))) !== 0 });
    }
  }
  return { width, height, pixels };
}

// Each picture the selector finds (an image, or the GIF a link saves) decoded and drawn at its
// own size: a link's name, and the picture's width, height and RGBA pixels. A link has its
// address once it comes into view or is reached, as a person reaches it.
const drawnPictures = (page, selector) => page.$$eval(selector, (all) => Promise.all(all.map(async (shown) => {
  shown.focus();
  const image = new Image();
  image.src = shown.src || shown.href;
  await image.decode();
  const canvas = document.createElement('canvas');
  canvas.width = image.naturalWidth;
  canvas.height = image.naturalHeight;
  const context = canvas.getContext('2d');
  context.drawImage(image, 0, 0);
  return { name: shown.download || null, width: canvas.width, height: canvas.height,
    rgba: [...context.getImageData(0, 0, canvas.width, canvas.height).data] };
})));

test('a transparent GIF, drawn by the browser, is clear where the mask is and exact elsewhere', async () => {
  const page = await openPage();
  const pictures = join(source, 'docs/pictures');
  const batches = [
    { files: Object.fromEntries(kExamples.map((name) => [name, sample(name)])), form: { g: true },
      gifs: ['rings64.GIF', 'smiley16.GIF', 'tiles32.GIF'] },
    // Icons of 2 and 256 colours (-p), each drawn in its own palette.
    { files: { 'arrow.ico': readFileSync(join(pictures, 'arrow.ico')),
      'sunset.ico': readFileSync(join(pictures, 'sunset.ico')) },
    form: { g: true, p: true }, gifs: ['arrow.GIF', 'sunset.GIF'] },
  ];
  let masked = 0;
  for (const { files, form, gifs } of batches) {
    await pickFiles(page, files);
    await setControls(page, form);
    await page.$eval('#switches', (element) => element.dispatchEvent(new Event('change')));
    await settled(page);
    const drawn = await drawnPictures(page, '#list a[download]');
    assert.deepEqual(drawn.map(({ name }) => name), gifs);
    for (const { name, rgba } of drawn) {
      const icon = iconPixels(files[name.replace(/\.GIF$/, '.ico')]);
      assert.equal(rgba.length, icon.width * icon.height * 4, name);
      icon.pixels.forEach(({ rgb, masked: clear }, i) => {
        const [r, g, b, a] = rgba.slice(4 * i, 4 * i + 4);
        if (clear) {
          ++masked;
          assert.equal(a, 0, `${name}: pixel ${i} is transparent`);
        } else {
          assert.deepEqual([r, g, b, a], [...rgb, 255], `${name}: pixel ${i} keeps its colour`);
        }
      });
    }
  }
  assert.ok(masked > 0, 'the icons have transparent pixels');
  await screenshot(page, 'transparent');
  await page.close();
});

test('beside each GIF is the very image it was made from, at its size, of icons and programs alike', async () => {
  const page = await openPage();
  const [rings, smiley, tiles] = kExamples.map(sample);
  const files = {
    'joined.ico': joinedIcon(tiles, smiley, rings),
    'pe.dll': readFileSync(join(source, 'fuzz/corpus/program', 'pe')),
  };
  await pickFiles(page, files);
  await page.waitForFunction(() => [...document.querySelectorAll('#list li[data-outcome="gif"]')]
    .every((li) => li.querySelector('img.icon')?.src && li.querySelector('img.gif')?.src));
  const row = '#list li[data-outcome="gif"]';
  const icons = await drawnPictures(page, `${row} img.icon`);
  const previews = await drawnPictures(page, `${row} img.gif`);
  const links = await drawnPictures(page, `${row} a[download]`);
  const rows = links.map(({ name }, i) => ({ name, icon: icons[i], gif: previews[i] }));
  assert.ok(rows.some(({ name }) => name.startsWith('joined-16')), 'the 16x16 image of several');
  assert.ok(rows.some(({ name }) => name.startsWith('pe')), 'a program\'s image');
  for (const { name, icon, gif } of rows) {
    assert.deepEqual([icon.width, icon.height], [gif.width, gif.height], `${name}: the image's own size`);
    let opaque = 0;
    for (let i = 0; i < icon.rgba.length; i += 4) {
      if (icon.rgba[i + 3] !== 255) continue;
      ++opaque;
      assert.deepEqual(icon.rgba.slice(i, i + 3), gif.rgba.slice(i, i + 3), `${name}: pixel ${i / 4}`);
    }
    assert.ok(opaque > 0, `${name}: drawn`);
  }
  await page.close();
});

test('a picked folder keeps its paths, in the report and in the zip', async () => {
  const dir = mkdtempSync(join(root, 'folder-'));
  const files = {
    'collection/a.ico': sample('smiley16.ico'),
    'collection/sub/b.ico': sample('tiles32.ico'),
    'collection/sub/deeper/longname1.ico': sample('rings64.ico'),
    'collection/sub/deeper/longname2.ico': sample('smiley16.ico'),
    'collection/Z.ico': sample('rings64.ico'),
    'collection/readme.txt': strToU8('not an icon'),
  };
  place(dir, files);
  const page = await openPage();
  await pick(page, '#folder', [join(dir, 'collection')]);
  const icons = Object.fromEntries(Object.entries(files).filter(([path]) => path.endsWith('.ico')));
  await assertSameAsNative(page, nativeRun(icons, kPageStart), 'a folder');
  await assertZipIsTree(page, nativeTree(files, kPageStart, ['collection']), 'a folder');
  assert.equal(await page.$eval('#command', (code) => code.textContent),
    ['korvane', ...kPageStart, '-r', '-ogifs', 'FOLDER\u2026'].join(' '), 'a folder\'s command line');
  assert.deepEqual(await notes(page), ['1 file left out: not named .ico, .cur, .exe, .dll, .icl, .cpl or .zip: collection/readme.txt']);
  // Of many, the first ten by name, then how many more.
  const others = Object.fromEntries(Array.from({ length: 12 }, (_, i) => [`many/n${String(i).padStart(2, '0')}.txt`, strToU8('x')]));
  place(dir, { ...others, 'many/a.ico': sample('smiley16.ico') });
  await pick(page, '#folder', [join(dir, 'many')]);
  assert.deepEqual(await notes(page), ['12 files left out: not named .ico, .cur, .exe, .dll, .icl, .cpl or .zip: ' +
    `${Object.keys(others).slice(0, 10).join(', ')} and 2 more`]);
  await page.close();
});

// A zip whose entry named `from` is renamed to the bytes `to`, of the same length, in both of
// its headers, with the UTF-8 flag cleared.
function renamedZip(entries, from, to) {
  const zip = Buffer.from(zipSync(entries, { mtime: new Date(2000, 0, 1) }));
  const name = Buffer.from(from);
  for (let at = zip.indexOf(name); at >= 0; at = zip.indexOf(name, at + 1)) {
    to.copy(zip, at);
    const header = zip.readUInt32LE(at - 30) === 0x04034b50 ? at - 30 : at - 46;
    const flags = header + (zip.readUInt32LE(header) === 0x04034b50 ? 6 : 8);
    zip.writeUInt16LE(zip.readUInt16LE(flags) & ~0x800, flags);
  }
  return zip;
}

test('a picked zip is opened as a folder: its paths kept, names in code page 437', async () => {
  const zip = renamedZip({
    'set/a.ico': sample('smiley16.ico'),
    'set/sub/b.ico': sample('tiles32.ico'),
    'cafX.ico': sample('rings64.ico'),
    'set/notes.txt': strToU8('not an icon'),
  }, 'cafX.ico', Buffer.from([0x63, 0x61, 0x66, 0x82, 0x2e, 0x69, 0x63, 0x6f]));
  const page = await openPage();
  await pickFiles(page, { 'icons.zip': zip });
  const icons = {
    'set/a.ico': sample('smiley16.ico'),
    'set/sub/b.ico': sample('tiles32.ico'),
    'caf\u00e9.ico': sample('rings64.ico'),
  };
  await assertSameAsNative(page, nativeRun(icons, kPageStart), 'a zip');
  await page.close();
});

test('each GIF shows beside its icon, both drawn once they come into view', async () => {
  const page = await openPage();
  await pickFiles(page, { 'a.ico': sample('rings64.ico'), 'bad.ico': strToU8('no') });
  await page.$eval('#list', (list) => list.scrollIntoView());
  await page.waitForFunction(() => [...document.querySelectorAll('#list img')].every((image) => image.complete && image.src));
  const drawn = await page.$$eval('#list img', (all) => all.map((image) => ({
    kind: image.className, width: image.naturalWidth, alt: image.alt })));
  assert.deepEqual(drawn, [{ kind: 'icon', width: 64, alt: 'The image of a.ico that a.GIF was made from' },
    { kind: 'gif', width: 64, alt: 'Preview of a.GIF' }]);
  await page.close();
});

test('of a long list, the rows near the view are drawn whole, the rest after the run and finished once they come near', async () => {
  const names = Array.from({ length: 300 }, (_, i) => `r${String(i).padStart(3, '0')}.ico`);
  const page = await openPage();
  await page.evaluate(() => {
    new MutationObserver(() => { window.rowsAtEnd ??= document.querySelectorAll('#list li').length; })
      .observe(document.documentElement, { attributes: true, attributeFilter: ['data-finished'] });
  });
  await pickFiles(page, Object.fromEntries(names.map((name) => [name, sample('tiles32.ico')])));
  const rowsAtEnd = await page.evaluate(() => window.rowsAtEnd);
  assert.ok(rowsAtEnd >= 100 && rowsAtEnd < 300, `rows made while the run went on: ${rowsAtEnd}`);
  const rows = () => page.$$eval('#list li', (all) => all.map((li) => ({
    pictures: li.querySelectorAll('img').length, address: li.querySelector('a').hasAttribute('href'),
  })));
  const first = await rows();
  assert.equal(first.length, 300);
  assert.deepEqual(first[0], { pictures: 2, address: true }, 'a row of the first screen, whole');
  assert.deepEqual(first[299], { pictures: 0, address: false }, 'a row far below, waiting');
  // A link reached by the keyboard first has its address and its row's pictures at once.
  const focused = await page.$eval('#list ol:last-child li:nth-child(50)', (li) => {
    li.querySelector('a').focus();
    return { pictures: li.querySelectorAll('img').length, address: li.querySelector('a').hasAttribute('href') };
  });
  assert.deepEqual(focused, { pictures: 2, address: true }, 'the row of a link focused');
  await page.$eval('#list ol:last-child li:last-child', (li) => li.scrollIntoView());
  await page.waitForFunction(() => document.querySelector('#list ol:last-child li:last-child img') !== null);
  const gif = await download(clickOn(page, '#list a[download]', 299));
  assert.equal(gif.name, 'r299.GIF');
  await page.close();
});

test('after a pick, what was picked and how far it has come are on the first screen, and stay in view', async () => {
  const page = await openPage(pageUrl, { width: 1280, height: 800 });
  const inView = () => page.evaluate(() => ['status', 'picked'].map((id) => {
    const box = document.getElementById(id).getBoundingClientRect();
    return box.height > 0 && box.top >= 0 && box.bottom <= window.innerHeight;
  }));
  assert.equal(await page.$eval('#progress', (bar) => bar.hidden), true, 'no progress before a pick');
  const dir = mkdtempSync(join(root, 'first-screen-'));
  const icon = sample('tiles32.ico');
  const names = Array.from({ length: 40 }, (_, i) => `icon${String(i).padStart(2, '0')}.ico`);
  names.forEach((name) => writeFileSync(join(dir, name), icon));
  await pick(page, '#files', names.map((name) => join(dir, name)));
  assert.deepEqual(await inView(), [true, true]);
  assert.equal(await page.$eval('#picked', (line) => line.textContent),
    '40 files picked: icon00.ico, icon01.ico, icon02.ico, \u2026');
  assert.equal(await page.$eval('#files-chosen', (line) => line.textContent), '40 files', 'what the picker holds');
  assert.equal(await page.$eval('#status', (line) => line.textContent), '40 GIFs written; 0 not converted.');
  assert.deepEqual(await page.$eval('#progress', (bar) => bar.hidden), true, 'no progress after the run');
  await page.evaluate(() => document.querySelector('#list li:last-child').scrollIntoView());
  assert.deepEqual(await inView(), [true, true], 'in view beside the last result');
  await screenshot(page, 'first-screen');
  await page.close();
});

test('settings a person can use: the colour of each index, invalid values marked, controls to hit', async () => {
  const page = await openPage(pageUrl, { width: 1280, height: 800 });
  const swatch = (letter) => page.$eval(`#${letter} ~ .swatch`, (shown) => (shown.hidden ? null : shown.style.background));
  const command = () => page.$eval('#command', (code) => code.textContent);
  const setValue = (id, value) => page.$eval(`#${id}`, (input, wanted) => {
    input.value = wanted;
    input.dispatchEvent(new Event('input', { bubbles: true }));
    input.dispatchEvent(new Event('change', { bubbles: true }));
  }, value);
  // The standard 16 before a pick; an index that is off has none.
  assert.equal(await swatch('b'), 'rgb(0, 0, 0)');
  assert.equal(await swatch('t'), null);
  await setValue('t', '9');
  assert.equal(await swatch('t'), 'rgb(255, 0, 0)');
  await setValue('t', 'off');
  // A value out of range: marked beside its control, and never on the command line.
  const before = await command();
  await setValue('m', '20');
  assert.equal(await page.$eval('#m-invalid', (note) => note.hidden), false);
  assert.equal(await page.$eval('#m', (input) => input.getAttribute('aria-invalid')), 'true');
  assert.equal(await command(), before);
  await setValue('m', '');
  assert.equal(await command(), before, 'an empty box');
  // A pick made meanwhile waits for valid settings, and says so.
  const dir = mkdtempSync(join(root, 'settings-'));
  const icon = sample('tiles32.ico');
  writeFileSync(join(dir, 'a.ico'), icon);
  await (await page.$('#files')).uploadFile(join(dir, 'a.ico'));
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('The settings are not valid'));
  await setValue('m', '2');
  await settled(page);
  assert.equal(await page.$eval('#status', (line) => line.textContent), '1 GIF written; 0 not converted.');
  assert.ok((await command()).startsWith('korvane -m2 '), await command());
  // The swatches now show the icon's own colours.
  const at = icon.readUInt32LE(18) + 40;
  const [blue, green, red] = icon.subarray(at, at + 3);
  assert.equal(await swatch('b'), `rgb(${red}, ${green}, ${blue})`);
  // Results of settings since made invalid are marked as not matching them.
  await setValue('m', '40');
  assert.equal(await page.$eval('#list', (list) => list.classList.contains('stale')), true);
  await setValue('m', '1');
  await settled(page);
  assert.equal(await page.$eval('#list', (list) => list.classList.contains('stale')), false);
  // Every control is at least 24 by 24 CSS pixels, boxes to tick included.
  const small = await page.$$eval('input, button, select', (all) => all
    .filter((control) => control.offsetParent !== null && !control.classList.contains('hidden-input'))
    .map((control) => ({ id: control.id, box: control.getBoundingClientRect() }))
    .filter(({ box }) => box.width < 24 || box.height < 24).map(({ id }) => id));
  assert.deepEqual(small, []);
  // At 200% zoom (half the CSS pixels) each box to tick stays on its label's first line.
  await page.setViewport({ width: 640, height: 400 });
  const apart = await page.$$eval('form p.flag', (all) => all.map((p) => {
    const box = p.querySelector('input').getBoundingClientRect();
    const label = p.querySelector('label').getBoundingClientRect();
    return { id: p.querySelector('input').id, apart: label.top >= box.bottom || label.left < box.right };
  }).filter(({ apart: off }) => off).map(({ id }) => id));
  assert.deepEqual(apart, [], 'boxes apart from their labels');
  await page.close();
});

test('Stop ends a long batch where it is, keeping what is done', async () => {
  const dir = mkdtempSync(join(root, 'stopped-'));
  const icon = sample('rings64.ico');
  const names = Array.from({ length: 3000 }, (_, i) => `s${String(i).padStart(4, '0')}.ico`);
  names.forEach((name) => writeFileSync(join(dir, name), icon));
  const page = await openPage();
  await page.$eval('#m', (input) => { input.value = '4'; });
  await (await page.$('#files')).uploadFile(...names.map((name) => join(dir, name)));
  await page.waitForFunction(() => document.querySelectorAll('#list li').length > 0);
  await page.click('#stop');
  await settled(page);
  const status = await page.$eval('#status', (line) => line.textContent);
  const match = /^Stopped: (\d+) GIFs written; 0 not converted; (\d+) not reached\.$/.exec(status);
  assert.ok(match, status);
  const [written, left] = [Number(match[1]), Number(match[2])];
  assert.ok(written > 0 && left > 0 && written + left === 3000, status);
  assert.equal((await items(page)).length, written);
  const report = await download(clickOn(page, '#report'));
  assert.equal(report.bytes.toString().split('\n').filter((line) => line.includes(' => ')).length, written);
  const zip = unzipSync(new Uint8Array((await download(clickOn(page, '#zip'))).bytes));
  assert.equal(Object.keys(zip).length, written);
  assert.equal(await page.$eval('#stop', (button) => button.hidden), true);
  await page.close();
});

test('the pictures and links of the rows line up, and a link skips past the list', async () => {
  const page = await openPage(pageUrl, { width: 1280, height: 800 });
  await page.$eval('#m', (input) => { input.value = '4'; });
  await pickFiles(page, {
    'a.ico': sample('smiley16.ico'),
    [`${'a-long-name-'.repeat(12)}.ico`]: sample('tiles32.ico'),
    'big.ico': sample('rings64.ico'),
    'bad.ico': strToU8('no'),
  });
  const columns = await page.$$eval('#list li[data-outcome="gif"]', (all) => all.map((li) => ({
    icon: li.querySelector('img.icon').getBoundingClientRect().left,
    gif: li.querySelector('img.gif').getBoundingClientRect().left,
    gifEnd: li.querySelector('img.gif').getBoundingClientRect().right,
    link: li.querySelector('a').getBoundingClientRect().left,
  })));
  assert.equal(columns.length, 3);
  for (const row of columns) {
    assert.ok(Math.abs(row.link - columns[0].link) < 1, `the links line up: ${JSON.stringify(columns)}`);
    assert.ok(row.gifEnd <= columns[0].link, 'a picture stays in its column');
  }
  const centre = ({ gif, gifEnd }) => (gif + gifEnd) / 2;
  assert.ok(columns.every((row) => Math.abs(centre(row) - centre(columns[0])) < 1), 'the GIFs line up');
  await page.focus('#skip-list');
  await page.keyboard.press('Enter');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'list-end');
  await page.close();
});

test('the filter shows every line, the GIFs or those not converted, with their counts', async () => {
  const page = await openPage();
  await pickFiles(page, { 'a.ico': sample('smiley16.ico'), 'b.ico': sample('tiles32.ico'), 'bad.ico': strToU8('no') });
  const counts = () => page.$$eval('#filter label', (all) => all.map((label) => label.textContent));
  assert.deepEqual(await counts(), ['every line (3)', 'GIFs (2)', 'not converted (1)']);
  const visible = () => page.$$eval('#list li', (all) => all.filter((li) => li.offsetParent !== null)
    .map((li) => li.querySelector('pre').textContent.split(' ')[0]));
  for (const [id, shown] of [['show-gifs', ['a.ico', 'b.ico']], ['show-errors', ['bad.ico']],
    ['show-all', ['a.ico', 'b.ico', 'bad.ico']]]) {
    await page.click(`#${id}`);
    assert.deepEqual(await visible(), shown, id);
  }
  await page.close();
});

test('a line not converted says so first, with the converter\'s own reason, its whole line beneath', async () => {
  const page = await openPage();
  const files = { 'a.ico': sample('smiley16.ico'), 'bad.ico': strToU8('no'), 'cut.ico': sample('rings64.ico').subarray(0, 300) };
  await pickFiles(page, files);
  const shown = () => page.$$eval('#list li', (all) => all.map((li) => ({
    outcome: li.dataset.outcome,
    first: li.firstElementChild.className,
    mark: li.querySelector('.refusal .mark')?.textContent ?? null,
    words: li.querySelector('.refusal strong')?.textContent ?? null,
    reason: li.querySelector('.refusal bdi')?.textContent ?? null,
    line: li.querySelector('pre').textContent,
  })));
  const check = async (switches, what) => {
    const items = await shown();
    assert.equal(items.map((item) => item.line).join(''), nativeRun(files, switches).report.toString(),
      `${what}: the lines are the program's`);
    const refused = items.filter((item) => item.outcome === 'error');
    assert.equal(refused.length, 2, what);
    for (const item of refused) {
      assert.equal(item.first, 'refusal', `${what}: the mark comes first: ${item.line}`);
      assert.equal(item.mark, '\u2716');
      assert.equal(item.words, 'Not converted:');
      // The line's own words: at its end in parentheses, or in its brackets.
      const own = /\(([^()]*)\)\s*$/.exec(item.line)?.[1] ?? /\[(.*)\]/.exec(item.line)[1];
      assert.equal(item.reason, own, `${what}: ${item.line}`);
    }
    assert.ok(items.filter((item) => item.outcome === 'gif').every((item) => item.mark === null));
    return refused;
  };
  const why = await check(kPageStart, 'every image');
  assert.ok(why.every((item) => item.line.trimEnd().endsWith(`(${item.reason})`)), 'with -a, the reason in parentheses');
  await page.click('#a');
  await settled(page);
  const plain = await check(kPageStart.filter((word) => word !== '-a'), 'the first image');
  assert.ok(plain.some((item) => item.reason === 'ICO read error - perhaps not "common" ICO format?'));
  // Of an icon whose first image the run refuses, it says how many every image would convert.
  await page.click('#p');
  const sunset = readFileSync(join(source, 'docs/pictures/sunset.ico'));
  await pickFiles(page, { 'several.ico': joinedIcon(sunset, sample('smiley16.ico'), sample('tiles32.ico')) });
  assert.match(await page.$eval('#list .refusal', (line) => line.textContent),
    /^\u2716 Not converted: ICO read error - perhaps not "common" ICO format\?\. With \u201cEvery 16-colour image[^\u201d]*\u201d on, 2 of its images would convert\.$/);
  await page.close();
});

// The zip with the flags of the named entry's local and central headers changed by change.
function reflagged(zip, from, change) {
  const name = Buffer.from(from);
  for (let at = zip.indexOf(name); at >= 0; at = zip.indexOf(name, at + 1)) {
    const header = zip.readUInt32LE(at - 30) === 0x04034b50 ? at - 30 : at - 46;
    const flags = header + (zip.readUInt32LE(header) === 0x04034b50 ? 6 : 8);
    zip.writeUInt16LE(change(zip.readUInt16LE(flags)), flags);
  }
  return zip;
}

function crc32(bytes) {
  let crc = 0xFFFFFFFF;
  for (const byte of bytes) {
    crc ^= byte;
    for (let k = 0; k < 8; ++k) crc = crc & 1 ? 0xEDB88320 ^ (crc >>> 1) : crc >>> 1;
  }
  return (crc ^ 0xFFFFFFFF) >>> 0;
}

// A Unicode Path extra field (0x7075) naming path, for an entry whose own name is named.
function unicodePathField(named, path, crc = crc32(Buffer.from(named))) {
  const field = Buffer.alloc(5);
  field[0] = 1;
  field.writeUInt32LE(crc, 1);
  return new Uint8Array(Buffer.concat([field, Buffer.from(path)]));
}

test('zips as people make them: UTF-8 names without the flag, Unicode Path fields, encrypted and nested entries', async () => {
  const icon = sample('smiley16.ico');
  // Debian's Info-ZIP zip writes UTF-8 names and sets no flag for them.
  const dir = mkdtempSync(join(root, 'zip-'));
  place(dir, { 'ic\u00f4nes/\u00e9t\u00e9.ico': icon });
  spawnSync('zip', ['-q', '-r', 'info.zip', 'ic\u00f4nes'], { cwd: dir });
  const info = readFileSync(join(dir, 'info.zip'));
  const unicode = Buffer.from(zipSync({
    'cafX.ico': [icon, { extra: { 0x7075: unicodePathField('cafX.ico', 'caf\u00e9.ico') } }],
    'wrong.ico': [icon, { extra: { 0x7075: unicodePathField('wrong.ico', 'other.ico', 1234) } }],
  }));
  const locked = reflagged(Buffer.from(zipSync({ 'open.ico': icon, 'locked.ico': icon }, { level: 0 })),
    'locked.ico', (flags) => flags | 1);
  const nested = zipSync({ 'outer.ico': icon, 'inner.zip': zipSync({ 'deep.ico': icon, 'deeper.zip': zipSync({ 'x.ico': icon }) }) });
  const page = await openPage();
  await pickFiles(page, { 'info.zip': info, 'unicode.zip': unicode, 'locked.zip': locked, 'nested.zip': nested });
  const icons = {
    'ic\u00f4nes/\u00e9t\u00e9.ico': icon, 'caf\u00e9.ico': icon, 'wrong.ico': icon, 'open.ico': icon,
    'outer.ico': icon, 'deep.ico': icon,
  };
  await assertSameAsNative(page, nativeRun(icons, kPageStart), 'zips as people make them');
  const said = await notes(page);
  assert.ok(said.some((text) => text.startsWith('locked.ico') && text.includes('encrypted')), said.join(' | '));
  assert.ok(said.some((text) => text.startsWith('deeper.zip') && text.includes('zip inside a zip')), said.join(' | '));
  await page.close();
});

test('the batch\'s archives share one cap on what they unpack', async () => {
  const zeros = new Uint8Array(32 << 20);
  const half = {};
  for (let i = 0; i < 9; ++i) half[`h${i}.ico`] = [zeros, { level: 1 }];
  const page = await openPage();
  await pickFiles(page, { 'first.zip': zipSync(half), 'second.zip': zipSync(half), 'good.ico': sample('tiles32.ico') });
  const said = await notes(page);
  assert.ok(said.some((text) => text.startsWith('second.zip') && text.includes('more than 512 MB')), said.join(' | '));
  assert.ok(!said.some((text) => text.startsWith('first.zip')), said.join(' | '));
  await page.close();
});

test('a hostile zip is refused whole, and the rest of the batch converted', async () => {
  const icon = sample('smiley16.ico');
  const zeros = new Uint8Array(32 << 20);
  const bomb = {};
  for (let i = 0; i < 17; ++i) bomb[`b${i}.ico`] = [zeros, { level: 1 }];
  const hostile = {
    'climb.zip': zipSync({ 'ok.ico': icon, '../evil.ico': icon }),
    'backslash.zip': zipSync({ 'ok.ico': icon, '..\\evil.ico': icon }),
    'doubled.zip': zipSync({ 'a//b.ico': icon }),
    'dot.zip': zipSync({ 'a/./b.ico': icon }),
    'absolute.zip': zipSync({ '/tmp/evil.ico': icon }),
    'drive.zip': zipSync({ 'C:/evil.ico': icon }),
    'twice.zip': renamedZip({ 'same.ico': icon, 'SAME.ico': icon }, 'SAME.ico', Buffer.from('same.ico')),
    'bomb.zip': zipSync(bomb),
    'broken.zip': strToU8('PK not really'),
  };
  const page = await openPage();
  await pickFiles(page, { ...hostile, 'good.ico': icon });
  assert.deepEqual((await items(page)).map((item) => item.text), ['good.ico => good.GIF\n']);
  const refused = await notes(page);
  assert.deepEqual(refused.map((note) => note.slice(0, note.indexOf(':'))),
    ['absolute.zip', 'backslash.zip', 'bomb.zip', 'broken.zip', 'climb.zip', 'dot.zip', 'doubled.zip',
      'drive.zip', 'twice.zip']);
  for (const [name, why] of [['climb', 'leads out of the archive, ../evil.ico'],
    ['backslash', 'leads out of the archive, ../evil.ico'],
    ['doubled', 'a path with an empty part, a//b.ico'], ['dot', 'a path with an empty part, a/./b.ico'],
    ['absolute', 'an absolute path, /tmp/evil.ico'],
    ['drive', 'an absolute path, C:/evil.ico'], ['twice', 'two entries of one name, same.ico'],
    ['bomb', 'more than 512 MB'], ['broken', 'not a zip archive']]) {
    assert.ok(refused.some((note) => note.startsWith(`${name}.zip`) && note.includes(why)),
      `${name}.zip: ${refused.join(' | ')}`);
  }
  await screenshot(page, 'hostile');
  await page.close();
});

test('an icon file too large to read whole is read as the program reads it, only where it must be', async () => {
  const dir = mkdtempSync(join(root, 'large-'));
  // 2 GiB of nothing, and an icon followed by 100 MB of nothing: sparse files on disk.
  writeFileSync(join(dir, 'huge.ico'), '');
  truncateSync(join(dir, 'huge.ico'), 2 ** 31);
  writeFileSync(join(dir, 'padded.ico'), sample('rings64.ico'));
  truncateSync(join(dir, 'padded.ico'), 100 * 2 ** 20);
  const page = await openPage();
  await pick(page, '#files', [join(dir, 'huge.ico'), join(dir, 'padded.ico')]);
  assert.deepEqual((await items(page)).map((item) => item.text), [
    'huge.ico => [ICO read error - perhaps not "common" ICO format?] (not a Windows icon or cursor file)\n',
    'padded.ico => padded.GIF\n']);
  const gif = await download(clickOn(page, '#list a[download]', 0));
  assert.ok(gif.bytes.equals(nativeRun({ 'padded.ico': sample('rings64.ico') }, kPageStart).gifs['padded.GIF']));
  await page.close();
});

test('a picked file\'s name is the name it has: a backslash is no folder, and no name stops a batch', async () => {
  const icon = sample('smiley16.ico');
  const files = { '..\\..\\evil.ico': icon, 'back\\slash.ico': icon, 'good.ico': icon };
  const page = await openPage();
  await pickFiles(page, files);
  const native = nativeRun(files, kPageStart);
  assert.equal((await items(page)).map((item) => item.text).join(''), native.report.toString());
  assert.match(await page.$eval('#status', (status) => status.textContent), /3 GIFs written/);
  // Scripts drive the page by these: a fresh page's first pick is its run 1.
  assert.deepEqual(await page.evaluate(() => ({ ...document.documentElement.dataset })),
    { ready: 'true', started: '1', finished: '1' });
  // From a folder too, though the browser's path of a file in it writes the backslash as "/".
  const dir = mkdtempSync(join(root, 'backslash-'));
  const inFolder = Object.fromEntries(Object.entries(files).map(([name, bytes]) => [`set/${name}`, bytes]));
  place(dir, inFolder);
  await pick(page, '#folder', [join(dir, 'set')]);
  assert.equal((await items(page)).map((item) => item.text).join(''),
    nativeRun(inFolder, kPageStart).report.toString(), 'from a folder');
  await page.close();
});

test('a pick while the last one is still being read replaces it, and nothing of the old one shows', async () => {
  const dir = mkdtempSync(join(root, 'superseded-'));
  const icon = sample('tiles32.ico');
  const many = Array.from({ length: 3000 }, (_, i) => join(dir, `old${String(i).padStart(5, '0')}.ico`));
  many.forEach((path) => writeFileSync(path, icon));
  writeFileSync(join(dir, 'old.txt'), 'not an icon');
  writeFileSync(join(dir, 'new.ico'), icon);
  const page = await openPage();
  const input = await page.$('#files');
  await input.uploadFile(...many, join(dir, 'old.txt'));
  await input.uploadFile(join(dir, 'new.ico'));
  await settled(page);
  assert.deepEqual((await items(page)).map((item) => item.text), ['new.ico => new.GIF\n']);
  assert.deepEqual(await notes(page), [], 'no note of the old pick');
  await page.close();
});

// The next pick of files has its magnification set to value while it is still being read.
async function magnifyWhileRead(page, value) {
  await page.evaluate((wanted) => {
    document.getElementById('files').addEventListener('change', () => {
      setTimeout(() => {
        document.getElementById('m').value = wanted;
        document.getElementById('switches').dispatchEvent(new Event('change'));
      }, 0);
    }, { once: true });
  }, value);
}

test('a setting changed while a pick is still being read converts the new pick, never the old one', async () => {
  const dir = mkdtempSync(join(root, 'changed-'));
  const icon = sample('tiles32.ico');
  const many = Array.from({ length: 3000 }, (_, i) => join(dir, `new${String(i).padStart(5, '0')}.ico`));
  many.forEach((path) => writeFileSync(path, icon));
  writeFileSync(join(dir, 'old.ico'), icon);
  const page = await openPage();
  await pick(page, '#files', [join(dir, 'old.ico')]);
  await magnifyWhileRead(page, '2');
  await page.evaluate(() => {
    window.oldShown = 0;
    new MutationObserver(() => {
      if (document.querySelector('#list pre')?.textContent.startsWith('old.ico')) window.oldShown += 1;
    }).observe(document.getElementById('list'), { childList: true, subtree: true });
  });
  await (await page.$('#files')).uploadFile(...many);
  await settled(page);
  assert.equal(await page.evaluate(() => window.oldShown), 0, 'the old pick shown again');
  assert.equal((await items(page)).length, 3000);
  assert.equal(await page.$eval('#command', (code) => code.textContent), 'korvane -m2 -b0 -w -a -p ICON\u2026');
  await page.close();
});

test('names are text on the page, and names like switches are icons', async () => {
  const icon = sample('tiles32.ico');
  // The last two share their first 8 characters, and UTF-16 and UTF-8 order them differently:
  // which of them gets the short name is the byte order's choice.
  const names = ['<img src=x onerror=alert(1)>.ico', 'abc\u202Egnp.ico', '-x.ico', '@zz.ico', '-m16.ico',
    'abcdefgh\u{1F600}.ico', 'abcdefgh\uFF46.ico'];
  const files = Object.fromEntries(names.map((name) => [name, icon]));
  const page = await openPage();
  await withShortNames(page);
  await pickFiles(page, files);
  const shown = await page.$$eval('#list pre', (all) => all.map((pre) => ({
    children: [...pre.children].map((child) => child.tagName),
    first: pre.firstChild.textContent,
    text: pre.textContent,
  })));
  const sorted = [...names].sort(byteOrder);
  assert.deepEqual(shown.map((item) => item.first), sorted, 'each name isolated first in its line');
  for (const item of shown) assert.deepEqual(item.children, ['BDI', 'BDI'], item.text);
  assert.equal(await page.$$eval('#list img.gif', (all) => all.length), names.length, 'a preview each');
  assert.equal(await page.$$eval('#list img.icon', (all) => all.length), names.length, 'an icon each');
  assert.deepEqual(dialogs, []);
  // Each is an icon: the same GIF as the Linux program makes of it named with ./ first.
  const native = nativeRun(files, kShortNames, sorted.map((name) => `./${name}`));
  const links = (await items(page)).map((item) => item.link);
  assert.deepEqual(links, native.order.map((path) => path.slice(2)));
  for (let i = 0; i < links.length; ++i) {
    const gif = await download(clickOn(page, '#list a[download]', i));
    assert.ok(gif.bytes.equals(native.gifs[native.order[i].slice(2)]), links[i]);
  }
  await screenshot(page, 'names');
  await page.close();
});

// The page on a local web server; asked collects the paths requested.
async function servePage(asked = []) {
  const server = createServer((request, response) => {
    asked.push(request.url);
    if (request.url !== '/korvane.html') {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    response.end(readFileSync(join(site, 'korvane.html')));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/korvane.html`, close: () => server.close() };
}

// Files and a folder dragged onto the page, as Chromium's own drag hands them over; settle: wait
// for their run, when something of them can be read.
async function dropOn(page, paths, settle = true) {
  const box = await (await page.$('#drop')).boundingBox();
  const point = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  const data = { items: [], files: paths, dragOperationsMask: 1 };
  await page.mouse.dragEnter(point, data);
  await page.mouse.dragOver(point, data);
  await page.mouse.drop(point, data);
  if (settle) await settled(page);
}

// Each folder of a drop waits delay milliseconds before the browser lists it.
async function slowFolderReads(page, delay) {
  await page.evaluate((wait) => {
    const values = FileSystemDirectoryHandle.prototype.values;
    FileSystemDirectoryHandle.prototype.values = async function* slowly() {
      await new Promise((resume) => setTimeout(resume, wait));
      yield* values.call(this);
    };
  }, delay);
}

test('a pick replaces whatever came before it: the old downloads go, and a slow drop gives way', async () => {
  const dir = mkdtempSync(join(root, 'races-'));
  const files = { 'old.ico': sample('smiley16.ico'), 'slow/a.ico': sample('tiles32.ico'), 'new.ico': sample('rings64.ico') };
  place(dir, files);
  const many = Array.from({ length: 3000 }, (_, i) => join(dir, `m${String(i).padStart(4, '0')}.ico`));
  many.forEach((path) => writeFileSync(path, sample('tiles32.ico')));
  const page = await openPage();
  await pick(page, '#files', [join(dir, 'old.ico')]);
  assert.equal(await page.$eval('#downloads', (shown) => shown.hidden), false);
  // While a new pick is read, the old pick's downloads are gone.
  await page.evaluate(() => {
    window.downloadsWhileReading = null;
    document.getElementById('files').addEventListener('change', () => {
      window.downloadsWhileReading = document.getElementById('downloads').hidden;
    }, { once: true });
  });
  await (await page.$('#files')).uploadFile(...many);
  await page.waitForFunction(() => window.downloadsWhileReading !== null);
  assert.equal(await page.evaluate(() => window.downloadsWhileReading), true, 'the old downloads while reading');
  await settled(page);
  // A drop whose folder is still being walked when a pick comes gives way to the pick.
  await slowFolderReads(page, 1500);
  await dropOn(page, [join(dir, 'slow')], false);
  await pick(page, '#files', [join(dir, 'new.ico')]);
  await new Promise((resume) => setTimeout(resume, 2500));
  await settled(page);
  assert.deepEqual((await items(page)).map((item) => item.text.split(' ')[0]), ['new.ico']);
  // A pick with a zip, made while a long run converts, and a setting changed while it is read:
  // the zip's icons are converted with the new setting, once.
  writeFileSync(join(dir, 'packed.zip'), zipSync({ 'in/a.ico': sample('smiley16.ico'), 'in/b.ico': sample('tiles32.ico') }));
  await (await page.$('#files')).uploadFile(...many);
  await page.waitForFunction(() => document.querySelectorAll('#list li').length > 0);
  await magnifyWhileRead(page, '2');
  await pick(page, '#files', [join(dir, 'packed.zip'), join(dir, 'new.ico')]);
  const zipped = await items(page);
  assert.deepEqual(zipped.map((item) => item.text), ['in/a.ico => in/a.GIF\n', 'in/b.ico => in/b.GIF\n', 'new.ico => new.GIF\n']);
  assert.ok((await page.$eval('#command', (code) => code.textContent)).startsWith('korvane -m2 '));
  const first = await download(clickOn(page, '#list a[download]', 0));
  assert.equal(first.bytes.readUInt16LE(6), 32, 'the 16-pixel icon at -m2');
  await page.close();
});

test('a drop still being walked counts the files it has found, and Stop ends it with nothing converted', async () => {
  const dir = mkdtempSync(join(root, 'walked-'));
  const files = {};
  for (const folder of ['one', 'two', 'three', 'four']) {
    for (const name of ['a.ico', 'b.ico']) files[`slow/${folder}/${name}`] = sample('smiley16.ico');
  }
  place(dir, files);
  const page = await openPage();
  await pick(page, '#files', [join(dir, 'slow/one/a.ico')]);
  await slowFolderReads(page, 400);
  await dropOn(page, [join(dir, 'slow')], false);
  await page.waitForFunction(() => /^Reading [1-9]\d* files?…$/.test(document.getElementById('status').textContent));
  assert.deepEqual(await page.$eval('#progress', (bar) => [bar.hidden, bar.hasAttribute('value')]), [false, false]);
  assert.equal(await page.$$eval('#list li', (all) => all.length), 0, 'the last pick\'s results gone');
  await page.click('#stop');
  await new Promise((resume) => setTimeout(resume, 2500));
  assert.equal(await page.$eval('#status', (line) => line.textContent),
    'Stopped while reading what was dropped: nothing was converted.');
  assert.deepEqual(await page.$eval('#progress', (bar) => bar.hidden), true);
  assert.deepEqual(await page.$eval('#stop', (button) => button.hidden), true);
  assert.equal(await page.$$eval('#list li', (all) => all.length), 0, 'nothing of the drop converted');
  await page.close();
});

test('files and folders dropped on the page are one batch, from disk as from a web server', async () => {
  const dir = mkdtempSync(join(root, 'dropped-'));
  const files = {
    'b.ico': sample('tiles32.ico'),
    'a.ico': sample('smiley16.ico'),
    'icons/one.ico': sample('rings64.ico'),
    'icons/sub/two.ico': sample('smiley16.ico'),
    'icons/sub/longname1.ico': sample('tiles32.ico'),
    'icons/sub/longname2.ico': sample('rings64.ico'),
  };
  place(dir, files);
  const native = nativeRun(files, kPageStart);
  const tree = nativeTree(files, kPageStart, ['b.ico', 'icons', 'a.ico']);
  const served = await servePage();
  try {
    for (const url of [pageUrl, served.url]) {
      const page = await openPage(url);
      await dropOn(page, [join(dir, 'b.ico'), join(dir, 'icons'), join(dir, 'a.ico')]);
      assert.deepEqual(await notes(page), [], url);
      await assertSameAsNative(page, native, `dropped on ${url.slice(0, url.indexOf(':'))}`);
      await assertZipIsTree(page, tree, `dropped on ${url.slice(0, url.indexOf(':'))}`);
      await page.close();
    }
    // A browser without folder handles reads no dropped folder from disk: the note says what
    // does.
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => { delete DataTransferItem.prototype.getAsFileSystemHandle; });
    await page.goto(pageUrl);
    await page.waitForSelector('html[data-ready="true"]');
    await dropOn(page, [join(dir, 'icons')], false);
    await page.waitForSelector('#notes li');
    assert.deepEqual(await notes(page), ['icons: left out: this browser would not read the folder as ' +
      'it was dropped; pick it with "Choose a folder\u2026", which reads it, or open the page from a web server']);
    await page.close();
  } finally {
    served.close();
  }
});

// The page converts the first icons of a pick while the rest is still read. A folder that comes
// later in the order may bear an earlier icon's GIF name (its first 8 characters, or its name
// without the leading spaces the program drops): the icon waits for it, as the program would
// find it there.
test('icons converted while the pick is read meet the folders that come later, as the program does', async () => {
  const icon = sample('smiley16.ico');
  const between = (name) => Object.fromEntries(Array.from({ length: 2000 },
    (_, i) => [name(String(i).padStart(4, '0')), icon]));
  const cases = [
    {
      how: 'picked', top: 'top',
      files: { 'top/abcdefgh-x.ico': icon, ...between((n) => `top/abcdefgh-y${n}.ico`), 'top/abcdefgh.GIF/z.ico': icon },
    },
    {
      how: 'dropped', top: '',
      files: { ' a.ico': icon, ...between((n) => ` b${n}.ico`), 'a.GIF/z.ico': icon },
    },
    // The folder that the first GIF's name meets is in a zip read first; the icons after it
    // are converted while the rest of the pick is still read.
    {
      how: 'zipped', top: 'top', zip: { 'top/zz.zip': { 'abcdefgh.GIF/z.ico': icon, 'b0500x.ico': icon } },
      files: { 'top/abcdefgh-x.ico': icon, ...between((n) => `top/b${n}.ico`) },
    },
  ];
  for (const { how, top, files, zip = {} } of cases) {
    const dir = mkdtempSync(join(root, 'later-'));
    place(dir, files);
    const inZips = {};
    for (const [at, entries] of Object.entries(zip)) {
      writeFileSync(join(dir, at), zipSync(entries));
      const folder = at.slice(0, at.lastIndexOf('/') + 1);
      for (const [name, bytes] of Object.entries(entries)) inZips[folder + name] = bytes;
    }
    const native = nativeRun({ ...files, ...inZips }, kShortNames);
    const page = await openPage();
    await withShortNames(page);
    await page.evaluate(() => {
      window.convertedWhileRead = false;
      new MutationObserver(() => {
        if (document.getElementById('progress').value > 0 &&
          performance.getEntriesByName('korvane-pick-read').length === 0) window.convertedWhileRead = true;
      }).observe(document.getElementById('progress'), { attributes: true });
    });
    if (how !== 'dropped') {
      await pick(page, '#folder', [join(dir, top)]);
    } else {
      await dropOn(page, Object.keys(files).map((path) => join(dir, path.split('/')[0]))
        .filter((path, i, all) => all.indexOf(path) === i));
    }
    const shown = await items(page);
    assert.equal(shown.map((item) => item.text).join(''), native.report.toString(), how);
    const unpacked = unzipSync(new Uint8Array((await download(clickOn(page, '#zip'))).bytes));
    assert.deepEqual(Object.keys(unpacked), native.order, `${how}: the GIFs`);
    for (const [path, bytes] of Object.entries(unpacked)) {
      assert.ok(Buffer.from(bytes).equals(native.gifs[path]), `${how}: ${path}`);
    }
    if (how === 'zipped') assert.equal(await page.evaluate(() => window.convertedWhileRead), true, 'converted while read');
    await page.close();
  }
});

test('a batch of thousands keeps frames coming and the progress moving', async () => {
  const files = {};
  const samples = ['smiley16.ico', 'tiles32.ico', 'rings64.ico'].map(sample);
  for (let i = 0; i < 3000; ++i) files[`icons/icon${String(i).padStart(4, '0')}.ico`] = samples[i % 3];
  const dir = mkdtempSync(join(root, 'many-'));
  place(dir, files);
  const page = await openPage();
  await setControls(page, { m: '4' });
  await page.evaluate(() => {
    window.seen = { frames: 0, values: new Set() };
    const count = () => {
      const busy = document.getElementById('results').getAttribute('aria-busy') === 'true';
      if (busy) {
        window.seen.frames += 1;
        window.seen.values.add(document.getElementById('progress').value);
      }
      requestAnimationFrame(count);
    };
    requestAnimationFrame(count);
  });
  await pick(page, '#folder', [join(dir, 'icons')]);
  const seen = await page.evaluate(() => ({
    frames: window.seen.frames,
    values: [...window.seen.values],
    max: document.getElementById('progress').max,
  }));
  const between = seen.values.filter((value) => value > 0 && value < seen.max);
  assert.ok(seen.frames >= 10, `frames drawn while converting: ${seen.frames}`);
  assert.ok(between.length >= 5, `progress values between start and end: ${between.length}`);
  assert.equal((await items(page)).length, 3000);
  await page.close();
});

// How long the page's longest task takes is a figure, printed here (./dev bench is where such
// figures are kept), not a bound a busy machine can break: 100 ms is the goal. What is checked
// is that the page never freezes, with no task of a second.
test('20,000 icons: from the pick on, the page never freezes, and its longest task is printed', async () => {
  const dir = mkdtempSync(join(root, 'twenty-thousand-'));
  mkdirSync(join(dir, 'icons'));
  const samples = ['smiley16.ico', 'tiles32.ico', 'rings64.ico'].map((name) => join(source, 'examples', name));
  for (let i = 0; i < 20000; ++i) {
    copyFileSync(samples[i % 3], join(dir, 'icons', `icon${String(i).padStart(5, '0')}.ico`));
  }
  const page = await openPage();
  // Counted, not timed: the tasks that start once the page has the pick. The browser's own
  // making of the list of files comes before it.
  await page.evaluate(() => {
    window.longTasks = [];
    new PerformanceObserver((entries) => {
      for (const task of entries.getEntries()) window.longTasks.push(task);
    }).observe({ type: 'longtask' });
    document.getElementById('folder').addEventListener('change', () => {
      window.picked = performance.now();
    }, { capture: true, once: true });
  });
  await pick(page, '#folder', [join(dir, 'icons')]);
  const tasks = await page.evaluate(() => window.longTasks
    .filter((task) => task.startTime >= window.picked)
    .map((task) => ({ duration: Math.round(task.duration), at: Math.round(task.startTime - window.picked) })));
  const longest = tasks.reduce((most, task) => (task.duration > most.duration ? task : most), { duration: 0, at: 0 });
  console.log(`# 20,000 icons: ${tasks.length} tasks over 50 ms, the longest ${longest.duration} ms at ${longest.at} ms (goal: 100 ms)`);
  assert.deepEqual(tasks.filter((task) => task.duration >= 1000), [], 'no task of a second once the page has the pick');
  assert.equal(await page.$$eval('#list li', (all) => all.length), 20000);
  assert.equal(await page.$eval('#status', (status) => status.textContent), '20000 GIFs written; 0 not converted.');
  await page.close();
  rmSync(dir, { recursive: true, force: true });
});

test('served by a web server it works the same and asks it for nothing more', async () => {
  const asked = [];
  const server = await servePage(asked);
  const { url } = server;
  try {
    const page = await openPage(url);
    await pickFiles(page, { 'smile.ico': sample('smiley16.ico') });
    assert.deepEqual((await items(page)).map((item) => item.text), ['smile.ico => smile.GIF\n']);
    // The page's own policy stops a request even when the page's script makes one.
    const blocked = await page.evaluate((target) => fetch(target).then(() => 'sent', () => 'blocked'),
      `${url}?asked`);
    assert.equal(blocked, 'blocked');
    await page.close();
  } finally {
    server.close();
  }
  assert.deepEqual(asked.filter((path) => path !== '/favicon.ico'), ['/korvane.html']);
  assert.deepEqual(asked.filter((path) => path === '/favicon.ico'), []);
});

for (const [width, height] of [[360, 740], [390, 844]]) {
  test(`at a phone's width (${width}x${height}) it fits, and the keyboard reaches every control`, async () => {
    const page = await openPage(pageUrl, { width, height, isMobile: true, hasTouch: true });
    // Names of 255 bytes whose first 8 characters collide: the second GIF has a 255-byte name.
    await pickFiles(page, {
      'a-rather-long-icon-name-that-needs-wrapping-on-a-small-screen.ico': sample('rings64.ico'),
      'smile.ico': sample('smiley16.ico'),
      [`${'z'.repeat(251)}.ico`]: sample('smiley16.ico'),
      [`${'z'.repeat(250)}y.ico`]: sample('tiles32.ico'),
    });
    const scrolled = await page.evaluate(() => document.documentElement.scrollWidth);
    const wide = await page.evaluate((most) => [...document.querySelectorAll('body *')]
      .filter((element) => element.getBoundingClientRect().right > most)
      .map((element) => `${element.tagName}#${element.id}`), width);
    assert.ok(scrolled <= width, `the page is ${scrolled} pixels wide: ${wide.join(' ')}`);
    await screenshot(page, `phone-${width}`);
    const reached = [];
    for (let i = 0; i < 24; ++i) {
      await page.keyboard.press('Tab');
      reached.push(await page.evaluate(() => document.activeElement.id ||
        document.activeElement.getAttribute('download')));
    }
    for (const id of ['files-button', 'folder-button', 'm', 'b', 'c', 't', 'd', 'g', 'w', 'a', 'p', 'show-all', 'zip',
      'report', 'smile.GIF']) {
      assert.ok(reached.includes(id), `Tab reaches ${id}: ${reached.join(' ')}`);
    }
    const labels = await page.$$eval('label[for]', (all) => all.map((label) => label.htmlFor));
    assert.deepEqual(labels.sort(), ['a', 'b', 'c', 'd', 'files', 'folder', 'g', 'm', 'p', 'show-all',
      'show-errors', 'show-gifs', 't', 'w']);
    await page.close();
  });
}

// axe-core, run in the page after a batch with a refusal; the page's policy lets no script in,
// so the test's page sets it aside.
test('axe-core finds no violation, in light mode and in dark', async () => {
  for (const scheme of ['light', 'dark']) {
    const page = await browser.newPage();
    await page.setBypassCSP(true);
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
    await page.setViewport({ width: 1280, height: 800 });
    await page.goto(pageUrl);
    await page.waitForSelector('html[data-ready="true"]');
    await pickFiles(page, { 'a.ico': sample('smiley16.ico'), 'bad.ico': strToU8('no') });
    await page.addScriptTag({ path: join(source, 'web/node_modules/axe-core/axe.min.js') });
    const found = await page.evaluate(async () => (await window.axe.run(document)).violations
      .map(({ id, nodes }) => `${id}: ${nodes.map((node) => node.target.join(' ')).join(', ')}`));
    assert.deepEqual(found, [], scheme);
    await page.close();
  }
});

test('no request leaves the page, and the page threw nothing', () => {
  assert.deepEqual(pageErrors, []);
  // Only the request the test itself made.
  assert.deepEqual(violations.filter((text) => !text.includes('?asked')), []);
  assert.ok(violations.length > 0, 'the policy\'s refusals are seen');
  const own = requests.filter((url) => !url.startsWith('blob:') && !url.startsWith('data:'));
  const pages = new Set([pageUrl]);
  for (const url of own) {
    assert.ok(pages.has(url) || /^http:\/\/127\.0\.0\.1:\d+\/korvane\.html$/.test(url), url);
  }
});
