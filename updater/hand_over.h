// The hand-over to the seed-trading program tarvol: its own DBF files are
// refilled in its code page (Kamenický) and keep the structure that tarvol
// gave them; at the end of a hand-over run tarvol rebuilds its indexes.
#pragma once

#include <string>

namespace zarn {

struct UpdateAction;

// Refills "<tabulka>.dbf" of the DBF folder from the server table: every
// column but id (for adresar also without lic_vnitro), text fields converted
// by toKamenicky, the rows appended with their fields matched by name;
// columns the file lacks are dropped, fields the server lacks stay empty.
// The rows go into a byte copy of the file (its structure and header kept,
// emptied) beside it, which takes the file's place only when complete; the
// file is held exclusively meanwhile. A server error, a missing or held file
// reach the caller as they are; another updater writing into the folder
// raises ETableBusy with busyMessage; a failure while the copy is filled
// (a refused value, a full disk) raises ETableNotWritten, the file keeping
// its old content. Shows doneMessage in interactive runs.
void handOver(UpdateAction& a, const std::string& table_name);

// The seed-trading program in its folder ("tarvol.exe" on Windows, through
// ProgramFileName).
inline constexpr char kTarvolProgram[] = "tarvol";

// Starts the seed-trading program with the argument "index" in the folder
// `target_folder` (made the working folder meanwhile) and waits until it ends; the
// working folder is the same afterwards. A folder that cannot be entered or a
// program that does not start is not reported: the hand-over itself is done.
void startTarvol(const std::string& target_folder);

}  // namespace zarn
