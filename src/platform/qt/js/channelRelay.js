// Runs in the isolated world of the main frame only, after qwebchannel.js.
// Forwards each posted text with the frame's own address, read here where the page
// cannot forge it. Texts posted before the channel is up wait in order.
(function () {
    'use strict';
    var pending = [];
    var native = null;
    document.addEventListener('vexashell-post', function (event) {
        var text = event.detail;
        if (typeof text !== 'string')
            return;
        if (native)
            native.postMessage(text, location.href);
        else
            pending.push([text, location.href]);
    }, true);
    new QWebChannel(qt.webChannelTransport, function (channel) {
        native = channel.objects.vexaNative;
        var queued = pending;
        pending = [];
        for (var i = 0; i < queued.length; ++i)
            native.postMessage(queued[i][0], queued[i][1]);
    });
})();
