// The page's file writes that have yet to settle: each copy of the account list in Documents and
// each config.json write, counted from the moment the page decides on it. Quitting asks
// `finishPendingWrites()` and waits (bounded, on the host's side) for its promise, so a change the
// user made just before quitting still reaches its files.

const pending = new Set();

// Counts `write` (a promise) as pending until it settles; returns it unchanged.
export function trackWrite(write) {
  const settled = Promise.resolve(write).then(() => {}, () => {}).finally(() => pending.delete(settled));
  pending.add(settled);
  return write;
}

// Settles once every write tracked so far, and every one tracked while waiting, has settled.
// Never rejects.
export async function finishPendingWrites() {
  while (pending.size > 0) await Promise.all([...pending]);
}
