// Runs in the isolated world of the main frame only, after qwebchannel.js.
// Forwards each posted text with the frame's own address, read here where the page
// cannot forge it. Texts posted before the channel is up wait in order.
// vexaMaxMessageLength is set before this script: a text of more UTF-8 bytes than that
// is more than the shell reads, so only its size crosses over.
(function () {
    'use strict';
    var pending = []; // [text, href], or [null, mark] for a mark
    var native = null;
    // The text's size in UTF-8, counted only when it may be over the limit (a UTF-16
    // unit is at most three bytes; a surrogate pair, two units, four).
    function utf8Bytes(text) {
        if (text.length * 3 <= vexaMaxMessageLength)
            return text.length;
        var bytes = 0;
        for (var i = 0; i < text.length; ++i) {
            var unit = text.charCodeAt(i);
            bytes += unit < 0x80 ? 1 : unit < 0x800 ? 2 : unit >= 0xd800 && unit < 0xe000 ? 2 : 3;
        }
        return bytes;
    }
    function forward(text, href) {
        if (text === null) {
            native.markReached(href);
            return;
        }
        var bytes = utf8Bytes(text);
        if (bytes > vexaMaxMessageLength)
            native.refuseMessage(bytes, href);
        else
            native.postMessage(text, href);
    }
    // The shell, before it quits, asks (in this world, out of the page's reach) to hear
    // when everything posted so far has reached it: the mark goes down the same channel,
    // behind those texts.
    window.vexaRelayMark = function (mark) {
        if (native)
            native.markReached(mark);
        else
            pending.push([null, mark]);
        return true;
    };
    document.addEventListener('vexashell-post', function (event) {
        var text = event.detail;
        if (typeof text !== 'string')
            return;
        if (native)
            forward(text, location.href);
        else
            pending.push([text, location.href]);
    }, true);
    var channel = new QWebChannel(qt.webChannelTransport, function (channel) {
        native = channel.objects.vexaNative;
        var queued = pending;
        pending = [];
        for (var i = 0; i < queued.length; ++i)
            forward(queued[i][0], queued[i][1]);
    });
    // The transport outlives the document: the answers to calls that the document before
    // made (a save posted as it was left for the home page) come to this one's channel,
    // which has no callback for them and threw "channel.execCallbacks[message.id] is not
    // a function" on the page's console. Of the answers only the channel's first is read,
    // and it is the same for every document: one that finds no callback is dropped.
    var handleResponse = channel.handleResponse;
    channel.handleResponse = function (message) {
        if (typeof channel.execCallbacks[message.id] === 'function')
            handleResponse(message);
    };
})();
