// SPDX-License-Identifier: GPL-3.0-or-later
// The page's reading of engine lines and its presentation of scores and clocks.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
    formatClock,
    formatScore,
    graphValue,
    parseBestmove,
    parseInfo,
    uciToMove,
    whiteScore,
    whiteShare,
} from '../src/uci.js';

test('info lines with a line are read whole; others are none', () => {
    const info = parseInfo(
        'info depth 12 seldepth 18 multipv 2 score cp -35 upperbound nodes 123456 nps 987000 hashfull 12 time 125 pv e7e5 g1f3 b8c6',
    );
    assert.deepEqual(info, {
        depth: 12,
        seldepth: 18,
        multipv: 2,
        cp: -35,
        bound: 'upperbound',
        nodes: 123456,
        nps: 987000,
        hashfull: 12,
        time: 125,
        pv: ['e7e5', 'g1f3', 'b8c6'],
    });
    assert.equal(parseInfo('info depth 3 score mate -2 nodes 10 pv h2h3').mate, -2);
    assert.equal(parseInfo('info depth 3 score cp 10 nodes 10 pv a2a3').multipv, 1);
    for (const line of [
        'info depth 5 currmove e2e4 currmovenumber 1',
        'info string set Hash to 64 MB',
        'info depth 0 score cp 0',
        'info nodes 100 nps 100 time 1',
        'bestmove e2e4',
    ])
        assert.equal(parseInfo(line), null, line);
});

test('bestmove lines give the move and the ponder move', () => {
    assert.deepEqual(parseBestmove('bestmove e7e8q ponder d1d8'), { move: 'e7e8q', ponder: 'd1d8' });
    assert.deepEqual(parseBestmove('bestmove g1f3'), { move: 'g1f3', ponder: null });
    assert.deepEqual(parseBestmove('bestmove 0000'), { move: null, ponder: null });
    assert.equal(parseBestmove('info depth 1'), null);
    assert.deepEqual(uciToMove('e7e8q'), { from: 'e7', to: 'e8', promotion: 'q' });
    assert.deepEqual(uciToMove('e1g1'), { from: 'e1', to: 'g1', promotion: undefined });
});

test('scores turn to White’s side and read as people write them', () => {
    const cases = [
        [{ cp: 35 }, 'w', '+0.35'],
        [{ cp: 35 }, 'b', '-0.35'],
        [{ cp: 0 }, 'b', '0.00'],
        [{ mate: 3 }, 'w', '#3'],
        [{ mate: 3 }, 'b', '#-3'],
        [{ mate: -2 }, 'b', '#2'],
        [{ mate: 0 }, 'w', '0-1'],
        [{ mate: 0 }, 'b', '1-0'],
    ];
    for (const [info, side, text] of cases) assert.equal(formatScore(whiteScore(info, side)), text, `${JSON.stringify(info)} ${side}`);

    assert.equal(whiteShare(undefined), 0.5);
    assert.equal(whiteShare({ cp: 0 }), 0.5);
    assert.ok(whiteShare({ cp: 400 }) > 0.85 && whiteShare({ cp: 400 }) < 0.95);
    assert.equal(whiteShare(whiteScore({ mate: 0 }, 'b')), 1);
    assert.equal(whiteShare({ mate: -4 }), 0);
    assert.equal(graphValue({ cp: 5000 }), 1000);
    assert.equal(graphValue(whiteScore({ mate: 0 }, 'w')), -1000);
});

test('clocks show minutes, hours, and tenths in the last ten seconds', () => {
    const cases = [
        [300000, '5:00'],
        [61999, '1:01'],
        [10000, '0:10'],
        [9999, '9.9'],
        [450, '0.4'],
        [-20, '0.0'],
        [3723000, '1:02:03'],
    ];
    for (const [ms, text] of cases) assert.equal(formatClock(ms), text, String(ms));
});
