// FeeRecord: one licence-fee record as a save writes it to the server table
// zarnzada, the columns of the insert with the values the record form holds.
// Texts are Windows-1250 bytes, as everywhere inside the programs.
#pragma once

#include <optional>
#include <string>

#include "platform/datetime.h"

namespace zarn {

class TDataSet;

struct FeeRecord {
  // The server's id of the row the record was read from, as text: the row an
  // edit replaces and "Zrušit" deletes. A new record carries the id of the
  // record it was copied from, which its save never uses.
  std::string id;
  std::string applicant;      // zadatel
  std::string ico;            // ico
  std::string companyName;    // nazevpodni
  std::string partnerCode;    // kodpar
  std::string year;           // rok
  std::string period;         // obdobi
  TDateTime entryDate = 0;    // porizeno; 0 while empty
  std::string lot;            // partie
  std::string nomenclature;   // nomenkla
  std::string seedName;       // nazevosiva
  std::string crop;           // druh
  std::string variety;        // odruda
  std::string grade;          // stupen
  std::string cropName;       // naz_dru
  std::string varietyName;    // naz_odru
  // mnozstvi, poplatek, suma; nullopt while left empty.
  std::optional<double> quantity;
  std::optional<double> fee;
  std::optional<double> sum;
  std::string note;           // poznamka
  std::string invoice;        // faktura
  TDateTime paymentDate = 0;  // zaplacena; 0 while empty
  std::string contract;       // smlouva
  std::string unit;           // mj
};

// The record in the current row of `dataset` (the edit buffer zarnzada.dbf),
// read by the column names above; raises the dataset's error when one is
// missing.
FeeRecord feeRecordFrom(const TDataSet& dataset);

}  // namespace zarn
