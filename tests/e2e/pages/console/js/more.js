console.log({ level: 3, names: ['a', 'b'], nested: { ok: true } });
console.info('%d of %s', 7, 'ten', [1, 2]);
const loop = { name: 'loop' }; loop.self = loop;
console.warn(loop);
function fails() { throw new TypeError('bad thing'); }
try { fails(); } catch (error) { console.error('caught', error); }
console.log('E2E LONG ' + 'x'.repeat(5000), { after: 'the limit' });
setTimeout(function later() { null.x; }, 0);
setTimeout(function () {
    window.vexaShell.postMessage(JSON.stringify({ action: 'trace', message: 'E2E DONE' }));
}, 200);
