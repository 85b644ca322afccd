'use strict';
// The rewarded-video answer: vexaToGameRewardedEnded(true|false, <callback text>).
const test = require('node:test');
const assert = require('node:assert/strict');
const { makePage, makeShell } = require('./harness');

for (const earned of [true, false]) {
    test(`playRewarded resolves with ${earned} when the shell answers ${earned}`, async () => {
        const p = makePage();
        const result = p.bridge.playRewarded();
        p.run(makeShell().rewardedEnded(p.posted[0], earned));
        assert.equal(await result, earned);
    });
}

test('with no video the shell never answers: the timeout resolves with null', async () => {
    const p = makePage();
    const result = p.bridge.playRewarded({ timeoutMs: 5000 });
    p.clock.advance(4999);
    let settled = false;
    result.then(() => { settled = true; });
    await Promise.resolve();
    assert.equal(settled, false);
    p.clock.advance(1);
    assert.equal(await result, null);
});

test('an answer after the timeout still raises the event but settles nothing twice', async () => {
    const p = makePage();
    const events = [];
    p.bridge.on('rewardedended', (ok, cb) => events.push([ok, cb]));
    const result = p.bridge.playRewarded({ timeoutMs: 10 });
    p.clock.advance(10);
    assert.equal(await result, null);
    p.run(makeShell().rewardedEnded(p.posted[0], true));
    assert.equal(events.length, 1);
    assert.equal(events[0][0], true);
});

test('an answer in time cancels the timeout', async () => {
    const p = makePage();
    const result = p.bridge.playRewarded({ timeoutMs: 1000 });
    p.run(makeShell().rewardedEnded(p.posted[0], true));
    assert.equal(await result, true);
    assert.equal(p.clock.pending(), 0);
});

test('a page function named as callback text receives the result', () => {
    const p = makePage();
    p.run('var results = []; function onBonus(ok) { results.push(ok); }');
    p.bridge.showRewardedAd('onBonus');
    p.run(makeShell().rewardedEnded(p.posted[0], false));
    assert.equal(p.run('JSON.stringify(results)'), '[false]');
});
