// logind for a test: a D-Bus daemon of the test's own, which the application takes for the system
// bus, and the fixture that owns logind's name there (fake-logind.c). Started before the
// application, whose start asks it for its session; `send('lock')` sends the session's Lock,
// `send('sleep')` PrepareForSleep(true), each resolving once the signal is on the bus.
import { spawn } from 'node:child_process';
import { dirname, join } from 'node:path';
import { createInterface } from 'node:readline';

import { requireBinary } from './app.mjs';
import { waitFor } from './wait.mjs';

function linesOf(child) {
  const lines = [];
  createInterface({ input: child.stdout }).on('line', (line) => lines.push(line));
  return lines;
}

export async function startFakeLogind() {
  const daemon = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const daemonLines = linesOf(daemon);
  const address = await waitFor(() => daemonLines[0], { message: 'the test bus\'s address' });
  process.env.DBUS_SYSTEM_BUS_ADDRESS = address;
  const fixture = spawn(join(dirname(requireBinary()), 'quillbox_fake_logind'), [], {
    env: process.env,
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  const lines = linesOf(fixture);
  const answer = (prefix) => lines.find((line) => line.startsWith(prefix) || line.startsWith('failed'));
  const ready = await waitFor(() => answer('ready'), { message: 'the stand-in for logind' });
  if (ready !== 'ready') throw new Error(`the stand-in for logind: ${ready}`);
  return {
    async send(signal) {
      lines.length = 0;
      fixture.stdin.write(`${signal}\n`);
      const sent = await waitFor(() => answer('sent'), { message: `logind's ${signal}` });
      if (sent !== `sent ${signal}`) throw new Error(`logind's ${signal}: ${sent}`);
    },
    stop() {
      fixture.kill();
      daemon.kill();
      delete process.env.DBUS_SYSTEM_BUS_ADDRESS;
    },
  };
}
