// Runs in the page's own world before any page script. The console's messages reach the
// shell as text only, so what the text would lose is written into it here: objects and
// arrays as JSON, errors with their stack, and the place of the call, which the shell
// shows in place of this script's (QtWebPage). Uncaught errors and rejections are written
// the same way, instead of Chromium's line without the stack.
(function () {
    'use strict';
    var MARK = '\u001fvexa-at ';
    var END = '\u001f';
    var captureStackTrace = Error.captureStackTrace;

    function errorText(error) {
        var stack = error.stack;
        return typeof stack === 'string' && stack ? stack : String(error);
    }

    // JSON with what it cannot hold named: a loop, a function, a value JSON has no form for.
    function json(value) {
        var seen = [];
        return JSON.stringify(value, function (key, item) {
            if (typeof item === 'function')
                return '[function ' + (item.name || 'anonymous') + ']';
            if (typeof item === 'bigint' || typeof item === 'symbol')
                return String(item);
            if (item === undefined && key !== '')
                return '[undefined]';
            if (item instanceof Error)
                return errorText(item);
            if (item !== null && typeof item === 'object') {
                // seen: the objects from the root down to the one that holds item.
                while (seen.length && seen[seen.length - 1] !== this)
                    seen.pop();
                if (seen.indexOf(item) >= 0)
                    return '[circular]';
                seen.push(item);
            }
            return item;
        });
    }

    function text(value) {
        if (value instanceof Error)
            return errorText(value);
        if (value === null || (typeof value !== 'object' && typeof value !== 'function'))
            return value;
        if (typeof value === 'function')
            return String(value);
        if (typeof Node !== 'undefined' && value instanceof Node)
            return value.nodeName ? '<' + value.nodeName.toLowerCase() + '>' : String(value);
        try {
            var written = json(value);
            return written === undefined ? String(value) : written;
        } catch (error) {
            return String(value);
        }
    }

    function markOf(url, line) {
        return url ? MARK + url + ':' + line + END : '';
    }

    // The place of the first frame of a V8 stack ("Error: ...\n    at f (url:line:column)").
    function frameMark(stack) {
        var frames = String(stack || '').split('\n');
        for (var i = 1; i < frames.length; ++i) {
            var found = /\(?([^\s()]+):(\d+):\d+\)?\s*$/.exec(frames[i]);
            if (found)
                return markOf(found[1], found[2]);
        }
        return '';
    }

    // The caller's place: the first frame below the wrapper.
    function callerMark(wrapper) {
        if (!captureStackTrace)
            return '';
        var holder = {};
        captureStackTrace(holder, wrapper);
        return frameMark(holder.stack);
    }

    // The console's format ("%d points for %s") applied here, since the arguments reach the
    // console as text: %s %d %i %f %o %O %j, %c dropped, %% a percent sign.
    function formatted(args) {
        if (typeof args[0] !== 'string' || args[0].indexOf('%') < 0)
            return args.map(text);
        var rest = args.slice(1);
        var line = args[0].replace(/%([sdifoOjc%])/g, function (whole, kind) {
            if (kind === '%')
                return '%';
            if (!rest.length)
                return whole;
            var value = rest.shift();
            if (kind === 'c')
                return '';
            if (kind === 'd' || kind === 'i')
                return typeof value === 'symbol' ? 'NaN' : String(parseInt(value, 10));
            if (kind === 'f')
                return typeof value === 'symbol' ? 'NaN' : String(parseFloat(value));
            if (kind === 's' && typeof value !== 'object')
                return String(value);
            return String(text(value));
        });
        return [line].concat(rest.map(text));
    }

    function withMark(mark, args) {
        if (!mark)
            return args;
        // Into the first argument when it is text: it may be a format ("%d points").
        if (typeof args[0] === 'string')
            return [mark + args[0]].concat(args.slice(1));
        return [mark].concat(args);
    }

    var console = window.console;
    var originals = {};
    ['log', 'info', 'warn', 'error', 'debug', 'trace'].forEach(function (name) {
        var original = console[name];
        if (typeof original !== 'function')
            return;
        originals[name] = original;
        var wrapper = function () {
            var args = formatted(Array.prototype.slice.call(arguments));
            return original.apply(console, withMark(callerMark(wrapper), args));
        };
        console[name] = wrapper;
    });

    function report(mark, what) {
        originals.error.call(console, mark + what);
    }
    window.addEventListener('error', function (event) {
        var thrown = event.error !== undefined && event.error !== null ? text(event.error) : event.message;
        report(markOf(event.filename, event.lineno), 'Uncaught ' + thrown);
        // Chromium's own line for it would say the same without the stack.
        event.preventDefault();
    });
    window.addEventListener('unhandledrejection', function (event) {
        var reason = event.reason;
        report(reason instanceof Error ? frameMark(reason.stack) : '', 'Uncaught (in promise) ' + text(reason));
        event.preventDefault();
    });
})();
