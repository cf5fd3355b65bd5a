// go perft over the reference data file, through both programs: every count
// matches and the two programs report the same counts.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/uci_process.h"

namespace {

struct PerftLine {
    std::string fen;
    bool chess960 = false;
    std::vector<uint64_t> counts;
};

std::vector<PerftLine> load_perft_file()
{
    std::ifstream file(std::string(ZELVO_DATA_DIR) + "/perft.epd");
    std::vector<PerftLine> lines;
    std::string text;
    while (std::getline(file, text)) {
        if (text.empty() || text[0] == '#') continue;
        std::stringstream fields(text);
        std::string field;
        PerftLine line;
        std::getline(fields, line.fen, ';');
        while (!line.fen.empty() && line.fen.back() == ' ') line.fen.pop_back();
        while (std::getline(fields, field, ';')) {
            if (field.rfind("chess960", 0) == 0) line.chess960 = true;
            if (field.size() > 1 && field[0] == 'D')
                line.counts.push_back(std::stoull(field.substr(field.find(' '))));
        }
        lines.push_back(line);
    }
    return lines;
}

// The node counts the program reports for every depth whose count is at most max_leaves.
std::vector<uint64_t> run_perft(const std::string &program, const std::vector<PerftLine> &lines,
                                uint64_t max_leaves, std::vector<uint64_t> *expected)
{
    UciProcess engine(program);
    size_t requests = 0;
    for (const PerftLine &line : lines) {
        engine.send(std::string("setoption name UCI_Chess960 value ") + (line.chess960 ? "true" : "false"));
        engine.send("position fen " + line.fen);
        for (size_t d = 1; d <= line.counts.size() && line.counts[d - 1] <= max_leaves; ++d) {
            engine.send("go perft " + std::to_string(d));
            if (expected) expected->push_back(line.counts[d - 1]);
            ++requests;
        }
    }
    std::vector<uint64_t> counts;
    while (counts.size() < requests) {
        auto reply = engine.read_line(600000);
        if (!reply) break;
        if (reply->rfind("info nodes ", 0) == 0) counts.push_back(std::stoull(reply->substr(11)));
    }
    return counts;
}

void check_both_programs(uint64_t max_leaves)
{
    const std::vector<PerftLine> lines = load_perft_file();
    ASSERT_GE(lines.size(), 30u);
    std::vector<uint64_t> expected;
    const std::vector<uint64_t> generic = run_perft(ZELVO_GENERIC_PATH, lines, max_leaves, &expected);
    const std::vector<uint64_t> popcnt = run_perft(ZELVO_POPCNT_PATH, lines, max_leaves, nullptr);
    EXPECT_EQ(generic, expected);
    EXPECT_EQ(popcnt, generic);
}

} // namespace

TEST(PerftCommands, CheapDepthsThroughBothPrograms) { check_both_programs(200000); }

TEST(PerftCommands, DeepDepthsThroughBothPrograms) { check_both_programs(UINT64_MAX); }
