/*
 * Filters a table's rows by an expression. A Binding lets the expression parser find the table's
 * fields by name and read their current values, and it owns that parser. TDsDbFilter sets or
 * clears the expression, tokenizes it again when the fields change, and tests the current row
 * against it. While the expression is empty, every row passes.
 */
#include "dbf/memtable/db_filter.h"

#include "dbf/expr/expr_parser.h"
#include "dbf/expr/locale_text.h"
#include "platform/dataset/db_consts.h"
#include "platform/dataset/errors.h"
#include "platform/dataset/fields.h"

namespace zarn {
namespace {

// A clear field that is not being null-tested reads as zero in every kind, so the expression sees
// an empty text, 0 or false rather than a value left from an earlier row.
void SetEmptyValue(TExprValue* value) {
  value->text.clear();
  value->integer = 0;
  value->number = 0;
  value->boolean = false;
}

}  // namespace

// The field source over the table's field objects, and the evaluator bound
// to it.
class TDsDbFilter::Binding final : public ExprFieldSource {
 public:
  // The parser is built with this object as its field source; fields_ is declared before parser_,
  // so it is initialized first.
  explicit Binding(const TFields& fields) : fields_(fields), parser_(*this) {}

  std::optional<ExprFieldRef> FindField(std::string_view name) const override {
    for (int i = 0; i < fields_.Count(); ++i) {
      const TField& field = fields_[i];
      // Names are compared with SameTextByLocale, and the first match in field order wins. The ref
      // carries the field's pointer, its index and its type.
      if (SameTextByLocale(field.FieldName(), name)) return ExprFieldRef{&field, i, field.DataType()};
    }
    return std::nullopt;
  }

  // A clear field becomes ekNull only for a null test. Otherwise the kind already set in the value
  // picks the conversion, and any kind other than text, integer or boolean is read as a double.
  void ReadField(const ExprFieldRef& ref, bool null_test, TExprValue* value) override {
    const Variant field_value = static_cast<const TField*>(ref.field)->AsVariant();
    if (field_value.IsClear()) {
      if (null_test) value->kind = ekNull;
      else SetEmptyValue(value);
      return;
    }
    switch (value->kind) {
      case ekText: value->text = field_value.ToString(); break;
      case ekInteger: value->integer = field_value.ToInt(); break;
      case ekBoolean: value->boolean = field_value.ToBool(); break;
      default: value->number = field_value.ToDouble(); break;
    }
  }

  ExprParser& Parser() { return parser_; }

 private:
  const TFields& fields_;
  ExprParser parser_;
};

TDsDbFilter::TDsDbFilter(const TFields& fields) : binding_(std::make_unique<Binding>(fields)) {}

TDsDbFilter::~TDsDbFilter() = default;

void TDsDbFilter::ApplyFilter(std::string_view text, TFilterOptions options, bool on) {
  ExprParser& parser = binding_->Parser();
  // An empty text or on=false clears both the expression and the options, after which Passes
  // accepts every row.
  if (text.empty() || !on) {
    parser.SetExpression("");
    parser.SetOptions({});
    return;
  }
  if (!parser.TrySetFilter(text, options))
    DatabaseError(kSInvalidFilter);
}

void TDsDbFilter::FieldsChanged() {
  ExprParser& parser = binding_->Parser();
  // Only a set expression is tokenized again against the current fields.
  if (!parser.Expression().empty()) parser.Tokenize();
}

bool TDsDbFilter::Passes() {
  ExprParser& parser = binding_->Parser();
  return parser.Expression().empty() || parser.IsTrue();
}

const std::string& TDsDbFilter::Expression() const { return binding_->Parser().Expression(); }

TFilterOptions TDsDbFilter::Options() const { return binding_->Parser().Options(); }

}  // namespace zarn
