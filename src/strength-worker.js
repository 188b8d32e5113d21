// The strength worker: rates passwords, and computes the password report, off the page's thread,
// so that neither building the estimator's dictionaries nor going through a long list holds the
// window. Requests and answers:
//   { id, kind: 'rate', passwords: [{ password, userInputs }] }  → { id, result: [strength] }
//   { id, kind: 'report', entries: [{ key, service, id, password }] } → { id, result: report }
// or { id, error }. Ratings are kept for the worker's life, so the report drawn again after an
// edit rates only what changed; the page ends the worker on lock, and them with it.
import { estimateStrength } from './strength-estimator.js';
import { isWeak } from './password-strength.js';
import { passwordFindings } from './password-health.js';

const ratings = new Map();

function rated(password, userInputs) {
  const key = JSON.stringify([password, ...userInputs]);
  if (!ratings.has(key)) ratings.set(key, estimateStrength(password, userInputs));
  return ratings.get(key);
}

const REQUESTS = {
  rate: ({ passwords }) => passwords.map(({ password, userInputs }) => rated(password, userInputs)),
  report: ({ entries }) => passwordFindings(entries, ({ password, service, id }) => isWeak(rated(password, [service, id]))),
};

self.addEventListener('message', ({ data }) => {
  try {
    self.postMessage({ id: data.id, result: REQUESTS[data.kind](data) });
  } catch (error) {
    self.postMessage({ id: data.id, error: String(error) });
  }
});
