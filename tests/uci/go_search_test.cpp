// SPDX-License-Identifier: GPL-3.0-or-later
// The search end to end through the real program: info lines and bestmove,
// mates, mates in one left to the opponent, draws, searchmoves, MultiPV, node
// and time limits, infinite and ponder searches, several threads, and
// reproducible output.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "support/test_position.h"
#include "support/uci_process.h"

namespace {

using Lines = std::vector<std::string>;

class GoTest : public ::testing::TestWithParam<std::string> {};

INSTANTIATE_FOR_PROGRAMS(GoTest);

bool is_bestmove(const std::string &line) { return line.rfind("bestmove", 0) == 0; }
bool is_pv_line(const std::string &line)
{
    return line.rfind("info depth", 0) == 0 && line.find(" pv") != std::string::npos;
}

long long number(const std::string &line, const std::string &key) { return std::stoll(field(line, key)); }

// "cp 12" or "mate -3" of an info line.
std::string score(const std::string &line)
{
    std::istringstream in(line.substr(line.find(" score ") + 7));
    std::string kind, value;
    in >> kind >> value;
    return kind + " " + value;
}

Lines pv_lines(const Lines &out)
{
    Lines result;
    std::copy_if(out.begin(), out.end(), std::back_inserter(result), is_pv_line);
    return result;
}

// Runs one search and returns its lines up to and including bestmove.
Lines search(UciProcess &engine, const std::string &position, const std::string &go, int timeout_ms = 20000)
{
    engine.send("position " + position);
    engine.send("go " + go);
    return engine.read_until_prefix("bestmove", timeout_ms);
}

// Whether the words of line follow the pattern word for word, where "#" stands
// for an integer and "move" for a move in coordinate notation.
bool matches(const std::string &line, const std::string &pattern)
{
    std::istringstream words(line), expected(pattern);
    std::string word, want;
    while (expected >> want) {
        if (!(words >> word)) return false;
        if (want == "#") {
            if (word.find_first_not_of("-0123456789") != std::string::npos || word.empty()) return false;
        } else if (want == "move") {
            if (word.size() < 4 || word[0] < 'a' || word[0] > 'h' || word[1] < '1' || word[1] > '8' ||
                word[2] < 'a' || word[2] > 'h' || word[3] < '1' || word[3] > '8')
                return false;
        } else if (word != want)
            return false;
    }
    return !(words >> word);
}

TEST_P(GoTest, DepthOnePrintsOneInfoLineAndBestmove)
{
    int status = -1;
    // As a program argument, so that the end of input does not cut the search short.
    const Lines out = run_engine(GetParam(), {}, &status, {"go depth 1"});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_TRUE(matches(
        out[0], "info depth 1 seldepth # multipv 1 score cp # nodes # nps # hashfull # time # pv move"))
        << out[0];
    EXPECT_TRUE(matches(out[1], "bestmove move")) << out[1];
    EXPECT_EQ(field(out[0], "pv"), field(out[1], "bestmove"));
    EXPECT_EQ(status, 0);
}

TEST_P(GoTest, MatesAreReportedWithTheirDistanceAndMove)
{
    struct Case {
        const char *position;
        const char *score;
        const char *bestmove;
    };
    const Case cases[] = {
        {"fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "mate 1", "d1d8"},
        {"fen r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", "mate 2", "d5f6"},
        {"fen 6k1/pp4p1/2p5/2bp4/8/P5Pb/1P3rrP/2BRRN1K b - - 0 1", "mate 2", "g2g1"},
        {"fen r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1", "mate 3", "f6a6"},
        {"fen 2r3k1/p4p2/3Rp2p/1p2P1pK/8/1P4P1/P3Q2P/1q6 b - - 0 1", "mate 3", "b1g6"},
        {"fen r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1 moves d5f6", "mate -1", ""},
        {"fen r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1 moves f6a6", "mate -2", ""},
    };
    UciProcess engine(GetParam());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.position);
        const Lines out = search(engine, c.position, "depth 10");
        ASSERT_FALSE(out.empty());
        const Lines infos = pv_lines(out);
        ASSERT_FALSE(infos.empty());
        EXPECT_EQ(score(infos.back()), c.score);
        if (*c.bestmove) {
            EXPECT_EQ(out.back().substr(0, 13), std::string("bestmove ") + c.bestmove);
        }
    }
}

