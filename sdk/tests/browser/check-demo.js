// Manual check of games/demo and games/home in a real browser engine, with a
// stand-in shell that follows the bridge's rules (members unquoted or raw,
// statements built by concatenation). Not part of the build or of ctest.
//
//   apt-get install chromium && npm install --prefix /tmp/pw playwright-core
//   NODE_PATH=/tmp/pw/node_modules node sdk/tests/browser/check-demo.js [screenshot folder]
//
// It plays level 1 to its end, loses level 2 on purpose, takes a rewarded
// video both ways, reloads with the progress saved, and walks the six languages.
const { chromium } = require('playwright-core');
const assert = require('node:assert/strict');

const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');

const GAMES = path.resolve(__dirname, '..', '..', '..', 'games');
const URL_BASE = pathToFileURL(path.join(GAMES, 'demo', 'index.html')).href;
const HOME_URL = pathToFileURL(path.join(GAMES, 'home', 'index.html')).href;
const OUT = path.resolve(process.argv[2] || '/tmp/vexa-demo-check') + '/';
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
fs.mkdirSync(OUT, { recursive: true });

function raw(text, name) { return JSON.stringify(JSON.parse(text)[name]); }
function unq(text, name) { const r = raw(text, name); assert.ok(r.length >= 2); return r.slice(1, -1); }

