// A sweep's page in Debian's chromium, opened from its file as a person opens it.
// Run by tests/py/test_sweep_report.py, which sweeps a grid of 3 x 3 x 3 points and names here:
//   REPORT_FILE     the sweep's page
//   HOSTILE_FILE    a page of the same rows whose setting texts would be markup if written as such
//   EXPECTED_FILE   JSON: the sweep's CSV rows, best first, and the hostile text
//   SCREENSHOT_FILE where to keep a picture of the page
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';
import { openPage, startChromium } from './chromium.mjs';

const { REPORT_FILE, HOSTILE_FILE, EXPECTED_FILE, SCREENSHOT_FILE } = process.env;

let browser;
let report;
let expected;

before(async () => {
  assert.ok(REPORT_FILE && HOSTILE_FILE && EXPECTED_FILE && SCREENSHOT_FILE,
            'REPORT_FILE, HOSTILE_FILE, EXPECTED_FILE, SCREENSHOT_FILE');
  expected = JSON.parse(readFileSync(EXPECTED_FILE, 'utf8'));
  browser = await startChromium();
  report = await openPage(browser.context, pathToFileURL(REPORT_FILE).href);
  await report.page.waitForSelector('#goal-map canvas');
  await report.page.screenshot({ path: SCREENSHOT_FILE, fullPage: true });
});

after(async () => {
  await browser?.close();
});

// How many pixels of a map's canvas are coloured, neither white nor grey nor black.
async function colouredPixels(page, map) {
  return page.$eval(`#${map}-map canvas`, (canvas) => {
    const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    let count = 0;
    for (let i = 0; i < data.length; i += 4) {
      const [r, g, b, a] = data.slice(i, i + 4);
      if (a > 200 && Math.max(r, g, b) - Math.min(r, g, b) > 30) count += 1;
    }
    return count;
  });
}

const tableOrder = (page) => page.$$eval('#points tbody tr', (rows) => rows.map((row) => row.dataset.point));

test('both maps are drawn, a cell for every point of the two dimensions shown', async () => {
  for (const map of ['goal', 'profit']) {
    const cells = await report.page.evaluate((name) => window.sweepCells[name], map);
    assert.equal(cells.length, 9, map);
    assert.ok(cells.every((point) => point !== null), `${map}: every cell played`);
    assert.ok(await colouredPixels(report.page, map) > 5000, `${map}: coloured cells`);
  }
});

test('the page leads with the leader and shows each figure with its interval and expected loss', async () => {
  const leader = expected.rows[0];
  const honest = await report.page.textContent('#honest');
  assert.match(honest, new RegExp(`^The leader, point ${leader.point}: mean profit per session .* \\(the wheel's: -2\\.70 %\\)$`));
  const readout = await report.page.textContent('#goal-readout');
  assert.match(readout, new RegExp(`^The leader, point ${leader.point}: won .* \\(.* to .*\\); mean profit .* \\(.* to .*\\), expected (loss|gain) `));
});

test('hovering over a cell shows that point', async () => {
  const box = await report.page.$eval('#profit-map .u-over', (over) => {
    const { left, top, width, height } = over.getBoundingClientRect();
    return { left, top, width, height };
  });
  // The top left cell: the first value across, the last down.
  await report.page.mouse.move(box.left + box.width / 6, box.top + box.height / 6);
  const readout = await report.page.textContent('#profit-readout');
  const point = readout.match(/^point (\d+):/)?.[1];
  const row = expected.rows.find((candidate) => candidate.point === point);
  assert.ok(row, readout);
  assert.ok(readout.includes(`won ${(Number(row.won_share) * 100).toFixed(2)} %`), readout);
  await report.page.mouse.move(0, 0);
});

test('choosing other dimensions draws them', async () => {
  const names = await report.page.$$eval('#across option', (options) => options.map((option) => option.textContent));
  assert.deepEqual(names.slice(0, 3), ['misses', 'progression', 'goal']);
  await report.page.selectOption('#across', { label: 'goal' });
  await report.page.selectOption('#down', { label: 'progression' });
  const held = await report.page.$$eval('#controls select', (selects) => selects.map((select) => select.id));
  assert.deepEqual(held.slice(0, 3), ['across', 'down', 'fixed-misses']);
  const cells = await report.page.evaluate(() => window.sweepCells.goal);
  const misses = await report.page.inputValue('#fixed-misses');
  const points = expected.rows.filter((row) => row.misses === misses).map((row) => row.point).sort();
  assert.deepEqual(cells.slice().sort(), points);
});

test('a click on a header sorts the table, a second click reverses it', async () => {
  assert.deepEqual(await tableOrder(report.page), expected.rows.map((row) => row.point));
  const byProfit = expected.rows.slice().sort((a, b) => Number(a.mean_profit) - Number(b.mean_profit)
    || Number(a.rank) - Number(b.rank));
  await report.page.click('th[data-column="mean_profit"]');
  assert.deepEqual(await tableOrder(report.page), byProfit.map((row) => row.point));
  assert.equal(await report.page.getAttribute('th[data-column="mean_profit"]', 'aria-sort'), 'ascending');
  await report.page.click('th[data-column="mean_profit"]');
  const reversed = expected.rows.slice().sort((a, b) => Number(b.mean_profit) - Number(a.mean_profit)
    || Number(a.rank) - Number(b.rank));
  assert.deepEqual(await tableOrder(report.page), reversed.map((row) => row.point));
  const losses = await report.page.$$eval('#points tbody tr', (rows) => rows.map((row) => row.cells[9].textContent));
  assert.deepEqual(losses, reversed.map((row) => (-Number(row.mean_profit)).toFixed(2)));
});

test('the page shows no script or console error', () => {
  assert.deepEqual(report.errors, []);
});

test('texts of the rows are shown as text, never run as markup', async () => {
  const hostile = await openPage(browser.context, pathToFileURL(HOSTILE_FILE).href);
  await hostile.page.waitForSelector('#goal-map canvas');
  assert.equal(await hostile.page.evaluate(() => window.hacked), undefined);
  assert.equal(await hostile.page.$('#points img, #controls img, #honest b'), null);
  assert.ok((await hostile.page.textContent('#honest')).endsWith(expected.hostile));
  const modes = await hostile.page.$$eval('#points tbody tr', (rows) => rows.map((row) => row.cells[2].textContent));
  assert.ok(modes.includes(expected.hostile), 'the mode shown as its text in the table');
  assert.deepEqual(hostile.errors, []);
});
