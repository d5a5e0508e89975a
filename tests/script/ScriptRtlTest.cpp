// The run-time library: texts, conversions, formats, dates, maths,
// TStringList and TIniFile.
#include "ScriptTestSupport.h"
#include "ScriptFormat.h"
#include "ScriptRtl.h"
#include "TestSupport.h"

namespace {
struct ExprCase {
    const char *expr;     // a text expression
    const char *expected;
};

// Evaluates each expression as `R := <expr>` in a fresh script.
void expectExpressions(const ExprCase *cases, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        const ExprCase &c = cases[i];
        const ScriptOutcome o = runScript(QStringLiteral("var R: String; begin R := %1; end.").arg(QString::fromUtf8(c.expr)));
        EXPECT_TRUE(o.Error.isEmpty()) << c.expr << ": " << o.Error;
        EXPECT_EQ(o.Result, QString::fromUtf8(c.expected)) << c.expr;
    }
}

TEST(ScriptRtl, Texts)
{
    ScriptSeparators sep;
    const ExprCase cases[] = {
        {"Copy('Korvane', 2, 3)", "orv"},
        {"Copy('abc', 0, 2)", "ab"},
        {"Copy('abc', 3, 100)", "c"},
        {"Copy('abc', 9, 1)", ""},
        {"Copy('abcdef', 3)", "cdef"},
        {"IntToStr(Pos('va', 'Korvane'))", "4"},
        {"IntToStr(Pos('x', 'abc'))", "0"},
        {"IntToStr(Length('şğü'))", "3"},
        {"UpperCase('abcçi')", "ABCçI"},
        {"AnsiUpperCase('abcç')", "ABCÇ"},
        {"LowerCase('ABC')", "abc"},
        {"Trim('  a b '#9)", "a b"},
        {"TrimLeft('  a ') + '|'", "a |"},
        {"TrimRight('  a ') + '|'", "  a|"},
        {"StringReplace('a-b-c', '-', '+', [rfReplaceAll])", "a+b+c"},
        {"StringReplace('a-b-c', '-', '+', [])", "a+b-c"},
        {"StringReplace('aXbx', 'x', '_', [rfReplaceAll, rfIgnoreCase])", "a_b_"},
        {"StringOfChar('*', 3)", "***"},
        {"IntToStr(CompareText('abc', 'ABC'))", "0"},
        {"Chr(65) + Chr(305)", "Aı"},
        {"IntToStr(Ord('A')) + IntToStr(Ord(True))", "651"},
        {"LeftStr('abcdef', 2) + RightStr('abcdef', 2)", "abef"},
        {"IntToStr(PosEx('a', 'banana', 3))", "4"},
        {"NameCase('ali VELI-ahmet')", "Ali Veli-Ahmet"},
    };
    expectExpressions(cases, std::size(cases));
}

TEST(ScriptRtl, ConversionsFollowPascalRules)
{
    ScriptSeparators sep;
    const ExprCase cases[] = {
        {"IntToStr(StrToInt('-42'))", "-42"},
        {"IntToStr(StrToInt('$1F'))", "31"},
        {"IntToStr(StrToIntDef('x', 7))", "7"},
        {"FloatToStr(StrToFloat('2.5'))", "2.5"},
        {"FloatToStr(0.1 + 0.2)", "0.3"},
        {"FloatToStr(1e20)", "1E20"},
        {"FloatToStr(0.00001)", "1E-5"},
        {"FloatToStr(1/3)", "0.333333333333333"},
        {"IntToHex(255, 4)", "00FF"},
        {"BoolToStr(True)", "-1"},
        {"BoolToStr(False, True)", "False"},
        {"VarToStr(Null) + '|'", "|"},
        {"IntToStr(Round(2.5)) + IntToStr(Round(3.5)) + IntToStr(Round(-2.5))", "24-2"},
        {"IntToStr(Trunc(-2.7))", "-2"},
        {"FloatToStr(Frac(2.75)) + FloatToStr(Int(-2.75))", "0.75-2"},
        {"FloatToStr(Abs(-1.5)) + IntToStr(Abs(-3))", "1.53"},
        {"FloatToStr(Sqrt(16)) + FloatToStr(Power(2, 10)) + IntToStr(Sqr(4))", "4102416"},
        {"IntToStr(Max(3, 9)) + IntToStr(Min(3, 9))", "93"},
        {"FloatToStr(RoundTo(1234.567, -2)) + ' ' + FloatToStr(RoundTo(2.5, 0)) + ' ' + FloatToStr(RoundTo(1250, 2))", "1234.57 2 1200"},
        {"BoolToStr(Odd(3), True)", "True"},
        {"BoolToStr(ValidInt('12') and not ValidInt('1x') and ValidFloat('1.5'), True)", "True"},
    };
    expectExpressions(cases, std::size(cases));
    // a text that is no number is an EConvertError with the value in the message
    const ScriptOutcome bad = runScript(QStringLiteral("var R: Integer; begin R := StrToInt('12a'); end."));
    EXPECT_EQ(bad.Error, QStringLiteral("'12a' is not a valid integer value"));
    EXPECT_EQ(bad.ErrorClass, QStringLiteral("EConvertError"));
}

