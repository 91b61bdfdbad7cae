/*
 * Drives ExprParser through an in-memory ExprTestSource whose fields cover every value kind,
 * including nulls and a memo. Most tests pass tables of cases to ExpectCases. It evaluates each
 * text in a fresh parser and compares Show's rendering of the result, so each case reads as an
 * expression and its expected value. Texts are written in UTF-8, converted to Win1250 before
 * parsing, and converted back for display. Further tests cover raised float faults, tokenizing
 * once, the function registry, filter checking and nesting depth.
 */
#include "dbf/expr/expr_parser.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <cstdio>
#include <string>

#include "dbf/expr/expr_errors.h"
#include "dbf/expr/expr_test_source.h"
#include "platform/format_settings.h"
#include "platform/win1250.h"

namespace zarn {
namespace {

// A value as the cases below write it: "error", "null", "true", "int 5",
// "float 2.5", "text 'AB'", "date 45366", "time 0.5", "datetime 45366.5".
std::string Show(const TExprValue& value) {
  char number[64];
  // %.15g drops trailing zeros, so a float of 2.0 shows as "float 2".
  std::snprintf(number, sizeof number, "%.15g", value.number);
  switch (value.kind) {
    case ekError: return "error";
    case ekNull: return "null";
    case ekBoolean: return value.boolean ? "true" : "false";
    case ekInteger: return "int " + std::to_string(value.integer);
    case ekFloat: return std::string("float ") + number;
    // Texts come back in Win1250 and are converted so that the expected values can be written in
    // UTF-8.
    case ekText: return "text '" + Win1250ToUtf8(value.text) + "'";
    case ekDate: return std::string("date ") + number;
    case ekTime: return std::string("time ") + number;
    case ekDateTime: return std::string("datetime ") + number;
    default: return "kind " + std::to_string(value.kind);
  }
}

// One expression, the value it should give, and the filter options.
struct Case {
  const char* text;
  const char* expected;
  TFilterOptions options = {};
};

class ExprParserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FormatSettings() = CzechFormatSettings();
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
    source_.Add("NAZEV", ftString, TExprValue::Text("ABCD"));
    source_.Add("N_NULL", ftString, TExprValue::Null());
    source_.Add("MJ", ftString, TExprValue::Text("kg"));
    source_.Add("NC", ftFloat, TExprValue::Float(12.5));
    source_.Add("A", ftInteger, TExprValue::Integer(1));
    source_.Add("B", ftSmallint, TExprValue::Integer(2));
    source_.Add("X", ftInteger, TExprValue::Integer(5));
    source_.Add("I_NULL", ftInteger, TExprValue::Null());
    source_.Add("OK", ftBoolean, TExprValue::Boolean(true));
    source_.Add("DAT", ftDate, TExprValue::Date(EncodeDate(2024, 3, 15)));  // 45366
    source_.Add("D_NULL", ftDate, TExprValue::Null());
    source_.Add("CAS", ftTime, TExprValue::Time(0.5));
    source_.Add("DT", ftDateTime, TExprValue::DateTime(EncodeDate(2024, 3, 15) + 0.25));
    // POZN is a memo; its stored integer is never seen, because a memo field evaluates to the
    // error value.
    source_.Add("POZN", ftMemo, TExprValue::Integer(3));
  }

  std::string Eval(const std::string& utf8_text, TFilterOptions options = {}) {
    // A fresh parser is made for each case, so no compiled program or options carry over between
    // cases.
    ExprParser parser(source_);
    parser.SetExpression(Utf8ToWin1250(utf8_text));
    parser.SetOptions(options);
    return Show(parser.Evaluate());
  }

  void ExpectCases(std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(Eval(c.text, c.options), c.expected) << "expression: " << c.text;
  }

  ExprTestSource source_;
};

#define EXPECT_CASES(...) ExpectCases({__VA_ARGS__})

