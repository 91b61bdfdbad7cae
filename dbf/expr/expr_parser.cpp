/*
 * Keeps the expression text and turns it into tokens and a compiled stack program only after the
 * text or the function registry has changed. It then runs that program against the field source's
 * current record. Run executes the instructions in order on stack_, which Tokenize sizes to the
 * program's max_depth, and returns the bottom slot. TrySetFilter type-checks a new text and rolls
 * back to the earlier text and options when the check fails.
 */
#include "dbf/expr/expr_parser.h"

#include <span>
#include <utility>

#include "dbf/expr/functions.h"
#include "dbf/expr/operators.h"
#include "dbf/expr/tokenizer.h"
#include "dbf/expr/type_check.h"

namespace zarn {

ExprParser::ExprParser(ExprFieldSource& source) : source_(source) {
  RegisterBuiltinFunctions(&functions_);
}

void ExprParser::SetExpression(std::string_view text) {
  // An unchanged text keeps its compiled program, so setting the same filter again causes no new
  // tokenizing.
  if (text == expression_) return;
  expression_.assign(text);
  tokenized_ = false;
}

void ExprParser::Tokenize() {
  tokens_ = TokenizeExpression(expression_, source_, functions_);
  program_ = CompileExpression(tokens_, functions_, source_);
  // The stack never grows while a program runs. The compiler's depth count starts at 1 and bounds
  // every push, so stack_[0] always exists.
  stack_.resize(static_cast<std::size_t>(program_.max_depth));
  tokenized_ = true;
}

TExprValue ExprParser::Evaluate() { return Run(); }

bool ExprParser::IsTrue() { return Run().IsTrue(); }

bool ExprParser::TrySetFilter(std::string_view text, TFilterOptions options) {
  std::string previous_text = expression_;
  const TFilterOptions previous_options = options_;
  SetExpression(text);
  SetOptions(options);
  if (text.empty()) return true;
  if (!tokenized_) Tokenize();
  if (ExpressionTypeChecks(program_, *this, options_)) return true;
  SetExpression(previous_text);
  SetOptions(previous_options);
  return false;
}

void ExprParser::RegisterFunction(std::string_view name, std::uint16_t arg_count, TExprFunctionHandler handler) {
  functions_.Register(name, arg_count, std::move(handler));
  tokenized_ = false;  // a name that resolved to nothing may now be this function
}

const TExprValue& ExprParser::Run() {
  if (!tokenized_) Tokenize();
  int top = 0;  // number of values on the stack
  for (const ExprInstruction& instruction : program_.code) Execute(instruction, &top);
  return stack_[0];
}

void ExprParser::Execute(const ExprInstruction& instruction, int* top) {
  switch (instruction.op) {
    case TExprOp::kPushConstant:
      stack_[(*top)++] = program_.constants[instruction.a];
      break;
    case TExprOp::kReadField:
    case TExprOp::kReadFieldValue:
      // The flag is true only for plain field reads, which turn a null field into null. FIELD
      // reads pass false and get the kind's empty value.
      ReadExprField(source_, program_.fields[instruction.a], instruction.op == TExprOp::kReadField,
                    &stack_[(*top)++]);
      break;
    case TExprOp::kApplyOperator:
      --*top;
      // The result replaces the left operand in place, one slot below the popped right operand.
      ApplyExprOperator(&stack_[*top - 1], instruction.kind, stack_[*top], options_);
      break;
    case TExprOp::kNot: {
      TExprValue& value = stack_[*top - 1];
      if (value.kind == ekBoolean) {
        value.boolean = !value.boolean;
      } else {
        value = TExprValue::Error();
      }
      break;
    }
    case TExprOp::kCall: {
      *top -= instruction.a;
      const std::span<const TExprValue> args(stack_.data() + *top, static_cast<std::size_t>(instruction.a));
      // A handler that writes nothing, such as one refusing an argument kind, leaves the error
      // value.
      call_result_.kind = ekError;
      functions_.At(instruction.b).handler(*this, args, &call_result_);
      // The swap puts the result into the first argument's slot and keeps that slot's old storage
      // in call_result_ for the next call.
      std::swap(stack_[(*top)++], call_result_);
      break;
    }
    case TExprOp::kDropToError:
      *top -= instruction.a;
      stack_[(*top)++].kind = ekError;
      break;
  }
}

}  // namespace zarn
