// Start-up side by side, in one run: the shipped build, the engine's floor (bench/engine-floor.c: a
// GTK 4 window with one WebKitGTK 6.0 view showing a one-line page, drawn as the application draws)
// and two peers, KeePassXC and GNOME Secrets. For each: the time from launch until its window is
// mapped; for the application and the floor, the time from launch until their content is on screen;
// and the memory (PSS) of every process of each, 4 s after launch. Medians of several runs, with
// every ratio and the goals: the cards on screen within 1.15× the floor's content on screen, and the
// PSS within 1.1× the floor's.
//
// "Cards on screen" is decided by this benchmark, not by the application: every stored card is in
// the list with its icons drawn, the document's fonts have loaded, and two frames have been shown
// since. The floor's page stamps two frames after its load. The clock starts here, just before the
// program is launched, and stops at that moment as the page's own clock (the same system clock)
// reads it. The application's probe can first look once the page has loaded; cards already shown
// by then count from that look, so the application's figure is an upper bound. "Of which in the
// page" is the part from the start of the page's navigation, by the page's clock alone.
//
// The window is looked for from outside (a new xdotool process every few milliseconds), which takes
// processor time from the program measured; the content-on-screen runs are made without looking.
//
// usage (after bench/setup.sh):
//   scripts/headless.sh '-screen 0 1280x1024x24' node bench/compare-startup.mjs [runs]
// GSK_RENDERER=cairo in the environment measures GTK's cairo renderer instead of its default.
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, mkdirSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const root = new URL('..', import.meta.url).pathname;
const runs = Number(process.argv[2] ?? 7);
// The builds bench/setup.sh makes, unless named otherwise.
const shipped = process.env.QUILLBOX_SHIPPED_BINARY ?? join(root, 'build/release/quillbox');
const probing = process.env.QUILLBOX_BINARY ?? join(root, 'build/test/quillbox');
const floor = process.env.QUILLBOX_FLOOR_BINARY ?? join(root, 'build/bench/engine-floor');
const records = 30;
const MEMORY_AT_MS = 4000;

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

// The first line of the child's standard output that starts with `prefix`.
function outputLine(child, prefix) {
  return new Promise((resolve) => {
    let out = '';
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const found = out.split('\n').find((text) => text.startsWith(prefix));
      if (found) resolve(found);
    });
    child.once('exit', () => resolve(null));
  });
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

// The PSS once MEMORY_AT_MS have gone by since the launch, and at least a second after what the
// program shows first is on screen (on a loaded machine that can come later than MEMORY_AT_MS).
async function memoryAfterLaunch(child, started) {
  const shownFor = performance.now() - started;
  await sleep(Math.max(1000, MEMORY_AT_MS - shownFor));
  return pssMiB(child.pid);
}

