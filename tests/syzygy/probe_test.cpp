// SPDX-License-Identifier: GPL-3.0-or-later
// Probes of known positions and the ranking of root moves: wins, draws and
// losses of every kind of table, en passant, mated and stalemated roots, and
// the fifty-move edge, where a win turns cursed as the counter rises.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "syzygy/tb_support.h"

namespace {

class SyzygyProbe : public ::testing::Test {
  protected:
    void SetUp() override { use_committed_tables(); }
};

struct known_t {
    const char *fen;
    int wdl, dtz;
};

TEST_F(SyzygyProbe, KnownPositions)
{
    const known_t cases[] = {
        {"8/8/8/4k3/8/8/8/3QK3 w - - 0 1", TB_WIN, 13},      // KQvK
        {"8/8/8/3k4/8/8/8/R6K w - - 0 1", TB_WIN, 29},       // KRvK
        {"k7/8/1K6/8/8/8/8/1Q6 w - - 0 1", TB_WIN, 3},       // mate in two moves
        {"8/8/8/8/8/2k5/8/K1q5 w - - 0 1", TB_LOSS, -2},     // mated next move
        {"8/8/8/4k3/8/8/4P3/4K3 w - - 0 1", TB_DRAW, 0},     // KPvK, the defender in front
        {"8/8/8/8/8/4k3/8/4K3 w - - 0 1", TB_DRAW, 0},       // KvK has no file
        {"8/8/8/4k3/8/8/8/2B1KB2 w - - 0 1", TB_WIN, 32},    // KBBvK
        {"8/8/8/3k4/8/8/2P5/4K3 b - - 0 1", TB_DRAW, 0},     // black to move catches the pawn
        {"8/8/8/4k3/8/2b5/8/4K3 w - - 0 1", TB_DRAW, 0},     // KvKB
        {"8/8/8/Pp6/8/8/2k5/K7 w - b6 0 1", TB_WIN, 1},      // only en passant wins
        {"8/8/4k3/Pp6/K7/8/8/8 w - - 0 1", TB_DRAW, 0},      // the same without the right
        {"k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", TB_LOSS, -1},     // mated
        {"k7/2Q5/1K6/8/8/8/8/8 b - - 0 1", TB_DRAW, 0},      // stalemate
        {"8/8/8/8/3k4/8/1R6/2N1K1r1 w - - 0 1", TB_DRAW, 0}, // in check, KRNvKR
        {"3r4/8/8/8/8/5k2/8/Q2K4 w - - 0 1", TB_WIN, 53},    // in check, KQvKR
    };
    for (const known_t &c : cases) {
        Position pos(c.fen);
        const int wdl = probe_wdl(pos);
        const int dtz = probe_dtz(pos);
        EXPECT_EQ(wdl, c.wdl) << c.fen;
        EXPECT_EQ(dtz, c.dtz) << c.fen;
        EXPECT_EQ(dtz > 0, wdl > 0) << c.fen;
        EXPECT_EQ(dtz < 0, wdl < 0) << c.fen;
        EXPECT_EQ(pos.fen(), std::string(c.fen)) << "the board is given back";
    }
}

TEST_F(SyzygyProbe, RefusesWhatTheTablesCannotAnswer)
{
    const char *const fens[] = {
        "r3k3/8/8/8/8/8/8/4K3 w q - 0 1",    // castling rights
        "8/8/8/3k4/8/8/2PP4/3QK3 w - - 0 1", // six men
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "8/8/8/7k/8/8/QQ6/Q3K3 w - - 0 1", // KQQQvK is not in the committed set
    };
    for (const char *fen : fens) {
        Position pos(fen);
        bool ok = true;
        EXPECT_EQ(tb_probe_wdl(&pos.board, &ok), 0);
        EXPECT_FALSE(ok) << fen;
        tb_probe_dtz(&pos.board, &ok);
        EXPECT_FALSE(ok) << fen;
        std::vector<tb_root_move_t> moves;
        for (move_t m : all_moves(pos.get())) moves.push_back({m, 0, 0, 0});
        bool by_dtz;
        EXPECT_FALSE(tb_rank_root_moves(&pos.board, moves.data(), int(moves.size()), true, &by_dtz)) << fen;
    }
}

// The moves of the best rank, in notation, sorted.
std::vector<std::string> best_moves(const std::vector<tb_root_move_t> &moves)
{
    int best = moves.front().rank;
    for (const tb_root_move_t &m : moves) best = std::max(best, m.rank);
    std::vector<std::string> names;
    for (const tb_root_move_t &m : moves)
        if (m.rank == best) names.push_back(move_text(m.move));
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<tb_root_move_t> ranked(Position &pos, bool rule50, bool *by_dtz)
{
    std::vector<tb_root_move_t> moves;
    for (move_t m : all_moves(pos.get())) moves.push_back({m, 0, 0, 0});
    EXPECT_TRUE(tb_rank_root_moves(&pos.board, moves.data(), int(moves.size()), rule50, by_dtz)) << pos.fen();
    return moves;
}

const tb_root_move_t &find(const std::vector<tb_root_move_t> &moves, const std::string &text)
{
    for (const tb_root_move_t &m : moves)
        if (move_text(m.move) == text) return m;
    ADD_FAILURE() << "no move " << text;
    return moves.front();
}

TEST_F(SyzygyProbe, RootEnPassantAsTheOnlyWin)
{
    Position pos("8/8/4k3/Pp6/K7/8/8/8 w - b6 0 1");
    bool by_dtz = false;
    const std::vector<tb_root_move_t> moves = ranked(pos, true, &by_dtz);
    EXPECT_TRUE(by_dtz);
    EXPECT_EQ(best_moves(moves), std::vector<std::string>{"a5b6"});
    EXPECT_EQ(find(moves, "a5b6").wdl, TB_WIN);
    EXPECT_EQ(find(moves, "a5b6").dtz, 1);
    for (const char *draw : {"a4a3", "a4b3", "a4b4", "a4b5"})
        EXPECT_EQ(find(moves, draw).wdl, TB_DRAW) << draw;
    EXPECT_EQ(pos.fen(), "8/8/4k3/Pp6/K7/8/8/8 w - b6 0 1");
}

TEST_F(SyzygyProbe, RootMateAndStalemateMoves)
{
    // Qd8 and Qb7 mate, Qc7 stalemates; every certain win ranks alike.
    Position pos("k7/3Q4/1K6/8/8/8/8/8 w - - 0 1");
    bool by_dtz = false;
    const std::vector<tb_root_move_t> moves = ranked(pos, true, &by_dtz);
    const std::vector<std::string> best = best_moves(moves);
    EXPECT_EQ(int(best.size()), int(std::count_if(moves.begin(), moves.end(),
                                                  [](const tb_root_move_t &m) { return m.wdl == TB_WIN; })));
    EXPECT_NE(std::find(best.begin(), best.end(), "d7d8"), best.end());
    EXPECT_EQ(find(moves, "d7d8").dtz, 1);
    EXPECT_EQ(find(moves, "d7b7").dtz, 1);
    EXPECT_EQ(find(moves, "d7c7").wdl, TB_DRAW);
    EXPECT_EQ(find(moves, "d7c7").rank, 0);

    // A mated or stalemated root has nothing to rank.
    for (const char *fen : {"k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", "k7/2Q5/1K6/8/8/8/8/8 b - - 0 1"}) {
        Position end(fen);
        bool dtz_used;
        EXPECT_FALSE(tb_rank_root_moves(&end.board, nullptr, 0, true, &dtz_used)) << fen;
    }
}

// The fifty-move edge: KRvK won in 29 plies stays a certain win up to a
// counter of 70, is still won at exactly 100 plies, and is a cursed win beyond.
TEST_F(SyzygyProbe, RootWinTurnsCursedAsTheCounterRises)
{
    struct edge_t {
        int counter;
        int wdl_with_rule, wdl_without;
        bool certain;
    };
    const edge_t cases[] = {
        {0, TB_WIN, TB_WIN, true},          {70, TB_WIN, TB_WIN, true},         {71, TB_WIN, TB_WIN, false},
        {72, TB_CURSED_WIN, TB_WIN, false}, {98, TB_CURSED_WIN, TB_WIN, false},
    };
    int certain_rank = 0;
    for (const edge_t &c : cases) {
        const std::string fen = "8/8/8/3k4/8/8/8/R6K w - - " + std::to_string(c.counter) + " 1";
        Position pos(fen);
        EXPECT_EQ(probe_wdl(pos), TB_WIN) << "WDL knows no counter";
        EXPECT_EQ(probe_dtz(pos), 29);
        for (bool rule50 : {true, false}) {
            bool by_dtz = false;
            const std::vector<tb_root_move_t> moves = ranked(pos, rule50, &by_dtz);
            const tb_root_move_t *best = &moves.front();
            for (const tb_root_move_t &m : moves)
                if (m.rank > best->rank || (m.rank == best->rank && m.dtz < best->dtz)) best = &m;
            EXPECT_EQ(best->dtz, 29) << fen;
            EXPECT_EQ(best->wdl, rule50 ? c.wdl_with_rule : c.wdl_without) << fen << " rule " << rule50;
            if (c.counter == 0) certain_rank = best->rank;
            if (c.certain)
                EXPECT_EQ(best->rank, certain_rank) << fen;
            else
                EXPECT_LT(best->rank, certain_rank) << fen;
        }
    }
}

// A loss near the edge: mated next move at counter 0, but at 99 the
// fifty-move rule comes first.
TEST_F(SyzygyProbe, RootLossSavedByTheCounter)
{
    Position lost("8/8/8/8/8/2k5/8/K1q5 w - - 0 1");
    bool by_dtz;
    const std::vector<tb_root_move_t> moves = ranked(lost, true, &by_dtz);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].wdl, TB_LOSS);
    EXPECT_EQ(moves[0].dtz, -2);

