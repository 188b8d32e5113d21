// Bounded polling: every wait in the tests is for a condition, never for a fixed time.
import { setTimeout as delay } from 'node:timers/promises';

export async function waitFor(condition, { timeout = 10000, interval = 50, message = 'condition' } = {}) {
  const deadline = Date.now() + timeout;
  let lastError;
  for (;;) {
    try {
      const value = await condition();
      if (value) return value;
    } catch (error) {
      lastError = error;
    }
    if (Date.now() > deadline) {
      throw new Error(`timed out after ${timeout} ms waiting for ${message}${lastError ? `: ${lastError.message}` : ''}`);
    }
    await delay(interval);
  }
}
