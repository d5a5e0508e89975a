// S := S + x appends to the text in place; the results are those of the
// assignment it stands for.
#include "ScriptTestSupport.h"

namespace {
class ScriptAppend : public ::testing::Test {
protected:
    ScriptSeparators sep;
};

const ScriptCase kAppends[] = {
    {"several parts", "var R: String; begin R := 'a'; R := R + 'b' + 'c' + Chr(100); end.", "abcd"},
    {"a text shared with another variable stays as it was",
     "var R, S, T: String; begin S := 'a'; T := S; S := S + 'x'; R := T + '|' + S; end.", "a|ax"},
    {"the variable added to itself", "var R: String; begin R := 'ab'; R := R + R; R := R + '-' + R; end.", "abab-abab"},
    {"a part that changes the variable adds to the text as it was",
     "var S, R: String; function F: String; begin S := 'changed'; Result := '!'; end;\n"
     "begin S := 'a'; S := S + 'b' + F; R := S; end.",
     "ab!"},
    {"a function's result",
     "var R: String; function Line(n: Integer): String; var i: Integer; begin for i := 1 to n do Result := Result + IntToStr(i); end;\n"
     "begin R := Line(5); end.",
     "12345"},
    {"a local of a routine and of its enclosing routine",
     "var R: String;\n"
     "procedure P; var T: String; procedure Inner; begin T := T + 'i'; end; begin T := 'o'; Inner; T := T + 'o'; R := T; end;\n"
     "begin P; end.",
     "oio"},
    {"a var parameter",
     "var R: String; procedure AddLine(var T: String; const L: String); begin T := T + L + ';'; end;\n"
     "begin AddLine(R, 'a'); AddLine(R, 'b'); end.",
     "a;b;"},
    {"a var parameter naming an element of an array of text",
     "var R: String; A: array[1..2] of String; procedure Add(var T: String); begin T := T + 'x'; end;\n"
     "begin A[2] := 'a'; Add(A[2]); Add(A[2]); R := A[1] + '|' + A[2]; end.",
     "|axx"},
    {"a Variant holding a text",
     "var R: String; V: Variant; begin V := 'v'; V := V + 'w'; R := V; end.", "vw"},
    {"a character of the text itself", "var R: String; begin R := 'ab'; R := R + R[1]; end.", "aba"},
};

TEST_F(ScriptAppend, GivesWhatTheAssignmentGives)
{
    expectScriptResults(kAppends, std::size(kAppends));
}
} // namespace
