// SPDX-License-Identifier: GPL-3.0-or-later
// Piece loops (mobility, pins, outposts, files, the bishop pair), threats and
// king safety, each on positions small enough to score by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "eval/terms.h"
#include "eval_fixture.h"

namespace {

// The scratch record after every piece loop, as the driver leaves it for the safety terms.
struct LoopResult {
    evalinfo_t info;
    scorepair_t knights[2], bishops[2], rooks[2], queens[2];
};

LoopResult run_piece_loops(const board_t *board)
{
    LoopResult r;
    evalinfo_init(board, &r.info);
    const pawn_entry_t *pe = pawn_probe(board);
    for (color_t c : {WHITE, BLACK}) r.knights[c] = evaluate_knights(board, c, &r.info, pe);
    for (color_t c : {WHITE, BLACK}) r.bishops[c] = evaluate_bishops(board, c, &r.info);
    for (color_t c : {WHITE, BLACK}) r.rooks[c] = evaluate_rooks(board, c, &r.info);
    for (color_t c : {WHITE, BLACK}) r.queens[c] = evaluate_queens(board, c, &r.info);
    return r;
}

#define EXPECT_PAIR(actual, expected, what)                                                                  \
    do {                                                                                                     \
        EXPECT_EQ(midgame_score(actual), midgame_score(expected)) << (what) << " (midgame)";                 \
        EXPECT_EQ(endgame_score(actual), endgame_score(expected)) << (what) << " (endgame)";                 \
    } while (0)

struct PieceCase {
    const char *fen;
    piecetype_t type;
    scorepair_t white; // the white loop's value, worked out from the tables
};

TEST(PieceLoops, ValuesWorkedByHand)
{
    const std::vector<PieceCase> cases = {
        // Knight pinned by b4 to e1: closed-position term and MobilityN[0], nothing else.
        {"7k/8/8/8/1b6/8/3N4/4K3 w - - 0 1", KNIGHT, S(-22, -22) + S(-52, 10)},
        // The same knight unpinned: six squares.
        {"7k/8/8/1b6/8/8/3N4/4K3 w - - 0 1", KNIGHT, S(-22, -22) + S(-16, 93)},
        // Outpost on e5 defended by d4, central: solid + centre, eight squares.
        {"7k/8/8/4N3/3P4/8/8/K7 w - - 0 1", KNIGHT, S(-22, -22) + S(25, 6) + S(14, -1) + S(-9, 85)},
        // Undefended outpost on the a-file: KnightOutpost only, four squares.
        {"7k/8/8/N7/8/8/8/K7 w - - 0 1", KNIGHT, S(-22, -22) + S(10, -15) + S(-25, 70)},
        // d7 can still chase the knight from e5 (its attack span): no outpost; c6 is no mobility.
        {"7k/3p4/8/4N3/3P4/8/8/K7 w - - 0 1", KNIGHT, S(-22, -22) + S(-11, 93)},
        // Ranks 3 and 7 are never outposts; a pawn in front shields the knight on e3.
        {"7k/4N3/8/8/8/8/8/K7 w - - 0 1", KNIGHT, S(-22, -22) + S(-16, 93)},
        {"7k/8/8/8/4P3/4N3/8/K7 w - - 0 1", KNIGHT, S(-22, -22) + S(4, 19) + S(-9, 85)},
        // Locked centre: closedness 2 (four blocked pawns); g1 sees e2, f3 and h3.
        {"7k/8/8/2pp4/2PP4/8/8/K5N1 w - - 0 1", KNIGHT, S(5, 0) + S(-32, 59)},
        // Two bishops on the same colour still make a pair: c1 sees 4 squares, e3 sees 11.
        {"4k3/8/8/8/8/4B3/8/2B1K3 w - - 0 1", BISHOP, S(24, 97) + S(-20, 31) + S(-5, 52)},
        // Open file with an enemy queen on it (13 squares, a1 is the own king's).
        {"4q2k/8/8/8/8/8/8/K3R3 w - - 0 1", ROOK, S(32, 11) + S(10, 3) + S(1, 133)},
        // Semi-open file: twelve squares.
        {"4k3/4p3/8/8/8/8/8/K3R3 w - - 0 1", ROOK, S(13, 26) + S(-3, 139)},
        // Own pawn on the file: no file term; the pawn on e2 and the king's square are not mobility.
        {"4k3/8/8/8/8/8/4P3/K3R3 w - - 0 1", ROOK, S(-30, 125)},
        // A rook pinned on the e-file keeps the file: e3-e8 count, e1 is the own king's square.
        {"4r2k/8/8/8/8/8/4R3/4K3 w - - 0 1", ROOK, S(32, 11) + S(-30, 125)},
        // A pinned queen moves along the pin diagonal only: c3 and b4 (e1 is its king's square).
        {"7k/8/8/8/1b6/8/3Q4/4K3 w - - 0 1", QUEEN, S(1, 177)},
    };
    for (const PieceCase &c : cases) {
        TestPosition pos(c.fen);
        const LoopResult r = run_piece_loops(pos.get());
        const scorepair_t by[] = {0, 0, r.knights[WHITE], r.bishops[WHITE], r.rooks[WHITE], r.queens[WHITE]};
        EXPECT_PAIR(by[c.type], c.white, c.fen);
    }
}

TEST(PieceLoops, PinnedKnightAttacksNothing)
{
    TestPosition pos("7k/8/8/8/1b6/8/3N4/4K3 w - - 0 1");
    const LoopResult r = run_piece_loops(pos.get());
    EXPECT_EQ(r.info.pieceAttacks[WHITE][KNIGHT], 0u);
    EXPECT_EQ(r.info.attacks[WHITE], PseudoMoves[KING][SQ_E1]);
    EXPECT_EQ(r.info.zoneAttackers[WHITE], 0);
}

TEST(PieceLoops, AttackRecordAndZoneTallies)
{
    // Knight f5 hits g7 and h6 of the black king's zone; the rook on e1 reaches no zone square.
    TestPosition pos("6k1/8/8/5N2/8/8/8/4R1K1 w - - 0 1");
    const LoopResult r = run_piece_loops(pos.get());
    // The zone of g8: its king moves and the squares one rank below them.
    const bitboard_t king_ring = PseudoMoves[KING][SQ_G8];
    EXPECT_EQ(r.info.zone[WHITE], king_ring | shift_down(king_ring));
    EXPECT_EQ(r.info.zoneAttackers[WHITE], 1);
    EXPECT_EQ(r.info.zoneHits[WHITE], 2);
    EXPECT_EQ(r.info.zoneWeight[WHITE], S(35, 3));
    EXPECT_EQ(r.info.pieceAttacks[WHITE][KNIGHT], PseudoMoves[KNIGHT][SQ_F5]);
    // f1 (king and rook), e3 and e7 (knight and rook) are attacked twice.
    EXPECT_EQ(r.info.doubleAttacks[WHITE], square_bb(SQ_F1) | square_bb(SQ_E3) | square_bb(SQ_E7));
    EXPECT_EQ(r.info.zoneAttackers[BLACK], 0);
}

TEST(PieceLoops, NoPiecesLeaveTheRecordAlone)
{
    TestPosition pos("4k3/pppp4/8/8/8/8/4PPPP/4K3 w - - 0 1");
    evalinfo_t before;
    evalinfo_init(pos.get(), &before);
    const LoopResult r = run_piece_loops(pos.get());
    EXPECT_EQ(memcmp(&before, &r.info, sizeof(before)), 0);
    for (color_t c : {WHITE, BLACK}) EXPECT_EQ(r.knights[c] | r.bishops[c] | r.rooks[c] | r.queens[c], 0);
}

struct ThreatCase {
    const char *fen;
    scorepair_t white;
};

TEST(Threats, CheapestAttackerOnly)
{
    const std::vector<ThreatCase> cases = {
        // Rook c4 hit by pawn b3 and knight b2: pawn only. Queen e5 hit by bishop c3 and
        // rook e1: minor only. Rook h4 hit by rook h1: nothing.
        {"k7/8/8/4q3/2r4r/1PB5/1N6/4R1KR w - - 0 1", S(22, 16) + S(37, 12)},
        {"k7/8/8/4q3/8/8/8/4R1K1 w - - 0 1", S(39, 16)},
        {"k7/8/8/8/2n5/1P6/8/6K1 w - - 0 1", S(39, 43)},
        // Pawn forks a rook and a queen; the knight's further attack on that queen adds nothing.
        {"k7/8/8/2r1q3/3P4/5N2/8/6K1 w - - 0 1", S(22, 16) + S(27, 5)},
        // A queen attacked by the king or queen, and minors attacked by pieces, earn nothing.
        {"k7/8/8/8/3n4/8/4bq2/3QK3 w - - 0 1", 0},
    };
    for (const ThreatCase &c : cases) {
        TestPosition pos(c.fen);
        const LoopResult r = run_piece_loops(pos.get());
        EXPECT_PAIR(evaluate_threats(pos.get(), WHITE, &r.info), c.white, c.fen);
    }
}

struct SafetyCase {
    const char *name;
    const char *fen;
    int attackers;
    scorepair_t weight;
    int hits;
    bitboard_t knight_attacks; // of White
    scorepair_t expected;
};

// Records filled by hand, so each case shows one step of the formula.
TEST(KingSafety, QuadraticMidgameAndGate)
{
    test_tables_init(); // the cases read the knight table
    const std::vector<SafetyCase> cases = {
        // A queen alone on two zone squares: S(46, -43) becomes S(8, 0).
        {"queen on two squares", "4k3/8/8/8/8/8/8/3QK3 w - - 0 1", 1, S(25, -2), 2, 0, S(8, 0)},
        // A sum of S(160, 32) gives S(100, 2).
        {"sum 160, 32", "4k3/8/8/8/8/8/8/3QK3 w - - 0 1", 1, S(181, 33), 0, 0, S(100, 2)},
        // A negative midgame half contributes nothing.
        {"negative", "4k3/8/8/8/8/8/8/3QK3 w - - 0 1", 1, S(0, 50), 0, 0, S(0, 3)},
        // Without a queen one attacker is not enough; two pay QueenlessAttack.
        {"one, no queen", "4k3/8/8/8/8/8/8/3RK3 w - - 0 1", 1, S(200, 0), 0, 0, 0},
        {"two, no queen", "4k3/8/8/8/8/8/8/3RK3 w - - 0 1", 2, S(200, 0), 0, 0, S(70 * 70 / 256, 0)},
        // Safe knight checks around e8: c7, f6 (a capture) and g7; d6 holds our own pawn.
        {"knight checks", "4k3/8/3P1p2/8/8/8/8/3QK3 w - - 0 1", 1, 0, 0,
         PseudoMoves[KNIGHT][SQ_E8] | square_bb(SQ_D6), S(120 * 120 / 256, 0)},
    };
    for (const SafetyCase &c : cases) {
        TestPosition pos(c.fen);
        evalinfo_t info{};
        info.zoneAttackers[WHITE] = c.attackers;
        info.zoneWeight[WHITE] = c.weight;
        info.zoneHits[WHITE] = c.hits;
        info.pieceAttacks[WHITE][KNIGHT] = c.knight_attacks;
        EXPECT_PAIR(evaluate_safety(pos.get(), WHITE, &info), c.expected, c.name);
    }
}

TEST(KingSafety, WeakSquaresAndDefendedChecks)
{
    // Black: king e8 and bishop f8 (which covers d6 and g7, and e7 together with the king).
    // White attacks the knight-check squares d6, f6, c7, g7 and d7. Weak zone squares:
    // f6 (undefended) and d7 (the king alone); safe knight checks: c7 and f6.
    TestPosition pos("4kb2/8/8/8/8/8/8/3QK3 w - - 0 1");
    evalinfo_t info{};
    evalinfo_init(pos.get(), &info);
    const bitboard_t knight_squares = PseudoMoves[KNIGHT][SQ_E8];
    const bitboard_t bishop = bishop_moves(SQ_F8, occupancy_bb(pos.get()));
    info.zoneAttackers[WHITE] = 1;
    info.pieceAttacks[WHITE][KNIGHT] = knight_squares;
    info.attacks[WHITE] |= knight_squares | square_bb(SQ_D7);
    info.doubleAttacks[BLACK] |= info.attacks[BLACK] & bishop;
    info.attacks[BLACK] |= bishop;
    // 2 x WeakKingZone + SafetyOffset + 2 x SafeKnightCheck = S(107, -35).
    EXPECT_PAIR(evaluate_safety(pos.get(), WHITE, &info), S(107 * 107 / 256, 0), "weak and safe");
}

} // namespace
