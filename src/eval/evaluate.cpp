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

bool ocb_endgame(const board_t *board)
{
    const bitboard_t bishops = board->piecetype_bb[BISHOP];
    return board->piece_count[WHITE_BISHOP] == 1 && board->piece_count[BLACK_BISHOP] == 1 &&
           popcount(bishops & DARK_SQUARES_BB) == 1;
}

template <bool Trace> score_t evaluate_impl(const board_t *board, evaltrace_t *trace)
{
    const boardstack_t *st = board->stack;

    // Known endings first: nothing of the general evaluation runs for them.
    if (const endgame_entry_t *entry = endgame_probe(board)) {
        if constexpr (Trace) trace->specialised = true;
        return entry->evaluator(board, entry->winningColor);
    }
    for (color_t strong = WHITE; strong <= BLACK; ++strong) {
        if (is_kxk_endgame(board, strong)) {
            if constexpr (Trace) trace->specialised = true;
            return eval_kxk(board, strong);
        }
    }

    evalinfo_t info;
    scorepair_t total = board->psq_score;
    const scorepair_t castling[2] = {(st->castlings & WHITE_CASTLING) ? CastlingBonus : 0,
                                     (st->castlings & BLACK_CASTLING) ? CastlingBonus : 0};
    total += castling[WHITE] - castling[BLACK];

    evalinfo_init(board, &info);
    const pawn_entry_t *pe = pawn_probe(board);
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
    for (int t = TERM_KNIGHTS; t <= TERM_SAFETY; ++t) total += terms[t][WHITE] - terms[t][BLACK];

    const scorepair_t initiative = board->side_to_move == WHITE ? Initiative : -Initiative;
    total += initiative;

    const int mg = midgame_score(total);
    const int eg = endgame_score(total);
    const int factor = scale_factor(board, score_t(eg));
    const int scaledEg = eg * factor / 128;
    const int phase = popcount(board->piecetype_bb[KNIGHT] | board->piecetype_bb[BISHOP]) +
                      2 * popcount(board->piecetype_bb[ROOK]) + 4 * popcount(board->piecetype_bb[QUEEN]);
    const int value = phase >= 24 ? mg : mg * phase / 24 + scaledEg * (24 - phase) / 24;

    if constexpr (Trace) {
        for (int t = TERM_KNIGHTS; t <= TERM_SAFETY; ++t)
            for (int c = WHITE; c <= BLACK; ++c) trace->terms[t][c] = terms[t][c];
        trace->terms[TERM_MATERIAL][WHITE] = board->psq_score;
        trace->terms[TERM_CASTLING][WHITE] = castling[WHITE];
        trace->terms[TERM_CASTLING][BLACK] = castling[BLACK];
        trace->terms[TERM_PAWNS][WHITE] = pe->value;
        trace->terms[TERM_INITIATIVE][WHITE] = initiative;
        trace->total = total;
        trace->factor = factor;
        trace->phase = phase;
    }
    // Even with every pawn promoted the value stays clear of the mate scores.
    const int bounded = std::clamp(value, -MATE_FOUND + 1, MATE_FOUND - 1);
    return score_t(board->side_to_move == WHITE ? bounded : -bounded);
}

} // namespace