// The legal moves of a position after which the opponent mates at once, and
// how many legal moves there are.
std::set<std::string> moves_allowing_mate_in_one(const std::string &fen, int *legal)
{
    TestPosition pos(fen);
    board_t *board = &pos.board;
    auto mated = [board] {
        extmove_t list[MAX_MOVES];
        return board->stack->checkers && generate_all(list, board) == list;
    };
    auto play = [board](move_t m, boardstack_t *next) {
        do_move_gc(board, m, next, move_gives_check(board, m));
    };

    std::set<std::string> allowing;
    extmove_t moves[MAX_MOVES];
    const extmove_t *end = generate_all(moves, board);
    *legal = int(end - moves);
    for (const extmove_t *m = moves; m < end; ++m) {
        boardstack_t after_move;
        play(m->move, &after_move);
        extmove_t replies[MAX_MOVES];
        const extmove_t *replies_end = generate_all(replies, board);
        bool allows = false;
        for (const extmove_t *r = replies; r < replies_end && !allows; ++r) {
            boardstack_t after_reply;
            play(r->move, &after_reply);
            allows = mated();
            undo_move(board, r->move);
        }
        undo_move(board, m->move);
        if (allows) allowing.insert(move_text(m->move));
    }
    return allowing;
}

// Late-move pruning and the exchange test must leave the opponent's mates in
// one in view: at no depth does the engine walk into one that it could avoid,
// and where it cannot, it says so.
TEST_P(GoTest, NoDepthWalksIntoAMateInOne)
{
    const char *const positions[] = {
        // Quiet rook mates on the back rank: Rf8, Rb8.
        "7k/p7/5R1K/6r1/6p1/6P1/8/8 b - - 1 1",
        "7k/pR6/7K/6r1/6p1/6P1/8/8 b - - 1 1",
        "1k6/4R3/2K5/8/8/8/8/8 b - - 1 1",
        // Quiet queen mates: Qg1, Qd1, Qb4 moves away from the a-file.
        "6k1/8/1b6/6r1/8/7P/5qPK/3Q4 w - - 0 1",
        "r2qkb1r/1pp2ppp/p7/4p3/P1Q1P3/2P4b/5PPP/R1B2KNR w kq - 1 2",
        "8/p7/1p6/p7/kq6/3Q4/K7/8 b - - 1 1",
        // Quiet knight mates: Nd6, Nf5, Nf8.
        "rnbqkb1r/pp1pnppp/4p3/1Np5/2P1P3/8/PP1P1PPP/R1BQKB1R b KQkq - 3 4",
        "5N1n/3P1p1p/5P1k/1Pp1P2p/4KP1P/2p1N3/p4b2/8 b - - 1 1",
        "2r3bq/3N1prk/5Pp1/6P1/3P3B/RP2PKP1/8/8 b - - 1 1",
        // A quiet pawn mate: a4.
        "8/2p1N1p1/3p1p1p/pk4BP/1p2B3/8/PK3q2/8 w - - 0 2",
        // A quiet bishop mate, and a king that uncovers its bishop.
        "rb6/k1B1n3/P5Q1/1K3p2/3p4/8/6p1/8 b - - 0 1",
        "8/8/5p2/6Q1/3B4/p1K5/p2pp2p/k7 b - - 1 1",
        // A mate by under-promotion: f1=N.
        "8/8/8/8/2R4R/4K1k1/1Pb2p2/6n1 w - - 0 2",
        // Mating checks the exchange counts as lost: Nf7 with a discovered
        // check from the bishop, and Rc8, which pins the pawn that could take.
        "b4r1k/pq2rp2/1p1bpn1p/3PN2Q/2P2P2/P2B3K/1B5N/3R2R1 b - - 0 1",
        "1K6/RP3pk1/2r1p3/3bP1P1/8/8/P7/8 w - - 1 2",
        // Every move allows a mate in one.
        "2rr3k/pp3pp1/1nnqbNQp/3pN3/2pP4/2P5/PPB4P/R4RK1 b - - 1 1",
        "r1bq1r1k/1pp1Np1p/p2p2pQ/7R/n7/8/PPPP1PPP/R1B3K1 b - - 1 1",
    };
    UciProcess engine(GetParam());
    for (const char *fen : positions) {
        int legal = 0;
        const std::set<std::string> allowing = moves_allowing_mate_in_one(fen, &legal);
        ASSERT_FALSE(allowing.empty()) << fen;
        const bool unavoidable = int(allowing.size()) == legal;

        for (int depth = 2; depth <= 8; ++depth) {
            SCOPED_TRACE(std::string(fen) + ", depth " + std::to_string(depth));
            engine.send("ucinewgame");
            const Lines out = search(engine, std::string("fen ") + fen, "depth " + std::to_string(depth));
            const Lines infos = pv_lines(out);
            ASSERT_FALSE(infos.empty());
            if (unavoidable)
                EXPECT_EQ(score(infos.back()), "mate -1");
            else
                EXPECT_EQ(allowing.count(field(out.back(), "bestmove")), 0u) << out.back();
        }
    }
}

