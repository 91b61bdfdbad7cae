#include "dbf/expr/type_check.h"

#include <span>
#include <vector>

#include "dbf/expr/expr_parser.h"
#include "dbf/expr/operators.h"

namespace zarn {
namespace {

// What the check knows of one stack slot. `constant` values were computed
// from literals alone and are what every record gives; other values are a
// sample of their kind. An `open` slot has a kind that depends on the data.
struct Slot {
  TExprValue value;
  bool constant = false;
  bool open = false;
};

// A sample of each value kind that a field can give. The text sample reads
// as a number, so that a text field compared with a number or passed to
// STRTOINT checks as a number would.
TExprValue SampleOfKind(TExprKind kind) {
  switch (kind) {
    case ekText: return TExprValue::Text("1");
    case ekInteger: return TExprValue::Integer(1);
    case ekFloat: return TExprValue::Float(1);
    case ekBoolean: return TExprValue::Boolean(true);
    case ekDate: return TExprValue::Date(1);
    case ekTime: return TExprValue::Time(0.5);
    case ekDateTime: return TExprValue::DateTime(1.5);
    default: return TExprValue::Error();
  }
}

bool IsDataText(const Slot& slot) { return slot.value.kind == ekText && !slot.constant; }

bool IsNumberOrMoment(TExprKind kind) {
  return kind == ekInteger || kind == ekFloat || kind == ekDate || kind == ekTime || kind == ekDateTime;
}

// True when an error of an operator may come from the data: a text of the
// data read as a number, date or time.
bool DataMayFailOperator(const Slot& left, const Slot& right) {
  return (IsDataText(left) && IsNumberOrMoment(right.value.kind)) ||
         (IsDataText(right) && IsNumberOrMoment(left.value.kind));
}

// True when an error of a function may come from the data: any text
// argument of the data (STRTOINT of a text field, FIELD of a name).
bool DataMayFailCall(std::span<const Slot> arguments) {
  for (const Slot& argument : arguments)
    if (IsDataText(argument)) return true;
  return false;
}

// The slot that an operation on `operands` gives when `compute` (which may
// raise) turns their values into a result. A raise depends on the data, as
// does an error when data_may_fail: the slot is open then.
template <typename Compute>
Slot Combine(std::span<const Slot> operands, bool data_may_fail, Compute compute) {
  Slot slot;
  slot.constant = true;
  for (const Slot& operand : operands) {
    if (operand.open) return Slot{{}, false, true};
    slot.constant = slot.constant && operand.constant;
  }
  try {
    compute(&slot.value);
  } catch (...) {
    return Slot{{}, false, true};
  }
  if (slot.value.IsError() && data_may_fail) return Slot{{}, false, true};
  return slot;
}

}  // namespace

bool ExpressionTypeChecks(const ExprProgram& program, ExprParser& parser, TFilterOptions options) {
  std::vector<Slot> stack;
  for (const ExprInstruction& instruction : program.code) {
    switch (instruction.op) {
      case TExprOp::kPushConstant:
        stack.push_back({program.constants[instruction.a], true, false});
        break;
      case TExprOp::kReadField:
      case TExprOp::kReadFieldValue: {
        const TExprKind kind = ExprKindOfFieldType(program.fields[instruction.a].type);
        // A field without a value kind is the error value for every record.
        stack.push_back({SampleOfKind(kind), kind == ekError, false});
        break;
      }
      case TExprOp::kApplyOperator: {
        const Slot right = stack.back();
        stack.pop_back();
        const Slot operands[] = {stack.back(), right};
        stack.back() = Combine(operands, DataMayFailOperator(operands[0], operands[1]), [&](TExprValue* result) {
          *result = operands[0].value;
          ApplyExprOperator(result, instruction.kind, operands[1].value, options);
        });
        break;
      }
      case TExprOp::kNot: {
        const Slot operand[] = {stack.back()};
        stack.back() = Combine(operand, false, [&](TExprValue* result) {
          if (operand[0].value.kind == ekBoolean) *result = TExprValue::Boolean(!operand[0].value.boolean);
        });
        break;
      }
      case TExprOp::kCall: {
        const std::vector<Slot> arguments(stack.end() - instruction.a, stack.end());
        stack.resize(stack.size() - static_cast<size_t>(instruction.a));
        std::vector<TExprValue> values;
        for (const Slot& argument : arguments) values.push_back(argument.value);
        stack.push_back(Combine(arguments, DataMayFailCall(arguments), [&](TExprValue* result) {
          parser.Functions().At(instruction.b).handler(parser, values, result);
        }));
        break;
      }
      case TExprOp::kDropToError:
        stack.resize(stack.size() - static_cast<size_t>(instruction.a));
        stack.push_back({TExprValue::Error(), true, false});
        break;
    }
  }
  return !stack.empty() && (stack.front().open || !stack.front().value.IsError());
}

}  // namespace zarn