TEST_F(ExprParserTest, LiteralsAndFields) {
  // An unclosed quote as in 'abc still gives a text. The literal 2147483648, one past the integer
  // range, gives the error value, and so does an empty text.
  EXPECT_CASES({"42", "int 42"}, {"-42", "int -42"}, {"2.5", "float 2.5"}, {"'AB'", "text 'AB'"},
               {"'abc", "text 'abc'"}, {"true", "true"}, {"False", "false"}, {"NULL", "null"},
               {"nazev", "text 'ABCD'"}, {"NC", "float 12.5"}, {"B", "int 2"}, {"OK", "true"},
               {"DAT", "date 45366"}, {"CAS", "time 0.5"}, {"DT", "datetime 45366.25"},
               {"N_NULL", "null"}, {"I_NULL", "null"}, {"POZN", "error"}, {"POZN=3", "error"},
               {"2147483647", "int 2147483647"}, {"-2147483648", "int -2147483648"},
               {"2147483648", "error"}, {"1.2.3", "error"}, {"", "error"});
}

TEST_F(ExprParserTest, ArithmeticAndComparisons) {
  // Integer arithmetic wraps at 32 bits: 2147483647+1 gives -2147483648, and 65536*65536, which is
  // 2^32, gives 0. The / operator gives a float even for 6/3. A text next to a number is read as a
  // number; a leading space is allowed but a trailing one is not.
  EXPECT_CASES({"1+2*3", "int 7"}, {"2*3+1", "int 7"}, {"7/2", "float 3.5"}, {"6/3", "float 2"},
               {"1+1.5", "float 2.5"}, {"NC*2", "float 25"}, {"2147483647+1", "int -2147483648"},
               {"65536*65536", "int 0"}, {"1<1.5", "true"}, {"2>=2", "true"}, {"NC<=12.4", "false"},
               {"X<>5", "false"}, {"'12'=12", "true"}, {"12='12'", "true"}, {"' 12'+1", "float 13"},
               {"'1,5'=1.5", "error"}, {"'12 '=12", "error"}, {"TRUE>FALSE", "true"},
               {"TRUE AND FALSE", "false"}, {"TRUE OR FALSE", "true"}, {"TRUE XOR TRUE", "false"},
               {"TRUE+TRUE", "error"}, {"OK='T'", "error"}, {"1 AND 1", "error"}, {"'A'*2", "error"});
}

// Every operator of the expression level has the same precedence and
// associates to the left; only '*' and '/' bind tighter.
TEST_F(ExprParserTest, OneLevelOfOperators) {
  // Left association makes A=1 AND B=2 mean ((A=1) AND B)=2, and TRUE AND 2 is an error. 2=1+1
  // means (2=1)+1, which is FALSE+1. TRUE OR FALSE AND FALSE means (TRUE OR FALSE) AND FALSE,
  // which is false.
  EXPECT_CASES({"A=1 AND B=2", "error"}, {"(A=1) AND (B=2)", "true"}, {"1+1=2", "true"},
               {"2=1+1", "error"}, {"10-2-3", "int 5"}, {"TRUE OR FALSE AND FALSE", "false"},
               {"A=1 AND OK", "true"});
}

TEST_F(ExprParserTest, SignsAndNegativeLiterals) {
  // Spacing matters: X=-5 compares with the literal -5, but X = -5 is an error. (-5) fails while a
  // function's (-2.7) does not. X=5-5 is (X=5)-5, a boolean minus a number, so it needs the
  // parentheses of X=(5-5).
  EXPECT_CASES({"X=-5", "false"}, {"X>-5", "true"}, {"NC>-1.5", "true"}, {"-5+X", "int 0"},
               {"X = -5", "error"}, {"(-5)", "error"}, {"X=--5", "error"}, {"-X", "error"}, {"TRUNC(-2.7)", "float -2"},
               {"COPY('ABCDE',-3,2)", "text 'AB'"}, {"TRUNC (-2.7)", "float -2"}, {"(-2)", "error"},
               {"X-5", "int 0"}, {"X=5-5", "error"}, {"X=(5-5)", "false"});
}

