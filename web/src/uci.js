// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the engine's output lines and presenting scores: no page state here,
// so that Node can test it as it is.

// An info line with a principal variation, as a record; null for any other
// line (currmove, strings, lines without pv).
export function parseInfo(line) {
    const words = line.trim().split(/\s+/);
    if (words[0] !== 'info') return null;
    const info = { multipv: 1, pv: [] };
    for (let i = 1; i < words.length; ++i) {
        const word = words[i];
        if (word === 'pv') {
            info.pv = words.slice(i + 1);
            break;
        }
        if (word === 'string') return null;
        if (word === 'score') {
            const kind = words[++i];
            const value = Number(words[++i]);
            if (kind === 'cp') info.cp = value;
            else if (kind === 'mate') info.mate = value;
            if (words[i + 1] === 'lowerbound' || words[i + 1] === 'upperbound') info.bound = words[++i];
            continue;
        }
        if (['depth', 'seldepth', 'multipv', 'nodes', 'nps', 'time', 'hashfull'].includes(word))
            info[word] = Number(words[++i]);
    }
    if (info.pv.length === 0 || info.depth === undefined) return null;
    if (info.cp === undefined && info.mate === undefined) return null;
    return info;
}

// The move and ponder move of a bestmove line; move is null for "0000" or none.
export function parseBestmove(line) {
    const words = line.trim().split(/\s+/);
    if (words[0] !== 'bestmove') return null;
    const move = words[1] && words[1] !== '0000' && words[1] !== '(none)' ? words[1] : null;
    return { move, ponder: words[2] === 'ponder' ? words[3] || null : null };
}

// A long-algebraic move as chess.js takes it.
export function uciToMove(uci) {
    return { from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci.length > 4 ? uci[4] : undefined };
}

// The score from White's side: the engine gives it from the side to move. A
// side to move that is mated gets mate 0, which keeps the winner.
export function whiteScore(info, sideToMove) {
    const sign = sideToMove === 'w' ? 1 : -1;
    if (info.mate === 0) return mated(sideToMove);
    if (info.mate !== undefined) return { mate: sign * info.mate };
    return { cp: sign * info.cp };
}

export function mated(side) {
    return { mate: 0, winner: side === 'w' ? 'b' : 'w' };
}

// Whether the score is White's win (mate for White, or Black mated).
function whiteMates(score) {
    return score.mate === 0 ? score.winner === 'w' : score.mate > 0;
}

// "+0.35", "-1.20", "#3", "#-2", "1-0" (a score from White's side).
export function formatScore(score) {
    if (score.mate === 0) return score.winner === 'w' ? '1-0' : '0-1';
    if (score.mate !== undefined) return score.mate > 0 ? `#${score.mate}` : `#-${-score.mate}`;
    const pawns = score.cp / 100;
    return (pawns > 0 ? '+' : '') + pawns.toFixed(2);
}

// White's share of the evaluation bar, 0 to 1: half at equality, about 0.9 at
// four pawns up, all of it for a mate.
export function whiteShare(score) {
    if (score === undefined || score === null) return 0.5;
    if (score.mate !== undefined) return whiteMates(score) ? 1 : 0;
    return 1 / (1 + Math.exp(-score.cp / 180));
}

// The score as a number of centipawns for the graph, mates at the ends.
export function graphValue(score, limit = 1000) {
    if (score.mate !== undefined) return whiteMates(score) ? limit : -limit;
    return Math.max(-limit, Math.min(limit, score.cp));
}

// Milliseconds as the clock shows them: 4:05, or 9.3 in the last ten seconds.
export function formatClock(ms) {
    const clamped = Math.max(0, ms);
    if (clamped < 10000) return (Math.floor(clamped / 100) / 10).toFixed(1);
    const seconds = Math.floor(clamped / 1000);
    const hours = Math.floor(seconds / 3600);
    const minutes = Math.floor((seconds % 3600) / 60);
    const rest = String(seconds % 60).padStart(2, '0');
    return hours > 0 ? `${hours}:${String(minutes).padStart(2, '0')}:${rest}` : `${minutes}:${rest}`;
}
