// SPDX-License-Identifier: GPL-3.0-or-later
// The page: a game against Zelvo with clocks, or analysis of any position,
// on one board. chess.js keeps the rules and the game's record; the engine
// runs in its Web Worker, so the page stays responsive however long it thinks.
import { Chess } from '../vendor/chess.js/chess.js';
import { BORDER_TYPE, COLOR, Chessboard, INPUT_EVENT_TYPE } from '../vendor/cm-chessboard/src/Chessboard.js';
import { Accessibility } from '../vendor/cm-chessboard/src/extensions/accessibility/Accessibility.js';
import { MARKER_TYPE, Markers } from '../vendor/cm-chessboard/src/extensions/markers/Markers.js';
import {
    PROMOTION_DIALOG_RESULT_TYPE,
    PromotionDialog,
} from '../vendor/cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js';
import { Engine } from './engine.js';
import { drawBar, drawGraph } from './graph.js';
import { formatClock, formatScore, mated, uciToMove, whiteScore } from './uci.js';

const $ = (id) => document.getElementById(id);
const START = new Chess().fen();
const NAMES = { w: 'White', b: 'Black' };
const other = (color) => (color === 'w' ? 'b' : 'w');

const page = {
    mode: 'play',
    game: new Chess(),
    startFen: START,
    human: 'w',
    // A game in play mode that has begun and not ended.
    playing: false,
    over: null,
    clock: { w: 0, b: 0, increment: 0, base: 0, running: null, since: 0 },
    clockHistory: [],
    scores: [],
    lines: [],
    // Moves on whenever the position or the task changes: an answer of the
    // engine for an older one is not used.
    generation: 0,
    evaluating: false,
    ready: false,
    // Resolves when the board has drawn the last position it was given.
    boardSettled: Promise.resolve(),
};

const engine = new Engine('engine/');
const board = new Chessboard($('board'), {
    position: START,
    assetsUrl: 'vendor/cm-chessboard/assets/',
    style: { borderType: BORDER_TYPE.none, animationDuration: 150 },
    extensions: [
        { class: Markers },
        { class: PromotionDialog, props: { language: 'en' } },
        { class: Accessibility, props: { language: 'en', keyboardMoveInput: true } },
    ],
});

// ---------------------------------------------------------------- the game record

function uciMoves() {
    return page.game.history({ verbose: true }).map((m) => m.from + m.to + (m.promotion || ''));
}

function positionCommand(moves = uciMoves()) {
    const start = page.startFen === START ? 'position startpos' : `position fen ${page.startFen}`;
    return moves.length ? `${start} moves ${moves.join(' ')}` : start;
}

function ply() {
    return page.game.history().length;
}

// The end of the game that the position itself makes, or null.
function positionResult(game) {
    if (game.isCheckmate())
        return { result: game.turn() === 'w' ? '0-1' : '1-0', reason: `${NAMES[game.turn()]} is checkmated` };
    if (game.isStalemate()) return { result: '1/2-1/2', reason: 'stalemate' };
    if (game.isInsufficientMaterial()) return { result: '1/2-1/2', reason: 'insufficient material' };
    if (game.isThreefoldRepetition()) return { result: '1/2-1/2', reason: 'threefold repetition' };
    if (game.isDrawByFiftyMoves()) return { result: '1/2-1/2', reason: 'fifty-move rule' };
    return null;
}

// Whether color has anything left that could ever mate: a lone king, or a king
// with one minor piece, cannot.
function canMate(game, color) {
    let minors = 0;
    for (const row of game.board())
        for (const square of row) {
            if (!square || square.color !== color || square.type === 'k') continue;
            if (square.type === 'n' || square.type === 'b') ++minors;
            else return true;
        }
    return minors > 1;
}

function headers() {
    const game = page.game;
    for (const key of Object.keys(game.getHeaders())) if (key !== 'FEN' && key !== 'SetUp') game.removeHeader(key);
    const today = new Date();
    game.setHeader('Event', page.mode === 'play' ? 'Game against Zelvo' : 'Analysis with Zelvo');
    game.setHeader('Site', location.host || 'browser');
    game.setHeader(
        'Date',
        `${today.getFullYear()}.${String(today.getMonth() + 1).padStart(2, '0')}.${String(today.getDate()).padStart(2, '0')}`,
    );
    if (page.mode === 'play' && page.clock.base) {
        const zelvo = $('full-strength').checked ? 'Zelvo' : `Zelvo (${$('elo').value})`;
        game.setHeader('White', page.human === 'w' ? 'You' : zelvo);
        game.setHeader('Black', page.human === 'b' ? 'You' : zelvo);
        game.setHeader('TimeControl', `${page.clock.base / 1000}+${page.clock.increment / 1000}`);
    }
    game.setHeader('Result', page.over ? page.over.result : '*');
    if (page.over) game.setHeader('Termination', page.over.reason);
}

