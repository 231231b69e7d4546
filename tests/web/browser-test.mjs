// Plays the browser build in headless Chromium, served from 127.0.0.1:
//   1. --autoplay=careful in the page prints the native build's per-level results: the same stars
//      and bad points, the time within a few coverage samples (the painted share is counted on a
//      coarse grid drawn by the GPU, and WebGL's rasteriser covers that grid's edge pixels a
//      little differently from the native GL);
//   2. in a browser without Web Audio the game runs silent and says so once;
//   3. level 0 painted with real mouse drags over the canvas, as a careful player paints (rows
//      inside the shape, lifting over finished paint, done once a release finishes the stage), is
//      won with 3 stars (screenshots of the level in play and of the win); after the first click
//      the sound plays (the mixer's output, read back through an analyser on the page's audio
//      graph, is not silence); the play button is pressed where the game's log says the layout
//      put it ("UI: Home buttons: ...");
//   4. the save written by that win is there again after the page is reloaded;
//   5. on a phone's touch screen (390x844, DPR 3, a fresh profile), a tap on the play button and
//      touch drags win level 0 with 3 stars too, the sound plays after the first tap, a tap brings
//      it back once the browser suspended it, and neither drags nor a pinch scroll or zoom the page.
//   6. the site holds only the site's files, each compressed copy unpacks to its file, and the
//      game's module has no tail calls: V8 with tail calls switched off validates it, and the
//      autoplay of 1. runs in a page whose browser refuses tail calls (no-tail-calls.js);
//   7. the loading screen is readable and its bar stands at the share of all the game's bytes
//      that arrived (a download held halfway); whatever stops the game (a download that breaks
//      off, a refused module, the page opened from a file, refused options, a crash) shows a
//      message with a reload button, and the reload starts the game;
//   8. on a phone (390x844, 3 device pixels a CSS pixel, touch) the page is installable
//      (Page.getInstallabilityErrors has nothing to say) and, once its service worker holds the
//      game, it reloads and reaches the home screen with the server gone;
//   9. on that phone without WebGL, the software picture fills the canvas and touches meet it;
//  10. the home screen looks as the native game's in a window of the canvas's size in device
//      pixels (a pixel tolerance), on a 360x640 phone at DPR 2, the 390x844 one at DPR 3 and a
//      1280x800 desktop;
//  11. in the touch run of 5., a WebGL context lost mid-level (WEBGL_lose_context) and given back:
//      the level pauses, looks as it did once resumed from the Pause popup, and is won; then a
//      context that comes back but cannot be drawn with ends on a message, the save kept.
// Screenshots of the phone (loading, home, failure) go to --out too. The page's console, its
// errors and a crash of it are printed as they come.
//
//   node tests/web/browser-test.mjs --site build/web/site --native build/default/brushline --out DIR
//
// Chromium is /usr/bin/chromium, or the one named by BRUSHLINE_CHROMIUM.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, existsSync, mkdirSync, statSync } from 'node:fs';
import { gunzipSync } from 'node:zlib';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import puppeteer from 'puppeteer-core';
import { withoutTailCalls, kTailCallModule, kPlainModule } from './no-tail-calls.js';

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}
const site = resolve(option('--site', 'build/web/site'));
const native = option('--native', '');
const out = resolve(option('--out', join(tmpdir(), 'brushline-web-shots')));
const content = resolve(option('--content', 'content'));
const chromium = process.env.BRUSHLINE_CHROMIUM || '/usr/bin/chromium';
mkdirSync(out, { recursive: true });

let failures = 0, passes = 0;
function check(ok, what) {
  console.log((ok ? 'PASS ' : 'FAIL ') + what);
  if (ok) passes++; else failures++;
}

// --- A static server for the built folder, on loopback only -----------------------------------
// It sends the .gz copy to a browser that accepts gzip, as scripts/serve-web does. `faults` makes
// a file fail as a network can: 'corrupt' (the module's bytes spoiled), 'break' (the connection
// drops halfway), 'hold' (half is sent, the rest waits for `release()`); `offline` drops every
// connection, as a phone with no network.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.png': 'image/png',
                '.webmanifest': 'application/manifest+json', '.txt': 'text/plain' };
const faults = new Map();
let offline = false, held = [], sentBytes = 0;
const release = () => { for (const r of held) r(); held = []; };
const server = createServer((req, res) => {
  if (offline) { req.socket.destroy(); return; }
  const path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
  const file = normalize(join(site, path === '/' ? 'index.html' : path));
  if (!file.startsWith(site + sep) || !existsSync(file)) { res.writeHead(404); res.end(); return; }
  const fault = faults.get(path.slice(1));
  const gzip = !fault && /\bgzip\b/.test(req.headers['accept-encoding'] || '') && existsSync(file + '.gz');
  let body = readFileSync(gzip ? file + '.gz' : file);
  if (fault === 'corrupt') { body = Buffer.from(body); body.fill(0x55, 0, 64); }
  // As scripts/serve-web: a file named with its version is kept, everything else asked again.
  const versioned = new URL(req.url, 'http://127.0.0.1').searchParams.has('v');
  res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream',
                       'Cache-Control': versioned ? 'public, max-age=31536000, immutable' : 'no-cache',
                       'Content-Length': body.length,
                       ...(gzip ? { 'Content-Encoding': 'gzip' } : {}) });
  sentBytes += body.length;
  if (fault === 'break' || fault === 'hold') {
    const half = body.subarray(0, body.length >> 1);
    res.write(half);
    if (fault === 'break') setTimeout(() => req.socket.destroy(), 200);
    else held.push(() => res.end(body.subarray(half.length)));
    return;
  }
  res.end(body);
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const base = `http://127.0.0.1:${server.address().port}/`;

// --- The browser ---------------------------------------------------------------------------------
const profileRoot = mkdtempSync(join(tmpdir(), 'brushline-chromium-'));
const profile = join(profileRoot, 'profile');
const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
              '--disable-background-networking', '--disable-component-update', '--disable-sync',
              '--disable-quic', '--no-first-run', '--mute-audio'];
