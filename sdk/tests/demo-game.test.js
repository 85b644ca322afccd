'use strict';
// The demo game under games/demo: its copy of the SDK, its texts, its rules.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');
const { SDK_PATH } = require('./harness');

const DEMO = path.join(__dirname, '..', '..', 'games', 'demo');

function load(...files) {
    const page = { Math, Number, Object, Array, String };
    page.window = page;
    vm.createContext(page);
    for (const f of files)
        vm.runInContext(fs.readFileSync(path.join(DEMO, 'js', f), 'utf8'), page, { filename: f });
    return page;
}

test('the demo ships the current SDK: the installed page cannot reach sdk/', () => {
    assert.equal(fs.readFileSync(path.join(DEMO, 'js', 'vexa-bridge.js'), 'utf8'), fs.readFileSync(SDK_PATH, 'utf8'));
});

test('every one of the six languages has every text, with the same {n} places', () => {
    const { DemoTexts } = load('texts.js');
    const languages = Object.keys(DemoTexts.TEXTS);
    assert.deepEqual(languages, ['english', 'italian', 'french', 'spanish', 'portuguese', 'german']);
    const english = DemoTexts.TEXTS.english;
    for (const language of languages) {
        const texts = DemoTexts.TEXTS[language];
        assert.deepEqual(Object.keys(texts).sort(), Object.keys(english).sort(), language);
        for (const key of Object.keys(english))
            assert.equal(texts[key].includes('{n}'), english[key].includes('{n}'), `${language}.${key}`);
    }
});

test('an unknown language falls back to english', () => {
    const { DemoTexts } = load('texts.js');
    assert.equal(DemoTexts.setLanguage('klingon'), 'english');
    assert.equal(DemoTexts.t('level', 4), 'Level 4');
    assert.equal(DemoTexts.setLanguage('german'), 'german');
    assert.equal(DemoTexts.t('level', 4), 'Level 4');
    assert.equal(DemoTexts.t('play'), 'Spielen');
});

// One item placed just above the basket rim, then one step of the rules.
function oneItem(G, kind, dx, level = 1) {
    const run = G.createRun(level, () => 0.5);
    run.spawnIn = 1e9;
    run.items.push({ kind, x: run.basketX + dx, y: G.BASKET_Y - G.ITEM_R - 1, vy: 300, spin: 0, angle: 0 });
    return run;
}

const rules = [
    ['a star over the basket is caught and scores 10 per level', 'star', 0, 2, ['catch'], { caught: 1, score: 20, lives: 3 }],
    ['a bomb over the basket costs a life', 'bomb', 0, 1, ['bomb'], { caught: 0, score: 0, lives: 2 }],
    ['a heart over the basket gives a life', 'heart', 0, 1, ['bonus'], { lives: 4 }],
    ['a star beside the basket falls on', 'star', 80, 1, [], { caught: 0, lives: 3 }],
];

for (const [name, kind, dx, level, events, after] of rules) {
    test(`rules: ${name}`, () => {
        const { DemoGame: G } = load('game.js');
        const run = oneItem(G, kind, dx, level);
        assert.deepEqual([...G.step(run, 0.02, 0)], events);
        for (const [k, v] of Object.entries(after))
            assert.equal(run[k], v, k);
    });
}

test('rules: a fast star cannot pass through the basket between two frames', () => {
    const { DemoGame: G } = load('game.js');
    const run = oneItem(G, 'star', 0);
    run.items[0].vy = 5000; // 100 units in one 20 ms frame, far more than the rim is thick
    assert.deepEqual([...G.step(run, 0.02, 0)], ['catch']);
});

test('rules: a missed star costs a life, and the last life ends the run', () => {
    const { DemoGame: G } = load('game.js');
    const run = G.createRun(1, () => 0.5);
    run.spawnIn = 1e9;
    run.lives = 1;
    run.items.push({ kind: 'star', x: 10, y: G.H + G.ITEM_R - 1, vy: 300, spin: 0, angle: 0 });
    run.basketX = G.W - 40;
    assert.deepEqual([...G.step(run, 0.02, 0)], ['miss', 'over']);
    assert.equal(run.lives, 0);
});

test('rules: reaching the goal clears the level; the next level keeps the score and asks more', () => {
    const { DemoGame: G } = load('game.js');
    const run = oneItem(G, 'star', 0);
    run.caught = run.goal - 1;
    assert.deepEqual([...G.step(run, 0.02, 0)], ['catch', 'clear']);
    const goal = run.goal;
    const score = run.score;
    G.nextLevel(run);
    assert.deepEqual([run.level, run.score, run.caught, run.goal > goal], [2, score, 0, true]);
    run.score += 50;
    run.lives = 1;
    G.restartLevel(run);
    assert.deepEqual([run.score, run.lives], [score, 3]);
});

test('rules: with the seeded generator the same level plays out the same', () => {
    const { DemoGame: G } = load('game.js');
    function play(seed) {
        const run = G.createRun(4, G.makeRandom(seed));
        const events = [];
        for (let i = 0; i < 600; ++i)
            events.push(...G.step(run, 1 / 60, i % 120 < 60 ? 1 : -1));
        return JSON.stringify([events, run.score, run.lives]);
    }
    assert.equal(play(11), play(11));
    assert.notEqual(play(11), play(12));
});
