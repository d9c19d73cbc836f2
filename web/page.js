// The page: what one pick or drop brings goes to the worker as one batch, with the settings as
// switches; each icon's report line, preview and download link are shown as they come. Every
// name is put on the page as text, isolated from the text around it.
'use strict';
(() => {
  const $ = (id) => document.getElementById(id);
  const form = $('switches');
  const results = $('results');
  const list = $('list');
  const notes = $('notes');
  const statusLine = $('status');
  const progress = $('progress');
  const stopButton = $('stop');
  const pickedLine = $('picked');
  const downloads = $('downloads');
  const zipButton = $('zip');
  const reportLink = $('report');
  const commandLine = $('command');
  const filter = $('filter');
  const folderInput = $('folder');
  // A preview is drawn at least this many pixels wide.
  const kPreviewSize = 64;
  // How many picked files go to the worker in one message, and how many are read at once.
  const kFilesPerPart = 250;
  const kConcurrentReads = 16;
  // How many names of a pick show at once, before it is read.
  const kPickedNames = 3;
  // What the worker says of the files a batch takes, when it is ready.
  let taken = /$^/;
  let readWhole = 0;
  // How long the results may take to draw in one frame, in milliseconds.
  const kDrawBudget = 8;

  const worker = new Worker(URL.createObjectURL(
    new Blob([$('worker').textContent], { type: 'text/javascript' })));
  // The pick or drop being shown, and the run of it being shown: a new pick replaces both, a
  // new setting the run. What the worker says of any other is never shown.
  let pick = null;
  let shown = null;
  let runsMade = 0;
  // Every pick and drop, numbered in the order they were made: a pick's number is its batch's.
  let picksMade = 0;

  // What was picked: its number, whether it holds a folder (its zip is then the tree that
  // -r -ogifs makes of it), and the colours its index controls show (the standard 16 until
  // its first icon is converted, then that icon's).
  function newPick(id, files) {
    return { id, hasFolder: files.some(({ path }) => path.includes('/')), colours: kStandardColours };
  }

  // One run of a pick: its settings, its results (drawn, and still to draw) and its downloads'
  // URLs.
  function newRun(of) {
    runsMade += 1;
    return {
      id: runsMade, pick: of, switches: switches(), gifs: 0, errors: 0, urls: [],
      undrawn: [], drawing: false, finishing: null, part: null, partItems: 0, partsKept: [],
      rowsToFinish: [], finishingRows: false,
    };
  }

  // The program's switches, as its table has them: values first, then flags.
  let offered = [];

  // A name as text of its own, which may break after each of its path separators.
  function isolated(text) {
    const bdi = document.createElement('bdi');
    const parts = text.split(/(?<=[/\\])/);
    parts.forEach((part, i) => {
      bdi.append(part);
      if (i + 1 < parts.length) bdi.append(document.createElement('wbr'));
    });
    return bdi;
  }

  // The colours an index control shows: the first icon's of the batch, or until one is
  // converted the standard 16 of Windows.
  const kStandardColours = ['#000000', '#800000', '#008000', '#808000', '#000080', '#800080',
    '#008080', '#c0c0c0', '#808080', '#ff0000', '#00ff00', '#ffff00', '#0000ff', '#ff00ff',
    '#00ffff', '#ffffff'];

  // The palette of an image the converter handed over as an icon of its own, as CSS colours.
  function paletteOf(picture) {
    const bits = picture[22 + 14];
    const count = Math.min(1 << bits, 256);
    const colours = [];
    for (let i = 0; i < count; ++i) {
      const at = 22 + 40 + 4 * i;
      colours.push(`#${[picture[at + 2], picture[at + 1], picture[at]]
        .map((byte) => byte.toString(16).padStart(2, '0')).join('')}`);
    }
    return colours;
  }

  function showSwatches() {
    for (const swatch of form.querySelectorAll('.swatch')) {
      const input = form.elements[swatch.dataset.letter];
      const index = input.type === 'number' ? input.valueAsNumber : Number(input.value);
      const colours = pick === null ? kStandardColours : pick.colours;
      const colour = input.value === 'off' || !Number.isInteger(index) ? null : colours[index];
      swatch.hidden = colour === null || colour === undefined;
      if (!swatch.hidden) {
        swatch.style.background = colour;
        swatch.title = `index ${index}: ${colour}`;
      }
    }
  }

  // A value the form cannot take is marked beside its control; the command line and the
  // results stay those of the last valid settings, and say so.
  function showValidity() {
    for (const note of form.querySelectorAll('.invalid')) {
      const input = form.elements[note.dataset.letter];
      note.hidden = input.validity.valid;
      input.setAttribute('aria-invalid', String(!input.validity.valid));
    }
    const valid = form.checkValidity();
    list.classList.toggle('stale', !valid && list.childElementCount > 0);
    return valid;
  }

  function say(text) {
    statusLine.textContent = text;
  }

  function blobUrl(run, blob) {
    const url = URL.createObjectURL(blob);
    run.urls.push(url);
    return url;
  }

  // A small file's bytes as a data: URL: unlike a blob: URL it costs the browser no round trip,
  // which in a list of thousands would hold the page.
  function dataUrl(bytes, type) {
    let binary = '';
    for (let at = 0; at < bytes.length; at += 0x2000) {
      binary += String.fromCharCode(...bytes.subarray(at, at + 0x2000));
    }
    return `data:${type};base64,${btoa(binary)}`;
  }

  // What a run that is no longer shown held: its URLs, and its parts of the list watched.
  function forget(run) {
    if (run === null) return;
    run.urls.forEach((url) => URL.revokeObjectURL(url));
    run.urls = [];
    nearView.disconnect();
  }

  // A control for one switch of the program's table: a number, a choice that starts off, or a
  // box to tick, ticked when the table says the page starts with it on; its id and name are the
  // switch's letter.
  function control({ letter, kind, low, high, start, label }) {
    const text = document.createElement('label');
    text.htmlFor = letter;
    text.textContent = label;
    let input;
    if (kind === 'flag') {
      input = document.createElement('input');
      input.type = 'checkbox';
      input.checked = start === 1;
    } else if (start >= low && start <= high) {
      input = document.createElement('input');
      Object.assign(input, { type: 'number', min: low, max: high, value: start, required: true, step: 1 });
      text.textContent = `${label} (${low} to ${high})`;
    } else {
      input = document.createElement('select');
      input.add(new Option('off', 'off', true, true));
      for (let n = low; n <= high; ++n) input.add(new Option(String(n), String(n)));
    }
    input.id = letter;
    input.name = letter;
    const p = document.createElement('p');
    p.className = kind === 'flag' ? 'flag' : 'value';
    if (kind === 'flag') {
      p.append(input, text);
      return p;
    }
    p.append(text, input);
    // An index of the palette: its colour beside it. Magnification is no index.
    if (high === 15) {
      const swatch = document.createElement('span');
      swatch.className = 'swatch';
      swatch.dataset.letter = letter;
      swatch.setAttribute('aria-hidden', 'true');
      p.append(swatch);
    }
    if (input.type === 'number') {
      const note = document.createElement('span');
      note.className = 'invalid';
      note.id = `${letter}-invalid`;
      note.dataset.letter = letter;
      note.textContent = `Not a whole number from ${low} to ${high}.`;
      note.hidden = true;
      input.setAttribute('aria-describedby', note.id);
      p.append(note);
    }
    return p;
  }

  function buildForm(table) {
    const rows = table.split('\n').filter((line) => line !== '').map((line) => {
      const [letter, kind, low, high, start, label] = line.split('\t');
      return { letter, kind, low: Number(low), high: Number(high), start: Number(start), label };
    });
    offered = [...rows.filter((row) => row.kind !== 'flag'), ...rows.filter((row) => row.kind === 'flag')];
    form.replaceChildren(...offered.map(control));
    showCommand();
    showSwatches();
  }

  // The program's command line that gives what the form's settings give: for a folder, the
  // walk into an output tree that the zip holds.
  function showCommand() {
    if (!showValidity()) return;
    const words = switches().map(([letter, value]) => `-${letter}${value}`);
    const names = pick !== null && pick.hasFolder ? ['-r', '-ogifs', 'FOLDER…'] : ['ICON…'];
    commandLine.textContent = ['korvane', ...words, ...names].join(' ');
  }

  // The settings as the program's switches, in the order of the form.
  function switches() {
    const chosen = [];
    for (const { letter, kind } of offered) {
      const input = form.elements[letter];
      if (kind === 'flag') {
        if (input.checked) chosen.push([letter, '']);
      } else if (input.type === 'number') {
        // The number the form shows, not the text typed: "1e1" is 10.
        chosen.push([letter, String(input.valueAsNumber)]);
      } else if (input.value !== 'off') {
        chosen.push([letter, input.value]);
      }
    }
    return chosen;
  }

  // Nothing of the run shown stays: its results, its downloads, its URLs.
  function clearShown() {
    forget(shown);
    shown = null;
    list.replaceChildren();
    downloads.hidden = true;
    progress.hidden = true;
    stopButton.hidden = true;
    results.setAttribute('aria-busy', 'false');
  }

  // A new run of the pick with the form's settings, which replaces the one shown. It may start
  // before any of the pick has been handed over: the worker converts each icon once it can.
  function convert() {
    if (pick === null) return;
    if (!showValidity()) {
      say('The settings are not valid: correct the one marked, and the batch converts with them.');
      return;
    }
    clearShown();
    shown = newRun(pick);
    document.documentElement.dataset.started = String(shown.id);
    showCounts();
    progress.value = 0;
    progress.hidden = false;
    stopButton.hidden = false;
    stopButton.disabled = false;
    results.setAttribute('aria-busy', 'true');
    performance.mark('korvane-run-start');
    worker.postMessage({ type: 'convert', run: shown.id, batch: pick.id, switches: shown.switches });
  }

  // A file's bytes, read whole: null when there are more than limit, which the reading stops
  // at as soon as it is told the file's size. The size is not asked for first: for a picked file
  // that costs the page's thread a look at the disk of its own, which reading makes anyway.
  function readUpTo(file, limit) {
    return new Promise((resolve, reject) => {
      const reader = new FileReader();
      reader.onprogress = ({ total }) => {
        if (total <= limit) return;
        reader.abort();
        resolve(null);
      };
      reader.onload = () => resolve(reader.result.byteLength > limit ? null : new Uint8Array(reader.result));
      reader.onerror = () => reject(reader.error);
      reader.readAsArrayBuffer(file);
    });
  }

  // The same, read as a stream, a part at a time: slower, but it reads a file of any size, which
  // a reader of whole files may refuse (more than 2 GB) with the same error as a file that
  // cannot be read.
  async function streamUpTo(file, limit) {
    const reader = file.stream().getReader();
    const chunks = [];
    let size = 0;
    for (let chunk = await reader.read(); !chunk.done; chunk = await reader.read()) {
      size += chunk.value.length;
      if (size > limit) {
        await reader.cancel();
        return null;
      }
      chunks.push(chunk.value);
    }
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    return bytes;
  }

  // What of a picked icon file the worker is handed: its bytes, moved and not copied; the file
  // itself when it is too large to read whole; or that the browser could not read it.
  async function handed({ path, file }) {
    try {
      const bytes = await readUpTo(file, readWhole).catch(() => streamUpTo(file, readWhole));
      return bytes === null ? { path, file } : { path, bytes };
    } catch (error) {
      return { path, unread: true };
    }
  }

  // A picked zip archive's bytes, read whole, or its name alone when they could not be read.
  async function archive({ path, file }) {
    try {
      return { path, bytes: new Uint8Array(await file.arrayBuffer()) };
    } catch (error) {
      return { path };
    }
  }

  // Reads the files with readOne, several at once, and hands them over in their order with
  // handOver, a part at a time as they are read, while the pick is still mine: false once it
  // is not.
  async function readInOrder(files, readOne, handOver, mine) {
    const read = new Array(files.length);
    let done = 0;
    let sent = 0;
    let next = 0;
    const send = () => {
      handOver(read.slice(sent, done));
      read.fill(undefined, sent, done);
      sent = done;
    };
    const reader = async () => {
      while (next < files.length && pick === mine) {
        const at = next++;
        read[at] = await readOne(files[at]);
        while (done < files.length && read[done] !== undefined) ++done;
        if (done - sent >= kFilesPerPart && pick === mine) send();
      }
    };
    await Promise.all(Array.from({ length: kConcurrentReads }, reader));
    if (pick !== mine) return false;
    send();
    return true;
  }

  const moved = (files) => files.filter(({ bytes }) => bytes).map(({ bytes }) => bytes.buffer);

  // Takes a pick: shown at once, converted as it is read. The worker is told first the paths
  // of all its files, with its zip archives' bytes, so that it knows every icon of the batch
  // and their order; the icon files are then read several at once and handed over in parts,
  // in the order they are converted (a File costs far more to hand over than its bytes), and
  // the first icons are converted while the rest is still being read.
  async function startBatch(unordered, id) {
    if (unordered.length === 0) return;
    const picked = inPathOrder(unordered);
    pick = newPick(id, picked);
    const mine = pick;
    clearShown();
    notes.replaceChildren();
    showPicked(picked);
    showCommand();
    showSwatches();
    say(`Reading ${picked.length} file${picked.length === 1 ? '' : 's'}…`);
    convert();
    if (shown !== null) progress.removeAttribute('value');
    const isZip = ({ path }) => /\.zip$/i.test(path);
    const archives = [];
    if (!await readInOrder(picked.filter(isZip), archive, (part) => archives.push(...part), mine)) return;
    worker.postMessage({ type: 'batch', batch: id, paths: picked.map(({ path }) => path), archives },
      moved(archives));
    const iconFiles = picked.filter((item) => taken.test(item.path) && !isZip(item));
    const handOver = (part) => worker.postMessage({ type: 'load-part', batch: id, files: part }, moved(part));
    if (!await readInOrder(iconFiles, handed, handOver, mine)) return;
    worker.postMessage({ type: 'load', batch: id });
    // When the whole pick had been handed over, for whoever measures the page.
    performance.mark('korvane-pick-read');
  }

  // The report's text for one icon, with its own name and its GIF's name each isolated.
  function reportText(result) {
    const pre = document.createElement('pre');
    for (const { text, name } of result.parts) pre.append(name ? isolated(text) : text);
    return pre;
  }

  // The list is drawn in parts of kPartItems, so that a list of thousands costs the browser
  // little in each frame. A part's rows are made only when it comes near the view, or once the
  // run is over and the page is idle: until then the part keeps its results, so that a run of
  // thousands spends the page's thread on reading the pick, not on rows nobody sees. A row's
  // pictures and its link's address are made only when its part has come near the view (the
  // link's also when it is used first), a frame's budget at a time: until then the part keeps
  // what finishes its rows.
  const kPartItems = 100;
  // The results each part keeps until its rows are made: a result that comes to a part without
  // them has its row drawn whole at once.
  const resultsIn = new WeakMap();
  const waitingIn = new WeakMap();
  // What finishes the row of each link not finished yet.
  const unfinished = new WeakMap();
  function finishSoon(run, finishers) {
    run.rowsToFinish.push(...finishers);
    if (run.finishingRows) return;
    run.finishingRows = true;
    requestAnimationFrame(function finishSome() {
      if (run !== shown) return;
      const start = performance.now();
      let done = 0;
      while (done < run.rowsToFinish.length && performance.now() - start < kDrawBudget) {
        run.rowsToFinish[done++]();
      }
      run.rowsToFinish = run.rowsToFinish.slice(done);
      run.finishingRows = run.rowsToFinish.length > 0;
      if (run.finishingRows) requestAnimationFrame(finishSome);
    });
  }

  // Makes the rows of the results a part still keeps, each finished later by a finisher put in
  // finishers.
  function makeRows(part, finishers) {
    const kept = resultsIn.get(part);
    if (kept === undefined) return;
    resultsIn.delete(part);
    part.classList.remove('kept');
    part.append(...kept.map((result) => item(result, finishers)));
  }

  const nearView = new IntersectionObserver((entries) => {
    for (const { target, isIntersecting } of entries) {
      // A part of a run no longer shown may still be told of once.
      if (!isIntersecting || !target.isConnected) continue;
      const finishers = waitingIn.get(target);
      waitingIn.delete(target);
      nearView.unobserve(target);
      makeRows(target, finishers);
      finishSoon(shown, finishers);
    }
  }, { rootMargin: '400px' });
  // A link used before its row is finished finishes it.
  const finishUsed = ({ target }) => {
    const link = target.closest && target.closest('a[download]');
    if (link && unfinished.has(link)) unfinished.get(link)();
  };
  list.addEventListener('click', finishUsed, true);
  list.addEventListener('focusin', finishUsed);

  // The part of the run's list that the next result goes in. The first is taken to be in view
  // at once: its rows are drawn whole as their results come, so that nothing on the first
  // screen moves.
  function partToDrawIn(run) {
    if (run.part === null || run.partItems >= kPartItems) {
      run.part = document.createElement('ol');
      run.partItems = 0;
      if (list.childElementCount > 0) {
        waitingIn.set(run.part, []);
        resultsIn.set(run.part, []);
        run.part.className = 'kept';
        run.partsKept.push(run.part);
        nearView.observe(run.part);
      }
      list.append(run.part);
    }
    run.partItems += 1;
    return run.part;
  }

  // Calls back when the page is idle, with how long it may take; where the browser cannot
  // tell, soon, with a frame's budget.
  const whenIdle = typeof requestIdleCallback === 'function'
    ? (callback) => requestIdleCallback(callback, { timeout: 1000 })
    : (callback) => setTimeout(() => {
      const end = performance.now() + kDrawBudget;
      callback({ timeRemaining: () => end - performance.now() });
    }, 0);

  // Once the run is over, the rows its parts still keep are made while the page is idle, a part
  // at a time, so that the whole list is there to search and to move through; the results are
  // busy until they are.
  function makeKeptRows(run) {
    whenIdle((deadline) => {
      if (run !== shown) return;
      do {
        const part = run.partsKept.shift();
        makeRows(part, waitingIn.get(part));
      } while (run.partsKept.length > 0 && deadline.timeRemaining() > 1);
      if (run.partsKept.length > 0) makeKeptRows(run);
      else results.setAttribute('aria-busy', 'false');
    });
  }

  // The row of a result. A GIF's row is finished, its pictures before its link and the link's
  // address, at once, or else by a finisher put in later.
  function item(result, later = null) {
    const li = document.createElement('li');
    li.append(reportText(result));
    li.dataset.outcome = result.gif === undefined ? 'error' : 'gif';
    if (result.gif === undefined) {
      li.prepend(refusal(result));
      return li;
    }
    const name = result.gif.slice(result.gif.lastIndexOf('/') + 1);
    const link = document.createElement('a');
    link.download = name;
    link.tabIndex = 0;  // a link without its address yet is still reached by the keyboard
    link.append('Save ', isolated(name));
    li.append(link);
    const finishRow = () => {
      if (!unfinished.has(link)) return;
      unfinished.delete(link);
      link.before(...previews(result, name));
      link.href = dataUrl(result.bytes, 'image/gif');
    };
    unfinished.set(link, finishRow);
    if (later === null) finishRow();
    else later.push(finishRow);
    return li;
  }

  function picture(bytes, type, width, height, alt, kind) {
    const image = new Image();
    const scale = Math.max(1, Math.ceil(kPreviewSize / Math.max(width, height, 1)));
    image.width = width * scale;
    image.height = height * scale;
    image.alt = alt;
    image.className = kind;
    image.decoding = 'async';
    image.src = dataUrl(bytes, type);
    return image;
  }

  // The GIF's preview, and beside it the very image it was made from, an icon of that one
  // image as the browser draws it, at the same size.
  function previews(result, name) {
    const width = result.bytes[6] | (result.bytes[7] << 8);
    const height = result.bytes[8] | (result.bytes[9] << 8);
    const gif = picture(result.bytes, 'image/gif', width, height, `Preview of ${name}`, 'gif');
    if (!result.icon) return [gif];
    const icon = picture(result.icon, 'image/x-icon', width, height,
      `The image of ${result.path.slice(result.path.lastIndexOf('/') + 1)} that ${name} was made from`, 'icon');
    return [icon, gif];
  }

  function showCounts() {
    const { gifs, errors } = shown === null ? { gifs: 0, errors: 0 } : shown;
    $('count-all').textContent = String(gifs + errors);
    $('count-gifs').textContent = String(gifs);
    $('count-errors').textContent = String(errors);
    filter.hidden = gifs + errors === 0;
    $('skip-list').hidden = gifs + errors === 0;
  }

  // The converter's own reason for a line that gave no GIF: the words in parentheses that end
  // the line, or else what its brackets say.
  function reasonOf(result) {
    const text = result.parts.slice(1).map((part) => part.text).join('').trimEnd();
    if (text.endsWith(')')) {
      for (let at = text.length - 1, depth = 0; at >= 0; --at) {
        if (text[at] === ')') ++depth;
        else if (text[at] === '(' && --depth === 0) return text.slice(at + 1, -1);
      }
    }
    const open = text.indexOf('[');
    const close = text.lastIndexOf(']');
    return open >= 0 && close > open ? text.slice(open + 1, close) : text;
  }

  // The words of the form's every-image control.
  function allLabel() {
    const label = form.querySelector('label[for="a"]');
    return label ? label.textContent : 'every 16-colour image';
  }

  // A refusal says so first, by a mark and words as well as by its colour, then why.
  function refusal(result) {
    const p = document.createElement('p');
    p.className = 'refusal';
    const mark = document.createElement('span');
    mark.className = 'mark';
    mark.setAttribute('aria-hidden', 'true');
    mark.textContent = '\u2716';
    const words = document.createElement('strong');
    words.textContent = 'Not converted:';
    p.append(mark, ' ', words, ' ', isolated(reasonOf(result)));
    if (result.withAll) {
      const images = `${result.withAll} of its image${result.withAll === 1 ? '' : 's'}`;
      p.append(`. With \u201c${allLabel()}\u201d on, ${images} would convert.`);
    }
    return p;
  }

  // The run's results not drawn yet, each put in its part a frame's budget at a time while it is
  // shown; the run is finished once the last of them is.
  function drawSoon(run) {
    if (!run.drawing) {
      run.drawing = true;
      requestAnimationFrame(() => drawSome(run));
    }
  }
  function drawSome(run) {
    run.drawing = false;
    if (run !== shown) return;
    const start = performance.now();
    let drawn = 0;
    while (drawn < run.undrawn.length && performance.now() - start < kDrawBudget) {
      const result = run.undrawn[drawn++];
      if (result.icon && run.pick.colours === kStandardColours) {
        run.pick.colours = paletteOf(result.icon);
        showSwatches();
      }
      if (result.gif === undefined) ++run.errors;
      else ++run.gifs;
      const part = partToDrawIn(run);
      const kept = resultsIn.get(part);
      if (kept === undefined) part.append(item(result));
      else kept.push(result);
    }
    run.undrawn = run.undrawn.slice(drawn);
    showCounts();
    if (run.undrawn.length > 0) {
      drawSoon(run);
    } else if (run.finishing !== null) {
      const report = run.finishing;
      run.finishing = null;
      finish(run, report);
    }
  }

  // Each note: a name it is of, its text, and the names it lists (the entry of an archive, or
  // the first of the files it left out, then how many more).
  function showNotes(found) {
    for (const { name, text, entry, names = [] } of found) {
      const li = document.createElement('li');
      if (name !== '') li.append(isolated(name), ': ');
      li.append(text);
      names.forEach((listed, i) => li.append(i === 0 ? ': ' : ', ', isolated(listed)));
      if (entry) li.append(names.length > 0 ? ' ' : ', ', names.length > 0 ? entry : isolated(entry));
      notes.append(li);
    }
  }

  // What was picked, at once: how many files, and the first names in the order of the batch.
  function showPicked(picked) {
    const first = picked.slice(0, kPickedNames).map(({ path }) => path);
    pickedLine.replaceChildren(`${picked.length} file${picked.length === 1 ? '' : 's'} picked: `);
    first.forEach((path, i) => pickedLine.append(i === 0 ? '' : ', ', isolated(path)));
    if (picked.length > first.length) pickedLine.append(', …');
    pickedLine.hidden = false;
  }

  function finish(run, { report, left }) {
    const { gifs: gifCount, errors: errorCount } = run;
    reportLink.href = blobUrl(run, report);
    zipButton.disabled = gifCount === 0;
    downloads.hidden = gifCount + errorCount === 0;
    progress.hidden = true;
    stopButton.hidden = true;
    const done = `${gifCount} GIF${gifCount === 1 ? '' : 's'} written; ${errorCount} not converted`;
    if (left > 0) {
      say(`Stopped: ${done}; ${left} not reached.`);
    } else if (gifCount + errorCount === 0) {
      say('No icons in what was picked.');
    } else {
      say(`${done}.`);
    }
    if (run.partsKept.length === 0) results.setAttribute('aria-busy', 'false');
    else makeKeptRows(run);
    performance.measure('korvane-run', 'korvane-run-start');
    document.documentElement.dataset.finished = String(run.id);
  }

  function save(run, blob, name) {
    const link = document.createElement('a');
    link.download = name;
    link.href = blobUrl(run, blob);
    document.body.append(link);
    link.click();
    link.remove();
  }

  worker.onmessage = ({ data }) => {
    if (data.type === 'ready') {
      taken = new RegExp(data.names, 'i');
      readWhole = data.readWhole;
      buildForm(data.switches);
      document.documentElement.dataset.ready = 'true';
      say('Ready: pick or drop icons.');
      performance.mark('korvane-ready');
    } else if (data.type === 'loaded' && pick !== null && data.batch === pick.id) {
      progress.max = Math.max(data.total, 1);
      showNotes(data.notes);
    } else if (data.type === 'progress' && shown !== null && data.run === shown.id) {
      shown.undrawn.push(...data.results);
      progress.max = data.total;
      progress.value = data.done;
      if (!stopButton.disabled) say(`Converted ${data.done} of ${data.total}…`);
      drawSoon(shown);
    } else if (data.type === 'done' && shown !== null && data.run === shown.id) {
      // What the worker took for the whole run, and for the conversions alone.
      performance.measure('korvane-worker-run', { start: 0, duration: data.elapsed });
      performance.measure('korvane-worker-converting', { start: 0, duration: data.converting });
      shown.finishing = { report: data.report, left: data.left };
      drawSoon(shown);
    } else if (data.type === 'zip' && shown !== null && data.run === shown.id) {
      save(shown, data.zip, 'korvane-gifs.zip');
    } else if (data.type === 'failed' && shown !== null) {
      progress.hidden = true;
      stopButton.hidden = true;
      results.setAttribute('aria-busy', 'false');
      document.documentElement.dataset.finished = String(shown.id);
      say(`The converter stopped: ${data.text}`);
    }
  };
  worker.onerror = (event) => {
    results.setAttribute('aria-busy', 'false');
    say(`The converter could not start: ${event.message}`);
  };

  // A file's path in a picked folder. Chromium's writes a backslash of the file's own name as
  // "/", which its name keeps: the last part is that name. (A folder's own backslash cannot be
  // told from a "/".)
  function pickedPath(file) {
    const relative = file.webkitRelativePath;
    if (!relative) return file.name;
    const own = file.name.replace(/\\/g, '/');
    return relative.endsWith(own) ? relative.slice(0, relative.length - own.length) + file.name : relative;
  }
  // The picked files with their paths, a part at a time, so that a pick of thousands holds the
  // page for no longer than a frame or two; a later pick meanwhile takes its place.
  const kPathsPerTurn = 4000;
  async function takePicked(files, id) {
    const found = [];
    for (let at = 0; at < files.length; at += kPathsPerTurn) {
      if (at > 0) await new Promise((resume) => { setTimeout(resume, 0); });
      if (id !== picksMade) return;
      for (const file of files.slice(at, at + kPathsPerTurn)) found.push({ path: pickedPath(file), file });
    }
    startBatch(found, id);
  }
  // Beside each picker, what it holds: what was last picked with it, until another pick or a
  // drop replaces it. The input itself is emptied, so that the same files can be picked again.
  const pickers = [[$('files'), $('files-chosen'), 'No files chosen'],
    [folderInput, $('folder-chosen'), 'No folder chosen']];
  function showChosen(used, picked = []) {
    for (const [input, chosen, none] of pickers) {
      const files = input === used ? picked : [];
      const first = files.length === 1 ? files[0].name : `${files.length} files`;
      const name = input === folderInput && files.length > 0
        ? `${files[0].webkitRelativePath.split('/')[0]}: ${files.length} file${files.length === 1 ? '' : 's'}` : first;
      chosen.textContent = files.length > 0 ? name : none;
    }
  }
  for (const [input] of pickers) {
    input.addEventListener('change', () => {
      const files = [...input.files];
      input.value = '';
      showChosen(input, files);
      picksMade += 1;
      takePicked(files, picksMade);
    });
  }

  form.addEventListener('change', convert);
  filter.addEventListener('change', () => {
    const shown = filter.querySelector('input:checked').value;
    list.classList.toggle('only-gifs', shown === 'gifs');
    list.classList.toggle('only-errors', shown === 'errors');
  });
  $('folder-button').addEventListener('click', () => folderInput.click());
  $('files-button').addEventListener('click', () => $('files').click());

  form.addEventListener('input', showCommand);
  form.addEventListener('change', showCommand);
  form.addEventListener('input', showSwatches);
  form.addEventListener('change', showSwatches);
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    convert();
  });
  zipButton.addEventListener('click', () => {
    if (shown !== null) worker.postMessage({ type: 'zip', run: shown.id });
  });
  // Stop ends the batch where it is: what is done stays, with its report and its zip.
  // While a drop is still walked, nothing of it has been converted: Stop ends it as it is.
  stopButton.addEventListener('click', () => {
    stopButton.disabled = true;
    if (walking !== null && !walking.ended()) {
      picksMade += 1;
      walking = null;
      progress.hidden = true;
      stopButton.hidden = true;
      say('Stopped while reading what was dropped: nothing was converted.');
    } else if (shown !== null) {
      say('Stopping…');
      worker.postMessage({ type: 'halt', run: shown.id });
    }
  });

  // A drop being walked: what it has found so far, counted on the status line as it grows.
  // A later pick or drop, or Stop, ends it where it is.
  let walking = null;
  const kWalkReport = 100;  // milliseconds between two counts
  function newWalk(id) {
    const walk = { id, found: [], unreadable: [], said: performance.now() };
    walk.ended = () => id !== picksMade;
    walk.add = (item) => {
      walk.found.push(item);
      const now = performance.now();
      if (now - walk.said < kWalkReport) return;
      walk.said = now;
      say(`Reading ${walk.found.length} file${walk.found.length === 1 ? '' : 's'}…`);
    };
    return walk;
  }

  // A dropped folder is read to its end: the browser hands its entries over in parts.
  const entryFile = (entry) => new Promise((resolve, reject) => entry.file(resolve, reject));
  const entryPart = (reader) => new Promise((resolve, reject) => reader.readEntries(resolve, reject));
  async function collect(entry, walk) {
    try {
      if (entry.isFile) {
        walk.add({ path: entry.fullPath.replace(/^\/+/, ''), file: await entryFile(entry) });
      } else if (entry.isDirectory) {
        const reader = entry.createReader();
        for (let part = await entryPart(reader); part.length > 0 && !walk.ended(); part = await entryPart(reader)) {
          for (const child of part) await collect(child, walk);
        }
      }
    } catch (error) {
      // Some browsers read no dropped folder of a page opened from disk; their folder picker
      // does.
      const text = entry.isDirectory
        ? 'left out: this browser would not read the folder as it was dropped; pick it with ' +
          '"Choose a folder…", which reads it, or open the page from a web server'
        : 'left out: it could not be read';
      walk.unreadable.push({ name: entry.fullPath.replace(/^\/+/, ''), text });
    }
  }

  // Where the browser offers handles, a dropped folder is read through its handle: a page
  // opened from disk may not read a folder's entries the older way.
  async function collectHandle(handle, path, walk) {
    try {
      if (handle.kind === 'file') {
        walk.add({ path, file: await handle.getFile() });
      } else {
        for await (const child of handle.values()) {
          if (walk.ended()) break;
          await collectHandle(child, `${path}/${child.name}`, walk);
        }
      }
    } catch (error) {
      walk.unreadable.push({ name: path, text: 'left out: it could not be read' });
    }
  }

  const drop = $('drop');
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    drop.classList.add('over');
  });
  document.addEventListener('dragleave', () => drop.classList.remove('over'));
  document.addEventListener('drop', async (event) => {
    event.preventDefault();
    drop.classList.remove('over');
    picksMade += 1;
    const walk = newWalk(picksMade);
    walking = walk;
    clearShown();
    showChosen(null);
    say('Reading what was dropped…');
    progress.removeAttribute('value');
    progress.hidden = false;
    stopButton.hidden = false;
    stopButton.disabled = false;
    // A dropped file is taken as it is; a dropped folder is walked through its entries. Both
    // must be taken while the event lasts.
    const dropped = [...event.dataTransfer.items].filter((item) => item.kind === 'file')
      .map((item) => ({
        handle: item.getAsFileSystemHandle ? item.getAsFileSystemHandle().catch(() => null) : null,
        entry: item.webkitGetAsEntry ? item.webkitGetAsEntry() : null,
        file: item.getAsFile(),
      }));
    for (const { handle, entry, file } of dropped) {
      const folder = entry !== null && entry.isDirectory;
      const handed = folder && handle !== null ? await handle : null;
      if (walk.ended()) break;
      if (handed !== null && handed.kind === 'directory') {
        await collectHandle(handed, entry.fullPath.replace(/^\/+/, ''), walk);
      } else if (folder) {
        await collect(entry, walk);
      } else if (file !== null) {
        walk.add({ path: file.name, file });
      }
    }
    if (walk.ended()) return;
    walking = null;
    if (walk.found.length === 0) {
      notes.replaceChildren();
      progress.hidden = true;
      stopButton.hidden = true;
      say('Nothing that was dropped could be read.');
    }
    startBatch(walk.found, walk.id);
    showNotes(walk.unreadable);
  });
})();
