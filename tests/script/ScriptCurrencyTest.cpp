// Currency is fixed-point with four decimals, as in Pascal: a 64-bit integer
// of ten-thousandths, exact in sums and in products with integers.
#include "ScriptTestSupport.h"

namespace {
class ScriptCurrency : public ::testing::Test {
protected:
    ScriptSeparators sep;
};

const ScriptCase kArithmetic[] = {
    {"0.1 + 0.2 is 0.3",
     "var R: String; a, b, c: Currency; begin a := 0.1; b := 0.2; c := a + b;\n"
     "R := BoolToStr(a + b = 0.3, True) + ' ' + BoolToStr(c = 0.3, True) + ' ' + BoolToStr((a + b) * 3 = 0.9, True); end.",
     "True True True"},
    {"a third stored keeps four decimals, times three is 0.9999",
     "var R: String; c: Currency; begin c := 1 / 3; R := CurrToStr(c) + ' ' + CurrToStr(c * 3); end.",
     "0.3333 0.9999"},
    {"a Currency divided and stored again",
     "var R: String; c: Currency; begin c := 1; c := c / 3; R := CurrToStr(c); end.",
     "0.3333"},
    {"assignment rounds to four decimals",
     "var R: String; c: Currency; begin c := 2.71828; R := CurrToStr(c); c := -0.00015; R := R + ' ' + CurrToStr(c); end.",
     "2.7183 -0.0002"},
    {"products with integers are exact",
     "var R: String; c: Currency; i: Integer; begin c := 12.5; i := 3;\n"
     "R := CurrToStr(c * i) + ' ' + CurrToStr(c - i) + ' ' + CurrToStr(-c); c := 0.0001; R := R + ' ' + CurrToStr(c * 3); end.",
     "37.5 9.5 -12.5 0.0003"},
    {"a product of two Currency values rounds half to even",
     "var R: String; c, d: Currency; begin d := 0.5; c := 0.0003; R := CurrToStr(c * d); c := 0.0001; R := R + ' ' + CurrToStr(c * d);\n"
     "c := 1.2345; d := 1.1111; R := R + ' ' + CurrToStr(c * d); end.",
     "0.0002 0 1.3717"},
    {"a Currency divided by a Currency is a float",
     "var R: String; c, d: Currency; begin c := 10; d := 3; R := FloatToStr(c / d); end.",
     "3.33333333333333"},
    {"a Currency with a float is a float",
     "var R: String; c: Currency; begin c := 1.5; R := FloatToStr(c + 0.25); end.",
     "1.75"},
    {"comparisons",
     "var R: String; c: Currency; begin c := 12.5;\n"
     "R := BoolToStr(c > 12.4999, True) + BoolToStr(c < 13, True) + BoolToStr(c = 12.5, True) + BoolToStr(c <> 12.5001, True); end.",
     "TrueTrueTrueTrue"},
    {"Round and Trunc of a Currency",
     "var R: String; c: Currency; begin c := -2.7; R := IntToStr(Trunc(c)) + ' ' + IntToStr(Round(c));\n"
     "c := 2.5; R := R + ' ' + IntToStr(Round(c)); c := 3.5; R := R + ' ' + IntToStr(Round(c)); end.",
     "-2 -3 2 4"},
    {"Round, Trunc and Abs of a Currency past a double's digits",
     "var R: String; c: Currency; v: Variant; begin c := StrToCurr('-922337203685477.5'); R := IntToStr(Round(c)) + ' ' + IntToStr(Trunc(c));\n"
     "v := Abs(c); R := R + ' ' + IntToStr(VarType(v)) + ' ' + CurrToStr(v); end.",
     "-922337203685478 -922337203685477 6 922337203685477.5"},
    {"a Currency past its range is an invalid operation",
     "var R: String; c: Currency; begin c := 922337203685477; try c := c * 10; R := CurrToStr(c);\n"
     "except on E: Exception do R := E.ClassName + ': ' + E.Message; end; end.",
     "EInvalidOp: Invalid floating point operation"},
    {"a Currency in a Variant keeps its type",
     "var R: String; c: Currency; v: Variant; begin c := 0.1; v := c; v := v + c; R := IntToStr(VarType(v)) + ' ' + VarToStr(v); end.",
     "6 0.2"},
};

TEST_F(ScriptCurrency, IsFixedPointWithFourDecimals)
{
    expectScriptResults(kArithmetic, std::size(kArithmetic));
}

#define CAUGHT "except on E: Exception do R := R + ' ' + E.ClassName + ': ' + E.Message; end;"

// A float far below a ten-thousandth, a denormal one included, rounds to 0
// as any amount below half a ten-thousandth does; only an amount past the
// range of Currency is an invalid operation.
const ScriptCase kTinyAndHuge[] = {
    {"1e-41 and -1e-41 are 0",
     "var R: String; c: Currency; begin c := 1e-41; R := CurrToStr(c); c := -1e-41; R := R + ' ' + CurrToStr(c);\n"
     "R := R + ' ' + BoolToStr(c = 0, True); end.",
     "0 0 True"},
    {"the smallest doubles, denormal ones included, are 0",
     "var R: String; c: Currency; x: Double; begin x := 1e-300; c := x; R := CurrToStr(c); x := x * 1e-20; c := x; R := R + ' ' + CurrToStr(c);\n"
     "x := 5e-324; c := x; R := R + ' ' + CurrToStr(c); c := -x; R := R + ' ' + CurrToStr(c); end.",
     "0 0 0 0"},
    {"a tiny amount added to a Currency leaves it as it is",
     "var R: String; c: Currency; begin c := 12.5; c := c + 1e-41; R := CurrToStr(c); c := 1e-41 + 0.0001; R := R + ' ' + CurrToStr(c); end.",
     "12.5 0.0001"},
    {"below half a ten-thousandth is 0, half of one rounds to even",
     "var R: String; c: Currency; begin c := 0.00004; R := CurrToStr(c); c := 0.00005; R := R + ' ' + CurrToStr(c);\n"
     "c := 0.00015; R := R + ' ' + CurrToStr(c); end.",
     "0 0 0.0002"},
    {"a tiny amount as text is 0",
     "var R: String; begin R := CurrToStr(StrToCurr('1e-41')) + ' ' + CurrToStr(StrToCurr('-1E-400')) + ' ' + CurrToStr(StrToCurr('0.5e-40')); end.",
     "0 0 0"},
    {"a Currency parameter given a tiny float",
     "var R: String;\n"
     "function Show(const B: Currency): String; begin Result := CurrToStr(B); end;\n"
     "begin R := Show(1e-41) + ' ' + Show(-1e-41); end.",
     "0 0"},
    {"past the range of Currency is still an invalid operation",
     "var R: String; c: Currency; begin\n"
     "try c := 1e15; R := R + ' ' + CurrToStr(c); " CAUGHT "\n"
     "try c := -1e41; R := R + ' ' + CurrToStr(c); " CAUGHT "\n"
     "try c := 1e300; R := R + ' ' + CurrToStr(c); " CAUGHT "\n"
     "c := 922337203685477; R := R + ' ' + CurrToStr(c); end.",
     " EInvalidOp: Invalid floating point operation EInvalidOp: Invalid floating point operation"
     " EInvalidOp: Invalid floating point operation 922337203685477"},
    {"a huge amount as text is still refused",
     "var R: String; begin try R := CurrToStr(StrToCurr('1e41')); " CAUGHT " end.",
     " EConvertError: '1e41' is not a valid floating point value"},
};

TEST_F(ScriptCurrency, ATinyFloatIsZeroAndAHugeOneAnInvalidOperation)
{
    expectScriptResults(kTinyAndHuge, std::size(kTinyAndHuge));
}

const ScriptCase kText[] = {
    {"StrToCurr reads every digit",
     "var R: String; c: Currency; begin c := StrToCurr('1234567890123.4567'); R := CurrToStr(c); end.",
     "1234567890123.4567"},
    {"StrToCurr rounds to four decimals",
     "var R: String; begin R := CurrToStr(StrToCurr('12.34567')); end.", "12.3457"},
    {"FormatFloat of a Currency writes its exact digits",
     "var R: String; c: Currency; begin c := StrToCurr('1234567890123.4567'); R := FormatFloat('#,##0.0000', c); end.",
     "1,234,567,890,123.4567"},
    {"Format %f of a Currency writes its exact digits",
     "var R: String; c: Currency; begin c := StrToCurr('1234567890123.4567'); R := Format('%.4f %.2f', [c, c]); end.",
     "1234567890123.4567 1234567890123.46"},
    {"FloatToStr of a Currency has fifteen digits",
     "var R: String; c: Currency; begin c := StrToCurr('1234567890123.4567'); R := FloatToStr(c); c := 0.1; R := R + ' ' + FloatToStr(c); end.",
     "1234567890123.46 0.1"},
    {"a Currency as text",
     "var R: String; c: Currency; begin c := 1.23; R := 'x' + CurrToStr(c); c := 100; R := R + ' ' + VarToStr(c); end.",
     "x1.23 100"},
    {"FormatCurr rounds half away from zero",
     "var R: String; begin R := FormatCurr('0.00', 2.345); end.", "2.35"},
};

TEST_F(ScriptCurrency, TextOfACurrencyIsExact)
{
    ScriptSeparators thousands(u'.', u',');
    expectScriptResults(kText, std::size(kText));
}
} // namespace