TEST_F(ExprParserTest, StructureAndTrailingTokens) {
  // After the top-level expression only the end, ')' or ',' may follow, so 1=1) and 1=1, pass
  // while 1=1 2 fails. In NULL=(1 2) the literal 2 stands where ')' belongs, so the parenthesis
  // becomes the error value, and NULL compared with it is false.
  EXPECT_CASES({"X=5 FOO", "true"}, {"FOO=5", "error"}, {"(1=1", "error"}, {"1=1)", "true"},
               {"1=1,", "true"}, {"1=1 2", "error"}, {"()", "error"}, {"1=", "error"},
               {"=1", "error"}, {"1=1 ! 2", "error"}, {"1!=2", "true"}, {"X=5.5.5", "error"}, {"X=5 5.5.5", "true"},
               {"NOT (1=2)", "true"}, {"NOT X", "error"}, {"TRUE NOT FALSE", "error"},
               {"NULL=(1 2)", "false"}, {"'x'/0", "error"});
}

TEST_F(ExprParserTest, NullOperands) {
  // Comparison with null depends on the side: ''=NULL is true but N_NULL='' is false, and 1<>NULL
  // is true while 1=NULL and NULL>1 are errors.
  EXPECT_CASES({"N_NULL=NULL", "true"}, {"NAZEV=NULL", "false"}, {"NAZEV<>NULL", "true"},
               {"''=NULL", "true"}, {"''=N_NULL", "true"}, {"N_NULL=''", "false"},
               {"N_NULL<>'A'", "true"}, {"NULL=NULL", "true"}, {"NULL<>1", "true"},
               {"NULL>1", "error"}, {"1<>NULL", "true"}, {"1=NULL", "error"}, {"OK<>NULL", "true"},
               {"I_NULL+1", "error"}, {"NULL=FOO", "false"});
}

TEST_F(ExprParserTest, TextPatternEquality) {
  constexpr TFilterOptions kCase{foCaseInsensitive};
  constexpr TFilterOptions kWhole{foNoPartialCompare};
  constexpr TFilterOptions kBoth{foCaseInsensitive, foNoPartialCompare};
  // Without foNoPartialCompare the right-hand text is a pattern in which * stands for any run of
  // characters and ? for exactly one. An empty pattern matches nothing, so ''='' holds only with
  // whole-text comparison. 'B'>'a' and 'chata'>'hrad' show ordering by the Czech locale, where ch
  // sorts after h, not by byte value.
  EXPECT_CASES({"NAZEV='ABC*'", "true"}, {"'ABC'='ABC*'", "true"}, {"'xABC'='ABC*'", "false"},
               {"'abcd'='ABC*'", "false"}, {"'abcd'='ABC*'", "true", kCase},
               {"'ABC '='ABC'", "false"}, {"'XBC'='?BC'", "true"}, {"'XBC'='?B'", "false"},
               {"NAZEV=''", "false"}, {"''=''", "false"}, {"''='*'", "true"},
               {"'ABCDEF'='A*C*F'", "true"}, {"'ABCDEF'='A*D*C*'", "false"},
               {"'ABCABC'='*BC'", "true"}, {"'AB'='A*B*B'", "false"}, {"'A*B'='A*B'", "true"},
               {"'ab'='AB'", "true", kBoth}, {"'ab'='AB'", "false", kWhole}, {"'AB'='A*'", "false", kWhole},
               {"''=''", "true", kWhole}, {"'A*'<>'A*'", "false"}, {"'ABC'<>'A*'", "true"},
               {"'a'<>'A'", "true"}, {"'a'<>'A'", "false", kCase}, {"'b'>'a'", "true"},
               {"'B'>'a'", "true"}, {"'Čap'>'Cap'", "true"}, {"'chata'>'hrad'", "true"},
               {"'žluťoučký kůň'='ŽLUŤOUČKÝ*'", "true", kCase}, {"'ľubica'='Ľ*'", "true", kCase},
               {"'AB'+'CD'", "text 'ABCD'"}, {"'AB'-'CD'", "error"});
}

