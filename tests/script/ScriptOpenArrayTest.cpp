// An open-array parameter counts from 0 whatever the bounds of the array it is
// given: Low is 0, High is its length less one, and v[0] is the first element
// of the caller's array. Through a var open array the routine reads and
// writes the caller's elements themselves.
#include "ScriptTestSupport.h"

namespace {
class ScriptOpenArray : public ::testing::Test {
protected:
    ScriptSeparators sep;
};

// Doubles every element and notes the bounds it sees.
#define DOUBLE_VAR                                                                                               \
    "procedure Double(var v: array of Integer); var i: Integer;\n"                                               \
    "begin\n"                                                                                                    \
    "  R := 'L' + IntToStr(Low(v)) + ' H' + IntToStr(High(v)) + ' N' + IntToStr(Length(v)) + ':';\n"             \
    "  for i := 0 to High(v) do v[i] := v[i] * 2;\n"                                                             \
    "end;\n"

// Sums the elements and notes the bounds and both ends.
#define SUM_CONST                                                                                                \
    "function Sum(const v: array of Integer): Integer; var i: Integer;\n"                                        \
    "begin\n"                                                                                                    \
    "  R := R + 'L' + IntToStr(Low(v)) + ' H' + IntToStr(High(v)) + ' N' + IntToStr(Length(v))\n"                \
    "    + ' first ' + IntToStr(v[0]) + ' last ' + IntToStr(v[High(v)]) + ':';\n"                                 \
    "  Result := 0;\n"                                                                                           \
    "  for i := Low(v) to High(v) do Result := Result + v[i];\n"                                                 \
    "end;\n"

const ScriptCase kVarOpenArrays[] = {
    {"a static array from 1: v[0] is a[1], writes land in the caller's array",
     "var a: array[1..4] of Integer; R: String; I: Integer;\n" DOUBLE_VAR
     "begin a[1] := 3; a[2] := 5; a[3] := 7; a[4] := 9; Double(a);\n"
     "  for I := 1 to 4 do R := R + ' ' + IntToStr(a[I]); end.",
     "L0 H3 N4: 6 10 14 18"},
    {"a static array from 0",
     "var a: array[0..3] of Integer; R: String; I: Integer;\n" DOUBLE_VAR
     "begin a[0] := 3; a[1] := 5; a[2] := 7; a[3] := 9; Double(a);\n"
     "  for I := 0 to 3 do R := R + ' ' + IntToStr(a[I]); end.",
     "L0 H3 N4: 6 10 14 18"},
    {"a static array from a negative bound",
     "var a: array[-1..1] of Integer; R: String; I: Integer;\n" DOUBLE_VAR
     "begin a[-1] := 1; a[0] := 2; a[1] := 3; Double(a);\n"
     "  for I := -1 to 1 do R := R + ' ' + IntToStr(a[I]); end.",
     "L0 H2 N3: 2 4 6"},
    {"a dynamic array",
     "var a: array of Integer; R: String; I: Integer;\n" DOUBLE_VAR
     "begin SetLength(a, 3); a[0] := 2; a[1] := 4; a[2] := 6; Double(a);\n"
     "  for I := 0 to 2 do R := R + ' ' + IntToStr(a[I]); end.",
     "L0 H2 N3: 4 8 12"},
    {"a write through v[0] is seen in a[1] at once, v[3] reads a[4]",
     "var a: array[1..4] of Integer; R: String;\n"
     "procedure P(var v: array of Integer);\n"
     "begin v[0] := 100; R := IntToStr(a[1]) + ' ' + IntToStr(a[2]) + ' ' + IntToStr(v[3]); end;\n"
     "begin a[1] := 3; a[2] := 5; a[4] := 9; P(a); end.",
     "100 5 9"},
    {"a write to a[2] during the call is seen through v[1]",
     "var a: array[1..4] of Integer; R: String;\n"
     "procedure P(var v: array of Integer); begin a[2] := 42; R := IntToStr(v[1]); end;\n"
     "begin P(a); end.",
     "42"},
    {"a var open array handed on to another var open array",
     "var a: array[1..4] of Integer; R: String; I: Integer;\n"
     "procedure Inner(var w: array of Integer); begin w[0] := w[0] + 1; R := R + IntToStr(High(w)); end;\n"
     "procedure Outer(var v: array of Integer); begin Inner(v); v[1] := v[1] + 10; end;\n"
     "begin a[1] := 3; a[2] := 5; a[3] := 7; a[4] := 9; Outer(a);\n"
     "  for I := 1 to 4 do R := R + ' ' + IntToStr(a[I]); end.",
     "3 4 15 7 9"},
    {"a var open array handed on to a const open array",
     "var a: array[1..4] of Integer; R: String;\n" SUM_CONST
     "procedure Outer(var v: array of Integer); var N: Integer; begin N := Sum(v); R := R + IntToStr(N); end;\n"
     "begin a[1] := 3; a[2] := 5; a[3] := 7; a[4] := 9; Outer(a); end.",
     "L0 H3 N4 first 3 last 9:24"},
    {"an element of a var open array as a var parameter, and Inc on one",
     "var a: array[1..4] of Integer; R: String; I: Integer;\n"
     "procedure Bump(var x: Integer); begin x := x + 1; end;\n"
     "procedure P(var v: array of Integer); begin Bump(v[0]); Inc(v[3], 2); Dec(v[1]); end;\n"
     "begin a[1] := 3; a[2] := 5; a[3] := 7; a[4] := 9; P(a);\n"
     "  for I := 1 to 4 do R := R + ' ' + IntToStr(a[I]); end.",
     " 4 4 7 11"},
    {"a nested routine writes the enclosing routine's var open array",
     "var a: array[1..4] of Integer; R: String;\n"
     "procedure P(var v: array of Integer);\n"
     "  procedure Inner; begin v[0] := 8; R := IntToStr(High(v)); end;\n"
     "begin Inner; end;\n"
     "begin P(a); R := R + ' ' + IntToStr(a[1]); end.",
     "3 8"},
    {"a row of a two-dimensional static array",
     "var m: array[1..2, 1..3] of Integer; R: String; I: Integer;\n"
     "procedure Fill(var v: array of Integer); var i: Integer; begin for i := 0 to High(v) do v[i] := i + 1; end;\n"
     "begin Fill(m[2]); for I := 1 to 3 do R := R + IntToStr(m[1, I]) + IntToStr(m[2, I]) + ' '; end.",
     "01 02 03 "},
    {"a var open array handed on to a var Variant is the caller's array, read and written alike",
     "var a: array[1..4] of Integer; R: String; I: Integer;\n"
     "procedure Q(var x: Variant); begin x[2] := x[2] + 100; end;\n"
     "procedure P(var v: array of Integer); begin Q(v); end;\n"
     "begin a[1] := 3; a[2] := 5; a[3] := 7; a[4] := 9; P(a);\n"
     "  for I := 1 to 4 do R := R + ' ' + IntToStr(a[I]); end.",
     " 3 105 7 9"},
    {"fields of records in a var open array, written directly and through with",
     "type TP = record X, Y: Integer; end;\n"
     "var a: array[1..2] of TP; R: String;\n"
     "procedure P(var v: array of TP); begin v[0].X := 5; with v[1] do begin X := 7; Y := v[0].X + 1; end; end;\n"
     "begin P(a); R := IntToStr(a[1].X) + IntToStr(a[1].Y) + IntToStr(a[2].X) + IntToStr(a[2].Y); end.",
     "5076"},
    {"a static array of strings",
     "var a: array[1..2] of String; R: String;\n"
     "procedure Mark(var v: array of String); begin v[0] := v[0] + '!'; v[High(v)] := 'son'; end;\n"
     "begin a[1] := 'ilk'; a[2] := 'x'; Mark(a); R := a[1] + ' ' + a[2]; end.",
     "ilk! son"},
};

TEST_F(ScriptOpenArray, AVarOpenArrayIsTheCallersArrayCountedFromZero)
{
    expectScriptResults(kVarOpenArrays, std::size(kVarOpenArrays));
}

const ScriptCase kConstAndValueOpenArrays[] = {
    {"const over a static array from 1",
     "var a: array[1..4] of Integer; R: String; N: Integer;\n" SUM_CONST
     "begin a[1] := 3; a[2] := 5; a[3] := 7; a[4] := 9; N := Sum(a); R := R + IntToStr(N); end.",
     "L0 H3 N4 first 3 last 9:24"},
    {"const over a static array from 0",
     "var a: array[0..3] of Integer; R: String; N: Integer;\n" SUM_CONST
     "begin a[0] := 3; a[1] := 5; a[2] := 7; a[3] := 9; N := Sum(a); R := R + IntToStr(N); end.",
     "L0 H3 N4 first 3 last 9:24"},
    {"const over a dynamic array",
     "var a: array of Integer; R: String; N: Integer;\n" SUM_CONST
     "begin SetLength(a, 2); a[0] := 4; a[1] := 11; N := Sum(a); R := R + IntToStr(N); end.",
     "L0 H1 N2 first 4 last 11:15"},
    {"const over an array constructor",
     "var R: String; N: Integer;\n" SUM_CONST "begin N := Sum([1, 2, 3]); R := R + IntToStr(N); end.",
     "L0 H2 N3 first 1 last 3:6"},
    {"a const open array handed on to another",
     "var a: array[1..4] of Integer; R: String; N: Integer;\n" SUM_CONST
     "function Twice(const v: array of Integer): Integer; begin Result := 2 * Sum(v); end;\n"
     "begin a[1] := 3; a[2] := 5; a[3] := 7; a[4] := 9; N := Twice(a); R := R + IntToStr(N); end.",
     "L0 H3 N4 first 3 last 9:48"},
    {"a value open array is the routine's own copy",
     "var a: array[1..4] of Integer; R: String;\n"
     "procedure P(v: array of Integer); begin v[0] := 99; R := IntToStr(v[0]) + ' ' + IntToStr(High(v)); end;\n"
     "begin a[1] := 3; P(a); R := R + ' ' + IntToStr(a[1]); end.",
     "99 3 3"},
    {"a value open array over an array constructor",
     "var R: String;\n"
     "procedure P(v: array of Integer); begin v[1] := v[1] * 10; R := IntToStr(v[0] + v[1] + v[2]); end;\n"
     "begin P([1, 2, 3]); end.",
     "24"},
};

TEST_F(ScriptOpenArray, ConstAndValueOpenArraysCountFromZero)
{
    expectScriptResults(kConstAndValueOpenArrays, std::size(kConstAndValueOpenArrays));
}

// An index past the open array is a range error, also where the caller's
// own bounds would still take it (v[4] over array[1..4] would be a[5], none;
// v[-1] would be a[0], none).
TEST_F(ScriptOpenArray, AnIndexOutsideTheOpenArrayIsARangeError)
{
    const struct {
        const char *name;
        const char *script;
    } cases[] = {
        {"var, read past the end",
         "var a: array[1..4] of Integer; R: Integer;\n"
         "procedure P(var v: array of Integer); begin R := v[4]; end;\nbegin P(a); end."},
        {"var, write past the end",
         "var a: array[1..4] of Integer;\n"
         "procedure P(var v: array of Integer); begin v[4] := 1; end;\nbegin P(a); end."},
        {"var, write before the start",
         "var a: array[1..4] of Integer;\n"
         "procedure P(var v: array of Integer); begin v[-1] := 1; end;\nbegin P(a); end."},
        {"var from 0, read before the start",
         "var a: array[0..3] of Integer; R: Integer;\n"
         "procedure P(var v: array of Integer); begin R := v[-1]; end;\nbegin P(a); end."},
        {"var, an element past the end as a var parameter",
         "var a: array[1..4] of Integer;\n"
         "procedure Bump(var x: Integer); begin x := x + 1; end;\n"
         "procedure P(var v: array of Integer); begin Bump(v[4]); end;\nbegin P(a); end."},
        {"var, Inc past the end",
         "var a: array[1..4] of Integer;\n"
         "procedure P(var v: array of Integer); begin Inc(v[4]); end;\nbegin P(a); end."},
        {"const, read past the end",
         "var a: array[1..4] of Integer; R: Integer;\n"
         "procedure P(const v: array of Integer); begin R := v[4]; end;\nbegin P(a); end."},
        {"const over a constructor, read past the end",
         "var R: Integer;\n"
         "procedure P(const v: array of Integer); begin R := v[3]; end;\nbegin P([1, 2, 3]); end."},
    };
    for (const auto &c : cases) {
        const ScriptOutcome o = runScript(QString::fromUtf8(c.script));
        EXPECT_TRUE(o.Compiled) << c.name << ": " << o.Error;
        EXPECT_EQ(o.ErrorClass, QStringLiteral("ERangeError")) << c.name << ": " << o.Error;
    }
}

// A host that calls a script routine with an array from 1 gets its elements
// back written in place, its bounds kept.
TEST_F(ScriptOpenArray, AHostsArrayGivenToAVarOpenArray)
{
    TScriptEngine e;
    e.Lines = {QStringLiteral("procedure Double(var v: array of Integer); var i: Integer;"),
               QStringLiteral("begin for i := 0 to High(v) do v[i] := v[i] * 2; end;"), QStringLiteral("begin end.")};
    ASSERT_TRUE(e.Compile()) << e.ErrorMsg();
    TScriptValueList params{TScriptValue::array({TScriptValue(qint64(3)), TScriptValue(qint64(5))}, 1)};
    e.CallFunction(QStringLiteral("Double"), params);
    const TScriptValue &a = params.at(0);
    ASSERT_TRUE(a.isArray());
    EXPECT_EQ(a.arrayLow(), 1);
    ASSERT_EQ(a.items().size(), 2);
    EXPECT_EQ(a.items().at(0).toInt(), 6);
    EXPECT_EQ(a.items().at(1).toInt(), 10);
}
} // namespace
