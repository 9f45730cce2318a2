// The page around svi: the scripted start (?args=...), the first screen
// that takes the user's BASIC ROM, the machine's buttons and media, the
// files kept in the browser's storage and the log.  The program is
// svi.js and svi.wasm, started here with its command-line arguments; the
// host's page half is host.js.
'use strict';

// ---- What scripts and tests see ---------------------------------------------
const svi = window.svi = {
  ready: false,    // the first frame has run
  done: false,     // the run has ended (main returned, or it could not start)
  status: null,    // main's exit status once done
  started: 0,      // performance.now() when main was called
  ended: 0,        // ... when the run had ended
  // A file of the emulator's files, as a Uint8Array, or null.
  readFile(name) {
    try {
      return Module.FS.readFile(name);
    } catch (e) {
      return null;
    }
  },
};

const $ = (id) => document.getElementById(id);
const kHome = '/svi';   // the emulator's current folder

// ---- The log ------------------------------------------------------------------
// What the program prints, line by line, as it prints it: to the browser's
// console (console.log, for standard error too: it is the program's own
// report, not the page's fault) and to the log panel.
const logLines = [];
function log(line) {
  line = String(line).replace(/\x1b\[[0-9;]*[A-Za-z]/g, '');
  logLines.push(line);
  console.log(line);
  const panel = $('log');
  panel.append(line + '\n');
  panel.scrollTop = panel.scrollHeight;
}

// A message over the picture (and in the log), with buttons under it.
function showMessage(text, buttons = []) {
  const box = $('message');
  box.textContent = text;
  for (const [label, action] of buttons) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = label;
    b.addEventListener('click', action);
    box.append(document.createElement('br'), b);
  }
  box.hidden = false;
}

// ---- The browser's storage -------------------------------------------------------
// IndexedDB "svi": the BASIC ROM in "rom", the files the machine wrote and
// the media the user gave it in "files" (by their path in the emulator's
// folder), as {data, time}.
const storage = {
  db: null,
  open() {
    return new Promise((resolve) => {
      if (!window.indexedDB) return resolve(null);
      const ask = indexedDB.open('svi', 1);
      ask.onupgradeneeded = () => {
        ask.result.createObjectStore('rom');
        ask.result.createObjectStore('files');
      };
      ask.onsuccess = () => resolve(this.db = ask.result);
      ask.onerror = () => resolve(null);
    });
  },
  run(store, mode, act) {
    return new Promise((resolve) => {
      if (!this.db) return resolve(null);
      const t = this.db.transaction(store, mode);
      const ask = act(t.objectStore(store));
      t.oncomplete = () => resolve(ask ? ask.result : null);
      t.onerror = t.onabort = () => resolve(null);
    });
  },
  get(store, key) { return this.run(store, 'readonly', (s) => s.get(key)); },
  put(store, key, value) { return this.run(store, 'readwrite', (s) => s.put(value, key)); },
  remove(store, key) { return this.run(store, 'readwrite', (s) => s.delete(key)); },
  async all(store) {
    const keys = await this.run(store, 'readonly', (s) => s.getAllKeys()) || [];
    const values = await this.run(store, 'readonly', (s) => s.getAll()) || [];
    return keys.map((k, i) => [k, values[i]]);
  },
};

// ---- The emulator's files -----------------------------------------------------------
function makeFolders(FS, path) {
  const parts = path.split('/').slice(0, -1);
  let at = path.startsWith('/') ? '' : '.';
  for (const p of parts) {
    if (!p) continue;
    at += '/' + p;
    try { FS.mkdir(at); } catch (e) { /* there already */ }
  }
}

function writeFile(path, data) {
  makeFolders(Module.FS, path);
  Module.FS.writeFile(path, data);
}

// Every file below the emulator's folder with its time of change.
function listFiles(FS, folder = '.', found = new Map()) {
  for (const name of FS.readdir(folder)) {
    if (name === '.' || name === '..') continue;
    const path = folder === '.' ? name : folder + '/' + name;
    let st;
    try {
      st = FS.lstat(path);
    } catch (e) {
      continue;   // gone since the folder was read
    }
    if (FS.isDir(st.mode)) listFiles(FS, path, found);
    else if (FS.isFile(st.mode)) found.set(path, st.mtime.getTime());
  }
  return found;
}

// What the run wrote goes into the browser's storage: every file whose
// time changed since the last look (the files put there before the start
// are the first look).
let filesSeen = new Map();
async function keepWrittenFiles() {
  if (!Module.FS) return;
  const now = listFiles(Module.FS);
  const changed = [];
  for (const [path, time] of now) if (filesSeen.get(path) !== time) changed.push(path);
  filesSeen = now;
  for (const path of changed) {
    if (path === 'SVI.ROM') continue;
    await storage.put('files', path, {data: Module.FS.readFile(path), time: Date.now()});
  }
  if (changed.length) showFileList();
}

