// Start-up side by side, in one run: the time from launch until the window is mapped, for the
// shipped build, KeePassXC and WebKitGTK's MiniBrowser showing the same page files over local
// http; the time from launch until the user's cards are on screen, for the application and
// MiniBrowser; and the memory (PSS) of every process of each, once the cards are shown. Medians of
// several runs, with ratios against the peers: the headline is Quillbox's launch → cards on screen
// against KeePassXC's launch → window mapped, what each shows its user first.
//
// "Cards on screen" is decided by this benchmark, not by the application: every stored card is in
// the list with its icons drawn, the document's fonts have loaded, and two frames have been shown
// since. The clock starts here, just before the program is launched, and stops at that moment as
// the page's own clock (the same system clock) reads it. The application's probe can first look
// once the page has loaded; cards already shown by then count from that look, so the application's
// figure is an upper bound (MiniBrowser's reporter looks from the start of the document). "Of which
// in the page" is the part from the start of the page's navigation, by the page's clock alone.
//
// usage (after bench/setup.sh):
//   scripts/headless.sh '-screen 0 1280x1024x24' node bench/compare-startup.mjs [runs]
// GSK_RENDERER=cairo in the environment measures GTK's cairo renderer instead of its default.
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, mkdirSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, extname, join, normalize } from 'node:path';

const root = new URL('..', import.meta.url).pathname;
const runs = Number(process.argv[2] ?? 5);
// The builds bench/setup.sh makes, unless named otherwise.
const shipped = process.env.QUILLBOX_SHIPPED_BINARY ?? join(root, 'build/release/quillbox');
const probing = process.env.QUILLBOX_BINARY ?? join(root, 'build/test/quillbox');
const pageDir = join(dirname(shipped), 'page');
const miniBrowser = '/usr/lib/x86_64-linux-gnu/webkitgtk-6.0/MiniBrowser';
const records = 30;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

function freshHome() {
  const home = mkdtempSync(join(tmpdir(), 'quillbox-bench-'));
  for (const dir of ['data', 'config', 'cache', 'Documents']) mkdirSync(join(home, dir));
  writeFileSync(join(home, 'config', 'user-dirs.dirs'), 'XDG_DOCUMENTS_DIR="$HOME/Documents"\n');
  return home;
}

// An engine helper may still be closing its shader cache as its program ends; what cannot go yet
// stays in the temporary folder rather than ending the benchmark.
function removeHome(home) {
  try {
    rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  } catch {
    // Left for the system's temporary-folder cleaning.
  }
}

function environment(home) {
  return { ...process.env, HOME: home, XDG_DATA_HOME: join(home, 'data'), XDG_CONFIG_HOME: join(home, 'config'), XDG_CACHE_HOME: join(home, 'cache') };
}

function visibleWindow(pid) {
  const found = spawnSync('xdotool', ['search', '--onlyvisible', '--pid', String(pid)], { encoding: 'utf8' });
  return found.stdout.trim().split('\n').filter(Boolean)[0] ?? null;
}

// Thirty seconds by the clock: each look asks the X server through a new process, which takes far
// longer than the pause between looks on a loaded machine.
async function untilMapped(child, started) {
  while (performance.now() - started < 30000) {
    if (visibleWindow(child.pid)) return performance.now() - started;
    if (child.exitCode !== null || child.signalCode !== null) break;
    await sleep(5);
  }
  throw new Error(`no window from ${child.spawnfile} (process ${child.pid}, exit ${child.exitCode ?? child.signalCode})`);
}

function descendants(pid) {
  const children = [];
  for (const task of readdirSync(`/proc/${pid}/task`, { withFileTypes: false })) {
    const listed = readFileSync(`/proc/${pid}/task/${task}/children`, 'utf8').trim();
    for (const child of listed ? listed.split(' ').map(Number) : []) children.push(child, ...descendants(child));
  }
  return children;
}

