// SPDX-License-Identifier: GPL-3.0-or-later
// Move generation order and contents, the agreement of the five generators
// with each other and with the validation predicates, and the legality,
// pseudo-legality and gives-check cases that catch real faults.
#include <gtest/gtest.h>

#include <algorithm>

#include "position_support.h"

namespace {

const char *const StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

std::vector<move_t> generated(extmove_t *(*gen)(extmove_t *, const board_t *), const board_t *board)
{
    movelist_t list;
    return to_vector(list.moves, gen(list.moves, board));
}

std::vector<move_t> captures(const board_t *board, bool in_qsearch)
{
    movelist_t list;
    return to_vector(list.moves, generate_captures(list.moves, board, in_qsearch));
}

std::vector<move_t> sorted(std::vector<move_t> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

bool contains(const std::vector<move_t> &v, move_t m) { return std::find(v.begin(), v.end(), m) != v.end(); }

// The moves of a space-separated list in notation.
std::vector<move_t> moves_of_texts(const TestPosition &pos, const std::string &texts)
{
    std::vector<move_t> moves;
    for (size_t at = 0; at < texts.size();) {
        const size_t end = std::min(texts.find(' ', at), texts.size());
        moves.push_back(pos.move(texts.substr(at, end - at)));
        at = end + 1;
    }
    return moves;
}

// Whether playing the move leaves the mover's own king attacked.
bool leaves_king_attacked(board_t *board, move_t move)
{
    const color_t us = board->side_to_move;
    boardstack_t next;

    do_move_gc(board, move, &next, move_gives_check(board, move));
    const bool attacked =
        attackers_list(board, get_king_square(board, us), occupancy_bb(board)) & board->color_bb[us ^ 1];
    undo_move(board, move);
    return attacked;
}

// FENs of the perft file plus a few plies of a deterministic walk from each.
std::vector<std::pair<std::string, bool>> sample_positions()
{
    std::vector<std::pair<std::string, bool>> positions;
    uint64_t state = 0x9E3779B97F4A7C15ull;

    for (const perft_case_t &c : load_perft_cases()) {
        positions.emplace_back(c.fen, c.chess960);
        TestPosition walk(c.fen, c.chess960);
        for (int ply = 0; ply < 6; ++ply) {
            const std::vector<move_t> moves = legal_moves(&walk.board);
            if (moves.empty()) break;
            walk.play(moves[prng_next(&state) % moves.size()]);
            positions.emplace_back(walk.fen(), c.chess960);
        }
    }
    return positions;
}

TEST(MovegenTest, StartPositionOrder)
{
    TestPosition pos(StartFen);
    EXPECT_EQ(move_texts(legal_moves(&pos.board)),
              "a2a3 b2b3 c2c3 d2d3 e2e3 f2f3 g2g3 h2h3 a2a4 b2b4 c2c4 d2d4 e2e4 f2f4 g2g4 h2h4 "
              "b1a3 b1c3 g1f3 g1h3");
}

TEST(MovegenTest, ClassicOrderPawnsPiecesKingCastling)
{
    TestPosition pos("r3k2r/8/8/8/3pP3/8/1p6/R3K2R b KQkq e3 0 1");
    EXPECT_EQ(move_texts(generated(generate_classic, &pos.board)),
              "d4d3 b2b1q b2b1r b2b1b b2b1n b2a1q b2a1r b2a1b b2a1n d4e3 "
              "a8a1 a8a2 a8a3 a8a4 a8a5 a8a6 a8a7 a8b8 a8c8 a8d8 "
              "h8h1 h8h2 h8h3 h8h4 h8h5 h8h6 h8h7 h8f8 h8g8 "
              "e8d7 e8e7 e8f7 e8d8 e8f8 e8g8 e8c8");
}

TEST(MovegenTest, PromotionsPerGenerator)
{
    TestPosition pos("2r1k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    auto pawn_moves = [](const std::vector<move_t> &moves) {
        std::vector<move_t> out;
        for (move_t m : moves)
            if (from_sq(m) == SQ_B7) out.push_back(m);
        return out;
    };

    EXPECT_EQ(move_texts(pawn_moves(generated(generate_classic, &pos.board))),
              "b7b8q b7b8r b7b8b b7b8n b7c8q b7c8r b7c8b b7c8n");
    EXPECT_EQ(move_texts(captures(&pos.board, true)), "b7b8q b7c8q");
    EXPECT_EQ(move_texts(captures(&pos.board, false)), "b7b8q b7b8r b7b8b b7b8n b7c8q b7c8r b7c8b b7c8n");
    EXPECT_TRUE(pawn_moves(generated(generate_quiet, &pos.board)).empty());
}

TEST(MovegenTest, EvasionCases)
{
    // Double check by rook and knight: king moves only, never along the rook's rank.
    TestPosition dbl("4k3/8/8/1B6/8/3n4/8/r3K3 w - - 0 1");
    EXPECT_EQ(move_texts(generated(generate_evasions, &dbl.board)), "e1d2 e1e2 e1f2");
    EXPECT_EQ(move_texts(legal_moves(&dbl.board)), "e1d2 e1e2");

    // Single check: king first, then blocks and captures of the checker.
    TestPosition single("4k3/8/8/8/8/8/2N5/r3K3 w - - 0 1");
    EXPECT_EQ(move_texts(generated(generate_evasions, &single.board)), "e1d2 e1e2 e1f2 c2a1");

    // A pawn that checks right after its double step can be taken en passant.
    TestPosition ep("8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1");
    EXPECT_TRUE(contains(legal_moves(&ep.board), create_en_passant(SQ_E4, SQ_D3)));

    // En passant whose destination blocks the checking line (a set-up position,
    // the double step cannot have given this check).
    TestPosition block("8/8/8/1k6/3Pp3/8/8/4KQ2 b - d3 0 1");
    EXPECT_TRUE(contains(generated(generate_evasions, &block.board), create_en_passant(SQ_E4, SQ_D3)));
    EXPECT_EQ(move_texts(legal_moves(&block.board)), "b5a4 b5b4 b5a5 e4d3 b5b6 b5c6");
    EXPECT_EQ(count_legal_moves(&block.board), 6);
    // The same block, but the capture opens the rank onto the king.
    TestPosition pinned("8/8/8/8/2kPp2R/8/8/4KB2 b - d3 0 1");
    EXPECT_FALSE(contains(legal_moves(&pinned.board), create_en_passant(SQ_E4, SQ_D3)));
    EXPECT_EQ(count_legal_moves(&pinned.board), int(legal_moves(&pinned.board).size()));

    // En passant that cannot help against a discovered check is not generated.
    TestPosition discovered("8/8/7k/8/3Pp3/8/8/2B1K3 b - d3 0 1");
    EXPECT_FALSE(contains(generated(generate_evasions, &discovered.board), create_en_passant(SQ_E4, SQ_D3)));
}

TEST(MovegenTest, EnPassantAlongTheRankIsPseudoLegalButNotLegal)
{
    TestPosition pos("8/8/8/KPp4r/8/8/8/4k3 w - c6 0 1");
    const move_t ep = create_en_passant(SQ_B5, SQ_C6);

    EXPECT_TRUE(contains(generated(generate_classic, &pos.board), ep));
    EXPECT_TRUE(move_is_pseudo_legal(&pos.board, ep));
    EXPECT_FALSE(move_is_legal(&pos.board, ep));
    EXPECT_FALSE(contains(legal_moves(&pos.board), ep));
}

TEST(MovegenTest, GenerateAllRefillsRemovedSlotsFromTheEnd)
{
    // The pinned knight's moves are removed, each slot taking the then-last move.
    TestPosition pos("4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1");
    std::vector<move_t> expected = generated(generate_classic, &pos.board);

    for (size_t i = 0; i < expected.size();)
        if (!move_is_legal(&pos.board, expected[i])) {
            expected[i] = expected.back();
            expected.pop_back();
        } else
            ++i;
    EXPECT_EQ(legal_moves(&pos.board), expected);
    for (move_t m : expected) EXPECT_NE(from_sq(m), SQ_E2) << "a pinned knight has no legal move";

    // A pinned rook moves along the pin line, up to taking the pinner.
    TestPosition rook("4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1");
    std::vector<move_t> rook_moves;
    for (move_t m : legal_moves(&rook.board))
        if (from_sq(m) == SQ_E2) rook_moves.push_back(m);
    EXPECT_EQ(move_texts(sorted(rook_moves)), "e2e3 e2e4 e2e5 e2e6 e2e7");
}

TEST(MovegenTest, GeneratorsAgreeWithEachOtherAndWithTheValidators)
{
    for (const auto &[sample_fen, chess960] : sample_positions()) {
        TestPosition pos(sample_fen, chess960);
        const board_t *b = &pos.board;
        const std::string fen = pos.fen();
        const bool in_check = b->stack->checkers != 0;
        const std::vector<move_t> pseudo = generated(in_check ? generate_evasions : generate_classic, b);
        const std::vector<move_t> legal = legal_moves(b);

        // generate_all keeps exactly the pseudo-legal moves that leave the king
        // safe (castling, which must also not pass attacked squares, has its own cases).
        std::vector<move_t> safe, legal_plain;
        for (move_t m : pseudo) {
            if (move_type(m) == CASTLING) continue;
            if (!leaves_king_attacked(&pos.board, m)) safe.push_back(m);
            EXPECT_EQ(move_is_legal(b, m), contains(safe, m)) << move_to_str(m, false) << " in " << fen;
        }
        for (move_t m : legal)
            if (move_type(m) != CASTLING) legal_plain.push_back(m);
        EXPECT_EQ(sorted(legal_plain), sorted(safe)) << fen;
        EXPECT_EQ(count_legal_moves(b), int(legal.size())) << fen;

        if (!in_check) {
            // Captures and quiet moves split the classic list.
            std::vector<move_t> both = captures(b, false);
            const std::vector<move_t> quiet = generated(generate_quiet, b);
            both.insert(both.end(), quiet.begin(), quiet.end());
            EXPECT_EQ(sorted(both), sorted(pseudo)) << fen;

            std::vector<move_t> queen_only;
            for (move_t m : captures(b, false))
                if (move_type(m) != PROMOTION || promotion_type(m) == QUEEN) queen_only.push_back(m);
            EXPECT_EQ(captures(b, true), queen_only) << fen;
        }

        // Every normal move value: pseudo-legal iff generated, except that in
        // check the king's pseudo-legal steps are only its safe ones.
        for (move_t m = 0; m < 4096; ++m) {
            const bool listed = contains(pseudo, m);
            const bool king_step = in_check && listed && from_sq(m) == get_king_square(b, b->side_to_move);
            const bool expected = listed && (!king_step || move_is_legal(b, m));
            ASSERT_EQ(move_is_pseudo_legal(b, m), expected) << move_to_str(m, false) << " in " << fen;
        }
    }
}

// The quiet moves that leave the other side in check, found by playing them.
std::vector<move_t> quiet_moves_that_check(board_t *board)
{
    std::vector<move_t> checks;
    for (move_t m : generated(generate_quiet, board)) {
        boardstack_t next;
        do_move_gc(board, m, &next, move_gives_check(board, m));
        if (board->stack->checkers) checks.push_back(m);
        undo_move(board, m);
    }
    return checks;
}

TEST(MovegenTest, QuietChecksAreTheCheckingQuietMovesInOrder)
{
    struct quiet_checks_case_t {
        const char *fen;
        const char *checks;
    };
    // Discoverers of every kind, pieces that stay on their line, and checks by castling.
    const quiet_checks_case_t cases[] = {
        // A knight in front of a rook checks from every square it goes to.
        {"4k3/8/8/8/4N3/8/8/4R1K1 w - - 0 1", "e4d2 e4f2 e4c3 e4g3 e4c5 e4g5 e4d6 e4f6"},
        // Pawn pushes off a bishop's line, one and two squares; a push up the king's file stays behind.
        {"8/8/7k/8/8/8/3P4/2B1K3 w - - 0 1", "d2d3 d2d4"},
        {"4k3/8/8/8/8/8/4P3/4RK2 w - - 0 1", ""},
        {"8/8/8/3k4/8/4P3/8/4K3 w - - 0 1", "e3e4"},
        // A rook in front of a bishop checks from every square it goes to.
        {"7k/8/8/8/8/2R5/8/B3K3 w - - 0 1",
         "c3c1 c3c2 c3a3 c3b3 c3d3 c3e3 c3f3 c3g3 c3h3 c3c4 c3c5 c3c6 c3c7 c3c8"},
        // The king uncovers a rook by stepping off the file, but not along it.
        {"4k3/8/8/8/8/8/4K3/4R3 w - - 0 1", "e2d1 e2f1 e2d2 e2f2 e2d3 e2f3"},
        {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "h1h8 h1f1 e1g1"},
        {"4r1k1/8/8/8/4n3/8/8/4K3 b - - 0 1", "e4d2 e4f2 e4c3 e4g3 e4c5 e4g5 e4d6 e4f6"},
    };
    for (const quiet_checks_case_t &c : cases) {
        TestPosition pos(c.fen);
        const std::vector<move_t> checks = generated(generate_quiet_checks, &pos.board);
        EXPECT_EQ(checks, quiet_moves_that_check(&pos.board)) << c.fen;
        EXPECT_EQ(move_texts(sorted(checks)), move_texts(sorted(moves_of_texts(pos, c.checks)))) << c.fen;
    }

    for (const auto &[sample_fen, chess960] : sample_positions()) {
        TestPosition pos(sample_fen, chess960);
        if (pos.board.stack->checkers) continue;
        EXPECT_EQ(generated(generate_quiet_checks, &pos.board), quiet_moves_that_check(&pos.board))
            << pos.fen();
    }
}

TEST(MovegenTest, PseudoLegalityOfSpecialMoveValues)
{
    // Every 16-bit value in a position with castling, en passant and
    // promotions of both kinds on hand.
    for (const char *fen :
         {"r3k2r/1P6/8/3pP3/8/8/6p1/R3K2R w KQkq d6 0 1", "r3k2r/1P6/8/3pP3/8/8/6p1/R3K2R b KQkq - 0 1"}) {
        TestPosition pos(fen);
        const std::vector<move_t> pseudo = generated(generate_classic, &pos.board);

        for (move_t m = 0; m < 65536; ++m)
            ASSERT_EQ(move_is_pseudo_legal(&pos.board, m), contains(pseudo, m)) << m << " in " << fen;
    }
}

TEST(MovegenTest, PseudoLegalityRejectsWhatCannotBePlayedHere)
{
    TestPosition pos("4k3/1P6/8/8/8/1n1p4/P2P4/RB2K3 w - - 0 1");
    const board_t *b = &pos.board;

    EXPECT_FALSE(move_is_pseudo_legal(b, NO_MOVE));
    EXPECT_FALSE(move_is_pseudo_legal(b, NULL_MOVE));
    EXPECT_FALSE(move_is_pseudo_legal(b, create_move(SQ_E4, SQ_E5))) << "empty origin";
    EXPECT_FALSE(move_is_pseudo_legal(b, create_move(SQ_E8, SQ_E7))) << "opponent's piece";
    EXPECT_FALSE(move_is_pseudo_legal(b, create_move(SQ_A2, SQ_A3) | 0x1000))
        << "promotion bits on a normal move";
    EXPECT_FALSE(move_is_pseudo_legal(b, create_move(SQ_B7, SQ_B8))) << "push to the last rank";
    EXPECT_FALSE(move_is_pseudo_legal(b, create_move(SQ_D2, SQ_D4))) << "double push through a piece";
    EXPECT_FALSE(move_is_pseudo_legal(b, create_move(SQ_B1, SQ_E4))) << "bishop through a piece";
    EXPECT_FALSE(move_is_pseudo_legal(b, create_move(SQ_A1, SQ_B1))) << "onto an own piece";
    EXPECT_TRUE(move_is_pseudo_legal(b, create_move(SQ_A2, SQ_A4)));
    EXPECT_TRUE(move_is_pseudo_legal(b, create_move(SQ_A2, SQ_B3)));
    EXPECT_TRUE(move_is_pseudo_legal(b, create_move(SQ_B1, SQ_C2)));

    // In check from the rook: king steps only onto squares safe with the king
    // lifted, other pieces only to block or capture.
    TestPosition check("4k3/8/8/8/8/8/3PN3/r3K3 w - - 0 1");
    EXPECT_FALSE(move_is_pseudo_legal(&check.board, create_move(SQ_E1, SQ_F1)))
        << "stays on the checking rank";
    EXPECT_TRUE(move_is_pseudo_legal(&check.board, create_move(SQ_E1, SQ_F2)));
    EXPECT_TRUE(move_is_pseudo_legal(&check.board, create_move(SQ_E2, SQ_C1))) << "blocks";
    EXPECT_FALSE(move_is_pseudo_legal(&check.board, create_move(SQ_E2, SQ_G3))) << "ignores the check";
    EXPECT_FALSE(move_is_pseudo_legal(&check.board, create_move(SQ_D2, SQ_D3))) << "ignores the check";
}

TEST(MovegenTest, CastlingLegality)
{
    struct castling_case_t {
        const char *fen;
        bool chess960;
        move_t move;
        bool legal;
    };
    const castling_case_t cases[] = {
        // Through an attacked square, and with only the rook's path attacked.
        {"5r1k/8/8/8/8/8/8/R3K2R w KQ - 0 1", false, create_castling(SQ_E1, SQ_H1), false},
        {"5r1k/8/8/8/8/8/8/R3K2R w KQ - 0 1", false, create_castling(SQ_E1, SQ_A1), true},
        {"1r2k3/8/8/8/8/8/8/R3K3 w Q - 0 1", false, create_castling(SQ_E1, SQ_A1), true},
        {"2r1k3/8/8/8/8/8/8/R3K3 w Q - 0 1", false, create_castling(SQ_E1, SQ_A1), false},
        // The castling rook shields the king's square from a queen, with Chess960
        // squares in either mode.
        {"4k3/8/8/8/8/8/8/qRK5 w B - 0 1", true, create_castling(SQ_C1, SQ_B1), false},
        {"4k3/8/8/8/8/8/8/qRK5 w B - 0 1", false, create_castling(SQ_C1, SQ_B1), false},
        {"4k3/8/8/8/8/8/8/1RK5 w B - 0 1", true, create_castling(SQ_C1, SQ_B1), true},
        {"4k3/8/8/8/8/8/8/1RK5 w B - 0 1", false, create_castling(SQ_C1, SQ_B1), true},
        {"4k3/8/8/8/8/8/8/qR4KR w KQ - 0 1", false, create_castling(SQ_G1, SQ_B1), false},
        {"4k3/8/8/8/8/8/8/qR4KR w KQ - 0 1", true, create_castling(SQ_G1, SQ_B1), false},
        {"4k3/8/8/8/8/8/8/qR4KR w KQ - 0 1", false, create_castling(SQ_G1, SQ_H1), true},
        {"4k3/8/8/8/8/8/8/1R4KR w KQ - 0 1", false, create_castling(SQ_G1, SQ_B1), true},
        {"1r4k1/8/8/8/8/8/8/4K3 b q - 0 1", false, create_castling(SQ_G8, SQ_B8), true},
        {"Qr4k1/8/8/8/8/8/8/4K3 b q - 0 1", false, create_castling(SQ_G8, SQ_B8), false},
        // Chess960: king already on its destination, rook crossing an attacked square.
        {"5r1k/8/8/8/8/8/8/R5KR w HA - 0 1", true, create_castling(SQ_G1, SQ_H1), true},
        // Chess960: the king's one step is attacked; only the rook's destination is.
        {"2r1k3/8/8/8/8/8/8/RK6 w A - 0 1", true, create_castling(SQ_B1, SQ_A1), false},
        {"3rk3/8/8/8/8/8/8/RK6 w A - 0 1", true, create_castling(SQ_B1, SQ_A1), true},
    };
    for (const castling_case_t &c : cases) {
        TestPosition pos(c.fen, c.chess960);
        ASSERT_TRUE(move_is_pseudo_legal(&pos.board, c.move)) << c.fen;
        EXPECT_EQ(move_is_legal(&pos.board, c.move), c.legal) << c.fen;
        EXPECT_EQ(contains(legal_moves(&pos.board), c.move), c.legal) << c.fen;
    }
}

TEST(MovegenTest, GivesCheckCases)
{
    struct check_case_t {
        const char *fen;
        const char *move;
        bool check;
    };
    const check_case_t cases[] = {
        {"4k3/8/8/8/4N3/8/8/4R1K1 w - - 0 1", "e4c3", true},  // discovered
        {"4k3/8/8/8/8/4N3/8/4R1K1 w - - 0 1", "e1e2", false}, // still behind the knight
        {"8/8/8/k2pP2R/8/8/8/4K3 w - d6 0 1", "e5d6", true},  // en passant opens the rank
        {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", true},     // castled rook on the king's file
        {"3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", true},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", false},
        {"8/1P1k4/8/8/8/8/8/4K3 w - - 0 1", "b7b8n", true}, // knight under-promotion
        {"8/1P1k4/8/8/8/8/8/4K3 w - - 0 1", "b7b8q", false},
        {"3k4/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8r", true}, // rook promotion along the back rank
        {"4k3/8/8/8/8/8/8/4K1N1 w - - 0 1", "g1f3", false},
    };
    for (const check_case_t &c : cases) {
        TestPosition pos(c.fen);
        const move_t move = str_to_move(&pos.board, c.move);
        ASSERT_NE(move, NO_MOVE) << c.move;
        EXPECT_EQ(move_gives_check(&pos.board, move), c.check) << c.move << " in " << c.fen;
    }
}

} // namespace