async function showFileList() {
  if (!storage.db) return;
  const rows = $('files').tBodies[0];
  rows.textContent = '';
  const files = (await storage.all('files')).sort((a, b) => a[0].localeCompare(b[0]));
  $('files-section').hidden = files.length === 0;
  for (const [path, file] of files) {
    const row = rows.insertRow();
    row.insertCell().textContent = path;
    const size = row.insertCell();
    size.className = 'size';
    size.textContent = file.data.length.toLocaleString() + ' bytes';
    const get = document.createElement('a');
    get.textContent = 'download';
    get.href = '#';
    get.addEventListener('click', (e) => {
      e.preventDefault();
      const url = URL.createObjectURL(new Blob([file.data]));
      const a = document.createElement('a');
      a.href = url;
      a.download = path.split('/').pop();
      a.click();
      setTimeout(() => URL.revokeObjectURL(url), 1000);
    });
    row.insertCell().append(get);
    const forget = document.createElement('a');
    forget.textContent = 'remove';
    forget.href = '#';
    forget.addEventListener('click', async (e) => {
      e.preventDefault();
      await storage.remove('files', path);
      showFileList();
    });
    row.insertCell().append(forget);
  }
}

// ---- The program ---------------------------------------------------------------------
// svi.js takes this object as its Module (a global of its own name).
window.Module = {
  noInitialRun: true,
  print: log,
  printErr: log,
  preRun: [],
  sviHost: null,
};

// The options that read a file and their extension (svi adds it to a name
// without one); how many arguments each option takes the program itself
// says (sviOptionArguments, shell/options.h); "--" ends the options.
const kFileOptions = {
  '-rom': '.rom', '-cart': '.rom', '-tape': '.cas', '-tapa': '.cas', '-disk1': '.dsk', '-disk2': '.dsk',
  '-image': '.img', '-loadstate': '.sta', '-replay': '.rep', '-font80': '.rom', '-bin': '',
};
const optionArguments = (option) => Module.ccall('sviOptionArguments', 'number', ['string'], [option]);

// The files the arguments read, each {name, ext, option}.
function filesOf(args) {
  const files = [];
  for (let i = 0; i < args.length; ++i) {
    const a = args[i], lower = a.toLowerCase();
    if (a === '--') {
      for (const f of args.slice(i + 1)) files.push({name: f, ext: '', option: ''});
      break;
    }
    if (lower in kFileOptions && i + 1 < args.length)
      files.push({name: args[i + 1], ext: kFileOptions[lower], option: lower});
    if (a.startsWith('-')) {
      i += Math.max(optionArguments(lower), 0);   // a configuration's name (-NAME) takes none
    } else {
      files.push({name: a, ext: '', option: ''});
    }
  }
  return files;
}

// Fetches a file from beside the page into the same path of the emulator's
// files; a name without an extension is tried with the option's too.
// Returns null, or why it could not be had.
async function fetchFile(file) {
  const path = file.name.replace(/\\/g, '/');
  const tries = [path];
  if (file.ext && !/\.[^/]*$/.test(path)) tries.push(path + file.ext, path + file.ext.toUpperCase());
  let why = '';
  for (const url of tries) {
    let answer;
    try {
      answer = await fetch(url, {cache: 'no-cache'});
    } catch (e) {
      why = why || `the request failed (${e.message})`;
      continue;
    }
    if (answer.ok) {
      writeFile(url, new Uint8Array(await answer.arrayBuffer()));
      return null;
    }
    if (!why) why = `HTTP ${answer.status} ${answer.statusText || ''}`.trim();
    if (file.option === '-tape' && answer.status === 404) {
      log(`${file.name}: not beside the page (${why}), so -tape makes it as a new empty tape`);
      return null;
    }
  }
  return why;
}

// Calls main with the arguments and waits until it has returned.
async function runMain(args) {
  const m = Module;
  const all = ['svi', ...args];
  const argv = m._malloc(4 * (all.length + 1));
  all.forEach((a, i) => {
    const size = m.lengthBytesUTF8(a) + 1, at = m._malloc(size);
    m.stringToUTF8(a, at, size);
    m.setValue(argv + 4 * i, at, 'i32');
  });
  m.setValue(argv + 4 * all.length, 0, 'i32');
  svi.started = performance.now();
  m.sviHost.running = true;
  let status;
  try {
    status = await m.ccall('main', 'number', ['number', 'number'], [all.length, argv], {async: true});
  } catch (e) {
    if (e && (e.name === 'ExitStatus' || typeof e.status === 'number')) status = e.status;
    else { log(`svi stopped: ${e && e.message ? e.message : e}`); status = 1; }
  }
  m.sviHost.running = false;
  svi.ended = performance.now();
  return status;
}

