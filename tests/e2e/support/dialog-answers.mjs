// Test-only answers for the file dialogs, in builds with QUILLBOX_WEBDRIVER.
//
// When QUILLBOX_TEST_DIALOG_RESPONSES names a file as the application starts, every open or save
// dialog takes the first line of that file as the user's answer and removes it: an absolute path
// (the file chosen) or the word "cancel". The chosen path is granted to the file service exactly
// as a real choice would be. When the file has no line left (or the variable is unset), the real
// GTK chooser shows.
//
// Usage:
//   const dirs = createDataDirs();
//   answerDialogsFrom(dirs);              // before startApp: the variable is read at start-up
//   const app = await startApp(dirs);
//   queueDialogAnswers(dirs, '/tmp/x/accounts.csv', 'cancel');
//   ... the next dialog answers with the path, the one after it cancels ...
//   await waitFor(() => dialogAnswersLeft(dirs) === 0);
import { appendFileSync, existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

export const dialogAnswersVariable = 'QUILLBOX_TEST_DIALOG_RESPONSES';

export function dialogAnswersFile(dirs) {
  return join(dirs.root, 'dialog-answers.txt');
}

// Makes applications started from now on in this test process take their answers from `dirs`.
export function answerDialogsFrom(dirs) {
  writeFileSync(dialogAnswersFile(dirs), '');
  process.env[dialogAnswersVariable] = dialogAnswersFile(dirs);
}

// Back to the real dialogs for applications started from now on.
export function stopAnsweringDialogs() {
  delete process.env[dialogAnswersVariable];
}

export function queueDialogAnswers(dirs, ...answers) {
  appendFileSync(dialogAnswersFile(dirs), answers.map((answer) => `${answer}\n`).join(''));
}

export function dialogAnswersLeft(dirs) {
  const file = dialogAnswersFile(dirs);
  return existsSync(file) ? readFileSync(file, 'utf8').split('\n').filter(Boolean).length : 0;
}
