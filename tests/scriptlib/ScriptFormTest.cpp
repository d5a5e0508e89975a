// Script forms and templates: forms built from text and binary form files,
// their event bindings, the runs and their messages, driven offscreen.
#include "FormFileSamples.h"
#include "KVFRXLibrary.h"
#include "ScriptDlg.h"
#include "ScriptFormBuilder.h"
#include "ScriptLibTestSupport.h"
#include "ScriptUiInternal.h"
#include "kvComp.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// What a window shows, component by component, for comparing two windows.
QStringList describe(TScriptForm &form)
{
    // Caption and size come first, so two windows that differ only there still compare unequal.
    // The remaining entries follow the order of Components, which makes creation order part of the
    // comparison.
    QStringList out{form.windowTitle() + QStringLiteral(" %1x%2").arg(form.width()).arg(form.height())};
    for (const QPointer<QObject> &c : std::as_const(form.Components)) {
        // A component that is not a widget leaves w null and is described without geometry or
        // parent; its name, class and strings are still listed.
        auto *w = qobject_cast<QWidget *>(c.data());
        QString line = c->objectName() + u' ' + ScriptUi::ClassNameOf(c);
        if (w)
            line += QStringLiteral(" [%1,%2 %3x%4] in %5").arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height())
                        .arg(w->parentWidget() ? w->parentWidget()->objectName() : QString());
        line += u' ' + ScriptUi::TWidgetStrings::read(c).join(u'/');
        if (auto *e = qobject_cast<QLineEdit *>(c))
            line += u' ' + e->text();
        if (auto *l = qobject_cast<QLabel *>(c))
            line += u' ' + l->text();
        out << line;
    }
    return out;
}

// A script form with one number edit, "cxCalcEdit1", that an engine's script reaches.
struct NumberEditForm {
    // Member order matters here: edit takes &form as its parent, so form has to be constructed
    // first. The engine is declared last and so destroyed first, while the edit its script refers
    // to still exists.
    TScriptForm form;
    QLineEdit *edit = new QLineEdit(&form);
    TScriptEngine engine;
    // The editor of the class given, which the script knows as cxCalcEdit1.
    explicit NumberEditForm(const char *className = "TcxCalcEdit")
    {
        // The object name and the class name are set before the edit is handed to the engine. The
        // form owns the edit as its Qt parent, so nothing here deletes it.
        edit->setObjectName(QStringLiteral("cxCalcEdit1"));
        ScriptUi::SetClassName(edit, QString::fromLatin1(className));
        form.Components << edit;
        engine.AddObject(QStringLiteral("cxCalcEdit1"), ScriptUi::ValueOf(edit));
    }
};

// The tests share this fixture: a template folder and message sink in env, a separator pair held
// for the whole test, and helpers that write a script form's files and look into the form and
// script of the latest run.
class ScriptForms : public ::testing::Test {
protected:
    // env is declared before sep, so it is set up first and torn down last. The pair in sep is a
    // decimal point and no thousand separator.
    ScriptLibEnvironment env;
    ScriptSeparators sep{u'.', QChar()};

    // The files of a script form in the template folder: the template, the
    // form file and its script.
    QString scriptForm(const QByteArray &form, const QString &script = FormFileSamples::script())
    {
        // The file names are fixed, so a second call in the same test overwrites the files of the
        // first. A null script writes the form file alone and returns a null path; an empty but
        // non-null script would still be written.
        env.file(QStringLiteral("TEMPLATES/musteri.DFM"), form);
        if (script.isNull())
            return QString();
        env.file(QStringLiteral("TEMPLATES/musteri.PAS"), script.toUtf8());
        // The .kvt holds just a Pascal comment. Its path is what the tests pass to RunTemplate,
        // and they then expect the window from musteri.DFM and the handlers from musteri.PAS.
        return env.file(QStringLiteral("TEMPLATES/musteri.kvt"), "{ the form's script is musteri.PAS }");
    }
    // The sample script's handlers append to its Log variable, so this string gives the order in
    // which they ran. It dereferences FormScript(), so a run must have come before.
    QString log() const { return ScriptLibrary().FormScript()->Variable(QStringLiteral("Log")).toString(); }
    template <class W>
    W *component(const char *name) const
    {
        // The cast gives null when the name is unknown or the component is of another widget
        // class. Several callers dereference the result at once, so a wrong name there crashes the
        // test instead of failing it.
        return qobject_cast<W *>(ScriptLibrary().ScriptForm()->FindComponent(QString::fromLatin1(name)));
    }
};

