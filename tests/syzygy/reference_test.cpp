// SPDX-License-Identifier: GPL-3.0-or-later
// The prober against an outside one: WDL and DTZ of random positions of every
// committed material equal what the fathom command-line prober reports.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "syzygy/tb_support.h"

namespace {

struct fathom_answer_t {
    bool ok;
    std::string wdl; // Win, CursedWin, Draw, BlessedLoss or Loss
    int dtz;         // absolute, in plies
};

std::string fathom_program()
{
    for (const char *path : {"/usr/games/fathom", "/usr/bin/fathom"})
        if (FILE *f = fopen(path, "r")) {
            fclose(f);
            return path;
        }
    return std::string();
}

fathom_answer_t ask_fathom(const std::string &program, const std::string &fen)
{
    fathom_answer_t answer{false, "", 0};
    const std::string command = program + " --path=" + TablesDir + " \"" + fen + "\" 2>/dev/null";
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return answer;
    char line[4096];
    bool have_wdl = false, have_dtz = false;
    while (fgets(line, sizeof line, pipe)) {
        const std::string text(line);
        if (text.rfind("[WDL \"", 0) == 0) {
            answer.wdl = text.substr(6, text.find('"', 6) - 6);
            have_wdl = true;
        } else if (text.rfind("[DTZ \"", 0) == 0) {
            answer.dtz = atoi(text.c_str() + 6);
            have_dtz = true;
        }
    }
    answer.ok = pclose(pipe) == 0 && have_wdl && have_dtz;
    return answer;
}

const char *wdl_name(int wdl)
{
    static const char *const names[5] = {"Loss", "BlessedLoss", "Draw", "CursedWin", "Win"};
    return names[wdl + 2];
}

TEST(SyzygyReference, RandomPositionsAgreeWithFathom)
{
    const std::string program = fathom_program();
    if (program.empty()) {
        printf("SKIPPED: the comparison with the fathom prober (Debian: fathom)\n");
        GTEST_SKIP() << "no fathom (Debian: fathom)";
    }
    use_committed_tables();

    // Every material gets its share; the 5-man ones more, as they hold most of the index code.
    constexpr int PerMaterial = 70, PerFiveMan = 200;
    uint64_t seed = 0x5EED5EED12345ull;
    int compared = 0, mismatches = 0;
    for (const std::string &material : committed_materials()) {
        const int wanted = material.size() == 6 ? PerFiveMan : PerMaterial;
        for (int done = 0; done < wanted;) {
            const std::string fen = random_fen(material, &seed);
            if (fen.empty()) continue;
            Position pos(fen);
            // fathom reports a side already mated as winning: terminal positions are left out.
            if (count_legal_moves(pos.get()) == 0) continue;
            ++done;
            const int wdl = probe_wdl(pos);
            const int dtz = probe_dtz(pos);
            const fathom_answer_t answer = ask_fathom(program, fen);
            ASSERT_TRUE(answer.ok) << "fathom failed on " << fen;
            ++compared;
            if (answer.wdl != wdl_name(wdl) || answer.dtz != std::abs(dtz)) {
                ADD_FAILURE() << fen << ": WDL " << wdl_name(wdl) << " DTZ " << dtz << ", fathom WDL "
                              << answer.wdl << " DTZ " << answer.dtz;
                if (++mismatches > 20) return;
            }
        }
    }
    EXPECT_GT(compared, 3000);
}

} // namespace
