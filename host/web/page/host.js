// The page's half of svi's web host (host/web/web_host.cpp): the canvas,
// the overlays over it, the sound through Web Audio, the keyboard by key
// position, the gamepads and the waits.  The program calls it through
// Module.sviHost; the page (page.js) makes one and hands it the elements.
'use strict';

// The sound's queue on the browser's audio thread: the machine's samples
// (22000 Hz, mono) resampled to the context's rate by straight lines
// between samples; a queue that ran dry holds its last value.  It tells
// the page how many samples it holds, and up to which block, every 256
// frames it plays.
const kSoundWorklet = `
const kRate = 22000, kRing = 16384;
class SviSound extends AudioWorkletProcessor {
  constructor() {
    super();
    this.ring = new Float32Array(kRing);
    this.read = 0;
    this.count = 0;
    this.phase = 0;
    this.last = 0;
    this.seq = 0;
    this.played = 0;
    this.port.onmessage = (e) => {
      this.seq = e.data.seq;
      if (e.data.clear) {
        this.count = 0;
        this.phase = 0;
        return;
      }
      for (const v of e.data.samples) {
        if (this.count === kRing) break;
        this.ring[(this.read + this.count++) % kRing] = v;
      }
    };
  }
  process(inputs, outputs) {
    const out = outputs[0][0], step = kRate / sampleRate;
    for (let i = 0; i < out.length; ++i) {
      if (this.count >= 2) {
        const a = this.ring[this.read], b = this.ring[(this.read + 1) % kRing];
        this.last = a + (b - a) * this.phase;
        this.phase += step;
        while (this.phase >= 1 && this.count >= 2) {
          this.phase -= 1;
          this.read = (this.read + 1) % kRing;
          --this.count;
        }
      }
      out[i] = this.last * 0.5;
    }
    this.played += out.length;
    if (this.played >= 256) {
      this.played = 0;
      this.port.postMessage({count: this.count, seq: this.seq});
    }
    return true;
  }
}
registerProcessor('svi-sound', SviSound);
`;

class SviHost {
  // screen: the canvas; box: the element around it (its background shows
  // the frame's colour); overlays: {speed, notice, lamp} elements.
  constructor(module, screen, box, overlays) {
    this.module = module;
    this.screen = screen;
    this.box = box;
    this.overlays = overlays;
    this.context2d = screen.getContext('2d', {alpha: false});
    this.image = null;
    this.onFirstFrame = () => {};
    this.running = false;   // main runs: the keys go to the SVI
    // A zero-delay turn of the browser's event loop: a message to oneself
    // is not held back as a chain of timeouts is (4 ms each).
    this.channel = new MessageChannel();
    this.turns = [];
    this.channel.port1.onmessage = () => { const go = this.turns.shift(); if (go) go(); };
    // Sound: none until a key or a click lets the page play.
    this.audio = null;
    this.sound = null;         // the worklet's node, once it is there
    this.sent = 0;             // blocks sent to it so far
    this.pending = [];         // those it has not counted yet: {seq, count}
    this.heldByWorklet = 0;    // samples it held when it last told
    this.keyName = 0;   // a buffer in the program's memory for a key's code
    this.listen();
  }

  // ---- The waits ----------------------------------------------------------
  sleep(ms) {
    if (ms > 0) return new Promise((go) => setTimeout(go, ms));
    return new Promise((go) => { this.turns.push(go); this.channel.port2.postMessage(0); });
  }

  // ---- The picture --------------------------------------------------------
  show(pixels, width, height, frameRgb) {
    if (this.screen.width !== width || this.screen.height !== height || !this.image) {
      this.screen.width = width;
      this.screen.height = height;
      this.image = this.context2d.createImageData(width, height);
    }
    this.image.data.set(pixels);
    this.context2d.putImageData(this.image, 0, 0);
    const colour = '#' + (frameRgb & 0xFFFFFF).toString(16).padStart(6, '0');
    if (this.box.dataset.frame !== colour) {
      this.box.dataset.frame = colour;
      this.box.style.backgroundColor = colour;
    }
  }
  overlay(which, text) {
    const element = which === 0 ? this.overlays.speed : this.overlays.notice;
    element.textContent = text;
    element.hidden = text === '';
  }
  title(text) { document.title = text; }
  lamp(lit) { this.overlays.lamp.hidden = !lit; }
  firstFrame() { this.onFirstFrame(); }

