/*
 * vexa-bridge.js - the page side of the Vexa Shell protocol.
 *
 * Load it with a plain <script> before the game's own scripts. It defines the
 * global VexaBridge and every global vexaToGame... function the shell calls.
 * See docs/protocol.md for the messages, the shell's calls and examples.
 *
 * Outside the shell (a plain browser, where window.vexaShell is absent) the
 * messages are queued and logged to the console, and the shell's answers are
 * imitated locally: saves go to localStorage, the five optional buttons are
 * drawn as a small HTML bar, ads are short placeholder screens.
 */
(function (win) {
    'use strict';

    if (win.VexaBridge && win.VexaBridge.protocol === 1)
        return;

    var LANGUAGES = ['english', 'italian', 'french', 'spanish', 'portuguese', 'german'];
    var BUTTONS = ['exit', 'help', 'restart', 'config', 'pause'];
    var BUTTON_CALLS = {
        exit: 'vexaToGameOnClickExit()',
        help: 'vexaToGameOnClickHelp()',
        restart: 'vexaToGameOnClickRestart()',
        config: 'vexaToGameOnClickConfig()',
        pause: 'vexaToGameOnClickPause()'
    };
    var LINK_SCHEMES = ['http:', 'https:', 'mailto:'];
    var MAX_QUEUED = 200;
    var MAX_ERROR_REPORTS = 20;

    function hasChannel() {
        var shell = win.vexaShell;
        return !!shell && typeof shell.postMessage === 'function';
    }

    // The shell injects its channel before any page script runs, so its absence
    // now means that no shell will answer this page.
    var standalone = !hasChannel();
    var queue = [];
    var listeners = {};
    var buttonsShown = {};
    var nextToken = 1;
    var pendingLoads = {};
    var pendingRewards = {};
    var errorReports = 0;

    var state = {
        standalone: standalone,
        preloaderStarted: false,
        started: false,
        language: null,
        muted: false,
        paused: false
    };

    function log(text) {
        if (win.console && typeof win.console.info === 'function')
            win.console.info('[vexa] ' + text);
    }

    function warn(text) {
        if (win.console && typeof win.console.warn === 'function')
            win.console.warn('[vexa] ' + text);
    }

    // The shell reads text members without decoding JSON escapes, and pastes the
    // callback members into a statement as they are. A text that JSON would have
    // to escape (double quote, backslash, control characters, lone surrogates)
    // would therefore not arrive as written.
    function escapeProblem(text) {
        if (typeof text !== 'string')
            return 'not a string';
        if (/["\\\u0000-\u001f]/.test(text))
            return 'contains a double quote, a backslash or a control character';
        if (/[\ud800-\udbff](?![\udc00-\udfff])|(^|[^\ud800-\udbff])[\udc00-\udfff]/.test(text))
            return 'contains a lone surrogate';
        return null;
    }

    function callbackProblem(text) {
        var problem = escapeProblem(text);
        if (problem)
            return problem;
        if (text.trim() === '')
            return 'is empty';
        return null;
    }

    // ---- events -------------------------------------------------------------

    function on(event, fn) {
        if (typeof fn !== 'function')
            throw new TypeError('VexaBridge.on: listener must be a function');
        (listeners[event] || (listeners[event] = [])).push(fn);
        return function () { off(event, fn); };
    }

    function off(event, fn) {
        var list = listeners[event];
        if (!list)
            return;
        var i = list.indexOf(fn);
        if (i >= 0)
            list.splice(i, 1);
    }

    function once(event, fn) {
        var unsubscribe = on(event, function () {
            unsubscribe();
            return fn.apply(this, arguments);
        });
        return unsubscribe;
    }

    function emit(event) {
        var args = Array.prototype.slice.call(arguments, 1);
        // A listener may subscribe or unsubscribe others while we dispatch.
        var list = (listeners[event] || []).slice();
        for (var i = 0; i < list.length; ++i) {
            try {
                list[i].apply(null, args);
            } catch (e) {
                // The shell never hears of errors inside its own calls; the page must say.
                if (win.console && typeof win.console.error === 'function')
                    win.console.error(e);
                reportError('listener of "' + event + '" threw: ' + describeError(e));
            }
        }
    }

    // ---- page to shell --------------------------------------------------------

    function flush() {
        if (!hasChannel())
            return;
        var pending = queue;
        queue = [];
        for (var i = 0; i < pending.length; ++i)
            win.vexaShell.postMessage(pending[i]);
    }

    // Sends one message object; true when it went to the shell, false when it
    // was queued because there is no shell channel.
    function post(message) {
        var text = JSON.stringify(message);
        if (hasChannel()) {
            flush();
            win.vexaShell.postMessage(text);
            return true;
        }
        if (queue.length >= MAX_QUEUED)
            queue.shift();
        queue.push(text);
        log('no shell, queued ' + text);
        if (standalone)
            imitate(message);
        return false;
    }

    function gameInit(orientation, gamename) {
        return post({ action: 'game_init',
                      params: { orientation: String(orientation), gamename: String(gamename) } });
    }

    function gameReady() {
        return post({ action: 'game_ready' });
    }

    // callbackText is script text that the shell pastes as the second argument
    // of vexaToGameReceiveSaveData: a global function name, or a literal such as
    // "'mytoken'" (single quotes: double quotes cannot cross the bridge).
    function getSaveData(key, callbackText) {
        var problem = callbackProblem(callbackText);
        if (problem) {
            warn('getSaveData: callback text ' + problem + '; not sent');
            return false;
        }
        return post({ action: 'get_save_data', key: String(key), callback: callbackText });
    }

    // What loadSave rejects with when the shell could not read the save: the
    // progress may still be there, so this is not "nothing saved".
    function saveUnreadableError(key) {
        var error = new Error('the save "' + key + '" could not be read; the shell refuses to save over it ' +
                              'until it has been read');
        error.name = 'VexaSaveUnreadableError';
        error.key = key;
        return error;
    }

    // Resolves with the value saved under key, or with fallback when nothing is
    // saved. The shell answers a missing key with the word false, so a saved
    // false also reads as "nothing saved". Rejects with a VexaSaveUnreadableError
    // when the shell could not read it.
    function loadSave(key, fallback) {
        if (fallback === undefined)
            fallback = null;
        key = String(key);
        var token = 'vexa-save-' + nextToken++;
        return new Promise(function (resolve, reject) {
            pendingLoads[token] = {
                received: function (data) { resolve(data === false ? fallback : data); },
                failed: function () { reject(saveUnreadableError(key)); }
            };
            // A queued request is answered once it reaches a shell, or at once
            // by the standalone imitation.
            getSaveData(key, "'" + token + "'");
        });
    }

    function setSaveData(key, value) {
        var text;
        try {
            text = JSON.stringify(value);
        } catch (e) {
            warn('setSaveData: value is not JSON (' + describeError(e) + '); not sent');
            return false;
        }
        if (text === undefined) {
            warn('setSaveData: value has no JSON form; not sent');
            return false;
        }
        return post({ action: 'set_save_data', key: String(key), data: JSON.parse(text) });
    }

    function startSession() { return post({ action: 'start_session' }); }
    function endSession() { return post({ action: 'end_session' }); }

    // The shell reads "level" as a quoted text and drops a message whose level
    // is not one, so the level always travels as a string.
    function matchMessage(action, level) {
        return post({ action: action, level: level === undefined ? '' : String(level) });
    }
    function startMatch(level) { return matchMessage('start_match', level); }
    function endMatch(level) { return matchMessage('end_match', level); }
    function restartMatch(level) { return matchMessage('restart_match', level); }

    function checkButton(name) {
        if (BUTTONS.indexOf(name) < 0)
            throw new RangeError('VexaBridge: unknown button "' + name + '" (one of ' + BUTTONS.join(', ') + ')');
    }

    function showButton(name) {
        checkButton(name);
        buttonsShown[name] = true;
        return post({ action: 'show_' + name + '_but' });
    }

    function hideButton(name) {
        checkButton(name);
        buttonsShown[name] = false;
        return post({ action: 'hide_' + name + '_but' });
    }

    // Shows exactly the buttons named, hides the others, and sends only changes.
    // The first call sends all five, since the shell's row may not match ours.
    function setButtons(names) {
        for (var i = 0; i < names.length; ++i)
            checkButton(names[i]);
        BUTTONS.forEach(function (name) {
            var want = names.indexOf(name) >= 0;
            if (buttonsShown[name] === want)
                return;
            if (want)
                showButton(name);
            else
                hideButton(name);
        });
    }

    function isButtonShown(name) {
        checkButton(name);
        return buttonsShown[name] === true;
    }

    function showInterlevelAd() {
        return post({ action: 'show_interlevel_ad' });
    }

    // callbackText: script text pasted as the second argument of
    // vexaToGameRewardedEnded, with the same limits as in getSaveData.
    function showRewardedAd(callbackText) {
        var problem = callbackProblem(callbackText);
        if (problem) {
            warn('showRewardedAd: callback text ' + problem + '; not sent');
            return false;
        }
        return post({ action: 'show_rewarded_ad', callback: callbackText });
    }

    // Resolves with true (reward earned) or false (closed without it). When the
    // shell has no video it never answers: with options.timeoutMs the promise
    // then resolves with null after that time, otherwise it stays pending.
    function playRewarded(options) {
        var timeoutMs = options && options.timeoutMs;
        var token = 'vexa-reward-' + nextToken++;
        return new Promise(function (resolve) {
            var timer = null;
            pendingRewards[token] = function (ok) {
                if (timer !== null)
                    win.clearTimeout(timer);
                resolve(ok);
            };
            if (typeof timeoutMs === 'number' && timeoutMs >= 0) {
                timer = win.setTimeout(function () {
                    delete pendingRewards[token];
                    resolve(null);
                }, timeoutMs);
            }
            showRewardedAd("'" + token + "'");
        });
    }

    // The shell opens only http, https and mailto addresses; others are refused
    // here so that the page learns of it.
    function openLink(url) {
        var href;
        try {
            href = new URL(String(url)).href;
        } catch (e) {
            warn('openLink: not an absolute address: ' + url);
            return false;
        }
        if (LINK_SCHEMES.indexOf(new URL(href).protocol) < 0) {
            warn('openLink: only http, https and mailto addresses are opened: ' + url);
            return false;
        }
        // The shell also refuses blanks, which a mailto address keeps unencoded.
        if (escapeProblem(href) || /[\s\u007f]/.test(href)) {
            warn('openLink: address cannot cross the bridge: ' + url);
            return false;
        }
        return post({ action: 'openlink', link: href });
    }

    function velmoraLink() {
        return post({ action: 'velmoralink' });
    }

    function trace(message) {
        return post({ action: 'trace', message: String(message) });
    }

    function javascriptError(message) {
        return post({ action: 'javascript_error', message: String(message) });
    }

    // ---- errors -------------------------------------------------------------

    function describeError(e) {
        if (e && typeof e === 'object' && e.message !== undefined)
            return (e.name ? e.name + ': ' : '') + e.message;
        return String(e);
    }

    // Bounded, so that an error in a frame loop does not flood the shell's log.
    function reportError(text) {
        if (errorReports >= MAX_ERROR_REPORTS)
            return;
        ++errorReports;
        javascriptError(errorReports === MAX_ERROR_REPORTS ? text + ' (further errors not reported)' : text);
    }

    var previousOnError = win.onerror;
    win.onerror = function (message, source, line, column, error) {
        var where = source ? ' (' + String(source).split('/').pop() + ':' + line + ':' + column + ')' : '';
        reportError(String(error ? describeError(error) : message) + where);
        if (typeof previousOnError === 'function')
            return previousOnError.apply(this, arguments);
        return false;
    };
    if (typeof win.addEventListener === 'function') {
        win.addEventListener('unhandledrejection', function (event) {
            reportError('unhandled rejection: ' + describeError(event.reason));
        });
    }

    // ---- shell to page --------------------------------------------------------

    win.vexaToGameStartPreloader = function () {
        state.preloaderStarted = true;
        emit('startpreloader');
    };

    win.vexaToGameSetLanguage = function (language) {
        state.language = language;
        emit('language', language);
    };

    win.vexaToGameStartGame = function () {
        state.started = true;
        emit('startgame');
    };

    win.vexaToGameMute = function () {
        state.muted = true;
        emit('mute');
        emit('sound', false);
    };

    win.vexaToGameUnmute = function () {
        state.muted = false;
        emit('unmute');
        emit('sound', true);
    };

    // data: the saved value (the shell pastes its JSON text as script), or false.
    // callback: whatever the page's callback text evaluated to.
    win.vexaToGameReceiveSaveData = function (data, callback) {
        if (typeof callback === 'string' && pendingLoads[callback]) {
            var pending = pendingLoads[callback];
            delete pendingLoads[callback];
            pending.received(data);
        } else if (typeof callback === 'function') {
            try {
                callback(data);
            } catch (e) {
                reportError('save-data callback threw: ' + describeError(e));
            }
        }
        emit('savedata', data, callback);
    };

    // The shell could not read the save asked for (a disk error that lasted). A
    // function given as callback is not called: it expects the data.
    win.vexaToGameReceiveSaveDataFailed = function (callback) {
        if (typeof callback === 'string' && pendingLoads[callback]) {
            var pending = pendingLoads[callback];
            delete pendingLoads[callback];
            pending.failed();
        }
        emit('savedatafailed', callback);
    };

    win.vexaToGameRewardedEnded = function (ok, callback) {
        var earned = ok === true;
        if (typeof callback === 'string' && pendingRewards[callback]) {
            var settle = pendingRewards[callback];
            delete pendingRewards[callback];
            settle(earned);
        } else if (typeof callback === 'function') {
            try {
                callback(earned);
            } catch (e) {
                reportError('rewarded-video callback threw: ' + describeError(e));
            }
        }
        emit('rewardedended', earned, callback);
    };

    win.vexaToGamePause = function () {
        state.paused = true;
        emit('pause');
    };

    win.vexaToGameResume = function () {
        state.paused = false;
        emit('resume');
    };

    win.vexaToGameOnClickExit = function () { emit('clickexit'); };
    win.vexaToGameOnClickHelp = function () { emit('clickhelp'); };
    win.vexaToGameOnClickRestart = function () { emit('clickrestart'); };
    win.vexaToGameOnClickConfig = function () { emit('clickconfig'); };
    win.vexaToGameOnClickPause = function () { emit('clickpause'); };

    // ---- standalone imitation of the shell -------------------------------------

    var query = (function () {
        try {
            return new URLSearchParams(win.location ? win.location.search : '');
        } catch (e) {
            return { get: function () { return null; } };
        }
    })();

    function detectLanguage() {
        var asked = query.get('vexa_lang');
        if (asked && LANGUAGES.indexOf(asked) >= 0)
            return asked;
        var code = String((win.navigator && win.navigator.language) || 'en').slice(0, 2).toLowerCase();
        var byCode = { it: 'italian', fr: 'french', es: 'spanish', pt: 'portuguese', de: 'german' };
        return byCode[code] || 'english';
    }

    var standaloneOptions = {
        language: detectLanguage(),
        muted: query.get('vexa_mute') === '1',
        rewardEarned: query.get('vexa_reward') !== '0',
        noVideo: query.get('vexa_novideo') === '1',
        ui: query.get('vexa_ui') !== '0',
        adMs: 1200,
        rewardedMs: 2000
    };

    var memoryStore = {};
    var storage = {
        get: function (key) {
            try {
                var text = win.localStorage.getItem('vexa.save.' + key);
                if (text !== null)
                    return text;
            } catch (e) { /* file pages may have no storage: keep it in memory */ }
            return Object.prototype.hasOwnProperty.call(memoryStore, key) ? memoryStore[key] : null;
        },
        set: function (key, text) {
            memoryStore[key] = text;
            try {
                win.localStorage.setItem('vexa.save.' + key, text);
            } catch (e) { /* memory copy above is enough */ }
        }
    };

    // Runs a statement the way the shell does: as global script text, later.
    function shellCall(statement, delayMs) {
        win.setTimeout(function () {
            log('shell call ' + statement);
            (0, eval)(statement);
        }, delayMs || 0);
    }

    function imitate(message) {
        var action = message.action;
        var match = /^(show|hide)_(\w+)_but$/.exec(action);
        if (match) {
            standaloneUi.setButton(match[2], match[1] === 'show');
            return;
        }
        switch (action) {
        case 'game_init':
            shellCall('vexaToGameStartPreloader()');
            break;
        case 'game_ready':
            shellCall("vexaToGameSetLanguage('" + standaloneOptions.language + "')");
            shellCall('vexaToGameStartGame()');
            shellCall(standaloneOptions.muted ? 'vexaToGameMute()' : 'vexaToGameUnmute()');
            watchVisibility();
            break;
        case 'get_save_data':
            shellCall('vexaToGameReceiveSaveData(' + (storage.get(message.key) || 'false') + ',' +
                      message.callback + ')');
            break;
        case 'set_save_data':
            storage.set(message.key, JSON.stringify(message.data));
            break;
        case 'show_interlevel_ad':
            standaloneUi.placeholder('Advertisement', standaloneOptions.adMs);
            break;
        case 'show_rewarded_ad':
            if (standaloneOptions.noVideo)
                break;
            standaloneUi.placeholder('Rewarded video', standaloneOptions.rewardedMs);
            shellCall('vexaToGameRewardedEnded(' + standaloneOptions.rewardEarned + ',' + message.callback + ')',
                      standaloneOptions.rewardedMs);
            break;
        case 'openlink':
            if (typeof win.open === 'function')
                win.open(message.link, '_blank', 'noopener');
            break;
        default:
            break;
        }
    }

    var watchingVisibility = false;
    function watchVisibility() {
        if (watchingVisibility || !win.document || typeof win.document.addEventListener !== 'function')
            return;
        watchingVisibility = true;
        win.document.addEventListener('visibilitychange', function () {
            shellCall(win.document.hidden ? 'vexaToGamePause()' : 'vexaToGameResume()');
        });
    }

    // Stand-ins for the shell's native buttons and ad screens, so that a game can
    // be played and checked in a plain browser.
    var standaloneUi = (function () {
        var bar = null;
        var elements = {};
        var labels = { exit: 'Exit', help: '?', restart: 'Restart', config: 'Options', pause: 'Pause' };

        function ready() {
            return standaloneOptions.ui && win.document && win.document.body;
        }

        function makeBar() {
            var doc = win.document;
            bar = doc.createElement('div');
            bar.setAttribute('data-vexa-standalone', 'buttons');
            bar.style.cssText = 'position:fixed;top:6px;right:6px;display:flex;flex-direction:row-reverse;' +
                'gap:6px;z-index:2147483646;font:14px sans-serif;';
            BUTTONS.forEach(function (name) {
                var b = doc.createElement('button');
                b.type = 'button';
                b.textContent = labels[name];
                b.setAttribute('data-vexa-button', name);
                b.style.cssText = 'display:none;padding:6px 10px;border:0;border-radius:8px;' +
                    'background:#2b2d42;color:#fff;opacity:0.85;cursor:pointer;';
                b.addEventListener('click', function (event) {
                    event.stopPropagation();
                    shellCall(BUTTON_CALLS[name]);
                });
                elements[name] = b;
                bar.appendChild(b);
            });
            doc.body.appendChild(bar);
        }

        function setButton(name, shown) {
            if (!BUTTON_CALLS[name] || !ready())
                return;
            if (!bar)
                makeBar();
            elements[name].style.display = shown ? 'block' : 'none';
        }

        function placeholder(title, ms) {
            if (!ready())
                return;
            var doc = win.document;
            var screen = doc.createElement('div');
            screen.setAttribute('data-vexa-standalone', 'ad');
            screen.style.cssText = 'position:fixed;inset:0;display:flex;align-items:center;justify-content:center;' +
                'background:rgba(10,10,20,0.92);color:#fff;font:bold 22px sans-serif;z-index:2147483647;';
            screen.textContent = title + ' (standalone)';
            doc.body.appendChild(screen);
            win.setTimeout(function () {
                if (screen.parentNode)
                    screen.parentNode.removeChild(screen);
            }, ms);
        }

        return { setButton: setButton, placeholder: placeholder };
    })();

    // ---- the API ----------------------------------------------------------------

    var api = {
        protocol: 1,
        LANGUAGES: LANGUAGES.slice(),
        BUTTONS: BUTTONS.slice(),
        state: state,
        standalone: standaloneOptions,
        isHosted: hasChannel,
        callbackTextProblem: callbackProblem,
        pendingMessages: function () { return queue.slice(); },
        post: post,
        on: on,
        off: off,
        once: once,
        gameInit: gameInit,
        gameReady: gameReady,
        getSaveData: getSaveData,
        loadSave: loadSave,
        setSaveData: setSaveData,
        startSession: startSession,
        endSession: endSession,
        startMatch: startMatch,
        endMatch: endMatch,
        restartMatch: restartMatch,
        showButton: showButton,
        hideButton: hideButton,
        setButtons: setButtons,
        isButtonShown: isButtonShown,
        showExitButton: function () { return showButton('exit'); },
        hideExitButton: function () { return hideButton('exit'); },
        showHelpButton: function () { return showButton('help'); },
        hideHelpButton: function () { return hideButton('help'); },
        showRestartButton: function () { return showButton('restart'); },
        hideRestartButton: function () { return hideButton('restart'); },
        showConfigButton: function () { return showButton('config'); },
        hideConfigButton: function () { return hideButton('config'); },
        showPauseButton: function () { return showButton('pause'); },
        hidePauseButton: function () { return hideButton('pause'); },
        showInterlevelAd: showInterlevelAd,
        showRewardedAd: showRewardedAd,
        playRewarded: playRewarded,
        openLink: openLink,
        velmoraLink: velmoraLink,
        trace: trace,
        javascriptError: javascriptError
    };

    win.VexaBridge = api;
})(typeof window !== 'undefined' ? window : globalThis);
