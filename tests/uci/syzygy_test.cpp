// SPDX-License-Identifier: GPL-3.0-or-later
// The endgame tables end to end through the real programs: the options and
// the answers to every kind of path, broken table files named, the root
// ranked at the fifty-move edge (the moves kept and the scores shown, checked
// against the public prober's verdicts), MultiPV in rank order, probes below
// a root that no table holds, mates still found, limited strength and the
// probe limit without tables, the d line, and setting a path while a search runs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/types.h"
#include "support/uci_process.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

const std::string Tables = ZELVO_DATA_DIR "/syzygy";
const std::string FoundCommitted = "info string found 76 Syzygy table files (WDL 38, DTZ 38), up to 5 men";
const std::string NoTables = "info string found no Syzygy table files: no tables used";

class SyzygyUciTest : public ::testing::TestWithParam<std::string> {
  protected:
    fs::path dir;

    void SetUp() override
    {
        static int serial = 0;
        dir = fs::temp_directory_path() /
              ("zelvo-uci-tb-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }

    void copy_table(const std::string &name, const fs::path &to)
    {
        fs::copy_file(fs::path(Tables) / name, to / name, fs::copy_options::overwrite_existing);
    }

    static std::vector<char> bytes_of(const std::string &name)
    {
        std::ifstream in(fs::path(Tables) / name, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    }

    void write(const std::string &name, const std::vector<char> &bytes)
    {
        std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
};

INSTANTIATE_FOR_PROGRAMS(SyzygyUciTest);

bool starts_with(const std::string &line, const std::string &prefix) { return line.rfind(prefix, 0) == 0; }

bool is_pv_line(const std::string &line)
{
    return starts_with(line, "info depth") && line.find(" pv") != std::string::npos;
}

// "cp 12" or "mate -3" of an info line.
std::string score_of(const std::string &line)
{
    std::istringstream in(line.substr(line.find(" score ") + 7));
    std::string kind, value;
    in >> kind >> value;
    return kind + " " + value;
}

int centipawns(const std::string &score) { return std::stoi(score.substr(3)); }

struct search_t {
    Lines lines;
    std::string bestmove;
    // The score of the last line before bestmove.
    std::string score;
};

search_t search(UciProcess &engine, const std::string &fen, const std::string &go)
{
    engine.send("position fen " + fen);
    engine.send("go " + go);
    search_t s;
    s.lines = engine.read_until_prefix("bestmove", 30000);
    EXPECT_FALSE(s.lines.empty()) << fen;
    if (s.lines.empty()) return s;
    s.bestmove = field(s.lines.back(), "bestmove");
    for (const std::string &line : s.lines)
        if (is_pv_line(line)) s.score = score_of(line);
    return s;
}

// The score a root line shows for each result of the tables.
const std::string Win = "cp 31759", Loss = "cp -31759", CursedWin = "cp 1", BlessedLoss = "cp -1",
                  Draw = "cp 0";

TEST_P(SyzygyUciTest, EveryPathIsAnswered)
{
    const std::string missing = (dir / "missing").string();
    const std::string file = (dir / "a file").string();
    std::ofstream(file) << "not a folder";
    // A folder whose name has blanks inside: the value is the whole rest of the line.
    const fs::path blanks = dir / "with  two blanks";
    fs::create_directories(blanks);
    copy_table("KQvK.rtbw", blanks);
    copy_table("KQvK.rtbz", blanks);
    const std::string long_path = "/" + std::string(9999, 'y');

    struct case_t {
        std::string command;
        Lines expected;
    };
    const case_t cases[] = {
        {"setoption name SyzygyPath value " + Tables, {FoundCommitted}},
        {"setoption name SyzygyPath value <empty>", {"info string no Syzygy path: no tables used"}},
        {"setoption name SyzygyPath value", {"info string no Syzygy path: no tables used"}},
        {"setoption name SyzygyPath", {"info string no Syzygy path: no tables used"}},
        {"setoption name syzygypath value :::", {"info string no Syzygy path: no tables used"}},
        {"setoption name SyzygyPath value " + missing,
         {"info string Syzygy folder " + missing + " does not exist", NoTables}},
        {"setoption name SyzygyPath value " + file,
         {"info string Syzygy folder " + file + " is not a folder", NoTables}},
        // Separators at the end or doubled are empty items, left out.
        {"setoption name SyzygyPath value " + Tables + ":", {FoundCommitted}},
        {"setoption name SyzygyPath value :" + Tables + "::" + Tables, {FoundCommitted}},
        {"setoption name SyzygyPath value " + blanks.string(),
         {"info string found 2 Syzygy table files (WDL 1, DTZ 1), up to 3 men"}},
        {"setoption name SyzygyPath value " + blanks.string() + ":" + missing + ":" + Tables,
         {"info string Syzygy folder " + missing + " does not exist", FoundCommitted}},
    };
    UciProcess engine(GetParam());
    for (const case_t &c : cases) EXPECT_EQ(answer(engine, {c.command}), c.expected) << c.command;

    // Ten thousand characters: one short line names it, and the engine goes on.
    const Lines out = answer(engine, {"setoption name SyzygyPath value " + long_path});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_TRUE(starts_with(out[0], "info string Syzygy folder /yyy")) << out[0];
    EXPECT_LT(out[0].size(), 300u);
    EXPECT_EQ(out[1], NoTables);

    // A folder that cannot be read, unless permissions do not bind us.
    fs::permissions(blanks, fs::perms::none);
    const Lines locked = answer(engine, {"setoption name SyzygyPath value " + blanks.string()});
    fs::permissions(blanks, fs::perms::owner_all);
    if (geteuid() == 0)
        EXPECT_EQ(locked, Lines{"info string found 2 Syzygy table files (WDL 1, DTZ 1), up to 3 men"});
    else
        EXPECT_EQ(locked, (Lines{"info string Syzygy folder " + blanks.string() +
                                     " cannot be read (Permission denied)",
                                 NoTables}));
}

// Files the path check refuses are named at once, a file whose damage only a
// probe finds is named before the bestmove of the search that found it (and
// once); the good tables beside them stay in use.
TEST_P(SyzygyUciTest, BrokenTableFilesAreNamedAndLeftOut)
{
    copy_table("KRvK.rtbw", dir);
    copy_table("KRvK.rtbz", dir);
    copy_table("KNvK.rtbw", dir);
    write("KQvK.rtbw", {});
    std::vector<char> kb = bytes_of("KBvK.rtbw");
    kb.push_back(0);
    write("KBvK.rtbw", kb);
    std::vector<char> kp = bytes_of("KPvK.rtbw");
    kp[0] = char(kp[0] ^ 0x55);
    write("KPvK.rtbw", kp);
    std::vector<char> krkn = bytes_of("KRvKN.rtbw");
    krkn.resize(krkn.size() - 64 * 200);
    write("KRvKN.rtbw", krkn);

    UciProcess engine(GetParam());
    const Lines out = answer(engine, {"setoption name SyzygyPath value " + dir.string()});
    const auto says = [&](const Lines &lines, const std::string &name, const std::string &what) {
        for (const std::string &line : lines)
            if (starts_with(line, "info string Syzygy file " + (dir / name).string()) &&
                line.find(what) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(says(out, "KQvK.rtbw", "is empty")) << out.size();
    EXPECT_TRUE(says(out, "KBvK.rtbw", "has a size that no table file has"));
    EXPECT_TRUE(says(out, "KPvK.rtbw", "wrong magic number"));
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), "info string found 4 Syzygy table files (WDL 3, DTZ 1), up to 4 men");

    const std::string krkn_fen = "8/8/8/4k3/8/2n5/8/3RK3 w - - 0 1";
    const search_t first = search(engine, krkn_fen, "depth 6");
    ASSERT_GE(first.lines.size(), 2u);
    EXPECT_TRUE(says({first.lines[first.lines.size() - 2]}, "KRvKN.rtbw", "is truncated: not used"))
        << first.lines[first.lines.size() - 2];
    EXPECT_NE(first.score, Win);
    const search_t second = search(engine, krkn_fen, "depth 6");
    EXPECT_FALSE(says(second.lines, "KRvKN.rtbw", "truncated"));

    // KRvK still answers from its own files.
    EXPECT_EQ(search(engine, "8/8/8/4k3/8/8/8/3RK3 w - - 0 1", "depth 4").score, Win);
}

struct root_case_t {
    const char *what;
    std::string fen;
    const char *option;
    // The moves that keep the best result, by the public prober's verdicts (any move when empty).
    std::set<std::string> kept;
    std::string score;
};

// The root's moves are ranked by the tables: the move played keeps the best
// result within the fifty-move rule, and the line shows that result.
TEST_P(SyzygyUciTest, RootMovesKeepTheBestResult)
{
    const std::string krk = "8/8/8/4k3/8/8/8/R3K3 ";
    const root_case_t cases[] = {
        {"win", krk + "w - - 0 1", nullptr, {}, Win},
        // At counter 73 only Ke2 and Ra5 still mate or convert by the hundredth ply.
        {"win at the fifty-move edge", krk + "w - - 73 1", nullptr, {"e1e2", "a1a5"}, Win},
        {"cursed win", krk + "w - - 74 1", nullptr, {"e1e2", "a1a5"}, CursedWin},
        {"cursed win without the rule",
         krk + "w - - 74 1",
         "setoption name Syzygy50MoveRule value false",
         {"e1e2", "a1a5"},
         Win},
        {"loss", krk + "b - - 0 1", nullptr, {}, Loss},
        {"blessed loss", krk + "b - - 80 1", nullptr, {}, BlessedLoss},
        {"en passant the only win", "8/8/8/Pp6/k1K5/8/8/8 w - b6 0 1", nullptr, {"a5b6"}, Win},
        {"the one drawing bishop move", "8/8/4BK2/8/8/6k1/5p2/8 w - - 0 1", nullptr, {"e6c4"}, Draw},
        {"the one drawing knight move", "8/7K/1N6/8/8/k7/1p6/8 w - - 0 1", nullptr, {"b6c4"}, Draw},
        {"the one drawing pawn move", "8/8/1K1P4/8/7k/8/p7/8 w - - 0 1", nullptr, {"d6d7"}, Draw},
        {"five men, drawn in check", "8/1k6/5B2/5R2/8/8/8/K5r1 w - - 0 1", nullptr, {"a1a2", "a1b2"}, Draw},
    };
    for (const root_case_t &c : cases) {
        UciProcess engine(GetParam());
        const Lines commands = c.option ? Lines{"setoption name SyzygyPath value " + Tables, c.option}
                                        : Lines{"setoption name SyzygyPath value " + Tables};
        answer(engine, commands);
        const search_t s = search(engine, c.fen, "depth 8");
        EXPECT_EQ(s.score, c.score) << c.what;
        if (!c.kept.empty()) {
            EXPECT_TRUE(c.kept.count(s.bestmove)) << c.what << ": " << s.bestmove;
        }
        for (const std::string &line : s.lines) {
            if (is_pv_line(line)) {
                EXPECT_NE(field(line, "tbhits"), "0") << c.what << ": " << line;
            }
        }
    }
}

// Without the DTZ file the root is ranked by WDL alone: the move keeps the
// win, and the search goes on probing below the root, so that it still
// finds its way to the win.
TEST_P(SyzygyUciTest, WdlAloneRanksTheRoot)
{
    copy_table("KRvK.rtbw", dir);
    UciProcess engine(GetParam());
    EXPECT_EQ(answer(engine, {"setoption name SyzygyPath value " + dir.string()}),
              Lines{"info string found 1 Syzygy table files (WDL 1, DTZ 0), up to 3 men"});
    // The king on b2 attacks the rook; only rook moves out of its reach keep the win.
    const search_t s = search(engine, "8/8/8/8/8/8/1k6/R3K3 w - - 0 1", "depth 9");
    EXPECT_EQ(s.score, Win);
    EXPECT_TRUE(std::set<std::string>({"a1d1", "a1a4", "a1a5", "a1a6", "a1a7", "a1a8"}).count(s.bestmove))
        << s.bestmove;
    ASSERT_GE(s.lines.size(), 2u);
    EXPECT_GT(std::stoi(field(s.lines[s.lines.size() - 2], "tbhits")), 15) << "15 root moves, then probes";
}

// The ends of the game answer as without tables; castling rights keep the
// root out of the tables.
TEST_P(SyzygyUciTest, MateStalemateAndCastlingRoots)
{
    UciProcess engine(GetParam());
    answer(engine, {"setoption name SyzygyPath value " + Tables});
    EXPECT_EQ(search(engine, "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "depth 5").lines,
              (Lines{"info depth 0 score mate 0", "bestmove 0000"}));
    EXPECT_EQ(search(engine, "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "depth 5").lines,
              (Lines{"info depth 0 score cp 0", "bestmove 0000"}));
    const search_t castling = search(engine, "4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "depth 6");
    ASSERT_EQ(castling.score.substr(0, 3), "cp ");
    EXPECT_LT(centipawns(castling.score), TbWinFound);
    EXPECT_EQ(field(castling.lines.front(), "tbhits"), "0");
}

// MultiPV shows every move in rank order: the win, then the draw, then the losses.
TEST_P(SyzygyUciTest, MultiPvFollowsTheRanks)
{
    UciProcess engine(GetParam());
    answer(engine, {"setoption name SyzygyPath value " + Tables, "setoption name MultiPV value 10"});
    const search_t s = search(engine, "8/8/8/Pp6/k1K5/8/8/8 w - b6 0 1", "depth 7");
    // The last report: one line for each of the six moves.
    std::vector<std::string> moves, scores;
    for (const std::string &line : s.lines)
        if (is_pv_line(line) && field(line, "depth") == "7") {
            moves.push_back(field(line, "pv"));
            scores.push_back(score_of(line));
        }
    ASSERT_EQ(moves.size(), 6u);
    EXPECT_EQ(moves[0], "a5b6");
    EXPECT_EQ(scores[0], Win);
    EXPECT_EQ(moves[1], "c4c3");
    EXPECT_EQ(scores[1], Draw);
    for (size_t i = 2; i < moves.size(); ++i) {
        EXPECT_TRUE(scores[i] == Loss || starts_with(scores[i], "mate -")) << moves[i] << " " << scores[i];
        EXPECT_TRUE(std::set<std::string>({"c4d3", "c4d4", "c4c5", "c4d5"}).count(moves[i])) << moves[i];
    }
    EXPECT_EQ(s.bestmove, "a5b6");
}

// Below a root of six men the search probes the five-man tables after a
// capture; with a five-man root it still finds the mates.
TEST_P(SyzygyUciTest, SearchProbesAndStillFindsMates)
{
    const std::string six_men = "7r/4k3/2n5/3Q4/8/8/1R4K1/8 w - - 0 1";
    UciProcess engine(GetParam());
    const search_t without = search(engine, six_men, "depth 8");
    ASSERT_EQ(without.score.substr(0, 3), "cp ");
    EXPECT_LT(centipawns(without.score), TbWinFound);

    // A fresh table: the entries of the search without tables would answer
    // this one's first iterations.
    answer(engine, {"setoption name SyzygyPath value " + Tables, "ucinewgame"});
    const search_t with = search(engine, six_men, "depth 8");
    ASSERT_EQ(with.score.substr(0, 3), "cp ");
    EXPECT_GE(centipawns(with.score), TbWinFound);
    EXPECT_LT(centipawns(with.score), MATE_FOUND);
    EXPECT_NE(field(with.lines[with.lines.size() - 2], "tbhits"), "0");

    struct mate_t {
        const char *fen;
        const char *score;
    };
    for (const mate_t &m : {mate_t{"2r5/3K4/8/8/4q3/6R1/k7/8 b - - 0 1", "mate 3"},
                            mate_t{"3K4/8/2q5/8/2rk4/8/8/R7 b - - 0 1", "mate 4"},
                            mate_t{"6K1/Q7/8/R7/8/7k/8/5r2 w - - 0 1", "mate 4"}})
        EXPECT_EQ(search(engine, m.fen, "depth 40").score, m.score) << m.fen;
}

// A limited strength plays without the tables, as SyzygyProbeLimit 0 does.
TEST_P(SyzygyUciTest, LimitedStrengthAndProbeLimitZeroUseNoTables)
{
    for (const char *option :
         {"setoption name UCI_LimitStrength value true", "setoption name SyzygyProbeLimit value 0"}) {
        UciProcess engine(GetParam());
        answer(engine, {"setoption name SyzygyPath value " + Tables, option});
        const search_t s = search(engine, "8/8/8/Pp6/k1K5/8/8/8 w - b6 0 1", "depth 6");
        ASSERT_GE(s.lines.size(), 2u) << option;
        for (const std::string &line : s.lines) {
            if (!is_pv_line(line)) continue;
            EXPECT_EQ(field(line, "tbhits"), "0") << option << ": " << line;
            const std::string score = score_of(line);
            if (starts_with(score, "cp ")) {
                EXPECT_LT(std::abs(centipawns(score)), TbWinFound) << line;
            }
        }
    }
}

// d adds the tables' result of a position they hold, and nothing otherwise.
TEST_P(SyzygyUciTest, DisplayShowsTheTablesResult)
{
    const auto report = [](UciProcess &engine, const std::string &fen) {
        Lines out = answer(engine, {"position fen " + fen, "d"});
        Lines tail;
        for (const std::string &line : out)
            if (starts_with(line, "Eval") || starts_with(line, "Syzygy") || line.empty())
                tail.push_back(line);
        return tail;
    };
    UciProcess engine(GetParam());
    const std::string kqrkr = "8/8/8/3k4/8/8/1QR1K3/7r w - - 0 1";
    EXPECT_EQ(report(engine, kqrkr).size(), 3u) << "the eval line and two blank lines, no tables yet";

    answer(engine, {"setoption name SyzygyPath value " + Tables});
    struct case_t {
        std::string fen;
        const char *line; // null: no line
    };
    const case_t cases[] = {
        {kqrkr, "Syzygy (for the side to move): WDL 2 (win), DTZ 3"},
        {"8/8/8/3k4/8/8/1QR1K3/7r b - - 0 1", "Syzygy (for the side to move): WDL -2 (loss), DTZ -10"},
        // The tables' own values, which do not count the position's fifty-move counter.
        {"8/8/8/4k3/8/8/8/R3K3 w - - 74 1", "Syzygy (for the side to move): WDL 2 (win), DTZ 27"},
        {"8/8/1K1P4/8/7k/8/p7/8 w - - 0 1", "Syzygy (for the side to move): WDL 0 (draw), DTZ 0"},
        {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", nullptr},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", nullptr},
    };
    for (const case_t &c : cases) {
        const Lines tail = report(engine, c.fen);
        if (c.line)
            EXPECT_EQ(tail, (Lines{"", tail.size() > 1 ? tail[1] : "", c.line, ""})) << c.fen;
        else
            EXPECT_EQ(tail.size(), 3u) << c.fen;
    }
    // The probe limit holds for d too.
    answer(engine, {"setoption name SyzygyProbeLimit value 4"});
    EXPECT_EQ(report(engine, kqrkr).size(), 3u);
}

// Setting the path waits for the search as every option does: an infinite
// search is stopped and answers first.
TEST_P(SyzygyUciTest, SettingThePathWaitsForTheSearch)
{
    UciProcess engine(GetParam());
    engine.send("position fen 8/8/8/3k4/8/8/1QR1K3/7r w - - 0 1");
    engine.send("go infinite");
    ASSERT_FALSE(engine.read_until_prefix("info depth 5 ").empty());
    const Lines out = answer(engine, {"setoption name SyzygyPath value " + Tables});
    ASSERT_GE(out.size(), 2u);
    EXPECT_TRUE(starts_with(out[out.size() - 2], "bestmove ")) << out[out.size() - 2];
    EXPECT_EQ(out.back(), FoundCommitted);
    const std::string after = search(engine, "8/8/8/3k4/8/8/1QR1K3/7r w - - 0 1", "depth 6").score;
    EXPECT_TRUE(after == Win || starts_with(after, "mate ")) << after;
}

} // namespace
