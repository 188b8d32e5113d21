// The footer at the bottom left never lies over a card: the list ends above its strip, so a click on
// a card title near the bottom of the window opens the card instead of the donation page.
import { before, describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { click, runScript } from './support/app.mjs';
import { waitFor } from './support/wait.mjs';
import { appForSuite, startWith, waitForCards } from './page-helpers.mjs';

const records = Array.from({ length: 30 }, (_, n) => ({ service: `Service ${n}`, id: `user${n}`, pass: '', memo: '' }));

describe('the footer and the cards near it', () => {
  const app = appForSuite();
  before(async () => {
    await startWith(app, records);
    await waitForCards(app, records.length);
  });

  test('at the default size the footer keeps its place and look, and the list ends above it', async () => {
    const layout = await runScript(
      app,
      `const footer = document.querySelector('footer').getBoundingClientRect();
       const list = document.getElementById('list').getBoundingClientRect();
       return { footerLeft: footer.left, footerGap: innerHeight - footer.bottom, listBottom: list.bottom,
                footerTop: footer.top, opacity: getComputedStyle(document.querySelector('footer')).opacity };`,
    );
    assert.deepEqual([layout.footerLeft, layout.footerGap, layout.opacity], [24, 16, '0.4']);
    assert.ok(layout.listBottom <= layout.footerTop, `the list reaches ${layout.listBottom}, the footer starts at ${layout.footerTop}`);
  });

  test('a card title scrolled to the bottom-left corner opens its card, not the donation page', async () => {
    // The first card of the left column below the list's lower edge, scrolled up until its bottom
    // is on that edge: its title is then the lowest a title can be in the bottom-left corner.
    const position = await runScript(
      app,
      `window.__openedAddresses = [];
       window.openUrl = (address) => __openedAddresses.push(address);
       const list = document.getElementById('list');
       const edge = list.getBoundingClientRect().bottom;
       const card = [...list.children].find((each) => each.getBoundingClientRect().left < 100
         && each.getBoundingClientRect().bottom > edge);
       list.scrollTop += card.getBoundingClientRect().bottom - edge;
       return card.id.slice('card-'.length);`,
    );
    const title = `#card-${position} .truncate`;
    await waitFor(
      () => runScript(app, `const box = document.querySelector(arguments[0]).getBoundingClientRect();
                            return box.left < 200 && box.bottom > innerHeight - 80;`, title),
      { message: 'the title near the bottom-left corner' },
    );
    await click(app, title);
    await waitFor(() => runScript(app, `return document.getElementById('wrap-${position}').classList.contains('is-open')`), {
      message: 'the card to open',
    });
    assert.deepEqual(await runScript(app, 'return window.__openedAddresses'), []);
  });
});
