// The demo's screens and its side of the shell protocol: handshake, saved
// progress, language, sound, focus, the five native buttons, ads and links.
(function (win) {
    'use strict';

    var B = win.VexaBridge;
    var G = win.DemoGame;
    var R = win.DemoRender;
    var S = win.DemoSound;
    var T = win.DemoTexts;
    var t = T.t;

    var GAME_NAME = 'vexa-demo';
    var SAVE_KEY = 'vexa-demo-progress';
    var SAVE_ANSWER_TIMEOUT_MS = 5000;
    var REWARD_TIMEOUT_MS = 30000;
    var MORE_GAMES_URL = 'https://vexa.games/games';
    var NOTICE_SECONDS = 2.5;

    // Which of the shell's optional buttons each screen wants.
    var NATIVE_BUTTONS = {
        boot: [],
        menu: ['help', 'config'],
        ready: ['exit'],
        playing: ['pause', 'restart', 'exit'],
        paused: ['pause', 'help', 'restart', 'exit'],
        clear: ['exit'],
        over: ['restart', 'exit'],
        video: [],
        help: [],
        options: []
    };

    var canvas = win.document.getElementById('game');
    var ctx = canvas.getContext('2d');
    var query = new URLSearchParams(win.location.search);
    var random = G.makeRandom(Number(query.get('seed')) || Date.now());

    var app = {
        state: 'boot',
        run: null,
        progress: 0,
        preloading: false,
        save: { best: 0, level: 1, plays: 0, effects: true },
        helpReturn: 'menu',
        notice: null,
        noticeAge: 0,
        newBest: false,
        keys: { left: false, right: false },
        buttons: [],
        pressed: null,
        time: 0
    };

    function setState(state) {
        app.state = state;
        B.setButtons(NATIVE_BUTTONS[state]);
        layoutButtons();
    }

    function notify(text) {
        app.notice = text;
        app.noticeAge = 0;
    }

    // ---- saved progress ----------------------------------------------------------

    // The store belongs to the page: whatever comes back is checked, not trusted.
    function readSave(data) {
        var save = { best: 0, level: 1, plays: 0, effects: true };
        if (data && typeof data === 'object' && !Array.isArray(data)) {
            if (Number.isFinite(data.best) && data.best >= 0)
                save.best = Math.floor(data.best);
            if (Number.isInteger(data.level) && data.level >= 1 && data.level <= 99)
                save.level = data.level;
            if (Number.isInteger(data.plays) && data.plays >= 0)
                save.plays = data.plays;
            if (typeof data.effects === 'boolean')
                save.effects = data.effects;
        }
        return save;
    }

    function persist() {
        B.setSaveData(SAVE_KEY, app.save);
    }

    function loadSaveWithTimeout() {
        return Promise.race([
            B.loadSave(SAVE_KEY, null),
            new Promise(function (resolve) {
                win.setTimeout(function () { resolve(undefined); }, SAVE_ANSWER_TIMEOUT_MS);
            })
        ]).then(function (data) {
            if (data === undefined)
                B.trace('no answer to get_save_data, starting without saved progress');
            return readSave(data);
        }, function (error) {
            // The progress may still be on the disk: the shell keeps it from being saved over.
            B.trace('saved progress unreadable (' + error.message + '), starting without it');
            return readSave(undefined);
        });
    }

    // ---- the handshake -------------------------------------------------------------

    function preload() {
        if (app.preloading)
            return;
        app.preloading = true;
        // Two steps: the saved progress waits for the shell's answer, and the
        // effects are synthesised (a few ms) while that answer is on its way.
        var save = loadSaveWithTimeout();
        var steps = [save, S.load()];
        var done = 0;
        steps.forEach(function (step) {
            step.then(function () { done += 1; app.progress = done / steps.length; });
        });
        Promise.all(steps).then(function (results) {
            app.save = results[0];
            S.setEffects(app.save.effects);
            B.trace('preloaded: best ' + app.save.best + ', level ' + app.save.level);
            B.gameReady();
        });
    }

    B.on('startpreloader', preload);
    B.on('language', function (language) {
        T.setLanguage(language);
        win.document.title = t('title');
        layoutButtons();
    });
    B.on('startgame', function () {
        B.startSession();
        setState('menu');
    });
    B.on('sound', function (on) { S.setShellMuted(!on); });

    // Losing focus pauses a level; coming back leaves it paused until the
    // player is ready.
    B.on('pause', function () {
        S.setSuspended(true);
        if (app.state === 'playing')
            setState('paused');
    });
    B.on('resume', function () { S.setSuspended(false); });

    // ---- the five native buttons ---------------------------------------------------

    B.on('clickpause', function () {
        if (app.state === 'playing')
            setState('paused');
        else if (app.state === 'paused')
            setState('playing');
    });

    B.on('clickrestart', function () {
        if (!app.run || ['playing', 'paused', 'over'].indexOf(app.state) < 0)
            return;
        B.restartMatch(app.run.level);
        B.trace('level ' + app.run.level + ' restarted');
        G.restartLevel(app.run);
        setState('ready');
    });

    B.on('clickexit', function () {
        if (!app.run)
            return;
        if (app.state === 'playing' || app.state === 'paused')
            B.endMatch(app.run.level);
        B.trace('left the run at level ' + app.run.level + ' with ' + app.run.score + ' points');
        app.run = null;
        setState('menu');
    });

    B.on('clickhelp', function () {
        if (app.state !== 'menu' && app.state !== 'paused')
            return;
        app.helpReturn = app.state;
        setState('help');
    });

    B.on('clickconfig', function () {
        if (app.state === 'menu')
            setState('options');
    });

    // ---- runs, levels, ads -----------------------------------------------------------

    function startRun(level) {
        app.run = G.createRun(level, random);
        app.newBest = false;
        app.save.plays += 1;
        persist();
        setState('ready');
    }

    function beginLevel() {
        B.startMatch(app.run.level);
        B.trace('level ' + app.run.level + ' started, score ' + app.run.score);
        setState('playing');
    }

    function levelCleared() {
        var run = app.run;
        S.play('level');
        B.endMatch(run.level);
        B.trace('level ' + run.level + ' cleared, score ' + run.score);
        if (run.level + 1 > app.save.level)
            app.save.level = run.level + 1;
        recordScore();
        setState('clear');
    }

    function gameOver() {
        var run = app.run;
        S.play('over');
        B.endMatch(run.level);
        B.trace('game over at level ' + run.level + ', score ' + run.score);
        recordScore();
        setState('over');
    }

    function recordScore() {
        if (app.run.score > app.save.best) {
            app.save.best = app.run.score;
            app.newBest = true;
        }
        persist();
    }

    // The interstitial comes between levels, when nothing is falling.
    function nextLevel() {
        B.showInterlevelAd();
        G.nextLevel(app.run);
        setState('ready');
    }

    function watchVideo() {
        setState('video');
        B.playRewarded({ timeoutMs: REWARD_TIMEOUT_MS }).then(function (earned) {
            if (app.state !== 'video')
                return;
            B.trace('rewarded video: ' + (earned === null ? 'no answer' : earned ? 'reward earned' : 'no reward'));
            if (earned === true) {
                G.revive(app.run);
                S.play('bonus');
                notify(t('rewardEarned'));
                setState('ready');
            } else {
                app.run.rewardUsed = earned === false;
                notify(t(earned === null ? 'noVideo' : 'noReward'));
                setState('over');
            }
        });
    }

    // ---- canvas buttons ------------------------------------------------------------

    function button(id, label, y, action, primary, small) {
        return { id: id, label: label, x: 60, y: y, w: G.W - 120, h: small ? 40 : 50,
                 action: action, primary: !!primary, small: !!small };
    }

    function layoutButtons() {
        var list = [];
        switch (app.state) {
        case 'menu':
            list.push(button('play', t('play'), 330, function () { startRun(1); }, true));
            if (app.save.level > 1)
                list.push(button('continue', t('continueLevel', app.save.level), 395,
                                 function () { startRun(app.save.level); }));
            break;
        case 'paused':
            list.push(button('resume', t('resume'), 330, function () { setState('playing'); }, true));
            break;
        case 'clear':
            list.push(button('next', t('nextLevel'), 360, nextLevel, true));
            break;
        case 'over':
            if (!app.run.rewardUsed)
                list.push(button('video', t('watchVideo'), 340, watchVideo, true));
            list.push(button('again', t('playAgain'), 405, function () { startRun(1); }, app.run.rewardUsed));
            list.push(button('menu', t('menu'), 470, function () { app.run = null; setState('menu'); }));
            break;
        case 'help':
            list.push(button('more', t('moreGames'), 400, function () { B.openLink(MORE_GAMES_URL); }, false, true));
            list.push(button('maker', t('madeBy'), 450, function () { B.velmoraLink(); }, false, true));
            list.push(button('close', t('close'), 510, function () { setState(app.helpReturn); }, true));
            break;
        case 'options':
            list.push(button('effects', t(S.effects() ? 'effectsOn' : 'effectsOff'), 300, function () {
                S.setEffects(!S.effects());
                app.save.effects = S.effects();
                persist();
                layoutButtons();
            }));
            list.push(button('reset', t('resetProgress'), 365, function () {
                app.save = { best: 0, level: 1, plays: 0, effects: S.effects() };
                persist();
                notify(t('progressReset'));
            }));
            list.push(button('close', t('close'), 450, function () { setState('menu'); }, true));
            break;
        default:
            break;
        }
        app.buttons = list;
    }

    function buttonAt(p) {
        for (var i = 0; i < app.buttons.length; ++i) {
            var b = app.buttons[i];
            if (p.x >= b.x && p.x <= b.x + b.w && p.y >= b.y && p.y <= b.y + b.h)
                return b;
        }
        return null;
    }

    function press(b) {
        S.play('click');
        b.action();
    }

    // ---- input ------------------------------------------------------------------------

    function pagePoint(event) {
        var rect = canvas.getBoundingClientRect();
        return R.toGame(event.clientX - rect.left, event.clientY - rect.top);
    }

    canvas.addEventListener('pointerdown', function (event) {
        var p = pagePoint(event);
        if (app.state === 'playing') {
            app.run.targetX = p.x;
            return;
        }
        if (app.state === 'ready') {
            beginLevel();
            return;
        }
        var b = buttonAt(p);
        if (b) {
            app.pressed = b.id;
            press(b);
        }
    });
    canvas.addEventListener('pointermove', function (event) {
        if (app.state === 'playing' && (event.pointerType === 'mouse' || event.buttons))
            app.run.targetX = pagePoint(event).x;
    });
    win.addEventListener('pointerup', function () { app.pressed = null; });

    win.addEventListener('keydown', function (event) {
        if (event.key === 'ArrowLeft')
            app.keys.left = true;
        else if (event.key === 'ArrowRight')
            app.keys.right = true;
        else if (event.key === 'p' || event.key === 'P')
            win.vexaToGameOnClickPause();
        else if (event.key === 'Enter' || event.key === ' ') {
            if (app.state === 'ready')
                beginLevel();
            else if (app.buttons.length)
                press(app.buttons.find(function (b) { return b.primary; }) || app.buttons[0]);
        }
    });
    win.addEventListener('keyup', function (event) {
        if (event.key === 'ArrowLeft')
            app.keys.left = false;
        else if (event.key === 'ArrowRight')
            app.keys.right = false;
    });

    win.addEventListener('resize', function () { R.resize(canvas); });
    win.addEventListener('pagehide', function () { B.endSession(); });

    // ---- frame loop --------------------------------------------------------------------

    function update(dt) {
        app.time += dt;
        if (app.notice !== null) {
            app.noticeAge += dt;
            if (app.noticeAge > NOTICE_SECONDS)
                app.notice = null;
        }
        if (app.state !== 'playing')
            return;
        var keys = (app.keys.right ? 1 : 0) - (app.keys.left ? 1 : 0);
        var events = G.step(app.run, dt, keys);
        for (var i = 0; i < events.length; ++i) {
            var e = events[i];
            if (e === 'catch' || e === 'miss' || e === 'bomb' || e === 'bonus')
                S.play(e);
            else if (e === 'clear')
                levelCleared();
            else if (e === 'over')
                gameOver();
        }
    }

    function drawMenu() {
        R.drawLogo(ctx, app.time);
        R.drawTitle(ctx, t('title'), 240);
        R.drawLines(ctx, [t('subtitle')], 275, 15, '#cfd3ff');
    }

    function draw() {
        R.begin(ctx, app.time);
        var run = app.run;
        switch (app.state) {
        case 'boot':
            R.drawLogo(ctx, app.time);
            R.drawTitle(ctx, t('title'), 240);
            R.drawLoading(ctx, app.progress, t('loading', Math.round(app.progress * 100)));
            break;
        case 'menu':
            drawMenu();
            R.drawLines(ctx, [t('best', app.save.best), t('reached', app.save.level)], 480, 16);
            if (B.state.muted)
                R.drawLines(ctx, [t('muted')], 540, 14, '#aaaaaa');
            break;
        case 'options':
            R.drawTitle(ctx, t('optionsTitle'), 220, 28);
            break;
        case 'help':
            // Help opens from the menu or over a paused level.
            if (app.helpReturn === 'paused' && run) {
                R.drawRun(ctx, run);
                R.drawHud(ctx, run, t);
                R.drawShade(ctx, 0.9);
            }
            R.drawTitle(ctx, t('helpTitle'), 180, 28);
            R.drawLines(ctx, [t('help1'), t('help2'), t('help3'), t('help4'), t('help5')], 230, 15);
            break;
        default:
            R.drawRun(ctx, run);
            R.drawHud(ctx, run, t);
            if (app.state === 'ready') {
                R.drawTitle(ctx, t('level', run.level), 280, 36);
                R.drawLines(ctx, [t('tapToStart', run.level)], 330, 17);
            } else if (app.state === 'paused') {
                R.drawShade(ctx);
                R.drawTitle(ctx, t('paused'), 270);
            } else if (app.state === 'clear') {
                R.drawShade(ctx);
                R.drawTitle(ctx, t('levelClear', run.level), 270, 30);
                R.drawLines(ctx, [t('finalScore', run.score)], 315, 18);
            } else if (app.state === 'over') {
                R.drawShade(ctx);
                R.drawTitle(ctx, t('gameOver'), 230, 36);
                R.drawLines(ctx, [t('finalScore', run.score)].concat(app.newBest ? [t('newBest')] : []), 275, 18);
            } else if (app.state === 'video') {
                R.drawShade(ctx);
                R.drawLines(ctx, [t('waitingVideo')], 320, 18);
            }
            break;
        }
        R.drawButtons(ctx, app.buttons, app.pressed);
        R.drawNotice(ctx, app.notice);
    }

    var last = null;
    function frame(now) {
        var dt = last === null ? 0 : Math.min(0.05, (now - last) / 1000);
        last = now;
        update(dt);
        draw();
        win.requestAnimationFrame(frame);
    }

    R.resize(canvas);
    T.setLanguage(B.state.language || 'english');
    layoutButtons();
    win.requestAnimationFrame(frame);

    // Exposed for checks from a browser console or a test driver.
    win.DemoApp = app;

    B.gameInit('portrait', GAME_NAME);
})(window);