TEST_P(GoTest, MateLimitStopsAfterTheIterationThatProvesIt)
{
    UciProcess engine(GetParam());
    const Lines out =
        search(engine, "fen r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", "mate 2");
    const Lines infos = pv_lines(out);
    ASSERT_FALSE(infos.empty());
    EXPECT_EQ(score(infos.back()), "mate 2");
    EXPECT_EQ(
        std::count_if(infos.begin(), infos.end(), [](const std::string &l) { return score(l) == "mate 2"; }),
        1);
    EXPECT_EQ(out.back().substr(0, 13), "bestmove d5f6");
}

TEST_P(GoTest, StalemateAndPerpetualCheckAreDraws)
{
    struct Case {
        const char *position;
        std::set<std::string> moves;
    };
    const Case cases[] = {
        // Two rooks down: the queen sacrifice leaves Black stalemated.
        {"fen k7/p3Q3/P5q1/8/8/8/8/1R3R1K b - - 0 1", {"g6g1", "g6g2"}},
        // Far behind in material, White checks forever.
        {"fen 6k1/6p1/8/nn6/4Q3/8/rr4PP/7K w - - 0 1", {"e4e8"}},
    };
    UciProcess engine(GetParam());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.position);
        const Lines out = search(engine, c.position, "depth 12");
        const Lines infos = pv_lines(out);
        ASSERT_FALSE(infos.empty());
        const std::string s = score(infos.back());
        EXPECT_TRUE(s == "cp 0" || s == "cp 1" || s == "cp -1") << s;
        EXPECT_EQ(c.moves.count(field(out.back(), "bestmove")), 1u) << out.back();
    }
}

TEST_P(GoTest, RootDrawnByRuleIsStillSearched)
{
    // The game goes on until someone claims the draw; below the root the rules
    // count, and a mate still beats the fifty-move draw.
    struct Case {
        std::string position;
        std::set<std::string> bestmoves;
        std::set<std::string> scores;
    };
    const std::set<std::string> draw = {"cp -1", "cp 0", "cp 1"};
    const std::string shuffle = " moves g1h1 g8h8 h1g1 h8g8 g1h1 g8h8 h1g1 h8g8";
    const Case cases[] = {
        {"fen 7k/5Q2/6K1/8/8/8/8/8 w - - 100 120", {"f7g7"}, {"mate 1"}},
        {"fen 7k/5Q2/6K1/8/8/8/8/8 w - - 150 120", {"f7g7"}, {"mate 1"}},
        // Lost on the board, but every move ends the fifty moves.
        {"fen 6k1/8/8/8/8/2q5/1r6/6K1 w - - 100 80", {"g1f1", "g1h1"}, draw},
        // The third occurrence of the root.
        {"fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1" + shuffle, {"d1d8"}, {"mate 1"}},
        // Lost on the board, White moves into a position that stood twice.
        {"fen 6k1/8/8/8/8/2q5/1r6/6K1 w - - 0 1" + shuffle, {"g1h1"}, draw},
    };
    UciProcess engine(GetParam());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.position);
        const Lines out = search(engine, c.position, "depth 10");
        const Lines infos = pv_lines(out);
        ASSERT_FALSE(infos.empty());
        EXPECT_EQ(field(infos.back(), "depth"), "10");
        EXPECT_EQ(field(infos.back(), "pv"), field(out.back(), "bestmove"));
        EXPECT_EQ(c.scores.count(score(infos.back())), 1u) << infos.back();
        EXPECT_EQ(c.bestmoves.count(field(out.back(), "bestmove")), 1u) << out.back();
    }
}

