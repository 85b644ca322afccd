// Sound effects synthesised at run time (sine sweeps, arpeggios, filtered
// noise) and played through WebAudio: the game ships no sound files, so the
// shell has nothing to install for them and the preloader nothing to wait for.
(function (win) {
    'use strict';

    var RATE = 22050; // plenty for short bleeps; the context resamples

    // ---- synthesis: plain sample arrays, no audio context needed ------------------

    function envelope(i, n, attack, release) {
        var t = i / RATE;
        var length = n / RATE;
        var a = attack > 0 ? Math.min(1, t / attack) : 1;
        var r = release > 0 ? Math.min(1, (length - t) / release) : 1;
        return Math.max(0, Math.min(a, r));
    }

    function sweep(f0, f1, seconds, volume, shape) {
        var n = Math.floor(RATE * seconds);
        var out = new Float32Array(n);
        var phase = 0;
        for (var i = 0; i < n; ++i) {
            phase += 2 * Math.PI * (f0 + (f1 - f0) * i / n) / RATE;
            var s = Math.sin(phase);
            if (shape === 'square')
                s = s >= 0 ? 0.6 : -0.6;
            out[i] = s * volume * envelope(i, n, 0.01, 0.08);
        }
        return out;
    }

    function notes(freqs, each, volume) {
        var parts = freqs.map(function (f) { return sweep(f, f, each, volume); });
        var out = new Float32Array(parts.reduce(function (sum, p) { return sum + p.length; }, 0));
        var at = 0;
        parts.forEach(function (p) { out.set(p, at); at += p.length; });
        return out;
    }

    // A fixed seed: the thud sounds the same at every launch.
    function makeRandom(seed) {
        var a = seed >>> 0;
        return function () {
            a = (a + 0x6D2B79F5) >>> 0;
            var t = a;
            t = Math.imul(t ^ (t >>> 15), t | 1);
            t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
            return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
        };
    }

    function noise(seconds, volume, seed) {
        var random = makeRandom(seed);
        var n = Math.floor(RATE * seconds);
        var out = new Float32Array(n);
        var last = 0;
        for (var i = 0; i < n; ++i) {
            last = 0.7 * last + 0.3 * (random() * 2 - 1); // low-pass: a dull thud, not hiss
            out[i] = last * volume * 2 * envelope(i, n, 0.002, seconds * 0.8);
        }
        return out;
    }

    function clip(samples) {
        for (var i = 0; i < samples.length; ++i)
            samples[i] = Math.max(-1, Math.min(1, samples[i]));
        return samples;
    }

    var RECIPES = {
        catch: function () { return sweep(880, 1320, 0.12, 0.5); },
        miss: function () { return sweep(220, 140, 0.25, 0.45, 'square'); },
        bomb: function () { return noise(0.35, 0.6, 7); },
        bonus: function () { return notes([1047, 1319, 1568, 2093], 0.07, 0.35); },
        level: function () { return notes([523, 659, 784, 1047], 0.12, 0.45); },
        over: function () { return notes([392, 330, 262, 196], 0.16, 0.45); },
        click: function () { return sweep(1000, 1000, 0.04, 0.35); }
    };
    var NAMES = Object.keys(RECIPES);

    function synthesise(name) {
        return clip(RECIPES[name]());
    }

    // ---- playback -------------------------------------------------------------------

    var samples = null;       // name -> Float32Array, built once
    var buffers = {};         // name -> AudioBuffer of the current context
    var context = null;       // made at the first tap or the first sound
    var output = null;        // the gain every effect goes through
    var playing = [];         // sources still sounding, stopped on silence
    var shellMuted = false;   // the shell's sound state (vexaToGameMute / Unmute)
    var effectsOn = true;     // the game's own option
    var suspended = false;    // the application is in the background

    function silent() {
        return shellMuted || !effectsOn || suspended;
    }

    function build() {
        if (samples)
            return;
        samples = {};
        NAMES.forEach(function (name) { samples[name] = synthesise(name); });
    }

    // A context made before a user gesture starts suspended (autoplay rules);
    // nothing waits for it: effects asked for meanwhile are just not heard.
    function audioContext() {
        if (context)
            return context;
        var Context = win.AudioContext || win.webkitAudioContext;
        if (!Context)
            return null;
        try {
            context = new Context();
        } catch (e) {
            return null;
        }
        output = context.createGain();
        output.connect(context.destination);
        return context;
    }

    function wake() {
        if (!context || suspended || context.state !== 'suspended')
            return;
        var resumed = context.resume();
        if (resumed && typeof resumed.catch === 'function')
            resumed.catch(function () {});
    }

    function bufferFor(name) {
        if (buffers[name])
            return buffers[name];
        build();
        var data = samples[name];
        var buffer = context.createBuffer(1, data.length, RATE);
        buffer.getChannelData(0).set(data);
        buffers[name] = buffer;
        return buffer;
    }

    function play(name) {
        if (!RECIPES[name] || silent() || !audioContext())
            return;
        wake();
        var source = context.createBufferSource();
        source.buffer = bufferFor(name);
        source.connect(output);
        source.onended = function () {
            var at = playing.indexOf(source);
            if (at >= 0)
                playing.splice(at, 1);
        };
        playing.push(source);
        source.start();
    }

    function stopAll() {
        var sources = playing;
        playing = [];
        sources.forEach(function (source) {
            try { source.stop(); } catch (e) { /* already ended */ }
        });
    }

    function update() {
        if (silent())
            stopAll();
        if (!context)
            return;
        // In the background the audio device is let go of.
        if (suspended && context.state === 'running') {
            var paused = context.suspend();
            if (paused && typeof paused.catch === 'function')
                paused.catch(function () {});
        } else {
            wake();
        }
    }

    // The first tap or key is the gesture that lets audio start.
    function onGesture() {
        if (audioContext())
            wake();
    }
    ['pointerdown', 'touchend', 'keydown'].forEach(function (type) {
        if (win.addEventListener)
            win.addEventListener(type, onGesture, true);
    });

    // Builds the samples (a few ms) so the first effect does not pay for it.
    // Kept as a promise so the preloader can count it as a step.
    function load() {
        build();
        return Promise.resolve();
    }

    win.DemoSound = {
        NAMES: NAMES,
        RATE: RATE,
        load: load,
        synthesise: synthesise,
        play: play,
        setShellMuted: function (muted) { shellMuted = muted; update(); },
        setEffects: function (on) { effectsOn = on; update(); },
        effects: function () { return effectsOn; },
        setSuspended: function (value) { suspended = value; update(); },
        isSilent: silent
    };
})(window);
