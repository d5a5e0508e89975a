// The language: statements, operators, routines, exceptions, limits.
#include "ScriptTestSupport.h"

namespace {
// Fixture shared by the tests below. GoogleTest builds a fresh object for each TEST_F, so no
// member state passes from one test to the next.
class ScriptLanguage : public ::testing::Test {
protected:
    // Held as a member so that it is constructed before a test body starts and destroyed after the
    // body ends, which covers the compile as well as the run of the scripts in it.
    ScriptSeparators sep;
};

// A row holds a name for the case, a script, and the text expected in the script's variable R.
// Several rows rely on variables starting at zero or empty: "for to" adds 1 to 10 onto an R that
// is never set and expects 55. The last row has no main block, so Start is declared but not run
// and R keeps its initial 0. In "break in while and repeat", the first loop leaves i at 4 and the
// second leaves R at 2, giving 2 * 10 + 4 = 24.
const ScriptCase kStatements[] = {
    {"assignment", "var R: Integer; begin R := 42; end.", "42"},
    {"if else", "var R: String; begin if 1 > 2 then R := 'a' else R := 'b'; end.", "b"},
    {"dangling else binds inner", "var R: String; begin R := 'x'; if true then if false then R := 'a' else R := 'b'; end.", "b"},
    {"case values ranges strings",
     "var R: String; i: Integer; begin for i := 1 to 7 do case i of 1: R := R + 'a'; 2, 3: R := R + 'b'; 4..5: R := R + 'c'; else R := R + 'z'; end; end.",
     "abbcczz"},
    {"case on strings", "var R: Integer; s: String; begin s := 'ist'; case s of 'ank': R := 6; 'ist': R := 34; end; end.", "34"},
    {"for to", "var R, i: Integer; begin for i := 1 to 10 do R := R + i; end.", "55"},
    {"for downto", "var R: String; i: Integer; begin for i := 3 downto 1 do R := R + IntToStr(i); end.", "321"},
    {"for empty range", "var R, i: Integer; begin R := 7; for i := 5 to 1 do R := 0; end.", "7"},
    {"while", "var R: Integer; begin R := 1; while R < 100 do R := R * 2; end.", "128"},
    {"repeat", "var R: Integer; begin repeat R := R + 3 until R > 10; end.", "12"},
    {"break and continue",
     "var R: String; i: Integer; begin for i := 1 to 10 do begin if i = 3 then continue; if i = 6 then break; R := R + IntToStr(i); end; end.",
     "1245"},
    {"break in while and repeat",
     "var R, i: Integer; begin while true do begin Inc(i); if i = 4 then break; end; repeat Inc(R); if R = 2 then break; until false; R := R * 10 + i; end.",
     "24"},
    {"exit from procedure",
     "var R: Integer; procedure P; begin R := 1; exit; R := 2; end; begin P; end.", "1"},
    {"exit with value", "var R: Integer; function F: Integer; begin Exit(9); Result := 1; end; begin R := F; end.", "9"},
    {"function name as result", "var R: Integer; function Twice(x: Integer): Integer; begin Twice := x * 2; end; begin R := Twice(21); end.", "42"},
    {"nested blocks and empty statements", "var R: Integer; begin ; begin R := 1;; end; ; end.", "1"},
    {"inc dec", "var R: Integer; begin Inc(R); Inc(R, 10); Dec(R, 3); Dec(R); end.", "7"},
    {"declarations after routines",
     "var R: Integer; procedure P; forward; procedure Q; begin R := 1; end; var Late: Integer; const C = 4; procedure P; begin Late := C; end; begin Q; P; R := R + Late; end.",
     "5"},
    {"main-less program with routine called by host", "var R: Integer; procedure Start; begin R := 1; end;", "0"},
};

TEST_F(ScriptLanguage, Statements)
{
    // The count is taken from the array itself, so a row added to the table runs without any
    // change here.
    expectScriptResults(kStatements, std::size(kStatements));
}

// Same row layout as the statement table: name, script, expected text of R. Some expected texts
// join several results without a gap: "8155-1" is 8 (12 and 10), 15 (12 or 3), 5 (6 xor 3) and -1
// (not 0). In "char literals", 'a'#13#10'b' is one string of 4 characters whose second is code 13,
// so 4 * 100 + 13 = 413. The short circuit rows would divide by zero if the right operand were
// evaluated. The rounding row turns 2.5 into 2 and 3.5 into 4, hence "24".
const ScriptCase kOperators[] = {
    {"precedence mul before add", "var R: Integer; begin R := 2 + 3 * 4; end.", "14"},
    {"parentheses", "var R: Integer; begin R := (2 + 3) * 4; end.", "20"},
    {"unary minus", "var R: Integer; begin R := -3 * -2 - -1; end.", "7"},
    {"unary plus and minus on variables", "var R, x: Integer; begin x := 4; R := +x - -x; end.", "8"},
    {"is on objects and nil", "var R: String; L: TStringList; begin R := BoolToStr(L is TStringList, True); L := TStringList.Create; R := R + BoolToStr(L is TStringList, True) + BoolToStr(L is TObject, True); L.Free; end.", "FalseTrueTrue"},
    {"as on objects", "var R: String; O: TObject; begin O := TStringList.Create; (O as TStringList).Add('x'); R := (O as TStringList)[0]; try (O as Exception).Message; except on E: EInvalidCast do R := R + E.Message; end; O.Free; end.", "xInvalid class typecast"},
    {"comparison of floats and integers", "var R: Boolean; begin R := (1.5 > 1) and (2 = 2.0) and (0.1 + 0.2 <> 0.3); end.", "True"},
    {"div mod negative", "var R: String; begin R := IntToStr(-7 div 2) + ' ' + IntToStr(-7 mod 2); end.", "-3 -1"},
    {"slash gives float", "var R: Variant; begin R := 7 / 2; end.", "3.5"},
    {"integer division exact float", "var R: Variant; begin R := 6 / 3; end.", "2"},
    {"and or xor not on integers", "var R: String; begin R := IntToStr(12 and 10) + IntToStr(12 or 3) + IntToStr(6 xor 3) + IntToStr(not 0); end.", "8155-1"},
    {"shl shr", "var R: String; begin R := IntToStr(1 shl 10) + ',' + IntToStr(1024 shr 3); end.", "1024,128"},
    {"boolean ops", "var R: Boolean; begin R := (not false) and (true xor false) or false; end.", "True"},
    {"relational is looser than and", "var R: Boolean; begin R := (1 < 2) and (3 >= 3) and (4 <> 5) and (6 <= 6) and (7 > 1) and (2 = 2); end.", "True"},
    {"short circuit and", "var R: Boolean; x: Integer; begin x := 0; R := (x <> 0) and (10 div x = 1); end.", "False"},
    {"short circuit or", "var R: Boolean; x: Integer; begin R := (x = 0) or (10 div x = 1); end.", "True"},
    {"string concat", "var R: String; begin R := 'Kor' + 'vane'; end.", "Korvane"},
    {"string compare", "var R: Boolean; begin R := ('abc' < 'abd') and ('B' > 'A') and ('x' = 'x'); end.", "True"},
    {"string compare is case sensitive", "var R: Boolean; begin R := 'a' = 'A'; end.", "False"},
    {"numeric text in arithmetic", "var R: Variant; begin R := '5' + 3; end.", "8"},
    {"number compared with numeric text", "var R: Boolean; begin R := '10' > 9; end.", "True"},
    {"in with ranges", "var R: String; i: Integer; begin for i := 0 to 12 do if i in [1, 3..5, 10] then R := R + IntToStr(i) + ';'; end.", "1;3;4;5;10;"},
    {"in with char ranges", "var R: Boolean; begin R := ('q' in ['a'..'z']) and not ('Q' in ['a'..'z']) and ('5' in ['0'..'9']); end.", "True"},
    {"set constant", "const Digits = ['0'..'9']; var R: Boolean; begin R := ('7' in Digits) and not ('x' in Digits); end.", "True"},
    {"one based string index", "var R: String; s: String; begin s := 'Pascal'; R := s[1] + s[6]; end.", "Pl"},
    {"string index assignment", "var R: String; begin R := 'kat'; R[1] := 'b'; end.", "bat"},
    {"char literals", "var R: Integer; s: String; begin s := 'a'#13#10'b'; R := Length(s) * 100 + Ord(s[2]) ; end.", "413"},
    {"hex literal value", "var R: Integer; begin R := $FF + $10; end.", "271"},
    {"hex character code", "var R: Boolean; begin R := #$41 = 'A'; end.", "True"},
    {"quote doubling", "var R: String; begin R := 'it''s'; end.", "it's"},
    {"float literal and exponent", "var R: Double; begin R := 1.5e2 + 0.25; end.", "150.25"},
    {"typed assignment converts", "var R: Integer; begin R := '12'; R := R + 1; end.", "13"},
    {"float to integer rounds half to even", "var R: String; i: Integer; begin i := 2.5; R := IntToStr(i); i := 3.5; R := R + IntToStr(i); end.", "24"},
    {"null propagates in arithmetic", "var R: Boolean; begin R := VarIsNull(Null + 1); end.", "True"},
    {"empty variant is zero and empty text", "var R: String; v: Variant; begin R := IntToStr(v + 1) + '[' + v + ']'; end.", "1[]"},
    {"case insensitive names", "var R: integer; MyVar: Integer; BEGIN myvar := 3; r := MYVAR * 2; END.", "6"},
    {"arrays", "var R: Integer; a: array[1..3] of Integer; i: Integer; begin for i := 1 to 3 do a[i] := i * i; R := a[1] + a[2] + a[3]; end.", "14"},
    {"comments", "var R: Integer; { block } (* old style *) begin // line\n R := 1; { R := 2; } end.", "1"},
    {"const section", "const Base = 10; Name = 'x'; var R: String; begin R := Name + IntToStr(Base * 2); end.", "x20"},
};

TEST_F(ScriptLanguage, Operators)
{
    expectScriptResults(kOperators, std::size(kOperators));
}

// Covers var parameters bound to plain variables and to array elements, and a value parameter
// whose change must stay inside the routine.
TEST_F(ScriptLanguage, VarParametersAreWrittenBack)
{
    // Swap turns a, b from 1, 2 into 2, 1, and NoChange(a) must leave a at 2. Two Append calls
    // build "xy" in s, so the second has to see what the first wrote back. arr[0] starts at 0 and
    // arr[1] at 5, and swapping the elements gives 5, 0. Together that reads 21, xy, 50.
    const ScriptOutcome o = runScript(QStringLiteral(
        "var R: String; a, b: Integer; s: String; arr: array[0..1] of Integer;\n"
        "procedure Swap(var x, y: Integer); var t: Integer; begin t := x; x := y; y := t; end;\n"
        "procedure Append(var s: String; const tail: String); begin s := s + tail; end;\n"
        "procedure NoChange(x: Integer); begin x := 99; end;\n"
        "begin a := 1; b := 2; Swap(a, b); Append(s, 'x'); Append(s, 'y'); NoChange(a);\n"
        "  arr[1] := 5; Swap(arr[0], arr[1]);\n"
        "  R := IntToStr(a) + IntToStr(b) + s + IntToStr(arr[0]) + IntToStr(arr[1]); end."));
    // The error text is compared before the result, so a script that fails to compile or run shows
    // its own message and not just a wrong R.
    EXPECT_EQ(o.Error, QString());
    EXPECT_EQ(o.Result, QStringLiteral("21xy50"));
}

// The same write-back rule for routines that the script calls without declaring them: Delete,
// Insert and DecodeDate change the caller's variables.
TEST_F(ScriptLanguage, HostVarParametersAreWrittenBack)
{
    // Positions count from 1. Delete removes three characters from position 2, turning "abcdef"
    // into "aef", and Insert puts "XY" at position 2 to give "aXYef". The leap day must survive
    // the trip through EncodeDate and back into y, m and d.
    const ScriptOutcome o = runScript(QStringLiteral(
        "var R: String; s: String; y, m, d: Integer;\n"
        "begin s := 'abcdef'; Delete(s, 2, 3); Insert('XY', s, 2);\n"
        "  DecodeDate(EncodeDate(2024, 2, 29), y, m, d);\n"
        "  R := s + ' ' + IntToStr(y) + '-' + IntToStr(m) + '-' + IntToStr(d); end."));
    EXPECT_EQ(o.Error, QString());
    EXPECT_EQ(o.Result, QStringLiteral("aXYef 2024-2-29"));
}

TEST_F(ScriptLanguage, DefaultParameters)
{
    // The three calls pass one, two and four arguments, and the missing ones are filled from the
    // right end of the list. Money(2, 'EUR') replaces TL only, so KR and -1 still come from the
    // defaults and the piece reads "2EURKR-1".
    const ScriptOutcome o = runScript(QStringLiteral(
        "var R: String;\n"
        "function Money(V: Double; TL: String = 'TL'; KR: String = 'KR'; W: Integer = -1): String;\n"
        "begin Result := FloatToStr(V) + TL + KR + IntToStr(W); end;\n"
        "begin R := Money(1) + '|' + Money(2, 'EUR') + '|' + Money(3, 'a', 'b', 4); end."));
    EXPECT_EQ(o.Error, QString());
    EXPECT_EQ(o.Result, QStringLiteral("1TLKR-1|2EURKR-1|3ab4"));
}

TEST_F(ScriptLanguage, RecursionAndForwardCalls)
{
    // IsOdd reaches IsEven through a forward declaration, while UsesLater calls Later with no
    // forward at all, so routine names must resolve wherever they stand in the script. Fact(10) is
    // 3628800, and the 1000 from Later(1) is added only if both parity checks hold, which gives
    // 3629800.
    const ScriptOutcome o = runScript(QStringLiteral(
        "var R: Integer;\n"
        "function Fact(n: Integer): Integer; begin if n <= 1 then Result := 1 else Result := n * Fact(n - 1); end;\n"
        "function IsEven(n: Integer): Boolean; forward;\n"
        "function IsOdd(n: Integer): Boolean; begin if n = 0 then Result := false else Result := IsEven(n - 1); end;\n"
        "function IsEven(n: Integer): Boolean; begin if n = 0 then Result := true else Result := IsOdd(n - 1); end;\n"
        "procedure UsesLater; begin R := R + Later(1); end;\n"
        "function Later(x: Integer): Integer; begin Result := x * 1000; end;\n"
        "begin R := Fact(10); if IsEven(10) and IsOdd(7) then UsesLater; end."));
    EXPECT_EQ(o.Error, QString());
    EXPECT_EQ(o.Result, QStringLiteral("3629800"));
}

TEST_F(ScriptLanguage, ExceptionsCaughtAndReraised)
{
    // Five try blocks append to R in turn, so the text also proves the order of events. For 1 div
    // 0 the EZeroDivide handler comes first and must be passed over, because integer division
    // raises EDivByZero. In the fourth block "finally;" must appear before the outer handler's
    // "boom;". In the fifth, a bare raise hands the same exception on, so the outer handler still
    // reads the message "boom".
    const ScriptOutcome o = runScript(QStringLiteral(
        "var R: String;\n"
        "procedure Fail; begin raise Exception.Create('boom'); end;\n"
        "begin\n"
        "  try Fail; except on E: Exception do R := R + 'caught:' + E.Message + ';'; end;\n"
        "  try StrToInt('x1'); except on E: EConvertError do R := R + E.ClassName + ';'; end;\n"
        "  try R := R + IntToStr(1 div 0); except on E: EZeroDivide do R := R + 'no'; on E: EDivByZero do R := R + 'div0;'; end;\n"
        "  try try Fail; finally R := R + 'finally;'; end; except R := R + ExceptionMessage + ';'; end;\n"
        "  try try Fail; except R := R + 'inner;'; raise; end; except on E: Exception do R := R + 'outer:' + E.Message; end;\n"
        "end."));
    // The position is printed on failure because the script has several places that can raise.
    EXPECT_EQ(o.Error, QString()) << o.Position;
    EXPECT_EQ(o.Result, QStringLiteral("caught:boom;EConvertError;div0;finally;boom;inner;outer:boom"));
}

// When no handler in the script matches, the outcome must carry the message, the exception class
// and the place of the failure.
TEST_F(ScriptLanguage, UncaughtErrorsLeaveAsScriptErrorWithPosition)
{
    // Positions are line:column, both counted from 1, and point at the start of the failing
    // statement, not at the operator or operand: "R := 10 div R" indented by four gives 3:5. The
    // fifth row shows that a finally part which ended normally leaves no trace in the position,
    // since 2:48 is the later raise. In the last row the EZeroDivide handler doesn't match, so the
    // exception leaves with its own class and the position of its raise.
    struct ErrCase {
        const char *script, *message, *position, *cls;
    } cases[] = {
        {"var R: Integer;\nbegin\n  R := 1;\n  raise Exception.Create('stop here');\nend.", "stop here", "4:3", "Exception"},
        {"var R: Integer;\nbegin\n    R := 10 div R;\nend.", "Division by zero", "3:5", "EDivByZero"},
        {"var R: String;\nbegin R := 'abc';\n R := R[4]; end.", "String index out of bounds (4)", "3:2", "ERangeError"},
        {"var R: Integer;\nbegin R := 'abc' + 1; end.", "Could not convert variant of type (String) into type (Double)", "2:7",
         "EVariantTypeCastError"},
        {"var R: String;\nbegin try R := 'x'; finally R := R + 'y'; end; raise Exception.Create(R); end.", "xy", "2:48", "Exception"},
        {"begin\n  try\n    raise EConvertError.Create('typed');\n  except\n    on E: EZeroDivide do ;\n  end;\nend.", "typed", "3:5",
         "EConvertError"},
    };
    for (const ErrCase &c : cases) {
        const ScriptOutcome o = runScript(QString::fromUtf8(c.script));
        // The script must compile, otherwise the message and position checked below would belong
        // to a compile error and not to a run.
        EXPECT_TRUE(o.Compiled) << c.script;
        EXPECT_EQ(o.Error, QString::fromUtf8(c.message)) << c.script;
        EXPECT_EQ(o.Position, QString::fromUtf8(c.position)) << c.script;
        EXPECT_EQ(o.ErrorClass, QString::fromUtf8(c.cls)) << c.script;
    }
}

TEST_F(ScriptLanguage, RecursionIsStoppedWithScriptError)
{
    // The engine is created here and passed in, so that R can be read and Down can be called on
    // the same compiled script after the run has failed.
    TScriptEngine e;
    // Set before the run. A small, known limit makes the depth reached exact, so the checks on R
    // below can compare numbers.
    e.MaxCallDepth = 200;
    const ScriptOutcome o = runScript(QStringLiteral(
        "var R: Integer;\nprocedure Down(n: Integer); begin R := n; Down(n + 1); end;\nbegin Down(1); end."), &e);
    // Only the start of the message is compared, so text after "Stack overflow" may vary.
    EXPECT_TRUE(o.Error.startsWith(QStringLiteral("Stack overflow"))) << o.Error;
    EXPECT_EQ(o.ErrorClass, QStringLiteral("EStackOverflow"));
    // Down stores n before it calls itself, so R holds the deepest level that ran. With a limit of
    // 200 and one call used by the main block, 199 levels of Down remain.
    EXPECT_EQ(e.Variable(QStringLiteral("R")).toInt(), 199); // the main block is the first call
    // the depth is unwound: a later call starts from zero again and stops at the same place
    EXPECT_EQ(TScriptRuntime::depth(), 0);
    // A direct call into a routine throws EScriptError to the host, unlike runScript, which hands
    // the failure back in its outcome.
    EXPECT_THROW(e.CallFunction(QStringLiteral("Down"), {TScriptValue(qint64(1))}), EScriptError);
    EXPECT_EQ(e.Variable(QStringLiteral("R")).toInt(), 200); // called from the host: no main block below
    EXPECT_EQ(TScriptRuntime::depth(), 0);
}

TEST_F(ScriptLanguage, DefaultRecursionLimitHoldsWithoutCrash)
{
    // MaxCallDepth is left at its default. Deep never returns normally, so the assignment from
    // Deep(0) can't complete and -1 can come only from the except part. This also shows that a
    // script can catch the overflow and carry on.
    const ScriptOutcome o = runScript(QStringLiteral(
        "var R: Integer;\nfunction Deep(n: Integer): Integer; begin Result := Deep(n + 1) + 1; end;\n"
        "begin try R := Deep(0); except R := -1; end; end."));
    EXPECT_EQ(o.Error, QString());
    EXPECT_EQ(o.Result, QStringLiteral("-1"));
}

TEST_F(ScriptLanguage, RecursionThroughDeepBlocksIsStoppedBeforeTheStackRunsOut)
{
    // each call sits under 150 nested blocks: far more machine stack per call
    // than plain recursion, stopped by the stack measure rather than the count
    const QString open = QStringLiteral("begin ").repeated(150), close = QStringLiteral("end; ").repeated(150);
    // Kept outside runScript because both R and the engine's own MaxCallDepth are needed after the
    // run.
    TScriptEngine e;
    const ScriptOutcome o = runScript(QStringLiteral("var R: Integer;\nprocedure P(n: Integer); begin %1 R := n; P(n + 1); %2 end;\n"
                                                     "begin P(1); end.").arg(open, close), &e);
    // The 150 blocks must stay within what the compiler accepts; otherwise the test would end in a
    // compile error and never reach the recursion.
    EXPECT_TRUE(o.Compiled) << o.Error;
    EXPECT_EQ(o.ErrorClass, QStringLiteral("EStackOverflow")) << o.Error;
    // R is assigned just before the inner call, so it holds the number of the deepest call that
    // got that far.
    const qint64 reached = e.Variable(QStringLiteral("R")).toInt();
    // At least one nested call must have run, which rules out an overflow reported on the very
    // first level.
    EXPECT_GT(reached, 1);
    EXPECT_LT(reached, e.MaxCallDepth);
}

TEST_F(ScriptLanguage, AStepLimitStopsEndlessLoopsWhenTheHostSetsOne)
{
    // The loops cover while, repeat and for, with bodies that are empty, so steps must be counted
    // even where no statement does any work. The for loop does have an end, but 2000000000 rounds
    // are far beyond the limit. The last entry has a second endless loop in its handler, so a
    // script can't escape the limit by catching exceptions.
    for (const char *loop : {"while true do ;", "repeat until false;", "for i := 1 to 2000000000 do ;",
                             "try while true do ; except while true do ; end;"}) {
        TScriptEngine e;
        // Must be set before the run. It stays in force for the second script below, which has to
        // fit into the same 10000 steps.
        e.MaxSteps = 10000;
        const ScriptOutcome o = runScript(QStringLiteral("var i: Integer; begin %1 end.").arg(QString::fromUtf8(loop)), &e);
        EXPECT_EQ(o.Error, QStringLiteral("The script ran longer than allowed")) << loop;
        EXPECT_EQ(o.ErrorClass, QStringLiteral("EAbort")) << loop;
        // the allowance is per run
        e.Lines = {QStringLiteral("var R: Integer; i: Integer; begin for i := 1 to 100 do R := R + i; end.")};
        // Compiling again on the same engine replaces the stopped script. ASSERT ends the test
        // here on failure, since executing after a failed compile would tell nothing.
        ASSERT_TRUE(e.Compile());
        e.Execute();
        // The sum of 1 to 100 is 5050. Steps carried over from the stopped run would cut this loop
        // short, and a value left in R would change the sum.
        EXPECT_EQ(e.Variable(QStringLiteral("R")).toInt(), 5050);
    }
}

TEST_F(ScriptLanguage, CompileErrorsGiveLineAndColumn)
{
    struct ErrCase {
        const char *script, *message, *position;
    } cases[] = {
        {"var R: Integer;\nbegin\n  R := 1\n  R := 2;\nend.", "';' expected", "4:3"},
        {"begin\n  Undefined := 1;\nend.", "Undeclared identifier: 'Undefined'", "2:3"},
        {"var R: Integer;\nbegin\n  R := Missing(1);\nend.", "Undeclared identifier: 'Missing'", "3:8"},
        {"begin\n  x := 'open;\nend.", "Unterminated string", "2:8"},
        {"var a: Integer;\nvar a: String;\nbegin end.", "Identifier redeclared: 'a'", "2:5"},
        {"begin\n  IntToStr(1, 2);\nend.", "Too many actual parameters", "2:3"},
        {"begin\n  IntToHex(1);\nend.", "Not enough actual parameters", "2:3"},
        {"procedure P(var x: Integer); begin end;\nbegin\n  P(5);\nend.", "Variable required", "3:5"},
        {"begin\n  break;\nend.", "BREAK or CONTINUE outside of loop", "2:3"},
        {"begin\n  raise;\nend.", "Re-raising an exception only allowed in exception handler", "2:3"},
        {"var s: TNoSuchClass;\nbegin end.", "Unknown type: 'TNoSuchClass'", "1:8"},
        {"begin\n  if 1 then ? ;\nend.", "Illegal character '?'", "2:13"},
        {"{ never closed\nbegin end.", "Unterminated comment", "1:1"},
        {"const L = TStringList.Create;\nbegin end.", "Constant expression expected", "1:11"},
        {"function F: Integer; begin Result := 1; end;\nconst X = F + 1;\nbegin end.", "Constant expression expected", "2:11"},
        {"begin\n  1 + 2;\nend.", "Identifier expected", "2:3"},
    };
    for (const ErrCase &c : cases) {
        const ScriptOutcome o = runScript(QString::fromUtf8(c.script));
        // Compiled must be false, which separates these errors from ones raised while a script
        // runs.
        EXPECT_FALSE(o.Compiled) << c.script;
        EXPECT_EQ(o.Error, QString::fromUtf8(c.message)) << c.script;
        EXPECT_EQ(o.Position, QString::fromUtf8(c.position)) << c.script;
    }
}

TEST_F(ScriptLanguage, DeepNestingIsACompileErrorNotACrash)
{
    // The parentheses are balanced and the expression is valid, so depth is the only reason to
    // reject it. A parser that recurses for each parenthesis would use 5000 levels of machine
    // stack here without a limit of its own.
    const QString deep = QStringLiteral("var R: Integer; begin R := ") + QString(5000, u'(') + u'1'
        + QString(5000, u')') + QStringLiteral("; end.");
    const ScriptOutcome o = runScript(deep);
    EXPECT_FALSE(o.Compiled);
    EXPECT_EQ(o.Error, QStringLiteral("Expression or block nested too deeply"));
}

TEST_F(ScriptLanguage, ExtendedIdentifiersOnlyWhenAllowed)
{
    // The name contains a dotless ı, a letter outside ASCII. The same text goes to two engines
    // that differ only in the setting, so the setting alone decides whether it compiles.
    const QString text = QStringLiteral("var Sayı: Integer; begin Sayı := 5; end.");
    TScriptEngine plain;
    plain.Lines = {text};
    EXPECT_FALSE(plain.Compile());
    TScriptEngine ext;
    // Set before Compile, because the flag affects how names are read from the source.
    ext.ExtendedCharsInIdentifiers = true;
    ext.Lines = {text};
    ASSERT_TRUE(ext.Compile()) << ext.ErrorMsg();
    ext.Execute();
    // The lookup uses a plain capital I, which is the upper case form of ı. Names ignore case, so
    // "SAYI" must find the variable declared as "Sayı".
    EXPECT_EQ(ext.Variable(QStringLiteral("SAYI")).toInt(), 5);
}
} // namespace
