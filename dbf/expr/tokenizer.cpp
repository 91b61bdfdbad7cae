/*
 * Splits an expression text into tokens in one left-to-right pass. Run calls ReadToken until the
 * cursor passes the end of the text, and each call consumes at least one character, dispatching on
 * that character to punctuation, a text, a number or a name. A sign is never a token of its own:
 * the '-' case only sets negative_number_ and steps over the sign, and the ReadNumber that the
 * next digit starts consumes the flag. Names are resolved against the field source and the
 * function registry as they are read, so the token list carries field references and registry
 * indexes rather than names.
 */
#include "dbf/expr/tokenizer.h"

#include <cstdint>
#include <utility>

#include "dbf/expr/locale_text.h"
#include "dbf/expr/number_text.h"

namespace zarn {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool StartsName(char c) { return IsLetter(c) || c == '_' || c == '$'; }
bool ContinuesName(char c) { return StartsName(c) || IsDigit(c); }

class Tokenizer {
 public:
  Tokenizer(std::string_view text, const ExprFieldSource& fields, const ExprFunctionRegistry& functions)
      : text_(text), fields_(fields), functions_(functions) {}

  // A Tokenizer runs only once, because Run moves tokens_ out; TokenizeExpression therefore builds
  // a fresh one for each call.
  std::vector<TExprValue> Run() {
    while (pos_ < text_.size()) ReadToken();
    tokens_.push_back(TExprValue::Of(ekEnd));
    return std::move(tokens_);
  }

 private:
  // Reads past the end as '\0', which matches no case, so a lookahead such as the one after a
  // final '<' needs no bound check.
  char At(std::size_t i) const { return i < text_.size() ? text_[i] : '\0'; }

  // The '-' at the cursor is a sign when it opens the text, follows a
  // comparison character, or opens a function argument (directly after the
  // '(' of a call, or after a ',') so that TRUNC(-2.7) reads a negative
  // literal while (-2.7) stays a minus without a left operand.
  bool IsSignHere() const {
    if (pos_ == 0) return true;
    // This is the raw preceding character, blanks included, so "= -2" with a blank before the sign
    // gives a minus token and not a negative literal.
    const char before = text_[pos_ - 1];
    if (before == '<' || before == '=' || before == '>' || before == ',') return true;
    const std::size_t n = tokens_.size();
    // After a '(' the last token is that paren, so tokens_[n - 2] is what came before it, and only
    // a function token there makes the '(' open a call.
    return before == '(' && n >= 2 && tokens_[n - 2].kind == ekFunction;
  }

  void Emit(TExprKind kind, std::size_t length) {
    tokens_.push_back(TExprValue::Of(kind));
    pos_ += length;
  }

  void ReadToken() {
    const char c = text_[pos_];
    switch (c) {
      case '(': return Emit(ekLeftParen, 1);
      case ')': return Emit(ekRightParen, 1);
      case ',': return Emit(ekComma, 1);
      case '*': return Emit(ekTimes, 1);
      case '/': return Emit(ekDivide, 1);
      case '+': return Emit(ekPlus, 1);
      case '=': return Emit(ekEqual, 1);
      case '<':
        if (At(pos_ + 1) == '=') return Emit(ekLessEqual, 2);
        if (At(pos_ + 1) == '>') return Emit(ekNotEqual, 2);
        return Emit(ekLess, 1);
      case '>':
        if (At(pos_ + 1) == '=') return Emit(ekGreaterEqual, 2);
        return Emit(ekGreater, 1);
      case '!':
        if (At(pos_ + 1) == '=') return Emit(ekNotEqual, 2);
        return Emit(ekInvalid, 1);
      case '-':
        // A sign glued to digits belongs to the number read next.
        if (IsSignHere() && IsDigit(At(pos_ + 1))) {
          negative_number_ = true;
          // Only the '-' is consumed; the next ReadToken sees the digit and calls ReadNumber,
          // which takes the flag.
          ++pos_;
          return;
        }
        return Emit(ekMinus, 1);
      case '\'':
        return ReadText();
      default:
        if (IsDigit(c)) return ReadNumber();
        if (StartsName(c)) return ReadName();
        // A '.' with no digit before it also lands here and is skipped.
        ++pos_;  // blanks, control characters and everything else
    }
  }

