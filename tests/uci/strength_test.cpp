// SPDX-License-Identifier: GPL-3.0-or-later
// UCI_LimitStrength and UCI_Elo end to end: a limited search answers every
// limit with a move it reported, waits for stop or ponderhit as any search
// does, repeats a game with the same seed, and leaves no trace once it is off.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "support/uci_process.h"

namespace {

using Lines = std::vector<std::string>;

class StrengthTest : public ::testing::TestWithParam<std::string> {};

INSTANTIATE_FOR_PROGRAMS(StrengthTest);

const char *const Limit = "setoption name UCI_LimitStrength value true";

std::string elo(int value) { return "setoption name UCI_Elo value " + std::to_string(value); }

bool is_pv_line(const std::string &line)
{
    return line.rfind("info depth", 0) == 0 && line.find(" pv ") != std::string::npos;
}

// The first moves of the reported lines.
std::set<std::string> reported_moves(const Lines &out)
{
    std::set<std::string> moves;
    for (const std::string &line : out)
        if (is_pv_line(line)) moves.insert(field(line, "pv"));
    return moves;
}

int highest_multipv(const Lines &out)
{
    int highest = 0;
    for (const std::string &line : out)
        if (is_pv_line(line)) highest = std::max(highest, std::stoi(field(line, "multipv")));
    return highest;
}

} // namespace

TEST_P(StrengthTest, EveryLimitIsAnsweredWithAReportedMove)
{
    struct Case {
        const char *setup;
        const char *position;
        const char *go;
        int lines;     // multipv lines reported by a level that chooses among four
        int top_lines; // by the top level, which has one line
    };
    const char *const middlegame =
        "position fen r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 7";
    const char *const chess960 =
        "position fen bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9";
    const Case cases[] = {
        {"", "position startpos", "go depth 1", 4, 1},
        {"", middlegame, "go depth 3", 4, 1},
        {"", middlegame, "go nodes 300", 4, 1},
        {"", middlegame, "go movetime 100", 4, 1},
        {"", middlegame, "go wtime 300 btime 300 winc 10 binc 10", 4, 1},
        {"", middlegame, "go wtime 0 btime 0", 4, 1},
        {"", middlegame, "go wtime 1000 btime 1000 movestogo 1", 4, 1},
        {"setoption name MultiPV value 6", middlegame, "go depth 4", 6, 6},
        {"setoption name Threads value 2", middlegame, "go wtime 2000 btime 2000", 4, 1},
        {"setoption name UCI_Chess960 value true", chess960, "go wtime 2000 btime 2000", 4, 1},
        // Fewer legal moves than lines.
        {"", "position fen 7k/8/8/8/8/8/6q1/K7 w - - 0 1", "go wtime 2000 btime 2000", 1, 1},
        {"", "position fen 7k/8/8/8/8/8/1q6/K7 w - - 0 1", "go wtime 2000 btime 2000", 1, 1},
    };
    for (const int level : {1350, 2100, 2850})
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.setup) + " / " + c.position + " / " + c.go + " at " +
                         std::to_string(level));
            UciProcess engine(GetParam());
            for (const std::string &line : {std::string(Limit), elo(level), std::string(c.setup)})
                engine.send(line);
            engine.send(c.position);
            engine.send(c.go);
            const Lines out = engine.read_until_prefix("bestmove", 10000);
            ASSERT_FALSE(out.empty());
            const std::string best = field(out.back(), "bestmove");
            EXPECT_EQ(reported_moves(out).count(best), 1u) << out.back();
            EXPECT_EQ(highest_multipv(out), level == 2850 ? c.top_lines : c.lines);
            for (const std::string &line : out) {
                if (is_pv_line(line) && std::string(c.go) == "go depth 1") {
                    EXPECT_EQ(field(line, "depth"), "1");
                }
            }
        }
}

// A lower level spends fewer nodes (the higher ones spend the clock's time).
TEST_P(StrengthTest, HigherLevelsSearchMore)
{
    long long last = 0;
    for (const int level : {1350, 1800, 2200}) {
        UciProcess engine(GetParam());
        engine.send(Limit);
        engine.send(elo(level));
        engine.send("position startpos moves e2e4 c7c5 g1f3 d7d6");
        engine.send("go wtime 20000 btime 20000");
        const Lines out = engine.read_until_prefix("bestmove", 20000);
        ASSERT_GE(out.size(), 2u);
        const long long nodes = std::stoll(field(out[out.size() - 2], "nodes"));
        EXPECT_GT(nodes, last) << level;
        last = nodes;
    }
}