async function end(child) {
  if (child.exitCode !== null || child.signalCode !== null) return;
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

// A program whose window is looked for: launch → window mapped, and unless told otherwise its PSS.
async function mappedRun(command, home, { withMemory = true } = {}) {
  const started = performance.now();
  const child = spawn(command, [], { env: environment(home), stdio: 'ignore' });
  try {
    const mapped = await untilMapped(child, started);
    return withMemory ? { mapped, memory: await memoryAfterLaunch(child, started) } : { mapped };
  } finally {
    await end(child);
  }
}

async function quillboxRun() {
  const home = freshHome();
  try {
    // The list is put in place by a first run, so the measured start shows cards like a user's.
    const seed = spawn(probing, [`--probe-script=localStorage.setItem('accounts', ${JSON.stringify(storedRecords)}); 'seeded'`], { env: environment(home), stdio: ['ignore', 'pipe', 'ignore'] });
    await outputLine(seed, 'probe-');
    await end(seed);

    // The shipped build's window; its memory is taken in the run that waits for the cards.
    const { mapped } = await mappedRun(shipped, home, { withMemory: false });

    const launchedAt = Date.now();
    const started = performance.now();
    // The probe waits in the page for the cards.
    const probed = spawn(probing, [`--probe-await-script=${cardsShownScript}`], { env: environment(home), stdio: ['ignore', 'pipe', 'ignore'] });
    try {
      const line = await outputLine(probed, 'probe-');
      if (!line?.startsWith('probe-result: ')) throw new Error(`no cards from the application (${line ?? 'it ended first'})`);
      const shown = JSON.parse(line.slice('probe-result: '.length));
      const memory = await memoryAfterLaunch(probed, started);
      return { mapped, shown: shown.at - launchedAt, pageShare: shown.sinceNavigation, memory };
    } finally {
      await end(probed);
    }
  } finally {
    removeHome(home);
  }
}

async function floorRun() {
  const home = freshHome();
  const launchedAt = Date.now();
  const started = performance.now();
  const child = spawn(floor, [], { env: environment(home), stdio: ['ignore', 'pipe', 'ignore'] });
  try {
    const line = await outputLine(child, 'shown ');
    if (line === null) throw new Error(`the floor program ended first (exit ${child.exitCode ?? child.signalCode})`);
    const [at, sinceNavigation] = line.slice('shown '.length).split(' ').map(Number);
    const memory = await memoryAfterLaunch(child, started);
    return { shown: at - launchedAt, pageShare: sinceNavigation, memory };
  } finally {
    await end(child);
    removeHome(home);
  }
}

async function peerRun(command) {
  const home = freshHome();
  try {
    return await mappedRun(command, home);
  } finally {
    removeHome(home);
  }
}

const programs = [
  ['Quillbox', quillboxRun],
  ['engine floor', floorRun],
  ['KeePassXC', () => peerRun('keepassxc')],
  ['GNOME Secrets', () => peerRun('secrets')],
];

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

const results = new Map(programs.map(([name]) => [name, []]));
for (let run = 0; run < runs; run++) {
  // Interleaved, so a slower stretch of the machine falls on every program alike.
  for (const [name, run] of programs) results.get(name).push(await measured(name, run));
}

const summary = (name, key) => {
  const values = results.get(name).map((entry) => entry[key]).filter((value) => value !== undefined);
  return values.length ? median(values) : null;
};
const row = (name) => ({
  mapped: summary(name, 'mapped'), shown: summary(name, 'shown'), pageShare: summary(name, 'pageShare'), memory: summary(name, 'memory'),
});
const rows = new Map(programs.map(([name]) => [name, row(name)]));
const ratio = (a, b) => (a !== null && b ? a / b : null);
const times = (value) => (value === null ? '-' : `${value.toFixed(2)}×`);
const show = (value, unit) => (value === null ? '-' : `${Math.round(value)} ${unit}`);

console.log(`GSK_RENDERER=${process.env.GSK_RENDERER ?? '(default)'}, ${runs} runs, medians, ${records} records, PSS ${MEMORY_AT_MS / 1000} s after launch`);
console.log('| program | launch → window | launch → content on screen | of which in the page | PSS |');
console.log('|---|---|---|---|---|');
for (const [name, { mapped, shown, pageShare, memory }] of rows) {
  console.log(`| ${name} | ${show(mapped, 'ms')} | ${show(shown, 'ms')} | ${show(pageShare, 'ms')} | ${show(memory, 'MiB')} |`);
}

const quillbox = rows.get('Quillbox');
const engineFloor = rows.get('engine floor');
const keepassxc = rows.get('KeePassXC');
const secrets = rows.get('GNOME Secrets');
const goals = [
  ['cards on screen ≤ 1.15× the floor\'s', quillbox.shown, engineFloor.shown, 'ms', 1.15],
  ['PSS ≤ 1.1× the floor\'s', quillbox.memory, engineFloor.memory, 'MiB', 1.1],
];
console.log('| goal | measured | ratio | met |');
console.log('|---|---|---|---|');
for (const [goal, ours, theirs, unit, limit] of goals) {
  const measuredRatio = ratio(ours, theirs);
  const met = measuredRatio === null ? '-' : measuredRatio <= limit ? 'yes' : 'no';
  console.log(`| ${goal} | ${show(ours, unit)} against ${show(theirs, unit)} | ${times(measuredRatio)} | ${met} |`);
}
console.log('Ratios beside the goals:');
console.log(`- before the page (launch → content minus the page's share): Quillbox ${show(quillbox.shown - quillbox.pageShare, 'ms')}, the floor ${show(engineFloor.shown - engineFloor.pageShare, 'ms')}; in the page: ${show(quillbox.pageShare, 'ms')} against ${show(engineFloor.pageShare, 'ms')}`);
console.log(`- launch → window, Quillbox against KeePassXC: ${times(ratio(quillbox.mapped, keepassxc.mapped))}; against GNOME Secrets: ${times(ratio(quillbox.mapped, secrets.mapped))}`);
console.log(`- cards on screen against KeePassXC's window: ${times(ratio(quillbox.shown, keepassxc.mapped))}; against GNOME Secrets' window: ${times(ratio(quillbox.shown, secrets.mapped))}`);
console.log(`- PSS against KeePassXC: ${times(ratio(quillbox.memory, keepassxc.memory))}; against GNOME Secrets: ${times(ratio(quillbox.memory, secrets.memory))}`);
