// Copying the current record of one dataset into the current record of
// another, of any kinds: the rule behind the memory table's
// AssignRecordValues, its row copies and the shared KopirujZaznam.
#pragma once

#include <utility>
#include <vector>

namespace zarn {

class TDataSet;
class TField;

// A source field and the target field that receives its value.
using TFieldPair = std::pair<TField*, TField*>;

// The fields a copy pairs. By name: every source field whose name the
// target has (compared without regard to case), with that target field. By
// position: for i below the smaller of the two definition counts, the source
// field named by the source's i-th definition with the target field named by
// the target's i-th definition, when both fields exist.
std::vector<TFieldPair> CopiedFieldPairs(const TDataSet& source, const TDataSet& target, bool by_name);

// True when no event of the dataset or of its fields acts on a row that is
// added to it, and every field is a plain writable data field: a bulk copy
// may then store rows without appending and posting each through the
// dataset, and nothing can tell the difference.
bool NothingWatchesNewRows(const TDataSet& dataset);

// The target must be in edit, insert or set-key state, else "Dataset not in
// edit or insert mode" is raised before anything is written. Each pair of
// CopiedFieldPairs sets the target field to the source field's value,
// passed as a Variant so that the types convert; other fields are left
// alone. The target is neither posted nor moved.
void CopyRecordValues(TDataSet& source, TDataSet& target, bool by_name);

}  // namespace zarn
