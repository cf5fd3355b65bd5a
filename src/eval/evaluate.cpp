// SPDX-License-Identifier: GPL-3.0-or-later
// The evaluation driver: endgame hooks, the scratch record, the term steps in
// their fixed order, the endgame scale factor and the phase blend.
#include "eval/evaluate.h"

#include <algorithm>
#include <cstdio>

#include "core/board.h"
#include "core/psq.h"
#include "eval/endgame.h"
#include "eval/pawns.h"
#include "eval/terms.h"

namespace {

constexpr int MinorDifference = BishopMgScore; // below a bishop's worth extra material rarely wins
constexpr int RookValue = RookMgScore;

// True with one bishop a side on opposite colours: of the two, exactly one stands on a dark
// square. Other pieces may still be on the board.
bool ocb_endgame(const board_t *board)
{
    const bitboard_t bishops = board->piecetype_bb[BISHOP];
    return board->piece_count[WHITE_BISHOP] == 1 && board->piece_count[BLACK_BISHOP] == 1 &&
           popcount(bishops & DARK_SQUARES_BB) == 1;
}

// Sums everything as White minus Black and turns to the side to move only in the last line. With
// Trace false the trace branches are not compiled, so trace may then be null.
template <bool Trace> score_t evaluate_impl(const board_t *board, evaltrace_t *trace)
{
    const boardstack_t *st = board->stack;

    // Known endings first: nothing of the general evaluation runs for them.
    if (const endgame_entry_t *entry = endgame_probe(board)) {
        if constexpr (Trace) trace->specialised = true;
        return entry->evaluator(board, entry->winningColor);
    }
    // Runs after the table probe, so a registered ending such as KBNvK keeps its own evaluator.
    // KRvK has no entry and is caught here.
    for (color_t strong = WHITE; strong <= BLACK; ++strong) {
        if (is_kxk_endgame(board, strong)) {
            if constexpr (Trace) trace->specialised = true;
            return eval_kxk(board, strong);
        }
    }

    evalinfo_t info;
    // A scorepair_t carries the midgame and endgame halves together, so one addition updates both.
    scorepair_t total = board->psq_score;
    const scorepair_t castling[2] = {(st->castlings & WHITE_CASTLING) ? CastlingBonus : 0,
                                     (st->castlings & BLACK_CASTLING) ? CastlingBonus : 0};
    total += castling[WHITE] - castling[BLACK];

    // Must come before the terms: they all share info or the pawn entry, which are filled here.
    const pawn_entry_t *pe = evalinfo_init(board, &info);
    total += pe->value;

    // Every term is computed for White and then for Black, in this order.
    scorepair_t terms[TERM_NB][2];
    terms[TERM_KNIGHTS][WHITE] = evaluate_knights(board, WHITE, &info, pe);
    terms[TERM_KNIGHTS][BLACK] = evaluate_knights(board, BLACK, &info, pe);
    terms[TERM_BISHOPS][WHITE] = evaluate_bishops(board, WHITE, &info);
    terms[TERM_BISHOPS][BLACK] = evaluate_bishops(board, BLACK, &info);
    terms[TERM_ROOKS][WHITE] = evaluate_rooks(board, WHITE, &info);
    terms[TERM_ROOKS][BLACK] = evaluate_rooks(board, BLACK, &info);
    terms[TERM_QUEENS][WHITE] = evaluate_queens(board, WHITE, &info);
    terms[TERM_QUEENS][BLACK] = evaluate_queens(board, BLACK, &info);
    terms[TERM_PASSED][WHITE] = evaluate_passed_pos(board, WHITE, pe);
    terms[TERM_PASSED][BLACK] = evaluate_passed_pos(board, BLACK, pe);
    terms[TERM_THREATS][WHITE] = evaluate_threats(board, WHITE, &info);
    terms[TERM_THREATS][BLACK] = evaluate_threats(board, BLACK, &info);
    terms[TERM_SAFETY][WHITE] = evaluate_safety(board, WHITE, &info);
    terms[TERM_SAFETY][BLACK] = evaluate_safety(board, BLACK, &info);
    // Relies on the enum keeping knights to safety contiguous. The other rows of terms are never
    // set and must not be read.
    for (int t = TERM_KNIGHTS; t <= TERM_SAFETY; ++t) total += terms[t][WHITE] - terms[t][BLACK];

    const scorepair_t initiative = board->side_to_move == WHITE ? Initiative : -Initiative;
    total += initiative;

    const int mg = midgame_score(total);
    const int eg = endgame_score(total);
    // The sign of eg picks the side whose winning chances are judged, so every term and the
    // initiative must already be in total.
    const int factor = scale_factor(board, score_t(eg));
    const int scaled_eg = eg * factor / 128;
    const int *count = board->piece_count;
    // The starting set gives 24: eight minor pieces, four rooks counting 2 and two queens counting
    // 4.
    const int phase = count[WHITE_KNIGHT] + count[BLACK_KNIGHT] + count[WHITE_BISHOP] + count[BLACK_BISHOP] +
                      2 * (count[WHITE_ROOK] + count[BLACK_ROOK]) +
                      4 * (count[WHITE_QUEEN] + count[BLACK_QUEEN]);
    // Promotions can lift the phase above 24, where the endgame weight would turn negative, so mg
    // stands alone there. With phase 6, mg 100 and scaled_eg 40 the blend is 25 + 30 = 55.
    const int value = phase >= 24 ? mg : mg * phase / 24 + scaled_eg * (24 - phase) / 24;

    if constexpr (Trace) {
        for (int t = TERM_KNIGHTS; t <= TERM_SAFETY; ++t)
            for (int c = WHITE; c <= BLACK; ++c) trace->terms[t][c] = terms[t][c];
        // Material, pawns and initiative are already net values, so they go in the White slot and
        // Black's stays zero. eval_trace_format relies on this.
        trace->terms[TERM_MATERIAL][WHITE] = board->psq_score;
        trace->terms[TERM_CASTLING][WHITE] = castling[WHITE];
        trace->terms[TERM_CASTLING][BLACK] = castling[BLACK];
        trace->terms[TERM_PAWNS][WHITE] = pe->value;
        trace->terms[TERM_INITIATIVE][WHITE] = initiative;
        trace->total = total;
        trace->factor = factor;
        trace->phase = phase;
    }
    // Even with every pawn promoted the value stays clear of the table wins and the mates.
    const int bounded = std::clamp(value, -TbWinFound + 1, TbWinFound - 1);
    return score_t(board->side_to_move == WHITE ? bounded : -bounded);
}

} // namespace

