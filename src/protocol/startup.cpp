#include "protocol/startup.h"

#include "board/capture_gen.h"
#include "board/tables.h"
#include "eval/king_shelter.h"
#include "eval/material.h"
#include "eval/pawn_ending.h"
#include "eval/pst.h"
#include "search/history.h"

void BuildStartupTables() {
  ResetHistory();
  InitCaptureOrderScores();
  InitBitboardTables();  // ends with the hashing keys
  InitKingShelterTables();
  InitKpkBitbases();     // needs the geometry tables
  InitMaterialTable();
  InitPieceSquareTables();
}