// ---------------------------------------------------------------- clocks

function remaining(color) {
    const clock = page.clock;
    return clock[color] - (clock.running === color ? performance.now() - clock.since : 0);
}

function startClock(color) {
    page.clock.running = color;
    page.clock.since = performance.now();
}

function stopClock() {
    const clock = page.clock;
    if (clock.running) clock[clock.running] = remaining(clock.running);
    clock.running = null;
}

function renderClocks() {
    const bottom = board.getOrientation() === COLOR.white ? 'w' : 'b';
    const shown = page.mode === 'play' && page.clock.base > 0;
    for (const [id, color] of [
        ['clock-bottom', bottom],
        ['clock-top', other(bottom)],
    ]) {
        const element = $(id);
        element.hidden = !shown;
        element.querySelector('.who').textContent = color === page.human ? `You (${NAMES[color]})` : `Zelvo (${NAMES[color]})`;
        element.querySelector('.time').textContent = formatClock(remaining(color));
        element.classList.toggle('running', page.clock.running === color);
        element.classList.toggle('low', remaining(color) < 10000);
        element.dataset.color = color;
    }
}

function tick() {
    renderClocks();
    const running = page.clock.running;
    if (running && page.playing && remaining(running) <= 0) {
        page.clock[running] = 0;
        stopClock();
        const winner = other(running);
        if (canMate(page.game, winner))
            finish({ result: winner === 'w' ? '1-0' : '0-1', reason: `${NAMES[running]} lost on time` });
        else finish({ result: '1/2-1/2', reason: `${NAMES[running]} ran out of time, ${NAMES[winner]} cannot mate` });
    }
}

// ---------------------------------------------------------------- playing

function moveInputAllowed() {
    if (!page.ready || page.evaluating || page.game.isGameOver()) return false;
    if (page.mode === 'analyse') return true;
    return page.playing && !page.over && page.game.turn() === page.human;
}

// The board takes input once its animations are done: until then it would
// still be finishing the last move it took, and drop a click.
let inputToken = 0;
function updateInput() {
    board.disableMoveInput();
    document.body.dataset.input = 'off';
    // A finished game takes no typed moves either.
    const over = page.game.isGameOver() || (page.mode === 'play' && Boolean(page.over));
    $('move-input').disabled = over;
    $('move-form').querySelector('button').disabled = over;
    const token = ++inputToken;
    if (!moveInputAllowed()) return;
    page.boardSettled.then(() => {
        if (token !== inputToken || !moveInputAllowed()) return;
        const color = page.mode === 'analyse' ? undefined : page.human === 'w' ? COLOR.white : COLOR.black;
        board.disableMoveInput();
        board.enableMoveInput(onBoardInput, color);
        document.body.dataset.input = 'on';
    });
}

function applyStrength() {
    const limited = page.mode === 'play' && !$('full-strength').checked;
    engine.setOption('UCI_LimitStrength', limited ? 'true' : 'false');
    if (limited) engine.setOption('UCI_Elo', $('elo').value);
}

function newGame() {
    engine.stopAll();
    ++page.generation;
    page.evaluating = false;
    page.game = new Chess();
    page.startFen = START;
    page.over = null;
    page.scores = [];
    page.lines = [];
    $('graph-note').textContent = '';
    page.human = document.querySelector('input[name=side]:checked').value;
    const [base, increment] = $('time-control').value.split('+').map(Number);
    page.clock = { w: base * 1000, b: base * 1000, increment: increment * 1000, base: base * 1000, running: null, since: 0 };
    page.clockHistory = [{ w: page.clock.w, b: page.clock.b }];
    engine.send('ucinewgame');
    const orientation = page.mode === 'play' && page.human === 'b' ? COLOR.black : COLOR.white;
    if (board.getOrientation() !== orientation) board.setOrientation(orientation);
    if (page.mode === 'play') {
        engine.setOption('MultiPV', 1);
        applyStrength();
        page.playing = true;
        render(false);
        nextTurn();
    } else {
        page.playing = false;
        render(false);
        analyse();
    }
}

