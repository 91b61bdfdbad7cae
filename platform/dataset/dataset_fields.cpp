// TDataSet: field objects, their binding to the definitions, calculated
// fields and the checks around storing a field value.
#include <cstring>

#include "platform/dataset/dataset.h"
#include "platform/dataset/db_consts.h"
#include "platform/dataset/field_buffer.h"
#include "platform/dataset/text_compare.h"

namespace zarn {
namespace {

// Strips only space characters, not tabs, from both ends; a text made only of blanks becomes
// empty.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Linear search with SameText on FullName, so nested definitions are matched by their whole path;
// nullptr when nothing matches.
const TFieldDef* FindDefByFullName(const std::vector<const TFieldDef*>& defs, std::string_view name) {
  for (const TFieldDef* def : defs)
    if (SameText(def->FullName(), name)) return def;
  return nullptr;
}

}  // namespace

// Splits on ';', trims each piece and skips empty ones, so "A; ;B;" gives the fields A and B in
// that order. Trace for "K1;K2": end is 2, "K1" is looked up and names becomes "K2"; then end is
// npos, "K2" is looked up and names becomes empty, ending the loop. Each name goes through
// FieldByName.
std::vector<TField*> TDataSet::GetFieldList(std::string_view names) const {
  std::vector<TField*> fields;
  while (!names.empty()) {
    const size_t end = names.find(';');
    const std::string_view name = TrimBlanks(names.substr(0, end));
    if (!name.empty()) fields.push_back(&FieldByName(name));
    names = end == std::string_view::npos ? std::string_view() : names.substr(end + 1);
  }
  return fields;
}

// CheckInactive runs before the field is built, so a call it rejects leaves fields_ unchanged.
TField& TDataSet::AddField(std::string name, TFieldType type, int size, TFieldKind kind) {
  CheckInactive();
  return fields_.Add(std::make_unique<TField>(*this, std::move(name), type, size, kind));
}

// Makes one data field per definition, copying read-only and required, with visibility as the
// inverse of Hidden. Only definitions with a parent set a FullName. BCD precision is raised to at
// least 15: a definition precision of 4 gives 15, and 18 stays 18.
void TDataSet::CreateFields() {
  for (const TFieldDef* def : FieldDefList()) {
    auto field = std::make_unique<TField>(*this, def->Name(), def->DataType(), def->Size());
    if (def->ParentDef()) field->SetFullName(def->FullName());
    field->SetReadOnly(def->ReadOnly());
    field->SetRequired(def->Required());
    field->SetVisible(!def->Hidden());
    if (def->DataType() == ftBCD || def->DataType() == ftFMTBcd) field->SetPrecision(std::max(def->Precision(), 15));
    fields_.Add(std::move(field));
  }
}

void TDataSet::DestroyFields() { fields_.Clear(); }

// Rebuilds calc_fields_size_ from zero on every call. Unbinding sets FieldNo to 0. A data field
// needs a definition with the same full name and exactly the same type. Any other kind gets
// FieldNo -1 and a slot in the calculated area: one flag byte followed by the value. Example: two
// such fields with data sizes 8 and 4 get offsets 0 and 9, for a total of 14.
void TDataSet::BindFields(bool binding) {
  calc_fields_size_ = 0;
  const std::vector<const TFieldDef*> defs = FieldDefList();
  for (const auto& field : fields_) {
    if (!binding) {
      field->SetFieldNo(0);
    } else if (field->FieldKind() == fkData) {
      const TFieldDef* def = FindDefByFullName(defs, field->FullName());
      if (!def) DatabaseErrorFmt(kSFieldNotFound, {field->DisplayName()});
      // The message lists the field's type first, then the definition's type.
      if (def->DataType() != field->DataType())
        DatabaseErrorFmt(kSFieldTypeMismatch,
                         {field->DisplayName(), FieldTypeName(field->DataType()), FieldTypeName(def->DataType())});
      field->SetFieldNo(def->FieldNo());
    } else {
      field->SetFieldNo(-1);
      field->SetCalcOffset(calc_fields_size_);
      calc_fields_size_ += 1 + FieldDataSize(field->DataType(), field->Size());
    }
  }
}

// Definitions are rebuilt from data fields only; a read-only field adds faReadonly to its
// definition's attributes.
void TDataSet::InitFieldDefsFromFields() {
  field_defs_.Clear();
  for (const auto& field : fields_)
    if (field->FieldKind() == fkData) {
      TFieldDef& def = field_defs_.Add(field->FieldName(), field->DataType(), field->Size(), field->Required());
      if (field->ReadOnly()) def.SetAttributes(def.Attributes() | faReadonly);
    }
  field_defs_.SetUpdated(true);
}

// --- calculated fields ---

void TDataSet::GetCalcFields(TRecordBuffer buffer) {
  // calc_fields_size_ is zero only when no field is of a non-data kind, so without a handler there
  // is nothing to fill.
  if (calc_fields_size_ == 0 && !OnCalcFields) return;
  // Both the state and calc_buffer_ are restored on the normal path and on the exception path, so
  // a throwing handler does not leave the dataset stuck in dsCalcFields.
  const TDataSetState saved = SetTempState(dsCalcFields);
  TRecordBuffer saved_buffer = calc_buffer_;
  calc_buffer_ = buffer;
  try {
    CalculateFields(buffer);
  } catch (...) {
    calc_buffer_ = saved_buffer;
    RestoreState(saved);
    throw;
  }
  calc_buffer_ = saved_buffer;
  RestoreState(saved);
}

// Lookups are filled before OnCalcFields, so the handler can read their results.
void TDataSet::CalculateFields(TRecordBuffer buffer) {
  ClearCalcFields(buffer);
  for (const auto& field : fields_)
    if (field->FieldKind() == fkLookup) CalculateLookupField(*field);
  Notify(OnCalcFields);
}

void TDataSet::CalculateLookupField(TField& field) {
  // With no lookup dataset, or an inactive one, the field keeps the value ClearCalcFields gave it.
  if (!field.LookupDataSet || !field.LookupDataSet->Active()) return;
  std::vector<Variant> keys;
  for (TField* key : GetFieldList(field.KeyFields)) keys.push_back(key->AsVariant());
  // One key field is passed as a plain value and several as an array, in the order given by
  // KeyFields.
  const Variant key_values = keys.size() == 1 ? keys.front() : Variant::Array(std::move(keys));
  SetFieldData(field, field.LookupDataSet->Lookup(field.LookupKeyFields, key_values, field.LookupResultField));
}

bool TDataSet::ReadCalcField(const char* calc_area, const TField& field, Variant& value) const {
  // A slot is one flag byte followed by the encoded value.
  const char* slot = calc_area + field.CalcOffset();
  // A zero flag means null: the method returns false and leaves value as it was.
  if (!slot[0]) return false;
  value = DecodeFieldValue(field.DataType(), field.Size(), slot + 1);
  return true;
}

void TDataSet::WriteCalcField(char* calc_area, const TField& field, const Variant& value) const {
  char* slot = calc_area + field.CalcOffset();
  // The flag marks a clear value, but the value bytes are still encoded.
  slot[0] = value.IsClear() ? 0 : 1;
  EncodeFieldValue(field.DataType(), field.Size(), value, slot + 1);
}

// --- storing values ---

void TDataSet::CheckOtherFieldWrite(const TField& field) const {
  // The listed states are the only ones in which any field may be written.
  switch (state_) {
    case dsEdit: case dsInsert: case dsSetKey: case dsCalcFields: case dsFilter: case dsNewValue: case dsInternalCalc:
      break;
    default:
      DatabaseError(kSNotEditing);
  }
  // Calculated fields may be written in every state that passed the check above.
  if (field.IsCalculated()) return;
  if (state_ == dsCalcFields || state_ == dsFilter) DatabaseError(kSNotEditing);
  // Read-only fields can still take key values in dsSetKey.
  if (field.ReadOnly() && state_ != dsSetKey) DatabaseErrorFmt(kSFieldReadOnly, {field.DisplayName()});
}

// SetAsString comes here for text that already fits the field.
void TDataSet::SetFieldText(TField& field, const std::string& text) { SetFieldData(field, Variant(text)); }

// Runs for every field written, so the link list is only looked at (in
// DataEvent) when there is a link to tell or an event to hold back.
void TDataSet::FieldChanged(TField& field) {
  // GetCalcFields runs in dsCalcFields, so a FieldChanged call made while fields are being
  // calculated returns here without another recalculation and without events.
  if (state_ == dsCalcFields || state_ == dsFilter || state_ == dsNewValue) return;
  if (field.FieldKind() == fkData || field.FieldKind() == fkInternalCalc) {
    modified_ = true;
    // Recalculation happens only in edit or insert, when auto calc is on and calculated slots
    // exist.
    if (auto_calc_fields_ && calc_fields_size_ > 0 && (state_ == dsEdit || state_ == dsInsert))
      GetCalcFields(active_buffer_);
  }
  if (disable_count_ > 0 || !links_.empty()) DataEvent(deFieldChange, &field);
  // OnChange runs last, after the links have been told.
  if (field.OnChange) field.OnChange(field);
}

}  // namespace zarn
