// The page's side of the strength worker (strength-worker.js, a script of its own that the page
// loads only when a password is first rated or the report first computed, so the start-up script
// stays small). The worker and whatever it was asked end with the page, which a lock ends, so no
// password outlives the list on screen there.
import { NO_STRENGTH } from './password-strength.js';

const WORKER_SCRIPT = './strength-worker.js';

let worker = null;
let nextRequest = 1;
const waiting = new Map(); // request id → { resolve, reject, onProgress }

function failAll(reason) {
  for (const { reject } of waiting.values()) reject(new Error(reason));
  waiting.clear();
}

function estimatorWorker() {
  if (worker) return worker;
  worker = new Worker(WORKER_SCRIPT);
  worker.addEventListener('message', ({ data: { id, result, error, progress } }) => {
    const request = waiting.get(id);
    if (!request) return;
    if (progress !== undefined) return request.onProgress?.(progress);
    waiting.delete(id);
    if (error === undefined) request.resolve(result);
    else request.reject(new Error(error));
  });
  worker.addEventListener('error', (event) => {
    event.preventDefault();
    releaseEstimator(event.message || 'the strength estimator could not be loaded');
  });
  return worker;
}

// Starts loading the estimator ahead of the first rating (when the form opens).
export function prepareEstimator() {
  estimatorWorker();
}

function ask(request, onProgress) {
  return new Promise((resolve, reject) => {
    const id = nextRequest++;
    waiting.set(id, { resolve, reject, onProgress });
    estimatorWorker().postMessage({ ...request, id });
  });
}

// A rating takes a tenth of a second and more: while one is under way, only the latest of the
// ratings asked for since waits for its turn, and those it replaced reject.
let rating = null; // the promise of the rating under way
let next = null; // { password, userInputs, resolve, reject } waiting for it

function rateNext() {
  if (next === null) {
    rating = null;
    return;
  }
  const { password, userInputs, resolve, reject } = next;
  next = null;
  rating = ask({ kind: 'rate', passwords: [{ password, userInputs }] })
    .then(([strength]) => resolve(strength), reject)
    .finally(rateNext);
}

// `userInputs`: the texts an attacker is assumed to know (the entry's service name and user ID).
export function rateStrength(password, userInputs) {
  if (password === '') return Promise.resolve(NO_STRENGTH);
  return new Promise((resolve, reject) => {
    next?.reject(new Error('the strength estimate was asked for again'));
    next = { password, userInputs, resolve, reject };
    if (rating === null) rateNext();
  });
}

// The password report (password-health.js) over `entries` ([{ key, service, id, password }]).
// Until it is whole, `onProgress({ report, rated, total })` gets it with the entries rated so far.
export const computeFindings = (entries, onProgress) => ask({ kind: 'report', entries }, onProgress);

// Ends the worker, with its dictionaries and every password it was given; the next rating starts a
// new one. Pending ratings reject.
function releaseEstimator(reason = 'the strength estimator was released') {
  worker?.terminate();
  worker = null;
  next?.reject(new Error(reason));
  next = null;
  failAll(reason);
}