async function main() {
    const browser = await chromium.launch({ executablePath: CHROMIUM, args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required'] });
    const records = new Map();
    const log = [];
    let rewardMode = 'earn';
    let lang = 'english';
    let muted = false;

    async function openPage(query) {
        const context = await browser.newContext({ viewport: { width: 405, height: 720 } });
        const page = await context.newPage();
        page.on('console', (m) => { if (m.type() === 'error' || m.type() === 'warning') log.push('console ' + m.type() + ': ' + m.text()); });
        page.on('pageerror', (e) => log.push('pageerror: ' + e.message));
        const call = async (statement) => { log.push('CALL ' + statement); await page.evaluate(statement); };
        await page.exposeBinding('__shellPost', async (_src, text) => {
            log.push('MSG ' + text);
            const action = unq(text, 'action');
            switch (action) {
            case 'game_init': await call('vexaToGameStartPreloader()'); break;
            case 'game_ready':
                await call("vexaToGameSetLanguage('" + lang + "')");
                await call('vexaToGameStartGame()');
                await call(muted ? 'vexaToGameMute()' : 'vexaToGameUnmute()');
                break;
            case 'get_save_data': {
                const key = unq(text, 'key');
                const cb = unq(text, 'callback');
                await call('vexaToGameReceiveSaveData(' + (records.has(key) ? records.get(key) : 'false') + ',' + cb + ')');
                break;
            }
            case 'set_save_data': records.set(unq(text, 'key'), raw(text, 'data')); break;
            case 'show_rewarded_ad': {
                const cb = unq(text, 'callback');
                if (rewardMode === 'none') break;
                setTimeout(() => call('vexaToGameRewardedEnded(' + (rewardMode === 'earn') + ',' + cb + ')').catch(() => {}), 300);
                break;
            }
            default: break;
            }
        });
        await page.addInitScript(() => {
            Object.defineProperty(window, 'vexaShell', { value: Object.freeze({ postMessage: (t) => window.__shellPost(String(t)) }) });
        });
        await page.goto(URL_BASE + (query || ''));
        return page;
    }

    const actions = () => log.filter((l) => l.startsWith('MSG ')).map((l) => JSON.parse(l.slice(4)).action);
    const state = (page) => page.evaluate('DemoApp.state');
    async function waitState(page, s, ms = 8000) {
        await page.waitForFunction((s) => window.DemoApp && window.DemoApp.state === s, s, { timeout: ms });
    }
    async function tapButton(page, id) {
        const b = await page.evaluate((id) => { const b = DemoApp.buttons.find((x) => x.id === id); return b && { x: b.x + b.w / 2, y: b.y + b.h / 2 }; }, id);
        assert.ok(b, 'button ' + id + ' on screen ' + await state(page));
        // game units -> page pixels
        const p = await page.evaluate(([x, y]) => { const s = Math.min(innerWidth / 360, innerHeight / 640); return { x: (innerWidth - 360 * s) / 2 + x * s, y: (innerHeight - 640 * s) / 2 + y * s }; }, [b.x, b.y]);
        await page.mouse.click(p.x, p.y);
    }
    // Steer the basket under the lowest star, away from bombs.
    async function autoplay(page, untilState, ms = 60000, avoidStars = false) {
        const end = Date.now() + ms;
        while (Date.now() < end) {
            const s = await state(page);
            if (s === untilState) return;
            if (s !== 'playing') throw new Error('left play: ' + s);
            await page.evaluate((avoid) => {
                const run = DemoApp.run;
                const stars = run.items.filter((i) => i.kind === (avoid ? 'bomb' : 'star')).sort((a, b) => b.y - a.y);
                if (stars.length) run.targetX = stars[0].x; else if (avoid) run.targetX = 20;
            }, avoidStars);
            await page.waitForTimeout(30);
        }
        throw new Error('timeout waiting for ' + untilState);
    }

    // 1. Handshake and first screen.
    let page = await openPage('?seed=7');
    await waitState(page, 'menu');
    const a = actions();
    assert.deepEqual(a.slice(0, 2), ['game_init', 'get_save_data']);
    assert.ok(a.indexOf('game_ready') > a.indexOf('get_save_data'));
    assert.ok(log.some((l) => l.includes('"orientation":"portrait","gamename":"vexa-demo"')));
    const calls = log.filter((l) => l.startsWith('CALL ')).map((l) => l.slice(5));
    assert.deepEqual(calls.slice(0, 5), ['vexaToGameStartPreloader()', calls[1], "vexaToGameSetLanguage('english')", 'vexaToGameStartGame()', 'vexaToGameUnmute()']);
    assert.deepEqual(await page.evaluate('VexaBridge.BUTTONS.filter(VexaBridge.isButtonShown)'), ['help', 'config']);
    await page.screenshot({ path: OUT + 'hosted-menu.png' });

    // 2. Options via the native config button.
    await page.evaluate('vexaToGameOnClickConfig()');
    await waitState(page, 'options');
    await tapButton(page, 'effects');
    await page.screenshot({ path: OUT + 'options.png' });
    await tapButton(page, 'effects');
    await tapButton(page, 'close');
    await waitState(page, 'menu');

    // 3. Help via the native help button: link and maker link.
    await page.evaluate('vexaToGameOnClickHelp()');
    await waitState(page, 'help');
    await page.screenshot({ path: OUT + 'help.png' });
    await tapButton(page, 'more');
    await tapButton(page, 'maker');
    await tapButton(page, 'close');
    await waitState(page, 'menu');
    assert.ok(log.includes('MSG {"action":"openlink","link":"https://vexa.games/games"}'));
    assert.ok(log.includes('MSG {"action":"velmoralink"}'));

    // 4. Play level 1 to its end.
    await tapButton(page, 'play');
    await waitState(page, 'ready');
    await page.screenshot({ path: OUT + 'ready.png' });
    await page.mouse.click(200, 400);
    await waitState(page, 'playing');
    assert.deepEqual(await page.evaluate('VexaBridge.BUTTONS.filter(VexaBridge.isButtonShown)'), ['exit', 'restart', 'pause']);
    await page.waitForTimeout(1500);
    await page.screenshot({ path: OUT + 'playing.png' });
    // focus loss pauses
    await page.evaluate('vexaToGamePause()');
    assert.equal(await state(page), 'paused');
    await page.screenshot({ path: OUT + 'paused.png' });
    await page.evaluate('vexaToGameResume()');
    assert.equal(await state(page), 'paused');
    await page.evaluate('vexaToGameOnClickPause()');
    assert.equal(await state(page), 'playing');
    await autoplay(page, 'clear');
    await page.screenshot({ path: OUT + 'clear.png' });
    assert.ok(actions().includes('start_match') && actions().includes('end_match'));
    assert.ok(log.some((l) => l.startsWith('MSG {"action":"end_match","level":"1"}')));
    const saved = JSON.parse(records.get('vexa-demo-progress'));
    assert.equal(saved.level, 2);
    assert.ok(saved.best > 0);

    // 5. Next level: interstitial, then lose on purpose.
    await tapButton(page, 'next');
    await waitState(page, 'ready');
    assert.ok(actions().includes('show_interlevel_ad'));
    await page.mouse.click(200, 400);
    await autoplay(page, 'over', 90000, true);
    await page.screenshot({ path: OUT + 'over.png' });

    // 6. Rewarded video: earned -> continue with one life.
    rewardMode = 'earn';
    await tapButton(page, 'video');
    await waitState(page, 'ready', 5000);
    assert.equal(await page.evaluate('DemoApp.run.lives'), 1);
    await page.screenshot({ path: OUT + 'revived.png' });
    // restart via native button
    await page.mouse.click(200, 400);
    await waitState(page, 'playing');
    await page.evaluate('vexaToGameOnClickRestart()');
    assert.equal(await state(page), 'ready');
    assert.ok(actions().includes('restart_match'));
    await page.mouse.click(200, 400);
    await autoplay(page, 'over', 90000, true);
    // One video per run: a new run offers it again; closed early gives nothing.
    assert.equal(await page.evaluate('DemoApp.buttons.some(b => b.id === "video")'), false);
    await tapButton(page, 'again');
    await waitState(page, 'ready');
    await page.mouse.click(200, 400);
    await autoplay(page, 'over', 90000, true);
    rewardMode = 'close';
    await tapButton(page, 'video');
    await waitState(page, 'over', 5000);
    assert.equal(await page.evaluate('DemoApp.buttons.some(b => b.id === "video")'), false);
    await page.screenshot({ path: OUT + 'noreward.png' });
    await page.evaluate('vexaToGameOnClickExit()');
    await waitState(page, 'menu');
    await page.close();

    // 7. Reload: saved progress comes back through the shell, in German, muted.
    lang = 'german';
    muted = true;
    log.length = 0;
    page = await openPage('?seed=3');
    await waitState(page, 'menu');
    assert.deepEqual(await page.evaluate('DemoApp.save.level'), 2);
    assert.equal(await page.evaluate('VexaBridge.state.muted'), true);
    assert.equal(await page.evaluate('document.documentElement.lang'), 'de');
    await page.screenshot({ path: OUT + 'german-menu.png' });
    for (const l of ['italian', 'french', 'spanish', 'portuguese']) {
        await page.evaluate(`vexaToGameSetLanguage('${l}')`);
        await page.screenshot({ path: OUT + l + '-menu.png' });
    }
    const errors = log.filter((l) => l.startsWith('pageerror') || l.includes('javascript_error'));
    assert.deepEqual(errors, []);

    // 8. The home page: ?game= opens the game, without it Play goes back.
    const home = await browser.newPage();
    await home.goto(HOME_URL + '?game=' + encodeURIComponent(URL_BASE + '?seed=2'));
    await home.screenshot({ path: OUT + 'home.png' });
    await home.click('#play');
    await home.waitForFunction(() => window.DemoApp && window.VexaBridge);
    assert.ok(home.url().endsWith('games/demo/index.html?seed=2'));
    await home.goto(HOME_URL);
    await home.click('#play');
    await home.waitForURL(/games\/demo\/index.html/);
    const refused = await browser.newPage();
    await refused.goto(HOME_URL + '?game=javascript%3Aalert(1)');
    await refused.click('#play');
    await refused.waitForURL('about:blank');
    await browser.close();
    console.log('demo and home page checks passed; screenshots in ' + OUT);
}

main().catch((e) => { console.error(e); process.exit(1); });
