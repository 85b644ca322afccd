// Sound effects from small WAV files, played through <audio> elements, which
// load from file:// pages where fetch() of local files is refused.
(function (win) {
    'use strict';

    var NAMES = ['catch', 'miss', 'bomb', 'bonus', 'level', 'over', 'click'];
    var VOICES = 3; // overlapping plays of one effect
    var LOAD_TIMEOUT_MS = 3000;

    var pools = {};
    var shellMuted = false;   // the shell's sound state (vexaToGameMute / Unmute)
    var effectsOn = true;     // the game's own option
    var suspended = false;    // the application is in the background

    function silent() {
        return shellMuted || !effectsOn || suspended;
    }

    // Resolves once every file can play or has failed; a missing or slow file
    // must not keep the game from starting. onProgress gets 0..1.
    function load(onProgress) {
        var done = 0;
        var total = NAMES.length;
        return Promise.all(NAMES.map(function (name) {
            return new Promise(function (resolve) {
                var settled = false;
                var audio = new Audio();
                function finish() {
                    if (settled)
                        return;
                    settled = true;
                    done += 1;
                    if (onProgress)
                        onProgress(done / total);
                    resolve();
                }
                audio.preload = 'auto';
                audio.addEventListener('canplaythrough', finish, { once: true });
                audio.addEventListener('error', finish, { once: true });
                win.setTimeout(finish, LOAD_TIMEOUT_MS);
                audio.src = 'sounds/' + name + '.wav';
                audio.load();
                var pool = [audio];
                for (var i = 1; i < VOICES; ++i)
                    pool.push(audio.cloneNode());
                pools[name] = pool;
            });
        }));
    }

    function play(name) {
        var pool = pools[name];
        if (!pool || silent())
            return;
        var voice = pool.find(function (a) { return a.paused || a.ended; }) || pool[0];
        try {
            voice.currentTime = 0;
            var playing = voice.play();
            // Autoplay rules may refuse a sound before the first tap: not an error.
            if (playing && typeof playing.catch === 'function')
                playing.catch(function () {});
        } catch (e) { /* same as above */ }
    }

    function stopAll() {
        Object.keys(pools).forEach(function (name) {
            pools[name].forEach(function (a) { a.pause(); });
        });
    }

    function update() {
        if (silent())
            stopAll();
    }

    win.DemoSound = {
        load: load,
        play: play,
        setShellMuted: function (muted) { shellMuted = muted; update(); },
        setEffects: function (on) { effectsOn = on; update(); },
        effects: function () { return effectsOn; },
        setSuspended: function (value) { suspended = value; update(); },
        isSilent: silent
    };
})(window);
