// What the page waits for before it lets a quit go on.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { finishPendingWrites, trackWrite } from '../../src/pending-writes.js';

// A write the test settles by hand.
function manualWrite() {
  let settle;
  const promise = new Promise((resolve, reject) => {
    settle = { resolve, reject };
  });
  return { promise, ...settle };
}

// Whether `promise` has settled once the jobs queued now have run.
async function hasSettled(promise) {
  let settled = false;
  promise.then(() => (settled = true), () => (settled = true));
  for (let turn = 0; turn < 10; turn++) await null;
  return settled;
}

test('waits for every tracked write, a failed one included, and never rejects', async () => {
  const first = manualWrite();
  const second = manualWrite();
  trackWrite(first.promise);
  trackWrite(second.promise).catch(() => {});
  const finished = finishPendingWrites();
  assert.equal(await hasSettled(finished), false, 'nothing has settled yet');
  second.reject('disk full');
  assert.equal(await hasSettled(finished), false, 'one write still runs');
  first.resolve();
  await finished;
});

test('waits also for a write decided while it waits', async () => {
  const first = manualWrite();
  const later = manualWrite();
  trackWrite(first.promise);
  const finished = finishPendingWrites();
  first.promise.then(() => trackWrite(later.promise));
  first.resolve();
  assert.equal(await hasSettled(finished), false, 'the later write still runs');
  later.resolve();
  await finished;
});

test('settles at once with nothing pending, and hands the tracked promise back as it is', async () => {
  await finishPendingWrites();
  const write = Promise.resolve('written');
  assert.equal(trackWrite(write), write);
  await finishPendingWrites();
});
