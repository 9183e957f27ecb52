// The form server in Debian's chromium, against pages that are not its own.
// Run by tests/py/test_form_server_browser.py, which serves the host's form and another site:
//   FORM_URL       the form server's address (its folder holds our host's form)
//   OTHER_URL      another server on another port, whose other.html holds two forms that post to
//                  the form server: #with_token with the served form's token, #without_token without
//   FORM_DATA_FILE the form-data file that the form server writes on submit
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { after, before, test } from 'node:test';
import { openPage, startChromium } from './chromium.mjs';

const { FORM_URL, OTHER_URL, FORM_DATA_FILE } = process.env;
// A name of another site that resolves to the form server's machine, as a rebound name would.
const REBOUND_NAME = 'rebound.example';

let browser;

before(async () => {
  assert.ok(FORM_URL && OTHER_URL && FORM_DATA_FILE, 'FORM_URL, OTHER_URL, FORM_DATA_FILE');
  browser = await startChromium([`--host-resolver-rules=MAP ${REBOUND_NAME} 127.0.0.1`]);
});

after(async () => {
  await browser?.close();
});

const isSubmit = (response) => new URL(response.url()).pathname === '/submit';

for (const form of ['with_token', 'without_token']) {
  test(`the form server refuses a form of another port's page (${form})`, async () => {
    const { page } = await openPage(browser.context, new URL('other.html', OTHER_URL).href);
    const [response] = await Promise.all([page.waitForResponse(isSubmit), page.click(`#${form} button`)]);
    assert.equal(response.status(), 403);
    const other = new URL(OTHER_URL).origin;
    assert.equal((await response.text()).split(';')[0], `Refused: a page from '${other}' may not use this server`);
    assert.equal(existsSync(FORM_DATA_FILE), false);
    await page.close();
  });
}

test("the form server refuses a script of another port's page", async () => {
  const { page } = await openPage(browser.context, new URL('other.html', OTHER_URL).href);
  const [response] = await Promise.all([page.waitForResponse(isSubmit), page.evaluate(() => {
    const form = document.getElementById('with_token');
    return fetch(form.action, { method: 'POST', mode: 'no-cors', body: new URLSearchParams(new FormData(form)) });
  })]);
  assert.equal(response.status(), 403);
  assert.equal(existsSync(FORM_DATA_FILE), false);
  await page.close();
});

test('the form server does not show its form under another name that leads to it', async () => {
  const rebound = new URL(FORM_URL);
  rebound.hostname = REBOUND_NAME;
  const page = await browser.context.newPage();
  const response = await page.goto(rebound.href);
  assert.equal(response.status(), 403);
  assert.match(await page.textContent('body'), /^Refused: this server answers only as http:\/\/127\.0\.0\.1:\d+\/ /);
  assert.doesNotMatch(await page.content(), /form_token/);
  await page.close();
});

test('the served form still submits from its own page', async () => {
  const { page, errors } = await openPage(browser.context, FORM_URL);
  await page.selectOption('#option_menu_strategy', 'Tiles');
  await page.fill('#tiles_count', '4');
  const [response] = await Promise.all([page.waitForResponse(isSubmit), page.click('#start_button')]);
  assert.equal(response.status(), 200);
  assert.equal(await page.textContent('#saved'), 'Options saved');
  assert.equal(existsSync(FORM_DATA_FILE), true);
  assert.deepEqual(errors, []);
  await page.close();
});