// A limited search soon reaches its budget; the answer still waits.
TEST_P(StrengthTest, InfiniteAndPonderWaitForStopOrPonderhit)
{
    const auto drain = [](UciProcess &engine) {
        engine.read_until([](const std::string &) { return false; }, 500);
    };
    UciProcess engine(GetParam());
    engine.send(Limit);
    engine.send("position startpos");
    engine.send("go infinite");
    drain(engine);
    EXPECT_TRUE(engine.silent_for(300));
    engine.send("stop");
    EXPECT_FALSE(engine.read_until_prefix("bestmove", 2000).empty());

    engine.send("position startpos moves e2e4");
    engine.send("go ponder wtime 1000 btime 1000");
    drain(engine);
    EXPECT_TRUE(engine.silent_for(300));
    engine.send("ponderhit");
    EXPECT_FALSE(engine.read_until_prefix("bestmove", 2000).empty());
}

// The same commands give the same game; the next game after ucinewgame is
// another, and with the limit off again the search is the full one.
TEST_P(StrengthTest, SameSeedRepeatsTheGame)
{
    const auto play = [&](UciProcess &engine) {
        engine.send("ucinewgame");
        std::string moves;
        for (int ply = 0; ply < 24; ++ply) {
            engine.send("position startpos" + (moves.empty() ? "" : " moves" + moves));
            engine.send("go wtime 60000 btime 60000");
            const Lines out = engine.read_until_prefix("bestmove");
            if (out.empty()) break;
            const std::string move = field(out.back(), "bestmove");
            if (move == "0000") break;
            moves += " " + move;
        }
        return moves;
    };
    UciProcess first(GetParam()), second(GetParam());
    for (UciProcess *engine : {&first, &second}) {
        engine->send(Limit);
        engine->send(elo(1500));
    }
    const std::string game = play(first);
    EXPECT_EQ(play(second), game);
    const std::string next_game = play(first);
    EXPECT_NE(next_game, game);
    EXPECT_EQ(play(second), next_game);
}

TEST_P(StrengthTest, OffAgainSearchesAsNeverLimited)
{
    const Lines last = {"ucinewgame", "position startpos moves d2d4 g8f6 c2c4", "go depth 9"};
    Lines limited = {Limit, elo(2000), "position startpos", "go depth 3",
                     "setoption name UCI_LimitStrength value false"};
    Lines plain = {"position startpos", "go depth 3"};
    limited.insert(limited.end(), last.begin(), last.end());
    plain.insert(plain.end(), last.begin(), last.end());

    // The lines of the second search, without the words that depend on the clock;
    // the limited run has the option's answer first.
    const auto second_search = [](const Lines &out) {
        Lines lines;
        bool second = false;
        for (const std::string &line : out) {
            if (second) lines.push_back(without_timing(line));
            second |= line.rfind("bestmove", 0) == 0;
        }
        return lines;
    };
    // As program arguments, so that the end of input does not cut the searches short.
    Lines from_limited = second_search(run_engine(GetParam(), {}, nullptr, limited));
    ASSERT_GT(from_limited.size(), 2u);
    EXPECT_EQ(from_limited.front(), "info string set UCI_LimitStrength to false");
    from_limited.erase(from_limited.begin());
    EXPECT_EQ(from_limited, second_search(run_engine(GetParam(), {}, nullptr, plain)));
}