TEST_F(ExprParserTest, FieldFunctionSkipsTheNullTest) {
  constexpr TFilterOptions kWhole{foNoPartialCompare};
  // FIELD gives the empty value for a null field where the plain name gives null, so
  // FIELD('N_NULL')='' passes and N_NULL='' does not. A non-literal argument such as 'N'+'C' stays
  // a call and is resolved when evaluated. A value naming no field, or naming a memo, gives the
  // error value.
  EXPECT_CASES({"FIELD('N_NULL')=''", "true", kWhole}, {"N_NULL=''", "false", kWhole},
               {"FIELD('I_NULL')=0", "true"}, {"FIELD('D_NULL')", "date 0"}, {"FIELD('nc')", "float 12.5"},
               {"FIELD('N'+'C')", "float 12.5"}, {"FIELD('NIC')", "error"}, {"FIELD('POZN')", "error"},
               {"FIELD(NAZEV)", "error"}, {"FIELD(1)", "error"},
               {"(NC>=10.5) AND (FIELD('MJ')='kg')", "true"});
}

TEST_F(ExprParserTest, Functions) {
  // ROUND takes halves to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Number
  // texts follow the Czech settings, so STRTOFLOAT takes '1,5' and rejects '1.5'. Arguments may go
  // without commas, as in POS('A' 'BA'), and COPY treats a start of 0 like 1.
  EXPECT_CASES(
      {"ROUND(2.5)", "float 2"}, {"ROUND(3.5)", "float 4"}, {"ROUND(-2.5)", "float -2"}, {"ROUND(7)", "float 7"},
      {"TRUNC(-2.7)", "float -2"}, {"TRUNC(7)", "float 7"}, {"FRAC(7)", "float 0"}, {"FRAC(-2.75)", "float -0.75"},
      {"TRUNC('1')", "error"}, {"TRUNC(NULL)", "error"}, {"STRTOINT('42')", "int 42"},
      {"STRTOINT(' -7')", "int -7"}, {"STRTOINT('4x')", "error"},
      {"STRTOINT('')", "error"}, {"STRTOINT('2147483648')", "error"}, {"STRTOINT(4)", "error"},
      {"STRTOFLOAT('1,5')", "float 1.5"}, {"STRTOFLOAT('1.5')", "error"}, {"STRTOFLOAT('abc')", "error"},
      {"INTTOSTR(42)", "text '42'"}, {"INTTOSTR(2.0)", "error"}, {"FLOATTOSTR(1.5)", "text '1,5'"},
      {"FLOATTOSTR(2)", "error"}, {"FLOATTOSTR(0.1+0.2)", "text '0,3'"},
      {"FLOATTOSTR(STRTOFLOAT('1,5E20'))", "text '1,5E20'"}, {"FLOATTOSTR(0.00001)", "text '1E-5'"},
      {"UPPER('žluťoučký kůň')", "text 'ŽLUŤOUČKÝ KŮŇ'"}, {"LOWER('ŠÍLENĚ')", "text 'šíleně'"},
      {"UPPER(1)", "error"}, {"POS('',NAZEV)", "int 0"}, {"POS('A' 'BA')", "int 2"}, {"POS('C',NAZEV)", "int 3"},
      {"POSSTR('c',NAZEV)", "int 0"}, {"POSTEXT('c',NAZEV)", "int 3"}, {"POS('Z',NAZEV)", "int 0"},
      {"COPY('ABCDE',0,2)", "text 'AB'"}, {"COPY('ABCDE',4,10)", "text 'DE'"}, {"COPY('ABCDE',6,1)", "text ''"},
      {"COPY('ABCDE',2,-1)", "text ''"}, {"COPY('',1,1)", "text ''"}, {"COPY('ABCDE',2,'1')", "error"},
      {"TRIM('  a b ')", "text 'a b'"}, {"trim(NULL)", "error"});
}

