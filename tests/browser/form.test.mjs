// The host's web form in Debian's chromium, before and after the installer patched it.
// Run by tests/py/test_installer_browser.py, which serves the forms and names them here:
//   FORM_ROOT_URL  the server's address; its folders pristine/, patched/ and half/ hold our host's
//                  form unpatched, patched, and with only index.html patched
//   FORM_DATA_FILE the form-data file that the server writes on submit
//   SUBMISSION_FILE where to keep the form data of the "Reze Ziraze" submission
import assert from 'node:assert/strict';
import { copyFileSync, rmSync, existsSync, readFileSync } from 'node:fs';
import { after, before, describe, test } from 'node:test';
import { openPage, startChromium } from './chromium.mjs';

const { FORM_ROOT_URL, FORM_DATA_FILE, SUBMISSION_FILE } = process.env;

const STRATEGY = '#option_menu_strategy';
const DEEP_HARBOR_CONTAINERS = ['#dh_mode_container', '#dh_prog_container', '#dh_increment_container',
  '#dh_dummy_type_container'];
const REQUIRED_WHEN_CHOSEN = ['#dh_mode', '#dh_prog', '#dh_increment'];
const HOST_STRATEGIES = [
  { label: 'Silver Compass', container: '#silver_compass_container', field: '#silver_compass_direction' },
  { label: 'Tiles', container: '#tiles_container', field: '#tiles_count' },
  { label: 'Follow Your Hot Number', container: '#followYourHotNumber_center_container',
    field: '#followYourHotNumber_center_input' },
];

let browser;

before(async () => {
  assert.ok(FORM_ROOT_URL && FORM_DATA_FILE && SUBMISSION_FILE, 'FORM_ROOT_URL, FORM_DATA_FILE, SUBMISSION_FILE');
  browser = await startChromium();
});

after(async () => {
  await browser?.close();
});

async function openForm(folder) {
  return openPage(browser.context, new URL(`${folder}/`, FORM_ROOT_URL).href);
}

// Every field that is shown has a label that is shown with it, with words of its own.
async function unlabelledFields(page) {
  return page.$$eval('#strategy_form select, #strategy_form input', (fields) => fields
    .filter((field) => field.checkVisibility())
    .filter((field) => ![...field.labels].some((label) => label.checkVisibility() && label.textContent.trim()))
    .map((field) => field.id));
}

async function labelOf(page, field) {
  return page.$eval(field, (element) => element.labels[0].textContent);
}

async function visible(page, selectors) {
  return Promise.all(selectors.map((selector) => page.isVisible(selector)));
}

async function required(page, selectors) {
  return Promise.all(selectors.map((selector) => page.$eval(selector, (element) => element.required)));
}

async function strategyLabels(page) {
  return page.$$eval(`${STRATEGY} option:not([disabled])`, (options) => options.map((option) => option.value));
}

// The host's own strategies: each one's fields are shown and asked for only while it is chosen.
async function checkHostStrategies(page) {
  for (const chosen of HOST_STRATEGIES) {
    await page.selectOption(STRATEGY, chosen.label);
    for (const strategy of HOST_STRATEGIES) {
      const isChosen = strategy === chosen;
      assert.equal(await page.isVisible(strategy.container), isChosen, `${strategy.container} with ${chosen.label}`);
      assert.equal(await page.$eval(strategy.field, (e) => e.required), isChosen, `${strategy.field} required`);
    }
  }
  await page.fill('#followYourHotNumber_center_input', '17');
  await page.selectOption(STRATEGY, 'Tiles');
  assert.equal(await page.inputValue('#followYourHotNumber_center_input'), '', 'hot number cleared on leaving');
}

