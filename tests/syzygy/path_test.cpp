// SPDX-License-Identifier: GPL-3.0-or-later
// Setting the path: folder lists, folders that cannot be used, and table
// files that are broken in every way a file can be, each answered with a line
// that names it, never a crash; a probe never reads outside a mapping.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "syzygy/tb_support.h"

namespace fs = std::filesystem;

namespace {

struct split_case_t {
    const char *path;
    std::vector<std::string> folders;
};

TEST(SyzygyPath, SplitsOnTheSeparatorAndSkipsEmptyItems)
{
    const split_case_t cases[] = {
        {"", {}},
        {"<empty>", {}},
        {":", {}},
        {"::", {}},
        {"a", {"a"}},
        {"a:b", {"a", "b"}},
        {"a::b", {"a", "b"}},
        {":a:", {"a"}},
        {"/tb/wdl:/tb/dtz/", {"/tb/wdl", "/tb/dtz/"}},
        {"a:<empty>", {"a", "<empty>"}},
    };
    for (const split_case_t &c : cases)
        EXPECT_EQ(tb_split_path(c.path, ':'), c.folders) << '"' << c.path << '"';
    EXPECT_EQ(tb_split_path("C:\\tb\\wdl;D:\\tb;;", ';'),
              (std::vector<std::string>{"C:\\tb\\wdl", "D:\\tb"}));
}

// A folder of its own for each test, removed afterwards; the committed set
// is loaded again by the next test that needs it.
class SyzygyFolder : public ::testing::Test {
  protected:
    fs::path dir;