// Proportional set size of the process and everything it started, in MiB.
function pssMiB(pid) {
  let kib = 0;
  for (const member of [pid, ...descendants(pid)]) {
    try {
      const match = /^Pss:\s+(\d+)/m.exec(readFileSync(`/proc/${member}/smaps_rollup`, 'utf8'));
      if (match) kib += Number(match[1]);
    } catch {
      // A process that ended meanwhile adds nothing.
    }
  }
  return kib / 1024;
}

async function end(child) {
  const ended = new Promise((resolve) => child.once('exit', resolve));
  child.kill('SIGTERM');
  await Promise.race([ended, sleep(10000).then(() => child.kill('SIGKILL'))]);
}

const storedRecords = JSON.stringify(
  Array.from({ length: records }, (_, i) => ({ service: `Service ${i}`, id: `user${i}@example.com`, pass: '', memo: '' })),
);

// Waits, in the page, until the stored cards are on screen, and answers with that moment in
// milliseconds since the epoch and since the page's navigation began (the page's own share).
const cardsShownScript = `new Promise((resolve) => {
  const shown = () => {
    const cards = document.querySelectorAll('#list [id^="card-"]');
    return cards.length === ${records} && [...cards].every((card) => card.querySelector('svg') && !card.querySelector('i[data-lucide]'));
  };
  const twoFramesLater = () =>
    requestAnimationFrame(() => requestAnimationFrame(() => {
      const now = performance.now();
      resolve({ at: performance.timeOrigin + now, sinceNavigation: now });
    }));
  const look = () => {
    if (shown()) document.fonts.ready.then(twoFramesLater);
    else setTimeout(look, 5);
  };
  look();
})`;

async function quillboxRun() {
  const home = freshHome();
  try {
    // The list is put in place by a first run, so the measured start shows cards like a user's.
    const seed = spawn(probing, [`--probe-script=localStorage.setItem('accounts', ${JSON.stringify(storedRecords)}); 'seeded'`], { env: environment(home), stdio: ['ignore', 'pipe', 'ignore'] });
    await new Promise((resolve) => seed.stdout.on('data', (chunk) => String(chunk).includes('probe-') && resolve()));
    await end(seed);

    let started = performance.now();
    const shippedChild = spawn(shipped, [], { env: environment(home), stdio: 'ignore' });
    const mapped = await untilMapped(shippedChild, started);
    await end(shippedChild);

    const launchedAt = Date.now();
    started = performance.now();
    // The probe waits in the page for the cards.
    const probed = spawn(probing, [`--probe-await-script=${cardsShownScript}`], { env: environment(home), stdio: ['ignore', 'pipe', 'ignore'] });
    const line = await new Promise((resolve) => {
      let out = '';
      probed.stdout.on('data', (chunk) => {
        out += chunk;
        const found = out.split('\n').find((text) => text.startsWith('probe-'));
        if (found) resolve(found);
      });
      probed.once('exit', () => resolve('probe-missing: the program ended first'));
    });
    const shown = line.startsWith('probe-result: ') ? JSON.parse(line.slice('probe-result: '.length)) : null;
    const cardsShown = shown === null ? null : shown.at - launchedAt;
    const pageShare = shown === null ? null : shown.sinceNavigation;
    await sleep(2000);
    const memory = pssMiB(probed.pid);
    await end(probed);
    return { mapped, cardsShown, pageShare, memory };
  } finally {
    removeHome(home);
  }
}

// The staged page files over local http. index.html gets the one thing added for the
// measurement, ahead of the page's own scripts: the same stored list, and a reporter that posts
// the moment the cards are on screen back.
async function servePage(reports) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.svg': 'image/svg+xml', '.png': 'image/png' };
  const reporter = `<script>localStorage.setItem('accounts', ${JSON.stringify(storedRecords)});
    (${cardsShownScript}).then((shown) => fetch('/report?at=' + shown.at + '&page=' + shown.sinceNavigation));</script>`;
  const server = createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    if (url.pathname === '/report') {
      reports.push({ at: Number(url.searchParams.get('at')), sinceNavigation: Number(url.searchParams.get('page')) });
      response.end();
      return;
    }
    const file = join(pageDir, normalize(url.pathname === '/' ? '/index.html' : url.pathname));
    try {
      let body = readFileSync(file);
      if (file.endsWith('index.html')) body = Buffer.from(String(body).replace('<head>', `<head>${reporter}`));
      response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return server;
}