// The clocks run from the first move on, so that a page left open before the
// game starts loses nothing.
function nextTurn() {
    if (!page.playing || page.over) return;
    if (ply() > 0) startClock(page.game.turn());
    if (page.game.turn() === page.human) {
        setStatus('Your move');
        updateInput();
    } else engineMove();
}

async function engineMove() {
    const generation = page.generation;
    const turn = page.game.turn();
    const before = ply();
    updateInput();
    setStatus('Zelvo is thinking…');
    const w = Math.max(1, Math.round(remaining('w')));
    const b = Math.max(1, Math.round(remaining('b')));
    const inc = page.clock.increment;
    let last = null;
    const best = await engine.search(positionCommand(), `go wtime ${w} btime ${b} winc ${inc} binc ${inc}`, (info) => {
        if (info.multipv === 1 && !info.bound) last = info;
    });
    if (best === null || generation !== page.generation || page.over) return;
    if (!best.move) {
        setStatus('Zelvo found no move');
        return;
    }
    try {
        page.game.move(uciToMove(best.move));
    } catch {
        setStatus(`Zelvo answered an illegal move: ${best.move}`);
        finishWithoutResult();
        return;
    }
    if (last) page.scores[before] = whiteScore(last, turn);
    afterMove();
}

function playHuman(move) {
    try {
        page.game.move(move);
    } catch {
        return false;
    }
    engine.stopAll();
    ++page.generation;
    afterMove();
    return true;
}

function afterMove() {
    const mover = other(page.game.turn());
    if (page.mode === 'play' && page.playing) {
        if (page.clock.running) {
            stopClock();
            page.clock[mover] += page.clock.increment;
        }
        page.clockHistory[ply()] = { w: page.clock.w, b: page.clock.b };
    }
    page.scores.length = Math.min(page.scores.length, ply() + 1);
    if (page.game.isCheckmate()) page.scores[ply()] = mated(page.game.turn());
    page.lines = [];
    const ended = positionResult(page.game);
    if (ended && page.mode === 'play' && page.playing) {
        finish(ended);
        return;
    }
    render();
    if (page.mode === 'play') nextTurn();
    else analyse();
}

function finish(ended) {
    page.over = ended;
    page.playing = false;
    stopClock();
    engine.stopAll();
    ++page.generation;
    setStatus(`Game over: ${ended.reason}`);
    render();
}

function finishWithoutResult() {
    page.playing = false;
    stopClock();
    ++page.generation;
    render();
}

function resign() {
    if (!page.playing) return;
    finish({ result: page.human === 'w' ? '0-1' : '1-0', reason: `${NAMES[page.human]} resigns` });
}

function takeBack() {
    engine.stopAll();
    ++page.generation;
    page.evaluating = false;
    const game = page.game;
    if (page.mode === 'play') {
        // Back to the last position where it was the player's turn.
        let count = game.turn() === page.human ? 2 : 1;
        count = Math.min(count, ply());
        if (count === 0) return;
        for (let i = 0; i < count; ++i) game.undo();
        page.over = null;
        page.playing = true;
        const clocks = page.clockHistory[ply()] || page.clockHistory[0];
        page.clock.w = clocks.w;
        page.clock.b = clocks.b;
        page.clock.running = null;
        page.clockHistory.length = ply() + 1;
    } else {
        if (ply() === 0) return;
        game.undo();
    }
    page.scores.length = Math.min(page.scores.length, ply() + 1);
    page.lines = [];
    render();
    if (page.mode === 'play') nextTurn();
    else analyse();
}

function flip() {
    board.setOrientation(board.getOrientation() === COLOR.white ? COLOR.black : COLOR.white, true).then(render);
}

// ---------------------------------------------------------------- analysis

function analyse() {
    engine.stopAll();
    const generation = ++page.generation;
    page.lines = [];
    renderLines();
    updateInput();
    if (page.evaluating) return;
    const ended = positionResult(page.game);
    if (page.game.isGameOver()) {
        setStatus(ended ? `The game is over: ${ended.reason}` : 'The game is over');
        $('analysis-note').textContent = '';
        // A loaded position that is over has no search to score it.
        page.scores[ply()] = page.game.isCheckmate() ? mated(page.game.turn()) : { cp: 0 };
        renderBar();
        renderGraph();
        return;
    }
    setStatus(`${NAMES[page.game.turn()]} to move`);
    engine.setOption('UCI_LimitStrength', 'false');
    engine.setOption('MultiPV', $('multipv').value);
    const turn = page.game.turn();
    const at = ply();
    engine.search(positionCommand(), 'go infinite', (info) => {
        if (generation !== page.generation) return;
        page.lines[info.multipv - 1] = info;
        if (info.multipv === 1 && !info.bound) page.scores[at] = whiteScore(info, turn);
        scheduleLines();
    });
}

