// Plays the browser build in headless Chromium, served from 127.0.0.1:
//   1. --autoplay=careful in the page prints the same per-level results as the native build's;
//   2. level 0 painted with real mouse drags over the canvas is won (screenshots of the level in
//      play and of the win);
//   3. the save written by that win is there again after the page is reloaded.
//
//   node tests/web/browser-test.mjs --site build/web --native build/default/brushline --out DIR
//
// Chromium is /usr/bin/chromium, or the one named by BRUSHLINE_CHROMIUM.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, existsSync, mkdirSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import puppeteer from 'puppeteer-core';

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}
const site = resolve(option('--site', 'build/web'));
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
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream' };
const server = createServer((req, res) => {
  const path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
  const file = normalize(join(site, path === '/' ? 'index.html' : path));
  if (!file.startsWith(site + sep) || !existsSync(file)) { res.writeHead(404); res.end(); return; }
  res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream',
                       'Cache-Control': 'no-store' });
  res.end(readFileSync(file));
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const base = `http://127.0.0.1:${server.address().port}/`;

// --- The browser ---------------------------------------------------------------------------------
const profile = mkdtempSync(join(tmpdir(), 'brushline-chromium-'));
const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
              '--disable-background-networking', '--disable-component-update', '--disable-sync',
              '--disable-quic', '--no-first-run', '--mute-audio', '--autoplay-policy=no-user-gesture-required'];
if (process.getuid?.() === 0) args.push('--no-sandbox');  // Chromium refuses to start as root otherwise
const browser = await puppeteer.launch({ executablePath: chromium, args, userDataDir: profile,
                                         defaultViewport: { width: 540, height: 960 } });

async function open(page, query, until) {
  await page.goto(base + (query ? '?args=' + encodeURIComponent(query) : ''));
  await page.waitForFunction(until, { timeout: 600000, polling: 250 });
}
const results = (lines) => lines.filter((l) => /stars/.test(l) && !l.startsWith('['));

try {
  // 1. Autoplay matches the native build.
  if (native) {
    const page = await browser.newPage();
    const started = Date.now();
    // Its saves stay in memory (outside the persistent folder), so part 2 starts fresh.
    await open(page, '--autoplay=careful --data-dir /tmp/autoplay',
               () => window.brushline && window.brushline.exitCode !== null);
    const seconds = ((Date.now() - started) / 1000).toFixed(1);
    const web = await page.evaluate(() => window.brushline.lines);
    const data = mkdtempSync(join(tmpdir(), 'brushline-native-'));
    let nativeOut = '';
    try {
      const r = spawnSync(native, ['--autoplay=careful', '--data-dir', data],
                          { env: { ...process.env, SDL_AUDIODRIVER: 'dummy' }, encoding: 'utf8',
                            stdio: ['ignore', 'pipe', 'pipe'], maxBuffer: 64 << 20 });
      nativeOut = (r.stdout || '') + (r.stderr || '');
    } finally { rmSync(data, { recursive: true, force: true }); }
    const a = results(web), b = results(nativeOut.split('\n'));
    console.log(`browser autoplay: ${seconds} s, ${a.length} result lines`);
    for (const l of a) console.log('  ' + l);
    check(a.length > 0 && JSON.stringify(a) === JSON.stringify(b),
          'the browser autoplay prints the native autoplay\'s per-level results');
    if (JSON.stringify(a) !== JSON.stringify(b)) console.log('native:\n  ' + b.join('\n  '));
    await page.close();
  }

  // 2. Level 0 painted with mouse drags, from the start of a fresh save.
  const page = await browser.newPage();
  await open(page, '', () => window.brushline && window.brushline.lines.some((l) => /Created LevelsContainer/.test(l)));
  const box = await (await page.$('#canvas')).boundingBox();
  const scale = box.width / 1080;  // logical screen pixels to page pixels
  // The home screen: once it has come in, its play button (330 logical pixels above the bottom).
  await new Promise((ok) => setTimeout(ok, 1500));
  await page.screenshot({ path: join(out, 'web-home.png') });
  await page.mouse.click(box.x + 540 * scale, box.y + box.height - 330 * scale);
  await page.waitForFunction(() => window.brushline.lines.some((l) => /playing level 0/.test(l)),
                             { timeout: 20000 });
  await new Promise((ok) => setTimeout(ok, 500));
  // The finger that paints an art-frame point of the level (the 9:16 framing: 1600 logical
  // pixels a world unit, camera at y = -0.25, brush 200 pixels above the finger).
  const finger = ([ax, ay]) => {
    const wx = (ax - 256) * 0.4 / 512, wy = -0.1 - (ay - 256) * 0.4 / 512;
    return [box.x + (540 + wx * 1600) * scale, box.y + (box.height / scale / 2 - (wy + 0.25) * 1600 + 200) * scale];
  };
  const level = JSON.parse(readFileSync(join(content, 'Game/Levels/Level_0.json'), 'utf8'));
  const frame = () => page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => ok())));
  for (const [s, stage] of level.stages.entries()) {
    const path = stage.sweep.map(finger);
    await page.mouse.move(...path[0]);
    await page.mouse.down();
    let last = path[0];
    for (const p of path) {
      const steps = Math.max(1, Math.ceil(Math.hypot(p[0] - last[0], p[1] - last[1]) / (18 * scale)));
      for (let i = 1; i <= steps; i++) {
        await page.mouse.move(last[0] + (p[0] - last[0]) * i / steps, last[1] + (p[1] - last[1]) * i / steps);
        await frame();
      }
      last = p;
    }
    for (let i = 0; i < 10; i++) await frame();
    if (s === 0) await page.screenshot({ path: join(out, 'web-level0-in-play.png') });
    await page.mouse.up();
    await new Promise((ok) => setTimeout(ok, 1500));
  }
  await page.waitForFunction(() => window.brushline.lines.some((l) => /won, stars/.test(l)),
                             { timeout: 20000 }).catch(() => {});
  const won = await page.evaluate(() => window.brushline.lines.find((l) => /won, stars/.test(l)) || '');
  check(/won, stars [123]/.test(won), 'level 0 painted with mouse drags is won (' + won.trim() + ')');
  await new Promise((ok) => setTimeout(ok, 1000));  // the end picture rises over the rosette
  await page.screenshot({ path: join(out, 'web-level0-won.png') });
  await page.waitForFunction(() => window.brushline.saved > 0, { timeout: 10000 }).catch(() => {});
  const before = await page.evaluate(() => window.Module.FS.readFile('/data/prefs.json', { encoding: 'utf8' }));
  check(/"level_index":\s*0\b/.test(before), 'the win is saved: ' + before.replace(/\s+/g, ' '));

  // 3. The save outlives a reload.
  await page.reload();
  await page.waitForFunction(() => window.brushline && window.brushline.lines.some((l) => /Created LevelsContainer/.test(l)),
                             { timeout: 60000 });
  const after = await page.evaluate(() => window.Module.FS.readFile('/data/prefs.json', { encoding: 'utf8' }));
  check(/"level_index":\s*0\b/.test(after), 'after a reload the save still holds the win');
  await page.close();
} catch (e) {
  check(false, 'the browser test ran to its end: ' + (e && e.stack || e));
} finally {
  await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
console.log(`screenshots in ${out}`);
console.log(`${passes} passed, ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