TEST_F(ScriptForms, TextAndBinaryFormFilesGiveTheSameWindowAndBindings)
{
    QList<QStringList> windows;
    for (const QByteArray &data : {FormFileSamples::text(), FormFileSamples::binary(), FormFileSamples::binaryWithResourceHeader()}) {
        TScriptForm form;
        QStringList events;
        // With a list passed in, the loader reports the event bindings there, and the caller
        // decides what to do with them.
        ScriptFormBuilder::LoadFormFromStream(data, &form, &events);
        EXPECT_EQ(events, FormFileSamples::bindings());
        windows << describe(form);
        // the events are collected, not bound: nothing fires yet
        EXPECT_FALSE(ScriptUi::IsBound(&form, QStringLiteral("OnShow")));
        EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Müşteri Seçimi"));
        EXPECT_EQ(form.size(), QSize(420, 260));
        auto *memo = qobject_cast<QPlainTextEdit *>(form.FindComponent(QStringLiteral("memo1")));
        // ASSERT_TRUE returns from the whole test, not just from this pass, so the lines below can
        // use memo.
        ASSERT_TRUE(memo);
        EXPECT_EQ(memo->parentWidget()->objectName(), QStringLiteral("Panel1"));
        EXPECT_EQ(memo->toPlainText(), QStringLiteral("satir1"));
        auto *combo = qobject_cast<QComboBox *>(form.FindComponent(QStringLiteral("ComboBox1")));
        EXPECT_EQ(combo->currentIndex(), 1); // ItemIndex came before the items could be chosen
        auto *radios = qobject_cast<TOptionGroup *>(form.FindComponent(QStringLiteral("cxRadioGroup1")));
        EXPECT_EQ(radios->ItemIndex(), 1);
        EXPECT_EQ(radios->Button(0)->text(), QStringLiteral("Nakit"));
        EXPECT_TRUE(qobject_cast<QCheckBox *>(form.FindComponent(QStringLiteral("CheckBox1")))->isChecked());
        // The editor's button is a QAction on the line edit, which is how the run test below
        // presses it.
        EXPECT_EQ(qobject_cast<QLineEdit *>(form.FindComponent(QStringLiteral("cxButtonEdit1")))->actions().size(), 1);
        EXPECT_TRUE(form.font().bold() || form.FindComponent(QStringLiteral("Label1")));
    }
    // Comparing neighbours is enough for three windows: if the first equals the second and the
    // second the third, they are all equal. An ASSERT that failed in the loop has already left the
    // test, so three entries exist here.
    EXPECT_EQ(windows[0], windows[1]);
    EXPECT_EQ(windows[1], windows[2]);
}

TEST_F(ScriptForms, ScriptFormRunsShowHandlerThenMainBlockAndBindsItsEvents)
{
    const QString file = scriptForm(FormFileSamples::text());
    bool prepared = false;
    // The second number is an invalid QVariant, meaning no detail number. The lambda only records
    // whether it was called.
    ScriptLibrary().RunTemplate(file, 17, QVariant(), [&prepared](TScriptEngine &) { prepared = true; });
    ASSERT_TRUE(ScriptLibrary().FormScript());
    EXPECT_EQ(env.sink.messages.size(), 0) << env.sink.errors.join(u'\n');
    EXPECT_FALSE(prepared) << "a script form run gets no preparation";
    // The show handler has run although the form is still hidden, as checked below, so this first
    // "show;" does not come from the window appearing.
    EXPECT_EQ(log(), QStringLiteral("show;main;"));
    TScriptEngine &script = *ScriptLibrary().FormScript();
    EXPECT_EQ(script.Variable(QStringLiteral("FIslemNo")).toInt(), 17);
    // Without a detail number the variable is not declared at all, rather than declared and empty.
    // The template test below passes 9 and reads it.
    EXPECT_FALSE(script.FindLocal(QStringLiteral("FDetayIslemNo")));
    EXPECT_EQ(script.Variable(QStringLiteral("PARSDIR")).toString(), env.main->Options().Exedir() + QStringLiteral("PARS"));
    EXPECT_TRUE(script.Variable(QStringLiteral("READFILTERONLY")).toBool());
    TScriptForm *form = ScriptLibrary().ScriptForm();
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->isVisible()) << "the script shows its form, not the runner";
    EXPECT_EQ(component<QLabel>("Label1")->text(), QString::fromUtf8("Adı"));

    // the binder has bound every event: the form's own, the components' and a sub-object's
    form->show();
    // Really showing the window fires OnShow again, hence the second "show;".
    EXPECT_EQ(log(), QStringLiteral("show;main;show;"));
    component<QLineEdit>("Edit1")->setText(QStringLiteral("x"));
    // The form file left the index at 1, so 0 is a real change. Qt emits no change signal when the
    // current index is set again, and the log entry would then be missing.
    component<QComboBox>("ComboBox1")->setCurrentIndex(0);
    QLineEdit *buttonEdit = component<QLineEdit>("cxButtonEdit1");
    // Triggering the first action stands for a click on the button; the handler logs "button0" for
    // index 0 and writes the text checked next.
    buttonEdit->actions().at(0)->trigger();
    EXPECT_EQ(buttonEdit->text(), QString::fromUtf8("seçildi"));
    form->close();
    EXPECT_EQ(log(), QStringLiteral("show;main;show;change:Edit1;change:ComboBox1;button0;close;"));

    // shown modally, the button's handler gives the modal result
    Tools::ScopedModalAnswer answer([this](QDialog *d) {
        d->show();
        component<QPushButton>("Button1")->click();
        return d->result();
    });
    EXPECT_EQ(form->ShowModal(), ScriptUi::mrOk);
    // Just the end of the log is compared, so entries from showing the form again do not matter.
    EXPECT_TRUE(log().endsWith(QStringLiteral("click:x;"))) << log();
}