async function miniBrowserRun(server, reports) {
  const home = freshHome();
  try {
    const address = `http://127.0.0.1:${server.address().port}/`;
    const launchedAt = Date.now();
    const started = performance.now();
    const child = spawn(miniBrowser, [address], { env: environment(home), stdio: 'ignore' });
    const mapped = await untilMapped(child, started);
    while (reports.length === 0 && performance.now() - started < 60000) await sleep(10);
    // A page that never reported within the minute counts as not measured.
    const shown = reports.shift() ?? null;
    await sleep(2000);
    const memory = pssMiB(child.pid);
    await end(child);
    reports.length = 0;
    return { mapped, cardsShown: shown && shown.at - launchedAt, pageShare: shown && shown.sinceNavigation, memory };
  } finally {
    removeHome(home);
  }
}

async function keepassxcRun() {
  const home = freshHome();
  try {
    const started = performance.now();
    const child = spawn('keepassxc', [], { env: environment(home), stdio: 'ignore' });
    const mapped = await untilMapped(child, started);
    await end(child);
    return { mapped };
  } finally {
    removeHome(home);
  }
}

const results = { quillbox: [], minibrowser: [], keepassxc: [] };
const reports = [];
const server = await servePage(reports);
// A program that ends before its window shows (on a loaded machine a peer now and then fails to
// start) is started again, up to three times, and said so on standard error.
async function measured(name, run) {
  for (let attempt = 1; ; attempt++) {
    try {
      return await run();
    } catch (error) {
      if (attempt === 3) throw error;
      console.error(`${name}: ${error.message}; starting it again`);
    }
  }
}

for (let run = 0; run < runs; run++) {
  // Interleaved, so a slower stretch of the machine falls on every program alike.
  results.quillbox.push(await measured('quillbox', quillboxRun));
  results.minibrowser.push(await measured('minibrowser', () => miniBrowserRun(server, reports)));
  results.keepassxc.push(await measured('keepassxc', keepassxcRun));
}
server.close();

const summary = (list, key) => {
  const measured = list.map((entry) => entry[key]).filter((value) => value !== null && value !== undefined);
  return measured.length ? median(measured) : null;
};
const rows = [];
for (const [name, list] of Object.entries(results)) {
  rows.push({
    program: name,
    mapped: summary(list, 'mapped'),
    cardsShown: summary(list, 'cardsShown'),
    pageShare: summary(list, 'pageShare'),
    memory: summary(list, 'memory'),
  });
}
const [quillbox, minibrowser, keepassxc] = rows;
const ratio = (a, b) => (a !== null && b ? (a / b).toFixed(2) : '-');
const show = (value, unit) => (value === null ? '-' : `${Math.round(value)} ${unit}`);
console.log(`GSK_RENDERER=${process.env.GSK_RENDERER ?? '(default)'}, ${runs} runs, medians, ${records} records`);
console.log(`| program | window mapped | ${records} cards on screen | of which in the page | PSS |`);
console.log('|---|---|---|---|---|');
for (const row of rows) {
  console.log(`| ${row.program} | ${show(row.mapped, 'ms')} | ${show(row.cardsShown, 'ms')} | ${show(row.pageShare, 'ms')} | ${show(row.memory, 'MiB')} |`);
}
console.log(`Quillbox cards on screen / KeePassXC window mapped: ${ratio(quillbox.cardsShown, keepassxc.mapped)}`);
console.log(`Quillbox / KeePassXC, window mapped: ${ratio(quillbox.mapped, keepassxc.mapped)}`);
console.log(`Quillbox / MiniBrowser, window mapped: ${ratio(quillbox.mapped, minibrowser.mapped)}; cards on screen: ${ratio(quillbox.cardsShown, minibrowser.cardsShown)}; PSS: ${ratio(quillbox.memory, minibrowser.memory)}`);
