// SPDX-License-Identifier: GPL-3.0-or-later
// Move generators: pawn sets by shifts, piece moves by attack lookups, moves
// emitted by popping set bits in ascending order, with colour fixed at compile time.
#include "core/movegen.h"

#include <initializer_list>

namespace {

// Chosen at compile time. Outside check, GEN_CAPTURES and GEN_QUIET split the GEN_CLASSIC moves
// between them: promotions of either kind and en passant count as captures, castlings as quiet.
// GEN_EVASIONS is meant for generate_pawn_moves alone; generate would treat it as quiet.
enum gen_type_t { GEN_CLASSIC, GEN_CAPTURES, GEN_QUIET, GEN_EVASIONS };

// Index step of one pawn push: White e2 to e3 is 12 to 20, Black e7 to e6 is 52 to 44.
template <color_t Us> constexpr int Up = Us == WHITE ? 8 : -8;

// Moves to every square of b from the square offset below it.
inline extmove_t *emit_from_offset(extmove_t *list, bitboard_t b, int offset)
{
    // The origin is recovered by subtraction, so offset must be the shift that produced b: a white
    // double step landing on 28 (e4) with offset 16 came from 12 (e2).
    while (b) {
        const square_t to = bb_pop_first_sq(&b);
        (list++)->move = create_move(to - offset, to);
    }
    return list;
}

inline extmove_t *emit_from_square(extmove_t *list, square_t from, bitboard_t b)
{
    while (b) (list++)->move = create_move(from, bb_pop_first_sq(&b));
    return list;
}

inline extmove_t *emit_promotions(extmove_t *list, bitboard_t b, int offset, bool queen_only)
{
    // Each destination gives four consecutive moves, queen first, or the queen promotion alone
    // with queen_only.
    while (b) {
        const square_t to = bb_pop_first_sq(&b);
        const square_t from = to - offset;

        (list++)->move = create_promotion(from, to, QUEEN);
        if (!queen_only) {
            (list++)->move = create_promotion(from, to, ROOK);
            (list++)->move = create_promotion(from, to, BISHOP);
            (list++)->move = create_promotion(from, to, KNIGHT);
        }
    }
    return list;
}

// In check: the squares along the checking lines that a king step cannot
// escape to, since they stay attacked once the king no longer blocks them.
inline bitboard_t checking_lines(const board_t *board, square_t ksq, bitboard_t checkers)
{
    const bitboard_t *bb = board->piecetype_bb;
    // Knights and pawns check without a line, so they close no further square to the king.
    bitboard_t sliders = checkers & ~(bb[KNIGHT] | bb[PAWN]);
    bitboard_t lines = 0;

    while (sliders) {
        const square_t sq = bb_pop_first_sq(&sliders);
        // The checker's own square is taken out of the line, so that a king standing next to it
        // may still capture it. Whether the checker is protected is left to the legality test.
        lines |= LineBits[sq][ksq] ^ square_bb(sq);
    }
    return lines;
}

// Against a single checker: the squares where another piece takes it or blocks its line.
inline bitboard_t check_stoppers(square_t ksq, bitboard_t checkers)
{
    // Needs exactly one checker, as only the first is used for the line; callers return beforehand
    // on a double check. A knight or an adjacent checker leaves nothing to block, only the
    // capture.
    return between_bb(bb_first_sq(checkers), ksq) | checkers;
}

// target limits pushes and captures to the blocking and checking squares for
// evasions; the other kinds ignore it.
template <color_t Us, gen_type_t Type>
inline extmove_t *generate_pawn_moves(extmove_t *list, const board_t *board, bitboard_t target,
                                      bool queen_only)
{
    constexpr color_t Them = color_t(Us ^ 1);
    constexpr bitboard_t Rank7 = Us == WHITE ? RANK_7_BB : RANK_2_BB;
    constexpr bitboard_t Rank4 = Us == WHITE ? RANK_4_BB : RANK_5_BB;
    constexpr int up = Up<Us>;

    const bitboard_t pawns = piece_bb(board, Us, PAWN);
    // Pawns one step from the last rank are kept apart, so that no plain move to that rank is ever
    // written for them.
    const bitboard_t promoting = pawns & Rank7;
    const bitboard_t others = pawns & ~Rank7;
    const bitboard_t empty = ~occupancy_bb(board);
    // Of the evasion targets only the checker holds an enemy piece, so this leaves just its
    // capture.
    const bitboard_t enemy = Type == GEN_EVASIONS ? board->color_bb[Them] & target : board->color_bb[Them];

    if constexpr (Type != GEN_CAPTURES) {
        bitboard_t push1 = forward<Us>(others) & empty;
        // The double step is derived from push1 before target is applied, because its middle
        // square need not stop the check. With a rook on h4 checking a king on a4, e2-e4 blocks
        // although e3 is not a target. The Rank4 mask admits only pawns that started on their
        // second rank.
        bitboard_t push2 = forward<Us>(push1) & Rank4 & empty;

        if constexpr (Type == GEN_EVASIONS) {
            push1 &= target;
            push2 &= target;
        }
        list = emit_from_offset(list, push1, up);
        list = emit_from_offset(list, push2, 2 * up);
    }

    // Pushes to the last rank come after this point, so a promotion without capture belongs to
    // GEN_CAPTURES and never to GEN_QUIET.
    if constexpr (Type == GEN_QUIET) return list;

    if (promoting) {
        const bitboard_t push_target = Type == GEN_EVASIONS ? empty & target : empty;

        list = emit_promotions(list, forward<Us>(promoting) & push_target, up, queen_only);
        // Left means towards the a-file for both colours, as the offsets show: White e7 to d8 is
        // +7, Black e2 to d1 is -9. Shift and offset must change together, or the origins come out
        // wrong.
        list = emit_promotions(list, forward_left<Us>(promoting) & enemy, up - 1, queen_only);
        list = emit_promotions(list, forward_right<Us>(promoting) & enemy, up + 1, queen_only);
    }

    list = emit_from_offset(list, forward_left<Us>(others) & enemy, up - 1);
    list = emit_from_offset(list, forward_right<Us>(others) & enemy, up + 1);

    // This is the square the capturing pawn lands on; the pawn it takes stands at epsq - up. For
    // White, 44 (e6) minus 8 gives 36 (e5).
    const square_t epsq = board->stack->ep_square;

    if (epsq != SQ_NONE) {
        // In check, en passant helps when the pawn it takes is the checker, or
        // when its destination blocks the checking line (a set-up position).
        if (Type == GEN_EVASIONS && !(target & (square_bb(epsq - up) | square_bb(epsq)))) return list;

        // An enemy pawn on epsq would attack exactly the squares from which our pawns can take
        // there: d5 and f5 for e6. Up to two captures result.
        bitboard_t b = others & PawnMoves[Them][epsq];

        while (b) (list++)->move = create_en_passant(bb_pop_first_sq(&b), epsq);
    }
    return list;
}

// The pawn part of each generator.
template <color_t Us> inline extmove_t *generate_classic_pawn_moves(extmove_t *list, const board_t *board)
{
    return generate_pawn_moves<Us, GEN_CLASSIC>(list, board, 0, false);
}

template <color_t Us>
inline extmove_t *generate_pawn_capture_moves(extmove_t *list, const board_t *board, bool in_qsearch)
{
    return generate_pawn_moves<Us, GEN_CAPTURES>(list, board, 0, in_qsearch);
}

template <color_t Us> inline extmove_t *generate_quiet_pawn_moves(extmove_t *list, const board_t *board)
{
    return generate_pawn_moves<Us, GEN_QUIET>(list, board, 0, false);
}

template <color_t Us>
inline extmove_t *generate_pawn_evasion_moves(extmove_t *list, const board_t *board, bitboard_t target)
{
    return generate_pawn_moves<Us, GEN_EVASIONS>(list, board, target, false);
}

// The squares a knight, bishop, rook or queen on `from` attacks.
template <piecetype_t Pt> inline bitboard_t piece_moves(square_t from, bitboard_t occupied)
{
    if constexpr (Pt == KNIGHT)
        return PseudoMoves[KNIGHT][from];
    else if constexpr (Pt == BISHOP)
        return bishop_moves(from, occupied);
    else if constexpr (Pt == ROOK)
        return rook_moves(from, occupied);
    else
        return queen_moves(from, occupied);
}

template <piecetype_t Pt>
inline extmove_t *generate_pieces(extmove_t *list, const board_t *board, color_t us, bitboard_t target)
{
    bitboard_t b = piece_bb(board, us, Pt);
    // Both colours block a slider, and the attack set includes the first blocker met. The target
    // mask then decides whether that square may be entered, which is how captures of our own
    // pieces drop out.
    const bitboard_t occupied = occupancy_bb(board);

    while (b) {
        const square_t from = bb_pop_first_sq(&b);
        const bitboard_t moves = piece_moves<Pt>(from, occupied);
        list = emit_from_square(list, from, moves & target);
    }
    return list;
}

inline extmove_t *generate_all_pieces(extmove_t *list, const board_t *board, color_t us, bitboard_t target)
{
    // This order is part of the output: generate_quiet_checks_for repeats it to stay in step with
    // generate_quiet, so both must change together.
    list = generate_pieces<KNIGHT>(list, board, us, target);
    list = generate_pieces<BISHOP>(list, board, us, target);
    list = generate_pieces<ROOK>(list, board, us, target);
    return generate_pieces<QUEEN>(list, board, us, target);
}

template <color_t Us> inline extmove_t *generate_castling(extmove_t *list, const board_t *board, square_t ksq)
{
    const int castlings = board->stack->castlings;
    const bitboard_t occupied = occupancy_bb(board);

    // Black's two right bits sit two places above White's. The single bit also indexes
    // castling_path and castling_rook_square.
    constexpr int KingSide = WHITE_OO << (2 * Us);
    constexpr int QueenSide = WHITE_OOO << (2 * Us);

    // Only the emptiness of the path is tested here; attacked squares are left to move_is_legal.
    // The path must leave out the king and the castling rook, since both are in occupied. The move
    // is written as the king going to its own rook's square.
    if ((castlings & KingSide) && !(board->castling_path[KingSide] & occupied))
        (list++)->move = create_castling(ksq, board->castling_rook_square[KingSide]);
    if ((castlings & QueenSide) && !(board->castling_path[QueenSide] & occupied))
        (list++)->move = create_castling(ksq, board->castling_rook_square[QueenSide]);
    return list;
}

template <color_t Us, gen_type_t Type>
inline extmove_t *generate(extmove_t *list, const board_t *board, bool queen_only = false)
{
    const square_t ksq = get_king_square(board, Us);
    const bitboard_t ours = board->color_bb[Us];
    // One mask serves the knights, sliders and king. Pawns work out their own sets, since their
    // pushes and captures go to different squares.
    const bitboard_t target = Type == GEN_CLASSIC    ? ~ours
                              : Type == GEN_CAPTURES ? board->color_bb[Us ^ 1]
                                                     : ~occupancy_bb(board);

    if constexpr (Type == GEN_CLASSIC)
        list = generate_classic_pawn_moves<Us>(list, board);
    else if constexpr (Type == GEN_CAPTURES)
        list = generate_pawn_capture_moves<Us>(list, board, queen_only);
    else
        list = generate_quiet_pawn_moves<Us>(list, board);
    list = generate_all_pieces(list, board, Us, target);
    // Steps onto attacked squares are still listed; callers have to pass them through
    // move_is_legal.
    list = emit_from_square(list, ksq, PseudoMoves[KING][ksq] & target);
    if constexpr (Type != GEN_CAPTURES) list = generate_castling<Us>(list, board, ksq);
    return list;
}

// Quiet moves of one piece type that give check: onto a checking square, or,
// for a piece that blocks one of our sliders, anywhere off that line.
template <piecetype_t Pt>
inline extmove_t *generate_piece_checks(extmove_t *list, const board_t *board, color_t us, square_t eksq,
                                        bitboard_t discoverers)
{
    bitboard_t b = piece_bb(board, us, Pt);
    const bitboard_t occupied = occupancy_bb(board);
    // The squares from which a piece of this type would attack the enemy king, empty ones only, as
    // captures are not quiet.
    const bitboard_t checks = board->stack->check_squares[Pt] & ~occupied;

    while (b) {
        const square_t from = bb_pop_first_sq(&b);
        const bitboard_t moves = piece_moves<Pt>(from, occupied);

        // With our rook on e1 and their king on e8, a knight on e4 discovers check wherever it
        // goes, while a rook on e4 must leave the e-file, since moving along it keeps the line
        // blocked.
        const bitboard_t target =
            (discoverers & square_bb(from)) ? checks | (~occupied & ~LineBits[from][eksq]) : checks;
        list = emit_from_square(list, from, moves & target);
    }
    return list;
}

// The quiet moves that give check, in generate_quiet's order: onto a square
// that attacks the enemy king, or off the line a piece of ours blocks between
// one of our sliders and that king.
template <color_t Us> inline extmove_t *generate_quiet_checks_for(extmove_t *list, const board_t *board)
{
    constexpr color_t Them = color_t(Us ^ 1);
    constexpr bitboard_t Rank7 = Us == WHITE ? RANK_7_BB : RANK_2_BB;
    constexpr bitboard_t Rank4 = Us == WHITE ? RANK_4_BB : RANK_5_BB;
    constexpr int up = Up<Us>;

    const boardstack_t *st = board->stack;
    const square_t ksq = get_king_square(board, Us);
    const square_t eksq = get_king_square(board, Them);
    const bitboard_t occupied = occupancy_bb(board);
    const bitboard_t empty = ~occupied;
    // Blockers of the enemy king can be of either colour; only ours can open the line by moving
    // away.
    const bitboard_t discoverers = st->king_blockers[Them] & board->color_bb[Us];

    // A push leaves the blocked line unless the line is the king's own file.
    const bitboard_t pawns = piece_bb(board, Us, PAWN) & ~Rank7;
    // Pawns about to promote are already out, in line with generate_quiet, which leaves their
    // pushes to the capture generator.
    const bitboard_t pawn_discoverers = pawns & discoverers & ~(FILE_A_BB << file_of(eksq));
    const bitboard_t push1 = forward<Us>(pawns) & empty;
    const bitboard_t push2 = forward<Us>(push1) & Rank4 & empty;
    const bitboard_t discover1 = forward<Us>(pawn_discoverers) & empty;
    const bitboard_t discover2 = forward<Us>(discover1) & Rank4 & empty;

    // Direct and discovered checks are joined before emission, so a push that does both is listed
    // once.
    list = emit_from_offset(list, (push1 & st->check_squares[PAWN]) | discover1, up);
    list = emit_from_offset(list, (push2 & st->check_squares[PAWN]) | discover2, 2 * up);

    list = generate_piece_checks<KNIGHT>(list, board, Us, eksq, discoverers);
    list = generate_piece_checks<BISHOP>(list, board, Us, eksq, discoverers);
    list = generate_piece_checks<ROOK>(list, board, Us, eksq, discoverers);
    list = generate_piece_checks<QUEEN>(list, board, Us, eksq, discoverers);

    // The king gives check only by discovery.
    if (discoverers & square_bb(ksq))
        list = emit_from_square(list, ksq, PseudoMoves[KING][ksq] & empty & ~LineBits[ksq][eksq]);

    // Castlings are generated after everything else and then filtered in place. There are at most
    // two, so moving the last one into a rejected slot cannot disturb their order.
    extmove_t *const castlings = list;
    list = generate_castling<Us>(list, board, ksq);
    for (extmove_t *m = castlings; m < list;)
        if (move_gives_check(board, m->move))
            ++m;
        else
            *m = *--list;
    return list;
}

template <color_t Us> inline extmove_t *generate_evasions_for(extmove_t *list, const board_t *board)
{
    const square_t ksq = get_king_square(board, Us);
    const bitboard_t checkers = board->stack->checkers;

    // The checking lines must be removed here, because move_is_legal tests the destination with
    // the king still on its old square. With a rook on e8 and the king on e4, the king itself
    // would hide e3 from the rook and the step would pass.
    list = emit_from_square(
        list, ksq, PseudoMoves[KING][ksq] & ~board->color_bb[Us] & ~checking_lines(board, ksq, checkers));

    // No single capture or block answers two checkers, so only king moves remain.
    if (more_than_one(checkers)) return list;

    const bitboard_t target = check_stoppers(ksq, checkers);

    list = generate_pawn_evasion_moves<Us>(list, board, target);
    return generate_all_pieces(list, board, Us, target);
}

} // namespace

