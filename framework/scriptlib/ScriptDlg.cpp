/*
 * Runs a script file when the dialog is shown and gives the script procedures that fill the
 * dialog. FormShow loads the lines, RunDialogScript adds the library and the dialog's own names,
 * compiles and calls the script, and the script's calls come back through CallDialogMethod.
 * CreateGrid runs the query and sets either FCxGrid or FCxPivotGrid; the summary and pivot field
 * procedures work on that last grid, so a script has to call CreateGrid first. Script name and
 * numbers must be set before the dialog is shown.
 */
#include "ScriptDlg.h"

#include "BaseDataMod.h"
#include "BaseMain.h"
#include "Grid.h"
#include "GridCards.h"
#include "GridPivot.h"
#include "KVFRXLibrary.h"
#include "MessageSink.h"
#include "ScriptDb.h"
#include "ScriptStringList.h"
#include "ScriptUi.h"
#include "kvComp.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace {
// The dialog's own message to fit the columns once it has been laid out.
const QEvent::Type kBestFit = QEvent::Type(QEvent::User + 1);

// "FIELD", "FIELD:1" visible, "FIELD:0" hidden.
void parseFieldItem(const QString &item, QString &name, bool &visible)
{
    // The item is split at its first colon, and any text after it other than exactly "1" hides the
    // field, so "CODE:" is hidden too. The name is trimmed only when there is a colon.
    name = item;
    visible = true;
    const qsizetype colon = item.indexOf(u':');
    if (colon >= 0) {
        name = item.left(colon).trimmed();
        visible = item.mid(colon + 1) == u"1";
    }
}

QStringList splitStrict(const QString &text)
{
    TScriptStringList list;
    list.Delimiter = u';';
    // Strict splitting keeps blanks inside an item, so a caption of two words stays one caption.
    list.StrictDelimiter = true;
    list.SetDelimitedText(text);
    return list.Items;
}

bool isFloatField(QMetaType type)
{
    // Only these two types get the two-decimal display format in CreateGrid; columns of other
    // types keep their default format.
    return type.id() == QMetaType::Double || type.id() == QMetaType::Float;
}
} // namespace

TScriptDialog::TScriptDialog(QWidget *owner) : TminiDialog(owner), FScript(std::make_unique<TScriptEngine>())
{
    setObjectName(QStringLiteral("ScriptDialog"));
    setWindowTitle(QStringLiteral("ScriptDialog"));
    cmdOK->setText(QStringLiteral("Kapat"));
    // the size the pivot grid's place was designed for, within the screen
    int height = 934;
    if (QScreen *screen = QGuiApplication::primaryScreen())
        height = qMin(height, screen->availableGeometry().height() - 40);
    // The height is at most 934, at most 40 less than the available screen height, and at least
    // 360. An available height of 768 gives 728, and one of 380 gives 360, not 340.
    resize(474, qMax(360, height));
    FIslemNo = QVariant();
    FDetayIslemNo = QVariant();
}

TScriptDialog::~TScriptDialog() = default;

// Gives null when the last grid is of another kind or has been destroyed, as FCxGrid is a guarded
// pointer; callers have to test the result.
TGrid *TScriptDialog::TableGrid() const
{
    return qobject_cast<TGrid *>(FCxGrid.data());
}

TGridCardView *TScriptDialog::CardGrid() const
{
    return qobject_cast<TGridCardView *>(FCxGrid.data());
}

void TScriptDialog::FormShow()
{
    TminiDialog::FormShow();
    // With no script name or no such file the dialog simply opens without content and without a
    // message.
    if (FScriptName.isEmpty() || !QFileInfo(FScriptName).isFile())
        return;
    // a failure of the script ends its run; the window system's event loop
    // cannot carry it further, so it is shown here in the standard error box
    try {
        LoadDialogScript();
    } catch (const KvError &e) {
        MessageSink::current().Error(this, e.message());
    }
}

void TScriptDialog::LoadDialogScript()
{
    // Clearing comes before reading because ReadScriptLines can raise an error; the engine is then
    // left without the lines of an earlier load.
    FScript->Lines.clear();
    FScript->Lines = ReadScriptLines(FScriptName);
    RunDialogScript();
}

void TScriptDialog::RunDialogScript()
{
    // The library, the dialog's items and FFilter all go into the engine before Compile, so that
    // the script's references to these names can be resolved.
    ScriptLibrary().InstallLibToScript(*FScript, false);
    PrepareScript();
    FScript->SetVariable(QStringLiteral("FFilter"), TScriptValue(QString()));
    // After a failed compilation the user sees the position and the text of the error, and none of
    // the script's procedures is called.
    if (!FScript->Compile()) {
        const QString message = FScript->ErrorPos() + QString(QChar(0x2026)) + u'\n' + FScript->ErrorMsg();
        if (TBaseMainForm *main = GetMainForm())
            main->Error(QStringLiteral("Hatalı Kod"), message);
        else
            MessageSink::current().Error(QStringLiteral("Hatalı Kod"), message, this);
        return;
    }
    // The order is fixed, and an exception from one procedure leaves the loop, so the later ones
    // are not called.
    for (const char *procedure : {"Start", "Execute", "Finish"})
        FScript->CallFunction(QString::fromLatin1(procedure));
}

