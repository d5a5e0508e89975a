// TStringList members users' scripts rely on: Assign, Move, Find on a sorted
// list, BeginUpdate/EndUpdate and a writable ValueFromIndex.
#include "ScriptTestSupport.h"

namespace {
// Checks string list members by running small scripts from a table: each row holds a description,
// a complete script and the text expected in the script's variable R. The fixture supplies the
// surroundings, the table supplies the cases, and a single test hands the whole table to the
// shared helper. A new case therefore needs only a new row.
class ScriptStringListMembers : public ::testing::Test {
protected:
    // Held as a member so that it is built before the test body starts and destroyed after it
    // ends, even if a fatal assertion leaves the body early; it thus spans every row.
    ScriptSeparators sep;
};

// Each body runs with the lists A and B created and freed around it.
#define LISTS(body)                                                                                            \
    "var R: String; A, B: TStringList; I: Integer;\n"                                                         \
    "begin A := TStringList.Create; B := TStringList.Create;\n"                                               \
    "try\n" body "\nfinally A.Free; B.Free; end; end."

// A body must stay one macro argument: commas inside its string literals are harmless, but one
// between literals would split it. Lists used as objects, such as B inside A, are compared by
// identity and still freed by the wrapper, so the rows count on lists not owning their objects. In
// the later-position row, a,b,c,d,e becomes b,c,a,d,e after Move(0, 2), then e,b,c,a,d after
// Move(4, 0), so the target index counts after removal. In the missing-text row, b,d,f yields 0
// for a, 1 for c, and False with 3, the list's length, for g.
const ScriptCase kMembers[] = {
    {"Assign copies the texts and their objects",
     LISTS("A.Add('x'); A.AddObject('y', B); B.Add('old'); B.Assign(A);\n"
           "R := B.CommaText + ' ' + IntToStr(B.Count) + ' ' + BoolToStr(B.Objects[1] = B, True);"),
     "x,y 2 True"},
    {"Assign copies the separators",
     LISTS("A.Delimiter := ';'; A.NameValueSeparator := ':'; A.QuoteChar := '|'; A.StrictDelimiter := True;\n"
           "A.Add('b:2'); A.Add('a 1:1'); A.Add('x;y'); B.Assign(A); B.Add('c:3');\n"
           "R := B.DelimitedText + ' ' + B.Values['b'];"),
     "b:2;a 1:1;|x;y|;c:3 2"},
    {"Assign into a sorted list keeps it sorted",
     LISTS("B.Sorted := True; A.CommaText := 'z,m,a'; B.Assign(A); R := B.CommaText + ' ' + BoolToStr(B.Sorted, True);"),
     "a,m,z True"},
    // Pascal clears the list first and so empties it; the list is kept here
    {"Assign from the list itself keeps the list",
     LISTS("A.Add('x'); A.Add('y'); A.Assign(A); R := A.CommaText;"), "x,y"},
    {"Move to a later position",
     LISTS("A.CommaText := 'a,b,c,d'; A.AddObject('e', B); A.Move(0, 2); A.Move(4, 0);\n"
           "R := A.CommaText + ' ' + BoolToStr(A.Objects[0] = B, True);"),
     "e,b,c,a,d True"},
    {"Move to the same position changes nothing",
     LISTS("A.CommaText := 'a,b'; A.Move(1, 1); R := A.CommaText;"), "a,b"},
    // Pascal takes the text out before it finds the position bad or the list
    // sorted, and so loses it; nothing is lost here
    {"Move past the end is a list error and loses nothing",
     LISTS("A.CommaText := 'a,b'; try A.Move(0, 2); except on E: EStringListError do R := E.Message + ' '; end;\n"
           "R := R + A.CommaText;"),
     "List index out of bounds (2) a,b"},
    {"Move in a sorted list is a list error and loses nothing",
     LISTS("A.Sorted := True; A.CommaText := 'a,b'; try A.Move(0, 1); except on E: EStringListError do R := E.Message + ' '; end;\n"
           "R := R + A.CommaText;"),
     "Operation not allowed on sorted list a,b"},
    {"Find on a sorted list finds the text",
     LISTS("A.Sorted := True; A.CommaText := 'pear,apple,fig';\n"
           "R := BoolToStr(A.Find('fig', I), True) + IntToStr(I) + ' ' + BoolToStr(A.Find('PEAR', I), True) + IntToStr(I);"),
     "True1 True2"},
    {"Find gives the position where a missing text would go",
     LISTS("A.Sorted := True; A.CommaText := 'b,d,f';\n"
           "A.Find('a', I); R := IntToStr(I); A.Find('c', I); R := R + IntToStr(I);\n"
           "R := R + BoolToStr(A.Find('g', I), True) + IntToStr(I);"),
     "01False3"},
    {"Find among duplicates gives the first",
     LISTS("A.Sorted := True; A.Duplicates := dupAccept; A.CommaText := 'b,a,b,b,c';\n"
           "A.Find('b', I); R := IntToStr(I);"),
     "1"},
    // with case the order is alphabetical, a lower-case letter before its capital
    {"Find respects CaseSensitive",
     LISTS("A.CaseSensitive := True; A.Sorted := True; A.CommaText := 'B,a';\n"
           "R := A.CommaText + ' ' + BoolToStr(A.Find('b', I), True) + IntToStr(I) + BoolToStr(A.Find('B', I), True) + IntToStr(I);"),
     "a,B False1True1"},
    {"BeginUpdate and EndUpdate around changes",
     LISTS("A.BeginUpdate; try A.Add('x'); A.BeginUpdate; A.Add('y'); A.EndUpdate; finally A.EndUpdate; end;\n"
           "R := A.CommaText;"),
     "x,y"},
    {"ValueFromIndex takes a new value",
     LISTS("A.Add('a=1'); A.Add('b=2'); A.ValueFromIndex[1] := '20'; R := A.CommaText + ' ' + A.Values['b'];"),
     "a=1,b=20 20"},
    {"ValueFromIndex on a line without a separator makes a name-less pair",
     LISTS("A.Add('plain'); A.ValueFromIndex[0] := 'v'; R := A[0];"), "=v"},
    {"ValueFromIndex set empty deletes the line",
     LISTS("A.CommaText := 'a=1,b=2'; A.ValueFromIndex[0] := ''; R := A.CommaText;"), "b=2"},
    {"ValueFromIndex keeps the list's separator",
     LISTS("A.NameValueSeparator := ':'; A.Add('k:1'); A.ValueFromIndex[0] := 'x=y'; R := A[0];"), "k:x=y"},
};

// All rows share this one test, so a test filter cannot pick out a single row; the description in
// the first field is what tells them apart. Rows whose comments note a difference from Pascal
// expect the behaviour kept here.
TEST_F(ScriptStringListMembers, BehaveAsInPascal)
{
    // The length comes from the array type itself, so added or removed rows are counted without a
    // constant to update.
    expectScriptResults(kMembers, std::size(kMembers));
}
} // namespace