TEST_P(GoTest, SearchmovesRestrictsTheRoot)
{
    // A keyword whose number is missing does not take searchmoves for its value.
    for (const char *go : {"depth 6 searchmoves a2a3 h2h3", "depth 6 wtime searchmoves a2a3 h2h3",
                           "depth 6 nodes movetime searchmoves a2a3 h2h3"}) {
        UciProcess engine(GetParam());
        const Lines out = search(engine, "startpos", go);
        const std::set<std::string> allowed = {"a2a3", "h2h3"};
        for (const std::string &line : pv_lines(out))
            EXPECT_EQ(allowed.count(field(line, "pv")), 1u) << go << ": " << line;
        EXPECT_EQ(allowed.count(field(out.back(), "bestmove")), 1u) << go << ": " << out.back();
    }
}

TEST_P(GoTest, MultiPvPrintsOneLinePerMoveInScoreOrder)
{
    UciProcess engine(GetParam());
    engine.send("setoption name MultiPV value 3");
    const Lines out = search(engine, "startpos", "depth 6");
    const Lines infos = pv_lines(out);
    ASSERT_EQ(infos.size(), 18u);
    for (size_t i = 0; i < infos.size(); i += 3) {
        std::set<std::string> first_moves;
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(number(infos[i + k], "depth"), long(i / 3 + 1));
            EXPECT_EQ(number(infos[i + k], "multipv"), long(k + 1));
            EXPECT_EQ(field(infos[i + k], "score"), "cp");
            first_moves.insert(field(infos[i + k], "pv"));
            if (k > 0) {
                EXPECT_GE(number(infos[i + k - 1], "cp"), number(infos[i + k], "cp"));
            }
        }
        EXPECT_EQ(first_moves.size(), 3u);
    }
    EXPECT_EQ(field(out.back(), "bestmove"), field(infos[15], "pv"));

    // More lines asked than legal moves: one line per move (5 king and 10 rook moves).
    engine.send("setoption name MultiPV value 500");
    const Lines few = pv_lines(search(engine, "fen 4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "depth 3"));
    ASSERT_EQ(few.size(), 3u * 15u);
    EXPECT_EQ(number(few.back(), "multipv"), 15);
}

TEST_P(GoTest, BestmoveIsTheTopLineReportedLast)
{
    // Node limits stop the search anywhere in an iteration, also inside the
    // first of several lines; what is played must be what the GUI was shown.
    struct Case {
        int multipv;
        int threads;
    };
    const Case cases[] = {{1, 1}, {3, 1}, {2, 2}, {3, 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE("MultiPV " + std::to_string(c.multipv) + ", Threads " + std::to_string(c.threads));
        UciProcess engine(GetParam());
        engine.send("setoption name Threads value " + std::to_string(c.threads));
        engine.send("setoption name MultiPV value " + std::to_string(c.multipv));
        for (int nodes = 25000; nodes <= 350000; nodes += 25000) {
            engine.send("ucinewgame");
            const Lines out =
                search(engine, "fen rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
                       "nodes " + std::to_string(nodes));
            ASSERT_FALSE(out.empty()) << nodes;
            std::string top;
            for (const std::string &line : pv_lines(out))
                if (field(line, "multipv") == "1") top = field(line, "pv");
            EXPECT_EQ(field(out.back(), "bestmove"), top) << "nodes " << nodes;
        }
    }
}

TEST_P(GoTest, NodeLimitStopsNearTheLimit)
{
    UciProcess engine(GetParam());
    const Lines out = search(engine, "startpos", "nodes 30000");
    const Lines infos = pv_lines(out);
    ASSERT_FALSE(infos.empty());
    EXPECT_LE(number(infos.back(), "nodes"), 30000 + 3000);
    // The search got well into the budget before it stopped.
    EXPECT_GE(number(infos.back(), "nodes"), 30000 / 4);
}

TEST_P(GoTest, TimeLimitsEndTheSearchByThemselves)
{
    UciProcess engine(GetParam());
    for (const char *go : {"movetime 200", "wtime 1000 btime 1000 winc 10 binc 10",
                           "wtime 1000 btime 1000 movestogo 2", "btime 500", "wtime 30 btime 30"}) {
        SCOPED_TRACE(go);
        const Lines out = search(engine, "startpos moves e2e4", go);
        ASSERT_FALSE(out.empty());
        EXPECT_TRUE(is_bestmove(out.back()));
    }
}

TEST_P(GoTest, InfiniteAndPonderWaitForStopOrPonderhit)
{
    UciProcess engine(GetParam());
    // A mate in one is solved at once, yet the answer waits for stop.
    engine.send("position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1");
    engine.send("go infinite");
    ASSERT_FALSE(engine.read_until_prefix("info depth 3").empty());
    engine.send("isready");
    Lines out = engine.read_until_prefix("readyok", 5000);
    ASSERT_FALSE(out.empty());
    EXPECT_TRUE(std::none_of(out.begin(), out.end(), is_bestmove));
    engine.send("stop");
    out = engine.read_until_prefix("bestmove");
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), "bestmove d1d8");

    // Ponder: nothing before ponderhit, then the clock applies.
    engine.send("position startpos moves e2e4 e7e5");
    engine.send("go ponder wtime 1000 btime 1000");
    out = engine.read_until_prefix("bestmove", 500);
    EXPECT_TRUE(out.empty());
    engine.send("ponderhit");
    out = engine.read_until_prefix("bestmove", 10000);
    ASSERT_FALSE(out.empty());

    // Ponder ended by stop.
    engine.send("go ponder wtime 100000 btime 100000");
    EXPECT_TRUE(engine.read_until_prefix("bestmove", 500).empty());
    engine.send("stop");
    EXPECT_FALSE(engine.read_until_prefix("bestmove").empty());
}