TEST_F(ScriptForms, AShownFormLivesUntilTheNextRun)
{
    ScriptLibrary().RunTemplate(scriptForm(FormFileSamples::binaryWithResourceHeader()), QVariant(), QVariant(), nullptr);
    // QPointer turns null when its object is destroyed, so the checks below can tell a freed form
    // from a living one without touching freed memory.
    QPointer<TScriptForm> form = ScriptLibrary().ScriptForm();
    QPointer<QLineEdit> edit = component<QLineEdit>("Edit1");
    ASSERT_TRUE(form && edit);
    form->show();
    // another library installation (a dialog's engine) leaves the running form alone
    TScriptEngine other;
    ScriptLibrary().InstallLibToScript(other, false);
    // deleteLater needs an event loop, which the test does not run. Delivering the deferred
    // deletions by hand makes a deletion that was wrongly scheduled happen before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(form);
    edit->setText(QStringLiteral("still"));
    EXPECT_TRUE(log().endsWith(QStringLiteral("change:Edit1;"))) << log();

    // the next run frees the form, its engines and the handles of its components
    const qint64 handle = ScriptUi::HandleOf(edit);
    // There is no form file named bos, so this runs as a plain template with three empty
    // procedures.
    const QString plain = env.file(QStringLiteral("TEMPLATES/bos.kvt"), "procedure Start; begin end; procedure Execute; begin end; procedure Finish; begin end; begin end.");
    ScriptLibrary().RunTemplate(plain, QVariant(), QVariant(), nullptr);
    // The form may be freed through deleteLater, so pending deletions are delivered before the
    // pointer and the handle are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form);
    EXPECT_FALSE(TScriptObjects::isAlive(handle));
}

