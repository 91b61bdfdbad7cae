/*
 * Copies the current row of a dataset into a FeeRecord, looking up each column by name. Texts and
 * dates are read as they are stored, and the three numeric columns become optional so that an
 * empty cell stays distinct from zero.
 */
#include "register/fee_record.h"

#include "platform/dataset/dataset.h"

namespace zarn {
namespace {

std::optional<double> numberOf(const TField& field) {
  // A null field becomes nullopt rather than 0, so "left empty" survives the copy.
  if (field.IsNull()) return std::nullopt;
  return field.AsFloat();
}

}  // namespace

// Each column is looked up by name on every call, so a missing column raises the dataset's error
// and no partial record is returned.
FeeRecord feeRecordFrom(const TDataSet& dataset) {
  const auto text = [&dataset](const char* name) { return dataset.FieldByName(name).AsString(); };
  const auto date = [&dataset](const char* name) { return dataset.FieldByName(name).AsDateTime(); };
  const auto number = [&dataset](const char* name) { return numberOf(dataset.FieldByName(name)); };
  FeeRecord record;
  record.id = text("id");
  record.applicant = text("zadatel");
  record.ico = text("ico");
  record.companyName = text("nazevpodni");
  record.partnerCode = text("kodpar");
  record.year = text("rok");
  record.period = text("obdobi");
  record.entryDate = date("porizeno");
  record.lot = text("partie");
  record.nomenclature = text("nomenkla");
  record.seedName = text("nazevosiva");
  record.crop = text("druh");
  record.variety = text("odruda");
  record.grade = text("stupen");
  record.cropName = text("naz_dru");
  record.varietyName = text("naz_odru");
  record.quantity = number("mnozstvi");
  record.fee = number("poplatek");
  record.sum = number("suma");
  record.note = text("poznamka");
  record.invoice = text("faktura");
  record.paymentDate = date("zaplacena");
  record.contract = text("smlouva");
  record.unit = text("mj");
  return record;
}

}  // namespace zarn