if (process.getuid?.() === 0) args.push('--no-sandbox');  // Chromium refuses to start as root otherwise
const browser = await puppeteer.launch({ executablePath: chromium, args, userDataDir: profile,
                                         defaultViewport: { width: 540, height: 960 } });

// Everything the page says, as it says it (the game's own lines are kept in window.brushline.lines
// too); a crashed or closed page is named at once instead of as a later timeout.
function watch(page, name) {
  page.on('console', (m) => {
    const text = m.text();
    if (m.type() === 'error' || m.type() === 'warn' || /AUDIO|ABORT|EXIT|error/i.test(text))
      console.log(`  [${name}] ${text}`);
  });
  page.on('pageerror', (e) => console.log(`  [${name} page error] ${e && e.stack || e}`));
  page.on('error', (e) => console.log(`  [${name} CRASHED] ${e && e.stack || e}`));
  page.on('requestfailed', (r) => console.log(`  [${name} request failed] ${r.url()} ${r.failure()?.errorText || ''}`));
  page.on('response', (r) => { if (r.status() >= 400) console.log(`  [${name} HTTP ${r.status()}] ${r.url()}`); });
  return page;
}
browser.on('disconnected', () => console.log('  [chromium disconnected]'));

async function open(page, query, until) {
  await page.goto(base + (query ? '?args=' + encodeURIComponent(query) : ''));
  await page.waitForFunction(until, { timeout: 600000, polling: 250 });
}
const results = (lines) => lines.filter((l) => /stars/.test(l) && !l.startsWith('['));
// "| 9 Sailboat | 3 stars, 0 bad, 11.2 s |": the same level, stars and bad points in both lists,
// the times at most `seconds` apart.
const splitResult = (line) => {
  const m = /^(.*), ([0-9.]+) s \|$/.exec(line);
  return m ? [m[1], +m[2]] : [line, NaN];
};
const sameResults = (a, b, seconds) => a.length > 0 && a.length === b.length &&
  a.every((l, i) => {
    const [p, tp] = splitResult(l), [q, tq] = splitResult(b[i]);
    return p === q && Math.abs(tp - tq) <= seconds + 1e-9;
  });
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
const hasLine = (page, pattern) =>
  page.evaluate((p) => window.brushline.lines.some((l) => new RegExp(p).test(l)), pattern.source);
const waitLine = (page, pattern, timeout) =>
  page.waitForFunction((p) => window.brushline.lines.some((l) => new RegExp(p).test(l)),
                       { timeout, polling: 100 }, pattern.source).then(() => true, () => false);
const heapMiB = (page) => page.evaluate(() => (window.Module.HEAP8.length / 1048576).toFixed(0));
const level = JSON.parse(readFileSync(join(content, 'Game/Levels/Level_0.json'), 'utf8'));
// Where each stage's shape lies in level 0's art frame, on a grid of 128 x 128 cells: its fill art
// (<art>/<stage>_fill.svg) drawn that size, a cell inside where it is more than half opaque.
let stageMasks = [];
async function loadStageMasks() {
  const page = await browser.newPage();
  try {
    stageMasks = [];
    for (const stage of level.stages) {
      const svg = readFileSync(join(content, level.art, stage.name + '_fill.svg')).toString('base64');
      stageMasks.push(await page.evaluate(async (svg) => {
        const img = new Image(128, 128);
        img.src = 'data:image/svg+xml;base64,' + svg;
        await img.decode();
        const c = document.createElement('canvas');
        c.width = c.height = 128;
        const g = c.getContext('2d');
        g.drawImage(img, 0, 0, 128, 128);
        const px = g.getImageData(0, 0, 128, 128).data;
        return Array.from({ length: 128 * 128 }, (_, i) => (px[i * 4 + 3] > 127 ? 1 : 0));
      }, svg));
    }
  } finally {
    await page.close();
  }
}

const kSoundOpened = /AUDIO: \d+ Hz stereo on the 'emscripten' driver/;
const kSoundWaits = /AUDIO: the browser starts the sound at the first touch, click or key press/;
const kSoundPlays = /AUDIO: the browser plays the sound \(\d+ Hz output\)/;

// The loudest sample the game's sound output sends to the page's speakers over `ms`: an analyser
// hangs on SDL's output node (it reads the signal; what is heard does not change).
async function loudness(page, ms) {
  return page.evaluate(async (ms) => {
    const sdl = window.Module.SDL2;
    if (!sdl || !sdl.audioContext || !sdl.audio || !sdl.audio.scriptProcessorNode) return -1;
    const analyser = sdl.audioContext.createAnalyser();
    analyser.fftSize = 2048;
    sdl.audio.scriptProcessorNode.connect(analyser);
    const samples = new Float32Array(analyser.fftSize);
    let peak = 0;
    for (const end = performance.now() + ms; performance.now() < end;) {
      await new Promise((ok) => setTimeout(ok, 40));
      analyser.getFloatTimeDomainData(samples);
      for (const v of samples) peak = Math.max(peak, Math.abs(v));
    }
    sdl.audio.scriptProcessorNode.disconnect(analyser);
    return peak;
  }, ms);
}

// The sound before and after the page's first gesture (`gesture`): the mixer opened on the
// browser's driver, and after the gesture the page's audio context plays. (Headless Chromium lets
// a context start unasked, so it may play before the gesture already.)
async function checkSound(page, how, gesture) {
  const opened = await hasLine(page, kSoundOpened);
  const waits = await hasLine(page, kSoundWaits), early = await hasLine(page, kSoundPlays);
  check(opened && (waits || early), `the sound opens on the browser's driver (${waits ? 'waiting for a gesture' : 'started unasked'})`);
  await gesture();
  const plays = await waitLine(page, kSoundPlays, 10000);
  const state = await page.evaluate(() => window.Module.SDL2.audioContext.state);
  check(plays && state === 'running', `after the first ${how} the sound plays (context ${state})`);
  return plays;
}

