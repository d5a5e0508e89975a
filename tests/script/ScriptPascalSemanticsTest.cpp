// Results a Pascal programmer expects: conversions at Integer's bounds,
// re-raised exceptions, float division by zero, 32-bit Integer operations,
// Inc and Dec on characters, and the AM/PM parts of FormatDateTime.
#include "ScriptTestSupport.h"

namespace {
class ScriptPascalSemantics : public ::testing::Test {
protected:
    ScriptSeparators sep;
};

#define CAUGHT "except on E: Exception do R := E.ClassName + ': ' + E.Message; end;"

const ScriptCase kConversions[] = {
    {"StrToInt past Integer is a convert error",
     "var R: String; begin try R := IntToStr(StrToInt('2147483648')); " CAUGHT " end.",
     "EConvertError: '2147483648' is not a valid integer value"},
    {"StrToInt below Integer is a convert error",
     "var R: String; begin try R := IntToStr(StrToInt('-2147483649')); " CAUGHT " end.",
     "EConvertError: '-2147483649' is not a valid integer value"},
    {"an EConvertError handler catches StrToInt past Integer",
     "var R: String; begin try StrToInt('99999999999'); except on E: EConvertError do R := 'caught'; end; end.",
     "caught"},
    {"StrToInt reads Integer's bounds",
     "var R: String; begin R := IntToStr(StrToInt('2147483647')) + ' ' + IntToStr(StrToInt('-2147483648')); end.",
     "2147483647 -2147483648"},
    {"StrToIntDef past Integer gives the default",
     "var R: String; begin R := IntToStr(StrToIntDef('2147483648', 7)) + ' ' + IntToStr(StrToIntDef('-2147483649', -1)); end.",
     "7 -1"},
    {"StrToInt64 reads the smallest Int64",
     "var R: String; begin R := IntToStr(StrToInt64('-9223372036854775808')); end.",
     "-9223372036854775808"},
    {"StrToInt64 past Int64 is a convert error",
     "var R: String; begin try R := IntToStr(StrToInt64('9223372036854775808')); " CAUGHT " end.",
     "EConvertError: '9223372036854775808' is not a valid integer value"},
    {"StrToInt64Def past Int64 gives the default",
     "var R: String; begin R := IntToStr(StrToInt64Def('-9223372036854775809', 3)); end.",
     "3"},
};

TEST_F(ScriptPascalSemantics, IntegerTextsOutsideTheTypeAreConvertErrors)
{
    expectScriptResults(kConversions, std::size(kConversions));
}

const ScriptCase kExceptions[] = {
    {"raise; carries the message changed in the handler",
     "var R: String;\n"
     "begin\n"
     "  try\n"
     "    try raise Exception.Create('bad total');\n"
     "    except on E: Exception do begin E.Message := 'line 2: ' + E.Message; raise; end; end;\n"
     "  except on E: Exception do R := E.Message; end;\n"
     "end.",
     "line 2: bad total"},
    {"raise; keeps the class of the exception",
     "var R: String;\n"
     "begin\n"
     "  try\n"
     "    try StrToInt('x');\n"
     "    except on E: EConvertError do begin E.Message := 'read: ' + E.Message; raise; end; end;\n"
     "  except on E: EConvertError do R := E.ClassName + ': ' + E.Message; end;\n"
     "end.",
     "EConvertError: read: 'x' is not a valid integer value"},
    {"raise; in a plain except part re-raises the message unchanged",
     "var R: String;\n"
     "begin\n"
     "  try\n"
     "    try raise Exception.Create('first'); except R := 'inner;'; raise; end;\n"
     "  except on E: Exception do R := R + E.Message; end;\n"
     "end.",
     "inner;first"},
    {"raise; after a nested handler re-raises the outer handler's exception",
     "var R: String;\n"
     "begin\n"
     "  try\n"
     "    try raise Exception.Create('outer');\n"
     "    except on E: Exception do begin\n"
     "      E.Message := E.Message + '!';\n"
     "      try raise Exception.Create('inner'); except on E2: Exception do E2.Message := 'x'; end;\n"
     "      raise;\n"
     "    end; end;\n"
     "  except on E: Exception do R := E.Message; end;\n"
     "end.",
     "outer!"},
    {"Exception.CreateFmt formats its message",
     "var R: String; begin try raise Exception.CreateFmt('%d of %s', [3, 'the lines']); " CAUGHT " end.",
     "Exception: 3 of the lines"},
    {"CreateFmt of a derived class keeps the class",
     "var R: String; begin try raise EConvertError.CreateFmt('bad %s', ['date']); except on E: EConvertError do R := E.ClassName + ': ' + E.Message; end; end.",
     "EConvertError: bad date"},
};

TEST_F(ScriptPascalSemantics, ExceptionsAreObjectsThatRaiseCarriesOn)
{
    expectScriptResults(kExceptions, std::size(kExceptions));
}

const ScriptCase kArithmetic[] = {
    {"0.0/0.0 is an invalid operation",
     "var R: String; a, b: Double; begin try R := FloatToStr(a / b); " CAUGHT " end.",
     "EInvalidOp: Invalid floating point operation"},
    {"0/0 of Integers is an invalid operation",
     "var R: String; i, j: Integer; begin try R := FloatToStr(i / j); " CAUGHT " end.",
     "EInvalidOp: Invalid floating point operation"},
    {"a non-zero value divided by zero divides by zero",
     "var R: String; a, b: Double; begin a := -1.5; try R := FloatToStr(a / b); " CAUGHT " end.",
     "EZeroDivide: Floating point division by zero"},
    {"shr of a negative Integer shifts its 32 bits",
     "var R: String; x: Integer; begin x := -8; R := IntToStr(x shr 1) + ' ' + IntToStr(-8 shr 1) + ' ' + IntToStr(x shr 28); end.",
     "2147483644 2147483644 15"},
    {"shr of a negative Int64 shifts its 64 bits",
     "var R: String; y: Int64; begin y := -8; R := IntToStr(y shr 1); end.",
     "9223372036854775804"},
    {"shr of a negative Integer assigned to an Integer",
     "var R, x: Integer; begin x := -1; R := x shr 1; end.",
     "2147483647"},
    {"IntToHex of a negative Integer has eight digits",
     "var R: String; x: Integer; begin x := -8; R := IntToHex(x, 2) + ' ' + IntToHex(-1, 4) + ' ' + IntToHex(255, 4); end.",
     "FFFFFFF8 FFFFFFFF 00FF"},
    {"IntToHex of a negative Int64 past Integer has sixteen digits",
     "var R: String; y: Int64; begin y := -4294967296; R := IntToHex(y, 2); end.",
     "FFFFFFFF00000000"},
};

TEST_F(ScriptPascalSemantics, IntegerOperationsAre32BitWherePascalsAre)
{
    expectScriptResults(kArithmetic, std::size(kArithmetic));
}

const ScriptCase kChars[] = {
    {"Inc and Dec move a Char",
     "var R: String; c: Char; begin c := 'a'; Inc(c); R := c; Inc(c, 3); R := R + c; Dec(c); R := R + c; Dec(c, 2); R := R + c; end.",
     "bedb"},
    {"Inc on a Char element and a Char field",
     "type TRec = record C: Char; end;\n"
     "var R: String; A: array[1..2] of Char; Rec: TRec;\n"
     "begin A[1] := 'x'; Inc(A[1]); Rec.C := 'B'; Dec(Rec.C); R := A[1] + Rec.C; end.",
     "yA"},
    {"Inc on a Char var parameter",
     "var R: Char; procedure Next(var c: Char); begin Inc(c, 2); end; begin R := '0'; Next(R); end.",
     "2"},
};

TEST_F(ScriptPascalSemantics, IncAndDecMoveACharacter)
{
    expectScriptResults(kChars, std::size(kChars));
}

const ScriptCase kAmPm[] = {
    {"am/pm in lower case", "var R: String; begin R := FormatDateTime('h:nn am/pm', EncodeTime(14, 5, 0, 0)); end.", "2:05 pm"},
    {"AM/PM in upper case", "var R: String; begin R := FormatDateTime('hh:nn AM/PM', EncodeTime(9, 30, 0, 0)); end.", "09:30 AM"},
    {"Am/Pm keeps mixed case", "var R: String; begin R := FormatDateTime('h Am/Pm', EncodeTime(23, 0, 0, 0)); end.", "11 Pm"},
    {"a/p at midnight", "var R: String; begin R := FormatDateTime('h:nn a/p', EncodeTime(0, 15, 0, 0)); end.", "12:15 a"},
    {"A/P after noon", "var R: String; begin R := FormatDateTime('h A/P', EncodeTime(13, 0, 0, 0)); end.", "1 P"},
    {"ampm writes the locale's texts before noon", "var R: String; begin R := FormatDateTime('h:nn ampm', EncodeTime(9, 5, 0, 0)); end.", "9:05 ÖÖ"},
    {"ampm writes the locale's texts after noon", "var R: String; begin R := FormatDateTime('hh:nn ampm', EncodeTime(12, 40, 0, 0)); end.", "12:40 ÖS"},
    {"without am/pm the clock has 24 hours", "var R: String; begin R := FormatDateTime('hh:nn', EncodeTime(14, 5, 0, 0)); end.", "14:05"},
};

TEST_F(ScriptPascalSemantics, FormatDateTimeWritesAmPmAsWritten)
{
    expectScriptResults(kAmPm, std::size(kAmPm));
}
} // namespace