TEST_P(GoTest, PonderLimitHoldsTheAnswerUntilPonderhitOrStop)
{
    // A limit reached before ponderhit ends the search, but bestmove waits for
    // ponderhit or stop, and then comes at once, with nothing searched after.
    struct Case {
        const char *go;
        int threads;
        const char *release;
        int node_limit;
    };
    const Case cases[] = {
        {"ponder movetime 300", 1, "ponderhit", 0},
        {"ponder movetime 300", 3, "stop", 0},
        {"ponder nodes 5000", 1, "stop", 5000},
        {"ponder nodes 5000", 3, "ponderhit", 5000},
        {"ponder wtime 60000 btime 60000 nodes 5000", 1, "ponderhit", 5000},
        {"ponder depth 3", 2, "ponderhit", 0},
    };
    UciProcess engine(GetParam());
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.go) + ", Threads " + std::to_string(c.threads) + ", " + c.release);
        engine.send("setoption name Threads value " + std::to_string(c.threads));
        engine.send("position startpos moves e2e4");
        engine.send(std::string("go ") + c.go);

        // Read until the engine has been silent for a while, well past the limit.
        Lines before;
        while (auto line = engine.read_line(700)) before.push_back(*line);
        EXPECT_TRUE(std::none_of(before.begin(), before.end(), is_bestmove));
        const Lines infos = pv_lines(before);
        ASSERT_FALSE(infos.empty());
        // The search ended there (helpers add nodes between two checks of the limit).
        if (c.node_limit && c.threads == 1) {
            EXPECT_LE(number(infos.back(), "nodes"), c.node_limit + 3000);
        }

        engine.send(c.release);
        const auto answer = engine.read_line();
        ASSERT_TRUE(answer.has_value());
        EXPECT_TRUE(is_bestmove(*answer)) << *answer;
        engine.send("isready");
        EXPECT_EQ(engine.read_line(), "readyok");
    }
}