// A phone suspends a hidden page's sound; the next gesture (`gesture`) must bring it back, and
// nothing else may.
async function checkResume(page, how, gesture) {
  const count = () => page.evaluate((p) => window.brushline.lines.filter((l) => new RegExp(p).test(l)).length,
                                    kSoundPlays.source);
  const before = await count();
  await page.evaluate(() => window.Module.SDL2.audioContext.suspend());
  const said = await waitLine(page, /AUDIO: the browser suspended the sound; a touch, click or key press resumes it/, 5000);
  await sleep(500);
  const idle = await page.evaluate(() => window.Module.SDL2.audioContext.state);
  await gesture();
  await page.waitForFunction((p, n) => window.brushline.lines.filter((l) => new RegExp(p).test(l)).length > n,
                             { timeout: 5000, polling: 100 }, kSoundPlays.source, before).catch(() => {});
  const state = await page.evaluate(() => window.Module.SDL2.audioContext.state);
  check(said && idle === 'suspended' && state === 'running' && (await count()) === before + 1,
        `suspended, the sound waits (${idle}) and a ${how} resumes it (${state})`);
}

// The finger (or mouse) point that paints an art-frame point of level 0 (the 9:16 framing: 1600
// logical pixels a world unit, camera at y = -0.25, brush 200 pixels above the finger).
function fingerOf(box) {
  const scale = box.width / 1080;
  return ([ax, ay]) => {
    const wx = (ax - 256) * 0.4 / 512, wy = -0.1 - (ay - 256) * 0.4 / 512;
    return [box.x + (540 + wx * 1600) * scale,
            box.y + (box.height / scale / 2 - (wy + 0.25) * 1600 + 200) * scale];
  };
}

// A careful player's strokes over a stage (the finger points, one a frame, 18 logical pixels
// apart): along the stage's sweep rows, lifting instead of dragging the brush over more than 4
// frames of ground it painted already, down again where fresh ground starts. The brush's footprint
// is followed on a grid of the art frame, 4 art pixels a cell.
function carefulStrokes(s, finger, scale) {
  const stage = level.stages[s], inside = stageMasks[s];
  const radius = level.brushRadius / 0.4 * 512, cell = 4, cells = 128;
  const painted = new Uint8Array(cells * cells);
  const paint = ([ax, ay]) => {
    let fresh = 0;
    for (let y = Math.max(0, Math.floor((ay - radius) / cell)); y <= Math.min(cells - 1, Math.floor((ay + radius) / cell)); y++)
      for (let x = Math.max(0, Math.floor((ax - radius) / cell)); x <= Math.min(cells - 1, Math.floor((ax + radius) / cell)); x++) {
        if (Math.hypot((x + 0.5) * cell - ax, (y + 0.5) * cell - ay) > radius || painted[y * cells + x] ||
            !inside[y * cells + x]) continue;
        painted[y * cells + x] = 1;
        fresh++;
      }
    return fresh;
  };
  const art = [stage.sweep[0]], fingers = [finger(stage.sweep[0])];
  for (const p of stage.sweep.slice(1)) {
    const from = art[art.length - 1], to = finger(p), last = fingers[fingers.length - 1];
    const n = Math.max(1, Math.ceil(Math.hypot(to[0] - last[0], to[1] - last[1]) / (18 * scale)));
    for (let k = 1; k <= n; k++) {
      art.push([from[0] + (p[0] - from[0]) * k / n, from[1] + (p[1] - from[1]) * k / n]);
      fingers.push([last[0] + (to[0] - last[0]) * k / n, last[1] + (to[1] - last[1]) * k / n]);
    }
  }
  const strokes = [[]];
  let idle = 0;
  for (let i = 0; i < art.length; i++) {
    if (paint(art[i]) === 0 && i > 0) { idle++; continue; }
    if (idle > 4) strokes.push([]);
    else for (let k = i - idle; k < i; k++) strokes[strokes.length - 1].push(fingers[k]);
    idle = 0;
    strokes[strokes.length - 1].push(fingers[i]);
  }
  return strokes.filter((st) => st.length > 0);
}

// Paints the stages `from` to `to` (not included) of level 0 as a careful player would, with
// `pointer` ({down, move, up}), a frame between moves; `held` runs with the pointer still down at
// the end of each stage's first stroke.
async function paintLevel0(page, box, pointer, held, from = 0, to = level.stages.length) {
  const scale = Math.min(box.width / 1080, box.height / 1920), finger = fingerOf(box);
  const frame = () => page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => ok())));
  for (let s = from; s < to; s++) {
    const strokes = carefulStrokes(s, finger, scale);
    for (const [i, stroke] of strokes.entries()) {
      await pointer.down(...stroke[0]);
      await frame();
      for (const p of stroke.slice(1)) {
        await pointer.move(...p);
        await frame();
      }
      for (let k = 0; k < 10; k++) await frame();
      if (held && i === 0) await held(s);
      await pointer.up();
      await frame();
      await frame();
      // Lifted with the shape painted, the stage is done: the rest of its strokes would paint
      // outside the next one.
      if (await hasLine(page, new RegExp('LEVEL: stage ' + s + ' is painted'))) break;
    }
    await sleep(1500);
  }
}

// Where the game's layout puts the buttons of a screen once it takes presses (its log line
// 'UI: Home buttons: "Play Button" at (540, 1590), ...', logical screen pixels), as page points
// on the canvas `box`. Waits for the screen's latest such line after the `after`-th line.
async function buttonsOf(page, screen, box, after = 0) {
  const pattern = new RegExp('UI: ' + screen + ' buttons: ');
  await page.waitForFunction((p, n) => window.brushline.lines.slice(n).some((l) => new RegExp(p).test(l)),
                             { timeout: 20000, polling: 100 }, pattern.source, after);
  const found = await page.evaluate((p, n) => window.brushline.lines.slice(n).filter((l) => new RegExp(p).test(l)).pop(),
                                    pattern.source, after);
  const scale = Math.min(box.width / 1080, box.height / 1920);
  const buttons = {};
  for (const m of found.matchAll(/"([^"]+)" at \((-?\d+), (-?\d+)\)/g))
    buttons[m[1]] = [box.x + Number(m[2]) * scale, box.y + Number(m[3]) * scale];
  return buttons;
}
const lineCount = (page) => page.evaluate(() => window.brushline.lines.length);

async function wonLine(page) {
  await waitLine(page, /won, stars/, 20000);
  return page.evaluate(() => window.brushline.lines.find((l) => /won, stars/.test(l)) || '');
}

