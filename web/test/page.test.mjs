// SPDX-License-Identifier: GPL-3.0-or-later
// The built page (build/web) in headless Chromium, as a person uses it: moves
// by dragging, clicking and typing answered by the engine, a whole game to its
// result, analysis lines, the strength sent to the worker, loading and
// copying games, and a phone-sized screen. Screenshots go to build/web-test.
//
//   CHROMIUM=/usr/bin/chromium node --test web/test/page.test.mjs
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { Chess } from 'chess.js';
import { chromium } from 'playwright-core';

import { serve } from '../serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, '..', '..');
const site = process.env.ZELVO_PAGE || join(root, 'build', 'web');
const shots = join(root, 'build', 'web-test');
mkdirSync(shots, { recursive: true });

let browser;
const servers = [];

async function startServer(isolation) {
    const served = await serve(site, { port: 0, isolation });
    servers.push(served.server);
    return served.url;
}

before(async () => {
    const executablePath = process.env.CHROMIUM || '/usr/bin/chromium';
    browser = await chromium.launch({
        executablePath,
        // The sandbox cannot start as root.
        chromiumSandbox: process.getuid?.() !== 0,
        args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    });
});

after(async () => {
    await browser?.close();
    for (const server of servers) server.close();
});

// A fresh page with its errors and the lines sent to the engine's worker recorded.
async function openPage(url, viewport = { width: 1100, height: 860 }) {
    const context = await browser.newContext({ viewport });
    const page = await context.newPage();
    const errors = [];
    page.on('console', (message) => {
        if (message.type() === 'error') errors.push(message.text());
    });
    page.on('pageerror', (error) => errors.push(error.message));
    page.on('worker', (worker) =>
        worker.on('console', (message) => {
            if (message.type() === 'error') errors.push(`worker: ${message.text()}`);
        }),
    );
    await page.addInitScript(() => {
        window.sentToEngine = [];
        const post = Worker.prototype.postMessage;
        Worker.prototype.postMessage = function (message, ...rest) {
            if (typeof message === 'string') window.sentToEngine.push(message);
            return post.call(this, message, ...rest);
        };
    });
    await page.goto(url);
    await page.waitForSelector('body[data-engine=ready]', { timeout: 30000 });
    return { page, errors, context };
}

const fen = (page) => page.inputValue('#fen');
const pgn = (page) => page.inputValue('#pgn');
const plies = async (page) => (await page.$$('#moves .san')).length;