TEST_F(ScriptForms, TemplatesRunStartExecuteFinishNeverTheMainBlock)
{
    const QString file = env.file(QStringLiteral("TEMPLATES/sablon.kvt"), QByteArray(
        "var Log: String;\n"
        "procedure Start; begin Log := Log + 'S'; end;\n"
        "procedure Execute; begin Log := Log + 'E' + VarToStr(FIslemNo) + '/' + VarToStr(FDetayIslemNo) + '/' + TEMPLATEDIR; end;\n"
        "procedure Finish; begin Log := Log + 'F'; AddVariable('Bitti', 'String', Log); end;\n"
        "begin Log := 'M'; end.\n"));
    QString prepared;
    // The expected result is the bar alone: it proves that the lambda ran and that FIRMAID read as
    // empty text at that point. Had the lambda not run, the string would be empty.
    ScriptLibrary().RunTemplate(file, 5, 9, [&prepared](TScriptEngine &e) { prepared = e.Variable(QStringLiteral("FIRMAID")).toString() + u'|'; });
    EXPECT_EQ(env.sink.messages.size(), 0) << env.sink.errors.join(u'\n');
    EXPECT_EQ(prepared, QStringLiteral("|")); // the preparation sees the run's variables
    // the run clears the engine at its end
    EXPECT_TRUE(ScriptLibrary().FormScript()->Lines.isEmpty());
    EXPECT_FALSE(ScriptLibrary().FormScript()->FindLocal(QStringLiteral("Log")));

    // with a variable the template keeps: Start, Execute and Finish in order
    const QString keep = env.file(QStringLiteral("TEMPLATES/sira.kvt"), QByteArray(
        "procedure Start; begin AddVariable('Order', 'String', 'S'); end;\n"
        "procedure Execute; begin AddVariable('Order', 'String', GetVariable('Order') + 'E' + VarToStr(FIslemNo)); end;\n"
        "procedure Finish; begin AddVariable('Order', 'String', GetVariable('Order') + 'F'); kvShowMessageBox(GetVariable('Order'), ''); end;\n"
        "begin AddVariable('Order', 'String', 'M'); end.\n"));
    ScriptLibrary().RunTemplate(keep, 5, QVariant(), nullptr);
    ASSERT_EQ(env.sink.messages.size(), 1);
    EXPECT_EQ(env.sink.messages[0].Remark, QStringLiteral("SE5F"));
}

TEST_F(ScriptForms, RunMessages)
{
    // Each case gives the files to run and the title and content of the last message expected. An
    // empty content marks the template error, which is checked by its form instead of its exact
    // text.
    const struct {
        const char *name;
        QByteArray form;     // empty: no form file
        QByteArray script;   // the form script, or the template
        const char *title;
        QString content;
    } cases[] = {
        {"unknown form file", "PK\x03\x04junk", "begin end.", "Hatalı İşlem", QStringLiteral("Unsupported Type")},
        {"script form compile error", FormFileSamples::text(), "begin\n  Nothing := 1;\nend.", "Hata",
         QStringLiteral("Undeclared identifier: 'Nothing'\r\nPosition: 2:3")},
        {"binder names a missing handler", "object F: TForm\n  OnClose = Missing\nend", "begin end.", "Hata",
         QStringLiteral("Undeclared identifier: 'Missing'\r\nPosition: 2:19")},
        {"template compile error", QByteArray(), "procedure Start;\nbegin\n  x := ;\nend;\nbegin end.", "Hatalı Kod",
         QString()},
    };
    for (const auto &c : cases) {
        // The sink keeps messages from earlier cases, and without clearing it a case that reports
        // nothing could pass on an old one.
        env.sink.messages.clear();
        QString file;
        if (c.form.isEmpty()) {
            // The cases before left a musteri.DFM behind. It has to go, or musteri.kvt would be
            // run as a script form and not as a template.
            QFile::remove(env.folder.file(QStringLiteral("TEMPLATES/musteri.DFM")));
            file = env.file(QStringLiteral("TEMPLATES/musteri.kvt"), c.script);
        } else {
            file = scriptForm(c.form, QString::fromUtf8(c.script));
        }
        // These errors are expected in the message sink, not as exceptions. One that escapes fails
        // its own case, and the loop goes on with the next.
        try {
            ScriptLibrary().RunTemplate(file, QVariant(), QVariant(), nullptr);
        } catch (const KvError &e) {
            ADD_FAILURE() << c.name << ": " << e.message();
            continue;
        }
        // last() must not be called on an empty list, so this has to stop the test first.
        ASSERT_FALSE(env.sink.messages.isEmpty()) << c.name;
        EXPECT_EQ(env.sink.messages.last().Remark, QString::fromUtf8(c.title)) << c.name;
        // For the template error the faulty assignment stands on the third line of the source, so
        // the content has to start with "3:" and contain a line break.
        if (!c.content.isEmpty())
            EXPECT_EQ(env.sink.messages.last().Content, c.content) << c.name;
        else
            EXPECT_TRUE(env.sink.messages.last().Content.startsWith(QStringLiteral("3:")) &&
                        env.sink.messages.last().Content.contains(QStringLiteral("\r\n")))
                << c.name << ": " << env.sink.messages.last().Content;
    }
    env.sink.messages.clear();
    // No file of this name is written, so the run has to report the missing template and must not
    // throw.
    ScriptLibrary().RunTemplate(env.folder.file(QStringLiteral("TEMPLATES/yok.kvt")), QVariant(), QVariant(), nullptr);
    ASSERT_EQ(env.sink.messages.size(), 1);
    EXPECT_EQ(env.sink.messages[0].Remark, QStringLiteral("Hatalı Template Dosyası"));
    EXPECT_EQ(env.sink.messages[0].Content, QStringLiteral("Template Dosyası Bulunamadı\r\n\r\nKontrol Edip Tekrar Deneyin"));

    // a form without its script is read and centred; nothing else happens (a
    // ".kvt" beside it would be its script: the form file itself is run here)
    env.sink.messages.clear();
    QFile::remove(env.folder.file(QStringLiteral("TEMPLATES/musteri.PAS")));
    QFile::remove(env.folder.file(QStringLiteral("TEMPLATES/musteri.kvt")));
    scriptForm(FormFileSamples::text(), QString());
    // scriptForm returned a null path because no script was given, so the form file's path is put
    // together here.
    const QString form = env.folder.file(QStringLiteral("TEMPLATES/musteri.DFM"));
    EXPECT_TRUE(ScriptLibrary().RunScriptForm(form, QVariant(), QVariant(), nullptr));
    EXPECT_TRUE(env.sink.messages.isEmpty());
    EXPECT_TRUE(component<QLineEdit>("Edit1"));
    // a damaged form file keeps what was read before the damage
    QByteArray cut = FormFileSamples::text();
    // The cut falls just before the radio group, so that object and the closing ends of its
    // parents are missing from the text.
    cut.truncate(cut.indexOf("object cxRadioGroup1"));
    scriptForm(cut, QString());
    // The run still returns true for the damaged file; the damage shows in the single message, and
    // the components read before the cut remain, as ComboBox1 does.
    EXPECT_TRUE(ScriptLibrary().RunScriptForm(form, QVariant(), QVariant(), nullptr));
    ASSERT_EQ(env.sink.messages.size(), 1);
    EXPECT_EQ(env.sink.messages[0].Remark, QStringLiteral("Hatalı İşlem"));
    EXPECT_TRUE(component<QComboBox>("ComboBox1"));
    EXPECT_FALSE(component<QWidget>("cxRadioGroup1"));
}

