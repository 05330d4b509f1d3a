#include "test_support.h"

#include "board/capture_gen.h"
#include "board/tables.h"
#include "eval/king_shelter.h"
#include "eval/material.h"
#include "eval/pawn_ending.h"
#include "eval/pawns.h"
#include "eval/pst.h"
#include "search/history.h"

// Runs the start-up table steps of Main once, in Main's order, without the
// banner and the input loop. Each table owner adds its step here.
void EnsureEngineInitialised() {
  static bool done = false;
  if (done) return;
  done = true;
  AllocatePawnHashTable();  // Main allocates the pawn table before anything else
  ResetHistory();  // every history entry 2048, first as in Main
  InitCaptureOrderScores();
  InitBitboardTables();  // geometry tables, then the hashing keys
  InitKingShelterTables();
  InitKpkBitbases();  // needs the geometry tables; before the first new game
  InitMaterialTable();
  InitPieceSquareTables();
}