TEST_P(GoTest, CommandsDuringAnEndlessSearchStopItFirst)
{
    UciProcess engine(GetParam());
    // position waits for the search to end; an infinite search is stopped for it.
    engine.send("go infinite");
    engine.send("position startpos moves d2d4");
    engine.send("go depth 2");
    Lines out = engine.read_until_prefix("bestmove");
    ASSERT_FALSE(out.empty());
    out = engine.read_until_prefix("bestmove");
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(field(pv_lines(out).back(), "depth"), "2");

    // End of input during a ponder search: the answer still comes, then the exit.
    engine.send("go ponder wtime 100000 btime 100000");
    engine.close_stdin();
    out = engine.read_all();
    ASSERT_FALSE(out.empty());
    EXPECT_TRUE(is_bestmove(out.back()));
    EXPECT_EQ(engine.wait_exit(), 0);
}

TEST_P(GoTest, StopOrQuitRightAfterGoStillAnswers)
{
    UciProcess engine(GetParam());
    for (int i = 0; i < 20; ++i) {
        engine.send("go infinite");
        engine.send("stop");
        EXPECT_FALSE(engine.read_until_prefix("bestmove").empty()) << i;
    }
    engine.send("go depth 30");
    engine.send("quit");
    const Lines out = engine.read_all();
    EXPECT_EQ(std::count_if(out.begin(), out.end(), is_bestmove), 1);
    EXPECT_EQ(engine.wait_exit(), 0);
}

TEST_P(GoTest, FourThreadsSearchAndAnswerOnce)
{
    UciProcess engine(GetParam());
    engine.send("setoption name Threads value 4");
    EXPECT_EQ(engine.read_line(), "info string set Threads to 4");
    for (const char *go : {"depth 8", "nodes 50000", "movetime 100"}) {
        SCOPED_TRACE(go);
        const Lines out = search(engine, "startpos moves e2e4", go);
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(std::count_if(out.begin(), out.end(), is_bestmove), 1);
        engine.send("isready");
        EXPECT_EQ(engine.read_line(), "readyok");
    }
    // Under the thread sanitizer a report turns into a failing exit status.
    engine.send("go infinite");
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0);
}

TEST(GoDeterminism, SameSearchTwiceAndInBothProgramsGivesTheSameOutput)
{
    Lines first;
    for (const std::string &program : engine_programs()) {
        for (int run = 0; run < 2; ++run) {
            UciProcess engine(program);
            Lines out;
            for (const char *pos :
                 {"startpos moves e2e4 c7c5 g1f3",
                  "fen r3k2r/2pb1ppp/2pp1q2/p7/1nP1B3/1P2P3/P2N1PPP/R2QK2R w KQkq a6 0 14"}) {
                engine.send("ucinewgame");
                for (const std::string &line : search(engine, std::string(pos), "depth 9"))
                    out.push_back(without_timing(line));
            }
            if (first.empty())
                first = out;
            else
                EXPECT_EQ(out, first) << program << " run " << run;
        }
    }
}

} // namespace

namespace {

// Takes more than three seconds, so it runs only under the label "deep".
TEST_P(GoTest, CurrmoveLinesAfterThreeSecondsDeep)
{
    UciProcess engine(GetParam());
    engine.send("go infinite");
    const auto is_currmove = [](const std::string &line) {
        return line.find(" currmove ") != std::string::npos;
    };
    Lines out = engine.read_until(is_currmove, 30000);
    ASSERT_FALSE(out.empty());
    const std::string line = out.back();
    EXPECT_TRUE(matches(line, "info depth # currmove move currmovenumber #")) << line;
    EXPECT_GE(number(line, "currmovenumber"), 1);
    EXPECT_LE(number(line, "currmovenumber"), 20);
    engine.send("stop");
    EXPECT_FALSE(engine.read_until_prefix("bestmove").empty());
}

} // namespace