// Loads svi.js; resolves once its runtime is up and its files can be written.
function loadProgram() {
  return new Promise((resolve, reject) => {
    Module.preRun.push(() => {
      const FS = Module.FS;
      // Nothing is ever typed on the program's standard input.
      FS.init(() => null, null, null);
      FS.mkdir(kHome);
      FS.chdir(kHome);
    });
    Module.onRuntimeInitialized = resolve;
    const script = document.createElement('script');
    script.src = 'svi.js';
    script.onerror = () => reject(new Error('svi.js could not be loaded'));
    document.body.append(script);
  });
}

function makeHost() {
  const host = new SviHost(Module, $('screen'), $('screen-box'),
                           {speed: $('speed'), notice: $('notice'), lamp: $('lamp')});
  host.onFirstFrame = () => { svi.ready = true; };
  Module.sviHost = host;
  return host;
}

// The end of a run: its files kept, the page told.
async function finish(status) {
  await keepWrittenFiles();
  svi.status = status;
  svi.done = true;
}

// ---- Scripted: ?args=... ----------------------------------------------------------------
// The arguments as given (split on spaces), -go implied; every file they
// read fetched from beside the page first.

// The program's code (svi.js, svi.wasm) loaded; false, said in the log and
// over the picture, when it cannot be.
async function programLoaded() {
  try {
    await loadProgram();
    return true;
  } catch (e) {
    log(e.message);
    showMessage(e.message);
    return false;
  }
}

async function scripted(text) {
  const args = text.split(' ').filter((a) => a !== '');
  if (!args.some((a) => a.toLowerCase() === '-go')) args.unshift('-go');
  $('machine').hidden = false;
  $('media-buttons').hidden = true;   // the arguments name the media
  connectKeyButtons(makeHost());
  if (!(await programLoaded())) return finish(1);
  for (const file of filesOf(args)) {
    const why = await fetchFile(file);
    if (why === null) continue;
    const text = `Cannot fetch ${file.name}: ${why}; svi does not start`;
    log(text);
    showMessage(text);
    return finish(1);
  }
  filesSeen = listFiles(Module.FS);
  await storage.open();
  const keeping = setInterval(keepWrittenFiles, 2000);
  const status = await runMain(args);
  clearInterval(keeping);
  if (status !== 0) showMessage(lastLines());
  await finish(status);
}

// The last lines the program printed, for a message over the picture:
// what went wrong, not the steps of the start that went well.
function lastLines() {
  return logLines.filter((l) => l.trim() !== '' && !/\.\.\. OK$/.test(l)).slice(-4).join('\n');
}

// ---- Interactive: the first screen, the machine, its media --------------------------------
// The media the next start puts in, as options (the files are in storage).
const kMediaOptions = {tape: '-tape', cart: '-cart', disk1: '-disk1', disk2: '-disk2', image: '-image'};
function savedMedia() {
  try {
    return JSON.parse(localStorage.getItem('svi.media') || '{}');
  } catch (e) {
    return {};
  }
}
function saveMedia(media) { localStorage.setItem('svi.media', JSON.stringify(media)); }

function describeMedia(media) {
  const names = {tape: 'tape', cart: 'cartridge', disk1: 'disk A', disk2: 'disk B', image: 'image'};
  const parts = Object.keys(kMediaOptions).filter((k) => media[k]).map((k) => `${names[k]} ${media[k]}`);
  $('media-line').textContent = parts.length ? 'Starts with: ' + parts.join(', ') : '';
}

// Reads a File the user chose or dropped.
function readChosen(file) {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(new Uint8Array(reader.result));
    reader.onerror = () => reject(reader.error);
    reader.readAsArrayBuffer(file);
  });
}

// The name a chosen file gets in the emulator's folder: its own, without
// characters no file name should hold.
function safeName(name) {
  return name.replace(/[\x00-\x1f\x7f/\\]/g, '_') || 'file';
}

let running = false;

