// Failures to write the copy of the account list in Documents come in streaks: the folder stays
// missing until the user makes it, the disk stays full. The user is told once, when a streak
// starts; the next copy that is written ends it, and a later failure starts a new one.

let failing = false;

// Whether this failure starts a streak (and so is the one to tell the user about).
export function noteMirrorFailure() {
  const starts = !failing;
  failing = true;
  return starts;
}

// Whether this successful write ends a streak.
export function noteMirrorWritten() {
  const ends = failing;
  failing = false;
  return ends;
}
