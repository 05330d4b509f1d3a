// The table-building steps of start-up, shared by the program and the test tools.
#pragma once

// History at 2048, capture order, geometry and keys, king shelter, the
// king-and-pawn win tables, material and square tables, in dependency order.
// The pawn table must be allocated first; nothing here needs the
// transposition table.
void BuildStartupTables();