async function interactive() {
  await storage.open();
  const rom = await storage.get('rom', 'SVI.ROM');
  if (!rom) return askForRom();
  const host = makeHost();
  $('machine').hidden = false;
  showFileList();
  if (!(await programLoaded())) return finish(1);
  // The files kept from before, then the ROM, in the emulator's folder.
  for (const [path, file] of await storage.all('files')) writeFile(path, file.data);
  writeFile('SVI.ROM', rom.data);
  const media = savedMedia();
  for (const k of Object.keys(kMediaOptions)) if (media[k] && !svi.readFile(media[k])) delete media[k];
  saveMedia(media);
  describeMedia(media);
  const args = ['-go'];
  for (const [k, option] of Object.entries(kMediaOptions)) if (media[k]) args.push(option, media[k]);
  connectButtons(host);
  filesSeen = listFiles(Module.FS);
  const keeping = setInterval(keepWrittenFiles, 2000);
  running = true;
  $('screen').focus();
  const status = await runMain(args);
  running = false;
  clearInterval(keeping);
  await finish(status);
  if (restarting) return location.reload();
  const text = status === 0 ? 'The machine is switched off.' : lastLines();
  showMessage(text, [['Switch on again', () => location.reload()], ['Another BASIC ROM', () => forgetRom()]]);
}

let restarting = false;
function restart() {
  if (!running) return location.reload();
  restarting = true;
  Module._webQuit();
}

async function forgetRom() {
  await storage.remove('rom', 'SVI.ROM');
  if (running) restart();
  else location.reload();
}

function askForRom() {
  const screen = $('first-screen');
  screen.hidden = false;
  const take = async (file) => {
    if (!file) return;
    const data = await readChosen(file);
    if (data.length < 0x8000) {
      $('rom-message').textContent =
        `${file.name} holds ${data.length} bytes: the BASIC ROM is 32 KB (32,768 bytes). Choose another file.`;
      return;
    }
    await storage.put('rom', 'SVI.ROM', {data, name: file.name, time: Date.now()});
    location.reload();
  };
  $('rom-input').addEventListener('change', (e) => take(e.target.files[0]));
  dropTarget(screen, (files) => take(files[0]));
}

function dropTarget(element, take) {
  element.addEventListener('dragover', (e) => {
    e.preventDefault();
    element.classList.add('dragging');
  });
  element.addEventListener('dragleave', () => element.classList.remove('dragging'));
  element.addEventListener('drop', (e) => {
    e.preventDefault();
    element.classList.remove('dragging');
    if (e.dataTransfer && e.dataTransfer.files.length) take(Array.from(e.dataTransfer.files));
  });
}

// A file the user gave: into the emulator's folder and the storage, then
// into the machine as a file dropped on the window is (disk B: the machine
// restarts with it), and remembered for the next start.
async function putIn(kind, file) {
  const name = safeName(file.name);
  const data = await readChosen(file);
  writeFile(name, data);
  await storage.put('files', name, {data, time: Date.now()});
  filesSeen.set(name, Module.FS.stat(name).mtime.getTime());
  showFileList();
  const media = savedMedia();
  if (kind) media[kind] = name;
  saveMedia(media);
  describeMedia(media);
  if (kind === 'disk2') return restart();
  if (running) Module.sviHost.drop(name);
}

// The kind of media a dropped file is, by its extension.
function kindOf(name) {
  const ext = (name.match(/\.([^.]*)$/) || ['', ''])[1].toLowerCase();
  return {cas: 'tape', rom: 'cart', dsk: 'disk1', img: 'image'}[ext] || '';
}

const refocus = () => $('screen').focus();

// The page's buttons for the keys the browser keeps, the paste and the
// full screen.
function connectKeyButtons(host) {
  for (const b of document.querySelectorAll('#key-buttons button[data-key]')) {
    b.addEventListener('click', () => {
      host.tap(b.dataset.key, b.dataset.mods ? b.dataset.mods.split(' ') : []);
      refocus();
    });
  }
  $('paste-button').addEventListener('click', async () => {
    refocus();
    try {
      const text = await navigator.clipboard.readText();
      if (text) host.paste(text);
    } catch (e) {
      log(`Cannot read the clipboard: ${e.message}`);
    }
  });
  $('full-screen').addEventListener('click', () => { host.toggleFullScreen(); refocus(); });
}

// The media buttons, the drops on the picture and the restarts.
function connectButtons(host) {
  connectKeyButtons(host);
  for (const input of document.querySelectorAll('#media-buttons input[data-media]')) {
    input.addEventListener('change', () => {
      if (input.files[0]) putIn(input.dataset.media, input.files[0]);
      input.value = '';
      refocus();
    });
  }
  $('restart').addEventListener('click', restart);
  $('forget-media').addEventListener('click', () => { saveMedia({}); describeMedia({}); restart(); });
  $('change-rom').addEventListener('click', forgetRom);
  dropTarget($('screen-box'), (files) => {
    for (const f of files) putIn(kindOf(f.name), f);
    refocus();
  });
}

// ---- The start ------------------------------------------------------------------------------
const params = new URLSearchParams(location.search);
if (params.has('args')) scripted(params.get('args'));
else interactive();