TEST_F(ScriptForms, ExistingComponentsAreFilledNotMadeTwice)
{
    TScriptForm form;
    auto *edit = new QLineEdit(&form);
    // Name and class together decide whether a component is reused. This edit has both as in the
    // form file; the label below shares just the name.
    edit->setObjectName(QStringLiteral("Edit1"));
    ScriptUi::SetClassName(edit, QStringLiteral("TcxTextEdit"));
    form.Components << edit;
    auto *other = new QLabel(&form);
    other->setObjectName(QStringLiteral("Label1"));
    ScriptUi::SetClassName(other, QStringLiteral("TcxLabel")); // another class: a new component is made
    form.Components << other;
    ScriptFormBuilder::LoadFormFromStream(FormFileSamples::text(), &form, nullptr);
    int edits = 0, labels = 0;
    // The components are counted by walking the list, because a lookup by name returns one object
    // and could not reveal a duplicate.
    for (const QPointer<QObject> &c : std::as_const(form.Components)) {
        edits += c->objectName() == u"Edit1" ? 1 : 0;
        labels += c->objectName() == u"Label1" ? 1 : 0;
    }
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(labels, 2);
    // The test's own pointer shows the text and position from the file, so the loader filled this
    // very object.
    EXPECT_EQ(edit->text(), QString::fromUtf8("ilk değer"));
    EXPECT_EQ(edit->geometry().topLeft(), QPoint(60, 8));
}

