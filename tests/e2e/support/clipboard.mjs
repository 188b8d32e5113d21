// The X clipboard as other programs see it, read and written with xclip.
import { spawn } from 'node:child_process';

import { runToEnd } from './processes.mjs';

// What the clipboard's owner offers: its target names, or [] when nobody owns it.
export async function clipboardTargets() {
  const result = await runToEnd('xclip', ['-selection', 'clipboard', '-o', '-t', 'TARGETS']);
  return result.code === 0 ? result.stdout.split('\n').map((name) => name.trim()).filter(Boolean) : [];
}

// The clipboard's content in `target`, or null when there is none.
export async function readClipboard(target = 'UTF8_STRING') {
  const result = await runToEnd('xclip', ['-selection', 'clipboard', '-o', '-t', target]);
  return result.code === 0 ? result.stdout : null;
}

// Another program takes the clipboard, as a copy in a text editor would. xclip stays in the
// background serving it until something else takes the clipboard over.
export async function copyFromAnotherProgram(text) {
  const child = spawn('xclip', ['-selection', 'clipboard', '-i', '-quiet'], { stdio: ['pipe', 'ignore', 'ignore'] });
  child.stdin.end(text);
  return child;
}

// The X primary selection's text (what a middle click pastes), or null when nobody owns it.
export async function readPrimary() {
  const result = await runToEnd('xclip', ['-selection', 'primary', '-o']);
  return result.code === 0 ? result.stdout : null;
}