// Where the page sits in the window: scrolled or zoomed, the canvas would have moved.
const viewport = (page) => page.evaluate(() => ({
  scrollX: window.scrollX, scrollY: window.scrollY, scale: window.visualViewport.scale,
  left: window.visualViewport.offsetLeft, top: window.visualViewport.offsetTop,
  canvas: document.getElementById('canvas').getBoundingClientRect().toJSON() }));

// The phone of the issue: 390x844 CSS pixels, 3 device pixels each, touch.
async function phonePage(name) {
  const context = await browser.createBrowserContext();
  const page = watch(await context.newPage(), name);
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  return { context, page };
}
const interactive = /APP: interactive after/;
const fileSize = (name) => statSync(join(site, name)).size;
const gameFiles = ['brushline.js', 'brushline.wasm', 'brushline.data'];

// The message a stopped page shows: its text, whether it is on screen with its reload button, and
// whether the loading screen is gone.
async function failureOf(page, timeout = 60000) {
  const shown = await page.waitForFunction(() => window.brushline && window.brushline.failure,
                                           { timeout, polling: 100 }).then(() => true, () => false);
  if (!shown) return { shown: false };
  return page.evaluate(() => {
    const visible = (el) => {
      const r = el.getBoundingClientRect(), st = getComputedStyle(el);
      return st.display !== 'none' && st.visibility !== 'hidden' && r.width > 0 && r.height > 0 &&
             r.top >= 0 && r.bottom <= window.innerHeight && r.left >= 0 && r.right <= window.innerWidth;
    };
    const f = window.brushline.failure;
    return { shown: true, title: f.title, text: f.text,
             panel: visible(document.getElementById('failure')),
             reload: visible(document.getElementById('reload')),
             loading: getComputedStyle(document.getElementById('loading')).display !== 'none' };
  });
}
const failureOk = (f, title) => f.shown && title.test(f.title) && f.panel && f.reload && !f.loading;

