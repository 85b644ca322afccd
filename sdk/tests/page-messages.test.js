'use strict';
// The exact texts the page posts: what the shell's bridge matches on.
const test = require('node:test');
const assert = require('node:assert/strict');
const { makePage } = require('./harness');

const cases = [
    ['game_init nests orientation and gamename in params', (b) => b.gameInit('portrait', 'vexa-demo'),
        '{"action":"game_init","params":{"orientation":"portrait","gamename":"vexa-demo"}}'],
    ['game_ready carries nothing else', (b) => b.gameReady(), '{"action":"game_ready"}'],
    ['get_save_data sends key then callback text', (b) => b.getSaveData('best', 'onBest'),
        '{"action":"get_save_data","key":"best","callback":"onBest"}'],
    ['set_save_data sends the value as JSON, not as a string', (b) => b.setSaveData('k', { lvl: 3, name: 'a,b' }),
        '{"action":"set_save_data","key":"k","data":{"lvl":3,"name":"a,b"}}'],
    ['set_save_data of a string keeps it a JSON string', (b) => b.setSaveData('k', 'hi'),
        '{"action":"set_save_data","key":"k","data":"hi"}'],
    ['start_session', (b) => b.startSession(), '{"action":"start_session"}'],
    ['end_session', (b) => b.endSession(), '{"action":"end_session"}'],
    ['a numeric level travels as a string, which the shell can unquote', (b) => b.startMatch(3),
        '{"action":"start_match","level":"3"}'],
    ['end_match', (b) => b.endMatch(12), '{"action":"end_match","level":"12"}'],
    ['restart_match without a level still carries one', (b) => b.restartMatch(),
        '{"action":"restart_match","level":""}'],
    ['show_exit_but', (b) => b.showButton('exit'), '{"action":"show_exit_but"}'],
    ['hide_help_but', (b) => b.hideButton('help'), '{"action":"hide_help_but"}'],
    ['show_restart_but', (b) => b.showRestartButton(), '{"action":"show_restart_but"}'],
    ['hide_config_but', (b) => b.hideConfigButton(), '{"action":"hide_config_but"}'],
    ['show_pause_but', (b) => b.showPauseButton(), '{"action":"show_pause_but"}'],
    ['show_interlevel_ad', (b) => b.showInterlevelAd(), '{"action":"show_interlevel_ad"}'],
    ['show_rewarded_ad keeps the callback text', (b) => b.showRewardedAd("'bonus'"),
        '{"action":"show_rewarded_ad","callback":"\'bonus\'"}'],
    ['openlink sends the normalised address', (b) => b.openLink('https://vexa.games/a b'),
        '{"action":"openlink","link":"https://vexa.games/a%20b"}'],
    ['velmoralink', (b) => b.velmoraLink(), '{"action":"velmoralink"}'],
    ['trace', (b) => b.trace('level 2'), '{"action":"trace","message":"level 2"}'],
    ['javascript_error', (b) => b.javascriptError('boom'), '{"action":"javascript_error","message":"boom"}'],
];

for (const [name, call, expected] of cases) {
    test(`page message: ${name}`, () => {
        const p = makePage();
        assert.equal(call(p.bridge), true);
        assert.deepEqual(p.posted, [expected]);
    });
}

test('an unknown button name throws and posts nothing', () => {
    const p = makePage();
    assert.throws(() => p.bridge.showButton('home'), { name: 'RangeError' });
    assert.deepEqual(p.posted, []);
});

test('setButtons sends all five at first, then only the changes', () => {
    const p = makePage();
    p.bridge.setButtons(['pause', 'exit']);
    assert.deepEqual(p.messages().map((m) => m.action),
        ['show_exit_but', 'hide_help_but', 'hide_restart_but', 'hide_config_but', 'show_pause_but']);
    p.posted.length = 0;
    p.bridge.setButtons(['help', 'exit']);
    assert.deepEqual(p.messages().map((m) => m.action), ['show_help_but', 'hide_pause_but']);
    assert.equal(p.bridge.isButtonShown('help'), true);
    assert.equal(p.bridge.isButtonShown('pause'), false);
});

test('a value with no JSON form is refused', () => {
    const p = makePage();
    const cyclic = {};
    cyclic.self = cyclic;
    assert.equal(p.bridge.setSaveData('k', undefined), false);
    assert.equal(p.bridge.setSaveData('k', cyclic), false);
    assert.equal(p.bridge.setSaveData('k', () => 1), false);
    assert.deepEqual(p.posted, []);
});