extmove_t *generate_classic(extmove_t *list, const board_t *board)
{
    return board->side_to_move == WHITE ? generate<WHITE, GEN_CLASSIC>(list, board)
                                        : generate<BLACK, GEN_CLASSIC>(list, board);
}

extmove_t *generate_captures(extmove_t *list, const board_t *board, bool in_qsearch)
{
    return board->side_to_move == WHITE ? generate<WHITE, GEN_CAPTURES>(list, board, in_qsearch)
                                        : generate<BLACK, GEN_CAPTURES>(list, board, in_qsearch);
}

extmove_t *generate_quiet(extmove_t *list, const board_t *board)
{
    return board->side_to_move == WHITE ? generate<WHITE, GEN_QUIET>(list, board)
                                        : generate<BLACK, GEN_QUIET>(list, board);
}

extmove_t *generate_quiet_checks(extmove_t *list, const board_t *board)
{
    return board->side_to_move == WHITE ? generate_quiet_checks_for<WHITE>(list, board)
                                        : generate_quiet_checks_for<BLACK>(list, board);
}

extmove_t *generate_evasions(extmove_t *list, const board_t *board)
{
    return board->side_to_move == WHITE ? generate_evasions_for<WHITE>(list, board)
                                        : generate_evasions_for<BLACK>(list, board);
}