// WCAG contrast of two 'rgb(r, g, b)' colours.
function contrast(a, b) {
  const lum = (c) => {
    const [r, g, bl] = c.match(/[\d.]+/g).slice(0, 3).map((v) => {
      const x = Number(v) / 255;
      return x <= 0.03928 ? x / 12.92 : ((x + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * bl;
  };
  const [hi, lo] = [lum(a), lum(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

// The share of pixels that differ by more than `tolerance` in some channel between two PNG
// images of the same size (decoded by the browser; -1 when the sizes differ), with the sizes.
async function pictureDifference(pngA, pngB, tolerance) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(async (a, b, tolerance) => {
      const pixels = async (data) => {
        const img = new Image();
        img.src = 'data:image/png;base64,' + data;
        await img.decode();
        const c = document.createElement('canvas');
        c.width = img.naturalWidth;
        c.height = img.naturalHeight;
        const g = c.getContext('2d');
        g.drawImage(img, 0, 0);
        return { w: c.width, h: c.height, data: g.getImageData(0, 0, c.width, c.height).data };
      };
      const [p, q] = [await pixels(a), await pixels(b)];
      if (p.w !== q.w || p.h !== q.h) return { share: -1, a: `${p.w}x${p.h}`, b: `${q.w}x${q.h}` };
      let differ = 0;
      for (let i = 0; i < p.data.length; i += 4)
        for (let c = 0; c < 3; c++)
          if (Math.abs(p.data[i + c] - q.data[i + c]) > tolerance) { differ++; break; }
      return { share: differ / (p.w * p.h), a: `${p.w}x${p.h}`, b: `${q.w}x${q.h}` };
    }, pngA.toString('base64'), pngB.toString('base64'), tolerance);
  } finally {
    await page.close();
  }
}
// Channels may differ by this much (the two GL drivers round and filter differently), and this
// share of the pixels by more (the home screen's faint bubbles drift with real time).
const kTolerance = 48, kDifferingShare = 0.02;

// Loses the page's WebGL context (WEBGL_lose_context); true once the game says it noticed.
async function loseContext(page) {
  const lost = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const gl = c.getContext('webgl2') || c.getContext('webgl');
    window.loseContext = gl && gl.getExtension('WEBGL_lose_context');
    if (window.loseContext) window.loseContext.loseContext();
    return !!window.loseContext;
  });
  return lost && await waitLine(page, /RENDER: the picture's GPU context was taken away/, 20000);
}

// In the middle of a level on `page`: the context is lost and, a second later, given back. The
// level pauses, its picture is made again (the picture card, where the art, the outlines and the
// paint are, looks as before; the painter beside it moves and the clock above it counts), and the
// Pause popup's button found from the layout resumes it.
async function contextComesBack(page, box) {
  const scale = box.width / 1080;
  const card = { x: box.x + 150 * scale, y: box.y + 540 * scale, width: 780 * scale, height: 800 * scale };
  const before = await page.screenshot({ clip: card });
  let n = await lineCount(page);
  const lost = await loseContext(page);
  await sleep(1000);  // away for a while: nothing is stepped meanwhile
  await page.evaluate(() => window.loseContext.restoreContext());
  const back = await waitLine(page, /RENDER: the picture is back: \d+ textures made again/, 10000);
  const pause = await buttonsOf(page, 'Pause', box, n).catch(() => ({}));
  await sleep(500);
  await page.screenshot({ path: join(out, 'phone-context-restored-paused.png') });
  // The popup's way back to the level.
  const resume = Object.entries(pause).find(([name]) => /back|resume/i.test(name));
  n = await lineCount(page);
  if (resume) await page.touchscreen.tap(...resume[1]);
  const gone = await waitLine(page, /UI: Pause is gone/, 10000);
  await sleep(1000);
  const after = await page.screenshot({ clip: card });
  (await import('node:fs')).writeFileSync(join(out, 'phone-context-before.png'), before);
  (await import('node:fs')).writeFileSync(join(out, 'phone-context-after.png'), after);
  const d = await pictureDifference(before, after, kTolerance);
  const said = (await page.evaluate(() => window.brushline.lines.find((l) => /the picture is back/.test(l)))) || '';
  const kept = (await page.evaluate(() => window.brushline.lines.find((l) => /textures made again on the/.test(l)))) || '';
  console.log('  ' + kept.replace(/^.*RENDER: /, ''));
  check(lost && back && !!resume && gone && d.share >= 0 && d.share <= kDifferingShare,
        `a WebGL context lost mid-level comes back: the level pauses, its picture is made again ` +
        `(${said.replace(/^.*RENDER: /, '')}; ${(100 * d.share).toFixed(2)} % of the picture card's pixels differ from before) and ` +
        `${resume ? `"${resume[0]}"` : 'no resume button'} found from the layout resumes it (buttons: ${Object.keys(pause).join(', ')})`);
}

try {
  await loadStageMasks();
  // 6. What is published, and a module without tail calls (V8 with them switched off says so).
  {
    const expected = new Set(['index.html', 'sw.js', 'manifest.webmanifest', 'version.txt', ...gameFiles,
                              'icon-192.png', 'icon-512.png']);
    for (const f of ['index.html', 'sw.js', 'manifest.webmanifest', ...gameFiles]) expected.add(f + '.gz');
    const listed = readdirSync(site);
    const extra = listed.filter((f) => !expected.has(f)), missing = [...expected].filter((f) => !listed.includes(f));
    check(extra.length === 0 && missing.length === 0,
          `the site holds only its own files (${listed.length}; extra: ${extra.join(' ') || 'none'}, missing: ${missing.join(' ') || 'none'})`);
    const packed = listed.filter((f) => f.endsWith('.gz'));
    const same = packed.every((f) => gunzipSync(readFileSync(join(site, f))).equals(readFileSync(join(site, f.slice(0, -3)))));
    const raw = gameFiles.reduce((n, f) => n + fileSize(f), 0);
    const zipped = gameFiles.reduce((n, f) => n + fileSize(f + '.gz'), 0);
    console.log(`download: ${(raw / 1e6).toFixed(2)} MB raw, ${(zipped / 1e6).toFixed(2)} MB gzip (` +
                gameFiles.map((f) => `${f} ${(fileSize(f) / 1e6).toFixed(2)} -> ${(fileSize(f + '.gz') / 1e6).toFixed(2)}`).join(', ') + ')');
    check(same && packed.length === 6, `each of the ${packed.length} compressed copies unpacks to its file`);
    const validate = (path) => spawnSync(process.execPath, ['--no-experimental-wasm-return-call', '-e',
      'process.stdout.write(String(WebAssembly.validate(require("fs").readFileSync(process.argv[1]))))', path],
      { encoding: 'utf8' }).stdout;
    const sample = join(profileRoot, 'tail-call.wasm');
    (await import('node:fs')).writeFileSync(sample, Buffer.from(kTailCallModule));
    check(validate(sample) === 'false' && validate(join(site, 'brushline.wasm')) === 'true',
          'V8 with tail calls switched off refuses a module with one and takes the game\'s');
  }

  // 1. Autoplay matches the native build, in a browser without tail calls.
  if (native) {
    const page = watch(await browser.newPage(), 'autoplay');
    await page.evaluateOnNewDocument(withoutTailCalls);
    await page.goto(base + 'version.txt');
    const refuses = await page.evaluate((a, b) => !WebAssembly.validate(new Uint8Array(a)) &&
      WebAssembly.validate(new Uint8Array(b)) &&
      WebAssembly.instantiate(new Uint8Array(a)).then(() => false, (e) => e instanceof WebAssembly.CompileError),
      kTailCallModule, kPlainModule);
    check(refuses, 'the page\'s browser refuses a module with a tail call and takes one without');
    const started = Date.now();
    // Its saves stay in memory (outside the persistent folder), so part 3 starts fresh.
    await open(page, '--autoplay=careful --data-dir /tmp/autoplay',
               () => window.brushline && window.brushline.exitCode !== null);
    const seconds = ((Date.now() - started) / 1000).toFixed(1);
    const web = await page.evaluate(() => window.brushline.lines);
    const memory = await heapMiB(page);
    const data = mkdtempSync(join(tmpdir(), 'brushline-native-'));
    let nativeOut = '';
    try {
      const r = spawnSync(native, ['--autoplay=careful', '--data-dir', data],
                          { env: { ...process.env, SDL_AUDIODRIVER: 'dummy' }, encoding: 'utf8',
                            stdio: ['ignore', 'pipe', 'pipe'], maxBuffer: 64 << 20 });
      nativeOut = (r.stdout || '') + (r.stderr || '');
    } finally { rmSync(data, { recursive: true, force: true }); }
    const a = results(web), b = results(nativeOut.split('\n'));
    console.log(`browser autoplay: ${seconds} s, ${a.length} result lines, game memory ${memory} MiB`);
    for (const l of a) console.log('  ' + l);
    // Three samples of the careful painter's held frames (every fifth of 60 a second) each way.
    check(sameResults(a, b, 0.25),
          'in a browser without tail calls the autoplay prints the native autoplay\'s per-level ' +
          'results (stars and bad points the same, times within 0.25 s)');
    if (JSON.stringify(a) !== JSON.stringify(b)) console.log('native:\n  ' + b.join('\n  '));
    await page.close();
  }

  // 2. A browser without Web Audio: the game says once that it runs silent, and runs.
  {
    const page = watch(await browser.newPage(), 'no audio');
    await page.evaluateOnNewDocument(() => { delete window.AudioContext; delete window.webkitAudioContext; });
    await open(page, '--frames 120 --data-dir /tmp/silent',
               () => window.brushline && window.brushline.exitCode !== null);
    const lines = await page.evaluate(() => window.brushline.lines);
    const silent = lines.filter((l) => /AUDIO: no audio device \(.*\); the game runs silent/.test(l));
    const exit = await page.evaluate(() => window.brushline.exitCode);
    check(silent.length === 1 && exit === 0 && lines.some((l) => /Created LevelsContainer/.test(l)) &&
          !lines.some((l) => /\[error\]/.test(l)),
          `without Web Audio the game runs silent and says so once (${(silent[0] || '').trim()}; exit ${exit})`);
    await page.close();
  }

  // 3. Level 0 painted with mouse drags, from the start of a fresh save.
  const page = watch(await browser.newPage(), 'mouse');
  await open(page, '', () => window.brushline && window.brushline.lines.some((l) => /Created LevelsContainer/.test(l)));
  const box = await (await page.$('#canvas')).boundingBox();
  const scale = box.width / 1080;  // logical screen pixels to page pixels
  // The home screen: once it takes presses, its play button where the layout puts it.
  const play = (await buttonsOf(page, 'Home', box))['Play Button'];
  await sleep(500);
  await page.screenshot({ path: join(out, 'web-home.png') });
  const mouseSound = await checkSound(page, 'click', () => page.mouse.click(...play));
  check(await waitLine(page, /playing level 0/, 20000), 'the play button opens level 0');
  await sleep(500);
  if (mouseSound) {
    const peak = await loudness(page, 1500);
    check(peak > 0.01, `the game's sound reaches the page's speakers (peak ${peak.toFixed(3)})`);
  }
  const mouse = { down: async (x, y) => { await page.mouse.move(x, y); await page.mouse.down(); },
                  move: (x, y) => page.mouse.move(x, y), up: () => page.mouse.up() };
  await paintLevel0(page, box, mouse, async (s) => {
    if (s === 0) await page.screenshot({ path: join(out, 'web-level0-in-play.png') });
  });
  const won = await wonLine(page);
  check(/won, stars 3/.test(won), 'level 0 painted carefully with mouse drags is won with 3 stars (' + won.trim() + ')');
  await sleep(1000);  // the end picture rises over the rosette
  await page.screenshot({ path: join(out, 'web-level0-won.png') });
  console.log(`game memory after level 0: ${await heapMiB(page)} MiB`);
  await page.waitForFunction(() => window.brushline.saved > 0, { timeout: 10000 }).catch(() => {});
  const before = await page.evaluate(() => window.Module.FS.readFile('/data/prefs.json', { encoding: 'utf8' }));
  check(/"level_index":\s*0\b/.test(before), 'the win is saved: ' + before.replace(/\s+/g, ' '));

  // 4. The save outlives a reload.
  await page.reload();
  await page.waitForFunction(() => window.brushline && window.brushline.lines.some((l) => /Created LevelsContainer/.test(l)),
                             { timeout: 60000 });
  const after = await page.evaluate(() => window.Module.FS.readFile('/data/prefs.json', { encoding: 'utf8' }));
  check(/"level_index":\s*0\b/.test(after), 'after a reload the save still holds the win');
  await page.close();

  // 5. A touch screen, in a profile of its own (a fresh save: the play button opens level 0).
  const phone = await browser.createBrowserContext();
  const touchPage = watch(await phone.newPage(), 'touch');
  await touchPage.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  await open(touchPage, '', () => window.brushline && window.brushline.lines.some((l) => /Created LevelsContainer/.test(l)));
  const tbox = await (await touchPage.$('#canvas')).boundingBox();
  const tscale = tbox.width / 1080;
  const start = await viewport(touchPage);
  const tplay = (await buttonsOf(touchPage, 'Home', tbox))['Play Button'];
  await sleep(500);
  await checkSound(touchPage, 'tap', () => touchPage.touchscreen.tap(...tplay));
  check(await waitLine(touchPage, /playing level 0/, 20000), 'a tap on the play button opens level 0');
  await sleep(500);
  let touch = null;
  const finger = {
    down: async (x, y) => { touch = await touchPage.touchscreen.touchStart(x, y); },
    move: (x, y) => touch.move(x, y),
    up: async () => { await touch.end(); touch = null; },
  };
  const shifted = [];
  const held = async (s) => {
    if (s === 0) await touchPage.screenshot({ path: join(out, 'web-touch-level0-in-play.png') });
    shifted.push(await viewport(touchPage));
  };
  // The first stage, then the WebGL context lost and given back (11.), then the rest.
  await paintLevel0(touchPage, tbox, finger, held, 0, 1);
  await contextComesBack(touchPage, tbox);
  await paintLevel0(touchPage, tbox, finger, held, 1, level.stages.length);
  const twon = await wonLine(touchPage);
  check(/won, stars 3/.test(twon), 'level 0 painted carefully with touch drags, the context lost and given back on the way, is won with 3 stars (' + twon.trim() + ')');
  await sleep(1000);
  await touchPage.screenshot({ path: join(out, 'web-touch-level0-won.png') });
  // A tap where the win screen has no button (its top left corner).
  await checkResume(touchPage, 'tap', () => touchPage.touchscreen.tap(tbox.x + 60 * tscale, tbox.y + 400 * tscale));
  // Two fingers spread apart over the canvas, as a pinch to zoom would.
  const cx = tbox.x + tbox.width / 2, cy = tbox.y + tbox.height / 2;
  const a = await touchPage.touchscreen.touchStart(cx - 20, cy - 20);
  const b = await touchPage.touchscreen.touchStart(cx + 20, cy + 20);
  for (let i = 1; i <= 10; i++) {
    await a.move(cx - 20 - 15 * i, cy - 20 - 15 * i);
    await b.move(cx + 20 + 15 * i, cy + 20 + 15 * i);
  }
  await a.end();
  await b.end();
  await sleep(500);
  shifted.push(await viewport(touchPage));
  const still = shifted.every((v) => JSON.stringify(v) === JSON.stringify(start));
  check(still && start.scrollX === 0 && start.scrollY === 0 && start.scale === 1,
        'touch drags and a pinch neither scroll nor zoom the page' +
        (still ? '' : ': ' + JSON.stringify(shifted.find((v) => JSON.stringify(v) !== JSON.stringify(start)))));
  // 11. Then, in a level again, a context that comes back but cannot be drawn with: the game
  // can't make its picture again, and the page says so; the save of the win above is kept.
  await touchPage.goto(base + '?args=' + encodeURIComponent('--play-level 0'));
  await waitLine(touchPage, /UI: Gameplay takes presses/, 60000);
  const since = await lineCount(touchPage);
  const refused = await loseContext(touchPage);
  await touchPage.evaluate(() => {
    // The canvas gives no context from now on (the module's WebGL glue keeps a reference of its
    // own to the canvas's getContext, under the name below).
    const c = document.getElementById('canvas');
    c.getContext = c.getContextSafariWebGL2Fixed = () => null;
    window.loseContext.restoreContext();
  });
  const f = await failureOf(touchPage, 40000);
  if (!f.shown)
    console.log('  the page said:\n    ' + (await touchPage.evaluate((n) => window.brushline.lines.slice(n), since)).join('\n    '));
  const kept = await touchPage.evaluate(() => window.Module.FS.readFile('/data/prefs.json', { encoding: 'utf8' })).catch(() => '');
  await touchPage.screenshot({ path: join(out, 'phone-context-lost.png') });
  check(refused && failureOk(f, /lost its picture/) && /could not be made again/.test(f.text) && /"level_index":\s*0\b/.test(kept),
        `a context that cannot be made again stops the game with a message, the save kept ("${f.title}: ${f.text}")`);
  await touchPage.close();
  await phone.close();

  // 7. The loading screen, and every way the game can stop, on the phone (its service worker and
  // HTTP cache bypassed, so each load meets the server's faults).
  {
    const { context, page } = await phonePage('phone failures');
    await page.setBypassServiceWorker(true);
    await page.setCacheEnabled(false);
    faults.set('brushline.data', 'hold');
    await page.goto(base);
    const total = gameFiles.reduce((n, f) => n + fileSize(f), 0);
    const arrived = fileSize('brushline.js') + fileSize('brushline.wasm') + (fileSize('brushline.data') >> 1);
    const reached = await page.waitForFunction((n) => window.brushline && window.brushline.loaded === n,
                                               { timeout: 60000, polling: 50 }, arrived).then(() => true, () => false);
    const bar = await page.evaluate(() => {
      const st = (id) => getComputedStyle(document.getElementById(id));
      return { total: window.brushline.total, percent: Number(document.getElementById('bar').getAttribute('aria-valuenow')),
               width: document.getElementById('fill').style.width, status: document.getElementById('status').textContent,
               text: st('status').color, title: st('title').color, back: st('loading').backgroundColor };
    });
    await page.screenshot({ path: join(out, 'phone-loading.png') });
    const ratio = Math.min(contrast(bar.text, bar.back), contrast(bar.title, bar.back));
    const share = Math.floor(100 * arrived / total);
    check(ratio >= 4.5, `the loading screen is readable (contrast ${ratio.toFixed(1)}:1)`);
    check(reached && bar.total === total && bar.percent === share && bar.width === share + '%',
          `with ${arrived} of ${total} bytes arrived the bar stands at ${bar.percent} % (expected ${share} %: "${bar.status}")`);
    faults.delete('brushline.data');
    release();
    const home = await waitLine(page, interactive, 60000);
    await sleep(1500);  // the home screen's buttons come in
    await page.screenshot({ path: join(out, 'phone-home.png') });
    check(home && !(await page.evaluate(() => window.brushline.failure)), 'once the rest arrives the game reaches its home screen');

    // A crash inside a frame, as a trap of the module would be.
    // (From a script of the page's own: an error thrown by the test's evaluated code would reach
    // the page only as "Script error.")
    await page.addScriptTag({ content: `{
      const raf = window.requestAnimationFrame;
      window.requestAnimationFrame = (cb) => raf.call(window, () => {
        window.requestAnimationFrame = raf;
        throw new WebAssembly.RuntimeError('unreachable');
      });
    }` });
    let f = await failureOf(page, 10000);
    await page.screenshot({ path: join(out, 'phone-failure-crash.png') });
    check(failureOk(f, /stopped/) && /unreachable/.test(f.text), `a crash shows a message with a reload button ("${f.title}: ${f.text}")`);

    const cases = [
      { what: 'options the game refuses', query: '?args=' + encodeURIComponent('--play-level 12x'),
        title: /could not start/, text: /--play-level/, shot: 'phone-failure-options.png' },
      { what: 'a module the browser refuses', fault: ['brushline.wasm', 'corrupt'], title: /cannot run/, text: /WebAssembly/ },
      { what: 'a download that breaks off', fault: ['brushline.data', 'break'], title: /could not be downloaded/,
        text: /brushline\.data/, shot: 'phone-failure-download.png', reload: true },
      { what: 'the page opened from a file', url: 'file://' + join(site, 'index.html'), title: /web server/, text: /server/ },
    ];
    for (const c of cases) {
      if (c.fault) faults.set(...c.fault);
      await page.goto(c.url || base + (c.query || ''));
      f = await failureOf(page);
      if (c.fault) faults.delete(c.fault[0]);
      if (c.shot) await page.screenshot({ path: join(out, c.shot) });
      check(failureOk(f, c.title) && c.text.test(f.text), `${c.what} shows a message with a reload button ("${f.title}: ${f.text}")`);
      if (c.reload) {
        await Promise.all([page.waitForNavigation(), page.tap('#reload')]);
        check(await waitLine(page, interactive, 60000), 'its reload button starts the game once the network is back');
      }
    }
    await context.close();
  }

  // 8. Installable, and playable offline once the service worker holds the game. A first visit in
  // a fresh profile gives the cold start; the installability check needs the browser's own
  // profile (not a private one), where the service worker of part 3 already keeps the game.
  {
    const timed = async (page, go) => {
      const t0 = Date.now();
      await go();
      const ok = await waitLine(page, interactive, 120000);
      return ok ? Date.now() - t0 : -1;
    };
    const fresh = await phonePage('phone cold');
    let bytes = sentBytes;
    const cold = await timed(fresh.page, () => fresh.page.goto(base));
    const coldBytes = sentBytes - bytes;
    await fresh.context.close();
    const page = watch(await browser.newPage(), 'phone offline');
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
    await page.goto(base);
    await waitLine(page, interactive, 120000);
    const worker = await page.evaluate(async () => {
      const reg = await navigator.serviceWorker.ready;
      for (let i = 0; i < 100 && !navigator.serviceWorker.controller; i++) await new Promise((ok) => setTimeout(ok, 100));
      return { active: !!reg.active, controlled: !!navigator.serviceWorker.controller, caches: await caches.keys() };
    });
    const cdp = await page.createCDPSession();
    const installability = await cdp.send('Page.getInstallabilityErrors');
    const manifest = await cdp.send('Page.getAppManifest');
    console.log('installability: ' + JSON.stringify(installability));
    check(installability.installabilityErrors.length === 0 && manifest.errors.length === 0,
          `the page is installable (${installability.installabilityErrors.map((e) => e.errorId).join(', ') || 'no errors'})`);
    const version = readFileSync(join(site, 'version.txt'), 'utf8').trim();
    check(worker.active && worker.controlled && JSON.stringify(worker.caches) === JSON.stringify(['brushline-' + version]),
          `a service worker holds this version (${worker.caches.join(' ')})`);
    bytes = sentBytes;
    const warm = await timed(page, () => page.reload());
    const warmBytes = sentBytes - bytes;
    offline = true;
    const away = await timed(page, () => page.reload());
    await sleep(1500);
    await page.screenshot({ path: join(out, 'phone-offline-home.png') });
    const stopped = await page.evaluate(() => window.brushline.failure);
    offline = false;
    console.log(`time to the interactive home: cold ${cold} ms (${coldBytes} bytes from the server), ` +
                `warm ${warm} ms (${warmBytes} bytes), offline ${away} ms`);
    check(away > 0 && !stopped, 'with the server gone a reload reaches the home screen from the offline copy');
    await page.close();
  }

  // 9. A phone without WebGL: the software picture fills the whole canvas and a tap on the play
  // button, found from the layout, opens the level.
  {
    const { context, page } = await phonePage('phone without WebGL');
    await page.evaluateOnNewDocument(() => {
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return /webgl/i.test(kind) ? null : getContext.call(this, kind, ...rest);
      };
    });
    await page.goto(base);
    const home = await waitLine(page, interactive, 60000);
    await sleep(1500);
    // The share of opaque pixels in each quarter of the canvas: a picture drawn into a corner
    // leaves the others empty.
    const cover = await page.evaluate(() => {
      const c = document.getElementById('canvas'), g = c.getContext('2d');
      const shares = [];
      for (const [qx, qy] of [[0, 0], [1, 0], [0, 1], [1, 1]]) {
        const w = c.width >> 1, h = c.height >> 1;
        const px = g.getImageData(qx * w, qy * h, w, h).data;
        let opaque = 0;
        for (let i = 3; i < px.length; i += 4) if (px[i] === 255) opaque++;
        shares.push(+(opaque / (w * h)).toFixed(3));
      }
      return { shares, width: c.width, height: c.height };
    });
    await page.screenshot({ path: join(out, 'phone-no-webgl-home.png') });
    const software = await hasLine(page, /RENDER: software renderer/);
    const box = await (await page.$('#canvas')).boundingBox();
    await page.touchscreen.tap(...(await buttonsOf(page, 'Home', box))['Play Button']);
    const played = await waitLine(page, /playing level 0/, 20000);
    check(home && software && cover.shares.every((v) => v > 0.99) && played,
          `without WebGL the software picture fills the canvas (opaque share of its quarters ${cover.shares.join(' ')}, ` +
          `${cover.width}x${cover.height}) and a tap on the play button opens level 0 (${played})`);
    await context.close();
  }

  // 10. The picture itself, on three shapes of screen: the home screen in the browser against the
  // native game's, in a window of the canvas's size in device pixels (so the same logical screen
  // at the same real size).
  if (native) {
    const shapes = [
      { name: 'phone 360x640 at DPR 2', width: 360, height: 640, dpr: 2, touch: true },
      { name: 'phone 390x844 at DPR 3', width: 390, height: 844, dpr: 3, touch: true },
      { name: 'desktop 1280x800', width: 1280, height: 800, dpr: 1, touch: false },
    ];
    for (const shape of shapes) {
      const context = await browser.createBrowserContext();
      const page = watch(await context.newPage(), shape.name);
      await page.setViewport({ width: shape.width, height: shape.height, deviceScaleFactor: shape.dpr,
                               hasTouch: shape.touch, isMobile: shape.touch });
      await page.goto(base);
      const home = await waitLine(page, /UI: Home takes presses/, 60000);
      // The home takes presses from its first frame: the native run below is shot at its frame
      // 200 (3.33 s in), and PLAY's pulse and the painter's idle are nearly where they are then
      // (the page's screenshot takes about a tenth of a second more).
      await sleep(3200);
      const box = await (await page.$('#canvas')).boundingBox();
      const web = await page.screenshot({ clip: box });
      await context.close();
      const w = Math.round(box.width * shape.dpr), h = Math.round(box.height * shape.dpr);
      const data = mkdtempSync(join(tmpdir(), 'brushline-native-'));
      const shot = join(data, 'home.png');
      let nativePng = null;
      try {
        const r = spawnSync(native, ['--headless', '--window', `${w}x${h}`, '--frames', '200',
                                     '--screenshot', `200:${shot}`, '--data-dir', data],
                            { env: { ...process.env, SDL_AUDIODRIVER: 'dummy' }, encoding: 'utf8' });
        if (r.status === 0 && existsSync(shot)) nativePng = readFileSync(shot);
        else console.log(`  native ${w}x${h}: exit ${r.status}: ${(r.stderr || '').slice(-400)}`);
      } finally { rmSync(data, { recursive: true, force: true }); }
      const tag = `${shape.width}x${shape.height}-dpr${shape.dpr}`;
      (await import('node:fs')).writeFileSync(join(out, `compare-${tag}-web.png`), web);
      if (nativePng) (await import('node:fs')).writeFileSync(join(out, `compare-${tag}-native.png`), nativePng);
      const d = nativePng ? await pictureDifference(web, nativePng, kTolerance) : { share: -1, a: '?', b: 'none' };
      check(home && d.share >= 0 && d.share <= kDifferingShare,
            `on the ${shape.name} the home screen looks as the native game's at ${w}x${h} ` +
            `(${(100 * d.share).toFixed(2)} % of the pixels differ by more than ${kTolerance}; ${d.a} against ${d.b})`);
    }
  }
} catch (e) {
  check(false, 'the browser test ran to its end: ' + (e && e.stack || e));
} finally {
  await browser.close();
  server.close();
  rmSync(profileRoot, { recursive: true, force: true });
}
console.log(`screenshots in ${out}`);
console.log(`${passes} passed, ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