describe('the host form before the patch', () => {
  test('offers only the host strategies, and they work', async () => {
    const { page, errors } = await openForm('pristine');
    assert.deepEqual(await strategyLabels(page), ['Silver Compass', 'Tiles', 'Follow Your Hot Number']);
    await checkHostStrategies(page);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('labels every field it shows', async () => {
    const { page, errors } = await openForm('pristine');
    assert.deepEqual(await unlabelledFields(page), []);
    assert.equal(await labelOf(page, STRATEGY), 'Strategy');
    for (const strategy of HOST_STRATEGIES) {
      await page.selectOption(STRATEGY, strategy.label);
      assert.deepEqual(await unlabelledFields(page), [], strategy.label);
    }
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe('the host form after the patch', () => {
  test('offers Reze Ziraze after Silver Compass, its fields hidden', async () => {
    const { page, errors } = await openForm('patched');
    assert.deepEqual(await strategyLabels(page),
      ['Silver Compass', 'Reze Ziraze', 'Tiles', 'Follow Your Hot Number']);
    assert.deepEqual(await visible(page, [...DEEP_HARBOR_CONTAINERS, '#dummy_every_container']),
      [false, false, false, false, false]);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('choosing Reze Ziraze shows four containers and requires mode, progression and increment', async () => {
    const { page, errors } = await openForm('patched');
    await page.selectOption(STRATEGY, 'Reze Ziraze');
    assert.deepEqual(await visible(page, DEEP_HARBOR_CONTAINERS), [true, true, true, true]);
    assert.equal(await page.isVisible('#dummy_every_container'), false);
    assert.deepEqual(await required(page, REQUIRED_WHEN_CHOSEN), [true, true, true]);
    assert.deepEqual(await required(page, ['#dh_dummy_type', '#dummy_every']), [false, false]);
    for (const other of HOST_STRATEGIES) {
      await page.selectOption(STRATEGY, 'Reze Ziraze');
      await page.selectOption(STRATEGY, other.label);
      assert.deepEqual(await visible(page, DEEP_HARBOR_CONTAINERS), [false, false, false, false], other.label);
      assert.deepEqual(await required(page, REQUIRED_WHEN_CHOSEN), [false, false, false], other.label);
      assert.equal(await page.isVisible(other.container), true, other.label);
    }
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('the keep-alive type alone shows or hides the interval', async () => {
    const { page, errors } = await openForm('patched');
    await page.selectOption(STRATEGY, 'Reze Ziraze');
    for (const [type, shown] of [['red', true], ['none', false], ['six_ds', true], ['none', false], ['red', true]]) {
      await page.selectOption('#dh_dummy_type', type);
      assert.equal(await page.isVisible('#dummy_every_container'), shown, type);
    }
    await page.selectOption(STRATEGY, 'Tiles');
    assert.equal(await page.isVisible('#dummy_every_container'), true, 'shown interval stays after Tiles');
    await page.selectOption(STRATEGY, 'Reze Ziraze');
    await page.selectOption('#dh_dummy_type', 'none');
    await page.selectOption(STRATEGY, 'Silver Compass');
    await page.selectOption(STRATEGY, 'Reze Ziraze');
    assert.equal(await page.isVisible('#dummy_every_container'), false, 'hidden interval stays hidden');
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('labels every field it shows, those of Reze Ziraze with their own prompts', async () => {
    const { page, errors } = await openForm('patched');
    await page.selectOption(STRATEGY, 'Reze Ziraze');
    await page.selectOption('#dh_dummy_type', 'red');
    assert.equal(await page.isVisible('#dummy_every'), true);
    assert.deepEqual(await unlabelledFields(page), []);
    assert.deepEqual(await Promise.all(['#dh_mode', '#dh_prog', '#dh_increment', '#dh_dummy_type', '#dummy_every']
      .map((field) => labelOf(page, field))), ['Select a mode', 'Enter progressions (e.g. 2,4,6)',
      'Raise base unit by one chip after a failed progression?', 'How to prevent session timeout if waiting?',
      'Place the min. bet after N spins (5 by default), based on the action']);
    for (const strategy of HOST_STRATEGIES) {
      await page.selectOption(STRATEGY, strategy.label);
      assert.deepEqual(await unlabelledFields(page), [], strategy.label);
    }
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('the host strategies still work', async () => {
    const { page, errors } = await openForm('patched');
    await checkHostStrategies(page);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('Reze Ziraze is not sent without its required fields', async () => {
    rmSync(FORM_DATA_FILE, { force: true });
    const { page, errors } = await openForm('patched');
    await page.selectOption(STRATEGY, 'Reze Ziraze');
    await page.selectOption('#dh_mode', 'immediate');
    await page.click('#start_button');
    assert.equal(await page.$eval('#strategy_form', (form) => form.checkValidity()), false);
    assert.equal(await page.isVisible('#saved'), false);
    assert.equal(existsSync(FORM_DATA_FILE), false);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('submitting Reze Ziraze stores the chosen options as form data', async () => {
    rmSync(FORM_DATA_FILE, { force: true });
    const { page, errors } = await openForm('patched');
    await page.selectOption(STRATEGY, 'Reze Ziraze');
    await page.selectOption('#dh_mode', 'catch');
    await page.fill('#dh_prog', '2,4,6');
    await page.selectOption('#dh_increment', 'True');
    await page.selectOption('#dh_dummy_type', 'six_ds');
    await page.fill('#dummy_every', '5');
    await Promise.all([page.waitForURL((url) => url.pathname === '/submit'), page.click('#start_button')]);
    assert.equal(await page.textContent('#saved'), 'Options saved');
    assert.deepEqual(await page.$$eval('#played tr', (rows) => rows.map((row) => row.innerText.split('\t'))), [
      ['Start mode', 'catch'], ['Misses before a slice is played', '10'],
      ['Progression (wheel clicks per step)', '2,4,6'], ['Raise the unit after a failed progression', 'on'],
      ['Windows without a bet before a keep-alive bet', '5'], ['Keep-alive bet', 'six_ds'],
      ['Past results read at the start', '13'],
    ]);
    const stored = JSON.parse(readFileSync(FORM_DATA_FILE, 'utf8'));
    assert.deepEqual(stored, {
      option_menu_strategy: 'Reze Ziraze',
      tiles_count: '',
      followYourHotNumber_center: '',
      dh_mode: 'catch',
      dh_prog: '2,4,6',
      dh_increment: 'True',
      dh_dummy_type: 'six_ds',
      dummy_every: '5',
    });
    copyFileSync(FORM_DATA_FILE, SUBMISSION_FILE);
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe('a form whose script lacked its anchors', () => {
  test('offers Reze Ziraze but never shows or requires its fields', async () => {
    const { page, errors } = await openForm('half');
    assert.ok((await strategyLabels(page)).includes('Reze Ziraze'));
    await page.selectOption(STRATEGY, 'Reze Ziraze');
    assert.deepEqual(await visible(page, [...DEEP_HARBOR_CONTAINERS, '#dummy_every_container']),
      [false, false, false, false, false]);
    assert.deepEqual(await required(page, REQUIRED_WHEN_CHOSEN), [false, false, false]);
    await checkHostStrategies(page);
    assert.deepEqual(errors, []);
    await page.close();
  });
});
