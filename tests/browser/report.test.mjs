// A session's report page in Debian's chromium, opened from its file as a person opens it.
// Run by tests/py/test_session_report.py, which plays the session and names here:
//   REPORT_FILE    the report page
//   EXPECTED_FILE  JSON: the balances that the session saved and the number of its keep-alive bets
//   SCREENSHOT_FILE where to keep a picture of the page
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';
import { openPage, startChromium } from './chromium.mjs';

const { REPORT_FILE, EXPECTED_FILE, SCREENSHOT_FILE } = process.env;
const BALANCE_RGB = [0x15, 0x65, 0xc0];
const KEEP_ALIVE_RGB = [0xef, 0x6c, 0x00];

let browser;
let report;

before(async () => {
  assert.ok(REPORT_FILE && EXPECTED_FILE && SCREENSHOT_FILE, 'REPORT_FILE, EXPECTED_FILE, SCREENSHOT_FILE');
  browser = await startChromium();
  report = await openPage(browser.context, pathToFileURL(REPORT_FILE).href);
  await report.page.waitForSelector('.uplot canvas');
  await report.page.screenshot({ path: SCREENSHOT_FILE, fullPage: true });
});

after(async () => {
  await browser?.close();
});

// How many pixels of the chart's canvas have about this colour.
async function pixelsOf(page, rgb) {
  return page.$eval('.uplot canvas', (canvas, wanted) => {
    const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    let count = 0;
    for (let i = 0; i < data.length; i += 4) {
      if (data[i + 3] > 200 && wanted.every((value, c) => Math.abs(data[i + c] - value) < 40)) count += 1;
    }
    return count;
  }, rgb);
}

test('the chart holds every balance point of the session', async () => {
  const expected = JSON.parse(readFileSync(EXPECTED_FILE, 'utf8'));
  const series = await report.page.evaluate(() => window.balanceChart.data.map((values) => Array.from(values)));
  assert.deepEqual(series[1], expected.balances);
  assert.equal(series[0].length, expected.balances.length);
  assert.ok(series[0].every((x, i) => i === 0 || x > series[0][i - 1]), 'spins ascending');
  assert.equal(series[5].filter((value) => value !== null).length, expected.keepAliveBets);
});

test('the canvas is drawn: the balance line and the keep-alive marks', async () => {
  assert.ok(await pixelsOf(report.page, BALANCE_RGB) > 500, 'balance line');
  assert.ok(await pixelsOf(report.page, KEEP_ALIVE_RGB) > 20, 'keep-alive marks');
});

test('the page shows the outcome, the record and the mail, without errors', async () => {
  assert.match(await report.page.textContent('#outcome'), /^(Won|Lost|Table Limit|Tied): /);
  assert.match(await report.page.textContent('#mail'), /Subject: Reze Ziraze at Brightwell \/ Auto Roulette/);
  assert.deepEqual(report.errors, []);
});