// StrToFloat and its family read a text as the run-time library does: the
// decimal separator in force, no thousands separator at all, and a text the
// pair does not read is refused (or gives the default where there is one).
TEST(ScriptRtl, NumberTextsReadOnlyTheSeparatorPairInForce)
{
    // Each text through StrToFloatDef, ValidFloat, TryStrToFloat, StrToFloat,
    // StrToCurr and a variant's arithmetic, joined by "|".
    const QString script = QStringLiteral(
        "var R, S: String; f: Extended; v: Variant;\n"
        "begin S := '%1';\n"
        "  R := FloatToStr(StrToFloatDef(S, -1)) + '|' + BoolToStr(ValidFloat(S), True) + '|';\n"
        "  if TryStrToFloat(S, f) then R := R + FloatToStr(f) else R := R + 'no';\n"
        "  try R := R + '|' + FloatToStr(StrToFloat(S)); except R := R + '|refused'; end;\n"
        "  try R := R + '|' + CurrToStr(StrToCurr(S)); except R := R + '|refused'; end;\n"
        "  v := S; try R := R + '|' + FloatToStr(v * 2); except R := R + '|refused'; end;\n"
        "end.");
    const char *refused = "-1|False|no|refused|refused|refused";
    const struct {
        QChar decimal, thousand;
        const char *text, *expected;
    } cases[] = {
        {u'.', QChar(), "1,500", refused},
        {u'.', QChar(), "2,5", refused},
        {u'.', QChar(), "1,234,567", refused},
        {u'.', QChar(), "1.5", "1.5|True|1.5|1.5|1.5|3"},
        {u'.', QChar(), " -12.25 ", "-12.25|True|-12.25|-12.25|-12.25|-24.5"},
        {u'.', QChar(), "1E20", "1E20|True|1E20|1E20|refused|2E20"},
        {u'.', QChar(), "1E-5", "1E-5|True|1E-5|1E-5|0|2E-5"},
        {u'.', QChar(), "1.5x", refused},
        {u'.', QChar(), "", refused},
        {u',', u'.', "1.500", refused},
        {u',', u'.', "1.234,5", refused},
        {u',', u'.', "1.234.567", refused},
        {u',', u'.', "1.5", refused},
        {u',', u'.', "1,500", "1,5|True|1,5|1,5|1,5|3"},
        {u',', u'.', "1,2,3", refused},
        {u',', u'.', "1,5E-5", "1,5E-5|True|1,5E-5|1,5E-5|0|3E-5"},
        {u'.', u',', "1,500", refused},
        {u'.', u',', "1500.5", "1500.5|True|1500.5|1500.5|1500.5|3001"},
    };
    for (const auto &c : cases) {
        ScriptSeparators pair(c.decimal, c.thousand);
        const ScriptOutcome o = runScript(script.arg(QString::fromUtf8(c.text)));
        EXPECT_EQ(o.Error, QString()) << c.text;
        EXPECT_EQ(o.Result, QString::fromUtf8(c.expected)) << '"' << c.text << "\" under \"" << QString(c.decimal).toStdString() << '"';
    }
    // What FloatToStr writes reads back through StrToFloat, exponent and all.
    for (const QChar decimal : {QChar(u'.'), QChar(u',')}) {
        ScriptSeparators pair(decimal, decimal == u'.' ? QChar() : QChar(u'.'));
        const ScriptOutcome o = runScript(QStringLiteral(
            "var R: String; begin R := BoolToStr((StrToFloat(FloatToStr(1E20)) = 1E20) and (StrToFloat(FloatToStr(0.00001)) = 0.00001)"
            " and (StrToFloat(FloatToStr(-2.5E-300)) = -2.5E-300), True); end."));
        EXPECT_EQ(o.Error, QString());
        EXPECT_EQ(o.Result, QStringLiteral("True")) << QString(decimal).toStdString();
    }
    // The error names the text, as the library's does.
    ScriptSeparators program(u'.', QChar());
    const ScriptOutcome bad = runScript(QStringLiteral("var R: Extended; begin R := StrToFloat('1,500'); end."));
    EXPECT_EQ(bad.Error, QStringLiteral("'1,500' is not a valid floating point value"));
    EXPECT_EQ(bad.ErrorClass, QStringLiteral("EConvertError"));
}

TEST(ScriptRtl, DecimalSeparatorComesFromTheProcessSettings)
{
    ScriptSeparators sep(u',', u'.');
    const ExprCase cases[] = {
        {"FloatToStr(2.5)", "2,5"},
        {"FloatToStr(StrToFloat('3,25'))", "3,25"},
        {"FormatFloat('#,##0.00', 1234567.891)", "1.234.567,89"},
        {"Format('%n', [1234.5])", "1.234,50"},
    };
    expectExpressions(cases, std::size(cases));
}

