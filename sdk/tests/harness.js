'use strict';
// Loads vexa-bridge.js into a fresh page-like global, as a browser would, and
// plays the shell's side of the protocol the way the native bridge does: it
// reads members as raw JSON text (escapes not decoded), strips the quotes of
// the "unquoted" members and pastes the texts into statements.
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const SDK_PATH = path.join(__dirname, '..', 'vexa-bridge.js');
const SDK_SOURCE = fs.readFileSync(SDK_PATH, 'utf8');

function makeStorage() {
    const items = new Map();
    return {
        getItem: (k) => (items.has(k) ? items.get(k) : null),
        setItem: (k, v) => { items.set(k, String(v)); },
        items,
    };
}

// A virtual clock: timers run only when the test advances time.
function makeClock() {
    let now = 0;
    let nextId = 1;
    const timers = new Map();
    return {
        setTimeout(fn, ms) {
            const id = nextId++;
            timers.set(id, { fn, at: now + Math.max(0, Number(ms) || 0), id });
            return id;
        },
        clearTimeout(id) { timers.delete(id); },
        advance(ms) {
            const end = now + ms;
            for (;;) {
                let due = null;
                for (const t of timers.values())
                    if (t.at <= end && (!due || t.at < due.at || (t.at === due.at && t.id < due.id)))
                        due = t;
                if (!due)
                    break;
                timers.delete(due.id);
                now = due.at;
                due.fn();
            }
            now = end;
        },
        pending: () => timers.size,
    };
}

function makePage({ hosted = true, search = '', language = 'en-US', storage = makeStorage(), withDocument = false,
                   prelude = '' } = {}) {
    const posted = [];
    const consoleLines = [];
    const clock = makeClock();
    const page = {
        console: {
            info: (t) => consoleLines.push(['info', String(t)]),
            warn: (t) => consoleLines.push(['warn', String(t)]),
            error: (t) => consoleLines.push(['error', String(t)]),
        },
        setTimeout: clock.setTimeout,
        clearTimeout: clock.clearTimeout,
        URL,
        URLSearchParams,
        location: { search },
        navigator: { language },
        localStorage: storage,
        opened: [],
        open(url) { page.opened.push(url); },
        __posted: posted,
    };
    if (withDocument)
        page.document = makeDocument();
    page.window = page;
    vm.createContext(page);
    const shellChannel = 'window.vexaShell = { postMessage: function (t) { window.__posted.push(String(t)); } };';
    if (hosted)
        vm.runInContext(shellChannel, page);
    if (prelude)
        vm.runInContext(prelude, page);
    vm.runInContext(SDK_SOURCE, page, { filename: 'vexa-bridge.js' });
    return {
        page,
        posted,
        consoleLines,
        clock,
        storage,
        bridge: page.VexaBridge,
        run: (statement) => vm.runInContext(statement, page),
        attachShell() { vm.runInContext(shellChannel, page); },
        messages: () => posted.map((t) => JSON.parse(t)),
    };
}

// Just enough DOM for the standalone button bar and ad screens.
function makeDocument() {
    function element(tag) {
        return {
            tagName: tag, children: [], attributes: {}, style: {}, listeners: {}, textContent: '', parentNode: null,
            setAttribute(k, v) { this.attributes[k] = String(v); },
            appendChild(c) { c.parentNode = this; this.children.push(c); return c; },
            removeChild(c) { this.children.splice(this.children.indexOf(c), 1); c.parentNode = null; },
            addEventListener(type, fn) { (this.listeners[type] || (this.listeners[type] = [])).push(fn); },
            click() { for (const fn of this.listeners.click || []) fn({ stopPropagation() {} }); },
        };
    }
    const doc = {
        body: element('body'), hidden: false, listeners: {},
        createElement: element,
        addEventListener(type, fn) { (this.listeners[type] || (this.listeners[type] = [])).push(fn); },
        dispatch(type) { for (const fn of this.listeners[type] || []) fn({}); },
    };
    return doc;
}

// The raw JSON text of a member of a posted message. The SDK posts
// JSON.stringify output, so re-stringifying the parsed member gives that text.
function rawMember(text, name) {
    const message = JSON.parse(text);
    if (!(name in message))
        throw new Error(`member ${name} missing in ${text}`);
    return JSON.stringify(message[name]);
}

function unquotedMember(text, name) {
    const raw = rawMember(text, name);
    if (raw.length < 2)
        throw new Error(`member ${name} too short to unquote in ${text}`);
    return raw.slice(1, -1);
}

// The shell's save store and its replies, per the native bridge. A key in
// unreadable stands for a save the store could not read.
function makeShell() {
    const records = new Map();
    const unreadable = new Set();
    return {
        records,
        unreadable,
        answer(text) {
            const action = unquotedMember(text, 'action');
            if (action === 'set_save_data') {
                records.set(unquotedMember(text, 'key'), rawMember(text, 'data'));
                return null;
            }
            if (action === 'get_save_data') {
                const key = unquotedMember(text, 'key');
                const callback = unquotedMember(text, 'callback');
                if (unreadable.has(key))
                    return "typeof vexaToGameReceiveSaveDataFailed === 'function' && vexaToGameReceiveSaveDataFailed(" +
                        callback + ')';
                const data = records.has(key) ? records.get(key) : 'false';
                return 'vexaToGameReceiveSaveData(' + data + ',' + callback + ')';
            }
            return null;
        },
        rewardedEnded(text, earned) {
            return 'vexaToGameRewardedEnded(' + (earned ? 'true' : 'false') + ',' + unquotedMember(text, 'callback') + ')';
        },
    };
}

// Values made inside the page's realm have other prototypes than the test's.
function plain(value) {
    return value === undefined ? undefined : JSON.parse(JSON.stringify(value));
}

module.exports = { plain, makePage, makeShell, makeStorage, rawMember, unquotedMember, SDK_PATH };
