'use strict';
// Saved data goes out as JSON and comes back as script text pasted into
// vexaToGameReceiveSaveData, together with the page's callback text.
const test = require('node:test');
const assert = require('node:assert/strict');
const { makePage, makeShell, plain } = require('./harness');

function roundTrip(p, shell) {
    for (const text of p.posted.splice(0)) {
        const statement = shell.answer(text);
        if (statement)
            p.run(statement);
    }
}

const values = [
    ['an object whose string holds a comma', { best: 120, name: 'a,b' }],
    ['a string with double quotes', 'say "hi"'],
    ['a string with a backslash and a slash', 'C:\\games/x'],
    ['an array with brackets in a string', [1, ']"}', null]],
    ['a number', 42.5],
    ['null', null],
    ['true', true],
    ['non-ASCII text', 'niveau \u00e9t\u00e9 \u2028 \ud83d\ude00'],
];

for (const [name, value] of values) {
    test(`loadSave returns what setSaveData stored: ${name}`, async () => {
        const p = makePage();
        const shell = makeShell();
        p.bridge.setSaveData('slot', value);
        roundTrip(p, shell);
        const loading = p.bridge.loadSave('slot');
        roundTrip(p, shell);
        assert.deepEqual(plain(await loading), value);
    });
}

test('loadSave of a key never saved gives the fallback, since the shell answers false', async () => {
    const p = makePage();
    const shell = makeShell();
    const withDefault = p.bridge.loadSave('none', { best: 0 });
    const withoutDefault = p.bridge.loadSave('none');
    roundTrip(p, shell);
    assert.deepEqual(plain(await withDefault), { best: 0 });
    assert.equal(await withoutDefault, null);
});

test('two loads in flight are routed to their own promise', async () => {
    const p = makePage();
    const shell = makeShell();
    p.bridge.setSaveData('a', 1);
    p.bridge.setSaveData('b', 2);
    roundTrip(p, shell);
    const a = p.bridge.loadSave('a');
    const b = p.bridge.loadSave('b');
    const [askA, askB] = p.posted.splice(0);
    p.run(shell.answer(askB));
    p.run(shell.answer(askA));
    assert.deepEqual([await a, await b], [1, 2]);
});

test('loadSave of a save the shell cannot read rejects, told apart from nothing saved, and may ask again', async () => {
    const p = makePage();
    const shell = makeShell();
    p.bridge.setSaveData('slot', { level: 5 });
    roundTrip(p, shell);
    shell.unreadable.add('slot');
    const failing = p.bridge.loadSave('slot', { level: 1 });
    const other = p.bridge.loadSave('none', { level: 1 });
    roundTrip(p, shell);
    await assert.rejects(failing, (e) => e.name === 'VexaSaveUnreadableError' && e.key === 'slot' &&
                         e instanceof p.run('Error'));
    assert.deepEqual(plain(await other), { level: 1 }, 'a load in flight beside it is answered as ever');

    shell.unreadable.delete('slot');
    const again = p.bridge.loadSave('slot');
    roundTrip(p, shell);
    assert.deepEqual(plain(await again), { level: 5 });
});

test('a failed read calls no data callback and is an event with the evaluated callback', () => {
    const p = makePage();
    const shell = makeShell();
    shell.unreadable.add('slot');
    const failed = [];
    p.bridge.on('savedatafailed', (cb) => failed.push(cb));
    p.run('var got = []; function onSlot(d) { got.push(d); }');
    p.bridge.getSaveData('slot', 'onSlot');
    p.bridge.getSaveData('slot', "'mine'");
    roundTrip(p, shell);
    assert.equal(p.run('got.length'), 0);
    assert.deepEqual(failed.map((cb) => typeof cb === 'function' ? cb.name : cb), ['onSlot', 'mine']);
});

test('a page without the SDK hears nothing of a failed read, and its callback text is not evaluated', () => {
    const p = makePage({ prelude: 'var evaluated = 0; function cb() {}' });
    const shell = makeShell();
    shell.unreadable.add('slot');
    p.run('delete window.vexaToGameReceiveSaveDataFailed');
    p.run(shell.answer(JSON.stringify({ action: 'get_save_data', key: 'slot', callback: '(evaluated++, cb)' })));
    assert.equal(p.run('evaluated'), 0);
});

test('the callback travels as a single-quoted literal that needs no JSON escape', () => {
    const p = makePage();
    p.bridge.loadSave('k');
    const callback = JSON.parse(p.posted[0]).callback;
    assert.match(callback, /^'[a-z0-9-]+'$/);
    assert.equal(p.bridge.callbackTextProblem(callback), null);
});

test('a global function name as callback text is called with the data', () => {
    const p = makePage();
    const shell = makeShell();
    p.run('var got = []; function onSlot(d) { got.push(d); }');
    p.bridge.setSaveData('slot', { lvl: 3 });
    p.bridge.getSaveData('slot', 'onSlot');
    roundTrip(p, shell);
    assert.equal(p.run('JSON.stringify(got)'), '[{"lvl":3}]');
});

test('every answer is also an event with the data and the evaluated callback', () => {
    const p = makePage();
    const seen = [];
    p.bridge.on('savedata', (data, cb) => seen.push([data, cb]));
    p.run('vexaToGameReceiveSaveData(false, 7)');
    assert.deepEqual(seen, [[false, 7]]);
});

const unsafe = [
    ['a double-quoted literal, which the shell would receive with backslashes', '"cb"'],
    ['a backslash', "'a\\b'"],
    ['a line break', 'f\n'],
    ['nothing', ''],
    ['blanks only', '  '],
    ['not a string', 17],
];

for (const [name, text] of unsafe) {
    test(`a callback text with ${name} is refused and nothing is posted`, () => {
        const p = makePage();
        assert.equal(p.bridge.getSaveData('k', text), false);
        assert.equal(p.bridge.showRewardedAd(text), false);
        assert.deepEqual(p.posted, []);
    });
}
