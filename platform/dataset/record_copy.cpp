#include "platform/dataset/record_copy.h"

#include <algorithm>

#include "platform/dataset/dataset.h"

namespace zarn {
namespace {

// The field named by the dataset's index-th definition. Fields made from the
// definitions stand in their order, so the index-th field is tried first: a
// field whose name is exactly the definition's is the one the search by name
// would find, since no two fields of a dataset share a name in any case.
TField* FieldOfDefinition(const TDataSet& dataset, int index) {
  const std::string& name = dataset.FieldDefs()[index].Name();
  if (index < dataset.Fields().Count()) {
    TField& field = dataset.Fields()[index];
    if (field.FieldName() == name) return &field;
  }
  return dataset.FindField(name);
}

}  // namespace

std::vector<TFieldPair> CopiedFieldPairs(const TDataSet& source, const TDataSet& target, bool by_name) {
  std::vector<TFieldPair> pairs;
  if (by_name) {
    for (const auto& field : source.Fields())
      if (TField* counterpart = target.FindField(field->FieldName())) pairs.emplace_back(field.get(), counterpart);
    return pairs;
  }
  const int count = std::min(source.FieldDefs().Count(), target.FieldDefs().Count());
  for (int i = 0; i < count; ++i) {
    TField* from = FieldOfDefinition(source, i);
    TField* to = FieldOfDefinition(target, i);
    if (from && to) pairs.emplace_back(from, to);
  }
  return pairs;
}

bool NothingWatchesNewRows(const TDataSet& dataset) {
  const TDataSet& d = dataset;
  if (d.BeforeInsert || d.AfterInsert || d.OnNewRecord || d.BeforePost || d.AfterPost || d.OnPostError ||
      d.BeforeCancel || d.AfterCancel || d.BeforeScroll || d.AfterScroll || d.OnCalcFields)
    return false;
  for (const auto& field : d.Fields())
    if (field->FieldKind() != fkData || field->ReadOnly() || field->Required() || field->OnValidate || field->OnChange)
      return false;
  return true;
}

void CopyRecordValues(TDataSet& source, TDataSet& target, bool by_name) {
  target.CheckEditOrInsert();
  for (const auto& [from, to] : CopiedFieldPairs(source, target, by_name)) to->SetAsVariant(from->AsVariant());
}

}  // namespace zarn
