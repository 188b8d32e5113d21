// CSV export and import, from the settings panel. An export asks first, while a master password
// protects the list, that the file is not protected (vault.js); an import adds the file's records
// after the list's, in this app's format or another password manager's (csv.js, foreign-csv.js).
// Each takes the call that closes the settings panel once it is done.
import { replaceAll, snapshot } from './account-store.js';
import { decodeCsvBytes } from './csv-encoding.js';
import { accountsToCsv, parseCsv, planCsvImport } from './csv.js';
import { describeForeignImport } from './foreign-csv.js';
import { afterNextFrame } from './frames.js';
import { host } from './host.js';
import { renderList } from './list-window.js';
import { scramblePassword, unscramblePassword } from './stored-password.js';
import { TEXT, errorText } from './texts.js';
import { confirmUnprotectedExport } from './vault.js';

const CSV_FILTERS = [{ name: 'CSV', extensions: ['csv'] }];

export async function exportCsv(closeSettings) {
  const bridge = host();
  if (!bridge) return;
  if (!(await confirmUnprotectedExport())) return;
  try {
    const text = accountsToCsv(snapshot().records);
    const filePath = await bridge.dialog.save({ filters: CSV_FILTERS, defaultPath: 'accounts.csv' });
    if (!filePath) return;
    await bridge.fs.writeTextFile(filePath, text);
    closeSettings();
    alert(TEXT.exportDone);
  } catch (error) {
    console.error(error);
    alert(TEXT.exportFailed + errorText(error));
  }
}

export async function importCsv(closeSettings) {
  const bridge = host();
  if (!bridge) return;
  try {
    const filePath = await bridge.dialog.open({ multiple: false, filters: CSV_FILTERS });
    if (!filePath) return;
    const decoded = decodeCsvBytes(await bridge.fs.readFile(filePath));
    if (decoded.failure) throw new Error(TEXT.csvEncoding[decoded.failure]);
    const rows = parseCsv(decoded.text);
    // A frame between reading the file and storing its records: each holds the window for tens of
    // milliseconds with a long file.
    await afterNextFrame();
    const existing = snapshot().records;
    const scrambling = { scramble: scramblePassword, unscramble: unscramblePassword }
    const { records, format, plan } = planCsvImport(existing, rows, scrambling);
    await replaceAll(existing.concat(records)).written;
    renderList();
    closeSettings();
    alert(plan ? describeForeignImport(format, plan, TEXT.importForeign) : TEXT.importDone);
  } catch (error) {
    console.error(error);
    alert(TEXT.importFailed + errorText(error));
  }
}
