// Answers the application's GTK file chooser (open or save) with X input, as a user would: the
// location entry, the whole path typed into it, Return.
import { setTimeout as pause } from 'node:timers/promises';

import { dialogWindowsOf } from './native-windows.mjs';
import { waitFor } from './wait.mjs';
import * as x11 from './x11.mjs';

// GTK's location entry needs a moment to open after Ctrl+L and to take the typed path; nothing
// in the page or on the X server shows when it is ready, so these two pauses are fixed.
const chooserSettleMs = 300;

export async function answerFileChooser(pid, path) {
  const chooser = await waitFor(async () => (await dialogWindowsOf(pid))[0], { message: 'the file chooser to show' });
  await x11.pressKeys(chooser, 'ctrl+l');
  await pause(chooserSettleMs);
  // A save chooser offers its suggested name, selected or not: the typed path replaces it.
  await x11.pressKeys(chooser, 'ctrl+a');
  await x11.typeText(chooser, path);
  await pause(chooserSettleMs);
  await x11.pressKeys(chooser, 'Return');
  await waitFor(async () => (await dialogWindowsOf(pid)).length === 0, { message: 'the file chooser to close' });
}