// Resets the record and seeds it with pawn and king attacks, which need no occupancy. The returned
// pawn entry also supplies the pawn score and feeds the knight and passed pawn terms.
const pawn_entry_t *evalinfo_init(const board_t *board, evalinfo_t *info)
{
    const bitboard_t occupancy = occupancy_bb(board);
    const bitboard_t white_pawns = piece_bb(board, WHITE, PAWN);
    const bitboard_t black_pawns = piece_bb(board, BLACK, PAWN);
    const square_t white_king = get_king_square(board, WHITE);
    const square_t black_king = get_king_square(board, BLACK);
    const bitboard_t white_pawn_attacks = shift_up_left(white_pawns) | shift_up_right(white_pawns);
    const bitboard_t black_pawn_attacks = shift_down_left(black_pawns) | shift_down_right(black_pawns);
    const bitboard_t white_king_attacks = PseudoMoves[KING][white_king];
    const bitboard_t black_king_attacks = PseudoMoves[KING][black_king];

    *info = evalinfo_t{};
    info->pieceAttacks[WHITE][PAWN] = white_pawn_attacks;
    info->pieceAttacks[BLACK][PAWN] = black_pawn_attacks;
    info->pieceAttacks[WHITE][KING] = white_king_attacks;
    info->pieceAttacks[BLACK][KING] = black_king_attacks;
    info->attacks[WHITE] = white_king_attacks | white_pawn_attacks;
    info->attacks[BLACK] = black_king_attacks | black_pawn_attacks;
    // Only squares covered by both king and pawns count here; a square attacked by two pawns is
    // not marked as double.
    info->doubleAttacks[WHITE] = white_king_attacks & white_pawn_attacks;
    info->doubleAttacks[BLACK] = black_king_attacks & black_pawn_attacks;

    // The zone reaches one rank further toward the attacker, where shelter pawns stand.
    info->zone[WHITE] = (black_king_attacks | shift_down(black_king_attacks)) & ~black_pawn_attacks;
    // Zones are indexed by the attacker, so this one surrounds the white king. A king on g1 gives
    // f1, h1, f2, g2, h2 and f3, g3, h3; a white pawn on g2 then removes f3 and h3.
    info->zone[BLACK] = (white_king_attacks | shift_up(white_king_attacks)) & ~white_pawn_attacks;

    // Undeveloped or blocked own pawns and squares the enemy pawns control earn no mobility.
    const bitboard_t white_stuck = white_pawns & (RANK_2_3_BB | shift_down(occupancy));
    // Shifting the occupancy up marks the square behind each blocker from Black's side: a piece on
    // e4 makes a black pawn on e5 stuck.
    const bitboard_t black_stuck = black_pawns & (RANK_6_7_BB | shift_up(occupancy));
    info->mobilityArea[WHITE] = ~(white_stuck | black_pawn_attacks | square_bb(white_king));
    info->mobilityArea[BLACK] = ~(black_stuck | white_pawn_attacks | square_bb(black_king));

    // Closedness depends on the pawns alone and comes with their cache entry.
    const pawn_entry_t *pe = pawn_probe(board);
    info->closedness = pe->closedness;
    return pe;
}

