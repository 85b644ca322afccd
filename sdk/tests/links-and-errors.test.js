'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { makePage } = require('./harness');

const links = [
    ['https://vexa.games/demo', true],
    ['http://example.org/?q=a"b', true],
    ['mailto:hello@vexa.games', true],
    ['mailto:hello world@vexa.games', false],
    ['javascript:alert(1)', false],
    ['file:///etc/passwd', false],
    ['ftp://example.org/x', false],
    ['games/other.html', false],
    ['', false],
];

for (const [url, sent] of links) {
    test(`openLink ${sent ? 'sends' : 'refuses'} ${JSON.stringify(url)}`, () => {
        const p = makePage();
        assert.equal(p.bridge.openLink(url), sent);
        assert.equal(p.posted.length, sent ? 1 : 0);
        if (sent)
            assert.equal(p.bridge.callbackTextProblem(JSON.parse(p.posted[0]).link), null, 'link must cross unescaped');
    });
}

test('window.onerror reports the message with file, line and column', () => {
    const p = makePage();
    p.page.onerror('Uncaught TypeError: x is undefined', 'file:///data/game/js/game.js', 12, 5, null);
    assert.deepEqual(p.messages(), [{ action: 'javascript_error', message: 'Uncaught TypeError: x is undefined (game.js:12:5)' }]);
});

test('error reports stop after twenty so a failing frame loop cannot flood the shell', () => {
    const p = makePage();
    for (let i = 0; i < 50; ++i)
        p.page.onerror('e' + i, 'a.js', 1, 1, null);
    const messages = p.messages();
    assert.equal(messages.length, 20);
    assert.match(messages[19].message, /further errors not reported/);
});

test('an onerror handler the page set before the SDK still runs', () => {
    const p = makePage({ prelude: 'var earlier = 0; window.onerror = function () { earlier++; return true; };' });
    assert.equal(p.page.onerror('m', 'a.js', 1, 1, null), true);
    assert.equal(p.run('earlier'), 1);
    assert.equal(p.posted.length, 1);
});