TEST_F(ExprParserTest, MalformedCalls) {
  // POS('A') lacks its second argument and TRIM without '(' is no call, so both give the error
  // value, while commas between arguments stay optional.
  EXPECT_CASES({"POS('A')", "error"}, {"TRIM('a','b')", "error"}, {"TRIM 'a'", "error"}, {"TRIM", "error"},
               {"POS('A',,'BA')", "error"}, {"POS('A','BA'", "error"}, {"COPY('ABC' 1 2)", "text 'AB'"});
}

TEST_F(ExprParserTest, DatesAndTimes) {
  // Dates add as day numbers, so 45366+45366 gives 90732, yet a date plus an integer is an error.
  // Comparing a date with a text that carries a time of day is also an error.
  EXPECT_CASES({"DAT='15.3.2024'", "true"}, {"'15.3.2024'=DAT", "true"}, {"DAT>'1.1.2024'", "true"},
               {"DAT='15.3.2024 18:00'", "error"}, {"DAT='bad'", "error"}, {"DAT+DAT", "date 90732"},
               {"DAT-DAT", "date 0"}, {"DAT+1", "error"}, {"DAT<DT", "true"}, {"DAT+DT", "datetime 90732.25"},
               {"DT-DAT", "datetime 0.25"}, {"CAS='12:00'", "true"}, {"CAS+CAS", "time 1"},
               {"CAS+DAT", "error"}, {"DT='15.3.2024 6:00'", "true"}, {"DAT=NULL", "error"},
               {"DAT<>NULL", "true"}, {"D_NULL=NULL", "true"});
}

TEST_F(ExprParserTest, TextsAreCutTo255) {
  const std::string long_text(300, 'a');
  // Each text is cut to 255 characters, whether it is a 300-character literal, a 400-character
  // concatenation or a field value.
  EXPECT_EQ(Eval("'" + long_text + "'=" + "'" + long_text.substr(0, 255) + "'"), "true");
  EXPECT_EQ(Eval("COPY('" + long_text + "',1,1000)"), "text '" + long_text.substr(0, 255) + "'");
  EXPECT_EQ(Eval("'" + long_text.substr(0, 200) + "'+'" + long_text.substr(0, 200) + "'"),
            "text '" + long_text.substr(0, 255) + "'");
  source_.At("NAZEV").value = TExprValue::Of(ekText);
  source_.At("NAZEV").value.text = long_text;
  EXPECT_EQ(Eval("NAZEV"), "text '" + long_text.substr(0, 255) + "'");
}

// X/(X-X) shows that an integer division by zero raises EZeroDivide just as a float one does. 0/0,
// and TRUNC or ROUND of values this far out of range, raise EInvalidOp instead.
TEST_F(ExprParserTest, FloatFaultsRaise) {
  ExprParser parser(source_);
  const struct {
    const char* text;
    bool zero_divide;
  } cases[] = {{"1/0>0", true}, {"NC/0", true}, {"0/0", false}, {"X/(X-X)", true},
               {"TRUNC(STRTOFLOAT('1E30'))", false}, {"ROUND(STRTOFLOAT('-1E19'))", false}};
  for (const auto& c : cases) {
    parser.SetExpression(c.text);
    if (c.zero_divide) {
      EXPECT_THROW(parser.Evaluate(), EZeroDivide) << c.text;
    } else {
      EXPECT_THROW(parser.Evaluate(), EInvalidOp) << c.text;
    }
  }
  parser.SetExpression("STRTOFLOAT('1E300')*STRTOFLOAT('1E300')");
  EXPECT_THROW(parser.Evaluate(), EOverflow);
}

TEST_F(ExprParserTest, UnreadableFieldRaisesTheSourceError) {
  // Marking the field unreadable makes the source throw, and Evaluate passes that exception on.
  source_.At("NC").unreadable = true;
  ExprParser parser(source_);
  parser.SetExpression("NC>1");
  EXPECT_THROW(parser.Evaluate(), std::runtime_error);
}

