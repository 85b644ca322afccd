// The game itself: a basket catches falling stars. Pure state and rules, no
// drawing and no protocol, in a field of 360 by 640 units (y down).
(function (win) {
    'use strict';

    var W = 360;
    var H = 640;
    var BASKET_W = 76;
    var BASKET_H = 20;
    var BASKET_Y = H - 86;
    var ITEM_R = 14;
    var START_LIVES = 3;
    var MAX_LIVES = 5;
    var KEY_SPEED = 420;

    // Small seedable generator, so that a level can be replayed for checks.
    function makeRandom(seed) {
        var a = seed >>> 0;
        return function () {
            a = (a + 0x6d2b79f5) >>> 0;
            var t = a;
            t = Math.imul(t ^ (t >>> 15), t | 1);
            t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
            return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
        };
    }

    function goalFor(level) { return 6 + 2 * level; }
    function spawnIntervalFor(level) { return Math.max(0.32, 0.95 - 0.07 * (level - 1)); }
    function bombChanceFor(level) { return level < 2 ? 0 : Math.min(0.35, 0.12 + 0.04 * level); }

    function createRun(level, random) {
        var run = {
            level: level,
            score: 0,
            scoreAtLevelStart: 0,
            lives: START_LIVES,
            caught: 0,
            goal: goalFor(level),
            items: [],
            popups: [],
            basketX: W / 2,
            targetX: null,
            spawnIn: 0.6,
            time: 0,
            rewardUsed: false,
            random: random
        };
        return run;
    }

    function resetLevel(run) {
        run.caught = 0;
        run.goal = goalFor(run.level);
        run.items = [];
        run.popups = [];
        run.spawnIn = 0.6;
        run.basketX = W / 2;
        run.targetX = null;
    }

    function nextLevel(run) {
        run.level += 1;
        run.scoreAtLevelStart = run.score;
        resetLevel(run);
    }

    function restartLevel(run) {
        run.score = run.scoreAtLevelStart;
        run.lives = START_LIVES;
        resetLevel(run);
    }

    // The rewarded video's bonus: one more life, the level goes on.
    function revive(run) {
        run.rewardUsed = true;
        run.lives = 1;
        run.items = [];
        run.spawnIn = 0.8;
    }

    function spawn(run) {
        var r = run.random();
        var kind = 'star';
        if (r < bombChanceFor(run.level))
            kind = 'bomb';
        else if (run.level >= 3 && run.lives < MAX_LIVES && r > 0.965)
            kind = 'heart';
        run.items.push({
            kind: kind,
            x: ITEM_R + run.random() * (W - 2 * ITEM_R),
            y: -ITEM_R,
            vy: 150 + 28 * (run.level - 1) + run.random() * 40,
            spin: (run.random() - 0.5) * 4,
            angle: 0
        });
    }

    function popup(run, x, y, text) {
        run.popups.push({ x: x, y: y, text: text, age: 0 });
    }

    // Advances the run by dt seconds; keys: -1, 0 or 1. Returns what happened,
    // in order: 'catch', 'miss', 'bomb', 'bonus', then 'clear' or 'over'.
    function step(run, dt, keys) {
        var events = [];
        run.time += dt;
        if (keys)
            run.targetX = null;
        if (run.targetX !== null)
            run.basketX = run.targetX;
        else
            run.basketX += keys * KEY_SPEED * dt;
        run.basketX = Math.max(BASKET_W / 2, Math.min(W - BASKET_W / 2, run.basketX));

        run.spawnIn -= dt;
        if (run.spawnIn <= 0) {
            spawn(run);
            run.spawnIn += spawnIntervalFor(run.level);
        }

        var kept = [];
        for (var i = 0; i < run.items.length; ++i) {
            var it = run.items[i];
            var lastBottom = it.y + ITEM_R;
            it.y += it.vy * dt;
            it.angle += it.spin * dt;
            var bottom = it.y + ITEM_R;
            // Crossing the basket's rim this frame, not merely overlapping it,
            // so that a fast item cannot skip through between two frames.
            var crossed = lastBottom <= BASKET_Y + BASKET_H && bottom >= BASKET_Y;
            if (crossed && Math.abs(it.x - run.basketX) <= BASKET_W / 2 + ITEM_R * 0.5) {
                if (it.kind === 'star') {
                    run.caught += 1;
                    run.score += 10 * run.level;
                    popup(run, it.x, BASKET_Y - 10, '+' + 10 * run.level);
                    events.push('catch');
                } else if (it.kind === 'bomb') {
                    run.lives -= 1;
                    popup(run, it.x, BASKET_Y - 10, '-1');
                    events.push('bomb');
                } else {
                    run.lives = Math.min(MAX_LIVES, run.lives + 1);
                    popup(run, it.x, BASKET_Y - 10, '+1');
                    events.push('bonus');
                }
                continue;
            }
            if (it.y - ITEM_R > H) {
                if (it.kind === 'star') {
                    run.lives -= 1;
                    events.push('miss');
                }
                continue;
            }
            kept.push(it);
        }
        run.items = kept;

        run.popups = run.popups.filter(function (p) {
            p.age += dt;
            p.y -= 40 * dt;
            return p.age < 0.8;
        });

        if (run.lives <= 0) {
            run.lives = 0;
            events.push('over');
        } else if (run.caught >= run.goal) {
            run.items = [];
            events.push('clear');
        }
        return events;
    }

    win.DemoGame = {
        W: W,
        H: H,
        BASKET_W: BASKET_W,
        BASKET_H: BASKET_H,
        BASKET_Y: BASKET_Y,
        ITEM_R: ITEM_R,
        MAX_LIVES: MAX_LIVES,
        makeRandom: makeRandom,
        createRun: createRun,
        step: step,
        nextLevel: nextLevel,
        restartLevel: restartLevel,
        revive: revive
    };
})(window);
