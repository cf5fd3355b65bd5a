// SPDX-License-Identifier: GPL-3.0-or-later
// Time allotment, its rescaling between iterations, the kinds of best move,
// the reduction and pruning tables, the root move list and the score text.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <string>

#include "core/bitboard.h"
#include "core/board.h"
#include "core/move.h"
#include "core/notation.h"
#include "core/psq.h"
#include "core/zobrist.h"
#include "search/params.h"
#include "search/rootmove.h"
#include "search/search.h"
#include "search/timeman.h"
#include "search/tuning.h"
#include "search/worker.h"
#include "support/test_position.h"

namespace {

// These tests feed fixed inputs to the time, pruning, root move and score functions and compare
// the results with numbers worked out beforehand. Small builders turn clocks and move times into
// go limits, which timeman_setup splits into an average and a maximal time. The rescaling test
// then calls timeman_rescale repeatedly on one timeman_t, so each expected value there depends on
// the calls before it. The other tests build their own inputs, and the table test fills the shared
// tables before reading them.
struct AllotmentCase {
    const char *name;
    goparams_t params;
    color_t us;
    int overhead;
    int mode;
    int64_t average, maximal;
    bool pondering;
};

// Sets has_clock even when both times are 0, so an empty clock still counts as a time limit. A
// movestogo of 0 stands for sudden death.
goparams_t clock(int64_t wtime, int64_t btime, int64_t winc = 0, int64_t binc = 0, int movestogo = 0)
{
    goparams_t p{};
    p.has_clock = true;
    p.wtime = wtime;
    p.btime = btime;
    p.winc = winc;
    p.binc = binc;
    p.movestogo = movestogo;
    return p;
}

goparams_t movetime(int64_t ms)
{
    goparams_t p{};
    p.has_movetime = true;
    p.movetime = ms;
    return p;
}

// Works on a copy, so the flag can be wrapped around either of the builders above. With a move
// time it has no effect on the expected result: the last case below stays at 1000 ms with
// pondering false.
goparams_t pondering(goparams_t p)
{
    p.ponder = 1;
    return p;
}

TEST(Timeman, AllotmentFromTheGoLimits)
{
    const AllotmentCase cases[] = {
        {"sixty seconds each", clock(60000, 60000), WHITE, 100, TM_CLOCK, 1497, 13696, false},
        {"black reads its own clock", clock(1000, 60000, 5000, 0), BLACK, 100, TM_CLOCK, 1497, 13696, false},
        // The last move before a control, in a period that starts here: the clock less the overhead and
        // 2% of the clock.
        {"one move to go keeps a reserve", clock(60000, 60000, 0, 0, 1), WHITE, 100, TM_CLOCK, 58700, 58700,
         false},
        // A clock that lives on its increment keeps half of the rest, at most 200 ms.
        {"increment above the time keeps 200 ms back", clock(1000, 1000, 2000, 0), WHITE, 100, TM_CLOCK, 700,
         700, false},
        {"a clock of one increment keeps half", clock(180, 180, 100, 100), BLACK, 100, TM_CLOCK, 40, 40,
         false},
        {"overhead above the time leaves 0", clock(50, 60000), WHITE, 100, TM_CLOCK, 0, 0, false},
        {"only the opponent's clock", clock(0, 60000), WHITE, 100, TM_CLOCK, 0, 0, false},
        {"ponder adds a quarter to the average", pondering(clock(60000, 60000)), WHITE, 100, TM_CLOCK, 1871,
         13696, true},
        {"movetime less the overhead", movetime(1000), WHITE, 100, TM_MOVETIME, 900, 900, false},
        {"movetime below the overhead is 1 ms", movetime(50), WHITE, 100, TM_MOVETIME, 1, 1, false},
        // A clock of 0 is still a clock: move at once, whatever the increment.
        {"empty clocks", clock(0, 0), WHITE, 100, TM_CLOCK, 0, 0, false},
        {"empty clock with an increment", clock(0, 0, 1000, 1000), BLACK, 100, TM_CLOCK, 0, 0, false},
        {"movetime 0 moves at once", movetime(0), WHITE, 0, TM_MOVETIME, 1, 1, false},
        {"ten years on the clock", clock(MaxGoTime, MaxGoTime), WHITE, 100, TM_CLOCK, (MaxGoTime - 100) / 40,
         int64_t(double(MaxGoTime - 100) / std::pow(40.0, 0.4)), false},
        // Ten moves to go on 2290 ms: a pool of 2290 - 2 x 100 - 10 x 100, 1090 / 10 on average, twice
        // that at most.
        {"moves to go share the pool", clock(9670, 2290, 0, 0, 10), BLACK, 100, TM_CLOCK, 109, 218, false},
        // The increments to come join the pool: 60000 + 39 x 600 - 1200 - 40 x 100.
        {"moves to go with an increment", clock(60000, 60000, 600, 600, 40), WHITE, 100, TM_CLOCK, 1955, 3910,
         false},
        // A pool of 36800 ms that is mostly increments to come: the clock itself
        // keeps the overhead and the reserve.
        {"moves to go on a clock below the increment", clock(1000, 1000, 2000, 2000, 20), WHITE, 100,
         TM_CLOCK, 700, 700, false},
        {"moves to go that only cover the overheads", clock(400, 400, 0, 0, 2), WHITE, 100, TM_CLOCK, 0, 0,
         false},
        {"ponder adds a quarter to the average before a control", pondering(clock(60000, 60000, 0, 0, 40)),
         WHITE, 100, TM_CLOCK, 1712, 2740, true},
        {"ponder with movetime is not pondering", pondering(movetime(1000)), WHITE, 0, TM_MOVETIME, 1000,
         1000, false},
    };
    for (const AllotmentCase &c : cases) {
        SCOPED_TRACE(c.name);
        timeman_t tm{};
        timeman_setup(&tm, &c.params, c.us, c.overhead, 12345);
        EXPECT_EQ(tm.start, 12345);
        EXPECT_EQ(tm.mode, c.mode);
        EXPECT_EQ(tm.average_time, c.average);
        EXPECT_EQ(tm.maximal_time, c.maximal);
        EXPECT_EQ(tm.optimal_time, c.maximal);
        EXPECT_EQ(tm.pondering, c.pondering);
        EXPECT_EQ(tm.prev_score, NO_SCORE);
        EXPECT_EQ(tm.prev_bestmove, NO_MOVE);
        EXPECT_EQ(tm.stability, 0);
        EXPECT_EQ(tm.bestmove_type, -1);
    }
}

// Whole periods before a time control, each move thinking up to its hard limit
// and paying the full overhead: every control is reached with two overheads
// and 2% of the period's clock, whatever the clock, increment and overhead,
// and no move thinks more than twice its share of the clock and increment.
// Where not even moving at once would keep that much, every move is made at once.
TEST(Timeman, EveryControlIsReachedWithItsReserve)
{
    for (int64_t period : {100, 150, 300, 700, 1000, 2290, 4300, 10000, 60000, 180000, 600000})
        for (int64_t inc : {int64_t(0), period / 100, int64_t(1000)})
            for (int overhead : {0, 10, 100, 1000})
                for (int mtg = 1; mtg <= 40; ++mtg)
                    for (bool longest : {true, false}) {
                        SCOPED_TRACE(testing::Message()
                                     << period << " ms for " << mtg << " moves, inc " << inc << ", overhead "
                                     << overhead << (longest ? "" : ", average"));
                        const int64_t wanted = std::max<int64_t>(2 * overhead, period / 50);
                        // Moving at once: the clock after each move, before its increment.
                        bool possible = true;
                        for (int k = 1; k <= mtg; ++k)
                            possible &= period - k * overhead + (k - 1) * inc >= (k == mtg ? wanted : 0);

                        control_period_t memory{};
                        int64_t clock_ms = period, spent = 0;
                        for (int left = mtg; left >= 1; --left) {
                            timeman_t tm{};
                            const goparams_t p = clock(clock_ms, clock_ms, inc, inc, left);
                            timeman_setup(&tm, &p, WHITE, overhead, 0, &memory, 30 + 2 * (mtg - left));
                            ASSERT_EQ(memory.clock, period) << left << " to go";
                            ASSERT_GE(tm.maximal_time, 0);
                            EXPECT_LE(tm.average_time, tm.maximal_time);
                            EXPECT_LE(double(tm.maximal_time), 2 * (double(clock_ms) / left + double(inc)));
                            if (!possible) {
                                EXPECT_EQ(tm.maximal_time, 0) << left << " to go";
                            }
                            // A second beyond the reserve and the overheads to come always buys a minimal
                            // search.
                            if (clock_ms + (left - 1) * inc - wanted - left * overhead >= 1000 &&
                                clock_ms - overhead - wanted >= 1000) {
                                EXPECT_GE(tm.maximal_time, 20) << left << " to go";
                            }
                            const int64_t think = longest ? tm.maximal_time : tm.average_time;
                            spent += think;
                            clock_ms -= think + overhead;
                            // Past the flag: lost, as any move would have been.
                            if (clock_ms < 0) {
                                ASSERT_FALSE(possible) << left << " to go";
                                break;
                            }
                            if (left > 1) clock_ms += inc;
                        }
                        if (possible) {
                            EXPECT_GE(clock_ms, wanted);
                            // Thinking its average, a period uses its time up to the reserve and a little.
                            if (!longest && inc == 0 && period - mtg * overhead - wanted >= 40 * mtg) {
                                EXPECT_GE(spent, (period - mtg * overhead - wanted) * 9 / 10);
                            }
                        }
                    }
}

// A go continues the period it remembers only as a later move of it: fewer
// or as many moves to go at the plies they put it at, and no more time than
// the increments since brought.
TEST(Timeman, TheReserveComesFromThePeriodsFirstClock)
{
    const struct {
        const char *name;
        int movestogo, ply;
        int64_t clock, inc;
        bool continues;
    } cases[] = {
        {"a later move of the period", 30, 40, 40000, 0, true},
        {"the same move again", 40, 20, 60000, 0, true},
        {"increments since the start", 39, 22, 60500, 500, true},
        {"more moves to go", 41, 18, 40000, 0, false},
        {"the next control", 40, 100, 40000, 0, false},
        {"a ply that the moves do not reach", 30, 41, 40000, 0, false},
        {"a ply before the start", 39, 18, 40000, 0, false},
        {"more time than the increments bring", 39, 22, 60501, 500, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        control_period_t memory{40, 20, 60000};
        timeman_t tm{};
        const goparams_t p = clock(c.clock, c.clock, c.inc, c.inc, c.movestogo);
        timeman_setup(&tm, &p, WHITE, 10, 0, &memory, c.ply);
        if (c.continues) {
            EXPECT_EQ(memory.clock, 60000);
            EXPECT_EQ(memory.moves, 40);
        } else {
            EXPECT_EQ(memory.clock, c.clock);
            EXPECT_EQ(memory.moves, c.movestogo);
            EXPECT_EQ(memory.ply, c.ply);
        }
        // The reserve is 2% of the period's first clock, so a move of the
        // period leaves at least that.
        const int64_t reserve = memory.clock / 50;
        EXPECT_LE(tm.maximal_time, c.clock - 10 - reserve);
    }
}

// The engine's own go: each side keeps its period from the plies of the game,
// and a new game forgets them.
TEST(Timeman, TheEngineKeepsEachSidesPeriodUntilANewGame)
{
    const goparams_t saved = SearchParams;
    timeman_new_game();
    auto go = [](const char *fen, int64_t wtime, int64_t btime, int movestogo) {
        TestPosition pos(fen);
        SearchParams = clock(wtime, btime, 0, 0, movestogo);
        SearchParams.move_overhead = 10;
        SearchParams.received = 1;
        timeman_init(&pos.board);
        return Timeman.maximal_time;
    };
    const char *white40 = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    const char *black40 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1";
    const char *white1 = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 40";
    go(white40, 60000, 100000, 40);
    go(black40, 60000, 100000, 40);
    // The last move of the periods keeps 2% of 60 s and of 100 s.
    EXPECT_EQ(go(white1, 3000, 3000, 1), 3000 - 10 - 1200);
    const char *black1 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 40";
    EXPECT_EQ(go(black1, 3000, 3000, 1), 3000 - 10 - 2000);
    // A new game: the same go starts a period of its own.
    timeman_new_game();
    EXPECT_EQ(go(white1, 3000, 3000, 1), 3000 - 10 - 60);
    SearchParams = saved;
}

// A move time and a clock together: the tighter of the two is the limit, also
// of the soft limit that the best move's kind and stability rescale.
TEST(Timeman, MovetimeAndClockTheTighterWins)
{
    const struct {
        const char *name;
        goparams_t params;
        int64_t movetime, maximal;
    } cases[] = {
        {"movetime below the sudden-death limit", clock(60000, 60000), 1000, 900},
        {"movetime below the last move's limit", clock(60000, 60000, 0, 0, 1), 1000, 900},
        {"movetime below the overhead", clock(60000, 60000, 0, 0, 20), 50, 1},
        {"clock below the movetime", clock(3000, 3000), 1000, 663},
        {"movestogo below the movetime", clock(3000, 3000, 0, 0, 1), 1000, 900},
        {"movestogo below the movetime", clock(1000, 1000, 0, 0, 1), 1000, 700},
        {"empty clock below the movetime", clock(0, 0), 1000, 0},
    };
    TestPosition pos("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        goparams_t p = c.params;
        p.has_movetime = true;
        p.movetime = c.movetime;
        timeman_t tm{};
        timeman_setup(&tm, &p, WHITE, 100, 0);
        EXPECT_EQ(tm.mode, TM_CLOCK);
        EXPECT_EQ(tm.maximal_time, c.maximal);
        EXPECT_EQ(tm.optimal_time, c.maximal);
        // A new best move asks for 2.5 times the average, which the limit caps.
        timeman_rescale(&tm, &pos.board, pos.move("e2e4"), 0);
        EXPECT_LE(tm.optimal_time, c.maximal);
    }
}

// Sudden death keeps its allotment wherever the clock is more than a few
// increments: without an increment at every clock, with one above about 4.
TEST(Timeman, SuddenDeathAllotmentAtOrdinaryClocks)
{
    // Clocks below five seconds are sampled every 7 ms, where rounding and the overhead matter
    // most, and longer ones every 997 ms.
    for (int64_t inc : {0, 100, 1000})
        for (int64_t clock_ms = 0; clock_ms <= 200000; clock_ms += clock_ms < 5000 ? 7 : 997) {
            // Short clocks with an increment follow the rule that keeps part of the time back, so
            // the plain formula does not hold there. An increment of 1000 is tested from 4300 ms
            // up, one of 100 from 700 ms up.
            if (inc > 0 && clock_ms < 4 * inc + 300) continue;
            timeman_t tm{};
            const goparams_t p = clock(clock_ms, clock_ms, inc, inc);
            timeman_setup(&tm, &p, WHITE, 100, 0);
            // A clock below the overhead of 100 gives 0 here instead of a negative time, and both
            // allotments must then be 0 as well.
            const int64_t time = std::max<int64_t>(clock_ms - 100, 0);
            SCOPED_TRACE(testing::Message() << clock_ms << " ms + " << inc);
            EXPECT_EQ(tm.maximal_time,
                      std::min(int64_t(double(time) / std::pow(40.0, 0.4) + double(inc)), time));
            EXPECT_EQ(tm.average_time, std::min(int64_t(double(time) / 40 + double(inc)), time));
        }
}

TEST(Timeman, NoTimeLimitKeepsTheOldDurations)
{
    timeman_t tm{};
    // The value 777 is a marker: a depth limit alone sets the mode to TM_NONE but must leave the
    // soft limit as it was.
    tm.average_time = tm.maximal_time = tm.optimal_time = 777;
    goparams_t p{};
    p.depth = 5;
    timeman_setup(&tm, &p, WHITE, 100, 0);
    EXPECT_EQ(tm.mode, TM_NONE);
    EXPECT_EQ(tm.optimal_time, 777);
}

TEST(Timeman, StableBestMoveAndScoreTrendScaleTheSoftLimit)
{
    TestPosition pos("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    const move_t e2e4 = pos.move("e2e4"), d2d4 = pos.move("d2d4");
    timeman_t tm{};
    tm.mode = TM_CLOCK;
    tm.average_time = 1000;
    // The hard limit is set far above every result of the first steps, so the scaling shows
    // without being capped.
    tm.maximal_time = 100000;
    tm.prev_score = NO_SCORE;
    tm.bestmove_type = -1;

    // A new quiet move that loses nothing: type 5, scale 1.0 x 2.5.
    timeman_rescale(&tm, &pos.board, e2e4, 20);
    EXPECT_EQ(tm.bestmove_type, 5);
    EXPECT_EQ(tm.optimal_time, 2500);

    // The same move four more times reaches stability 4: 0.75.
    const int expected[] = {1200, 900, 800, 750};
    // The factors for stability 1 to 4 are 1.2, 0.9, 0.8 and 0.75. The score stays at 20, so the
    // score trend adds nothing.
    for (int i = 0; i < 4; ++i) {
        timeman_rescale(&tm, &pos.board, e2e4, 20);
        EXPECT_EQ(tm.stability, i + 1);
        EXPECT_EQ(tm.optimal_time, expected[i]);
    }
    // Stability stops at 4, so a sixth call with the same move does not shorten the time further.
    timeman_rescale(&tm, &pos.board, e2e4, 20);
    EXPECT_EQ(tm.stability, 4);

    // A drop of 150 is clamped to 100 and doubles the time; a rise of 50 gives 2^-0.5.
    timeman_rescale(&tm, &pos.board, e2e4, -130);
    EXPECT_EQ(tm.optimal_time, 1500);
    timeman_rescale(&tm, &pos.board, e2e4, -80);
    EXPECT_EQ(tm.optimal_time, int(750 * std::pow(2.0, -0.5)));

    // A change of best move starts over at 2.5; the soft limit never passes the hard one.
    tm.maximal_time = 2000;
    // The score is unchanged, so the new move would get 1000 * 2.5 = 2500, which the hard limit of
    // 2000 cuts off.
    timeman_rescale(&tm, &pos.board, d2d4, -80);
    EXPECT_EQ(tm.stability, 0);
    EXPECT_EQ(tm.prev_bestmove, d2d4);
    EXPECT_EQ(tm.optimal_time, 2000);
}

TEST(Timeman, KindsOfBestMove)
{
    struct Case {
        const char *fen;
        const char *move;
        int type;
    };
    // The order of the tests inside the classifier shows in the overlaps. Taking the queen on d5
    // also checks the king on d8 and is still type 2, while the same rook move taking a pawn with
    // check is type 3. Castling counts as a quiet move unless the rook gives check from its new
    // square.
    const Case cases[] = {
        {"1r6/8/8/8/8/8/2k5/K7 w - - 0 1", "a1a2", 0},      // the only legal move
        {"7k/P7/8/8/8/8/8/K7 w - - 0 1", "a7a8n", 1},       // promotion
        {"3k4/8/8/3q4/8/8/8/3RK3 w - - 0 1", "d1d5", 2},    // wins the queen
        {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", 5},      // castling
        {"8/8/8/3k4/8/8/8/R3K3 w Q - 0 1", "e1c1", 3},      // castling with check
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 4},   // en passant
        {"4k3/8/8/8/8/2p5/1p6/1R2K3 w - - 0 1", "b1b2", 4}, // capture losing the rook
        {"3k4/8/8/3p4/8/8/8/3RK3 w - - 0 1", "d1d5", 3},    // capture with check, safe
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", 3},      // safe quiet check
        {"4k3/8/2p5/8/2N5/8/8/4K3 w - - 0 1", "c4d6", 3},   // quiet check, safe
        {"4k3/4p3/8/1N6/8/8/8/4K3 w - - 0 1", "b5d6", 6},   // quiet check into a pawn
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a2", 5},      // quiet move
        {"4k3/8/2p5/8/8/2N5/8/4K3 w - - 0 1", "c3b5", 7},   // quiet move into a pawn
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.move);
        TestPosition pos(c.fen);
        const move_t m = pos.move(c.move);
        // A move text that is not legal in its position ends the test here, before a meaningless
        // move reaches the classifier.
        ASSERT_NE(m, NO_MOVE);
        EXPECT_EQ(classify_bestmove(&pos.board, m), c.type);
    }
}

TEST(SearchTables, ReductionsAndPruningCounts)
{
    // The tables are global and must be filled before they are read, since this test does not go
    // through engine_setup.
    init_reduction_table();
    const int columns[] = {2, 3, 4, 6, 8, 16, 32, 63};
    // The first index is the depth and the second is one of the columns above, so row 16 and
    // column 8 expect a reduction of 3.
    const struct {
        int depth;
        int values[8];
    } rows[] = {{4, {0, 0, 0, 0, 0, 1, 2, 3}},
                {8, {0, 0, 0, 1, 2, 3, 4, 5}},
                {16, {0, 1, 1, 2, 3, 4, 6, 7}},
                {32, {0, 1, 2, 3, 4, 6, 8, 10}},
                {63, {0, 2, 3, 4, 5, 7, 10, 12}}};
    for (const auto &row : rows)
        for (int i = 0; i < 8; ++i) EXPECT_EQ(Reductions[row.depth][columns[i]], row.values[i]) << row.depth;
    // Row 0 and column 0 hold 0, while the rest of row 1 and column 1 hold -1, so code that reads
    // the table has to cope with a negative reduction.
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(Reductions[0][i], 0);
        EXPECT_EQ(Reductions[i][0], 0);
        if (i > 0) {
            EXPECT_EQ(Reductions[1][i], -1);
            EXPECT_EQ(Reductions[i][1], -1);
        }
    }
    // The first index of Pruning is 1 for improving and 0 for not improving. At depth 4 the counts
    // are 19 and 6.
    const int improving[7] = {0, 6, 10, 15, 19, 24, 28};
    const int not_improving[7] = {0, 1, 3, 5, 6, 7, 8};
    for (int d = 0; d <= 6; ++d) {
        EXPECT_EQ(Pruning[1][d], improving[d]);
        EXPECT_EQ(Pruning[0][d], not_improving[d]);
    }
}

// The move numbers are mere labels, as sorting and lookup only compare them. The line holds the
// move itself, closed by NO_MOVE.
root_move_t root_move(move_t move, int score, int prev)
{
    root_move_t r{};
    r.move = move;
    r.score = score_t(score);
    r.prev_score = score_t(prev);
    r.pv[0] = move;
    r.pv[1] = NO_MOVE;
    return r;
}

TEST(RootMoves, SortByScoreThenPreviousScoreStably)
{
    // Moves 1, 2 and 5 share the score 10: move 2 leads with its previous score of 7, and 1 stays
    // before 5 because they tie on both keys. Moves 4 and 6 tie in the same way.
    std::vector<root_move_t> list = {root_move(1, 10, 5),  root_move(2, 10, 7), root_move(3, 20, 0),
                                     root_move(4, -5, -5), root_move(5, 10, 5), root_move(6, -5, -5)};
    sort_root_moves(list.data(), list.data() + list.size());
    const move_t order[] = {3, 2, 1, 5, 4, 6};
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].move, order[i]);
        EXPECT_EQ(list[i].pv[0], order[i]); // the whole record moves
    }
    sort_root_moves(list.data(), list.data()); // empty range
    sort_root_moves(list.data(), list.data() + 1);
    EXPECT_EQ(list[0].move, 3u);
}