TEST_F(ScriptForms, NumberEditsReadWhatTheUserTypedWithEitherSeparator)
{
    // The script runs with "." (the fixture's separators); the user types as everywhere else.
    const struct {
        const char *typed, *value, *error;
    } cases[] = {{"12,5", "12.5", ""},   {"12.5", "12.5", ""},    {"1.250,75", "1250.75", ""},
                 {"", "0", ""},          {"-3", "-3", ""},        {"12;5", "", "\"12;5\" bir sayı değil. Tutarı rakamlarla, \"1234,56\" ya da \"1.234,56\" gibi yazın."},
                 {"on iki", "", "\"on iki\" bir sayı değil. Tutarı rakamlarla, \"1234,56\" ya da \"1.234,56\" gibi yazın."},
                 {"1.500", "",
                  "\"1.500\" iki ayrı tutar olarak okunabilir: 1500 ya da 1,5. "
                  "1500 için \"1500\" veya \"1.500,00\", 1,5 için \"1,5\" yazın."},
                 {"1.500,00", "1500", ""},
                 {"1.5", "1.5", ""}};
    for (const auto &c : cases) {
        // A new form and engine for each case keep earlier typing and script state out of the next
        // one.
        NumberEditForm f;
        // Key events make the text count as typed by a person; the separate tests for
        // script-written text depend on that difference.
        QTest::keyClicks(f.edit, QString::fromUtf8(c.typed));
        const ScriptOutcome o = env.run(QStringLiteral("var R: String; begin R := FloatToStr(cxCalcEdit1.Value); end."), &f.engine);
        EXPECT_EQ(o.Result, QString::fromUtf8(c.value)) << c.typed;
        EXPECT_EQ(o.Error, QString::fromUtf8(c.error)) << c.typed << ": refused by name, never read as 0";
    }
    // A value the script sets is shown as the user types it and read back as set.
    const struct {
        // 1.125 is displayed with a comma, as "1,125", and comes back as 1.125, not as 1125.
        const char *set, *shown, *read;
    } written[] = {{"1.125", "1,125", "1.125"}, {"-12.5", "-12,5", "-12.5"}, {"1500", "1500", "1500"}};
    for (const auto &w : written) {
        NumberEditForm f;
        const ScriptOutcome o = env.run(
            QStringLiteral("var R: String; begin cxCalcEdit1.Value := %1; R := FloatToStr(cxCalcEdit1.Value); end.")
                .arg(QLatin1String(w.set)),
            &f.engine);
        EXPECT_EQ(o.Error, QString()) << w.set;
        EXPECT_EQ(o.Result, QString::fromUtf8(w.read)) << w.set;
        EXPECT_EQ(f.edit->text(), QString::fromUtf8(w.shown)) << w.set;
    }
}

// A number editor's EditValue is its number, read from what a person typed
// as Value reads it, and refused as Value refuses it; a text editor's stays
// its text.
TEST_F(ScriptForms, ANumberEditorsEditValueIsTheNumberTyped)
{
    const QString twoAmounts = QString::fromUtf8(
        "\"1.500\" iki ayrı tutar olarak okunabilir: 1500 ya da 1,5. 1500 için \"1500\" veya \"1.500,00\", 1,5 için \"1,5\" yazın.");
    const QString notANumber =
        QString::fromUtf8("\"on iki\" bir sayı değil. Tutarı rakamlarla, \"1234,56\" ya da \"1.234,56\" gibi yazın.");
    // Doubling EditValue shows that it works as a number, and StrToFloat shows that it can also be
    // passed where text is expected. For "1,500" this gives 3 and 1.5. An empty editor gives null
    // here, while Value reads it as 0.
    const QString script = QStringLiteral(
        "var R: String; begin\n"
        "  if VarIsNull(cxCalcEdit1.EditValue) then R := 'null'\n"
        "  else R := FloatToStr(cxCalcEdit1.EditValue * 2) + '|' + FloatToStr(StrToFloat(cxCalcEdit1.EditValue));\n"
        "end.");
    const struct {
        const char *typed, *result;
        QString error;
    } cases[] = {
        {"1,500", "3|1.5", QString()},
        {"12,5", "25|12.5", QString()},
        {"1.250,75", "2501.5|1250.75", QString()},
        {"-3", "-6|-3", QString()},
        {"", "null", QString()},
        {"1.500", "", twoAmounts},
        {"on iki", "", notANumber},
    };
    for (const char *className : {"TcxCalcEdit", "TcxCurrencyEdit", "TcxSpinEdit"}) {
        for (const auto &c : cases) {
            NumberEditForm f(className);
            QTest::keyClicks(f.edit, QString::fromUtf8(c.typed));
            const ScriptOutcome o = env.run(script, &f.engine);
            EXPECT_EQ(o.Error, c.error) << className << " typed " << c.typed;
            EXPECT_EQ(o.Result, QString::fromUtf8(c.result)) << className << " typed " << c.typed;
            // Value is read from the same untouched editor, so both properties must give the same
            // error text, or none.
            const ScriptOutcome value = env.run(QStringLiteral("var R: Extended; begin R := cxCalcEdit1.Value; end."), &f.engine);
            EXPECT_EQ(value.Error, c.error) << className << " typed " << c.typed << ": refused as Value is";
        }
    }
    // In a text editor the same input stays text: appending "!" gives "1,500!" and no number is
    // read.
    NumberEditForm text("TcxTextEdit");
    QTest::keyClicks(text.edit, QStringLiteral("1,500"));
    const ScriptOutcome o = env.run(QStringLiteral("var R: String; begin R := cxCalcEdit1.EditValue + '!'; end."), &text.engine);
    EXPECT_EQ(o.Error, QString());
    EXPECT_EQ(o.Result, QStringLiteral("1,500!"));
}