    Position saved("8/8/8/8/8/2k5/8/K1q5 w - - 99 80");
    const std::vector<tb_root_move_t> late = ranked(saved, true, &by_dtz);
    EXPECT_EQ(late[0].wdl, TB_DRAW);
    EXPECT_GT(late[0].rank, moves[0].rank);
}

// A repetition since the last zeroing move makes no win certain, though it stays a win.
TEST_F(SyzygyProbe, RootRepetitionMakesNoWinCertain)
{
    Position pos("8/8/8/3k4/8/8/8/R6K w - - 0 1");
    bool by_dtz;
    const std::vector<tb_root_move_t> fresh = ranked(pos, true, &by_dtz);
    pos.play_line({"h1g1", "d5e5", "g1h1", "e5d5"});
    const std::vector<tb_root_move_t> repeated = ranked(pos, true, &by_dtz);
    int best_fresh = fresh[0].rank, best_repeated = repeated[0].rank;
    for (const tb_root_move_t &m : fresh) best_fresh = std::max(best_fresh, m.rank);
    for (const tb_root_move_t &m : repeated) best_repeated = std::max(best_repeated, m.rank);
    EXPECT_LT(best_repeated, best_fresh);
    for (const tb_root_move_t &m : repeated)
        if (m.rank == best_repeated) {
            EXPECT_EQ(m.wdl, TB_WIN);
        }
}

// Without DTZ files the moves are ranked by WDL.
TEST_F(SyzygyProbe, RootFallsBackToWdlWithoutDtzFiles)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("zelvo-tb-wdl-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::copy_file(fs::path(TablesDir) / "KQvK.rtbw", dir / "KQvK.rtbw", fs::copy_options::overwrite_existing);
    const tb_load_report_t report = tb_set_path(dir.string());
    EXPECT_EQ(report.wdl_files, 1);
    EXPECT_EQ(report.dtz_files, 0);

    Position pos("k7/3Q4/1K6/8/8/8/8/8 w - - 0 1");
    bool by_dtz = true;
    const std::vector<tb_root_move_t> moves = ranked(pos, true, &by_dtz);
    EXPECT_FALSE(by_dtz);
    EXPECT_EQ(find(moves, "d7d8").wdl, TB_WIN);
    EXPECT_EQ(find(moves, "d7c7").wdl, TB_DRAW);
    EXPECT_GT(find(moves, "d7d8").rank, find(moves, "d7c7").rank);
    bool ok = true;
    tb_probe_dtz(&pos.board, &ok);
    EXPECT_FALSE(ok);

    forget_committed_tables();
    fs::remove_all(dir);
}

} // namespace
