'use strict';
// Without window.vexaShell the page still runs: messages are queued and
// logged, and the shell's answers are imitated locally.
const test = require('node:test');
const assert = require('node:assert/strict');
const { makePage, makeStorage, plain } = require('./harness');

test('with no channel messages are queued, logged, and sent in order once one appears', () => {
    const p = makePage({ hosted: false });
    assert.equal(p.bridge.isHosted(), false);
    assert.equal(p.bridge.trace('one'), false);
    assert.equal(p.bridge.trace('two'), false);
    assert.ok(p.consoleLines.some(([kind, text]) => kind === 'info' && text.includes('"one"')));
    p.attachShell();
    assert.equal(p.bridge.trace('three'), true);
    assert.deepEqual(p.messages().map((m) => m.message), ['one', 'two', 'three']);
    assert.deepEqual(plain(p.bridge.pendingMessages()), []);
});

test('standalone handshake answers in the shell order with the detected language', () => {
    const p = makePage({ hosted: false, language: 'pt-BR' });
    const order = [];
    for (const e of ['startpreloader', 'language', 'startgame', 'unmute', 'mute'])
        p.bridge.on(e, (...a) => order.push([e, ...a]));
    p.bridge.gameInit('portrait', 'g');
    p.clock.advance(0);
    assert.deepEqual(order, [['startpreloader']]);
    p.bridge.gameReady();
    p.clock.advance(0);
    assert.deepEqual(order, [['startpreloader'], ['language', 'portuguese'], ['startgame'], ['unmute']]);
});

const queryCases = [
    ['vexa_lang picks one of the six languages', '?vexa_lang=italian', 'en-US', 'italian', 'unmute'],
    ['an unknown vexa_lang falls back to the browser language', '?vexa_lang=klingon', 'de-AT', 'german', 'unmute'],
    ['an unlisted browser language gives english', '', 'ja-JP', 'english', 'unmute'],
    ['vexa_mute=1 starts muted', '?vexa_mute=1', 'fr-FR', 'french', 'mute'],
];

for (const [name, search, language, expectLanguage, expectSound] of queryCases) {
    test(`standalone: ${name}`, () => {
        const p = makePage({ hosted: false, search, language });
        const seen = [];
        p.bridge.on('language', (l) => seen.push(l));
        p.bridge.on('mute', () => seen.push('mute'));
        p.bridge.on('unmute', () => seen.push('unmute'));
        p.bridge.gameReady();
        p.clock.advance(0);
        assert.deepEqual(seen, [expectLanguage, expectSound]);
    });
}

test('standalone saves go to localStorage and survive a reload of the page', async () => {
    const storage = makeStorage();
    const first = makePage({ hosted: false, storage });
    first.bridge.setSaveData('demo', { best: 9, level: 2 });
    const second = makePage({ hosted: false, storage });
    const loading = second.bridge.loadSave('demo');
    second.clock.advance(0);
    assert.deepEqual(plain(await loading), { best: 9, level: 2 });
    assert.equal(storage.getItem('vexa.save.demo'), '{"best":9,"level":2}');
});

test('standalone rewarded video answers after its placeholder, as vexa_reward says', async () => {
    for (const [search, expected] of [['', true], ['?vexa_reward=0', false]]) {
        const p = makePage({ hosted: false, search });
        const result = p.bridge.playRewarded();
        p.clock.advance(p.bridge.standalone.rewardedMs);
        assert.equal(await result, expected, search);
    }
});

test('standalone with vexa_novideo=1 never answers, like a shell without a video', async () => {
    const p = makePage({ hosted: false, search: '?vexa_novideo=1' });
    const result = p.bridge.playRewarded({ timeoutMs: 100000 });
    p.clock.advance(100000);
    assert.equal(await result, null);
});

test('standalone buttons mirror show and hide, and a click calls the page like the shell', () => {
    const p = makePage({ hosted: false, withDocument: true });
    const clicks = [];
    p.bridge.on('clickpause', () => clicks.push('pause'));
    p.bridge.showButton('pause');
    p.bridge.showButton('exit');
    p.bridge.hideButton('exit');
    const bar = p.page.document.body.children[0];
    const byName = Object.fromEntries(bar.children.map((b) => [b.attributes['data-vexa-button'], b]));
    const shown = (b) => b.style.display === 'block';
    assert.deepEqual(['exit', 'help', 'restart', 'config', 'pause'].filter((n) => shown(byName[n])), ['pause']);
    byName.pause.click();
    p.clock.advance(0);
    assert.deepEqual(clicks, ['pause']);
});

test('standalone focus changes become pause and resume after the handshake', () => {
    const p = makePage({ hosted: false, withDocument: true });
    const seen = [];
    p.bridge.on('pause', () => seen.push('pause'));
    p.bridge.on('resume', () => seen.push('resume'));
    p.bridge.gameReady();
    p.clock.advance(0);
    p.page.document.hidden = true;
    p.page.document.dispatch('visibilitychange');
    p.page.document.hidden = false;
    p.page.document.dispatch('visibilitychange');
    p.clock.advance(0);
    assert.deepEqual(seen, ['pause', 'resume']);
});

test('a hosted page imitates nothing: only the shell answers', () => {
    const p = makePage({ hosted: true });
    const seen = [];
    p.bridge.on('startpreloader', () => seen.push('x'));
    p.bridge.gameInit('portrait', 'g');
    p.clock.advance(10000);
    assert.deepEqual(seen, []);
});
