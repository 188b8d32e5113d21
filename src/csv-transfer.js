// CSV export and import, from the settings panel. An export asks first, while a master password
// protects the list, that the file is not protected (vault.js); an import adds the file's records
// after the list's, in this app's format or another password manager's, once the user has answered
// the questions the file raises (csv-import-plan.js, import-question.js).
// Each takes the call that closes the settings panel once it is done.
import { replaceAll, snapshot } from './account-store.js';
import { decodeCsvBytes } from './csv-encoding.js';
import { accountsToCsv, readCsvRows } from './csv.js';
import { describeImport, planCsvImport, questionTexts } from './csv-import-plan.js';
import { afterNextFrame } from './frames.js';
import { host } from './host.js';
import { askImportQuestion } from './import-question.js';
import { renderList } from './list-window.js';
import { isScrambledPassword, scramblePassword, unscramblePassword } from './stored-password.js';
import { TEXT, errorText } from './texts.js';
import { confirmUnprotectedExport } from './vault.js';

const CSV_FILTERS = [{ name: 'CSV', extensions: ['csv'] }];

// A lock while the save dialog is open closes it as cancelled before it ends this page (the host's
// lock), so nothing is written after a lock.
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

const IMPORT_SCRAMBLING = { scramble: scramblePassword, unscramble: unscramblePassword, isScrambled: isScrambledPassword };

// The import's plan for `rows`, once the user has answered its questions; null when one was
// answered no.
async function planWithAnswers(rows) {
  const answers = {};
  for (;;) {
    const plan = planCsvImport(snapshot().records, rows, IMPORT_SCRAMBLING, answers);
    if (!plan.ask) return plan;
    if (!(await askImportQuestion(questionTexts(plan, TEXT.importQuestion)))) return null;
    answers[plan.ask] = true;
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
    const rows = readCsvRows(decoded.text);
    // A frame between reading the file and storing its records: each holds the window for tens of
    // milliseconds with a long file.
    await afterNextFrame();
    const imported = await planWithAnswers(rows);
    if (!imported) return;
    await replaceAll(snapshot().records.concat(imported.records)).written;
    renderList();
    closeSettings();
    alert(describeImport(imported.report, TEXT.importReport));
  } catch (error) {
    console.error(error);
    alert(TEXT.importFailed + errorText(error));
  }
}
