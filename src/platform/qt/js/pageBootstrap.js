// Runs in the page's own world before any page script: window.vexaShell.postMessage(text).
// The text is handed to the relay in the isolated world through a DOM event on this
// frame's document; only that relay can reach the native channel.
(function () {
    'use strict';
    if (window.vexaShell)
        return;
    var doc = document;
    function postMessage(text) {
        doc.dispatchEvent(new CustomEvent('vexashell-post', { detail: String(text) }));
    }
    Object.defineProperty(window, 'vexaShell', {
        value: Object.freeze({ postMessage: postMessage }),
        writable: false, configurable: false, enumerable: false
    });
})();