void evalinfo_init(const board_t *board, evalinfo_t *info)
{
    const bitboard_t occupancy = occupancy_bb(board);
    const bitboard_t whitePawns = piece_bb(board, WHITE, PAWN);
    const bitboard_t blackPawns = piece_bb(board, BLACK, PAWN);
    const square_t whiteKing = get_king_square(board, WHITE);
    const square_t blackKing = get_king_square(board, BLACK);
    const bitboard_t whitePawnAttacks = shift_up_left(whitePawns) | shift_up_right(whitePawns);
    const bitboard_t blackPawnAttacks = shift_down_left(blackPawns) | shift_down_right(blackPawns);
    const bitboard_t whiteKingAttacks = PseudoMoves[KING][whiteKing];
    const bitboard_t blackKingAttacks = PseudoMoves[KING][blackKing];

    *info = evalinfo_t{};
    info->pieceAttacks[WHITE][PAWN] = whitePawnAttacks;
    info->pieceAttacks[BLACK][PAWN] = blackPawnAttacks;
    info->pieceAttacks[WHITE][KING] = whiteKingAttacks;
    info->pieceAttacks[BLACK][KING] = blackKingAttacks;
    info->attacks[WHITE] = whiteKingAttacks | whitePawnAttacks;
    info->attacks[BLACK] = blackKingAttacks | blackPawnAttacks;
    info->doubleAttacks[WHITE] = whiteKingAttacks & whitePawnAttacks;
    info->doubleAttacks[BLACK] = blackKingAttacks & blackPawnAttacks;

    // The zone reaches one rank further toward the attacker, where shelter pawns stand.
    info->zone[WHITE] = (blackKingAttacks | shift_down(blackKingAttacks)) & ~blackPawnAttacks;
    info->zone[BLACK] = (whiteKingAttacks | shift_up(whiteKingAttacks)) & ~whitePawnAttacks;

    // Undeveloped or blocked own pawns and squares the enemy pawns control earn no mobility.
    const bitboard_t whiteStuck = whitePawns & (RANK_2_3_BB | shift_down(occupancy));
    const bitboard_t blackStuck = blackPawns & (RANK_6_7_BB | shift_up(occupancy));
    info->mobilityArea[WHITE] = ~(whiteStuck | blackPawnAttacks | square_bb(whiteKing));
    info->mobilityArea[BLACK] = ~(blackStuck | whitePawnAttacks | square_bb(blackKing));

    const int blocked = popcount(whitePawns & shift_down(blackPawns | blackPawnAttacks)) +
                        popcount(blackPawns & shift_up(whitePawns | whitePawnAttacks));
    info->closedness = blocked / 2 < 4 ? blocked / 2 : 4;
}

int scale_factor(const board_t *board, score_t eg)
{
    const color_t strong = eg > 0 ? WHITE : BLACK;
    const color_t weak = strong ^ 1;
    const int strongMaterial = board->stack->material[strong];
    const int weakMaterial = board->stack->material[weak];
    const bitboard_t strongPawns = piece_bb(board, strong, PAWN);

    if (!strongPawns && strongMaterial - weakMaterial <= MinorDifference) {
        if (strongMaterial <= MinorDifference) return 0;
        const int factor = (strongMaterial - weakMaterial) * 8 / MinorDifference;
        return factor > 0 ? factor : 0;
    }
    if (ocb_endgame(board)) return 36 + 6 * popcount(board->color_bb[strong]);

    if (strongMaterial == RookValue && weakMaterial == RookValue && strongPawns &&
        popcount(strongPawns) <= popcount(piece_bb(board, weak, PAWN)) + 1 &&
        (!(strongPawns & KINGSIDE_BB) || !(strongPawns & QUEENSIDE_BB)) &&
        (PseudoMoves[KING][get_king_square(board, weak)] & piece_bb(board, weak, PAWN)))
        return 64;

    const int factor = 96 + 8 * popcount(strongPawns);
    return factor < 128 ? factor : 128;
}

score_t scale_endgame(const board_t *board, score_t eg)
{
    return score_t(eg * scale_factor(board, eg) / 128);
}

score_t evaluate(const board_t *board) { return evaluate_impl<false>(board, nullptr); }

score_t evaluate_trace(const board_t *board, evaltrace_t *trace)
{
    *trace = evaltrace_t{};
    return evaluate_impl<true>(board, trace);
}

char *eval_trace_format(const evaltrace_t *trace, char *buf, int size)
{
    static const char *const names[TERM_NB] = {"Material", "Castling", "Pawns",     "Knights",
                                               "Bishops",  "Rooks",    "Queens",    "Passed",
                                               "Threats",  "Safety",   "Initiative"};
    int len = 0;
    auto put = [&](const char *fmt, auto... args) {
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
        const scorepair_t net = t == TERM_CASTLING || (t >= TERM_KNIGHTS && t <= TERM_SAFETY) ? w - b : w;
        put("%-11s| %6d %6d | %6d %6d | %6d %6d\n", names[t], midgame_score(w), endgame_score(w),
            midgame_score(b), endgame_score(b), midgame_score(net), endgame_score(net));
    }
    put("Total      | mg %d, eg %d, scale %d/128, phase %d/24\n", midgame_score(trace->total),
        endgame_score(trace->total), trace->factor, trace->phase);
    return buf;
}