void TScriptDialog::PrepareScript()
{
    TScriptEngine &e = *FScript;
    ScriptUi::AddComponents(e, this);
    e.AddObject(QStringLiteral("Form"), ScriptUi::ValueOf(this));
    // A number that was not set, or is null, reaches the script as -1, so the script can compare
    // it without first testing for an empty value.
    const TScriptValue minusOne(qint64(-1));
    e.AddVariable(QStringLiteral("FIslemNo"), QStringLiteral("Variant"),
                  FIslemNo.isValid() && !FIslemNo.isNull() ? scriptValueFromVariant(FIslemNo) : minusOne);
    e.AddVariable(QStringLiteral("FDetayIslemNo"), QStringLiteral("Variant"),
                  FDetayIslemNo.isValid() && !FDetayIslemNo.isNull() ? scriptValueFromVariant(FDetayIslemNo) : minusOne);
    // The position in this array becomes the constant's value, from skSum = 0 to skMax = 4.
    // CreateSummary compares the number with the C++ constants of the same names, so the two
    // orders have to agree. A name the engine already has locally is left alone.
    const char *const kinds[] = {"skSum", "skCount", "skAverage", "skMin", "skMax"};
    for (int i = 0; i < 5; ++i)
        if (!e.FindLocal(QString::fromLatin1(kinds[i])))
            e.AddConst(QString::fromLatin1(kinds[i]), QStringLiteral("integer"), TScriptValue(qint64(i)));
    // The handler keeps a bare pointer to the dialog. That holds because the dialog owns the
    // engine the handler is registered in.
    auto handler = [this](TScriptObject *instance, TScriptClass *cls, const QString &name, TScriptValueList &params) {
        return CallDialogMethod(instance, cls, name, params);
    };
    for (const char *signature : {"Procedure SetPanelCaption(C: String);", "Procedure SetPanelRemarks(R: String);",
                                  "Procedure SetIconIndex(Ix: Integer);", "Procedure CreateSummary(Field: String; Tip: Integer);",
                                  "Procedure CreateGrid(Filter, SQL, Fields, Captions: String; Tip: Integer);",
                                  "procedure AddDataField(FldName: String);", "procedure AddColumnField(FldName: String);",
                                  "procedure AddRowField(FldName: String);"})
        e.AddMethod(QString::fromLatin1(signature), handler, QString(), QString());
}

TScriptValue TScriptDialog::CallDialogMethod(TScriptObject *, TScriptClass *, const QString &MethodName,
                                             TScriptValueList &Params)
{
    // Names are compared in upper case, so a procedure added in PrepareScript needs its upper-case
    // name in this chain, or calling it has no effect.
    const QString name = MethodName.toUpper();
    auto s = [&Params](int i) { return Params.value(i).toString(); };
    if (name == u"CREATEGRID") {
        // Index 0 is the script's Filter argument, so the SQL text starts at index 1.
        CreateGrid(s(1), s(2), s(3), Params.value(4).toInt());
    } else if (name == u"CREATESUMMARY") {
        CreateSummary(s(0), Params.value(1).toInt());
    } else if (name == u"ADDDATAFIELD") {
        moveField(s(0), int(TPivotArea::Data));
    } else if (name == u"ADDCOLUMNFIELD") {
        moveField(s(0), int(TPivotArea::Column));
    } else if (name == u"ADDROWFIELD") {
        moveField(s(0), int(TPivotArea::Row));
    } else if (name == u"SETPANELCAPTION") {
        myPanel->SetHeader(s(0));
    } else if (name == u"SETPANELREMARKS") {
        myPanel->SetRemark(s(0));
    } else if (name == u"SETICONINDEX") {
        TBaseMainForm *main = GetMainForm();
        if (main && main->MainImages32)
            myPanel->SetGlyph(main->MainImages32->Image(int(Params.value(0).toInt())));
        myPanel->update();
    }
    return TScriptValue();
}