// Each position of the game searched in turn to a fixed depth, for the graph.
async function evaluateGame() {
    if (page.playing) return;
    engine.stopAll();
    const generation = ++page.generation;
    page.evaluating = true;
    updateInput();
    const moves = uciMoves();
    const replay = new Chess(page.startFen);
    engine.setOption('UCI_LimitStrength', 'false');
    engine.setOption('MultiPV', 1);
    for (let i = 0; i <= moves.length; ++i) {
        $('graph-note').textContent = `Evaluating position ${i + 1} of ${moves.length + 1}…`;
        if (i > 0) replay.move(uciToMove(moves[i - 1]));
        if (replay.isGameOver()) {
            page.scores[i] = replay.isCheckmate() ? mated(replay.turn()) : { cp: 0 };
            continue;
        }
        let last = null;
        const turn = replay.turn();
        const best = await engine.search(positionCommand(moves.slice(0, i)), 'go depth 12', (info) => {
            if (!info.bound) last = info;
        });
        if (best === null || generation !== page.generation) return;
        if (last) page.scores[i] = whiteScore(last, turn);
        renderGraph();
    }
    page.evaluating = false;
    $('graph-note').textContent = `The game's ${moves.length + 1} positions are evaluated at depth 12.`;
    render();
    if (page.mode === 'analyse') analyse();
    else updateInput();
}

let linesScheduled = false;
function scheduleLines() {
    if (linesScheduled) return;
    linesScheduled = true;
    requestAnimationFrame(() => {
        linesScheduled = false;
        renderLines();
        renderGraph();
        renderBar();
    });
}

// A line of long-algebraic moves in SAN with move numbers, from the current position.
function sanLine(pv, limit = 14) {
    const replay = new Chess(page.game.fen());
    const parts = [];
    for (const uci of pv.slice(0, limit)) {
        const number = replay.moveNumber();
        let move;
        try {
            move = replay.move(uciToMove(uci));
        } catch {
            break;
        }
        if (move.color === 'w') parts.push(`${number}.`);
        else if (parts.length === 0) parts.push(`${number}…`);
        parts.push(move.san);
    }
    return parts.join(' ');
}

function renderLines() {
    const list = $('lines');
    list.replaceChildren();
    const turn = page.game.turn();
    const shown = page.mode === 'analyse' && !page.evaluating;
    $('analysis').classList.toggle('inactive', !shown);
    if (!shown) {
        $('analysis-note').textContent = page.evaluating ? '' : 'Lines are shown in Analyse mode.';
        $('search-stats').textContent = '';
        return;
    }
    $('analysis-note').textContent = page.lines.length ? '' : page.game.isGameOver() ? '' : 'Thinking…';
    let deepest = null;
    for (const info of page.lines) {
        if (!info) continue;
        const item = document.createElement('li');
        const score = document.createElement('span');
        score.className = 'score';
        score.textContent = formatScore(whiteScore(info, turn)) + (info.bound ? (info.bound === 'lowerbound' ? '≥' : '≤') : '');
        const depth = document.createElement('span');
        depth.className = 'depth';
        depth.textContent = `depth ${info.depth}`;
        const moves = document.createElement('span');
        moves.className = 'pv';
        moves.textContent = sanLine(info.pv);
        item.append(score, depth, moves);
        list.appendChild(item);
        if (!deepest || info.nodes > deepest.nodes) deepest = info;
    }
    $('search-stats').textContent = deepest
        ? `${(deepest.nodes / 1e6).toFixed(1)} M nodes, ${Math.round((deepest.nps || 0) / 1000)} k/s`
        : '';
}

// ---------------------------------------------------------------- drawing

function setStatus(text) {
    $('status').textContent = text;
}

function renderGraph() {
    drawGraph($('graph'), page.scores.slice(0, ply() + 1), ply());
}

function renderBar() {
    const bar = $('evalbar');
    bar.classList.toggle('flipped', board.getOrientation() === COLOR.black);
    drawBar(bar, page.scores[ply()]);
}

