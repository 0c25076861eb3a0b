// The page's side of the browser build: the module's settings, saved data in IndexedDB, the
// single-writer lock between tabs, the frame loop, input, text, sound and picture decoding.
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const status = document.getElementById('status');
  const started = performance.now();

  // ---- frames: one call into the game per animation frame, only while it wants them ----
  const loop = {
    timer: 0, raf: 0, running: false,
    start() { this.running = true; this.request(0); },
    request(delay) {
      if (!this.running || this.raf) return;
      if (delay <= 4) {
        clearTimeout(this.timer); this.timer = 0;
        this.raf = requestAnimationFrame(t => this.frame(t));
      } else if (!this.timer) {
        this.timer = setTimeout(() => { this.timer = 0; this.request(0); }, delay);
      }
    },
    frame() {
      this.raf = 0;
      const delay = Module._tether_web_frame(performance.now());
      if (delay < 0) { this.running = false; return; }
      this.request(delay);
    },
    // An event: the next frame comes at once.
    wake() {
      Module._tether_web_event(performance.now());
      this.soon();
    },
    // A port's result waits (the game's eng::WakeFrames): the next frame comes at once, and the
    // pacing stays as it was (this is not input).
    soon() {
      clearTimeout(this.timer); this.timer = 0;
      this.request(0);
    },
  };

  // ---- text: the browser shapes and draws it; the module gets a texture ----
  const textCanvas = document.createElement('canvas');
  const tctx = textCanvas.getContext('2d', { willReadFrequently: false });
  function cssFont(term, px) {
    const weight = /Bold/i.test(term) ? 700 : /Light/i.test(term) ? 300 : 400;
    const families = /^Quicksand/i.test(term) ? '"Quicksand", ' : '';
    return `${weight} ${px}px ${families}"Noto Sans", "Noto Sans Arabic", "Noto Sans Thai", "Noto Sans CJK SC", ` +
      `"Noto Sans CJK JP", "Noto Sans CJK KR", sans-serif`;
  }
  const RTL = /[\u0590-\u08ff\ufb1d-\ufdff\ufe70-\ufefc]/;
  const NO_SPACES = /[\u0e00-\u0e7f\u3000-\u9fff\uac00-\ud7af\uf900-\ufaff\uff00-\uffef]/;
  const segmenter = typeof Intl !== 'undefined' && Intl.Segmenter ? new Intl.Segmenter(undefined, { granularity: 'word' }) : null;
  // Break chances: after spaces; around CJK characters and between Thai words.
  function pieces(paragraph) {
    if (!NO_SPACES.test(paragraph) || !segmenter) return paragraph.split(/(?<= )/);
    const out = [];
    for (const s of segmenter.segment(paragraph)) {
      if (NO_SPACES.test(s.segment) && !/[\u0e00-\u0e7f]/.test(s.segment)) out.push(...s.segment);
      else out.push(s.segment);
    }
    return out;
  }
  function lines(text, wrap) {
    const out = [];
    for (const paragraph of text.split('\n')) {
      if (!wrap) { out.push(paragraph); continue; }
      let line = '';
      for (const piece of pieces(paragraph)) {
        const next = line + piece;
        if (line && tctx.measureText(next.trimEnd()).width > wrap) {
          out.push(line.trimEnd());
          line = piece.trimStart();
          // A piece wider than the line alone breaks inside itself.
          while (tctx.measureText(line).width > wrap && line.length > 1) {
            let cut = line.length - 1;
            while (cut > 1 && tctx.measureText(line.slice(0, cut)).width > wrap) cut--;
            out.push(line.slice(0, cut));
            line = line.slice(cut);
          }
        } else {
          line = next;
        }
      }
      out.push(line.trimEnd());
    }
    return out;
  }
  function layout(text, font, px, wrap, spacing) {
    tctx.font = cssFont(font, px);
    const ls = lines(text, wrap);
    const lineH = Math.ceil(px * 1.3 * spacing);
    let width = 0;
    for (const l of ls) width = Math.max(width, tctx.measureText(l).width);
    return { lines: ls, lineH, width: Math.min(4096, Math.ceil(width) + 2), height: Math.min(4096, lineH * ls.length) };
  }
  const tetherText = {
    measure(text, font, px, wrap, spacing) {
      const l = layout(text, font, px, wrap, spacing);
      return { width: l.width, height: l.height };
    },
    render(texture, text, font, px, wrap, spacing, align) {
      const l = layout(text, font, px, wrap, spacing);
      if (l.width <= 2 || l.height <= 0) return { width: 0, height: 0 };
      textCanvas.width = l.width;
      textCanvas.height = l.height;
      tctx.font = cssFont(font, px);
      tctx.fillStyle = '#fff';
      tctx.textBaseline = 'middle';
      l.lines.forEach((line, i) => {
        tctx.direction = RTL.test(line) ? 'rtl' : 'ltr';
        tctx.textAlign = align === 0 ? 'left' : align === 2 ? 'right' : 'center';
        const x = align === 0 ? 1 : align === 2 ? l.width - 1 : l.width / 2;
        tctx.fillText(line, x, i * l.lineH + l.lineH / 2);
      });
      const gl = Module.ctx;
      gl.bindTexture(gl.TEXTURE_2D, texture);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, textCanvas);
      return { width: l.width, height: l.height };
    },
  };

  // ---- pictures the module cannot decode (WebP): the browser decodes them into the texture ----
  function decodeInto(texture, bytes) {
    createImageBitmap(new Blob([bytes], { type: 'image/webp' }), { premultiplyAlpha: 'none', colorSpaceConversion: 'none' })
      .then(bitmap => {
        const gl = Module.ctx;
        gl.bindTexture(gl.TEXTURE_2D, texture);
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, bitmap);
        bitmap.close();
        Module._tether_web_texture_ready();
        loop.wake();
      })
      .catch(e => console.error('tether: cannot decode a picture: ' + e));
  }

  // ---- sound: Web Audio, unlocked by the first touch or key ----
  const AudioCtx = window.AudioContext || window.webkitAudioContext;
  const audio = {
    ctx: AudioCtx ? new AudioCtx() : null,
    clips: [], sources: [],
    load(path) {
      const id = this.clips.length;
      this.clips.push(null);
      if (!this.ctx) return id;
      const data = Module.FS.readFile(path);
      this.ctx.decodeAudioData(data.buffer.slice(data.byteOffset, data.byteOffset + data.byteLength))
        .then(buffer => { this.clips[id] = buffer; })
        .catch(() => console.error('tether: cannot decode ' + path));
      return id;
    },
    unlock() { if (this.ctx && this.ctx.state !== 'running') this.ctx.resume(); },
    voice(buffer, volume, loop, offset) {
      const node = this.ctx.createBufferSource();
      node.buffer = buffer;
      node.loop = loop;
      const gain = this.ctx.createGain();
      gain.gain.value = volume;
      node.connect(gain).connect(this.ctx.destination);
      node.start(0, offset || 0);
      return { node, gain };
    },
    oneShot(clip, volume) {
      const b = this.clips[clip];
      if (b && this.ctx && this.ctx.state === 'running') this.voice(b, volume, false);
    },
    createSource() { this.sources.push({ volume: 1 }); return this.sources.length - 1; },
    destroySource(s) { this.stop(s); this.sources[s] = { volume: 1 }; },
    play(s, clip, loop, volume) {
      this.stop(s);
      const src = this.sources[s];
      Object.assign(src, { clip, loop: !!loop, volume, playing: true, paused: false, offset: 0 });
      this.begin(src);
    },
    begin(src) {
      const b = this.clips[src.clip];
      src.startedAt = this.ctx ? this.ctx.currentTime - (src.offset || 0) : 0;
      if (!b || !this.ctx) { src.pendingStart = true; return; }  // decoded later: started then
      src.pendingStart = false;
      src.voice = this.voice(b, src.volume, src.loop, src.offset || 0);
    },
    stop(s) {
      const src = this.sources[s];
      if (!src) return;
      if (src.voice) { try { src.voice.node.stop(); } catch (e) {} src.voice = null; }
      src.playing = false; src.paused = false; src.pendingStart = false;
    },
    pause(s) {
      const src = this.sources[s];
      if (!src || !src.playing) return;
      const b = this.clips[src.clip];
      src.offset = b && this.ctx ? (this.ctx.currentTime - src.startedAt) % b.duration : 0;
      if (src.voice) { try { src.voice.node.stop(); } catch (e) {} src.voice = null; }
      src.playing = false; src.paused = true;
    },
    resume(s) {
      const src = this.sources[s];
      if (!src || !src.paused) return;
      src.playing = true; src.paused = false;
      this.begin(src);
    },
    isPlaying(s) {
      const src = this.sources[s];
      if (!src || !src.playing) return 0;
      const b = this.clips[src.clip];
      if (src.loop || !b || !this.ctx) return 1;
      return this.ctx.currentTime - src.startedAt < b.duration ? 1 : 0;
    },
    setVolume(s, v) {
      const src = this.sources[s];
      if (!src) return;
      src.volume = v;
      if (src.voice) src.voice.gain.gain.value = v;
    },
    // Sources asked to play before their clip was decoded start once it is.
    poll() {
      for (const src of this.sources) if (src.pendingStart && src.playing && this.clips[src.clip]) this.begin(src);
    },
  };
  setInterval(() => audio.poll(), 250);

  // ---- network: fetch; a CORS refusal, no network or a timeout is a failed answer ----
  const fetches = new Map();
  function answer(id, status, bytes, etag, error) {
    fetches.delete(id);
    const n = bytes ? bytes.length : 0;
    const ptr = n ? Module._malloc(n) : 0;
    if (n) Module.HEAPU8.set(bytes, ptr);
    Module.ccall('tether_web_fetch_done', null, ['number', 'number', 'number', 'number', 'string', 'string'],
      [id, status, ptr, n, etag || '', error || '']);
    if (ptr) Module._free(ptr);
  }
  function tetherFetch(id, method, url, headerLines, bodyPtr, bodySize, timeoutMs) {
    const abort = new AbortController();
    const timer = setTimeout(() => abort.abort(), timeoutMs);
    fetches.set(id, abort);
    const headers = {};
    for (const line of headerLines.split('\n')) {
      const at = line.indexOf(':');
      if (at > 0) headers[line.slice(0, at).trim()] = line.slice(at + 1).trim();
    }
    const body = bodySize > 0 ? Module.HEAPU8.slice(bodyPtr, bodyPtr + bodySize) : undefined;
    // A post while the page goes away (the analytics collector's last batch) goes as a beacon,
    // which the browser delivers after the page has gone; its answer is never known.
    if (method === 'POST' && document.visibilityState === 'hidden' && navigator.sendBeacon) {
      clearTimeout(timer);
      const type = headers['Content-Type'] || 'application/json';
      const queued = navigator.sendBeacon(url, new Blob([body || ''], { type }));
      setTimeout(() => answer(id, queued ? 204 : 0, new Uint8Array(0), '', queued ? '' : 'the browser refused the beacon'), 0);
      return;
    }
    // keepalive lets a post outlive the page, as a beacon does.
    const init = { method, headers, body, signal: abort.signal, credentials: 'omit', keepalive: method === 'POST' && bodySize < 60000 };
    let status = 0;
    fetch(url, init)
      .then(r => { status = r.status; const etag = r.headers.get('ETag'); return r.arrayBuffer().then(b => [b, etag]); })
      .then(([b, etag]) => { clearTimeout(timer); if (fetches.has(id)) answer(id, status, new Uint8Array(b), etag, ''); })
      .catch(e => {
        clearTimeout(timer);
        if (!fetches.has(id)) return;  // cancelled
        answer(id, status, null, '', abort.signal.aborted ? 'timed out' : 'request failed (' + (e && e.message || e) + ')');
      });
  }
  function tetherFetchCancel(id) {
    const abort = fetches.get(id);
    fetches.delete(id);
    if (abort) abort.abort();
  }

  // ---- saved data: /data is IndexedDB, read before main and written after each flush ----
  // (and a second after a change of the services' small files, which come in runs).
  let syncing = false, syncAgain = false, syncTimer = 0;
  function syncSoon() {
    if (!syncTimer) syncTimer = setTimeout(() => { syncTimer = 0; sync(); }, 1000);
  }
  function sync() {
    if (syncTimer) { clearTimeout(syncTimer); syncTimer = 0; }
    if (Module.tetherWriter === false) return;
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    Module.FS.syncfs(false, err => {
      syncing = false;
      if (err) console.error('tether: could not save to the browser\u2019s storage: ' + err);
      else Module.tetherSaves = (Module.tetherSaves || 0) + 1;
      if (syncAgain) { syncAgain = false; sync(); }
    });
  }

  // ---- the game's text field: an editable element over it while it shows (eng::Device::SetTextField),
  // for what a canvas cannot have: a phone's long-press Paste and its keyboard, a right click's menu ----
  let field = null;
  function textField(x, y, w, h, shown) {
    if (!shown) {
      if (field) { field.blur(); field.hidden = true; }
      return;
    }
    if (!field) {
      field = document.createElement('textarea');
      for (const [k, v] of [['autocapitalize', 'characters'], ['autocomplete', 'off'], ['autocorrect', 'off'],
        ['spellcheck', 'false'], ['aria-label', 'code']]) field.setAttribute(k, v);
      // Not seen (the game draws the field); nearly transparent rather than not at all, which some
      // browsers take as not there for a long-press.
      Object.assign(field.style, { position: 'fixed', opacity: '0.01', resize: 'none', border: '0', padding: '0',
        margin: '0', outline: 'none', fontSize: '16px', background: 'transparent', color: 'transparent',
        caretColor: 'transparent', overflow: 'hidden' });
      // A phone keyboard's letters and its delete come here (a hardware keyboard's keys are taken
      // at the window first); a paste goes to the document's listener.
      field.addEventListener('beforeinput', e => {
        if ((e.inputType === 'insertText' || e.inputType === 'insertReplacementText') && e.data)
          Module.ccall('tether_web_text', null, ['string'], [e.data]);
        else if (e.inputType === 'deleteContentBackward') {
          for (const down of [1, 0]) Module.ccall('tether_web_key', 'number', ['string', 'number', 'number', 'number', 'number'],
            ['Backspace', down, 0, 0, 0]);
        }
        if (e.inputType !== 'insertFromPaste') e.preventDefault();
        loop.wake();
      });
      document.body.appendChild(field);
    }
    const r = canvas.getBoundingClientRect(), ratio = window.devicePixelRatio || 1;
    Object.assign(field.style, { left: (r.left + x / ratio) + 'px', top: (r.top + y / ratio) + 'px',
      width: (w / ratio) + 'px', height: (h / ratio) + 'px' });
    field.hidden = false;
  }

  // ---- size: the canvas fills the page, sharp at the device's pixel ratio ----
  function resize() {
    const ratio = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(canvas.clientWidth * ratio));
    const h = Math.max(1, Math.round(canvas.clientHeight * ratio));
    if (canvas.width !== w) canvas.width = w;
    if (canvas.height !== h) canvas.height = h;
    if (Module._tether_web_resize) Module._tether_web_resize(w, h, ratio);
  }

  // ---- input ----
  function pos(e) {
    const r = canvas.getBoundingClientRect(), ratio = window.devicePixelRatio || 1;
    return [(e.clientX - r.left) * ratio, (e.clientY - r.top) * ratio];
  }
  function firstGesture() {
    audio.unlock();
    if (Module.tetherAskNotifications && typeof Notification !== 'undefined' && Notification.permission === 'default') {
      Module.tetherAskNotifications = false;
      Notification.requestPermission();
    }
  }
  function listen() {
    const types = { pointerdown: 0, pointermove: 1, pointerup: 2, pointercancel: 2 };
    for (const type of Object.keys(types)) {
      canvas.addEventListener(type, e => {
        const mouse = e.pointerType === 'mouse' ? 1 : 0;
        const [x, y] = pos(e);
        let button = e.button === 1 ? 1 : 0;
        if (type === 'pointerdown') {
          firstGesture();
          canvas.setPointerCapture(e.pointerId);
          if (mouse && e.button !== 0 && e.button !== 1) return;
        }
        if (type === 'pointermove' && mouse && e.buttons === 0) button = -1;  // a hover
        if (type === 'pointermove' && mouse && (e.buttons & 4)) button = 1;
        Module._tether_web_pointer(types[type], e.pointerId, mouse, x, y, button);
        e.preventDefault();
        loop.wake();
      }, { passive: false });
    }
    // The page never scrolls or zooms under a drag or a pinch: the board reads both itself.
    for (const type of ['touchstart', 'touchmove', 'gesturestart', 'dblclick', 'contextmenu'])
      canvas.addEventListener(type, e => e.preventDefault(), { passive: false });
    canvas.addEventListener('wheel', e => {
      const [x, y] = pos(e);
      const unit = e.deltaMode === 1 ? 3 : e.deltaMode === 2 ? 30 : 100;  // lines, pages, pixels per notch
      Module._tether_web_wheel(-e.deltaY / unit, e.deltaX / unit, x, y);
      e.preventDefault();
      loop.wake();
    }, { passive: false });
    const key = down => e => {
      if (down) firstGesture();
      const k = e.key === 'Esc' ? 'Escape' : e.key;
      // Ctrl+V, Cmd+V and Shift+Insert are left to the browser, which answers with a paste event.
      const command = e.ctrlKey || e.metaKey || e.altKey;
      let ours = Module.ccall('tether_web_key', 'number', ['string', 'number', 'number', 'number', 'number'],
        [k, down ? 1 : 0, e.ctrlKey ? 1 : 0, e.shiftKey ? 1 : 0, e.altKey ? 1 : 0]);
      // A character typed (a code in its field): its text, as the desktop's text input gives it.
      if (down && !command && [...e.key].length === 1) {
        Module.ccall('tether_web_text', null, ['string'], [e.key]);
        ours = 1;
      }
      if (ours) {
        e.preventDefault();
        loop.wake();
      }
    };
    window.addEventListener('keydown', key(true));
    window.addEventListener('keyup', key(false));
    // A paste (Ctrl+V, the browser's menu): its text is the clipboard the game reads, and a paste key.
    document.addEventListener('paste', e => {
      const text = e.clipboardData ? e.clipboardData.getData('text/plain') : '';
      Module.ccall('tether_web_paste', null, ['string'], [text]);
      e.preventDefault();
      loop.wake();
    });
    // The browser's back button is the game's back key; the page stays.
    history.pushState({ tether: 1 }, '');
    window.addEventListener('popstate', () => {
      history.pushState({ tether: 1 }, '');
      Module._tether_web_back();
      loop.wake();
    });
    document.addEventListener('visibilitychange', () => {
      const visible = document.visibilityState === 'visible';
      Module._tether_web_visible(visible ? 1 : 0);
      if (!visible) { Module._tether_web_flush(); if (syncTimer) sync(); }
      loop.wake();
    });
    window.addEventListener('pagehide', () => { Module._tether_web_flush(); if (syncTimer) sync(); });
    window.addEventListener('resize', () => { resize(); loop.wake(); });
    if (screen.orientation) screen.orientation.addEventListener('change', () => { resize(); loop.wake(); });
  }

  window.Module = {
    canvas,
    tetherText,
    tetherAudio: audio,
    tetherLoop: loop,
    tetherDecodeInto: decodeInto,
    tetherSync: sync,
    tetherSyncSoon: syncSoon,
    // True when everything written has reached IndexedDB (the test waits for it before a reload).
    tetherSaved: () => !syncing && !syncAgain && !syncTimer,
    tetherFetch,
    tetherFetchCancel,
    tetherResize: resize,
    tetherTextField: textField,
    // Set before main: whether this tab holds the store's lock (undefined: no Web Locks here).
    tetherWriter: undefined,
    // The game says why it does not start here (another tab has the store), in its own words.
    tetherNotice(text, rtl) {
      status.textContent = text;
      status.dir = rtl ? 'rtl' : 'ltr';
      status.hidden = false;
    },
    print: t => console.log(t),
    printErr: t => console.warn(t),
    tetherFirstFrame() {
      window.tetherFirstFrameMs = performance.now();
      status.hidden = true;
    },
    tetherFail(why) {
      status.textContent = why === 'webgl' ? 'This browser cannot draw the game (no WebGL).' : why;
      status.hidden = false;
    },
    preRun: [() => {
      // Saved data first: main opens the store from it.
      const FS = Module.FS;
      FS.mkdir('/data');
      FS.mount(Module.IDBFS, {}, '/data');
      Module.addRunDependency('tether-data');
      FS.syncfs(true, err => {
        if (err) console.error('tether: cannot read the browser\u2019s storage: ' + err);
        Module.removeRunDependency('tether-data');
      });
      // One tab writes the store: the one holding this lock (the game asks through its storage port).
      if (navigator.locks) {
        Module.addRunDependency('tether-lock');
        navigator.locks.request('tether-store', { ifAvailable: true }, lock => {
          Module.tetherWriter = !!lock;
          Module.removeRunDependency('tether-lock');
          return lock ? new Promise(() => {}) : null;  // held while the page lives
        });
      }
      // The page's font for Latin text, before the first text is measured.
      if (document.fonts) {
        Module.addRunDependency('tether-fonts');
        Promise.all([document.fonts.load('300 20px "Quicksand"'), document.fonts.load('700 20px "Quicksand"')])
          .catch(() => {}).then(() => Module.removeRunDependency('tether-fonts'));
      }
      listen();
    }],
    onAbort: what => { status.textContent = 'The game stopped: ' + what; status.hidden = false; },
  };
  window.addEventListener('error', e => {
    if (!status.hidden) status.textContent = 'Could not start the game: ' + e.message;
  });

  if ('serviceWorker' in navigator && location.protocol.startsWith('http'))
    navigator.serviceWorker.register('sw.js').catch(() => {});
  window.tetherPageStart = started;
})();