extmove_t *generate_all(extmove_t *list, const board_t *board)
{
    const color_t us = board->side_to_move;
    // Our own pieces that shield our king. If there is even one, the loop below tests every move;
    // move_is_legal quickly accepts those of unpinned pieces.
    const bitboard_t pinned = board->stack->king_blockers[us] & board->color_bb[us];
    const square_t ksq = get_king_square(board, us);
    extmove_t *end = board->stack->checkers ? generate_evasions(list, board) : generate_classic(list, board);

    // Only moves of pinned pieces, of the king and en passant captures can be
    // illegal; a rejected move's slot takes the last move of the list.
    for (extmove_t *m = list; m < end;) {
        const move_t move = m->move;

        // On rejection m stays put, because the move brought in from the end has not been tested
        // yet. The surviving moves therefore do not keep the generators' order.
        if ((pinned || from_sq(move) == ksq || move_type(move) == EN_PASSANT) && !move_is_legal(board, move))
            *m = *--end;
        else
            ++m;
    }
    return end;
}

// Its own copy of the capture generator: the move picker then stays the only
// caller of generate_captures, which the compiler inlines there.
extmove_t *generate_legal_captures(extmove_t *list, const board_t *board)
{
    extmove_t *end = board->stack->checkers         ? generate_evasions(list, board)
                     : board->side_to_move == WHITE ? generate<WHITE, GEN_CAPTURES>(list, board)
                                                    : generate<BLACK, GEN_CAPTURES>(list, board);
    // Survivors are packed towards the front, which keeps their order, unlike the replacement in
    // generate_all. kept never overtakes m, so no unread move is overwritten. The capture test is
    // needed because evasions include quiet moves and the capture generator includes promotions by
    // a push.
    extmove_t *kept = list;
    for (extmove_t *m = list; m < end; ++m) {
        const move_t move = m->move;
        if (move_is_capture(board, move) && move_is_legal(board, move)) *kept++ = *m;
    }
    return kept;
}

