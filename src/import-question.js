// The questions an import asks before it reads a file (csv-import-plan.js), in a dialog of the
// page's own over the settings panel. One stands at a time; a lock ends the page, and the question
// with it, so the import never goes on.
import { hideOverlay, showOverlay } from './overlay-focus.js';

const byId = (id) => document.getElementById(id);

let answer = null; // settles the open question's promise

function settle(yes) {
  if (!answer) return;
  const resolve = answer;
  answer = null;
  hideOverlay(byId('importQuestion'));
  resolve(yes);
}

// Resolves to true when the user answers `yes`, false on `no` or Escape.
export function askImportQuestion({ title, text, yes, no }) {
  settle(false);
  byId('importQuestionTitle').textContent = title;
  byId('importQuestionText').textContent = text;
  byId('importQuestionYes').textContent = yes;
  byId('importQuestionNo').textContent = no;
  return new Promise((resolve) => {
    answer = resolve;
    showOverlay(byId('importQuestion'));
    byId('importQuestionNo').focus();
  });
}

export function attachImportQuestion() {
  byId('importQuestionYes').addEventListener('click', () => settle(true));
  byId('importQuestionNo').addEventListener('click', () => settle(false));
  byId('importQuestion').addEventListener('keydown', (event) => {
    if (event.key !== 'Escape') return;
    event.stopPropagation();
    settle(false);
  });
}
