// The gallery's IMPORT in the browser, as a player uses it: in the gallery's My pictures, IMPORT
// opens the browser's file picker; a picture the importer refuses says why on the screen, one it
// takes shows as a card at once, and after a reload the picture is still a level (the page kept
// it in IndexedDB). Screenshots go to --out.
//
//   node tests/web/gallery-import.mjs --site build/web/site --content content --out DIR
//
// Chromium is /usr/bin/chromium, or the one named by BRUSHLINE_CHROMIUM.
import { createServer } from 'node:http';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import puppeteer from 'puppeteer-core';

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}
const site = resolve(option('--site', 'build/web/site'));
const content = resolve(option('--content', 'content'));
const out = resolve(option('--out', 'build/web-shots'));
const chromium = process.env.BRUSHLINE_CHROMIUM || '/usr/bin/chromium';
mkdirSync(out, { recursive: true });

let failures = 0;
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures += 1;
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.png': 'image/png',
                '.webmanifest': 'application/manifest+json' };
const server = createServer((req, res) => {
  const path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
  const file = normalize(join(site, path === '/' ? 'index.html' : path));
  if (!file.startsWith(site + sep) || !existsSync(file)) { res.writeHead(404); res.end(); return; }
  res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream',
                       'Cache-Control': 'no-cache' });
  res.end(readFileSync(file));
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const base = `http://127.0.0.1:${server.address().port}/`;

const work = mkdtempSync(join(tmpdir(), 'brushline-import-'));
const pear = join(work, 'green-pear.svg'), words = join(work, 'hello.svg');
writeFileSync(pear, `<svg viewBox="0 0 72 72" xmlns="http://www.w3.org/2000/svg">
  <g id="color"><rect x="10" y="30" width="52" height="30" fill="#6BCB77"/>
    <circle cx="36" cy="20" r="12" fill="#FFD93D"/></g>
  <g id="line"><rect x="10" y="30" width="52" height="30" fill="none" stroke="#000" stroke-width="2"/>
    <circle cx="36" cy="20" r="12" fill="none" stroke="#000" stroke-width="2"/></g></svg>`);
writeFileSync(words, `<svg viewBox="0 0 72 72" xmlns="http://www.w3.org/2000/svg">
  <rect x="10" y="30" width="52" height="30" fill="#6BCB77"/><text x="10" y="20">Hi</text></svg>`);

const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
              '--disable-background-networking', '--disable-component-update', '--disable-sync',
              '--no-first-run', '--mute-audio'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: chromium, args,
                                         userDataDir: join(work, 'profile'),
                                         defaultViewport: { width: 540, height: 960 } });
const page = await browser.newPage();
page.on('console', (m) => { if (/GALLERY|IMPORT|error/i.test(m.text())) console.log('  [page] ' + m.text()); });
page.on('pageerror', (e) => console.log(`  [page error] ${e && e.stack || e}`));
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
const waitLine = (pattern, timeout = 120000) =>
  page.waitForFunction((p) => window.brushline.lines.some((l) => new RegExp(p).test(l)),
                       { timeout, polling: 100 }, pattern.source).then(() => true, () => false);

// Where the gallery's My pictures heading is once the list is scrolled to its end: the layout of
// the list (logical 1080 x 1920 units; the page shows them at half size) for the shipped levels.
const shipped = readdirSync(join(content, 'Game/Levels')).filter((f) => /^Level_\d+\.json$/.test(f)).length;
let top = 30;
for (let first = 0; first < shipped; first += 12) top += 160 + Math.ceil(Math.min(12, shipped - first) / 3) * 430;
const listHeight = (pictures) => top + 160 + (pictures ? Math.ceil(pictures / 3) * 430 : 280) + 60;
const viewport = 1920 - 250;
async function toTheEnd(pictures) {
  const offset = Math.max(0, listHeight(pictures) - viewport);
  // Each drag moves the list 1280 units and ends held still, so it does not glide on.
  for (let moved = 0; moved < offset; moved += 1280) {
    await page.mouse.move(270, 850);
    await page.mouse.down();
    for (let y = 840; y >= 210; y -= 10) { await page.mouse.move(270, y); await sleep(16); }
    await sleep(150);
    await page.mouse.up();
    await sleep(200);
  }
  await sleep(800);
  const headingY = 250 + top - offset + 75;
  return { x: (1020 - 130) / 2, y: headingY / 2 };
}
async function pick(file, at) {
  const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 20000 }),
                                       page.mouse.click(at.x, at.y)]);
  await chooser.accept([file]);
}

try {
  await page.goto(base);
  check(await waitLine(/UI: Home takes presses/, 600000), 'the home screen takes presses');
  await page.mouse.click(50, 50);
  check(await waitLine(/UI: Gallery takes presses/), 'the gallery button opens the gallery');
  let importAt = await toTheEnd(0);
  await pick(words, importAt);
  check(await waitLine(/GALLERY: hello\.svg was not imported: .*text/), 'a picture with text is refused, saying why');
  await page.screenshot({ path: join(out, 'gallery-import-refused.png') });
  await pick(pear, importAt);
  check(await waitLine(/GALLERY: Green pear is in My pictures/), 'IMPORT takes a flat-colour picture');
  await sleep(1000);
  await page.screenshot({ path: join(out, 'gallery-import.png') });
  const saved = await page.evaluate(() => window.brushline.saved);
  await page.waitForFunction((n) => window.brushline.saved > n, { timeout: 20000 }, saved)
    .catch(() => {});
  await sleep(1000);
  await page.reload();
  check(await waitLine(/UI: Home takes presses/, 600000), 'the reloaded game starts');
  check(await waitLine(new RegExp(`Created LevelsContainer with ${shipped + 1} levels`)),
        'after a reload the picture is still a level');
  check(!(await page.evaluate(() => window.brushline.lines.some((l) => /IMPORT: pictures/.test(l)))),
        'and it is not imported again');
  await page.mouse.click(50, 50);
  check(await waitLine(new RegExp(`GALLERY: ${shipped + 1} levels`)), 'the gallery lists it');
  await toTheEnd(1);
  await page.screenshot({ path: join(out, 'gallery-import-reloaded.png') });
} finally {
  await browser.close();
  server.close();
  rmSync(work, { recursive: true, force: true });
}
console.log(failures ? `gallery-import: ${failures} check(s) failed` : 'gallery-import: every check passed');
process.exit(failures ? 1 : 0);