// Both strength options answer as Hash and Threads do, a refused value with
// the one kept.
TEST_P(StrengthTest, SetoptionAnswersWithTheValue)
{
    UciProcess engine(GetParam());
    const std::pair<Lines, Lines> cases[] = {
        {{Limit}, {"info string set UCI_LimitStrength to true"}},
        {{elo(1800)}, {"info string set UCI_Elo to 1800"}},
        {{"setoption name uci_elo value 2850"}, {"info string set UCI_Elo to 2850"}},
        {{elo(1349), elo(2851), "setoption name UCI_Elo value 1900.5"},
         {"info string set UCI_Elo to 2850", "info string set UCI_Elo to 2850",
          "info string set UCI_Elo to 2850"}},
        {{"setoption name UCI_LimitStrength value 1"}, {"info string set UCI_LimitStrength to true"}},
        {{"setoption name UCI_LimitStrength value false"}, {"info string set UCI_LimitStrength to false"}},
        {{"setoption name UCI_LimitStrength value yes"}, {"info string set UCI_LimitStrength to false"}},
    };
    for (const auto &[commands, expected] : cases)
        EXPECT_EQ(answer(engine, commands), expected) << commands[0];
}

// With the limit on, the last line before bestmove is the played move's, as
// multipv 1, whichever of the lines was chosen: a GUI that keeps the last
// line shows the played move's score. A GUI that keeps one line for each
// multipv number never shows a move twice, and shows the played one first.
TEST_P(StrengthTest, PlayedLineIsTheLastOne)
{
    struct Case {
        const char *setup;
        const char *position;
        const char *go;
    };
    const char *const queens_gambit = "position startpos moves d2d4 d7d5 c2c4 e7e6 b1c3 g8f6";
    const Case cases[] = {
        {"", queens_gambit, "go wtime 5000 btime 5000"},
        {"", "position fen r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 7",
         "go wtime 5000 btime 5000 winc 100 binc 100"},
        {"", queens_gambit, "go nodes 5000"},
        {"", queens_gambit, "go depth 4"},
        {"setoption name MultiPV value 2", queens_gambit, "go wtime 5000 btime 5000"},
        {"setoption name MultiPV value 6", queens_gambit, "go wtime 5000 btime 5000"},
    };
    for (const int level : {1350, 1800, 2300})
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.setup) + " / " + c.position + " / " + c.go + " at " +
                         std::to_string(level));
            UciProcess engine(GetParam());
            answer(engine, {Limit, elo(level), c.setup});
            int other_than_best = 0;
            // Other games choose other lines.
            for (int game = 0; game < 4; ++game) {
                engine.send("ucinewgame");
                engine.send(c.position);
                engine.send(c.go);
                const Lines out = engine.read_until_prefix("bestmove", 20000);
                ASSERT_GE(out.size(), 2u);
                const std::string best = field(out.back(), "bestmove");
                const std::string &last = out[out.size() - 2];
                ASSERT_TRUE(is_pv_line(last)) << last;
                EXPECT_EQ(field(last, "pv"), best) << last;
                EXPECT_EQ(field(last, "multipv"), "1") << last;

                std::map<std::string, std::string> shown; // multipv number -> first move
                std::string best_line_move;
                for (const std::string &line : out)
                    if (is_pv_line(line)) {
                        if (field(line, "multipv") == "1" && &line != &last)
                            best_line_move = field(line, "pv");
                        shown[field(line, "multipv")] = field(line, "pv");
                    }
                std::set<std::string> moves;
                for (const auto &[number, move] : shown) EXPECT_TRUE(moves.insert(move).second) << move;
                other_than_best += best != best_line_move;
            }
            // The mend is not seen unless the level sometimes plays another
            // line than the search's best.
            if (level == 1350 && std::string(c.go) != "go depth 4") {
                EXPECT_GT(other_than_best, 0);
            }
        }
}

// A move that a search of this go has seen mated is not played while another
// is not: here the budget ends the eighth iteration just after it has
// refuted the seventh's best move by a mate, whatever line the game's seed
// would choose.
TEST_P(StrengthTest, NeverPlaysAMoveItHasSeenMated)
{
    UciProcess engine(GetParam());
    answer(engine, {Limit, elo(1500)});
    for (int game = 0; game < 5; ++game) {
        engine.send("ucinewgame");
        engine.send("position fen 1r3r2/1P2k1p1/p2q1p2/B1N1pB1b/6Q1/4P3/1P3PPP/1N2K2R w K - 1 25");
        engine.send("go wtime 60000 btime 60000 winc 100 binc 100");
        const Lines out = engine.read_until_prefix("bestmove", 30000);
        ASSERT_FALSE(out.empty());
        EXPECT_NE(field(out.back(), "bestmove"), "g4b4") << game;
    }
}
