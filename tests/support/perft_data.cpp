// Reads tests/data/perft.epd: "FEN ;D1 n ;D2 n ..." lines, ";chess960" where
// castling follows Chess960 rules, and comment lines starting with '#'.
#include "support/perft_data.h"

#include <fstream>
#include <sstream>

#include "support/uci_process.h"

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

std::vector<uint64_t> perft_counts(UciProcess &engine, const std::vector<PerftLine> &lines,
                                   uint64_t max_leaves, std::vector<uint64_t> *expected)
{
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
