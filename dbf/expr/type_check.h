// The check a filter text passes before it is set: its syntax and the kinds
// of its operands, never the data of a record. The compiled program is run
// over sample values of each kind instead of field values, so that a text
// which is wrong for every record (a missing operand, a boolean added to a
// number, a memo field in a comparison) is refused, while one that fails
// only for some data (a division by a field that may be zero, STRTOINT of a
// text field) is accepted and meets its data when records are tested.
#pragma once

#include "dbf/expr/compiler.h"
#include "platform/dataset/filter_options.h"

namespace zarn {

class ExprParser;

// True when `program` can give a value other than the error value for some
// record. Function calls go through the registry of `parser`, with sample
// arguments.
bool ExpressionTypeChecks(const ExprProgram& program, ExprParser& parser, TFilterOptions options);

}  // namespace zarn