namespace {

// Legal king steps among the targets, tested as generate_all tests them.
inline int count_king_moves(const board_t *board, bitboard_t targets, bitboard_t enemy)
{
    // The king stays in the occupancy during the attack test, so in check the caller must remove
    // the checking lines from targets first.
    int count = 0;
    while (targets) count += !(attackers_list(board, bb_pop_first_sq(&targets), occupancy_bb(board)) & enemy);
    return count;
}

// Destinations of one pawn, pushes and captures of enemy pieces.
template <color_t Us> inline bitboard_t single_pawn_moves(square_t sq, bitboard_t occupied, bitboard_t enemy)
{
    // Only a pawn from its second rank reaches this rank in one step, so filtering the first push
    // limits the double step just as the Rank4 mask does in the generators.
    constexpr bitboard_t Rank3 = Us == WHITE ? 0x0000000000FF0000ull : 0x0000FF0000000000ull;
    const bitboard_t push1 = forward<Us>(square_bb(sq)) & ~occupied;
    const bitboard_t push2 = forward<Us>(push1 & Rank3) & ~occupied;

    return push1 | push2 | (PawnMoves[Us][sq] & enemy);
}

// Counts what generate_all would list without writing a move: sets of
// destinations are counted with popcounts, only the king steps, castlings and
// en passant captures are examined one by one, exactly as generate_all does.
template <color_t Us> int count_legal(const board_t *board)
{
    constexpr color_t Them = color_t(Us ^ 1);
    constexpr bitboard_t Rank7 = Us == WHITE ? RANK_7_BB : RANK_2_BB;
    constexpr bitboard_t Rank4 = Us == WHITE ? RANK_4_BB : RANK_5_BB;
    constexpr int up = Up<Us>;

    const boardstack_t *st = board->stack;
    const square_t ksq = get_king_square(board, Us);
    const bitboard_t occupied = occupancy_bb(board);
    const bitboard_t ours = board->color_bb[Us];
    const bitboard_t enemy = board->color_bb[Them];
    const bitboard_t checkers = st->checkers;
    const bitboard_t *bb = board->piecetype_bb;
    int count;

    bitboard_t target;
    if (!checkers) {
        target = ~ours;
        count = count_king_moves(board, PseudoMoves[KING][ksq] & ~ours, enemy);
        for (const int right : {WHITE_OO << (2 * Us), WHITE_OOO << (2 * Us)})
            if ((st->castlings & right) && !(board->castling_path[right] & occupied))
                count += move_is_legal(board, create_castling(ksq, board->castling_rook_square[right]));
    } else {
        // Same king targets as generate_evasions_for; without the line mask, steps straight back
        // from a slider would be counted.
        count = count_king_moves(
            board, PseudoMoves[KING][ksq] & ~ours & ~checking_lines(board, ksq, checkers), enemy);
        if (more_than_one(checkers)) return count;
        target = check_stoppers(ksq, checkers);
    }

    // Pinned pieces keep to their pin line (which in check may still hold the
    // checker, when the pinner stands behind it).
    const bitboard_t pinned = st->king_blockers[Us] & ours;
    // Unpinned pieces need no legality test: any destination in target is legal for them, so
    // popcounts are enough. In check, target already holds only the capture and blocking squares.
    const bitboard_t free = ours & ~pinned;

    for (bitboard_t b = free & bb[KNIGHT]; b;)
        count += popcount(PseudoMoves[KNIGHT][bb_pop_first_sq(&b)] & target);
    // Queens are counted here and again in the rook loop; their diagonal and straight destinations
    // never overlap, so nothing is counted twice.
    for (bitboard_t b = free & (bb[BISHOP] | bb[QUEEN]); b;)
        count += popcount(bishop_moves(bb_pop_first_sq(&b), occupied) & target);
    for (bitboard_t b = free & (bb[ROOK] | bb[QUEEN]); b;)
        count += popcount(rook_moves(bb_pop_first_sq(&b), occupied) & target);

    const bitboard_t pawns = free & bb[PAWN];
    const bitboard_t empty = ~occupied;
    const bitboard_t captures = enemy & target;
    const bitboard_t push1 = forward<Us>(pawns) & empty;
    const bitboard_t push2 = forward<Us>(push1) & Rank4 & empty;
    const bitboard_t last_rank = Us == WHITE ? RANK_8_BB : RANK_1_BB;
    // The sets stay separate because two pawns may reach the same square, which a union would
    // count once.
    const bitboard_t moves_to[3] = {push1 & target, forward_left<Us>(pawns) & captures,
                                    forward_right<Us>(pawns) & captures};

    count += popcount(push2 & target);
    // A destination on the last rank stands for four promotions: a pawn on b7 that can push to b8
    // and take on a8 counts 8.
    for (const bitboard_t b : moves_to) count += popcount(b & ~last_rank) + 4 * popcount(b & last_rank);

    // Pinned knights are skipped, since no knight move stays on a line through its own square and
    // the king.
    for (bitboard_t b = pinned & ~bb[KNIGHT]; b;) {
        const square_t sq = bb_pop_first_sq(&b);
        // In check a pinned piece must satisfy both conditions, staying on its line and stopping
        // the check, hence the intersection.
        const bitboard_t line = LineBits[ksq][sq] & target;

        switch (piece_type(board->mailbox[sq])) {
        case PAWN: {
            const int n = popcount(single_pawn_moves<Us>(sq, occupied, enemy) & line);
            // With the king on d6, a pawn on e7 and a bishop on f8 pinning it, only e7xf8 stays on
            // the line: n is 1, giving four promotions.
            count += (square_bb(sq) & Rank7) ? 4 * n : n;
            break;
        }
        case BISHOP:
            count += popcount(bishop_moves(sq, occupied) & line);
            break;
        case ROOK:
            count += popcount(rook_moves(sq, occupied) & line);
            break;
        default:
            count += popcount(queen_moves(sq, occupied) & line);
            break;
        }
    }

    const square_t epsq = st->ep_square;
    // The en passant square is empty, so the captures above, masked by enemy pieces, never
    // included these. Pinned and free pawns are both tried, and move_is_legal looks at the lines
    // opened by removing two pawns.
    if (epsq != SQ_NONE && (!checkers || (target & (square_bb(epsq - up) | square_bb(epsq)))))
        for (bitboard_t b = piece_bb(board, Us, PAWN) & PawnMoves[Them][epsq]; b;)
            count += move_is_legal(board, create_en_passant(bb_pop_first_sq(&b), epsq));
    return count;
}

} // namespace