// What the engine writes with an exponent reads back through Value and
// EditValue, under the script runner's pair and the main window's.
TEST_F(ScriptForms, AnExponentTheEngineWroteReadsBack)
{
    // The mantissa follows the pair in force: 0.000015 is written as 1.5E-5 with a point and as
    // 1,5E-5 with a comma, and has to be read back under that same pair.
    const struct {
        FormatSettings process;
        const char *write, *read;
    } cases[] = {
        {{u'.', QChar()}, "cxCalcEdit1.Text := FloatToStr(1E20)", "1E20|1E20"},
        {{u'.', QChar()}, "cxCalcEdit1.Text := FloatToStr(0.00001)", "1E-5|1E-5"},
        {{u'.', QChar()}, "cxCalcEdit1.EditValue := FloatToStr(-2.5E-7)", "-2.5E-7|-2.5E-7"},
        {{u',', u'.'}, "cxCalcEdit1.Text := FloatToStr(1E20)", "1E20|1E20"},
        {{u',', u'.'}, "cxCalcEdit1.Text := FloatToStr(0.000015)", "1,5E-5|1,5E-5"},
    };
    for (const auto &c : cases) {
        // This pair is set on top of the fixture's for one pass of the loop, and before the form
        // is made, so the writing and the reading both run under it.
        ScriptSeparators switched(c.process.DecimalSeparator, c.process.ThousandSeparator);
        NumberEditForm f;
        const ScriptOutcome o = env.run(
            QStringLiteral("var R: String; begin %1; R := FloatToStr(cxCalcEdit1.Value) + '|' + FloatToStr(cxCalcEdit1.EditValue); end.")
                .arg(QLatin1String(c.write)),
            &f.engine);
        EXPECT_EQ(o.Error, QString()) << c.write;
        EXPECT_EQ(o.Result, QString::fromUtf8(c.read)) << c.write;
    }
}

// What the script itself (or the form file) wrote into a number edit reads
// back as written, with three decimals, whichever separators the process
// had when it was written; only what a person typed over it is read as typed.
TEST_F(ScriptForms, NumbersAScriptWritesReadBackAsWritten)
{
    // The value is compared as whole thousandths, so the expected text holds no decimal separator
    // and fits both pairs: 1.125 becomes 1125. The literal '1.500' written by a script reads as
    // 1.5, though the same text typed is refused.
    const struct {
        const char *write;
        const char *thousandths;
    } writes[] = {
        {"cxCalcEdit1.EditValue := 1.125", "1125"},
        {"cxCalcEdit1.Value := 1.125", "1125"},
        {"cxCalcEdit1.Value := -12.345", "-12345"},
        {"cxCalcEdit1.Text := FormatFloat('0.000', 2.5)", "2500"},
        {"cxCalcEdit1.Text := FormatFloat('#,##0.000', 1234.5)", "1234500"},
        {"cxCalcEdit1.Text := FloatToStr(1.125)", "1125"},
        {"cxCalcEdit1.EditValue := FormatFloat('0.000', 1.5)", "1500"},
        {"cxCalcEdit1.Text := '1.500'", "1500"},
    };
    // A script runner's separators, and the main window's.
    for (const FormatSettings &process : {FormatSettings{u'.', QChar()}, FormatSettings{u',', u'.'}}) {
        ScriptSeparators switched(process.DecimalSeparator, process.ThousandSeparator);
        for (const auto &w : writes) {
            NumberEditForm f;
            const ScriptOutcome o = env.run(
                QStringLiteral("var R: String; begin %1; R := IntToStr(Round(cxCalcEdit1.Value * 1000)); end.")
                    .arg(QLatin1String(w.write)),
                &f.engine);
            EXPECT_EQ(o.Error, QString()) << w.write << " with \"" << QString(process.DecimalSeparator).toStdString() << "\"";
            EXPECT_EQ(o.Result, QString::fromLatin1(w.thousandths)) << w.write;
        }
    }

    // A person types over what the script wrote: read as typed from then on.
    NumberEditForm f;
    QLineEdit *edit = f.edit;
    TScriptEngine &engine = f.engine;
    const QString read = QStringLiteral("var R: String; begin R := IntToStr(Round(cxCalcEdit1.Value * 1000)); end.");
    EXPECT_EQ(env.run(QStringLiteral("var R: String; begin cxCalcEdit1.Text := '1.500'; end."), &engine).Error, QString());
    // Selecting the text makes the keys replace it; otherwise they would be added to what the
    // script wrote.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("1.500"));
    EXPECT_TRUE(env.run(read, &engine).Error.startsWith(QString::fromUtf8("\"1.500\" iki ayrı tutar olarak okunabilir: ")))
        << "typed, though it is the script's text again";
    edit->selectAll();
    // With a comma present the dot can only group thousands, so this is 1500.5, or 1500500
    // thousandths.
    QTest::keyClicks(edit, QStringLiteral("1.500,5"));
    EXPECT_EQ(env.run(read, &engine).Result, QStringLiteral("1500500"));
    // Written by the script again: read as written again.
    EXPECT_EQ(env.run(QStringLiteral("var R: String; begin cxCalcEdit1.Value := 1.5; R := IntToStr(Round(cxCalcEdit1.Value * 1000)); end."),
                      &engine)
                  .Result,
              QStringLiteral("1500"));
    // A text the script wrote that is no number is refused by name.
    EXPECT_EQ(env.run(QStringLiteral("var R: String; begin cxCalcEdit1.Text := 'yok'; R := FloatToStr(cxCalcEdit1.Value); end."),
                      &engine)
                  .Error,
              QString::fromUtf8("\"yok\" bir sayı değil. Tutarı rakamlarla, \"1234,56\" ya da \"1.234,56\" gibi yazın."));
}

