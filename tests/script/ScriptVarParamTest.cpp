// A var parameter is the caller's variable itself for the whole call: an
// element or a field included, changes made through another name seen at
// once, and every write kept when the routine raises.
#include "ScriptTestSupport.h"

namespace {
// Runs small Pascal programs in which a routine changes a var parameter while R records what
// another name for the same storage shows at that moment. The programs that need only a final R
// sit in one table. Two further tests go beyond it: one passes values from C++ through
// CallFunction, the other looks at the class of the error. The fixture gives them all the same
// number separators.
class ScriptVarParam : public ::testing::Test {
protected:
    // Googletest builds a new fixture object for each test, so the separators are set before the
    // body runs and the saved ones return afterwards, even when an assertion ends the test early.
    ScriptSeparators sep;
};

const ScriptCase kReferences[] = {
    {"change through the global is seen through the parameter",
     "var G, R: Integer;\n"
     "procedure P(var a: Integer); begin G := 5; R := a; end;\n"
     "begin G := 1; P(G); end.",
     "5"},
    {"two parameters naming one variable are one variable",
     "var X: Integer; R: String;\n"
     "procedure P(var a, b: Integer); begin a := 7; R := IntToStr(b); b := 9; R := R + IntToStr(a); end;\n"
     "begin P(X, X); end.",
     "79"},
    {"an element stays the element named at the call when the index changes",
     "var A: array[1..3] of Integer; I: Integer; R: String;\n"
     "procedure P(var v: Integer); begin I := 3; v := 42; end;\n"
     "begin I := 1; P(A[I]); R := IntToStr(A[1]) + ',' + IntToStr(A[3]); end.",
     "42,0"},
    {"an element written is seen through the array during the call",
     "var A: array of Integer; R: Integer;\n"
     "procedure P(var v: Integer); begin v := 6; R := A[1]; end;\n"
     "begin SetLength(A, 2); P(A[1]); end.",
     "6"},
    {"writes are kept when the routine raises",
     "var X: Integer; R: String;\n"
     "procedure P(var v: Integer); begin v := 5; raise Exception.Create('boom'); end;\n"
     "begin try P(X); except R := IntToStr(X); end; end.",
     "5"},
    {"writes of every level are kept when an inner routine raises",
     "var X, Y: Integer; R: String;\n"
     "procedure Inner(var b: Integer); begin b := 2; X := StrToInt('x'); end;\n"
     "procedure Outer(var a: Integer); begin a := 1; Inner(Y); end;\n"
     "begin try Outer(X); except R := IntToStr(X) + IntToStr(Y); end; end.",
     "12"},
    {"a field is the field itself",
     "type TRec = record A, B: Integer; end;\n"
     "var Rec: TRec; R: String;\n"
     "procedure P(var v: Integer); begin v := 3; R := IntToStr(Rec.A); Rec.A := 4; R := R + IntToStr(v); end;\n"
     "begin P(Rec.A); end.",
     "34"},
    {"a whole record written through a field is seen by the caller's name",
     "type TRec = record A, B: Integer; end;\n"
     "var Rec: TRec; R: String;\n"
     "procedure P(var x: TRec); begin x.B := 8; R := IntToStr(Rec.B); end;\n"
     "begin P(Rec); end.",
     "8"},
    {"a var parameter handed on to another routine",
     "var R: Integer;\n"
     "procedure Q(var v: Integer); begin v := v + 1; R := R * 10; end;\n"
     "procedure P(var v: Integer); begin Q(v); Q(v); end;\n"
     "begin R := 1; P(R); end.",
     "210"},
    {"an element of a var array parameter handed on",
     "type TArr = array[0..2] of Integer;\n"
     "var A: TArr; R: String;\n"
     "procedure Q(var v: Integer); begin v := 9; R := IntToStr(A[2]); end;\n"
     "procedure P(var x: TArr); begin Q(x[2]); end;\n"
     "begin P(A); end.",
     "9"},
    {"a nested routine writes the enclosing routine's var parameter",
     "var R: Integer;\n"
     "procedure P(var v: Integer);\n"
     "  procedure Inner; begin v := 8; end;\n"
     "begin Inner; end;\n"
     "begin P(R); end.",
     "8"},
    {"a local handed by reference sees the callee's writes at once",
     "var R: String;\n"
     "procedure Q(var s: String); begin s := s + 'b'; end;\n"
     "procedure P; var t: String;\n"
     "  procedure Peek; begin R := R + t + ';'; end;\n"
     "  procedure Both(var u: String); begin u := 'a'; Peek; Q(u); Peek; end;\n"
     "begin Both(t); end;\n"
     "begin P; end.",
     "a;ab;"},
    {"a character of a string",
     "var S, R: String;\n"
     "procedure P(var c: Char); begin c := 'x'; R := S; end;\n"
     "begin S := 'abc'; P(S[2]); end.",
     "axc"},
    {"with on a var record parameter",
     "type TRec = record A, B: Integer; end;\n"
     "var Rec: TRec; R: String;\n"
     "procedure P(var x: TRec); begin with x do begin A := 1; B := 2; end; R := IntToStr(Rec.A + Rec.B); end;\n"
     "begin P(Rec); end.",
     "3"},
    {"Inc through a var parameter",
     "var R: Integer;\n"
     "procedure P(var v: Integer); begin Inc(v, 4); Dec(v); end;\n"
     "begin R := 1; P(R); end.",
     "4"},
};

TEST_F(ScriptVarParam, AVarParameterIsTheVariableForTheWholeCall)
{
    // In the two-level row StrToInt('x') raises before its result is assigned, so X keeps the 1
    // from Outer and Y the 2 from Inner, which gives "12". The local-variable row reads t by its
    // own name between the writes made through u and s, hence "a;ab;".
    expectScriptResults(kReferences, std::size(kReferences));
}

// A routine the host calls by name works on the host's values themselves:
// what it wrote before it raised stays written.
TEST_F(ScriptVarParam, AHostsValuesAreTheVariablesOfARoutineItCalls)
{
    TScriptEngine e;
    // The main block is empty because only Fill is wanted. Fill computes b from a after writing a,
    // so 6 also shows that the parameter reads back its new value within the call.
    e.Lines = {QStringLiteral("procedure Fill(var a, b: Integer); begin a := 5; b := a + 1; raise Exception.Create('stop'); end;"),
               QStringLiteral("begin end.")};
    ASSERT_TRUE(e.Compile()) << e.ErrorMsg();
    // The starting values 1 and 2 differ from the expected 5 and 6, so a write that never reached
    // the list would show. The list is a named variable because it is inspected after the
    // exception has left CallFunction.
    TScriptValueList params{TScriptValue(qint64(1)), TScriptValue(qint64(2))};
    EXPECT_THROW(e.CallFunction(QStringLiteral("Fill"), params), EScriptError);
    EXPECT_EQ(params.at(0).toInt(), 5);
    EXPECT_EQ(params.at(1).toInt(), 6);
}

// Pascal leaves a reference into an array that the callee shrinks undefined;
// the interpreter reports it instead of writing elsewhere.
TEST_F(ScriptVarParam, AnElementRemovedDuringTheCallIsARangeError)
{
    // With three elements A[2] is valid when P is called; SetLength(A, 1) then leaves only index
    // 0, and the assignment to v comes after that. The array is shrunk inside the call because an
    // index already out of range at the call would test something else.
    const ScriptOutcome o = runScript(QStringLiteral(
        "var A: array of Integer; R: Integer;\n"
        "procedure P(var v: Integer); begin SetLength(A, 1); v := 5; end;\n"
        "begin SetLength(A, 3); P(A[2]); end."));
    EXPECT_EQ(o.ErrorClass, QStringLiteral("ERangeError"));
}
} // namespace