  void ReadNumber() {
    // The exchange clears the flag, so the sign applies to this number only.
    const bool negative = std::exchange(negative_number_, false);
    const std::size_t start = pos_;
    bool has_point = false;
    while (IsDigit(At(pos_)) || At(pos_) == '.') has_point |= text_[pos_++] == '.';
    const std::string_view digits = text_.substr(start, pos_ - start);
    tokens_.push_back(has_point ? FloatLiteral(digits, negative) : IntegerLiteral(digits, negative));
  }

  static TExprValue FloatLiteral(std::string_view digits, bool negative) {
    const std::optional<double> value = ReadPointNumber(digits);
    if (!value) return TExprValue::Of(ekEnd);
    return TExprValue::Float(negative ? -*value : *value);
  }

  static TExprValue IntegerLiteral(std::string_view digits, bool negative) {
    std::int64_t value = 0;
    for (char d : digits) {
      value = value * 10 + (d - '0');
      // The bound is checked after each digit, so value never exceeds 21474836489 and the int64
      // cannot overflow. The bound allows 2147483648 so that "-2147483648" negates to INT32_MIN; a
      // positive 2147483648 is refused by the second check.
      if (value > 2147483648LL) return TExprValue::Of(ekEnd);
    }
    if (negative) value = -value;
    if (value > 2147483647LL) return TExprValue::Of(ekEnd);
    return TExprValue::Integer(static_cast<std::int32_t>(value));
  }

  void ReadText() {
    const std::size_t start = pos_ + 1;
    std::size_t end = text_.find('\'', start);
    // With no closing quote the text runs to the end, and pos_ lands one past the size, which
    // stops Run. There is no escape: "'it''s'" gives the two texts "it" and "s".
    if (end == std::string_view::npos) end = text_.size();
    tokens_.push_back(TExprValue::Text(text_.substr(start, end - start)));
    pos_ = end + 1;
  }

  void ReadName() {
    const std::size_t start = pos_;
    while (ContinuesName(At(pos_))) ++pos_;
    tokens_.push_back(ResolveName(text_.substr(start, pos_ - start)));
  }

  TExprValue ResolveName(std::string_view name) const {
    if (SameTextByLocale(name, "TRUE")) return TExprValue::Boolean(true);
    if (SameTextByLocale(name, "FALSE")) return TExprValue::Boolean(false);
    if (SameTextByLocale(name, "NULL")) return TExprValue::Null();
    for (TExprKind keyword : {ekAnd, ekOr, ekXor, ekNot}) {
      if (SameTextByLocale(name, ExprOperatorText(keyword))) return TExprValue::Of(keyword);
    }
    // Fields are tried before functions, so a field named like a function hides that function.
    if (std::optional<ExprFieldRef> field = fields_.FindField(name)) {
      TExprValue token = TExprValue::Of(ekField);
      token.field = *field;
      return token;
    }
    const int function = functions_.Find(name);
    if (function >= 0) {
      TExprValue token = TExprValue::Of(ekFunction);
      // The token carries the function's registry index in its integer member.
      token.integer = function;
      return token;
    }
    return TExprValue::Of(ekEnd);
  }

  std::string_view text_;
  const ExprFieldSource& fields_;
  const ExprFunctionRegistry& functions_;
  std::size_t pos_ = 0;
  bool negative_number_ = false;  // a sign was read right before the digits
  std::vector<TExprValue> tokens_;
};

}  // namespace

std::vector<TExprValue> TokenizeExpression(std::string_view text, const ExprFieldSource& fields,
                                           const ExprFunctionRegistry& functions) {
  return Tokenizer(text, fields, functions).Run();
}

}  // namespace zarn