// A root in the tables keeps its moves in rank order whatever the search
// scores them: a better score never lifts a move above a better rank.
TEST(RootMoves, TableRankComesBeforeScore)
{
    std::vector<root_move_t> list = {root_move(1, 900, 0), root_move(2, 10, 0), root_move(3, 50, 0),
                                     root_move(4, 20, 0), root_move(5, -INF_SCORE, 0)};
    const int ranks[] = {0, 1000, 1000, -1000, 1000};
    for (size_t i = 0; i < list.size(); ++i) list[i].tb_rank = ranks[i];
    sort_root_moves(list.data(), list.data() + list.size());
    const move_t order[] = {3, 2, 5, 1, 4};
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].move, order[i]);
}

TEST(RootMoves, FindSearchesOnlyTheLinesNotYetFinished)
{
    std::vector<root_move_t> list = {root_move(11, 0, 0), root_move(22, 0, 0), root_move(33, 0, 0)};
    auto worker = std::make_unique<worker_t>();
    worker->root_moves = list.data();
    worker->root_count = worker->line_end = list.size();
    worker->pv_line = 0;
    EXPECT_EQ(find_root_move(worker.get(), 11), &list[0]);
    EXPECT_EQ(find_root_move(worker.get(), 33), &list[2]);
    EXPECT_EQ(find_root_move(worker.get(), 44), nullptr);
    worker->pv_line = 1;
    EXPECT_EQ(find_root_move(worker.get(), 11), nullptr);
    EXPECT_EQ(find_root_move(worker.get(), 22), &list[1]);
    // A line of a root in the tables chooses among the moves of its rank alone.
    worker->line_end = 2;
    EXPECT_EQ(find_root_move(worker.get(), 22), &list[1]);
    EXPECT_EQ(find_root_move(worker.get(), 33), nullptr);
}

} // namespace