void TScriptDialog::CreateGrid(const QString &SQL, const QString &Fields, const QString &Captions, qint64 Tip)
{
    TBaseDataModule *dm = GetDataModule();
    DbSession *session = dm ? dm->conn() : nullptr;
    if (!session || !session->isOpen())
        throw EScriptError(QStringLiteral("No database connection"), QStringLiteral("EDatabaseError"));
    // the day-first date format is a setting of SQL Server's alone
    if (session->dialect() == SqlDialect::MSSQL)
        session->execute(QStringLiteral("Set DATEFORMAT DMY"));
    // Each query gets a new result object instead of refilling the old one. If the query raises an
    // error, FRows and the grid pointers still describe the previous grid.
    FRows = std::make_shared<DbResult>(session->select(SQL));
    if (Tip < 0 || Tip > 2) {
        // The query ran and nothing is shown; summaries and pivot fields no
        // longer go to a grid built before.
        FCxGrid = nullptr;
        FCxPivotGrid = nullptr;
        return;
    }
    const QStringList fields = splitStrict(Fields);
    const QStringList captions = splitStrict(Captions);
    if (Tip == 0) {
        // FBuilt counts grids of every kind and never shrinks, so numbers are not reused: a first
        // table is "cxGrid2", and a table built after one pivot grid is "cxGrid3".
        auto *grid = new TGrid(myPanel, QStringLiteral("cxGrid%1").arg(FBuilt.size() + 2),
                               QStringLiteral("cxGrid%1DBTableView1").arg(FBuilt.size() + 2));
        TGridView *view = grid->View();
        view->SetEditable(false);
        view->SetResult(FRows);
        for (int i = 0; i < fields.size(); ++i) {
            QString name;
            bool visible = true;
            parseFieldItem(fields[i], name, visible);
            const int c = FRows->fieldIndex(name);
            TGridColumn col;
            col.FieldName = name;
            col.Caption = i < captions.size() ? captions[i] : name;
            col.Visible = visible;
            col.ReadOnly = true;
            // A field the query did not return still gets its column, with the default kind and no
            // display format.
            if (c >= 0) {
                const QMetaType type = GridFieldType(*FRows, c);
                col.Kind = GridColumnKindFor(type);
                if (isFloatField(type))
                    col.DisplayFormat = QStringLiteral("#,#0.#0");
            }
            view->AddColumn(col);
        }
        view->SetColumnsFitWidth(true);
        view->BestFit();
        AttachGridMenus(grid);
        FCxGrid = grid;
        FCxPivotGrid = nullptr;
        FBuilt << grid;
    } else if (Tip == 1) {
        auto *cards = new TGridCardView(myPanel);
        cards->setObjectName(QStringLiteral("cxGrid%1").arg(FBuilt.size() + 2));
        cards->SetResult(FRows);
        for (int i = 0; i < fields.size(); ++i) {
            QString name;
            bool visible = true;
            parseFieldItem(fields[i], name, visible);
            cards->AddRow(name, i < captions.size() ? captions[i] : name, visible);
        }
        cards->BestFit();
        FCxGrid = cards;
        FCxPivotGrid = nullptr;
        FBuilt << cards;
    } else {
        auto *pivot = new TPivotGrid(myPanel);
        pivot->setObjectName(QStringLiteral("cxDBPivotGrid%1").arg(FBuilt.size() + 1));
        pivot->SetResult(FRows);
        pivot->DeleteAllFields();
        // Every field of the result is created here, since moveField can only move a field that it
        // finds by name.
        pivot->CreateAllFields();
        pivot->BestFit();
        FCxPivotGrid = pivot;
        FCxGrid = nullptr;
        FBuilt << pivot;
    }
    // The grids are in no layout, so the new one is placed by hand before it is shown. It is
    // raised because earlier grids stay in the panel beneath it.
    placeGrids();
    FBuilt.back()->show();
    FBuilt.back()->raise();
    // Posting delays the second fit until control is back in the event loop, when the grid has its
    // final size.
    QCoreApplication::postEvent(this, new QEvent(kBestFit));
}

void TScriptDialog::CreateSummary(const QString &Field, qint64 Tip)
{
    TGrid *grid = TableGrid();
    if (!grid)
        return;
    TGridView *view = grid->View();
    const int c = view->ColumnOfField(Field);
    if (c < 0)
        return;
    view->SetFooterVisible(true);
    view->SetShowGroupFooters(true);
    // A kind outside skSum to skMax keeps the column's present footer kind and only sets the
    // format.
    const int kind = Tip >= skSum && Tip <= skMax ? int(Tip) : view->Column(c).FooterKind;
    view->SetColumnSummary(c, kind, QStringLiteral("#,#0.#0"));
}

void TScriptDialog::moveField(const QString &FldName, int area)
{
    if (!FCxPivotGrid)
        return;
    const int f = FCxPivotGrid->FieldOfName(FldName);
    if (f >= 0) {
        FCxPivotGrid->SetArea(f, TPivotArea(area));
        FCxPivotGrid->BestFit();
    }
}

void TScriptDialog::WMBestFit()
{
    if (TGrid *grid = TableGrid())
        grid->View()->BestFit();
}

void TScriptDialog::placeGrids()
{
    const QRect panel = myPanel->rect();
    for (const QPointer<QWidget> &w : std::as_const(FBuilt)) {
        if (!w)
            continue;
        // In a panel 800 high the pivot grid gets 800 - 78 - 75 = 647; from 929 on it stays at
        // 776, and the outer qMax prevents a negative height.
        if (qobject_cast<TPivotGrid *>(w)) {
            // not aligned: its own place, kept inside the panel
            w->setGeometry(56, 78, 362, qMax(0, qMin(776, panel.height() - 78 - 75)));
        } else {
            w->setGeometry(panel.adjusted(25, 80, -25, -75));
        }
    }
}

void TScriptDialog::resizeEvent(QResizeEvent *event)
{
    TminiDialog::resizeEvent(event);
    placeGrids();
}

bool TScriptDialog::event(QEvent *event)
{
    if (event->type() == kBestFit) {
        WMBestFit();
        return true;
    }
    return TminiDialog::event(event);
}
