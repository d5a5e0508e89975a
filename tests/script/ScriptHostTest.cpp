// The host side: items, classes, handles, events, functions from signature
// texts, parents and the binder script that script forms generate.
#include "ScriptTestSupport.h"

#include <QHash>
#include <QStringList>

namespace {
// A stand-in for a form and its components as the host would register them.
class TestWidget : public TScriptObject {
public:
    // Read and written by scripts through the Caption property and by the tests directly, so a
    // test can check what a script did to the C++ object itself.
    QString Caption;
    // Backs both the Items and the Count property; a script write past the end makes it longer, so
    // Count can change without an explicit add.
    QStringList Items;
    // Keys keep the spelling they were inserted with, such as "Edit1"; ignoring case is left to
    // the member resolver. The values are object handles, so a child has to be registered with
    // TScriptObjects before it goes in here.
    QHash<QString, TScriptValue> Children; // components by name
};

// Must run before a script that names TTestWidget or TTestButton is compiled. The constructor
// handler keeps a reference to the engine, so the engine has to outlive each use of the class. The
// returned class is the ancestor, TTestWidget; the button class has to be looked up by name.
std::shared_ptr<TScriptClass> registerWidgetClasses(TScriptEngine &e)
{
    auto cls = e.AddClass(QStringLiteral("TTestWidget"), QStringLiteral("TObject"));
    // The handler is inherited, and the class it receives tells which one the script named:
    // TTestButton.Create('btn') arrives with c as TTestButton. Looking the class up by c->name()
    // is what makes b.ClassName come out as TTestButton, although the C++ object is a TestWidget
    // in both cases.
    cls->addConstructor(QStringLiteral("constructor Create(Caption: String)"),
                        [&e](TScriptObject *, TScriptClass *c, const QString &, TScriptValueList &p) {
                            auto w = std::make_shared<TestWidget>();
                            w->Caption = p.at(0).toString();
                            return TScriptObjects::addValue(w, e.FindClass(c->name()));
                        });
    cls->addMethod(QStringLiteral("function Sum(A, B: Integer): Integer"),
                   [](TScriptObject *, TScriptClass *, const QString &, TScriptValueList &p) {
                       return TScriptValue(p.at(0).toInt() + p.at(1).toInt());
                   });
    cls->addMethod(QStringLiteral("procedure Twice(var X: Integer)"),
                   [](TScriptObject *, TScriptClass *, const QString &, TScriptValueList &p) {
                       // A var parameter is returned by overwriting its slot in the list, so a
                       // script variable holding 21 holds 42 after the call. The method's own
                       // result stays empty because it is a procedure.
                       p[0] = TScriptValue(p.at(0).toInt() * 2);
                       return TScriptValue();
                   });
    cls->addProperty(
        QStringLiteral("Caption"), QStringLiteral("String"),
        [](TScriptObject *o, TScriptClass *, const QString &, const TScriptValueList &) {
            return TScriptValue(scriptInstance<TestWidget>(o)->Caption);
        },
        [](TScriptObject *o, TScriptClass *, const QString &, const TScriptValueList &, const TScriptValue &v) {
            scriptInstance<TestWidget>(o)->Caption = v.toString();
        });
    // No setter is passed, which is what makes the property read-only: an assignment compiles and
    // then fails at run time with "Property Count is read-only".
    cls->addProperty(QStringLiteral("Count"), QStringLiteral("Integer"),
                     [](TScriptObject *o, TScriptClass *, const QString &, const TScriptValueList &) {
                         return TScriptValue(qint64(scriptInstance<TestWidget>(o)->Items.size()));
                     });
    // Scripts reach these two handlers both as Self.Items[1] and as Self[1]. The index arrives as
    // the first entry of the list i.
    cls->addIndexedProperty(
        QStringLiteral("Items"), 1, QStringLiteral("String"),
        [](TScriptObject *o, TScriptClass *, const QString &, const TScriptValueList &i) {
            auto *w = scriptInstance<TestWidget>(o);
            const qint64 k = i.at(0).toInt();
            // Valid indexes for reading run from 0 to size - 1, so an empty list refuses every
            // index. Reading does not grow the list, unlike writing.
            if (k < 0 || k >= w->Items.size())
                throw EScriptError(QStringLiteral("List index out of bounds (%1)").arg(k));
            return TScriptValue(w->Items.at(k));
        },
        [](TScriptObject *o, TScriptClass *, const QString &, const TScriptValueList &i, const TScriptValue &v) {
            auto *w = scriptInstance<TestWidget>(o);
            const qint64 k = i.at(0).toInt();
            // Fills the gap with empty strings up to and including k. Items[1] := 'one' on an
            // empty list appends two entries and then sets the second; a following Items[0] :=
            // 'zero' finds its slot present and appends nothing.
            while (w->Items.size() <= k)
                w->Items.append(QString());
            w->Items[k] = v.toString();
        },
        true);
    cls->addEvent(QStringLiteral("OnShow"));
    cls->addEvent(QStringLiteral("OnClick"));
    // Lets a script write Self.Edit1 although no such property is registered. Returning false
    // leaves the name unresolved, which the script sees as an "Undeclared identifier" error at run
    // time.
    cls->setMemberResolver([](TScriptObject *o, const QString &name, TScriptValue &out) {
        auto *w = scriptInstance<TestWidget>(o);
        // A linear scan instead of a hash lookup, because script names ignore case while the hash
        // compares keys exactly: a lookup of "EDIT1" would miss the key "Edit1".
        for (auto it = w->Children.cbegin(); it != w->Children.cend(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
                out = it.value();
                return true;
            }
        return false;
    });
    // a descendant: everything above is inherited
    auto button = e.AddClass(QStringLiteral("TTestButton"), QStringLiteral("TTestWidget"));
    // Registered on the descendant alone, so reading Kind next to an inherited property such as
    // Caption shows that both levels of the class are searched.
    button->addProperty(QStringLiteral("Kind"), QStringLiteral("String"),
                        [](TScriptObject *, TScriptClass *, const QString &, const TScriptValueList &) {
                            return TScriptValue(QStringLiteral("button"));
                        });
    return cls;
}

// Google Test builds a new fixture object for each test, so the separators member is constructed
// before a test body runs and destroyed after it.
class ScriptHost : public ::testing::Test {
protected:
    ScriptSeparators sep;
};

TEST_F(ScriptHost, VariablesConstantsAndNamesWithoutCase)
{
    // An engine made without arguments already finds library functions such as IntToStr, which the
    // scripts here rely on; an engine built with nullptr does not.
    TScriptEngine e;
    e.AddVariable(QStringLiteral("FIslemNo"), QStringLiteral("Variant"), TScriptValue(qint64(17)));
    e.AddVariable(QStringLiteral("PARSDIR"), QStringLiteral("String"), TScriptValue(QStringLiteral("/p/PARS")));
    e.AddConst(QStringLiteral("skAverage"), QStringLiteral("integer"), TScriptValue(qint64(2)));
    e.SetVariable(QStringLiteral("ReadFilterOnly"), TScriptValue(true)); // unknown: created
    // The script spells the host's names in a different case on purpose. FIslemNo is a Variant, so
    // it may hold 17 at first and take the text 'changed' later in the same run.
    e.Lines = {QStringLiteral("var R: String; Counter: Integer;"),
               QStringLiteral("begin R := IntToStr(fislemno + SKAVERAGE) + ParsDir + BoolToStr(READFILTERONLY, True);"),
               QStringLiteral("  FIslemNo := 'changed'; Counter := 3; end.")};
    ASSERT_TRUE(e.Compile()) << e.ErrorMsg();
    e.Execute();
    // 17 + 2 gives 19, followed by the directory text and the True from BoolToStr. R was computed
    // before the script overwrote FIslemNo.
    EXPECT_EQ(e.Variable(QStringLiteral("r")).toString(), QStringLiteral("19/p/PARSTrue"));
    EXPECT_EQ(e.Variable(QStringLiteral("FISLEMNO")).toString(), QStringLiteral("changed"));
    EXPECT_EQ(e.Variable(QStringLiteral("counter")).toInt(), 3);
    // Asking for an unknown variable yields an empty value instead of an exception, so a misspelt
    // name in a host call goes unnoticed unless the result is checked.
    EXPECT_TRUE(e.Variable(QStringLiteral("NoSuchName")).isEmpty());
    // a value set between runs is what the next run reads
    e.SetVariable(QStringLiteral("FIslemNo"), TScriptValue(qint64(1)));
    // The compiled script is run again without another Compile. The first run left 'changed' in
    // FIslemNo, so the number has to be set again first; 1 + 2 then gives the leading 3.
    e.Execute();
    EXPECT_EQ(e.Variable(QStringLiteral("R")).toString(), QStringLiteral("3/p/PARSTrue"));
    // a constant cannot be assigned
    e.Lines = {QStringLiteral("begin skAverage := 1; end.")};
    // The refusal comes from the compiler, so the script does not have to run for the error to
    // show.
    EXPECT_FALSE(e.Compile());
    EXPECT_EQ(e.ErrorMsg(), QStringLiteral("Left side cannot be assigned to"));
}

TEST_F(ScriptHost, ClassesWithAncestorsMethodsAndProperties)
{
    TScriptEngine e;
    registerWidgetClasses(e);
    // The test keeps its own shared pointer so that it can look at the C++ object once the script
    // has finished.
    auto form = std::make_shared<TestWidget>();
    form->Caption = QStringLiteral("Form");
    e.AddObject(QStringLiteral("Self"), form, e.FindClass(QStringLiteral("TTestWidget")));
    const ScriptOutcome o = runScript(QStringLiteral(
        "var R: String; b: TTestButton; n: Integer;\n"
        "begin\n"
        "  Self.Caption := Self.Caption + '!';\n"
        "  Self.Items[1] := 'one'; Self[0] := 'zero';\n"
        "  b := TTestButton.Create('btn');\n"
        "  n := 21; b.Twice(n);\n"
        "  R := Self.Caption + ' ' + Self.Items[0] + Self[1] + ' ' + IntToStr(Self.Count) + ' ' + b.Caption + b.Kind\n"
        "     + ' ' + IntToStr(b.Sum(n, 0)) + ' ' + b.ClassName + ' ' + BoolToStr(b is TTestWidget, True)\n"
        "     + BoolToStr(Self is TTestButton, True);\n"
        "  b.Free;\n"
        "end."), &e);
    EXPECT_EQ(o.Error, QString()) << o.Position;
    // Count is 2 because writing index 1 first created both entries. Twice turned n from 21 into
    // 42, and Sum(42, 0) hands that back. The last two words show that "is" follows the ancestry
    // one way: a button is a widget, but the plain widget is not a button.
    EXPECT_EQ(o.Result, QStringLiteral("Form! zeroone 2 btnbutton 42 TTestButton TrueFalse"));
    EXPECT_EQ(form->Caption, QStringLiteral("Form!"));
    EXPECT_EQ(form->Items, QStringList({QStringLiteral("zero"), QStringLiteral("one")}));
}

TEST_F(ScriptHost, WithOnObjectsTheirComponentsAndUntypedSubjects)
{
    TScriptEngine e;
    registerWidgetClasses(e);
    auto form = std::make_shared<TestWidget>();
    auto edit = std::make_shared<TestWidget>();
    // The edit gets its handle straight from TScriptObjects and is not given a name in the engine,
    // so the script can find it only through the form's Children.
    const TScriptValue editHandle = TScriptObjects::addValue(edit, e.FindClass(QStringLiteral("TTestWidget")));
    form->Children.insert(QStringLiteral("Edit1"), editHandle);
    e.AddObject(QStringLiteral("Self"), form, e.FindClass(QStringLiteral("TTestWidget")));
    // Edit1Text in the text is a placeholder that is replaced with Self.Edit1.Caption before the
    // script runs. The blocks go from a typed Self to a typed variable and then to a Variant,
    // whose members can be looked up only once the value is known.
    const ScriptOutcome o = runScript(QStringLiteral(
        "type TRec = record Other: Integer; end;\n"
        "var R, Caption: String; W: TTestWidget; V: Variant; Rec: TRec;\n"
        "begin\n"
        "  with Self do begin Caption := 'F'; Edit1.Caption := 'e'; Items[0] := 'z'; end;\n"
        "  W := Self;\n"
        "  with W do Edit1.Caption := Edit1.Caption + 'w';\n"
        "  V := Self;\n"
        "  with V do Caption := Caption + 'v';\n" // the object has a Caption: the member
        "  V := Rec;\n"
        "  with V do Caption := 'global';\n"      // the record has none: the variable
        "  R := Self.Caption + ' ' + Edit1Text + ' ' + Caption + ' ' + Self.Items[0];\n"
        "end.").replace(QStringLiteral("Edit1Text"), QStringLiteral("Self.Edit1.Caption")), &e);
    EXPECT_EQ(o.Error, QString()) << o.Position;
    // "Fv" is the F set through Self plus the v added through the Variant holding the same object.
    // "ew" is built on the edit in two steps. "global" landed in the variable Caption because the
    // record has no such field, and the form's own Caption was left alone.
    EXPECT_EQ(o.Result, QStringLiteral("Fv ew global z"));
    EXPECT_EQ(edit->Caption, QStringLiteral("ew"));
    // Balances the addValue above, so that the edit does not stay in the object table after this
    // test.
    TScriptObjects::free(editHandle.toHandle());
}

TEST_F(ScriptHost, ReadOnlyAndUnknownMembersAreScriptErrors)
{
    TScriptEngine e;
    registerWidgetClasses(e);
    e.AddObject(QStringLiteral("Self"), std::make_shared<TestWidget>(), e.FindClass(QStringLiteral("TTestWidget")));
    struct {
        // Positions are line:column, counted from 1, and point at the start of the failing
        // statement. In the Items case "var R: String; begin " takes 21 characters, so R stands at
        // 1:22.
        const char *script, *message, *position;
    } cases[] = {
        {"begin Self.Count := 3; end.", "Property Count is read-only", "1:7"},
        {"begin Self.Nothing := 3; end.", "Undeclared identifier: 'Nothing' (class TTestWidget)", "1:7"},
        {"var R: String; begin R := Self.Items[5]; end.", "List index out of bounds (5)", "1:22"},
        {"begin Self.OnShow := 5; end.", "Event OnShow needs a procedure (@Name) or nil", "1:7"},
    };
    for (const auto &c : cases) {
        const ScriptOutcome o = runScript(QString::fromUtf8(c.script), &e);
        // Each of these scripts has to compile: the member errors are raised at run time, even for
        // a name the class does not have.
        EXPECT_TRUE(o.Compiled) << c.script;
        EXPECT_EQ(o.Error, QString::fromUtf8(c.message)) << c.script;
        EXPECT_EQ(o.Position, QString::fromUtf8(c.position)) << c.script;
    }
}

TEST_F(ScriptHost, ObjectsTravelAsHandlesAndFreedHandlesAreScriptErrors)
{
    TScriptEngine e;
    registerWidgetClasses(e);
    auto widget = std::make_shared<TestWidget>();
    const TScriptValue h = e.AddObject(QStringLiteral("W"), widget, e.FindClass(QStringLiteral("TTestWidget")));
    EXPECT_GT(h.toHandle(), 0);
    // the script sees the same integer and can turn it back into the object
    const ScriptOutcome o = runScript(QStringLiteral(
        "var R: String; n: Integer; L: TStringList;\n"
        "begin n := Integer(W); TTestWidget(n).Caption := 'via handle';\n"
        "  L := TStringList.Create; L.Add('a'); n := Integer(L); L.Free;\n"
        "  try TStringList(n).Add('b'); except R := ExceptionMessage; end;\n"
        "end."), &e);
    EXPECT_EQ(o.Error, QString());
    EXPECT_EQ(widget->Caption, QStringLiteral("via handle"));
    EXPECT_TRUE(o.Result.startsWith(QStringLiteral("Invalid object handle"))) << o.Result;

    // the host frees the object: the next use is a script error, not a crash
    std::weak_ptr<TestWidget> watch = widget;
    widget.reset();
    TScriptObjects::free(h.toHandle());
    EXPECT_TRUE(watch.expired());
    // The name W is still known to the engine after the object is gone, so this compiles and fails
    // when Caption is read.
    const ScriptOutcome freed = runScript(QStringLiteral("var R: String; begin R := W.Caption; end."), &e);
    EXPECT_TRUE(freed.Error.startsWith(QStringLiteral("Invalid object handle"))) << freed.Error;
    EXPECT_EQ(freed.Position, QStringLiteral("1:22"));
    const ScriptOutcome madeUp = runScript(QStringLiteral("begin TStringList(987654321).Clear; end."), &e);
    EXPECT_TRUE(madeUp.Error.startsWith(QStringLiteral("Invalid object handle 987654321")));
    // An object variable that was not assigned is nil, which has its own message, different from
    // that of a handle whose object is gone.
    const ScriptOutcome nil = runScript(QStringLiteral("var L: TStringList; begin L.Clear; end."), &e);
    EXPECT_EQ(nil.Error, QStringLiteral("Access to a nil object"));
    // Free does not reset the variable, so L still carries the dead handle and the second Free is
    // an error. Scripts that may free twice need something like FreeAndNil.
    const ScriptOutcome twice = runScript(QStringLiteral("var L: TStringList; begin L := TStringList.Create; L.Free; L.Free; end."), &e);
    EXPECT_TRUE(twice.Error.startsWith(QStringLiteral("Invalid object handle")));
}

TEST_F(ScriptHost, FunctionsFromSignatureTexts)
{
    TScriptEngine e;
    QStringList calls;
    // One handler serves every function registered below and tells them apart by the name it is
    // called with. It captures calls by reference, so that list has to live as long as the scripts
    // may call.
    auto record = [&calls](TScriptObject *, TScriptClass *, const QString &name, TScriptValueList &p) {
        QStringList args;
        for (const TScriptValue &v : p)
            args << v.toString();
        // Logged before the handler changes any parameter, which is why InputText appears with
        // "old" and not with "typed".
        calls << name + u'(' + args.join(u',') + u')';
        if (name.compare(QLatin1String("FillString"), Qt::CaseInsensitive) == 0) {
            const QString s = p.at(0).toString(), f = p.at(2).toString();
            const int w = static_cast<int>(p.at(1).toInt());
            // Pads to width W with the first character of F: 'ab' with width 5 needs three. An
            // empty F falls back to a space, since there would be no first character to take.
            const QString fill = QString(w - s.size(), f.isEmpty() ? u' ' : f.at(0));
            return TScriptValue(p.at(3).toInt() == 0 ? s + fill : fill + s);
        }
        // T is the fifth parameter: the four names before it share one type but still take a slot
        // each, so its index is 4.
        if (name == u"InputText")
            p[4] = TScriptValue(QStringLiteral("typed"));
        return TScriptValue(true);
    };
    // the signature with the stray second ")" is registered as it stands
    e.AddMethod(QStringLiteral("Function FillString(S: String; W: Integer; F: String; T: Integer): String): Variant"), record,
                QStringLiteral("KORVANE"));
    // Left-out arguments are filled in from the signature before the handler runs, so it sees
    // three values each time: TLYaziIle(12.5) arrives as 12.5, TL, KR, and TLYaziIle(1, 'EUR') as
    // 1, EUR, KR.
    e.AddMethod(QStringLiteral("Function TLYaziIle(Const B: Currency; TLStr: String = 'TL'; KRStr: String = 'KR'): String"), record,
                QStringLiteral("KORVANE"));
    // The trailing semicolon is accepted here, while other signatures do without it; both forms
    // register.
    e.AddMethod(QStringLiteral("Function InputText(DefStr, Caption, remarks, lblCaption: String; Var T: String): Boolean;"), record,
                QStringLiteral("KORVANE"));
    e.AddMethod(QStringLiteral("procedure SaveDecimalSeperator;"), record, QStringLiteral("KORVANE"));
    e.AddMethod(QStringLiteral("Function ProgramDir: String"), record, QStringLiteral("KORVANE"));
    const ScriptOutcome o = runScript(QStringLiteral(
        "var R: String; t: String;\n"
        "begin SaveDecimalSeperator; ProgramDir;\n"
        "  R := FillString('ab', 5, '0', 0) + '|' + FillString('ab', 5, '0', 1) + '|' + FillString('ab', 5, '', 0) + '|';\n"
        "  TLYaziIle(12.5); TLYaziIle(1, 'EUR');\n"
        "  t := 'old'; if InputText('d', 'c', 'r', 'l', t) then R := R + t;\n"
        "end."), &e);
    EXPECT_EQ(o.Error, QString()) << o.Position;
    // T = 0 puts the padding after the text and T = 1 before it. The final "typed" shows that the
    // handler's write to the var parameter reached the script's variable t.
    EXPECT_EQ(o.Result, QStringLiteral("ab000|000ab|ab   |typed"));
    EXPECT_EQ(calls, QStringList({QStringLiteral("SaveDecimalSeperator()"), QStringLiteral("ProgramDir()"),
                                  QStringLiteral("FillString(ab,5,0,0)"), QStringLiteral("FillString(ab,5,0,1)"),
                                  QStringLiteral("FillString(ab,5,,0)"), QStringLiteral("TLYaziIle(12.5,TL,KR)"),
                                  QStringLiteral("TLYaziIle(1,EUR,KR)"), QStringLiteral("InputText(d,c,r,l,old)")}));
    EXPECT_EQ(e.Find(QStringLiteral("FILLSTRING"))->Category, QStringLiteral("KORVANE"));
    // With the stray bracket the signature seems to name two result types; the first one, String,
    // counts and the ": Variant" after it is ignored.
    EXPECT_EQ(scriptParseSignature(QStringLiteral("Function FillString(S: String; W: Integer; F: String; T: Integer): String): Variant")).ResultType,
              QStringLiteral("String"));
    // A text that cannot be parsed is refused when it is registered, not when a script first calls
    // it.
    EXPECT_THROW(e.AddMethod(QStringLiteral("not a signature"), record), EScriptError);
}

TEST_F(ScriptHost, HostFailureInAHandlerIsAScriptError)
{
    TScriptEngine e;
    e.AddMethod(QStringLiteral("Function GetDBValue(SQL: String): Variant;"),
                [](TScriptObject *, TScriptClass *, const QString &, TScriptValueList &p) -> TScriptValue {
                    // The exception carries the database message and the SQL text. The script and
                    // the host get the message alone, as both checks below expect.
                    throw KvDatabaseError(QStringLiteral("no such table: X"), p.at(0).toString());
                });
    const ScriptOutcome caught = runScript(QStringLiteral(
        "var R: String; begin try GetDBValue('select 1 from X'); except R := ExceptionMessage; end; end."), &e);
    EXPECT_EQ(caught.Result, QStringLiteral("no such table: X"));
    const ScriptOutcome uncaught = runScript(QStringLiteral("var R: String;\nbegin\n  R := GetDBValue('x');\nend."), &e);
    EXPECT_EQ(uncaught.Error, QStringLiteral("no such table: X"));
    EXPECT_EQ(uncaught.Position, QStringLiteral("3:3"));
}

TEST_F(ScriptHost, ParentEnginesAndTheGlobalUnit)
{
    TScriptEngine parent;
    parent.AddVariable(QStringLiteral("Shared"), QStringLiteral("Integer"), TScriptValue(qint64(5)));
    parent.Lines = {QStringLiteral("var Total: Integer; function Twice(x: Integer): Integer; begin Result := x * 2; end; begin end.")};
    // The parent is compiled but not executed. That is enough for the child to call Twice and to
    // assign Total.
    ASSERT_TRUE(parent.Compile());
    TScriptEngine child(&parent);
    child.Lines = {QStringLiteral("begin Total := Twice(Shared) + Length('abc'); end.")};
    ASSERT_TRUE(child.Compile()) << child.ErrorMsg();
    child.Execute();
    // Twice(5) + 3 is 13. The child assigned the parent's own variable, not a copy, so the result
    // is read from the parent.
    EXPECT_EQ(parent.Variable(QStringLiteral("total")).toInt(), 13);
    // the global unit's names are found through any engine; a function the
    // engine already knows keeps its meaning
    EXPECT_TRUE(child.Contains(QStringLiteral("inttostr")));
    EXPECT_EQ(child.OwnerOf(QStringLiteral("IntToStr")), TScriptEngine::GlobalUnit());
    EXPECT_EQ(child.OwnerOf(QStringLiteral("TWICE")), &parent);
    // The child already has this engine as its parent, so accepting the call would close a loop in
    // which a name lookup could go round without end.
    EXPECT_THROW(parent.SetParent(&child), EScriptError);
    // an engine cut off from the global unit gets the library back with AddRTTI
    TScriptEngine bare(nullptr);
    bare.Lines = {QStringLiteral("var R: String; begin R := IntToStr(5); end.")};
    EXPECT_FALSE(bare.Compile());
    bare.AddRTTI();
    // The failed attempt does no lasting harm: the same Lines compile once the library is there.
    ASSERT_TRUE(bare.Compile()) << bare.ErrorMsg();
    bare.Execute();
    EXPECT_EQ(bare.Variable(QStringLiteral("R")).toString(), QStringLiteral("5"));
}

TEST_F(ScriptHost, CallingProceduresByNameWithVarParameters)
{
    TScriptEngine e;
    e.Lines = {QStringLiteral("var Log: String;"),
               QStringLiteral("procedure Start; begin Log := Log + 'S'; end;"),
               QStringLiteral("procedure Execute; begin Log := Log + 'E'; end;"),
               QStringLiteral("procedure Finish; begin Log := Log + 'F'; end;"),
               QStringLiteral("function Scale(var x: Integer; by: Integer = 10): String; begin x := x * by; Result := 'ok'; end;"),
               QStringLiteral("function Describe(Sender: TObject; n: Integer): String; begin if Sender = nil then Result := 'nil;' + IntToStr(n); end;"),
               QStringLiteral("begin Log := 'main'; end.")};
    // Compiling is enough to make the procedures callable. Execute is left out on purpose, because
    // the main block would set Log to 'main'.
    ASSERT_TRUE(e.Compile()) << e.ErrorMsg();
    for (const char *p : {"Start", "EXECUTE", "finish"})
        e.CallFunction(QString::fromLatin1(p));
    EXPECT_EQ(e.Variable(QStringLiteral("Log")).toString(), QStringLiteral("SEF")); // the main block did not run
    // A named list is needed, since the var parameter is written back into it. With the default of
    // 10 for the second parameter, 4 becomes 40.
    TScriptValueList params{TScriptValue(qint64(4))};
    EXPECT_EQ(e.CallFunction(QStringLiteral("Scale"), params).toString(), QStringLiteral("ok"));
    EXPECT_EQ(params.at(0).toInt(), 40);
    EXPECT_THROW(e.CallFunction(QStringLiteral("Missing")), EScriptError);
    // the host may leave out parameters: they start empty (nil, '', 0)
    EXPECT_EQ(e.CallFunction(QStringLiteral("Describe")).toString(), QStringLiteral("nil;0"));
    // Too few arguments are accepted, but more than the procedure declares are refused.
    EXPECT_THROW(e.CallFunction(QStringLiteral("Start"), {TScriptValue(qint64(1))}), EScriptError);
    e.Clear();
    EXPECT_FALSE(e.Contains(QStringLiteral("Start")));
    EXPECT_FALSE(e.Contains(QStringLiteral("Log")));
}

TEST_F(ScriptHost, BinderScriptBindsEventHandlers)
{
    // the form script and the binder text a script form run generates
    auto formScript = std::make_unique<TScriptEngine>();
    registerWidgetClasses(*formScript);
    auto cls = formScript->FindClass(QStringLiteral("TTestWidget"));
    auto form = std::make_shared<TestWidget>();
    auto button = std::make_shared<TestWidget>();
    const TScriptValue buttonHandle = TScriptObjects::addValue(button, formScript->FindClass(QStringLiteral("TTestButton")));
    form->Children.insert(QStringLiteral("Button1"), buttonHandle);
    const TScriptValue formHandle = formScript->AddObject(QStringLiteral("Self"), form, cls);
    // Gives the existing handle a name in the engine, so the script can write Button1 directly;
    // the name and Self.Button1 lead to the same object.
    formScript->AddObject(QStringLiteral("Button1"), buttonHandle);
    formScript->Lines = {QStringLiteral("var Log: String;"),
                         QStringLiteral("procedure FormShow(Sender: TObject); begin Log := Log + 'show;'; end;"),
                         QStringLiteral("procedure Button1Click(Sender: TObject); begin Log := Log + 'click:' + TTestWidget(Sender).Caption + ';'; end;"),
                         QStringLiteral("begin Button1.Caption := 'OK'; end.")};
    ASSERT_TRUE(formScript->Compile()) << formScript->ErrorMsg();
    // The main block sets the button's caption to OK, which the click handler logs later; without
    // this run the log would show an empty caption.
    formScript->Execute();

    const QStringList bindings = {QStringLiteral("OnShow=FormShow"), QStringLiteral("Button1.OnClick=Button1Click")};
    // The binder is a child of the form script, which is how it finds both Self and the handler
    // procedures named after the @ sign.
    TScriptEngine binder(formScript.get());
    QStringList lines{QStringLiteral("Begin")};
    // Splits each entry at the equals sign: "Button1.OnClick=Button1Click" becomes
    // "Self.Button1.OnClick:= @Button1Click;". The part on the left may be a path through a
    // component.
    for (const QString &b : bindings)
        lines << QStringLiteral("  Self.") + b.section(u'=', 0, 0) + QStringLiteral(":= @") + b.section(u'=', 1) + u';';
    lines << QStringLiteral("End.");
    binder.Lines = lines;
    ASSERT_TRUE(binder.Compile()) << binder.ErrorMsg() << " at " << binder.ErrorPos();
    binder.Execute();

    // The event name is matched without regard to case. The result tells whether a handler ran, so
    // an event with nothing bound gives false and no error.
    EXPECT_TRUE(TScriptObjects::fireEvent(formHandle.toHandle(), QStringLiteral("onshow"), {formHandle}));
    EXPECT_TRUE(TScriptObjects::fireEvent(buttonHandle.toHandle(), QStringLiteral("OnClick"), {buttonHandle}));
    EXPECT_FALSE(TScriptObjects::fireEvent(buttonHandle.toHandle(), QStringLiteral("OnShow"))); // not bound
    EXPECT_EQ(formScript->Variable(QStringLiteral("Log")).toString(), QStringLiteral("show;click:OK;"));

    // a binder naming a handler that does not exist fails to compile with its position
    TScriptEngine badBinder(formScript.get());
    badBinder.Lines = {QStringLiteral("Begin"), QStringLiteral("  Self.OnShow:= @NoSuchHandler;"), QStringLiteral("End.")};
    EXPECT_FALSE(badBinder.Compile());
    EXPECT_EQ(badBinder.ErrorMsg(), QStringLiteral("Undeclared identifier: 'NoSuchHandler'"));
    // The column is that of the name, not of the @ sign before it, which stands at 17.
    EXPECT_EQ(badBinder.ErrorPos(), QStringLiteral("2:18"));

    // once the form script is gone its handlers are dead references, never dangling ones
    formScript.reset();
    // The button still exists and its event was bound, but the procedure's engine is gone, so the
    // call reports false instead of throwing.
    EXPECT_FALSE(TScriptObjects::fireEvent(buttonHandle.toHandle(), QStringLiteral("OnClick"), {buttonHandle}));
    TScriptObjects::free(buttonHandle.toHandle());
    TScriptObjects::free(formHandle.toHandle());
}

TEST_F(ScriptHost, HandlerFreesAVarObjectAndClearsIt)
{
    // the library's FreeAndNil: frees the object and writes nil back
    TScriptEngine e;
    e.AddMethod(QStringLiteral("procedure FreeAndNil(Var Obj: TObject);"),
                [](TScriptObject *, TScriptClass *, const QString &, TScriptValueList &p) {
                    TScriptObjects::free(p.at(0).toHandle());
                    // Handle 0 is nil. Writing it back lets the second FreeAndNil(L) pass without
                    // an error, whereas a second L.Free on the old handle would fail.
                    p[0] = TScriptValue::object(0);
                    return TScriptValue();
                });
    // The object table is shared by the whole process, so the test compares with the count at its
    // start and does not expect zero.
    const int before = TScriptObjects::count();
    const ScriptOutcome o = runScript(QStringLiteral(
        "var R: String; L: TStringList; begin L := TStringList.Create; FreeAndNil(L); R := BoolToStr(L = nil, True);"
        " FreeAndNil(L); end."), &e);
    EXPECT_EQ(o.Error, QString());
    EXPECT_EQ(o.Result, QStringLiteral("True"));
    EXPECT_EQ(TScriptObjects::count(), before);
}

TEST_F(ScriptHost, AnErrorInAnEventHandlerReachesTheHostAsScriptError)
{
    TScriptEngine e;
    registerWidgetClasses(e);
    const TScriptValue h = e.AddObject(QStringLiteral("Btn"), std::make_shared<TestWidget>(), e.FindClass(QStringLiteral("TTestWidget")));
    e.Lines = {QStringLiteral("procedure Click(Sender: TObject); begin raise Exception.Create('handler failed'); end;"),
               QStringLiteral("begin Btn.OnClick := @Click; end.")};
    ASSERT_TRUE(e.Compile()) << e.ErrorMsg();
    // The main block has to run first, because it binds the handler to OnClick.
    e.Execute();
    try {
        TScriptObjects::fireEvent(h.toHandle(), QStringLiteral("OnClick"), {h});
        // Reached only if fireEvent returns normally. A try block is used so that both the message
        // and the position of the caught error can be checked.
        ADD_FAILURE() << "the handler's error was swallowed";
    } catch (const EScriptError &err) {
        EXPECT_EQ(err.message(), QStringLiteral("handler failed"));
        // Column 41 is where "raise" starts, so the position is inside the handler and not at the
        // place where the event was bound.
        EXPECT_EQ(err.position(), QStringLiteral("1:41"));
    }
    // The failed handler must leave the run-time's depth back at 0; otherwise later calls would
    // start from a wrong depth.
    EXPECT_EQ(TScriptRuntime::depth(), 0);
    TScriptObjects::free(h.toHandle());
}

TEST_F(ScriptHost, EventReadBackAndCleared)
{
    TScriptEngine e;
    registerWidgetClasses(e);
    e.AddObject(QStringLiteral("Self"), std::make_shared<TestWidget>(), e.FindClass(QStringLiteral("TTestWidget")));
    // The event property can be read as well as written: Assigned gives True while H is bound and
    // False once nil has been assigned.
    const ScriptOutcome o = runScript(QStringLiteral(
        "var R: String; procedure H; begin end;\n"
        "begin Self.OnClick := @H; R := BoolToStr(Assigned(Self.OnClick), True); Self.OnClick := nil;\n"
        "  R := R + BoolToStr(Assigned(Self.OnClick), True); end."), &e);
    EXPECT_EQ(o.Error, QString());
    EXPECT_EQ(o.Result, QStringLiteral("TrueFalse"));
}
} // namespace