// The text is tokenized once; each evaluation reads the current values.
TEST_F(ExprParserTest, TokenizesOnceAndRereadsFields) {
  ExprParser parser(source_);
  parser.SetExpression("(NC>=10.5) AND (FIELD('MJ')='kg')");
  EXPECT_TRUE(parser.IsTrue());
  // The lookup count is taken after the first evaluation. The later evaluations must not look up
  // any name again, FIELD('MJ') included.
  const int lookups = source_.lookups();
  source_.At("NC").value.number = 9;
  EXPECT_FALSE(parser.IsTrue());
  source_.At("NC").value.number = 11;
  source_.At("MJ").value.text = "t";
  EXPECT_FALSE(parser.IsTrue());
  source_.At("MJ").value.text = "kg";
  EXPECT_TRUE(parser.IsTrue());
  EXPECT_EQ(source_.lookups(), lookups);
  EXPECT_TRUE(parser.Tokenized());
  // Setting the same text again keeps the compiled program; a different text drops it until the
  // next evaluation.
  parser.SetExpression("(NC>=10.5) AND (FIELD('MJ')='kg')");
  EXPECT_TRUE(parser.Tokenized());
  parser.SetExpression("NC>20");
  EXPECT_FALSE(parser.Tokenized());
  EXPECT_FALSE(parser.IsTrue());
}

TEST_F(ExprParserTest, TokensCarryTheKindCodes) {
  ExprParser parser(source_);
  parser.SetExpression("(NC>=-1.5) AND POS('a', FOO) <> 'x'");
  parser.Tokenize();
  std::vector<int> kinds;
  for (const TExprValue& token : parser.Tokens()) kinds.push_back(token.kind);
  // There is one entry per token plus the end token; the -1.5 after >= is a single literal, at
  // index 3.
  EXPECT_EQ(kinds, (std::vector<int>{1, 6, 15, 10, 2, 17, 5, 1, 7, 3, 0, 2, 12, 7, 0}));
  EXPECT_EQ(parser.Tokens()[3].number, -1.5);
  // A function token carries its registry index in integer.
  EXPECT_EQ(parser.Tokens()[6].integer, parser.Functions().Find("POS"));
}

TEST_F(ExprParserTest, RegistryOrderAndUserFunctions) {
  ExprParser parser(source_);
  const char* names[] = {"TRUNC", "ROUND", "FRAC", "STRTOINT", "STRTOFLOAT", "INTTOSTR", "FLOATTOSTR", "UPPER",
                         "LOWER", "FIELD", "POS", "POSSTR", "POSTEXT", "COPY", "TRIM"};
  // The 15 built-ins are registered in this fixed order, so their indices are stable.
  ASSERT_EQ(parser.Functions().Size(), 15);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(parser.Functions().At(i).name, names[i]);
  parser.RegisterFunction("TWICE", 1, [](ExprParser&, std::span<const TExprValue> args, TExprValue* result) {
    if (args[0].kind == ekInteger) *result = TExprValue::Integer(2 * args[0].integer);
  });
  // A later lower-case trim does not hide the built-in TRIM, as the last case shows.
  parser.RegisterFunction("trim", 1, [](ExprParser&, std::span<const TExprValue>, TExprValue* result) {
    *result = TExprValue::Integer(-1);
  });
  parser.SetExpression("TWICE(X)+TWICE('a')");
  // TWICE writes no result for a text, so TWICE('a') is the error value, and so is the sum.
  EXPECT_EQ(Show(parser.Evaluate()), "error");
  parser.SetExpression("TWICE(X)");
  EXPECT_EQ(Show(parser.Evaluate()), "int 10");
  parser.SetExpression("TRIM(' a')");
  EXPECT_EQ(Show(parser.Evaluate()), "text 'a'");
}