TEST_F(ScriptForms, HandlerErrorsAreShownAndTheDialogReadsTheCallersNumbers)
{
    // The dialog's script puts the two numbers it received into its caption, where the test can
    // read them.
    const QString dialogScript = env.file(QStringLiteral("TEMPLATES/dlg.pas"), QByteArray(
        "procedure Start; begin SetPanelCaption(VarToStr(FIslemNo) + '/' + VarToStr(FDetayIslemNo)); end;\n"
        "procedure Execute; begin end; procedure Finish; begin end; begin end.\n"));
    // QString::replace does nothing when the search text is not found, so both literals have to
    // match the sample script exactly. The first swaps the button's handler for one that opens the
    // dialog, the second makes the close handler raise.
    const QString script = FormFileSamples::script().replace(
        QStringLiteral("begin Log := Log + 'button' + IntToStr(AButtonIndex) + ';'; cxButtonEdit1.Text := 'seçildi'; end;"),
        QStringLiteral("begin ShowScriptDialog('%1'); end;").arg(dialogScript))
        .replace(QStringLiteral("begin Log := Log + 'close;'; end;"), QStringLiteral("begin raise Exception.Create('kapanamaz'); end;"));
    ScriptLibrary().RunTemplate(scriptForm(FormFileSamples::text(), script), 42, QVariant(), nullptr);
    ASSERT_TRUE(env.sink.messages.isEmpty()) << env.sink.errors.join(u'\n');
    QPointer<TScriptForm> form = ScriptLibrary().ScriptForm();
    form->show();
    QString header;
    {
        // The inner block limits the modal answer to the button press, so it is gone before the
        // form is closed.
        Tools::ScopedModalAnswer answer([&header](QDialog *d) {
            d->show();
            // The static_cast relies on the script dialog being the one dialog opened here. The
            // header is copied out while the dialog is open, since it may no longer exist after
            // the trigger returns.
            header = static_cast<TScriptDialog *>(d)->myPanel->Header();
            return int(QDialog::Accepted);
        });
        component<QLineEdit>("cxButtonEdit1")->actions().at(0)->trigger();
    }
    // 42 is the number of the running form. That run had no detail number, and the dialog's script
    // sees -1 in its place.
    EXPECT_EQ(header, QStringLiteral("42/-1"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(form) << "the dialog's script engine left the running form alone";
    // an error in a handler reaches the error box, not the event loop
    form->close();
    // Comparing the whole list also shows that nothing before the close reported an error.
    EXPECT_EQ(env.sink.errors, QStringList{QStringLiteral("kapanamaz")});
}

} // namespace
