// The constant tables of the start-up, built in their fixed order.
#pragma once

// Attack tables, piece-square scores, keys and cuckoo tables, the KPK bitbase
// and the endgame table: each is built from the ones before it. Read-only
// afterwards, by every thread.
void init_tables(void);
