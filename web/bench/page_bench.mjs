// The page's worker beside the native program on the same batch: time per icon, each the
// median of several runs, and how long the page takes from navigation to ready. Prints its
// figures; never fails on a slow machine.
// usage: node page_bench.mjs KORVANE_HTML KORVANE [RUNS]
import { spawnSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { zipSync } from 'fflate';
import puppeteer from 'puppeteer-core';

const [html, korvane] = process.argv.slice(2, 4).map((path) => resolve(path));
const runs = Number(process.argv[4] || 5);
const source = resolve(new URL('../..', import.meta.url).pathname);
const base = existsSync('/dev/shm') ? '/dev/shm' : tmpdir();
const root = mkdtempSync(join(base, 'korvane-page-bench-'));
const samples = ['smiley16.ico', 'tiles32.ico', 'rings64.ico'];
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function makeBatch(name, count) {
  const folder = join(root, name);
  mkdirSync(folder);
  const names = [];
  for (let i = 0; i < count; ++i) {
    const icon = `icon${String(i).padStart(5, '0')}.ico`;
    copyFileSync(join(root, `sample${i % 3}.ico`), join(folder, icon));
    names.push(icon);
  }
  return { folder, names };
}

// The batch as one zip beside its folder, its icons stored under the folder's name.
function zipOf(batch) {
  const name = batch.folder.slice(batch.folder.lastIndexOf('/') + 1);
  const files = Object.fromEntries(batch.names.map((icon) =>
    [`${name}/${icon}`, readFileSync(join(batch.folder, icon))]));
  const zip = `${batch.folder}.zip`;
  writeFileSync(zip, zipSync(files));
  return zip;
}

// One native run in a fresh copy of the batch, in milliseconds from start to exit, with -a as
// the page's form starts.
function nativeRun(batch, magnification) {
  const copy = `${batch.folder}-native`;
  rmSync(copy, { recursive: true, force: true });
  spawnSync('cp', ['-r', batch.folder, copy]);
  const start = process.hrtime.bigint();
  spawnSync('setsid', ['-w', korvane, '-a', `-m${magnification}`, ...batch.names],
    { cwd: copy, stdio: 'ignore' });
  return Number(process.hrtime.bigint() - start) / 1e6;
}

// One run of the page over the batch, from the settings' change to its last report.
async function pageRun(page, magnification) {
  await page.evaluate((value) => {
    const form = document.getElementById('switches');
    form.m.value = value;
    form.dispatchEvent(new Event('change'));
  }, String(magnification));
  await page.waitForFunction(() => document.documentElement.dataset.started ===
    document.documentElement.dataset.finished, { timeout: 0 });
  return page.evaluate(() => ['korvane-run', 'korvane-worker-run', 'korvane-worker-converting']
    .map((name) => performance.getEntriesByName(name).at(-1).duration));
}

// A fresh page picks the batch's folder, or its zip: milliseconds from the pick (the browser
// makes its list of files first) and from the change event, each to the last result drawn.
async function pickRun(url, batch, magnification, zip) {
  const page = await browser.newPage();
  await page.goto(url);
  await page.waitForSelector('html[data-ready="true"]');
  await page.evaluate((value) => {
    document.getElementById('switches').m.value = value;
    for (const input of ['folder', 'files']) {
      document.getElementById(input).addEventListener('change', () => {
        window.changed = performance.now();
      }, { capture: true, once: true });
    }
  }, String(magnification));
  const start = process.hrtime.bigint();
  if (zip) await (await page.$('#files')).uploadFile(zip);
  else await (await page.$('#folder')).uploadFile(batch.folder);
  await page.waitForFunction(() => document.documentElement.dataset.finished === '1',
    { timeout: 0, polling: 'mutation' });
  const whole = Number(process.hrtime.bigint() - start) / 1e6;
  const afterChange = await page.evaluate(() => performance.now() - window.changed);
  await page.close();
  return [whole, afterChange];
}

samples.forEach((name, i) => copyFileSync(join(source, 'examples', name), join(root, `sample${i}.ico`)));
const browser = await puppeteer.launch({
  protocolTimeout: 0,
  executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox'],
});
try {
  const site = join(root, 'site');
  mkdirSync(site);
  copyFileSync(html, join(site, 'korvane.html'));
  const url = `file://${site}/korvane.html`;
  const ready = [];
  for (let i = 0; i < runs; ++i) {
    const page = await browser.newPage();
    await page.goto(url);
    await page.waitForSelector('html[data-ready="true"]');
    ready.push(await page.evaluate(() => performance.getEntriesByName('korvane-ready')[0].startTime));
    await page.close();
  }
  console.log(`page: ready ${median(ready).toFixed(0)} ms after navigation (median of ${runs})`);
  for (const [magnification, count] of [[1, 2000], [16, 200]]) {
    const batch = makeBatch(`m${magnification}`, count);
    const page = await browser.newPage();
    await page.goto(url);
    await page.waitForSelector('html[data-ready="true"]');
    await (await page.$('#folder')).uploadFile(batch.folder);
    await page.waitForFunction(() => document.documentElement.dataset.finished === '1', { timeout: 0 });
    const inPage = [];
    const native = [];
    for (let i = 0; i < runs; ++i) {
      inPage.push(await pageRun(page, magnification));
      native.push(nativeRun(batch, magnification));
    }
    await page.close();
    const [drawn, worker, converting] = [0, 1, 2]
      .map((at) => median(inPage.map((figures) => figures[at])) / count);
    const perNative = median(native) / count;
    console.log(`-m${magnification}, ${count} icons of 16, 32 and 64 pixels (medians of ${runs}):\n` +
      `  page's worker ${worker.toFixed(3)} ms an icon (the conversions alone ${converting.toFixed(3)}), ` +
      `native program ${perNative.toFixed(3)} ms: ${(worker / perNative).toFixed(2)} times\n` +
      `  until the page has drawn every result: ${drawn.toFixed(3)} ms an icon`);
  }
  // From the pick to the last result drawn, beside the program's whole run on the same icons;
  // the 20,000 also as one zip, which spares the browser a file of its own for each.
  for (const [magnification, count, goal, zipped] of [[4, 3000, 4, false], [1, 20000, 6, false],
    [1, 20000, 6, true]]) {
    const batch = makeBatch(`pick-m${magnification}${zipped ? '-zip' : ''}`, count);
    const zip = zipped ? zipOf(batch) : null;
    const picks = [];
    const fromChange = [];
    const native = [];
    for (let i = 0; i < runs; ++i) {
      const [whole, afterChange] = await pickRun(url, batch, magnification, zip);
      picks.push(whole);
      fromChange.push(afterChange);
      native.push(nativeRun(batch, magnification));
    }
    const program = median(native);
    console.log(`pick to the last result drawn, -m${magnification}, ${count} icons ` +
      `${zipped ? 'in one zip' : 'in a folder'} (medians of ${runs}): ` +
      `${median(picks).toFixed(0)} ms (${median(fromChange).toFixed(0)} from the change event), the ` +
      `program ${program.toFixed(0)} ms: ${(median(picks) / program).toFixed(2)} times ` +
      `(${(median(fromChange) / program).toFixed(2)} from the change event; goal ${goal})`);
  }
} finally {
  await browser.close();
  rmSync(root, { recursive: true, force: true });
}
