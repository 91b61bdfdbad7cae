// ExprParser: the evaluator of the filter expression language, bound to
// one field source. It keeps an expression text, tokenizes and compiles it
// once, and evaluates it against the source's current record as often as it
// is asked. TDsDbParser binds it to a DBF table handle; a memory table binds
// it to its field objects.
//
//   ExprParser parser(source);
//   parser.SetExpression("(FIELD('ICO')='12345678') AND (NC>=10.5)");
//   parser.SetOptions({foCaseInsensitive});
//   if (parser.IsTrue()) ...
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/expr/compiler.h"
#include "dbf/expr/expr_value.h"
#include "dbf/expr/field_source.h"
#include "platform/dataset/filter_options.h"
#include "dbf/expr/function_registry.h"

namespace zarn {

class ExprParser {
 public:
  // Binds the evaluator to `source`, which must outlive it, and registers
  // the built-in functions.
  explicit ExprParser(ExprFieldSource& source);
  ExprParser(const ExprParser&) = delete;
  ExprParser& operator=(const ExprParser&) = delete;
  virtual ~ExprParser() = default;

  // Stores the text; a text different from the stored one is tokenized again
  // at the next evaluation.
  void SetExpression(std::string_view text);
  const std::string& Expression() const { return expression_; }

  void SetOptions(TFilterOptions options) { options_ = options; }
  TFilterOptions Options() const { return options_; }

  // Rebuilds the token list and its compiled form from the text, resolving
  // names against the field source as it is now. Call it again after the
  // source's fields have changed.
  void Tokenize();
  bool Tokenized() const { return tokenized_; }
  const std::vector<TExprValue>& Tokens() const { return tokens_; }

  // Evaluates the expression against the current record of the field
  // source, tokenizing first when needed. A malformed or ill-typed
  // expression gives the error value. Raises EZeroDivide, EInvalidOp or
  // EOverflow for a failed float operation, and the source's own error when
  // a field cannot be read.
  TExprValue Evaluate();
  // True when Evaluate() gives the boolean true: the record passes a filter.
  bool IsTrue();

  // The apply step of a filter: takes `text` and `options` when the text's
  // syntax and operand kinds can give a value other than the error value
  // (ExpressionTypeChecks); no record is read, so an error that only some
  // data causes is met when records are tested, not here. Otherwise keeps
  // the previous text and options and returns false. An empty text always
  // succeeds and means no filter.
  bool TrySetFilter(std::string_view text, TFilterOptions options);

  // Appends a function to the registry; a later entry never hides an
  // earlier one of the same name.
  void RegisterFunction(std::string_view name, std::uint16_t arg_count, TExprFunctionHandler handler);
  const ExprFunctionRegistry& Functions() const { return functions_; }

  ExprFieldSource& FieldSource() { return source_; }

 private:
  // Runs the compiled program; the result is the bottom stack slot.
  const TExprValue& Run();
  void Execute(const ExprInstruction& instruction, int* top);

  ExprFieldSource& source_;
  std::vector<TExprValue> tokens_;
  ExprProgram program_;
  std::vector<TExprValue> stack_;
  TExprValue call_result_;
  std::string expression_;
  ExprFunctionRegistry functions_;
  bool tokenized_ = false;
  TFilterOptions options_;
};

}  // namespace zarn
