'use strict';
// Every statement the shell evaluates becomes an event of VexaBridge.
const test = require('node:test');
const assert = require('node:assert/strict');
const { makePage } = require('./harness');

const calls = [
    ['vexaToGameStartPreloader()', 'startpreloader', [], { preloaderStarted: true }],
    ["vexaToGameSetLanguage('german')", 'language', ['german'], { language: 'german' }],
    ['vexaToGameStartGame()', 'startgame', [], { started: true }],
    ['vexaToGameMute()', 'mute', [], { muted: true }],
    ['vexaToGameUnmute()', 'unmute', [], { muted: false }],
    ['vexaToGameMute()', 'sound', [false], {}],
    ['vexaToGameUnmute()', 'sound', [true], {}],
    ['vexaToGamePause()', 'pause', [], { paused: true }],
    ['vexaToGameOnClickExit()', 'clickexit', [], {}],
    ['vexaToGameOnClickHelp()', 'clickhelp', [], {}],
    ['vexaToGameOnClickRestart()', 'clickrestart', [], {}],
    ['vexaToGameOnClickConfig()', 'clickconfig', [], {}],
    ['vexaToGameOnClickPause()', 'clickpause', [], {}],
];

for (const [statement, event, args, stateAfter] of calls) {
    test(`${statement} raises "${event}"`, () => {
        const p = makePage();
        const seen = [];
        p.bridge.on(event, (...a) => seen.push(a));
        p.run(statement);
        assert.deepEqual(seen, [args]);
        for (const [k, v] of Object.entries(stateAfter))
            assert.equal(p.bridge.state[k], v, k);
    });
}

test('resume clears the paused state that pause set', () => {
    const p = makePage();
    p.run('vexaToGamePause()');
    p.run('vexaToGameResume()');
    assert.equal(p.bridge.state.paused, false);
});

test('off and the returned unsubscribe both stop a listener; once fires once', () => {
    const p = makePage();
    const seen = [];
    const a = () => seen.push('a');
    const b = () => seen.push('b');
    p.bridge.on('pause', a);
    const stopB = p.bridge.on('pause', b);
    p.bridge.once('pause', () => seen.push('once'));
    p.run('vexaToGamePause()');
    p.bridge.off('pause', a);
    stopB();
    p.run('vexaToGamePause()');
    assert.deepEqual(seen, ['a', 'b', 'once']);
});

test('a throwing listener is reported to the shell and the others still run', () => {
    const p = makePage();
    const seen = [];
    p.bridge.on('startgame', () => { throw new Error('no canvas'); });
    p.bridge.on('startgame', () => seen.push('second'));
    p.run('vexaToGameStartGame()');
    assert.deepEqual(seen, ['second']);
    assert.deepEqual(p.messages(), [{ action: 'javascript_error', message: 'listener of "startgame" threw: Error: no canvas' }]);
});