TEST_F(ExprParserTest, SettingAFilterKeepsTheOldOneOnError) {
  ExprParser parser(source_);
  EXPECT_TRUE(parser.TrySetFilter("NC>10", {foCaseInsensitive}));
  // A literal that is no number, compared with a float, fails the check, so the earlier text and
  // options stay.
  EXPECT_FALSE(parser.TrySetFilter("NC>'abc'", {}));
  EXPECT_EQ(parser.Expression(), "NC>10");
  EXPECT_EQ(parser.Options(), TFilterOptions{foCaseInsensitive});
  EXPECT_TRUE(parser.IsTrue());
  // The check looks at operand kinds, not at whether the result is a boolean: NC+1 is accepted,
  // and IsTrue is then false.
  EXPECT_TRUE(parser.TrySetFilter("NC+1", {}));  // not a boolean, yet accepted
  EXPECT_FALSE(parser.IsTrue());
  EXPECT_TRUE(parser.TrySetFilter("", {}));
  EXPECT_EQ(parser.Expression(), "");
}

// Setting a filter checks its syntax and the kinds of its operands, never
// the values of the record at hand: what fails only for some data is
// accepted, and meets its data when records are tested.
TEST_F(ExprParserTest, SettingAFilterChecksSyntaxAndKindsNotData) {
  struct FilterCase {
    const char* text;
    bool accepted;
  };
  const FilterCase cases[] = {
      {"STRTOINT(MJ)>100", true},       // 'kg' is no number, another record's may be
      {"NC/(X-5)>4", true},             // X is 5 here: a division by zero for this record only
      {"X/0>1", true},                  // raises for every record, when records are tested
      {"N_NULL='a'", true},             // null here
      {"I_NULL>1", true},               // null here
      {"STRTOINT(NAZEV)+1>A", true},
      {"COPY(NAZEV,1,2)='AB'", true},
      {"DAT>'1.1.2024'", true},
      {"MJ>5", true},                   // a text field against a number is read as a number
      {"TRUNC(NC)=12", true},
      {"NOT (NC>1)", true},
      {"FIELD(MJ)='x'", true},          // a field named by the data
      {"NC>", false},                   // syntax
      {"(NC>1", false},
      {"NC>1 2", false},
      {"UNKNOWN>1", false},
      {"NC>'abc'", false},              // a literal that is no number
      {"OK+1>0", false},                // a boolean in arithmetic
      {"NOT NC", false},
      {"NOT MJ", false},
      {"POZN='x'", false},              // a memo has no value in an expression
      {"UPPER(NC)='A'", false},
      {"COPY(NC,1,2)='A'", false},
      {"CAS+DAT>0", false},             // a time and a date do not add
      {"MJ-'a'='b'", false},            // texts do not subtract
      {"FIELD('NIC')=1", false},
  };
  for (const FilterCase& c : cases) {
    // A fresh parser is made for each case, so a rejected text leaves the empty starting
    // expression in place.
    ExprParser parser(source_);
    EXPECT_EQ(parser.TrySetFilter(c.text, {}), c.accepted) << c.text;
    EXPECT_EQ(parser.Expression(), c.accepted ? c.text : "") << c.text;
  }
  ExprParser parser(source_);
  // X/0 is accepted when the filter is set and raises only once a record is tested.
  ASSERT_TRUE(parser.TrySetFilter("X/0>1", {}));
  EXPECT_THROW(parser.IsTrue(), EZeroDivide);
}

TEST_F(ExprParserTest, DeepNestingIsAnErrorNotACrash) {
  // 100000 parentheses go past kMaxExprNesting (256), so the compiler stops descending and gives
  // the error value; 100 stay below the limit and evaluate normally.
  const std::string deep = std::string(100000, '(') + "1" + std::string(100000, ')');
  EXPECT_EQ(Eval(deep), "error");
  const std::string shallow = std::string(100, '(') + "1" + std::string(100, ')');
  EXPECT_EQ(Eval(shallow), "int 1");
}

TEST(ExprOperatorTable, HoldsTheOperatorTexts) {
  EXPECT_STREQ(ExprOperatorText(ekNotEqual), "<>");
  EXPECT_STREQ(ExprOperatorText(ekXor), "XOR");
  EXPECT_STREQ(ExprOperatorText(ekDivide), "/");
  // Kinds that are no operator give the empty text.
  EXPECT_STREQ(ExprOperatorText(ekText), "");
  EXPECT_STREQ(ExprOperatorText(ekNull), "");
}

}  // namespace
}  // namespace zarn