    void SetUp() override
    {
        test_tables_init();
        static int serial = 0;
        dir = fs::temp_directory_path() /
              ("zelvo-tb-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        forget_committed_tables();
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }

    void copy(const std::string &name, const fs::path &to = {})
    {
        fs::copy_file(fs::path(TablesDir) / name, to.empty() ? dir / name : to,
                      fs::copy_options::overwrite_existing);
        fs::permissions(to.empty() ? dir / name : to, fs::perms::owner_read | fs::perms::owner_write);
    }

    std::vector<uint8_t> read(const std::string &name)
    {
        std::ifstream in(fs::path(TablesDir) / name, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    void write(const std::string &name, const std::vector<uint8_t> &bytes)
    {
        std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    }
};

bool mentions(const std::vector<std::string> &messages, const std::string &what)
{
    for (const std::string &m : messages)
        if (m.find(what) != std::string::npos) return true;
    return false;
}

TEST_F(SyzygyFolder, FoldersThatCannotBeUsedAreNamed)
{
    const std::string missing = (dir / "missing").string();
    const std::string file = (dir / "file").string();
    std::ofstream(file) << "not a folder";
    const std::string empty = (dir / "empty").string();
    fs::create_directories(empty);

    struct case_t {
        std::string path;
        const char *says;
    };
    const case_t cases[] = {
        {missing, "does not exist"},
        {file, "is not a folder"},
        {std::string(10000, 'x'), "Syzygy folder"},
        {"/" + std::string(9999, 'y'), "Syzygy folder"},
    };
    for (const case_t &c : cases) {
        const tb_load_report_t report = tb_set_path(c.path);
        EXPECT_EQ(report.wdl_files, 0);
        EXPECT_EQ(report.largest, 0);
        ASSERT_EQ(report.messages.size(), 1u) << c.path.substr(0, 80);
        EXPECT_NE(report.messages[0].find(c.says), std::string::npos) << report.messages[0];
        EXPECT_LT(report.messages[0].size(), 300u);
    }
    // Nothing to say about an empty folder or an empty list.
    for (const std::string &path : {empty, std::string(""), std::string("<empty>"), std::string(":::")}) {
        const tb_load_report_t report = tb_set_path(path);
        EXPECT_EQ(report.wdl_files, 0);
        EXPECT_TRUE(report.messages.empty()) << path << ": " << report.messages.front();
    }
}

TEST_F(SyzygyFolder, UnreadableFolderIsNamed)
{
    copy("KQvK.rtbw");
    fs::permissions(dir, fs::perms::none);
    const tb_load_report_t report = tb_set_path(dir.string());
    fs::permissions(dir, fs::perms::owner_all);
    if (geteuid() == 0) {
        // Permissions do not bind the super-user: the folder reads as any other.
        EXPECT_EQ(report.wdl_files, 1);
        return;
    }
    EXPECT_EQ(report.wdl_files, 0);
    ASSERT_EQ(report.messages.size(), 1u);
    EXPECT_NE(report.messages[0].find("cannot be read"), std::string::npos) << report.messages[0];
}

TEST_F(SyzygyFolder, SeparatorsAndOrderOfFolders)
{
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    copy("KQvK.rtbw", dir / "a" / "KQvK.rtbw");
    copy("KRvK.rtbw", dir / "b" / "KRvK.rtbw");
    copy("KRvK.rtbz", dir / "b" / "KRvK.rtbz");
    const std::string a = (dir / "a").string(), b = (dir / "b").string();
    const std::string sep(1, TbPathSeparator);

    for (const std::string &path : {a + sep + b, sep + a + sep + sep + b + sep, a + "/" + sep + b + "/"}) {
        const tb_load_report_t report = tb_set_path(path);
        EXPECT_EQ(report.wdl_files, 2) << path;
        EXPECT_EQ(report.dtz_files, 1) << path;
        EXPECT_EQ(report.largest, 3) << path;
        EXPECT_TRUE(report.messages.empty()) << path;
    }

    // A new path replaces the old set.
    EXPECT_EQ(tb_set_path(b).wdl_files, 1);
    Position kqk("8/8/8/4k3/8/8/8/3QK3 w - - 0 1");
    bool ok = true;
    tb_probe_wdl(&kqk.board, &ok);
    EXPECT_FALSE(ok) << "KQvK after a path without it";
    Position krk("8/8/8/4k3/8/8/8/3RK3 w - - 0 1");
    EXPECT_EQ(probe_wdl(krk), TB_WIN);
    EXPECT_EQ(tb_set_path("").wdl_files, 0);
    tb_probe_wdl(&krk.board, &ok);
    EXPECT_FALSE(ok) << "no tables after an empty path";
}

TEST_F(SyzygyFolder, DtzFileWithoutItsWdlFileIsNamed)
{
    copy("KRvK.rtbz");
    const tb_load_report_t report = tb_set_path(dir.string());
    EXPECT_EQ(report.wdl_files, 0);
    EXPECT_TRUE(mentions(report.messages, "KRvK.rtbz")) << report.messages.size();
}

// Files that setting the path already refuses: each gets its line, and the
// good file beside them stays in use.
TEST_F(SyzygyFolder, BrokenFilesAreRefusedWhenThePathIsSet)
{
    copy("KRvK.rtbw");
    std::vector<uint8_t> kq = read("KQvK.rtbw");
    std::vector<uint8_t> kb = read("KBvK.rtbw");
    std::vector<uint8_t> kn = read("KNvK.rtbw");
    std::vector<uint8_t> kp = read("KPvK.rtbw");
    std::vector<uint8_t> kqkb = read("KQvKB.rtbw");
    std::vector<uint8_t> kqkn = read("KQvKN.rtbw");
    write("KQvK.rtbw", {}); // empty
    kb.push_back(0);        // a size no table has
    write("KBvK.rtbw", kb);
    kn[0] ^= 0xFF; // wrong magic number
    write("KNvK.rtbw", kn);
    write("KPvK.rtbw", std::vector<uint8_t>(kp.begin(), kp.begin() + 1000)); // truncated
    write("KQvKB.rtbz", kqkb);                                               // a WDL file named as DTZ
    kqkn[4] = uint8_t((kqkn[4] & 0x0F) | 0x50);                              // five men by its header
    write("KQvKN.rtbw", kqkn);
    write("KQvKR.rtbw", std::vector<uint8_t>(16, 0)); // header cut short
    (void)kq;

    const tb_load_report_t report = tb_set_path(dir.string());
    EXPECT_EQ(report.wdl_files, 1);
    EXPECT_EQ(report.largest, 3);
    for (const char *name : {"KQvK.rtbw", "KBvK.rtbw", "KNvK.rtbw", "KPvK.rtbw", "KQvKN.rtbw", "KQvKR.rtbw"})
        EXPECT_TRUE(mentions(report.messages, name)) << name;
    EXPECT_TRUE(mentions(report.messages, "KQvKB.rtbz"));
    EXPECT_TRUE(mentions(report.messages, "is empty"));
    EXPECT_TRUE(mentions(report.messages, "wrong magic number"));

    Position krk("8/8/8/4k3/8/8/8/3RK3 w - - 0 1");
    EXPECT_EQ(probe_wdl(krk), TB_WIN);
}

// Truncated by whole 64-byte lines, a file keeps a plausible size: its first
// probe finds it out, fails, and the next call for errors names it once.
TEST_F(SyzygyFolder, TruncatedFileIsRefusedOnItsFirstProbe)
{
    std::vector<uint8_t> bytes = read("KRvKN.rtbw");
    bytes.resize(bytes.size() - 64 * 200);
    write("KRvKN.rtbw", bytes);
    copy("KRvK.rtbw");
    copy("KRvK.rtbz");
    copy("KNvK.rtbw");

    const tb_load_report_t report = tb_set_path(dir.string());
    EXPECT_EQ(report.wdl_files, 3);
    EXPECT_TRUE(report.messages.empty());
    Position pos("8/8/8/4k3/8/2n5/8/3RK3 w - - 0 1");
    for (int i = 0; i < 2; ++i) {
        bool ok = true;
        tb_probe_wdl(&pos.board, &ok);
        EXPECT_FALSE(ok);
    }
    const std::vector<std::string> errors = tb_take_errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("KRvKN.rtbw"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("truncated"), std::string::npos) << errors[0];
    EXPECT_TRUE(tb_take_errors().empty());
    // The capture into KRvK still answers from its own file.
    Position after("8/8/8/4k3/8/2R5/8/4K3 b - - 0 1");
    EXPECT_EQ(probe_wdl(after), TB_LOSS);
}

// Bytes of the header and the sections changed at random, the size kept: the
// probes fail or answer, never read outside the mapping (the address
// sanitizer build watches for it) and never hang.
TEST_F(SyzygyFolder, CorruptedFilesNeverLeadOutsideTheMapping)
{
    const std::vector<std::string> names = {"KRvKN.rtbw", "KRvKN.rtbz", "KPvKP.rtbw", "KPvKP.rtbz",
                                            "KBNvK.rtbz", "KQvKR.rtbz", "KRPvK.rtbw", "KBvKB.rtbw"};
    const std::vector<std::string> materials = {"KRvKN", "KPvKP", "KBNvK", "KQvKR", "KRPvK", "KBvKB"};
    for (const char *needed : {"KRvK", "KNvK", "KPvK", "KQvK", "KBvK", "KBNvK", "KRPvK", "KQvKR", "KBvKB"})
        for (const char *suffix : {".rtbw", ".rtbz"}) copy(std::string(needed) + suffix);

    uint64_t seed = 0xC0FFEE123ull;
    int answered = 0, failed = 0;
    for (int round = 0; round < 200; ++round) {
        for (const std::string &name : names) {
            std::vector<uint8_t> bytes = read(name);
            const int changes = 1 + int(prng_next(&seed) % 8);
            for (int i = 0; i < changes; ++i) {
                // Mostly the header and the index tables near the front, where one byte moves everything.
                const uint64_t r = prng_next(&seed);
                const size_t at = (r & 3) ? size_t(r >> 8) % std::min<size_t>(bytes.size(), 600)
                                          : size_t(r >> 8) % bytes.size();
                bytes[at] = uint8_t(prng_next(&seed));
            }
            write(name, bytes);
        }
        tb_set_path(dir.string());
        for (const std::string &material : materials)
            for (int i = 0; i < 12; ++i) {
                const std::string fen = random_fen(material, &seed);
                if (fen.empty()) continue;
                Position pos(fen);
                bool ok_wdl, ok_dtz;
                const int wdl = tb_probe_wdl(&pos.board, &ok_wdl);
                const int dtz = tb_probe_dtz(&pos.board, &ok_dtz);
                EXPECT_EQ(pos.fen(), fen) << "the board is given back";
                if (ok_wdl) {
                    EXPECT_TRUE(wdl >= TB_LOSS && wdl <= TB_WIN);
                }
                (ok_wdl ? answered : failed)++;
                (void)dtz;
            }
        tb_take_errors();
    }
    // Some corruptions are harmless, most are caught.
    EXPECT_GT(answered + failed, 1000);
}

} // namespace