  // ---- The sound ------------------------------------------------------------
  // The queue lives in an audio worklet (kSoundWorklet), which plays it on
  // the browser's audio thread; it tells how much it holds every few
  // milliseconds, and the blocks sent since count on top of that.
  audioStart() { return typeof AudioContext === 'function' ? 1 : 0; }
  audioStop() {
    this.pending = [];
    this.heldByWorklet = 0;
    if (this.sound) this.sound.port.postMessage({clear: true, seq: ++this.sent});
  }
  audioRunning() { return this.sound && this.audio.state === 'running' ? 1 : 0; }
  audioQueued() { return this.heldByWorklet + this.pending.reduce((n, p) => n + p.count, 0); }
  audioQueue(samples) {
    const block = new Float32Array(samples.length);
    for (let i = 0; i < samples.length; ++i) block[i] = (samples[i] - 128) / 128;
    this.pending.push({seq: ++this.sent, count: block.length});
    this.sound.port.postMessage({samples: block, seq: this.sent}, [block.buffer]);
  }
  // The first key or click: browsers let a page play only from then on
  // (a key a script dispatches is no user's, and starts nothing).
  startSound() {
    if (navigator.userActivation && !navigator.userActivation.isActive) return;
    if (this.audio) {
      if (this.audio.state === 'suspended') this.audio.resume();
      return;
    }
    if (typeof AudioContext !== 'function' || typeof AudioWorkletNode !== 'function') return;
    this.audio = new AudioContext();
    const url = URL.createObjectURL(new Blob([kSoundWorklet], {type: 'text/javascript'}));
    this.audio.audioWorklet.addModule(url).then(() => {
      const node = new AudioWorkletNode(this.audio, 'svi-sound', {numberOfInputs: 0, outputChannelCount: [1]});
      node.port.onmessage = (e) => {
        this.heldByWorklet = e.data.count;
        this.pending = this.pending.filter((p) => p.seq > e.data.seq);
      };
      node.connect(this.audio.destination);
      this.sound = node;
    }, () => {});
    if (this.audio.state === 'suspended') this.audio.resume();
  }

  // ---- The gamepads ---------------------------------------------------------
  // The bits of the pad on joystick n and its name, or -1 for none: the
  // first pad attached is joystick 1, the next joystick 2.  The browser's
  // standard layout: the D-pad (buttons 12-15) and the left stick are the
  // directions, the south and east buttons (0, 1) fire.
  pad(n) {
    if (!navigator.getGamepads) return null;
    const pads = Array.from(navigator.getGamepads()).filter((p) => p && p.connected);
    const p = pads[n - 1];
    if (!p) return null;
    const pressed = (k) => p.buttons[k] && p.buttons[k].pressed;
    const x = p.axes[0] || 0, y = p.axes[1] || 0, dead = 12000 / 32767;
    let bits = 0;
    if (pressed(12) || y < -dead) bits |= 0x01;
    if (pressed(13) || y > dead) bits |= 0x02;
    if (pressed(14) || x < -dead) bits |= 0x04;
    if (pressed(15) || x > dead) bits |= 0x08;
    if (pressed(0) || pressed(1)) bits |= 0x10;
    return {bits, name: p.id.replace(/\s*\(.*$/, '').slice(0, 40) || 'gamepad'};
  }

  // ---- The keyboard ---------------------------------------------------------
  // A key to the program: the code in a buffer of its own memory.
  key(code, down, repeat, ch) {
    const m = this.module;
    if (!this.keyName) this.keyName = m._malloc(64);
    m.stringToUTF8(code, this.keyName, 64);
    return m._webKey(this.keyName, down ? 1 : 0, repeat ? 1 : 0, ch);
  }
  // A press and the release that follows, as a page button gives them:
  // the modifiers first, the key, then the same released.  The program
  // takes at most one change of a key a frame, so the key is held a frame.
  tap(code, mods = []) {
    if (!this.running) return;
    for (const m of mods) this.key(m, true, false, 0);
    this.key(code, true, false, 0);
    this.key(code, false, false, 0);
    for (const m of mods.slice().reverse()) this.key(m, false, false, 0);
  }
  listen() {
    const formField = (t) => t && (t.tagName === 'INPUT' || t.tagName === 'TEXTAREA' || t.tagName === 'SELECT');
    const onKey = (e, down) => {
      if (down) this.startSound();
      if (!this.running || formField(e.target)) return;
      if (down && e.code === 'KeyV' && e.ctrlKey && e.shiftKey) return;   // the browser pastes
      if (down && e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter')) {
        e.preventDefault();
        if (!e.repeat) this.toggleFullScreen();
        return;
      }
      let ch = 0;
      if (down && !e.ctrlKey && !e.metaKey && e.key && [...e.key].length === 1) ch = e.key.codePointAt(0);
      if (this.key(e.code, down, e.repeat, ch)) e.preventDefault();
    };
    // In the capture phase: a key dispatched to the canvas reaches the
    // program whether or not it bubbles.
    document.addEventListener('keydown', (e) => onKey(e, true), true);
    document.addEventListener('keyup', (e) => onKey(e, false), true);
    document.addEventListener('pointerdown', () => this.startSound());
    window.addEventListener('blur', () => { if (this.running) this.module._webReleaseKeys(); });
    document.addEventListener('paste', (e) => {
      if (!this.running || formField(e.target)) return;
      const text = e.clipboardData && e.clipboardData.getData('text');
      if (text) { e.preventDefault(); this.paste(text); }
    });
  }
  paste(text) {
    const m = this.module, size = m.lengthBytesUTF8(text) + 1, at = m._malloc(size);
    m.stringToUTF8(text, at, size);
    m._webPaste(at);
    m._free(at);
  }
  drop(path) {
    const m = this.module, size = m.lengthBytesUTF8(path) + 1, at = m._malloc(size);
    m.stringToUTF8(path, at, size);
    m._webDrop(at);
    m._free(at);
  }
  toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (this.box.requestFullscreen) this.box.requestFullscreen();
  }
}
