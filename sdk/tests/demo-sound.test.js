'use strict';
// The demo's sound effects: synthesised at run time, played through WebAudio
// without ever holding up the handshake, silent when muted or in the background.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const SOURCE = fs.readFileSync(path.join(__dirname, '..', '..', 'games', 'demo', 'js', 'sound.js'), 'utf8');

// A page with a stand-in AudioContext that starts suspended, as under autoplay rules.
function makePage({ noAudio = false, contextThrows = false } = {}) {
    const listeners = {};
    const contexts = [];
    class FakeContext {
        constructor() {
            if (contextThrows)
                throw new Error('no audio device');
            this.state = 'suspended';
            this.destination = {};
            this.started = [];
            this.resumes = 0;
            contexts.push(this);
        }
        resume() { this.resumes += 1; this.state = 'running'; return Promise.resolve(); }
        suspend() { this.state = 'suspended'; return Promise.resolve(); }
        createGain() { return { connect() {} }; }
        createBuffer(channels, length, rate) {
            const data = new Float32Array(length);
            return { channels, length, rate, getChannelData: () => data };
        }
        createBufferSource() {
            const ctx = this;
            const source = {
                stopped: false,
                connect() {},
                start() { ctx.started.push(source); },
                stop() { source.stopped = true; },
            };
            return source;
        }
    }
    const page = {
        Math, Float32Array, Promise, Object, Array,
        addEventListener: (type, fn) => { (listeners[type] = listeners[type] || []).push(fn); },
    };
    if (!noAudio)
        page.AudioContext = FakeContext;
    page.window = page;
    vm.createContext(page);
    vm.runInContext(SOURCE, page, { filename: 'sound.js' });
    const fire = (type) => (listeners[type] || []).forEach((fn) => fn({ type }));
    return { S: page.DemoSound, contexts, fire };
}

// Sign changes per second over a part of the samples: the pitch, near enough.
function crossings(samples, from, to) {
    let n = 0;
    for (let i = from + 1; i < to; ++i)
        if ((samples[i - 1] < 0) !== (samples[i] < 0))
            n += 1;
    return n;
}

test('every effect is audible, stays in range, starts and ends in silence, and is short', () => {
    const { S } = makePage();
    assert.deepEqual([...S.NAMES].sort(), ['bomb', 'bonus', 'catch', 'click', 'level', 'miss', 'over']);
    for (const name of S.NAMES) {
        const s = S.synthesise(name);
        const peak = s.reduce((m, v) => Math.max(m, Math.abs(v)), 0);
        assert.ok(peak > 0.1 && peak <= 1, `${name} peak ${peak}`);
        assert.ok(Math.abs(s[0]) < 0.02 && Math.abs(s[s.length - 1]) < 0.02, `${name} clicks at an end`);
        assert.ok(s.length / S.RATE >= 0.03 && s.length / S.RATE <= 0.7, `${name} lasts ${s.length / S.RATE} s`);
    }
});

const pitchCases = [
    ['catch rises', 'catch', 'up'],
    ['miss falls', 'miss', 'down'],
    ['level climbs an arpeggio', 'level', 'up'],
    ['over falls an arpeggio', 'over', 'down'],
];
for (const [what, name, way] of pitchCases) {
    test(`pitch: ${what}`, () => {
        const { S } = makePage();
        const s = S.synthesise(name);
        const q = Math.floor(s.length / 4);
        const first = crossings(s, 0, q);
        const last = crossings(s, 3 * q, s.length);
        assert.ok(way === 'up' ? last > first : last < first, `${name}: ${first} then ${last}`);
    });
}

test('the bomb thud is the same noise at every launch', () => {
    assert.deepEqual(makePage().S.synthesise('bomb'), makePage().S.synthesise('bomb'));
});

test('preloading makes no audio context, so game_ready never waits for audio', async () => {
    const { S, contexts } = makePage();
    await S.load();
    assert.equal(contexts.length, 0);
});

test('the first tap makes the context and resumes it; effects then play', () => {
    const { S, contexts, fire } = makePage();
    fire('pointerdown');
    assert.equal(contexts.length, 1);
    assert.equal(contexts[0].state, 'running');
    S.play('catch');
    S.play('catch');
    assert.equal(contexts[0].started.length, 2); // overlapping plays of one effect
    assert.equal(contexts[0].started[0].buffer.length, S.synthesise('catch').length);
    fire('pointerdown');
    assert.equal(contexts.length, 1);
});

const silenceCases = [
    ['the shell mutes', (S) => S.setShellMuted(true)],
    ['the game\'s effects option is off', (S) => S.setEffects(false)],
    ['the application goes to the background', (S) => S.setSuspended(true)],
];
for (const [why, silence] of silenceCases) {
    test(`silence when ${why}: sounding effects stop, new ones are not started`, () => {
        const { S, contexts, fire } = makePage();
        fire('pointerdown');
        S.play('over');
        const sounding = contexts[0].started[0];
        silence(S);
        assert.ok(S.isSilent());
        assert.equal(sounding.stopped, true);
        S.play('click');
        assert.equal(contexts[0].started.length, 1);
    });
}

test('in the background the context is suspended, and resumed on coming back', () => {
    const { S, contexts, fire } = makePage();
    fire('pointerdown');
    S.setSuspended(true);
    assert.equal(contexts[0].state, 'suspended');
    fire('pointerdown'); // a tap meanwhile does not wake it
    assert.equal(contexts[0].state, 'suspended');
    S.setSuspended(false);
    assert.equal(contexts[0].state, 'running');
    S.play('click');
    assert.equal(contexts[0].started.length, 1);
});

test('without WebAudio, or when the context cannot be made, the game plays on in silence', () => {
    for (const options of [{ noAudio: true }, { contextThrows: true }]) {
        const { S, fire } = makePage(options);
        fire('pointerdown');
        assert.doesNotThrow(() => S.play('catch'));
    }
});