// Returns the share of eg to keep, in 128ths. eg must be from White's point of view; the first
// matching case wins.
int scale_factor(const board_t *board, score_t eg)
{
    // A zero eg counts Black as strong, which is harmless where the factor only multiplies eg.
    const color_t strong = eg > 0 ? WHITE : BLACK;
    const color_t weak = strong ^ 1;
    const int strong_material = board->stack->material[strong];
    const int weak_material = board->stack->material[weak];
    const bitboard_t strong_pawns = piece_bb(board, strong, PAWN);

    if (!strong_pawns && strong_material - weak_material <= MinorDifference) {
        if (strong_material <= MinorDifference) return 0;
        // Without pawns, a lead of exactly MinorDifference keeps 8/128 of the score. The side
        // favoured by eg can be behind in material, hence the floor at zero.
        const int factor = (strong_material - weak_material) * 8 / MinorDifference;
        return factor > 0 ? factor : 0;
    }
    // The count includes king and bishop: with two pawns besides, the factor is 36 + 6 * 4 = 60.
    if (ocb_endgame(board)) return 36 + 6 * popcount(board->color_bb[strong]);

    // Rook against rook is halved when the strong side is at most one pawn up, its pawns all stand
    // on one wing and the weak king touches a pawn of its own.
    if (strong_material == RookValue && weak_material == RookValue && strong_pawns &&
        popcount(strong_pawns) <= popcount(piece_bb(board, weak, PAWN)) + 1 &&
        (!(strong_pawns & KINGSIDE_BB) || !(strong_pawns & QUEENSIDE_BB)) &&
        (PseudoMoves[KING][get_king_square(board, weak)] & piece_bb(board, weak, PAWN)))
        return 64;

    // No pawns give 96, two give 112, and four or more reach the full 128.
    const int factor = 96 + 8 * board->piece_count[create_piece(strong, PAWN)];
    return factor < 128 ? factor : 128;
}

score_t scale_endgame(const board_t *board, score_t eg)
{
    // Division truncates toward zero, so scores of either sign shrink alike.
    return score_t(eg * scale_factor(board, eg) / 128);
}

score_t evaluate(const board_t *board) { return evaluate_impl<false>(board, nullptr); }

score_t evaluate_trace(const board_t *board, evaltrace_t *trace)
{
    *trace = evaltrace_t{};
    // The record is cleared first because a specialised ending sets nothing but its flag.
    return evaluate_impl<true>(board, trace);
}

// Writes the table into buf and returns it. size must be at least 1, as the terminator is stored
// unconditionally.
char *eval_trace_format(const evaltrace_t *trace, char *buf, int size)
{
    // Indexed by term number, so the order must match the enum.
    static const char *const names[TERM_NB] = {"Material", "Castling", "Pawns",     "Knights",
                                               "Bishops",  "Rooks",    "Queens",    "Passed",
                                               "Threats",  "Safety",   "Initiative"};
    int len = 0;
    auto put = [&](const char *fmt, auto... args) {
        // snprintf returns the length it wanted, so len may pass size after a cut. The test then
        // drops later lines and keeps size - len from wrapping.
        if (len < size) len += snprintf(buf + len, size_t(size - len), fmt, args...);
    };

    buf[0] = '\0';
    if (trace->specialised) {
        put("%s", "Specialised endgame evaluator\n");
        return buf;
    }
    put("%-11s| %6s %6s | %6s %6s | %6s %6s\n", "Term", "W mg", "W eg", "B mg", "B eg", "mg", "eg");
    for (int t = 0; t < TERM_NB; ++t) {
        const scorepair_t w = trace->terms[t][WHITE];
        const scorepair_t b = trace->terms[t][BLACK];
        // Only castling and the knights to safety rows hold separate values for each side; the
        // rest are net already.
        const scorepair_t net = t == TERM_CASTLING || (t >= TERM_KNIGHTS && t <= TERM_SAFETY) ? w - b : w;
        put("%-11s| %6d %6d | %6d %6d | %6d %6d\n", names[t], midgame_score(w), endgame_score(w),
            midgame_score(b), endgame_score(b), midgame_score(net), endgame_score(net));
    }
    // The totals are shown before scaling and blending, so they need not match the value evaluate
    // returns.
    put("Total      | mg %d, eg %d, scale %d/128, phase %d/24\n", midgame_score(trace->total),
        endgame_score(trace->total), trace->factor, trace->phase);
    return buf;
}