TEST(ScriptRtl, FormatFloatLikeDelphi)
{
    ScriptSeparators sep(u'.', QChar());
    struct {
        const char *fmt;
        double value;
        const char *expected;
    } cases[] = {
        {"0.00", 3.14159, "3.14"},
        {"0.00", 0.125, "0.13"}, // halves away from zero
        {"#.##", 5, "5"},
        {"#.##", 5.1, "5.1"},
        {"000", 7, "007"},
        {"#,##0", 1234567, "1234567"}, // no thousands separator in force
        {"0,0", 0, "0"},
        {"0,000", 7, "007"},
        {",0.00 (B)", 1234.5, "1234.50 (B)"},
        {",0.00 (A)", 12, "12.00 (A)"},
        {"0.00", -0.001, "0.00"},
        {"0.00", -2.5, "-2.50"},
        {"0.00;(0.00)", -2.5, "(2.50)"},
        {"0.00;-0.00;'zero'", 0, "zero"},
        {"'Total: '0", 42, "Total: 42"},
        {"0.00E+00", 12345, "1.23E+04"},
        {"", 2.5, "2.5"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(scriptFormatFloat(QString::fromUtf8(c.fmt), c.value), QString::fromUtf8(c.expected)) << c.fmt << " " << c.value;
    ScriptSeparators grouped(u',', u'.');
    EXPECT_EQ(scriptFormatFloat(QStringLiteral(",0.00 (B)"), 1234.5), QStringLiteral("1.234,50 (B)"));
    EXPECT_EQ(scriptFormatFloat(QStringLiteral("#,##0"), 1234567), QStringLiteral("1.234.567"));
    EXPECT_EQ(scriptFormatFloat(QStringLiteral("#,##0"), 999), QStringLiteral("999"));
}

TEST(ScriptRtl, APatternReadOnceWritesEveryValueAlike)
{
    // A report memo reads its pattern once and writes all its values by it:
    // each value comes out as alone, and the separators are those in force.
    ScriptSeparators grouped(u',', u'.');
    const TScriptFloatFormat sections(QStringLiteral("#,##0.00;(#,##0.00);'sıfır'"));
    const struct {
        double value;
        const char *expected;
    } cases[] = {
        {1234567.891, "1.234.567,89"}, {-2.5, "(2,50)"}, {0, "sıfır"},     {0.005, "0,01"},
        {-1234.5, "(1.234,50)"}, {12, "12,00"}, {-0.001, "(0,00)"},
    };
    for (int round = 0; round < 2; ++round)
        for (const auto &c : cases)
            EXPECT_EQ(sections(c.value), QString::fromUtf8(c.expected)) << c.value;
    const TScriptFloatFormat plain(QStringLiteral("0.0##"));
    EXPECT_EQ(plain(-2.5), QStringLiteral("-2,5"));
    EXPECT_EQ(plain(-0.0001), QStringLiteral("0,0")); // no "-0"
    EXPECT_EQ(plain(3.14159), QStringLiteral("3,142"));
    EXPECT_EQ(plain(std::numeric_limits<double>::infinity()), scriptFloatToStr(std::numeric_limits<double>::infinity()));
    EXPECT_EQ(TScriptFloatFormat(QString())(2.5), QStringLiteral("2,5"));
    ScriptSeparators other(u'.', u',');
    EXPECT_EQ(sections(1234.5), QStringLiteral("1,234.50"));
}

TEST(ScriptRtl, FormatLikeDelphi)
{
    ScriptSeparators sep;
    EXPECT_EQ(scriptFormat(QStringLiteral("%d|%5s|%-5s|%.2f|%x|%3d%%|%.4d"),
                           {TScriptValue(qint64(-7)), TScriptValue(QStringLiteral("ab")), TScriptValue(QStringLiteral("cd")),
                            TScriptValue(2.345), TScriptValue(qint64(255)), TScriptValue(qint64(5)), TScriptValue(qint64(42))}),
              QStringLiteral("-7|   ab|cd   |2.35|FF|  5%|0042"));
    EXPECT_EQ(scriptFormat(QStringLiteral("%1:s-%0:s"), {TScriptValue(QStringLiteral("a")), TScriptValue(QStringLiteral("b"))}),
              QStringLiteral("b-a"));
    EXPECT_THROW(scriptFormat(QStringLiteral("%d"), {TScriptValue(QStringLiteral("x"))}), EScriptError);
    EXPECT_THROW(scriptFormat(QStringLiteral("%s %s"), {TScriptValue(QStringLiteral("x"))}), EScriptError);
    const ScriptOutcome o = runScript(QStringLiteral("var R: String; begin R := Format('%s=%d', ['n', 3]); end."));
    EXPECT_EQ(o.Result, QStringLiteral("n=3"));
}

TEST(ScriptRtl, DatesAndTheirFormats)
{
    ScriptSeparators sep;
    const ExprCase cases[] = {
        {"FormatDateTime('dd.mm.yyyy hh:nn:ss', EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0))", "05.03.2024 14:07:09"},
        {"FormatDateTime('d/m/yy', EncodeDate(2024, 3, 5))", "5.3.24"},
        {"FormatDateTime('dddd d mmmm yyyy', EncodeDate(2024, 1, 1))", "Pazartesi 1 Ocak 2024"},
        {"FormatDateTime('ddd mmm', EncodeDate(2024, 8, 31))", "Cmt Ağu"},
        {"FormatDateTime('hh:mm', EncodeTime(9, 5, 0, 0))", "09:05"},
        {"FormatDateTime('yyyymmdd', EncodeDate(1999, 12, 31))", "19991231"},
        {"FormatDateTime('\"Tarih:\" dd', EncodeDate(2024, 1, 2))", "Tarih: 02"},
        {"DateToStr(EncodeDate(2024, 2, 29))", "29.02.2024"},
        {"DateTimeToStr(EncodeDate(2024, 2, 29))", "29.02.2024"},
        {"DateTimeToStr(StrToDateTime('01.02.2023 10:20:30'))", "01.02.2023 10:20:30"},
        {"IntToStr(DayOfWeek(EncodeDate(2024, 1, 7)))", "1"},
        {"IntToStr(DaysInMonth(EncodeDate(2023, 2, 1)))", "28"},
        {"DateToStr(IncMonth(EncodeDate(2024, 1, 31), 1))", "29.02.2024"},
        {"IntToStr(YearOf(EncodeDate(2024, 5, 6)) + MonthOf(EncodeDate(2024, 5, 6)) + DayOf(EncodeDate(2024, 5, 6)))", "2035"},
        {"FloatToStr(EncodeDate(1899, 12, 31))", "1"},
        {"DateToStr(EncodeDate(2024, 1, 1) + 31)", "01.02.2024"},
        {"BoolToStr(IsLeapYear(2000) and not IsLeapYear(1900), True)", "True"},
        {"BoolToStr(Now >= Date, True)", "True"},
    };
    expectExpressions(cases, std::size(cases));
    const ScriptOutcome bad = runScript(QStringLiteral("var R: Variant; begin R := EncodeDate(2023, 2, 29); end."));
    EXPECT_EQ(bad.ErrorClass, QStringLiteral("EConvertError"));
    const ScriptOutcome badText = runScript(QStringLiteral("var R: Variant; begin R := StrToDate('31.02.2023'); end."));
    EXPECT_EQ(badText.Error, QStringLiteral("'31.02.2023' is not a valid date"));
}

TEST(ScriptRtl, StringList)
{
    ScriptSeparators sep;
    struct {
        const char *body, *expected;
    } cases[] = {
        {"L.Add('b'); L.Add('a'); L.Insert(0, 'c'); R := L.Text", "c\r\nb\r\na\r\n"},
        {"L.Text := 'x'#13#10'y'#10'z'; R := IntToStr(L.Count) + L[2] + L.Strings[0]", "3zx"},
        {"L.CommaText := 'a,\"b c\",d e'; R := IntToStr(L.Count) + '|' + L[1] + '|' + L.CommaText", "4|b c|a,\"b c\",d,e"},
        {"L.Delimiter := ';'; L.StrictDelimiter := True; L.DelimitedText := 'a b;c;'; R := IntToStr(L.Count) + '|' + L[0] + '|' + L[2] + '|'",
         "3|a b||"},
        {"L.Delimiter := ';'; L.DelimitedText := 'a b;c'; R := IntToStr(L.Count) + L[1]", "3b"},
        // A control character below the blank separates like one, also #0.
        {"L.CommaText := 'a'#0'b'#1#31'c'; R := IntToStr(L.Count) + L[1] + L[2]", "3bc"},
        {"L.Delimiter := '|#'; R := L.Delimiter", "|"},
        {"L.Add('k=v'); L.Values['x'] := '1'; R := L.Values['K'] + L.Names[1] + L.ValueFromIndex[1] + IntToStr(L.IndexOfName('x'))", "vx11"},
        {"L.Sorted := True; L.Add('b'); L.Add('a'); L.Add('b'); R := L.CommaText + IntToStr(L.IndexOf('B'))", "a,b1"},
        {"L.Add('a'); L.Delete(0); R := IntToStr(L.Count)", "0"},
        {"L.Add('a'); try L.Delete(3); except R := E_MSG; end", "List index out of bounds (3)"},
        {"L.Add('a'); L[0] := 'q'; R := L.Text", "q\r\n"},
    };
    for (const auto &c : cases) {
        QString body = QString::fromUtf8(c.body);
        body.replace(QStringLiteral("E_MSG"), QStringLiteral("ExceptionMessage"));
        const ScriptOutcome o = runScript(
            QStringLiteral("var R: String; L: TStringList; begin L := TStringList.Create; try %1; finally L.Free; end; end.").arg(body));
        EXPECT_TRUE(o.Error.isEmpty()) << c.body << ": " << o.Error;
        EXPECT_EQ(o.Result, QString::fromUtf8(c.expected)) << c.body;
    }
}

TEST(ScriptRtl, StringListObjects)
{
    ScriptSeparators sep;
    struct {
        const char *body, *expected;
    } cases[] = {
        {"L.AddObject('b', O1); L.AddObject('a', O2); R := IntToStr(L.IndexOfObject(O2)) + IntToStr(Integer(L.Objects[0]) - Integer(O1))", "10"},
        {"L.Sorted := True; L.AddObject('b', O1); L.AddObject('a', O2); R := BoolToStr((L.Objects[0] = O2) and (L.Objects[1] = O1), True)", "True"},
        {"L.AddObject('b', O1); L.Add('a'); L.Sort; R := BoolToStr(L.Objects[1] = O1, True) + IntToStr(Integer(L.Objects[0]))", "True0"},
        {"L.AddObject('x', O1); L.InsertObject(0, 'y', O2); L.Delete(0); R := BoolToStr(L.Objects[0] = O1, True)", "True"},
        {"L.AddObject('x', O1); L.Add('y'); L.Exchange(0, 1); L.Objects[0] := O2; R := BoolToStr((L.Objects[0] = O2) and (L.Objects[1] = O1), True)", "True"},
        {"L.AddObject('id', TObject(42)); R := IntToStr(Integer(L.Objects[0]))", "42"},
        {"L.AddObject('x', O1); (L.Objects[0] as TStringList).Add('inner'); R := O1.Text", "inner\r\n"},
        {"L.AddObject('x', O1); O2.AddStrings(L); L.Clear; L.Add('y'); R := IntToStr(Integer(L.Objects[0])) + IntToStr(L.IndexOfObject(O1)) + IntToStr(O2.IndexOfObject(O1))", "0-10"},
        {"L.Add('x'); try L.Objects[1] := O1; except R := ExceptionMessage; end", "List index out of bounds (1)"},
    };
    for (const auto &c : cases) {
        const ScriptOutcome o = runScript(QStringLiteral(
            "var R: String; L, O1, O2: TStringList;\n"
            "begin L := TStringList.Create; O1 := TStringList.Create; O2 := TStringList.Create;\n"
            "  try %1; finally L.Free; O1.Free; O2.Free; end; end.").arg(QString::fromUtf8(c.body)));
        EXPECT_TRUE(o.Error.isEmpty()) << c.body << ": " << o.Error;
        EXPECT_EQ(o.Result, QString::fromUtf8(c.expected)) << c.body;
    }
}

TEST(ScriptRtl, MoreTexts)
{
    ScriptSeparators sep;
    const ExprCase cases[] = {
        {"UpCase('a') + UpCase('ş') + MidStr('abcdef', 2, 3)", "Aşbcd"},
        {"Concat('a', 'b') + Concat('c', 'd', 'e', 'f')", "abcdef"},
        {"BoolToStr(ContainsText('Korvane', 'VAN') and not ContainsStr('Korvane', 'VAN') and StartsText('kor', 'Korvane') and EndsStr('ne', 'Korvane'), True)", "True"},
        {"BoolToStr(AnsiContainsText('Ağaç', 'ĞA') and AnsiStartsStr('Ağ', 'Ağaç') and not AnsiEndsText('x', 'Ağaç'), True)", "True"},
        {"ReplaceStr('a-A-a', 'a', 'x') + ' ' + ReplaceText('a-A-a', 'a', 'x')", "x-A-x x-x-x"},
        {"BoolToStr(SameStr('a', 'a') and not SameStr('a', 'A'), True) + IntToStr(AnsiCompareStr('b', 'a'))", "True1"},
        {"IntToStr(LastDelimiter('.\\', 'C:\\dir\\file.tar.gz')) + BoolToStr(IsDelimiter(',;', 'a;b', 2), True)", "16True"},
        {"AnsiQuotedStr('it''s', '''') + AnsiDequotedStr('\"a\"\"b\"', '\"')", "'it''s'a\"b"},
        {"ExtractFileName('/ofis/şablon.kvt') + '|' + ExtractFileName('C:\\Ofis\\a.txt') + '|' + ExtractFilePath('/ofis/a.kvt')", "şablon.kvt|a.txt|/ofis/"},
        {"ExtractFileExt('rapor.v2.fr3') + ExtractFileExt('/a.b/noext') + '|' + ChangeFileExt('/a/b.txt', '.csv') + '|' + ExtractFileDir('/a/b/c.txt') + '|' + ExtractFileDir('/c.txt')",
         ".fr3|/a/b.csv|/a/b|/"},
        {"IncludeTrailingPathDelimiter('/a') + '|' + IncludeTrailingPathDelimiter('C:\\x\\') + '|' + ExcludeTrailingPathDelimiter('/a/')", "/a/|C:\\x\\|/a"},
        {"IntToStr(IndexStr('b', ['a', 'b'])) + IntToStr(IndexStr('B', ['a', 'b'])) + IntToStr(IndexText('B', ['a', 'b'])) + BoolToStr(MatchText('X', ['x']) and not MatchStr('X', ['x']), True)",
         "1-11True"},
        {"IfThen(1 > 2, 'yes', 'no') + IfThen(True, 'Y') + IfThen(False, 'n') + IntToStr(IfThen(True, 5, 6))", "noY5"},
        {"BoolToStr(CharInSet('5', ['0'..'9']) and not CharInSet('a', ['0'..'9']), True)", "True"},
        {"IntToStr(Length(SplitString('a;b,,c', ';,'))) + SplitString('a;b,,c', ';,')[3]", "4c"},
    };
    expectExpressions(cases, std::size(cases));
    const ScriptOutcome val = runScript(QStringLiteral(
        "var R: String; V: Variant; Code: Integer;\n"
        "begin Val('123', V, Code); R := IntToStr(V) + '/' + IntToStr(Code); Val('2.5', V, Code); R := R + ' ' + FloatToStr(V) + '/' + IntToStr(Code);\n"
        "  Val('12x4', V, Code); R := R + ' ' + IntToStr(Code); end."));
    EXPECT_EQ(val.Error, QString());
    EXPECT_EQ(val.Result, QStringLiteral("123/0 2.5/0 3"));
}

TEST(ScriptRtl, VariantsAndConversions)
{
    ScriptSeparators sep;
    const ExprCase cases[] = {
        {"IntToStr(VarType(Unassigned)) + IntToStr(VarType(Null)) + ' ' + IntToStr(VarType(5)) + ' ' + IntToStr(VarType(5000000000)) + ' ' + IntToStr(VarType(1.5))",
         "01 3 20 5"},
        {"IntToStr(VarType('x')) + ' ' + IntToStr(VarType(True)) + ' ' + IntToStr(VarType(Now)) + ' ' + IntToStr(VarType(VarArrayOf([1])))",
         "258 11 7 8204"},
        {"BoolToStr((VarType('x') = varUString) and (VarType(1) = varInteger) and (VarType(Date) = varDate) and VarIsType(2.5, varDouble), True)", "True"},
        {"BoolToStr(VarIsStr('x') and not VarIsStr(1) and VarIsNumeric(1) and VarIsNumeric(2.5) and not VarIsNumeric('1') and VarIsArray(VarArrayOf([1])), True)", "True"},
        {"VarToStrDef(Null, 'yok') + VarToStrDef(3, 'yok')", "yok3"},
        {"IntToStr(StrToInt64('9000000000')) + ' ' + IntToStr(StrToInt64Def('x', -1))", "9000000000 -1"},
        {"FloatToStrF(1234.5678, ffFixed, 15, 2) + ' ' + FloatToStrF(1234.5678, ffGeneral, 6, 0) + ' ' + FloatToStrF(1234.5678, ffExponent, 4, 2)", "1234.57 1234.57 1.235E+03"},
        {"BoolToStr(StrToBoolDef('x', True) and StrToBoolDef('true', False), True) + DateToStr(StrToDateDef('bad', EncodeDate(2024, 1, 2)))", "True02.01.2024"},
        {"IntToStr(MaxInt) + ' ' + IntToStr(MaxLongint)", "2147483647 2147483647"},
    };
    expectExpressions(cases, std::size(cases));
    const ScriptOutcome tries = runScript(QStringLiteral(
        "var R: String; i: Integer; w: Int64; f: Double; d: TDateTime;\n"
        "begin i := 7; w := 0;\n"
        "  R := BoolToStr(TryStrToInt('12', i), True) + IntToStr(i) + BoolToStr(TryStrToInt('3000000000', i), True) + IntToStr(i)\n"
        "    + BoolToStr(TryStrToInt64('3000000000', w), True) + IntToStr(w)\n"
        "    + BoolToStr(TryStrToFloat('1.5', f), True) + FloatToStr(f) + BoolToStr(TryStrToDate('29.02.2024', d), True) + DateToStr(d)\n"
        "    + BoolToStr(TryStrToDate('30.02.2024', d), True); end."));
    EXPECT_EQ(tries.Error, QString());
    EXPECT_EQ(tries.Result, QStringLiteral("True12False12True3000000000True1.5True29.02.2024False"));
    const ScriptOutcome arrays = runScript(QStringLiteral(
        "var R: String; A: Variant;\n"
        "begin A := VarArrayCreate([1, 3, 0, 1], varInteger); A[3][1] := 5;\n"
        "  R := IntToStr(VarArrayDimCount(A)) + IntToStr(VarArrayLowBound(A, 1)) + IntToStr(VarArrayHighBound(A, 1))\n"
        "    + IntToStr(VarArrayHighBound(A, 2)) + IntToStr(A[3][1] + A[1][0]); end."));
    EXPECT_EQ(arrays.Error, QString());
    EXPECT_EQ(arrays.Result, QStringLiteral("21315"));
    const ScriptOutcome tooBig = runScript(QStringLiteral("var A: Variant; begin A := VarArrayCreate([0, 100000, 0, 100000], varVariant); end."));
    EXPECT_EQ(tooBig.Error, QStringLiteral("Invalid variant array bounds"));
    const ScriptOutcome notOrdinal = runScript(QStringLiteral("var R: Variant; begin R := Succ(2.5); end."));
    EXPECT_EQ(notOrdinal.Error, QStringLiteral("Ordinal type required"));
}

TEST(ScriptRtl, Maths)
{
    ScriptSeparators sep;
    const ExprCase cases[] = {
        {"IntToStr(Ceil(2.1)) + IntToStr(Ceil(-2.1)) + IntToStr(Floor(2.9)) + IntToStr(Floor(-2.1))", "3-22-3"},
        {"FloatToStr(Log10(1000)) + FloatToStr(Log2(8)) + FloatToStr(LogN(3, 81)) + FloatToStr(IntPower(2, -2))", "3340.25"},
        {"IntToStr(Sign(-3)) + IntToStr(Sign(0)) + IntToStr(Sign(2.5))", "-101"},
        {"FloatToStr(SimpleRoundTo(2.345, -2)) + ' ' + FloatToStr(SimpleRoundTo(-2.5, 0)) + ' ' + FloatToStr(RoundTo(2.5, 0))", "2.35 -2 2"},
        {"BoolToStr(IsZero(1e-16) and not IsZero(0.001) and IsZero(0.001, 0.01) and SameValue(0.1 + 0.2, 0.3) and not SameValue(1, 1.001), True)", "True"},
        {"BoolToStr(InRange(5, 1, 10) and not InRange(11, 1, 10) and InRange(2.5, 2.5, 3), True) + IntToStr(EnsureRange(15, 0, 10)) + IntToStr(EnsureRange(-3, 0, 10))", "True100"},
        {"FloatToStr(Sum([1, 2, 3.5])) + ' ' + FloatToStr(Mean([1, 2, 3])) + ' ' + FloatToStr(MaxValue([3, 9, 1])) + FloatToStr(MinValue([3, 9, 1]))", "6.5 2 91"},
        {"FloatToStr(ArcTan2(1, 1) * 4) + ' ' + FloatToStr(Hypot(3, 4))", "3.14159265358979 5"},
    };
    expectExpressions(cases, std::size(cases));
    const ScriptOutcome divMod = runScript(QStringLiteral("var R: String; q, m: Int64; begin DivMod(17, 5, q, m); R := IntToStr(q) + IntToStr(m); end."));
    EXPECT_EQ(divMod.Result, QStringLiteral("32"));
    for (const char *bad : {"Log10(0)", "ArcSin(2)", "Mean([])", "Ceil(1e300)", "LogN(1, 5)"}) {
        const ScriptOutcome o = runScript(QStringLiteral("var R: Variant; begin R := %1; end.").arg(QString::fromUtf8(bad)));
        EXPECT_EQ(o.ErrorClass, QStringLiteral("EInvalidOp")) << bad << ": " << o.Error;
    }
}

TEST(ScriptRtl, MoreDates)
{
    ScriptSeparators sep;
    const ExprCase cases[] = {
        {"DateTimeToStr(EncodeDateTime(2024, 3, 31, 22, 15, 30, 0))", "31.03.2024 22:15:30"},
        {"DateTimeToStr(IncHour(EncodeDateTime(2024, 3, 31, 22, 0, 0, 0), 3)) + ' ' + DateTimeToStr(IncMinute(EncodeDate(2024, 1, 1), -1))",
         "01.04.2024 01:00:00 31.12.2023 23:59:00"},
        {"DateToStr(IncYear(EncodeDate(2024, 2, 29))) + ' ' + DateToStr(IncWeek(EncodeDate(2024, 12, 30), 1)) + ' ' + DateTimeToStr(IncSecond(EncodeDate(2024, 1, 1), 61))",
         "28.02.2025 06.01.2025 01.01.2024 00:01:01"},
        {"IntToStr(HourOf(EncodeTime(13, 45, 10, 250))) + IntToStr(MinuteOf(EncodeTime(13, 45, 10, 250))) + IntToStr(SecondOf(EncodeTime(13, 45, 10, 250))) + IntToStr(MilliSecondOf(EncodeTime(13, 45, 10, 250)))",
         "134510250"},
        {"IntToStr(DayOfTheWeek(EncodeDate(2024, 6, 9))) + IntToStr(DayOfWeek(EncodeDate(2024, 6, 9))) + ' ' + IntToStr(DayOfTheYear(EncodeDate(2024, 12, 31))) + ' ' + IntToStr(WeekOf(EncodeDate(2021, 1, 3)))",
         "71 366 53"},
        {"DateToStr(StartOfTheWeek(EncodeDate(2024, 6, 9))) + ' ' + DateTimeToStr(EndOfTheWeek(EncodeDate(2024, 6, 5))) + ' ' + DateToStr(StartOfTheYear(EncodeDate(2024, 6, 5))) + ' ' + DateTimeToStr(EndOfTheYear(EncodeDate(2024, 6, 5)))",
         "03.06.2024 09.06.2024 23:59:59 01.01.2024 31.12.2024 23:59:59"},
        {"DateTimeToStr(DateOf(EncodeDateTime(2024, 5, 6, 7, 8, 9, 0))) + ' ' + TimeToStr(TimeOf(EncodeDateTime(2024, 5, 6, 7, 8, 9, 0)))", "06.05.2024 07:08:09"},
        {"IntToStr(HoursBetween(EncodeDateTime(2024, 1, 1, 10, 0, 0, 0), EncodeDateTime(2024, 1, 1, 9, 0, 0, 0))) + ' ' + IntToStr(MinutesBetween(EncodeTime(0, 0, 0, 0), EncodeTime(0, 59, 59, 999))) + ' ' + IntToStr(SecondsBetween(0, 1))",
         "1 59 86400"},
        {"IntToStr(MonthsBetween(EncodeDate(2024, 1, 1), EncodeDate(2024, 3, 2))) + ' ' + IntToStr(YearsBetween(EncodeDate(2020, 2, 29), EncodeDate(2024, 2, 28))) + ' ' + IntToStr(WeeksBetween(EncodeDate(2024, 1, 1), EncodeDate(2024, 1, 15)))",
         "2 3 2"},
        {"IntToStr(DaysInAMonth(2023, 2)) + IntToStr(DaysInAYear(2024)) + IntToStr(DaysInYear(EncodeDate(2023, 5, 1)))", "28366365"},
        {"IntToStr(CompareDate(EncodeDateTime(2024, 1, 1, 23, 0, 0, 0), EncodeDate(2024, 1, 1))) + IntToStr(CompareDateTime(EncodeDate(2024, 1, 1), EncodeDateTime(2024, 1, 1, 0, 0, 1, 0))) + BoolToStr(SameDate(EncodeDateTime(2024, 1, 1, 5, 0, 0, 0), EncodeDate(2024, 1, 1)), True)",
         "0-1True"},
        {"BoolToStr(IsValidDate(2024, 2, 29) and not IsValidDate(2023, 2, 29) and IsToday(Now) and (Tomorrow - Yesterday = 2), True)", "True"},
    };
    expectExpressions(cases, std::size(cases));
    const ScriptOutcome decode = runScript(QStringLiteral(
        "var R: String; y, m, d, h, n, s, ms: Integer; t: TDateTime;\n"
        "begin DecodeDateTime(EncodeDateTime(2024, 7, 15, 8, 30, 5, 125), y, m, d, h, n, s, ms);\n"
        "  R := Format('%d-%d-%d %d:%d:%d.%d', [y, m, d, h, n, s, ms]);\n"
        "  if not TryEncodeDate(2023, 2, 30, t) and TryEncodeDate(2023, 3, 1, t) then R := R + ' ' + DateToStr(t); end."));
    EXPECT_EQ(decode.Error, QString());
    EXPECT_EQ(decode.Result, QStringLiteral("2024-7-15 8:30:5.125 01.03.2023"));
    for (const char *bad : {"EncodeDateTime(2024, 13, 1, 0, 0, 0, 0)", "YearOf(1e300)", "IncYear(EncodeDate(9999, 1, 1), 1)", "IncDay(Now, 9000000000)"}) {
        const ScriptOutcome o = runScript(QStringLiteral("var R: Variant; begin R := %1; end.").arg(QString::fromUtf8(bad)));
        EXPECT_FALSE(o.Error.isEmpty()) << bad;
        EXPECT_TRUE(o.ErrorClass == u"EConvertError" || o.ErrorClass == u"ERangeError") << bad << ": " << o.ErrorClass;
    }
}

TEST(ScriptRtl, StringListFiles)
{
    TempProgramFolder dir;
    const QString name = dir.file(QStringLiteral("list.txt"));
    const ScriptOutcome o = runScript(QStringLiteral(
        "var R: String; L: TStringList; begin L := TStringList.Create; L.Add('Çay'); L.Add('şeker'); L.SaveToFile('%1');"
        " L.Clear; L.LoadFromFile('%1'); R := L[1] + IntToStr(L.Count); L.Free; end.").arg(name));
    EXPECT_EQ(o.Error, QString());
    EXPECT_EQ(o.Result, QStringLiteral("şeker2"));
    EXPECT_EQ(dir.read(QStringLiteral("list.txt")), QByteArray("\xC3\x87" "ay\r\n\xC5\x9F" "eker\r\n"));
    const ScriptOutcome missing = runScript(QStringLiteral(
        "var L: TStringList; begin L := TStringList.Create; L.LoadFromFile('%1'); end.").arg(dir.file(QStringLiteral("none.txt"))));
    EXPECT_TRUE(missing.Error.startsWith(QStringLiteral("Cannot open file")));
}

// A host may give its own engine's list and file classes members of their
// own (the fuzzing host refuses files): what a script makes in that engine
// has them, and what scripts make in the program's engines keeps the
// program's, whichever engine installed the classes first in the process.
TEST(ScriptRtl, AnObjectIsOfTheClassOfTheEngineThatMadeIt)
{
    TempProgramFolder dir;
    struct Case {
        const char *className, *refused, *script;
    };
    const Case cases[] = {
        {"TStringList", "procedure SaveToFile(FileName: String)",
         "var L: TStringList; begin L := TStringList.Create; L.Add('Çay'); L.SaveToFile('%1'); L.Free; end."},
        {"TIniFile", "procedure WriteString(Section, Ident, Value: String)",
         "var F: TIniFile; begin F := TIniFile.Create('%1'); F.WriteString('GENEL', 'DIL', 'tr'); F.Free; end."},
    };
    for (const Case &c : cases) {
        TScriptEngine host(nullptr);
        scriptInstallRtlObjects(host);
        scriptInstallStringList(host);
        scriptInstallIniFile(host);
        host.FindClass(QString::fromLatin1(c.className))
            ->addMethod(QString::fromLatin1(c.refused),
                        [](TScriptObject *, TScriptClass *, const QString &name, TScriptValueList &) -> TScriptValue {
                            throw EScriptError(name + QStringLiteral(": not here"), QStringLiteral("EInOutError"));
                        });
        const QString file = dir.file(QString::fromLatin1(c.className) + QStringLiteral(".txt"));
        const QString script = QString::fromUtf8(c.script).arg(file);
        EXPECT_TRUE(runScript(script, &host).Error.endsWith(QStringLiteral(": not here"))) << c.className;
        EXPECT_FALSE(QFile::exists(file)) << c.className;
        EXPECT_EQ(runScript(script).Error, QString()) << c.className << " of the program's engine";
        EXPECT_TRUE(QFile::exists(file)) << c.className;
    }
}

// ReadFloat reads a key as StrToFloat does under the pair in force: a rate
// kept as a person typed it ("1,500", one and a half to the form) is no
// number under the program's "." and gives the default, never 1500.
TEST(ScriptRtl, IniFileReadFloatTakesOnlyThePairInForce)
{
    TempProgramFolder dir;
    const struct {
        QChar decimal, thousand;
        const char *stored, *expected;
    } cases[] = {
        {u'.', QChar(), "1,500", "-1"},
        {u'.', QChar(), "1,234,567", "-1"},
        {u'.', QChar(), "1.5", "1.5"},
        {u'.', QChar(), "2E-3", "0.002"},
        {u',', u'.', "1,500", "1,5"},
        {u',', u'.', "1.500", "-1"},
        {u',', u'.', "", "-1"},
    };
    for (const auto &c : cases) {
        ScriptSeparators pair(c.decimal, c.thousand);
        dir.write(QStringLiteral("Korvane.Dat"), QByteArray("[GENEL]\r\nKREDIKARTKOMISYONYUZDESI=") + c.stored + "\r\n");
        const ScriptOutcome o = runScript(QStringLiteral(
            "var R: String; I: TIniFile;\n"
            "begin I := TIniFile.Create('Korvane.Dat');\n"
            "  try R := FloatToStr(I.ReadFloat('GENEL', 'KREDIKARTKOMISYONYUZDESI', -1)); finally I.Free; end;\n"
            "end."));
        EXPECT_EQ(o.Error, QString()) << c.stored;
        EXPECT_EQ(o.Result, QString::fromUtf8(c.expected)) << '"' << c.stored << "\" under \"" << QString(c.decimal).toStdString() << '"';
    }
}

TEST(ScriptRtl, IniFileOverTheSettingsReader)
{
    TempProgramFolder dir;
    dir.write(QStringLiteral("Korvane.ini"), "[GENEL]\r\nERPTIPI=LOGO\r\nSAYI=12\r\n");
    const ScriptOutcome o = runScript(QStringLiteral(
        "var R: String; I: TIniFile;\n"
        "begin I := TIniFile.Create('KORVANE.INI');\n"
        "  try\n"
        "    I.WriteString('Yeni', 'Ad', 'Değer'); I.WriteInteger('Yeni', 'N', 5); I.WriteBool('Yeni', 'B', True);\n"
        "    R := I.ReadString('genel', 'erptipi', '') + IntToStr(I.ReadInteger('GENEL', 'SAYI', 0) + I.ReadInteger('Yeni', 'N', 0))\n"
        "      + I.ReadString('YENI', 'AD', '') + BoolToStr(I.ReadBool('Yeni', 'B', False), True)\n"
        "      + BoolToStr(I.SectionExists('yok'), True) + I.ReadString('yok', 'x', 'def');\n"
        "  finally I.Free; end;\n"
        "end."));
    EXPECT_EQ(o.Error, QString()) << o.Position;
    EXPECT_EQ(o.Result, QStringLiteral("LOGO17DeğerTrueFalsedef"));
    // the existing file was found without regard to case and written in place
    EXPECT_TRUE(dir.read(QStringLiteral("Korvane.ini")).contains("Ad=De\xC4\x9F" "er"));
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("KORVANE.INI"))) && QFileInfo(dir.file(QStringLiteral("KORVANE.INI"))).fileName() != QStringLiteral("Korvane.ini"));
}
} // namespace