function renderMoves() {
    const list = $('moves');
    list.replaceChildren();
    const history = page.game.history({ verbose: true });
    const first = new Chess(page.startFen);
    let number = first.moveNumber();
    let item = null;
    history.forEach((move, index) => {
        if (move.color === 'w' || item === null) {
            item = document.createElement('li');
            item.value = number;
            if (move.color === 'b') item.appendChild(Object.assign(document.createElement('span'), { textContent: '…' }));
            list.appendChild(item);
        }
        const san = document.createElement('span');
        san.className = 'san';
        san.textContent = move.san;
        if (index === history.length - 1) san.classList.add('last');
        item.appendChild(san);
        if (move.color === 'b') {
            ++number;
            item = null;
        }
    });
    list.scrollTop = list.scrollHeight;
}

function renderMarkers() {
    board.removeMarkers(MARKER_TYPE.square);
    board.removeMarkers(MARKER_TYPE.frame);
    const history = page.game.history({ verbose: true });
    const last = history[history.length - 1];
    if (last) {
        board.addMarker(MARKER_TYPE.square, last.from);
        board.addMarker(MARKER_TYPE.square, last.to);
    }
}

function render(animated = true) {
    page.boardSettled = board.setPosition(page.game.fen(), animated);
    renderMarkers();
    renderMoves();
    renderClocks();
    renderLines();
    renderGraph();
    renderBar();
    headers();
    if (document.activeElement !== $('fen')) $('fen').value = page.game.fen();
    if (document.activeElement !== $('pgn')) $('pgn').value = page.game.pgn();
    const result = $('result');
    result.hidden = !page.over;
    result.textContent = page.over ? `${page.over.result.replace('1/2-1/2', '½–½')} · ${page.over.reason}` : '';
    result.dataset.result = page.over ? page.over.result : '';
    $('take-back').disabled = ply() === 0 || (page.mode === 'play' && page.human === 'b' && ply() < 2 && !page.over);
    $('resign').disabled = !page.playing;
    $('resign').hidden = page.mode !== 'play';
    $('evaluate-game').disabled = page.playing || page.evaluating;
    $('play-settings').classList.toggle('inactive', page.mode !== 'play');
    document.body.dataset.mode = page.mode;
    document.body.dataset.turn = page.game.turn();
    updateInput();
}

// ---------------------------------------------------------------- input

function onBoardInput(event) {
    switch (event.type) {
        case INPUT_EVENT_TYPE.moveInputStarted: {
            const moves = page.game.moves({ square: event.squareFrom, verbose: true });
            board.addLegalMovesMarkers(moves);
            return moves.length > 0;
        }
        case INPUT_EVENT_TYPE.validateMoveInput: {
            board.removeLegalMovesMarkers();
            const candidates = page.game
                .moves({ square: event.squareFrom, verbose: true })
                .filter((move) => move.to === event.squareTo);
            if (candidates.length === 0) return false;
            if (candidates.some((move) => move.promotion)) {
                const color = page.game.turn() === 'w' ? COLOR.white : COLOR.black;
                board.showPromotionDialog(event.squareTo, color, (choice) => {
                    if (choice.type === PROMOTION_DIALOG_RESULT_TYPE.pieceSelected)
                        playHuman({ from: event.squareFrom, to: event.squareTo, promotion: choice.piece.charAt(1) });
                    else render(false);
                });
                return true;
            }
            // The piece lands at once: an animation would keep the board from
            // taking the next click until it ends, and the engine may answer sooner.
            event.animate = false;
            // The board shows the move before the position is redrawn with it.
            setTimeout(() => playHuman({ from: event.squareFrom, to: event.squareTo }));
            return true;
        }
        case INPUT_EVENT_TYPE.moveInputCanceled:
        case INPUT_EVENT_TYPE.moveInputFinished:
            board.removeLegalMovesMarkers();
            return true;
        default:
            return true;
    }
}

// A move typed in SAN (e4, Nf3, O-O, exd8=Q) or long algebraic (e2e4, e7e8q).
function playTyped(text) {
    const input = text.trim();
    if (!input || !moveInputAllowed()) return false;
    const long = /^([a-h][1-8])([a-h][1-8])([qrbn])?$/i.exec(input);
    if (long) return playHuman({ from: long[1].toLowerCase(), to: long[2].toLowerCase(), promotion: long[3]?.toLowerCase() });
    return playHuman(input);
}

function loadFen(fen) {
    let game;
    try {
        game = new Chess(fen.trim());
    } catch (error) {
        return `That FEN cannot be used: ${error.message}`;
    }
    startAnalysis(game, game.fen());
    return 'Position loaded';
}