async function squareCentre(page, square) {
    const rect = page.locator(`#board rect[data-square="${square}"]`);
    await rect.waitFor();
    const box = await rect.boundingBox();
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

// The board takes moves once it has drawn the last one.
const inputReady = (page) => page.waitForSelector('body[data-input=on]', { timeout: 20000 });

async function drag(page, from, to) {
    await inputReady(page);
    const a = await squareCentre(page, from);
    const b = await squareCentre(page, to);
    await page.mouse.move(a.x, a.y);
    await page.mouse.down();
    await page.mouse.move(b.x, b.y, { steps: 8 });
    await page.mouse.up();
}

async function clickMove(page, move) {
    await inputReady(page);
    const a = await squareCentre(page, move.from);
    await page.mouse.click(a.x, a.y);
    const b = await squareCentre(page, move.to);
    await page.mouse.click(b.x, b.y);
    if (move.promotion) {
        // The dialog offers queen first, where the pawn arrives.
        await page.waitForSelector('.promotion-dialog-group g', { timeout: 5000 });
        await page.mouse.click(b.x, b.y);
    }
}

async function startGame(page, { side = 'w', time = '60+0' } = {}) {
    await page.check(`input[name=side][value=${side}]`);
    await page.selectOption('#time-control', time);
    await page.click('#new-game');
}

// The game of the page's PGN replayed by chess.js: it throws on any illegal move.
async function replay(page) {
    const game = new Chess();
    game.loadPgn(await pgn(page));
    return game;
}

async function waitForPlies(page, count, timeout) {
    await page.waitForFunction((n) => document.querySelectorAll('#moves .san').length >= n, count, { timeout });
}

// The worker as a web project uses it: one UCI line per message each way.
// Returns the lines it wrote until a line starts with until, and whether the
// worker ended after quit. Its address has a query of its own, so that it is
// told apart from the page's engine.
async function talkToWorker(page, script, lines, until) {
    const address = `engine/${script}?talk`;
    // Listening from the worker's start: it may end before the page's answer comes back.
    const ended = new Promise((resolve) => {
        page.on('worker', (worker) => {
            if (worker.url().endsWith(address)) worker.once('close', () => resolve(true));
        });
    });
    const answer = await page.evaluate(
        async ([address, lines, until]) => {
            const worker = new Worker(address);
            const heard = [];
            const done = new Promise((resolve) => {
                worker.onmessage = (event) => {
                    heard.push(event.data);
                    if (typeof event.data === 'string' && event.data.startsWith(until)) resolve();
                };
            });
            for (const line of lines) worker.postMessage(line);
            await done;
            worker.postMessage('quit');
            return heard;
        },
        [address, lines, until],
    );
    const closed = await Promise.race([ended, new Promise((resolve) => setTimeout(() => resolve(false), 10000))]);
    return { answer, closed };
}

describe('the page with threads (cross-origin isolated)', () => {
    let url;
    before(async () => {
        url = await startServer(true);
    });

    test('loads without a console error, with the engine on several threads', async () => {
        const { page, errors, context } = await openPage(url);
        assert.equal(await page.evaluate(() => crossOriginIsolated), true);
        assert.equal(await page.textContent('#status'), 'Your move');
        assert.match(await page.textContent('#engine-name'), /runs with threads/);
        const sent = await page.evaluate(() => window.sentToEngine);
        assert.ok(sent.includes('uci') && sent.includes('isready'), sent.join(' | '));
        await page.waitForTimeout(500);
        assert.deepEqual(errors, []);
        await context.close();
    });

    test('the worker takes a line per message, answers a line per message, and ends on quit', async () => {
        const { page, errors, context } = await openPage(url);
        const { answer, closed } = await talkToWorker(
            page,
            'zelvo.js',
            ['uci', 'setoption name Threads value 3', 'position startpos moves e2e4', 'go depth 8'],
            'bestmove',
        );
        assert.equal(answer[0], 'id name Zelvo v33.0');
        assert.ok(answer.includes('uciok'));
        assert.ok(answer.includes('info string set Threads to 3'), answer.join(' | '));
        assert.ok(answer.every((line) => !line.includes('\n')));
        const best = answer[answer.length - 1].split(' ')[1];
        const afterE4 = new Chess();
        afterE4.move('e4');
        // chess.js throws on a move that is not legal.
        afterE4.move({ from: best.slice(0, 2), to: best.slice(2, 4), promotion: best[4] });
        assert.equal(closed, true);
        assert.deepEqual(errors, []);
        await context.close();
    });

    test('a dragged move is answered by a legal move of the engine within its time', async () => {
        const { page, errors, context } = await openPage(url);
        await startGame(page, { side: 'w', time: '60+0' });
        const started = Date.now();
        await drag(page, 'e2', 'e4');
        await waitForPlies(page, 2, 10000);
        const elapsed = Date.now() - started;
        const game = await replay(page);
        assert.equal(game.history()[0], 'e4');
        assert.equal(game.history().length, 2);
        // A minute for the game: the engine takes a few seconds at most for a move.
        assert.ok(elapsed < 8000, `${elapsed} ms`);
        const engineClock = await page.textContent('#clock-top .time');
        assert.match(engineClock, /^0:5\d$/);
        assert.equal(await page.textContent('#status'), 'Your move');
        assert.deepEqual(errors, []);
        await context.close();
    });

    test('as Black, a clicked move is answered, and take back returns to the player’s turn', async () => {
        const { page, errors, context } = await openPage(url);
        await startGame(page, { side: 'b', time: '60+0' });
        await waitForPlies(page, 1, 10000);
        assert.equal(await page.evaluate(() => document.querySelector('#board').closest('.board-row') !== null), true);
        const position = new Chess(await fen(page));
        assert.equal(position.turn(), 'b');
        const reply = position.moves({ verbose: true }).find((move) => move.san === 'Nf6') || position.moves({ verbose: true })[0];
        await clickMove(page, reply);
        await waitForPlies(page, 3, 10000);
        const game = await replay(page);
        assert.equal(game.history()[1], reply.san);

        await page.click('#take-back');
        await page.waitForFunction(() => document.querySelectorAll('#moves .san').length === 1);
        assert.equal(new Chess(await fen(page)).turn(), 'b');
        assert.equal(await page.textContent('#status'), 'Your move');
        assert.deepEqual(errors, []);
        await context.close();
    });

    test('a move typed in SAN is played and answered', async () => {
        const { page, errors, context } = await openPage(url);
        await startGame(page, { side: 'w', time: '60+0' });
        await page.fill('#move-input', 'Nf3');
        await page.press('#move-input', 'Enter');
        await waitForPlies(page, 2, 10000);
        assert.equal((await replay(page)).history()[0], 'Nf3');
        assert.deepEqual(errors, []);
        await context.close();
    });

    test('a whole game at a fast time control ends with a legal result shown', async () => {
        const { page, errors, context } = await openPage(url);
        await startGame(page, { side: 'w', time: '15+0' });
        // Random legal moves, played by clicks, until the game ends.
        for (let moves = 0; moves < 400; ++moves) {
            // The player's turn, or the end of the game.
            await page.waitForFunction(
                () => !document.querySelector('#result').hidden || document.body.dataset.input === 'on',
                null,
                { timeout: 20000 },
            );
            if (await page.isVisible('#result')) break;
            const legal = new Chess(await fen(page)).moves({ verbose: true });
            const count = await plies(page);
            await clickMove(page, legal[Math.floor(Math.random() * legal.length)]);
            await page.waitForFunction((n) => document.querySelectorAll('#moves .san').length > n, count, {
                timeout: 5000,
            });
        }
        await page.waitForSelector('#result', { state: 'visible', timeout: 60000 });
        const shown = await page.getAttribute('#result', 'data-result');
        const reason = await page.textContent('#result');
        const game = await replay(page);
        assert.equal(game.getHeaders().Result, shown);
        assert.ok(['1-0', '0-1', '1/2-1/2'].includes(shown), shown);
        if (/checkmated/.test(reason)) {
            assert.ok(game.isCheckmate(), reason);
            assert.equal(shown, game.turn() === 'w' ? '0-1' : '1-0');
        } else if (/stalemate/.test(reason)) assert.ok(game.isStalemate());
        else if (/repetition/.test(reason)) assert.ok(game.isThreefoldRepetition());
        else if (/insufficient/.test(reason)) assert.ok(game.isInsufficientMaterial());
        else if (/fifty/.test(reason)) assert.ok(game.isDrawByFiftyMoves());
        else if (/time/.test(reason)) {
            const loser = /White/.test(reason.split('·')[1]) ? 'w' : 'b';
            assert.equal(await page.textContent(`.clock[data-color=${loser}] .time`), '0.0');
        } else assert.fail(`unexpected result: ${reason}`);
        // A finished game takes no typed move.
        assert.ok(await page.isDisabled('#move-input'));
        assert.ok(await page.isDisabled('#move-form button'));
        // The engine's last move may still be sliding into place.
        await page.waitForTimeout(500);
        await page.screenshot({ path: join(shots, 'game.png') });
        assert.deepEqual(errors, []);
        await context.close();
    });

    test('analysis shows three lines in SAN with scores and depths, updated as it searches', async () => {
        const { page, errors, context } = await openPage(url);
        await page.click('#mode-analyse');
        await page.fill('#move-input', 'e4');
        await page.press('#move-input', 'Enter');
        await page.waitForFunction(
            () => {
                const lines = [...document.querySelectorAll('#lines li')];
                return lines.length === 3 && lines.every((line) => Number(line.querySelector('.depth').textContent.split(' ')[1]) >= 10);
            },
            null,
            { timeout: 30000 },
        );
        const lines = await page.$$eval('#lines li', (items) =>
            items.map((item) => ({
                score: item.querySelector('.score').textContent,
                depth: item.querySelector('.depth').textContent,
                pv: item.querySelector('.pv').textContent,
            })),
        );
        const position = new Chess(await fen(page));
        const firsts = new Set();
        for (const line of lines) {
            assert.match(line.score, /^([+-]?\d+\.\d\d|#-?\d+)[≤≥]?$/);
            const sans = line.pv.split(' ').filter((word) => !/^\d+\.+|…$/.test(word) && !/^\d+…$/.test(word));
            const replayed = new Chess(position.fen());
            for (const san of sans) replayed.move(san);
            firsts.add(sans[0]);
        }
        assert.equal(firsts.size, 3);
        const depthBefore = lines[0].depth;
        await page.waitForFunction((before) => document.querySelector('#lines li .depth').textContent !== before, depthBefore, {
            timeout: 30000,
        });
        await page.waitForSelector('#graph circle');
        await page.screenshot({ path: join(shots, 'analysis.png') });
        assert.deepEqual(errors, []);
        await context.close();
    });

    test('the strength control reaches the worker as setoption name UCI_Elo', async () => {
        const { page, errors, context } = await openPage(url);
        await page.uncheck('#full-strength');
        await page.$eval('#elo', (slider) => {
            slider.value = '2000';
            slider.dispatchEvent(new Event('input'));
            slider.dispatchEvent(new Event('change'));
        });
        await page.click('#new-game');
        const sent = await page.evaluate(() => window.sentToEngine);
        assert.ok(sent.includes('setoption name UCI_LimitStrength value true'), sent.join(' | '));
        assert.ok(sent.includes('setoption name UCI_Elo value 2000'), sent.join(' | '));
        assert.equal(await page.textContent('#elo-value'), '2000');
        await page.check('#full-strength');
        const later = await page.evaluate(() => window.sentToEngine);
        assert.equal(later[later.length - 1], 'setoption name UCI_LimitStrength value false');
        assert.deepEqual(errors, []);
        await context.close();
    });

    test('a PGN and a FEN load for analysis, a bad FEN is refused, and the PGN is copied', async () => {
        const { page, errors, context } = await openPage(url);
        await context.grantPermissions(['clipboard-read', 'clipboard-write']);
        await page.click('#load summary');
        await page.fill('#pgn', '1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 *');
        await page.click('#load-pgn');
        await page.waitForFunction(() => document.querySelectorAll('#moves .san').length === 6);
        assert.equal(await page.getAttribute('body', 'data-mode'), 'analyse');
        assert.equal(await fen(page), 'r1bqkbnr/1ppp1ppp/p1n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 4');
        await page.waitForSelector('#lines li');

        // Every position of the game gets its point on the graph.
        await page.click('#evaluate-game');
        await page.waitForFunction(() => /7 positions are evaluated/.test(document.querySelector('#graph-note').textContent), null, {
            timeout: 60000,
        });
        assert.equal(await page.locator('#graph circle').count(), 7);
        await page.waitForSelector('#lines li');

        await page.fill('#fen', '8/8/8/8/8/8/8/8 w - - 0 1');
        await page.click('#load-fen');
        assert.match(await page.textContent('#load-message'), /cannot be used/);

        await page.fill('#fen', '4k3/8/8/8/8/8/4P3/4K3 w - - 0 1');
        await page.click('#load-fen');
        await page.waitForFunction(() => document.querySelectorAll('#moves .san').length === 0);
        await page.fill('#move-input', 'e4');
        await page.press('#move-input', 'Enter');
        await page.click('#copy-pgn');
        const copied = await page.evaluate(() => navigator.clipboard.readText());
        assert.match(copied, /\[FEN "4k3\/8\/8\/8\/8\/8\/4P3\/4K3 w - - 0 1"\]/);
        assert.match(copied, /1\. e4/);
        assert.deepEqual(errors, []);
        await context.close();
    });

    test('the evaluation bar puts its score on the part of the side ahead, either way up, and a mate is won', async () => {
        const { page, errors, context } = await openPage(url);
        // The bar's share for White and whether its label lies on White's part.
        const bar = () =>
            page.evaluate(() => {
                const element = document.querySelector('#evalbar');
                const white = element.querySelector('.white').getBoundingClientRect();
                const label = element.querySelector('.label').getBoundingClientRect();
                const middle = (label.top + label.bottom) / 2;
                return {
                    share: Number(element.getAttribute('aria-valuenow')),
                    label: element.querySelector('.label').textContent,
                    onWhite: middle >= white.top && middle <= white.bottom,
                };
            });
        const settled = async (flipped) => {
            await page.waitForFunction(
                (flipped) => document.querySelector('#evalbar').classList.contains('flipped') === flipped,
                flipped,
            );
            await page.waitForSelector('#lines li');
            // The bar's height eases into place.
            await page.waitForTimeout(500);
        };
        await page.click('#load summary');
        for (const [position, whiteAhead] of [
            // A knight ahead, not a mate: the bar is then not all one side's.
            ['r1bqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1', true],
            ['rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/R1BQKBNR w KQkq - 0 1', false],
        ]) {
            await page.fill('#fen', position);
            await page.click('#load-fen');
            for (const flipped of [false, true]) {
                if (flipped) await page.click('#flip');
                await settled(flipped);
                const shown = await bar();
                assert.equal(shown.share > 50, whiteAhead, `${position} ${JSON.stringify(shown)}`);
                assert.ok(shown.share > 5 && shown.share < 95, `${position} ${JSON.stringify(shown)}`);
                assert.equal(shown.onWhite, whiteAhead, `${position}, flipped ${flipped}: ${JSON.stringify(shown)}`);
            }
            await page.click('#flip');
            await settled(false);
        }
        // A loaded position where White is mated has no search, and is Black's.
        await page.fill('#fen', '4k3/8/8/8/8/8/3qq3/4K3 w - - 0 1');
        await page.click('#load-fen');
        await page.waitForFunction(() => document.querySelector('#evalbar').getAttribute('aria-valuenow') === '0');
        assert.equal((await bar()).label, '0-1');
        assert.deepEqual(errors, []);
        await context.close();
    });

    test('on a phone-sized screen the page fits and the board takes moves by keyboard', async () => {
        const { page, errors, context } = await openPage(url, { width: 390, height: 844 });
        await startGame(page, { side: 'w', time: '60+0' });
        const width = await page.evaluate(() => document.documentElement.scrollWidth);
        assert.ok(width <= 390, `page is ${width} px wide`);
        const board = await page.locator('#board').boundingBox();
        assert.ok(board.width > 300 && board.x >= 0 && board.x + board.width <= 390, JSON.stringify(board));
        await page.screenshot({ path: join(shots, 'phone.png') });

        // The board's own keyboard input: arrows to a square, Enter to pick it.
        await inputReady(page);
        await page.focus('#board svg[tabindex]');
        const press = async (key, times = 1) => {
            for (let i = 0; i < times; ++i) await page.keyboard.press(key);
        };
        await press('ArrowRight', 3); // d1
        await press('ArrowUp'); // d2
        await press('Enter');
        await press('ArrowUp', 2); // d4
        await press('Enter');
        await waitForPlies(page, 2, 10000);
        assert.equal((await replay(page)).history()[0], 'd4');
        assert.deepEqual(errors, []);
        await context.close();
    });
});

describe('the page without cross-origin isolation (no SharedArrayBuffer)', () => {
    let url;
    before(async () => {
        url = await startServer(false);
    });

    test('loads without a console error and plays with the program without threads', async () => {
        const { page, errors, context } = await openPage(url);
        assert.equal(await page.evaluate(() => typeof SharedArrayBuffer === 'function' && crossOriginIsolated), false);
        assert.match(await page.textContent('#engine-name'), /one thread/);
        assert.equal(await page.isDisabled('#threads'), true);
        await startGame(page, { side: 'w', time: '60+0' });
        await drag(page, 'd2', 'd4');
        await waitForPlies(page, 2, 10000);
        assert.equal((await replay(page)).history().length, 2);
        assert.deepEqual(errors, []);
        await context.close();
    });

    test('Threads above 1 keeps one thread and says so; go infinite runs until stop; quit ends the worker', async () => {
        const { page, errors, context } = await openPage(url);
        const { answer, closed } = await talkToWorker(
            page,
            'zelvo-single.js',
            ['setoption name Threads value 4', 'go depth 6'],
            'bestmove',
        );
        assert.deepEqual(answer.slice(0, 2), [
            'info string only 1 of 4 threads could be started',
            'info string set Threads to 1',
        ]);
        assert.ok(answer.some((line) => line.startsWith('bestmove')), answer.join(' | '));
        assert.equal(closed, true);

        // The page's own analysis: go infinite, stopped and started again at every move.
        await page.click('#mode-analyse');
        await page.waitForFunction(() => document.querySelectorAll('#lines li').length === 3, null, { timeout: 30000 });
        const before = await page.textContent('#lines li .depth');
        await page.waitForFunction((depth) => document.querySelector('#lines li .depth')?.textContent !== depth, before, {
            timeout: 30000,
        });
        await page.fill('#move-input', 'c4');
        await page.press('#move-input', 'Enter');
        await page.waitForFunction(() => /^1… /.test(document.querySelector('#lines li .pv')?.textContent || ''), null, {
            timeout: 30000,
        });
        const sent = await page.evaluate(() => window.sentToEngine);
        assert.ok(sent.includes('go infinite') && sent.includes('stop'), sent.join(' | '));
        assert.deepEqual(errors, []);
        await context.close();
    });
});
