// The password strength meter of the entry form, driven with real key presses and clicks: it follows
// every keystroke, rates the generator's output by the pool it was drawn from, shows a stored
// password's strength when a record is edited, and draws in both themes.
import { beforeEach, describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { click, isShown, pressKeys, runScript, screenshot, typeText } from './support/app.mjs';
import { waitFor } from './support/wait.mjs';
import { appForSuite, buildScramblingKey, scramble, startWith } from './page-helpers.mjs';

const key = buildScramblingKey();
// The colour of the filled steps, by how many of the five are filled (weak: one red step; very
// strong: five teal ones), and of the steps left unfilled in each theme.
const FILLED_COLOURS = { 1: 'rgb(220, 38, 38)', 2: 'rgb(234, 88, 12)', 3: 'rgb(202, 138, 4)', 4: 'rgb(22, 163, 74)', 5: 'rgb(15, 118, 110)' };
const UNFILLED = { light: 'rgb(232, 230, 240)', dark: 'rgb(45, 73, 68)' };

// What the meter shows: its label, the level it reports and the colour of each of its five steps.
const meter = (app) =>
  runScript(
    app,
    `const meter = document.getElementById('passStrength');
     return { label: document.getElementById('passStrengthLabel').textContent,
              value: meter.getAttribute('aria-valuenow'),
              steps: [...meter.querySelectorAll('.strength-step')].map((step) => getComputedStyle(step).backgroundColor),
              password: document.getElementById('fPass').value };`,
  );

// Waits for the meter to show `label` with its first `filled` steps in the colour for that many
// and the rest unfilled (the steps fade to their colour).
async function waitForMeter(app, label, filled, theme = 'dark') {
  const expected = {
    label,
    value: String(filled),
    steps: Array.from({ length: 5 }, (_, step) => (step < filled ? FILLED_COLOURS[filled] : UNFILLED[theme])),
  };
  let shown;
  await waitFor(
    async () => {
      shown = await meter(app);
      return shown.label === label && shown.value === expected.value && shown.steps.join() === expected.steps.join();
    },
    { message: `the meter to say ${label || 'nothing'}` },
  ).catch(() => assert.deepEqual({ label: shown.label, value: shown.value, steps: shown.steps }, expected));
  return shown;
}

// What the meter shows for a generated password, by the size of the pool it was drawn from and its
// length (the generator draws 8 to 12 characters): its label and how many steps are filled. Every
// pool's draw takes more than ten thousand million guesses: very strong.
const GENERATED_RATINGS = {
  36: { 8: ['強度: とても強い（約41ビット）', 5], 9: ['強度: とても強い（約46ビット）', 5], 10: ['強度: とても強い（約51ビット）', 5], 11: ['強度: とても強い（約56ビット）', 5], 12: ['強度: とても強い（約62ビット）', 5] },
  62: { 8: ['強度: とても強い（約47ビット）', 5], 9: ['強度: とても強い（約53ビット）', 5], 10: ['強度: とても強い（約59ビット）', 5], 11: ['強度: とても強い（約65ビット）', 5], 12: ['強度: とても強い（約71ビット）', 5] },
  88: { 8: ['強度: とても強い（約51ビット）', 5], 9: ['強度: とても強い（約58ビット）', 5], 10: ['強度: とても強い（約64ビット）', 5], 11: ['強度: とても強い（約71ビット）', 5], 12: ['強度: とても強い（約77ビット）', 5] },
};

async function openNewEntry(app) {
  await click(app, 'header button:last-of-type');
  await waitFor(() => isShown(app, '#modal'), { message: 'the entry form' });
}

// Generates with a real click and checks the meter against the rating for the pool and the length drawn.
async function generateAndCheck(app, poolSize) {
  const before = (await meter(app)).password;
  await click(app, '#btnGenerate');
  const { password } = await waitFor(async () => {
    const shown = await meter(app);
    return shown.password !== before && shown;
  }, { message: 'a generated password' });
  assert.ok(password.length in GENERATED_RATINGS[poolSize], `a generated password of ${password.length} characters`);
  await waitForMeter(app, ...GENERATED_RATINGS[poolSize][password.length]);
}

describe('the password strength meter', () => {
  const app = appForSuite();
  beforeEach(async () => {
    await startWith(app, [{ service: 'Mail', id: 'me', pass: scramble('password', key), memo: '' }]);
    await runScript(app, "document.documentElement.setAttribute('data-theme', 'dark')");
  });

  test('follows every keystroke from empty to very strong and back', async () => {
    await openNewEntry(app);
    await waitForMeter(app, '', 0);
    await click(app, '#fPass');
    // The ratings the Node tests of the estimator give for the same texts.
    const typed = [
      ['p', '強度: 弱い（約3ビット）', 1],
      ['assword', '強度: 弱い（約1ビット）', 1],
      ['X', '強度: やや弱い（約13ビット）', 2],
      ['q7#', '強度: 普通（約19ビット）', 3],
      ['kz', '強度: 強い（約26ビット）', 4],
      ['vm', '強度: とても強い（約33ビット）', 5],
    ];
    for (const [keys, label, filled] of typed) {
      await typeText(app, keys);
      await waitForMeter(app, label, filled);
    }
    await pressKeys(app, 'BackSpace');
    await waitForMeter(app, '強度: 強い（約29ビット）', 4);
    await pressKeys(app, 'ctrl+a', 'BackSpace');
    await waitForMeter(app, '', 0);
  });

  test('rates a generated password by the length and pool it was drawn from', async () => {
    await openNewEntry(app);
    await generateAndCheck(app, 62);
    await generateAndCheck(app, 62);
    await click(app, '#optSymbol');
    await generateAndCheck(app, 88);
    await click(app, '#optCase');
    await click(app, '#optSymbol');
    await generateAndCheck(app, 36);
    // Typing into a generated password makes it a typed one, rated by its patterns again.
    await click(app, '#fPass');
    await pressKeys(app, 'ctrl+a');
    await typeText(app, 'aaaa');
    await waitForMeter(app, '強度: 弱い（約5ビット）', 1);
  });

  test('rates a password the form refuses as refused, whatever its estimate', async () => {
    await openNewEntry(app);
    await click(app, '#fPass');
    await typeText(app, 'q7#kzvmR2!eW');
    const strong = await waitFor(async () => {
      const shown = await meter(app);
      return shown.password === 'q7#kzvmR2!eW' && Number(shown.value) >= 4 && shown;
    }, { message: 'a strong rating' });
    await typeText(app, '€');
    await waitForMeter(app, '強度: 使用できない文字が含まれているため保存できません', 1);
    await pressKeys(app, 'BackSpace');
    await waitForMeter(app, strong.label, Number(strong.value));
  });

  test('shows the stored password\'s strength when a record is edited, and nothing for a new entry', async () => {
    await click(app, '#card-0 .icon-edit');
    await waitFor(() => isShown(app, '#modal'), { message: 'the entry form' });
    await waitForMeter(app, '強度: 弱い（約1ビット）', 1);
    await click(app, '#modal button[data-action="closeModal"]');
    await openNewEntry(app);
    await waitForMeter(app, '', 0);
  });

  test('rates a password built from the entry\'s own service name as weak, and follows that field', async () => {
    await openNewEntry(app);
    await click(app, '#fPass');
    await typeText(app, 'Tarnwick2024');
    await waitForMeter(app, '強度: 強い（約30ビット）', 4);
    await click(app, '#fService');
    await typeText(app, 'Tarnwick');
    await waitForMeter(app, '強度: やや弱い（約13ビット）', 2);
    await pressKeys(app, 'BackSpace');
    await waitForMeter(app, '強度: 普通（約23ビット）', 3);
  });

  test('draws its steps on a track that reads in both themes', async () => {
    await openNewEntry(app);
    await click(app, '#fPass');
    await typeText(app, 'xK9#mQ2$vL');
    for (const theme of ['dark', 'light']) {
      await runScript(app, `document.documentElement.setAttribute('data-theme', '${theme}')`);
      await waitForMeter(app, '強度: とても強い（約33ビット）', 5, theme);
      await screenshot(app, `password-strength-${theme}`);
    }
  });
});