int count_legal_moves(const board_t *board)
{
    return board->side_to_move == WHITE ? count_legal<WHITE>(board) : count_legal<BLACK>(board);
}

bool move_is_pseudo_legal(const board_t *board, move_t move)
{
    const boardstack_t *st = board->stack;
    const color_t us = board->side_to_move;
    const square_t from = from_sq(move);
    const square_t to = to_sq(move);

    // Special moves are rare here: looking them up in the list is simplest.
    if (move_type(move) != NORMAL_MOVE) {
        // Castling, en passant and promotion moves must match a generated move bit for bit, which
        // also rejects malformed encodings.
        movelist_t list;
        const extmove_t *end =
            st->checkers ? generate_evasions(list.moves, board) : generate_classic(list.moves, board);

        for (const extmove_t *m = list.moves; m < end; ++m)
            if (m->move == move) return true;
        return false;
    }

    const piece_t piece = board->mailbox[from];

    // Bits 12 and 13 carry the promotion piece, so a normal move with either set is not one the
    // generators write. The last condition also refuses from equal to to, as that square holds our
    // own piece.
    if ((move & 0x3000) || piece == NO_PIECE || piece_color(piece) != us ||
        (board->color_bb[us] & square_bb(to)))
        return false;

    const bitboard_t occupied = occupancy_bb(board);

    if (piece_type(piece) == PAWN) {
        // A pawn reaches the last rank only through a promotion move, and those were handled
        // above.
        if ((RANK_1_BB | RANK_8_BB) & square_bb(to)) return false;

        const int up = us == WHITE ? 8 : -8;
        // Requires an enemy piece on the square, so a diagonal step to the empty en passant square
        // is refused unless it is encoded as en passant.
        const bool capture = (board->color_bb[us ^ 1] & PawnMoves[us][from] & square_bb(to)) != 0;
        const bool push = to == from + up && !(occupied & square_bb(to));
        // For White 12 to 28 (e2 to e4), both 20 and 28 must be empty.
        const bool double_push = to == from + 2 * up && relative_rank(us, rank_of(from)) == RANK_2 &&
                                 !(occupied & (square_bb(to) | square_bb(from + up)));

        if (!capture && !push && !double_push) return false;
    } else {
        bitboard_t attacks;

        switch (piece_type(piece)) {
        case KNIGHT:
            attacks = PseudoMoves[KNIGHT][from];
            break;
        case BISHOP:
            attacks = bishop_moves(from, occupied);
            break;
        case ROOK:
            attacks = rook_moves(from, occupied);
            break;
        case QUEEN:
            attacks = queen_moves(from, occupied);
            break;
        default:
            attacks = PseudoMoves[KING][from];
            break;
        }
        if (!(attacks & square_bb(to))) return false;
    }

    // Pins and king steps onto attacked squares are not examined outside check; move_is_legal must
    // still follow.
    if (!st->checkers) return true;

    // The king is lifted from the occupancy so that sliders see through its old square, which does
    // the work of checking_lines. Steps attacked by other pieces are refused too, although
    // generate_evasions lists them.
    if (piece_type(piece) == KING)
        return !(attackers_list(board, to, occupied ^ square_bb(from)) & board->color_bb[us ^ 1]);

    if (more_than_one(st->checkers)) return false;

    // With one checker left, another piece must capture it or land between it and the king.
    return (check_stoppers(get_king_square(board, us), st->checkers) & square_bb(to)) != 0;
}
