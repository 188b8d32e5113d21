// The settings (the colour theme) and their file, config.json in the app's data folder: read at
// start-up (`initConfig`), a missing file written with the defaults, and written again on each
// change (`toggleTheme`). A file that cannot be read leaves the dark theme for this session and
// is not replaced. A write never rejects, and a quit from the moment it is decided waits for it
// (pending-writes.js).
import { host } from './host.js';
import { trackWrite } from './pending-writes.js';
import { LOG } from './texts.js';

const CONFIG_FILE = 'config.json';

let settings = { theme: 'dark' };
let settingsFilePath = '';

const isSettingsObject = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);

// Every colour of the page changes with the theme; colour transitions (a hovered title, the
// settings rows) would redraw the whole window in each frame of their run. They are held off until
// the new colours are on screen, so the switch is drawn once. The toggle's knob still slides.
function applyTheme(theme) {
  const root = document.documentElement;
  root.setAttribute('data-theme-switching', '');
  requestAnimationFrame(() => requestAnimationFrame(() => root.removeAttribute('data-theme-switching')));
  root.setAttribute('data-theme', theme);
  const on = theme === 'dark';
  const knob = document.getElementById('toggleCircle');
  const track = document.getElementById('themeToggle');
  if (knob) knob.style.transform = on ? 'translateX(24px)' : 'translateX(0px)';
  if (track) track.style.backgroundColor = on ? '#00998a' : '#4b5563';
}

function saveConfig() {
  const bridge = host();
  if (!bridge || !settingsFilePath) return Promise.resolve();
  const write = bridge.fs.writeTextFile(settingsFilePath, JSON.stringify(settings, null, 2));
  return trackWrite(write.catch((error) => console.error(LOG.configSaveError, error)));
}

export async function initConfig() {
  const bridge = host();
  if (!bridge) return;
  try {
    const folder = await bridge.path.appDataDir();
    settingsFilePath = await bridge.path.join(folder, CONFIG_FILE);
    if (!(await bridge.fs.exists(folder))) await bridge.fs.mkdir(folder);
    if (await bridge.fs.exists(settingsFilePath)) {
      const stored = JSON.parse(await bridge.fs.readTextFile(settingsFilePath));
      if (!isSettingsObject(stored)) throw new Error(`${CONFIG_FILE} does not hold a settings object`);
      settings = stored;
    } else {
      await saveConfig();
    }
    applyTheme(settings.theme);
  } catch (error) {
    console.error(LOG.configInitError, error);
    applyTheme('dark');
  }
}

// The settings object as loaded (the inactivity lock reads its choice there), and saving it.
export const currentSettings = () => settings;
export const saveSettings = () => saveConfig();

export async function toggleTheme() {
  settings.theme = settings.theme === 'dark' ? 'light' : 'dark';
  applyTheme(settings.theme);
  await saveConfig();
}
