// The strength worker: rates passwords, and computes the password report, off the page's thread,
// so that neither building the estimator's dictionaries nor going through a long list holds the
// window. Requests and answers:
//   { id, kind: 'rate', passwords: [{ password, userInputs }] }  → { id, result: [strength] }
//   { id, kind: 'report', entries: [{ key, service, id, password }] } → { id, result: report }
// or { id, error }. Rating a long list takes seconds, so a report request is also answered, first
// at once and then, every so often when more weak ones were found, with { id, progress: { report,
// rated, total } }: the report with the entries rated so far (the others not yet called weak). Ratings are kept for the
// worker's life, so the report drawn again after an edit rates only what changed; a lock ends the
// page, and the worker and them with it.
import { estimateStrength } from './strength-estimator.js';
import { isWeak } from './password-strength.js';
import { passwordFindings } from './password-health.js';

const PROGRESS_EVERY_MS = 400;

const ratings = new Map();
const ratingKey = (password, userInputs) => JSON.stringify([password, ...userInputs]);

function rated(password, userInputs) {
  const key = ratingKey(password, userInputs);
  if (!ratings.has(key)) ratings.set(key, estimateStrength(password, userInputs));
  return ratings.get(key);
}

const inputsOf = ({ service, id }) => [service, id];

function report(id, entries) {
  const weak = new Set();
  const findings = () => passwordFindings(entries, (entry) => weak.has(entry));
  const rate = (entry) => {
    if (isWeak(rated(entry.password, inputsOf(entry)))) weak.add(entry);
  };
  // What is rated already first, so a report drawn again is whole at once.
  const waiting = entries.filter((entry) => {
    if (!ratings.has(ratingKey(entry.password, inputsOf(entry)))) return true;
    rate(entry);
    return false;
  });
  if (waiting.length === 0) return findings();
  self.postMessage({ id, progress: { report: findings(), rated: entries.length - waiting.length, total: entries.length } });
  // Each answer redraws the report's rows: one is sent only when a weak one was found since.
  let lastProgress = performance.now();
  let weakShown = weak.size;
  waiting.forEach((entry, index) => {
    rate(entry);
    if (weak.size === weakShown || performance.now() - lastProgress < PROGRESS_EVERY_MS || index === waiting.length - 1) return;
    const rateNow = entries.length - waiting.length + index + 1;
    self.postMessage({ id, progress: { report: findings(), rated: rateNow, total: entries.length } });
    lastProgress = performance.now();
    weakShown = weak.size;
  });
  return findings();
}

const REQUESTS = {
  rate: ({ passwords }) => passwords.map(({ password, userInputs }) => rated(password, userInputs)),
  report: ({ id, entries }) => report(id, entries),
};

self.addEventListener('message', ({ data }) => {
  try {
    self.postMessage({ id: data.id, result: REQUESTS[data.kind](data) });
  } catch (error) {
    self.postMessage({ id: data.id, error: String(error) });
  }
});