function loadPgn(text) {
    const game = new Chess();
    try {
        game.loadPgn(text);
    } catch (error) {
        return `That PGN cannot be read: ${error.message}`;
    }
    startAnalysis(game, game.getHeaders().FEN || START);
    return `Game loaded: ${game.history().length} half-moves`;
}

function startAnalysis(game, startFen) {
    engine.stopAll();
    ++page.generation;
    page.evaluating = false;
    stopClock();
    page.playing = false;
    page.over = null;
    page.game = game;
    page.startFen = startFen;
    page.scores = [];
    $('graph-note').textContent = '';
    setMode('analyse');
}

function setMode(mode) {
    const changed = page.mode !== mode;
    page.mode = mode;
    $('mode-play').setAttribute('aria-pressed', String(mode === 'play'));
    $('mode-analyse').setAttribute('aria-pressed', String(mode === 'analyse'));
    if (mode === 'play') {
        if (changed || !page.playing) newGame();
        return;
    }
    stopClock();
    page.playing = false;
    render(false);
    analyse();
}

async function copyPgn() {
    headers();
    const text = page.game.pgn();
    try {
        await navigator.clipboard.writeText(text);
        $('load-message').textContent = 'PGN copied';
    } catch {
        $('pgn').value = text;
        $('pgn').select();
        $('load-message').textContent = 'PGN selected: copy it with Ctrl+C';
    }
}

// ---------------------------------------------------------------- start

function logLine(line) {
    if (!line.startsWith('info string') && !line.startsWith('id ')) return;
    const log = $('engine-log');
    log.textContent = (log.textContent + line + '\n').split('\n').slice(-40).join('\n');
}

function fillThreads() {
    const select = $('threads');
    const most = engine.threads ? Math.max(1, Math.min(navigator.hardwareConcurrency || 1, 32)) : 1;
    for (let n = 1; n <= most; ++n) select.appendChild(new Option(String(n), String(n)));
    select.value = String(engine.threads ? Math.max(1, Math.min(4, Math.floor(most / 2))) : 1);
    select.disabled = !engine.threads;
    $('engine-name').textContent = engine.threads
        ? 'The engine runs with threads.'
        : 'This page is not cross-origin isolated, so the engine runs with one thread.';
}

function wire() {
    $('mode-play').addEventListener('click', () => setMode('play'));
    $('mode-analyse').addEventListener('click', () => setMode('analyse'));
    $('new-game').addEventListener('click', newGame);
    $('take-back').addEventListener('click', takeBack);
    $('flip').addEventListener('click', flip);
    $('resign').addEventListener('click', resign);
    $('evaluate-game').addEventListener('click', evaluateGame);
    $('full-strength').addEventListener('change', () => {
        $('elo').disabled = $('full-strength').checked;
        if (page.mode === 'play') applyStrength();
        headers();
    });
    $('elo').addEventListener('input', () => {
        $('elo-value').textContent = $('elo').value;
    });
    $('elo').addEventListener('change', () => {
        if (page.mode === 'play') applyStrength();
    });
    $('multipv').addEventListener('change', () => {
        if (page.mode === 'analyse' && !page.evaluating) analyse();
    });
    $('threads').addEventListener('change', () => {
        engine.setOption('Threads', $('threads').value);
        if (page.mode === 'analyse' && !page.evaluating) analyse();
    });
    $('hash').addEventListener('change', () => {
        engine.setOption('Hash', $('hash').value);
        if (page.mode === 'analyse' && !page.evaluating) analyse();
    });
    $('move-form').addEventListener('submit', (event) => {
        event.preventDefault();
        if (playTyped($('move-input').value)) $('move-input').value = '';
        else $('move-input').select();
    });
    $('load-fen').addEventListener('click', () => {
        $('load-message').textContent = loadFen($('fen').value);
    });
    $('load-pgn').addEventListener('click', () => {
        $('load-message').textContent = loadPgn($('pgn').value);
    });
    $('copy-pgn').addEventListener('click', copyPgn);
}

async function start() {
    wire();
    fillThreads();
    engine.onLine(logLine);
    setStatus('Starting the engine…');
    await engine.uci();
    engine.setOption('Threads', $('threads').value);
    engine.setOption('Hash', $('hash').value);
    await engine.ready();
    page.ready = true;
    document.body.dataset.engine = 'ready';
    newGame();
    setInterval(tick, 100);
    window.addEventListener('resize', renderGraph);
}

start();
