/*
 * Supplies the common behaviour of the forms: keyboard actions, report and template menus, grid
 * menus and export, and the storing of window place, grid layouts and shortcuts. The constructor
 * builds actions and menus; the first show runs FinishCreate() and then FormShow(), and done()
 * runs FormClose() once the grids agree to close. Settings, images and the data module are reached
 * through GetMainForm(), which may give null, so most methods then do nothing. FIniCaption, taken
 * from the window title at the first show, names the sections of the report and template menus.
 * Work that belongs to other modules is reached through the static hooks().
 */
#include "MiniForm.h"

#include "BaseDataMod.h"
#include "BaseMain.h"
#include "DBTools.h"
#include "FileDialogs.h"
#include "KvError.h"
#include "MessageSink.h"
#include "Report.h"
#include "UiTools.h"
#include "XMLIniFile.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QShowEvent>
#include <QTextEdit>
#include <QTimer>

#include <atomic>

namespace {
// The text is both the lookup key and the fallback. With no main window, no configuration or an
// empty file name it comes back unchanged.
QString translate(const TBaseMainForm *main, const QString &text)
{
    if (main && main->XMLConfig() && !main->XMLConfig()->FileName().isEmpty())
        return main->XMLConfig()->LoadString(text, text);
    return text;
}

// Works down through submenus: an entry that opens a submenu has its own text translated first,
// then the entries below it. Separators have no caption to look up.
void translateMenu(const TBaseMainForm *main, QMenu *menu)
{
    for (QAction *a : menu->actions()) {
        if (!a->isSeparator())
            a->setText(translate(main, a->text()));
        if (a->menu())
            translateMenu(main, a->menu());
    }
}

// Texts that stand for memos, buttons and grids in the movement rules.
bool isMemo(const QWidget *w)
{
    // The last test goes by class name, so that editor's header is not needed here.
    return qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w)
           || w->inherits("QsciScintilla");
}

QAbstractItemView *gridOf(QWidget *w)
{
    // The control itself, its parent, grandparent or great-grandparent: a
    // cell editor sits in the grid's viewport.
    QWidget *p = w;
    // Depth 0 is the widget itself and depth 3 its great-grandparent. For a cell editor the
    // viewport is found at depth 1 and the grid at depth 2.
    for (int depth = 0; p && depth < 4; ++depth, p = p->parentWidget())
        if (auto *view = qobject_cast<QAbstractItemView *>(p))
            return view;
    return nullptr;
}

// sendEvent() delivers at once, so the target has handled the key when this returns, and the event
// can live on the stack. Return carries the text "\r" as a typed key would; other keys carry none.
void sendKey(QWidget *target, QEvent::Type type, int key)
{
    QKeyEvent e(type, key, Qt::NoModifier, key == Qt::Key_Return ? QStringLiteral("\r") : QString());
    QCoreApplication::sendEvent(target, &e);
}
} // namespace

// One set of hooks serves all forms. The two defaults are filled in again on each call, so
// KeyboardModifiers and SelectSaveFile can be called without a test; the other hooks may be empty,
// and their callers check them first.
TminiForm::Hooks &TminiForm::hooks()
{
    static Hooks h;
    if (!h.KeyboardModifiers)
        h.KeyboardModifiers = [] { return QGuiApplication::queryKeyboardModifiers(); };
    // A cleared chooser falls back to the dialog.
    if (!h.SelectSaveFile)
        h.SelectSaveFile = [](QString &fileName, const QString &ext, const QString &filterName) {
            return SelectSaveFileName(fileName, ext, filterName);
        };
    return h;
}

TminiForm::TminiForm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("miniForm"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);

    // Qt tells the main Return key from the keypad's Enter, so both are listed. As window
    // shortcuts they reach NextControl() before the focused control sees them, and NextControl()
    // decides whether that control gets the key.
    cmdSonraki = AddAction(QStringLiteral("cmdSonraki"), QStringLiteral("Sonraki"),
                           {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}, 15);
    cmdOnceki = AddAction(QStringLiteral("cmdOnceki"), QStringLiteral("Önceki"),
                          {QKeySequence(Qt::SHIFT | Qt::Key_Return), QKeySequence(Qt::SHIFT | Qt::Key_Enter)}, 14);
    cmdHelp = AddAction(QStringLiteral("cmdHelp"), QStringLiteral("Yardım"), {QKeySequence(Qt::Key_F1)}, 17);
    cmdShowLog = AddAction(QStringLiteral("cmdShowLog"), QStringLiteral("Kayıt Geçmişi"),
                           {QKeySequence(Qt::CTRL | Qt::Key_L)}, 119);
    cmdSaveExcel = AddAction(QStringLiteral("cmdSaveExcel"), QStringLiteral("Excel Olarak Sakla"), {}, 36);
    cmdSaveXML = AddAction(QStringLiteral("cmdSaveXML"), QStringLiteral("XML Olarak Sakla"), {}, 38);
    cmdSaveText = AddAction(QStringLiteral("cmdSaveText"), QStringLiteral("Text Olarak Sakla"), {}, 28);
    cmdSaveHTML = AddAction(QStringLiteral("cmdSaveHTML"), QStringLiteral("HTML Olarak Sakla"), {}, 19);
    cmdEditRaporList = AddAction(QStringLiteral("cmdEditRaporList"), QStringLiteral("Rapor Menüsü Düzenle"),
                                 {QKeySequence(Qt::CTRL | Qt::Key_R)}, 197);
    cmdRunTemplate = AddAction(QStringLiteral("cmdRunTemplate"), QStringLiteral("Şablon Çalıştır"),
                               {QKeySequence(Qt::CTRL | Qt::Key_M)}, 218);
    cmdEditTemplateMenu = AddAction(QStringLiteral("cmdEditTemplateMenu"), QStringLiteral("Şablon Menüsü Düzenle"),
                                    {QKeySequence(Qt::CTRL | Qt::Key_U)}, 220);
    cmdMainMenu = AddAction(QStringLiteral("cmdMainMenu"), QStringLiteral("Ana Menü"),
                            {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M)}, 254);
    cmdEditActionList = AddAction(QStringLiteral("cmdEditActionList"), QStringLiteral("Tuş Düzenle"),
                                  {QKeySequence(Qt::CTRL | Qt::Key_F12)});
    cmdEditActionList->setCheckable(true);
    // These numbers are positions in the kinds table of the handler below, which has its own
    // order: cmdSaveHTML holds 3 and so picks Html, the fourth entry. Change the two together.
    cmdSaveExcel->setData(0);
    cmdSaveXML->setData(1);
    cmdSaveText->setData(2);
    cmdSaveHTML->setData(3);

    connect(cmdSonraki, &QAction::triggered, this, &TminiForm::NextControl);
    connect(cmdOnceki, &QAction::triggered, this, &TminiForm::PreviousControl);
    connect(cmdHelp, &QAction::triggered, this, [this] {
        // A help number of -1 means that the form has no help page, and F1 does nothing.
        if (FHelpID != -1)
            if (TBaseMainForm *main = GetMainForm())
                main->ShowHelp(FHelpID);
    });
    connect(cmdShowLog, &QAction::triggered, this, [this] {
        if (TBaseMainForm *main = GetMainForm(); main && main->isSaveLog())
            ShowLog();
    });
    for (QAction *a : {cmdSaveExcel, cmdSaveXML, cmdSaveText, cmdSaveHTML})
        connect(a, &QAction::triggered, this, [this, a] {
            static const TGridExportKind kinds[] = {TGridExportKind::Xlsx, TGridExportKind::Xml, TGridExportKind::Text,
                                                    TGridExportKind::Html};
            // The grid whose cell menu was opened last is exported; before any such menu it is the
            // first grid found. value(0) gives null on a form without grids, and ExportGrid() then
            // returns at once.
            TGrid *grid = FPopupGrid ? FPopupGrid.data() : Grids().value(0);
            ExportGrid(grid, kinds[a->data().toInt()]);
        });
    // The editor is given the same section name that BuildReportMenu() reads, and the menu is
    // rebuilt when the hook returns so that it shows the edited list. A blank FIniCaption would
    // leave the section without a form's name, so nothing is opened then.
    connect(cmdEditRaporList, &QAction::triggered, this, [this] {
        if (FUseRaporMenu && !FIniCaption.trimmed().isEmpty() && hooks().EditMenuList) {
            hooks().EditMenuList(this, QStringLiteral("Rapor Menüsü Ögeleri"), QStringLiteral("RAPOR") + FIniCaption, 0);
            BuildReportMenu();
        }
    });
    connect(cmdEditTemplateMenu, &QAction::triggered, this, [this] {
        if (FUseTemplateMenu && !FIniCaption.trimmed().isEmpty() && hooks().EditMenuList) {
            hooks().EditMenuList(this, QStringLiteral("Şablon Menüsü Ögeleri"), QStringLiteral("TEMPLATE") + FIniCaption,
                                 1);
            BuildTemplateMenu();
        }
    });
    connect(cmdRunTemplate, &QAction::triggered, this, [this] {
        if (hooks().RunTemplateForm)
            hooks().RunTemplateForm(this);
    });
    connect(cmdMainMenu, &QAction::triggered, this, [this] {
        if (FUseRaporMenu || FUseTemplateMenu)
            mainMenu->popup(QCursor::pos());
    });

    rbPopup = new QMenu(this);
    rbPopup->setObjectName(QStringLiteral("rbPopup"));
    QMenu *save = rbPopup->addMenu(QStringLiteral("... olarak sakla"));
    save->addActions({cmdSaveExcel, cmdSaveHTML, cmdSaveXML, cmdSaveText});
    printMenu = new QMenu(this);
    printMenu->setObjectName(QStringLiteral("printMenu"));
    templateMenu = new QMenu(this);
    templateMenu->setObjectName(QStringLiteral("templateMenu"));
    mainMenu = new QMenu(this);
    mainMenu->setObjectName(QStringLiteral("mainMenu"));
    mainMenu->addAction(QStringLiteral("Şablonlar"))->setMenu(templateMenu);
    mainMenu->addAction(QStringLiteral("Raporlar"))->setMenu(printMenu);

    QFont f(QStringLiteral("Tahoma"), 9);
    setFont(f);
    // A form can be built without a main window. It then still gets a table object, created with
    // ssNone, so FTable can be used without a null test.
    if (TBaseMainForm *main = GetMainForm()) {
        FTable = main->CreateDBToolsTable();
        FRegistryRoot = main->GetRegistryRoot();
    } else {
        FTable = CreateDBToolsTable(ssNone);
    }
}

TminiForm::~TminiForm() = default;

QString TminiForm::Translate(const QString &text) const
{
    return translate(GetMainForm(), text);
}

// The nearest main form among the parents wins, before the application's main window is tried. The
// search runs afresh on each call, so it follows a change of parent. The final cast gives null
// when the main window is of another type, and callers have to test for that.
TBaseMainForm *TminiForm::GetMainForm() const
{
    for (QObject *o = parent(); o; o = o->parent())
        if (auto *m = qobject_cast<TBaseMainForm *>(o))
            return m;
    return qobject_cast<TBaseMainForm *>(Tools::ApplicationMainWindow());
}

TBaseDataModule *TminiForm::GetDataModule() const
{
    TBaseMainForm *main = GetMainForm();
    return main ? main->DataMod() : nullptr;
}

// A reference cannot stand for "none", so a missing main window is an exception here and in
// ActiveUser(). Code that must also run without one asks GetMainForm() first, as loadShortcuts()
// does.
TAppOptions &TminiForm::Options() const
{
    TBaseMainForm *main = GetMainForm();
    if (!main)
        throw KvError(QStringLiteral("Ana pencere yok: ayarlar okunamıyor"));
    return main->Options();
}

TActiveUser &TminiForm::ActiveUser() const
{
    TBaseMainForm *main = GetMainForm();
    if (!main)
        throw KvError(QStringLiteral("Ana pencere yok: kullanıcı okunamıyor"));
    return main->ActiveUser();
}

// Actions should be made here, not with a bare QAction: addAction() makes the shortcut live in
// this window, and FActions is the list that FindAction(), loadShortcuts() and saveShortcuts() go
// through. The name is also the key under which the shortcut is stored, so it must be unique in
// the form and stay the same between runs. An image index below 0 or past the end of the list
// gives no icon.
QAction *TminiForm::AddAction(const QString &name, const QString &caption, const QList<QKeySequence> &shortcuts,
                              int imageIndex)
{
    auto *a = new QAction(caption, this);
    a->setObjectName(name);
    a->setShortcuts(shortcuts);
    a->setShortcutContext(Qt::WindowShortcut);
    a->setProperty("ImageIndex", imageIndex);
    if (TBaseMainForm *main = GetMainForm(); main && imageIndex >= 0 && main->tbSmall.Count() > imageIndex)
        a->setIcon(QIcon(main->tbSmall.Image(imageIndex)));
    addAction(a);
    FActions << a;
    return a;
}

QAction *TminiForm::FindAction(const QString &name) const
{
    for (QAction *a : FActions)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

// Searched anew on each call and through all levels of children, so grids created later are found
// too.
QList<TGrid *> TminiForm::Grids() const
{
    return findChildren<TGrid *>();
}

// Runs once, since FCreated turns later calls away. The window title, the object name, the grids,
// the labels and the added actions must be in place by now: the title becomes FIniCaption, and the
// shortcuts are read for the actions known at this moment. A later change of title does not move
// the form to other menu sections.
void TminiForm::FinishCreate()
{
    if (FCreated)
        return;
    FCreated = true;
    FIniCaption = windowTitle();
    for (TGrid *grid : Grids()) {
        grid->setFont(QFont(QStringLiteral("Tahoma"), 10));
        extendGridMenus(grid);
    }
    for (QLabel *label : findChildren<QLabel *>())
        label->setAttribute(Qt::WA_TranslucentBackground);
    loadShortcuts();
}

void TminiForm::loadShortcuts()
{
    TBaseMainForm *main = GetMainForm();
    if (!main)
        return;
    TBaseReaderWriter &rw = main->Options().ReaderWriter();
    // The section follows the object name, for example miniDialog_SHORTCUTS, so forms with the
    // same object name share their stored keys.
    const QString section = objectName() + QStringLiteral("_SHORTCUTS");
    for (QAction *a : FActions) {
        const QString text = rw.ReadString(section, a->objectName(), QString()).trimmed();
        if (text.isEmpty())
            continue;
        // PortableText does not depend on the user's language, and saveShortcuts() writes the same
        // format. A missing entry leaves the built-in keys in force.
        const QKeySequence key = QKeySequence::fromString(text, QKeySequence::PortableText);
        if (key.isEmpty())
            continue;
        // The stored key replaces the first; further keys (Escape of "Tamam") stay.
        QList<QKeySequence> keys = a->shortcuts();
        // With F5 stored for an action that has F2 and Escape, the keys become F5 and Escape. An
        // action without keys gets the stored one as its sole key.
        if (keys.isEmpty())
            keys << key;
        else
            keys[0] = key;
        a->setShortcuts(keys);
    }
}

// shortcut() returns the first key of an action, which is the very one loadShortcuts() replaces,
// so further keys are not stored. Actions without a key are skipped.
void TminiForm::saveShortcuts()
{
    TBaseMainForm *main = GetMainForm();
    if (!main)
        return;
    TBaseReaderWriter &rw = main->Options().ReaderWriter();
    const QString section = objectName() + QStringLiteral("_SHORTCUTS");
    for (QAction *a : FActions) {
        const QString text = a->shortcut().toString(QKeySequence::PortableText);
        if (!text.isEmpty())
            rw.WriteString(section, a->objectName(), text);
    }
}

void TminiForm::extendGridMenus(TGrid *grid)
{
    // A second connection would add every item to the header menu twice, so each grid is taken
    // once.
    if (FExtended.contains(grid))
        return;
    FExtended << grid;
    TGridView *view = grid->View();
    // The handler runs whenever the view builds its header menu, so the check marks below show the
    // state at that moment.
    connect(view, &TGridView::HeaderMenuBuilding, this, [this, grid](QMenu *menu, int) {
        TBaseMainForm *main = GetMainForm();
        TGridView *v = grid->View();
        menu->addSeparator();
        menu->addAction(QStringLiteral("Filtrele"), v, [v] { v->ShowFilterDialog(); });
        QAction *find = menu->addAction(QStringLiteral("Arama Kutusu"));
        find->setCheckable(true);
        find->setChecked(grid->FindPanelVisible());
        connect(find, &QAction::toggled, grid, [grid](bool on) { grid->SetFindPanelVisible(on); });
        QAction *fit = menu->addAction(QStringLiteral("Kolonları Ekrana Sığdır"));
        fit->setCheckable(true);
        fit->setChecked(v->ColumnsFitWidth());
        connect(fit, &QAction::toggled, v, [v](bool on) { v->SetColumnsFitWidth(on); });
        menu->addAction(QStringLiteral("Görünümü Kaydet"), this, [this, grid] { SaveGridLayout(grid); });
        menu->addAction(QStringLiteral("Yazdır"));
        // The number passed is the count of actions so far, which is also the index where the next
        // item would stand.
        AddGridMenuItems(menu, int(menu->actions().size()));
        QMenu *save = menu->addMenu(translate(main, QStringLiteral("... Olarak Kaydet")));
        const struct {
            const char *caption;
            TGridExportKind kind;
        } items[] = {{"Excel Dosyası Olarak Kaydet", TGridExportKind::Xlsx},
                     {"HTML Dosyası Olarak Kaydet", TGridExportKind::Html},
                     {"XML Dosyası Olarak Kaydet", TGridExportKind::Xml},
                     {"Text Dosyası Olarak Kaydet", TGridExportKind::Text}};
        for (const auto &item : items) {
            // Copied because the items table is gone by the time an entry is clicked; the lambda
            // has to hold the value itself.
            const TGridExportKind kind = item.kind;
            save->addAction(QString::fromUtf8(item.caption), this, [this, grid, kind] { ExportGrid(grid, kind); });
        }
        // Comes last so that the items of AddGridMenuItems() and the save submenu are translated
        // with the rest.
        translateMenu(main, menu);
    });
    connect(view, &TGridView::CellMenuRequested, this, [this, grid](const QPoint &pos) {
        // rbPopup is shared by the grids of the form, so the grid is remembered here for the save
        // actions, which cannot tell where the menu was opened.
        FPopupGrid = grid;
        rbPopup->popup(pos);
    });
}

// Asks for a file name, completes its extension and lets the grid's view write the file. A null
// grid or a cancelled choice ends it silently; a KvError during the export is shown and the form
// carries on.
void TminiForm::ExportGrid(TGrid *grid, TGridExportKind kind)
{
    if (!grid)
        return;
    struct Kind {
        const char *ext;
        const char *filter;
    };
    // Spreadsheets are written as .xlsx workbooks.
    static const Kind kinds[] = {{"xlsx", "XLS"}, {"html", "HTML"}, {"xml", "XML"}, {"txt", "TXT"}};
    // The enum value is the index, so the table must keep the order of TGridExportKind: a new kind
    // needs its row at the matching place.
    const Kind &k = kinds[int(kind)];
    QString fileName;
    if (!hooks().SelectSaveFile(fileName, QString::fromLatin1(k.ext), QString::fromLatin1(k.filter)))
        return;
    // "liste.XLSX" passes as it is, since case does not count; "liste.2024" becomes
    // "liste.2024.xlsx" and needs its own overwrite question.
    if (!fileName.endsWith(u'.' + QString::fromLatin1(k.ext), Qt::CaseInsensitive)) {
        // A name typed with another extension ("liste.2024"): the dialog asked
        // about that name, the file written is another.
        fileName += u'.' + QString::fromLatin1(k.ext);
        if (!FileDialogs::ConfirmOverwrite(this, QStringLiteral("Bilgilerin saklanacağı dosyayı seçin"), fileName))
            return;
    }
    try {
        grid->View()->Export(kind, fileName);
    } catch (const KvError &e) {
        MessageSink::current().Error(QStringLiteral("Hata"), e.message(), this);
    }
}

// With the root "APP", the form name "miniForm" and a grid "grid1" the key is
// APP\GRID\miniForm\grid1. A root that already ends in a backslash gets no second one. Saving and
// restoring must both use this key, and two grids of the same name in a form would share one
// layout.
QString TminiForm::GridLayoutKey(const TGrid *grid) const
{
    QString root = FRegistryRoot;
    if (!root.endsWith(u'\\'))
        root += u'\\';
    return root + QStringLiteral("GRID\\") + GetRegistryFormName() + u'\\' + grid->objectName();
}

// Runs from the header menu's save entry; FormClose() does not store grid layouts, so a changed
// layout is lost unless the user asks to keep it.
void TminiForm::SaveGridLayout(TGrid *grid)
{
    TBaseMainForm *main = GetMainForm();
    if (!main || !grid)
        return;
    QSettings settings(main->RegistryFileName(), QSettings::IniFormat);
    grid->View()->StoreLayout(settings, GridLayoutKey(grid));
}

void TminiForm::RestoreGridLayouts()
{
    TBaseMainForm *main = GetMainForm();
    if (!main)
        return;
    QSettings settings(main->RegistryFileName(), QSettings::IniFormat);
    for (TGrid *grid : Grids())
        grid->View()->RestoreLayout(settings, GridLayoutKey(grid));
}

// Later shows skip the setup. FShown is set before the calls, so a show event raised during them
// does not start it again. FinishCreate() must come first, because the menus built in FormShow()
// need the FIniCaption it sets.
void TminiForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (FShown)
        return;
    FShown = true;
    FinishCreate();
    FormShow();
}

// An override should call this version, as it builds the menus and restores the stored state. The
// window's place is restored through a zero timer, after the current events; the timer is bound to
// this form, so it does not fire if the form is destroyed first.
void TminiForm::FormShow()
{
    raise();
    activateWindow();
    if (FUseRaporMenu)
        BuildReportMenu();
    if (FUseTemplateMenu)
        BuildTemplateMenu();
    RestoreGridLayouts();
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(227, 241, 254));
    setPalette(p);
    setAutoFillBackground(true);
    if (TBaseMainForm *main = GetMainForm(); main && main->XMLFormsFile() && !main->XMLFormsFile()->FileName().isEmpty())
        main->XMLFormsFile()->LoadForm(this);
    // Once the window is on screen.
    QTimer::singleShot(0, this, [this] { RestoreFormLayout(); });
}

// The current geometry supplies the defaults, so a value that was not stored stays as it is: with
// WIDTH alone on record, the form keeps its position and height. Forms that are not sizeable keep
// their own place and size, and FormClose() stores none for them.
void TminiForm::RestoreFormLayout()
{
    TBaseMainForm *main = GetMainForm();
    if (!main || !IsSizeable())
        return;
    TBaseReaderWriter &rw = main->Options().ReaderWriter();
    const QString section = objectName() + QStringLiteral("_POSDATA");
    const QRect g = geometry();
    const QRect r(rw.ReadInteger(section, QStringLiteral("LEFT"), g.left()),
                  rw.ReadInteger(section, QStringLiteral("TOP"), g.top()),
                  rw.ReadInteger(section, QStringLiteral("WIDTH"), g.width()),
                  rw.ReadInteger(section, QStringLiteral("HEIGHT"), g.height()));
    // A maximized or minimized window is brought back to its normal state first, so that the
    // stored rectangle applies to that state.
    showNormal();
    setGeometry(r);
}

// accept(), reject() and the window's close button all arrive here in QDialog, so the closing work
// has one place. Returning before QDialog::done() leaves the form open, with FClosed still false,
// and the next attempt asks the grids again.
void TminiForm::done(int result)
{
    if (!FClosed) {
        // A row being typed into a grid is posted by a confirming close, and a
        // cancelling one asks; a refused row or an open question keeps the form.
        for (TGrid *grid : Grids())
            if (!grid->View()->Editing()->FormClosing(result == QDialog::Accepted))
                return;
        // Set before FormClose(), so a nested done() during that work does not run it twice.
        FClosed = true;
        FormClose();
    }
    QDialog::done(result);
}

// Stores the place, saves the form file if the main form wants it, commits, and writes the
// shortcuts. It is not told the dialog's result, so these steps run after a cancel as well.
// Without a main window there is nowhere to store and nothing to commit.
void TminiForm::FormClose()
{
    TBaseMainForm *main = GetMainForm();
    if (!main)
        return;
    TBaseReaderWriter &rw = main->Options().ReaderWriter();
    if (IsSizeable()) {
        const QString section = objectName() + QStringLiteral("_POSDATA");
        const QRect g = geometry();
        rw.WriteInteger(section, QStringLiteral("LEFT"), g.left());
        rw.WriteInteger(section, QStringLiteral("TOP"), g.top());
        rw.WriteInteger(section, QStringLiteral("WIDTH"), g.width());
        rw.WriteInteger(section, QStringLiteral("HEIGHT"), g.height());
    }
    if (main->SaveForms() && main->XMLFormsFile() && !main->XMLFormsFile()->FileName().isEmpty())
        main->XMLFormsFile()->SaveForm(this);
    if (TBaseDataModule *dm = main->DataMod()) {
        // A failed commit is reported but stops neither the closing nor the saving of the
        // shortcuts below.
        try {
            dm->CommitToDB();
        } catch (const KvError &e) {
            MessageSink::current().Error(QStringLiteral("Hata"), e.message(), this);
        }
    }
    saveShortcuts();
}

// A Return that the focused control leaves unhandled, such as one sent by NextControl(), travels
// up through its parents and ends here. Passed on to QDialog, it could click the default button.
void TminiForm::keyPressEvent(QKeyEvent *event)
{
    // Enter belongs to the movement action; it never presses a default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Decides by the kind of the focused control: a memo gets a line break, a button is clicked, a
// grid gets the key, and anything else gets the key and then loses the focus to the next control.
// The order matters: a memo or button that sits inside a grid is treated as a memo or button,
// because the grid is looked for last.
void TminiForm::NextControl()
{
    // The keys sent below would meet this very action's shortcut again.
    struct Suspend {
        QAction *a;
        bool enabled;
        explicit Suspend(QAction *action) : a(action), enabled(action->isEnabled()) { a->setEnabled(false); }
        // Runs on each of the returns below. The earlier state is put back rather than plain true,
        // so an action that was disabled stays disabled.
        ~Suspend() { a->setEnabled(enabled); }
    } suspend(cmdSonraki);
    QWidget *f = QApplication::focusWidget();
    // The focus may lie in another window or on the form itself; there is then no control to move
    // on from.
    if (!f || !isAncestorOf(f))
        return;
    if (isMemo(f)) {
        // The two Qt editors take the line break as text; the third kind of memo has no such call
        // here and is sent the key press instead.
        if (auto *p = qobject_cast<QPlainTextEdit *>(f))
            p->insertPlainText(QStringLiteral("\n"));
        else if (auto *t = qobject_cast<QTextEdit *>(f))
            t->insertPlainText(QStringLiteral("\n"));
        else
            sendKey(f, QEvent::KeyPress, Qt::Key_Return);
        sendKey(f, QEvent::KeyRelease, Qt::Key_Return);
        return;
    }
    // A push or radio button is pressed; a check box is no button here: Enter
    // moves on from it as from an edit, and never ticks it.
    if (auto *button = qobject_cast<QAbstractButton *>(f); button && !qobject_cast<QCheckBox *>(f)) {
        button->click();
        return;
    }
    if (QAbstractItemView *view = gridOf(f)) {
        // When a cell is being edited, f is the editor and view the grid around it, so the choice
        // below decides which of them gets the key. A view that is not a TGridView leaves grid
        // null, and f takes the key. The focus is not moved from here.
        auto *grid = qobject_cast<TGridView *>(view);
        // An entry grid moves to its next cell itself; elsewhere the cell or
        // the grid takes the key.
        sendKey(grid && grid->editTriggers() == QAbstractItemView::AllEditTriggers ? view : f, QEvent::KeyPress,
                Qt::Key_Return);
        return;
    }
    // The control sees Return before the focus leaves it, so work bound to that key, such as a
    // line edit's returnPressed, is done first.
    sendKey(f, QEvent::KeyPress, Qt::Key_Return);
    sendKey(f, QEvent::KeyRelease, Qt::Key_Return);
    focusNextChild();
}

void TminiForm::PreviousControl()
{
    focusPreviousChild();
}

// Rebuilds the stored part of a menu. COUNT gives the number of entries, and each has a CAPTION
// and a FILENAME with its index: COUNT 2 reads CAPTION0, FILENAME0, CAPTION1 and FILENAME1.
// Entries made here carry Tag -1, and those alone are removed on the next call, so items put in by
// other code stay. A blank FIniCaption leaves the menu as it was.
void TminiForm::buildMenu(QMenu *menu, const QString &section, int imageIndex, bool report)
{
    if (FIniCaption.trimmed().isEmpty())
        return;
    for (QAction *a : menu->actions())
        if (a->property("Tag").toInt() == -1) {
            menu->removeAction(a);
            delete a;
        }
    TBaseMainForm *main = GetMainForm();
    if (!main)
        return;
    TBaseReaderWriter &rw = main->Options().ReaderWriter();
    // Without a stored COUNT the value is -1 and the loop does not run, so the menu keeps just its
    // other items.
    const int count = rw.ReadInteger(section, QStringLiteral("COUNT"), -1);
    for (int i = 0; i < count; ++i) {
        const QString caption = rw.ReadString(section, QStringLiteral("CAPTION") + QString::number(i), QString());
        const QString file = rw.ReadString(section, QStringLiteral("FILENAME") + QString::number(i), QString());
        // The line sets the stored entries apart from items already there. It needs the tag too,
        // or each rebuild would leave one more separator behind.
        if (i == 0 && !menu->isEmpty())
            menu->addSeparator()->setProperty("Tag", -1);
        QAction *a = menu->addAction(caption);
        // The tool tip is more than display: the click handlers read the file name back from it,
        // so it must hold the unchanged name.
        a->setToolTip(file);
        a->setStatusTip(file);
        a->setProperty("Tag", -1);
        a->setProperty("ImageIndex", imageIndex);
        if (main->tbSmall.Count() > imageIndex)
            a->setIcon(QIcon(main->tbSmall.Image(imageIndex)));
        connect(a, &QAction::triggered, this, [this, a, report] {
            if (report)
                OnReportMenuClick(a);
            else
                OnTemplateMenuClick(a);
        });
    }
}

// For a form titled "Fatura" the section is RAPORFatura, and TEMPLATEFatura for the templates. The
// last argument chooses the click handler: true runs a report, false a template.
void TminiForm::BuildReportMenu()
{
    buildMenu(printMenu, QStringLiteral("RAPOR") + FIniCaption, FRaporSmallImageIndex, true);
}

void TminiForm::BuildTemplateMenu()
{
    buildMenu(templateMenu, QStringLiteral("TEMPLATE") + FIniCaption, FTemplateSmallImageIndex, false);
}

void TminiForm::OnReportMenuClick(QAction *item)
{
    RunReport(item->toolTip());
}

// Loads the report into the data module's shared Report object, fills its variables and previews
// it, or opens the designer. The object is cleared first, so nothing of the previous report is
// carried over. A form without FRaporMenuQ has no record to report on and stops there. A KvError
// from loading, filling or showing ends in one message.
void TminiForm::RunReport(const QString &FileName)
{
    TBaseDataModule *dm = GetDataModule();
    if (!dm)
        return;
    Report &report = dm->report;
    report.Clear();
    if (!FRaporMenuQ)
        return;
    const Qt::KeyboardModifiers all = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
    // Ctrl, Shift and Alt must all be held; comparing with the full mask refuses a single one of
    // them, while other modifiers are ignored.
    const bool design = (hooks().KeyboardModifiers() & all) == all;
    try {
        if (design) {
            // A missing file opens an empty designer.
            if (QFileInfo(dm->ReportFileName(FileName)).isFile())
                dm->LoadReport(FileName);
        } else if (!dm->LoadReport(FileName)) {
            return;
        }
        // Comes after loading, because the variables and query parameters to fill are those of the
        // loaded template.
        fillReportVariables(report);
        if (hooks().InstallReportLibrary)
            hooks().InstallReportLibrary(this, report);
        if (design)
            dm->DesignReport();
        else
            dm->PreviewReport(false, true, QFileInfo(FileName).fileName());
    } catch (const KvError &e) {
        MessageSink::current().Error(this, e.message());
    }
}

// The four names are made sure of first, with a null value, so they exist even if the template
// does not declare them. Each variable is then matched by name, whatever its case: CARIID has kind
// 1 and takes what GetReportVariable(1) gives. Names with no kind keep the template's value.
void TminiForm::fillReportVariables(Report &report)
{
    for (const char *name : {"KARTNO", "CARIID", "TARIH", "DETAYKARTNO"})
        if (!report.HasVariable(QLatin1String(name)))
            report.SetVariable(QLatin1String(name), QVariant());
    // Which record value a variable or parameter of each name takes.
    auto kindOf = [](const QString &name) {
        static const QStringList kind0 = {QStringLiteral("BASLIKID"), QStringLiteral("KARTNO"), QStringLiteral("FATURAID"),
                                          QStringLiteral("SEVKIYATNO"), QStringLiteral("BELGENO")};
        static const QStringList kind1 = {QStringLiteral("FIRMAID"), QStringLiteral("CARIKARTNO"), QStringLiteral("CARIID")};
        if (kind0.contains(name, Qt::CaseInsensitive))
            return 0;
        if (kind1.contains(name, Qt::CaseInsensitive))
            return 1;
        if (name.compare(QLatin1String("TARIH"), Qt::CaseInsensitive) == 0)
            return 2;
        if (name.compare(QLatin1String("DETAYKARTNO"), Qt::CaseInsensitive) == 0)
            return 3;
        return -1;
    };
    // The names are copied out first, since SetVariable() works on the report whose variable list
    // would otherwise be walked at the same time.
    QStringList names;
    for (const ReportVariable &v : std::as_const(report.Template.Variables))
        names << v.Name;
    for (const QString &name : std::as_const(names)) {
        const int kind = kindOf(name);
        if (kind < 0)
            continue;
        QVariant value;
        GetReportVariable(kind, value);
        report.SetVariable(name, value);
    }
    for (ReportQuery &q : report.Template.Queries)
        for (ReportParam &p : q.Params) {
            const int kind = kindOf(p.Name);
            // DETAYKARTNO is filled as a variable but not as a query parameter, which keeps the
            // value it has in the template.
            if (kind < 0 || kind == 3)
                continue;
            QVariant value;
            GetReportVariable(kind, value);
            p.Value = value;
        }
}

void TminiForm::OnTemplateMenuClick(QAction *item)
{
    RunTemplateFile(item->toolTip());
}

// Needs both a source query and an installed hook; without either, the click has no effect.
void TminiForm::RunTemplateFile(const QString &FileName)
{
    if (!FTemplateMenuQ || !hooks().RunTemplateFile)
        return;
    hooks().RunTemplateFile(this, FileName);
}

void TminiForm::ShowLog() {}

// Without a data module the query is given a null connection, so it does not keep an earlier one.
void TminiForm::SetConnection(TFormQuery *DataSet)
{
    if (!DataSet)
        return;
    TBaseDataModule *dm = GetDataModule();
    DataSet->SetConnection(dm ? dm->conn() : nullptr);
}

// False covers both a missing data module and a failed statement, but a message appears just for
// the failure; a caller that must tell them apart has to check GetDataModule().
bool TminiForm::ExecuteSQL(const QString &SQL)
{
    TBaseDataModule *dm = GetDataModule();
    if (!dm)
        return false;
    try {
        return dm->ExecQuery(SQL, false);
    } catch (const KvError &e) {
        MessageSink::current().Error(QStringLiteral("Hata"), e.message(), this);
        return false;
    }
}

QString TminiForm::UniqueTempTableName(const QString &stem)
{
    // Atomic, so two threads asking at once still get different numbers.
    static std::atomic<int> counter{0};
    // The process number keeps processes apart (Firebird's temporary tables
    // are shared definitions); the counter keeps nested dialogs apart. The
    // name stays within Firebird's 31 characters.
    const QString suffix = QStringLiteral("%1_%2")
                               .arg(QCoreApplication::applicationPid() % 100000)
                               .arg(++counter);
    // Process 123456 and counter 1 give the suffix 23456_1, 7 characters long, so up to 24
    // characters of the stem are kept. The stem is what gets cut, never the suffix, because the
    // suffix makes the name unique.
    return stem.left(31 - int(suffix.size())) + suffix;
}

// FTable holds one name at a time, so a later call replaces it; keep the returned full name if it
// is needed again.
QString TminiForm::SetTempTable(const QString &Name)
{
    FTable->TableName = Name;
    FTable->TempTable = true;
    return FTable->FullTableName();
}

// Takes the higher of two maxima, the numbers reserved for this module and those already in the
// document table, and adds one: 120 reserved and 118 used give 121. Coalesce turns an empty table
// into 0, so the first number is 1. Nothing is claimed here: until ReserveDocumentNumber() has
// stored the number, another caller can be given the same one.
int TminiForm::NextDocumentNumber(const QString &DocTable, const QString &Field, const QString &ReserveTable,
                                  int ModulID)
{
    TBaseDataModule *dm = GetDataModule();
    if (!dm)
        throw KvDatabaseError(QStringLiteral("Veritabanına bağlı değil."));
    QString sql = QStringLiteral("Select  (Select Coalesce(MAX(") + Field + QStringLiteral("), 0) From ") + ReserveTable
                  + QStringLiteral(" WHERE MODULID = ") + QString::number(ModulID) + QStringLiteral(") AS K1,  ")
                  + QStringLiteral(" (Select Coalesce(MAX(") + Field + QStringLiteral("), 0) From ") + DocTable
                  + QStringLiteral(") AS K2");
    // Firebird has no SELECT without FROM: it reads from its one-row table.
    if (FTable->ServerType() == ssFirebird)
        sql += QStringLiteral(" From RDB$DATABASE");
    (void)dm->ExecQuery(sql, true);
    // r refers to the data module's shared tempQuery, so both values are read out before closeQ()
    // is called.
    const DbResult &r = dm->tempQuery.Result;
    const qint64 k1 = r.rowCount() ? r.value(0, QStringLiteral("K1")).toLongLong() : 0;
    const qint64 k2 = r.rowCount() ? r.value(0, QStringLiteral("K2")).toLongLong() : 0;
    dm->closeQ();
    return int(qMax(k1, k2) + 1);
}

// Writes the number to the reserve table, where NextDocumentNumber() counts it from then on. A
// missing connection is thrown inside the try, so it takes the same way as a database error: a
// message and false. The caller has to test the result.
bool TminiForm::ReserveDocumentNumber(int ModulID, const QString &Field, const QString &ModulField,
                                      const QString &ReserveTable, qint64 Number, const QString &BelgeNo)
{
    try {
        TBaseDataModule *dm = GetDataModule();
        if (!dm || !dm->conn())
            throw KvDatabaseError(QStringLiteral("Veritabanına bağlı değil."));
        dm->conn()->execute(QStringLiteral("INSERT INTO ") + ReserveTable + u'(' + Field + u',' + ModulField
                            + QStringLiteral(", BELGENO) VALUES(") + QString::number(Number) + u','
                            + QString::number(ModulID) + u',' + BelgeNo + u')');
    } catch (const KvError &e) {
        MessageSink::current().Error(QStringLiteral("Hata"), QStringLiteral("İşlem Nosu Reserve Edilemedi\r\n") + e.message(),
                                     this);
        return false;
    }
    return true;
}

// The counterpart of ReserveDocumentNumber(): it must get the same number, module and field names,
// or the row is not matched. Failure gives a message and false, not an exception.
bool TminiForm::ReleaseDocumentNumber(qint64 Number, int ModulID, const QString &Field, const QString &ModulField,
                                      const QString &ReserveTable)
{
    try {
        TBaseDataModule *dm = GetDataModule();
        if (!dm || !dm->conn())
            throw KvDatabaseError(QStringLiteral("Veritabanına bağlı değil."));
        dm->conn()->execute(QStringLiteral("DELETE FROM ") + ReserveTable + QStringLiteral(" WHERE ") + Field
                            + QStringLiteral(" = ") + QString::number(Number) + QStringLiteral(" AND ") + ModulField
                            + QStringLiteral(" = ") + QString::number(ModulID));
    } catch (const KvError &) {
        MessageSink::current().Error(QStringLiteral("Hata"), QStringLiteral("Reserve Edilen İşlem Nosu Silinemedi"), this);
        return false;
    }
    return true;
}

// Adds columns from two parallel lists: Fields "KARTNO;ID:0" with Captions "Kart No;Kimlik" gives
// a visible KARTNO and a hidden ID. Too few captions throw before any column is added, while extra
// ones are ignored. A field the view already has is skipped unless Force is set.
void TminiForm::AddGridColumns(TGridView *View, const QString &Fields, bool Force, const QString &Captions)
{
    if (!View)
        return;
    const QStringList fields = Fields.split(u';');
    const QStringList captions = Captions.split(u';');
    if (captions.size() < fields.size())
        throw KvConfigError(QStringLiteral("Kolon başlıkları alanlardan az: %1 alan, %2 başlık")
                                .arg(fields.size())
                                .arg(captions.size()));
    TBaseMainForm *main = GetMainForm();
    for (int i = 0; i < fields.size(); ++i) {
        const QString item = fields[i];
        const qsizetype colon = item.indexOf(u':');
        const QString name = (colon < 0 ? item : item.left(colon)).trimmed();
        const QString flag = colon < 0 ? QString() : item.mid(colon + 1).trimmed();
        // An empty entry adds no column but still uses up its caption, so the two lists stay in
        // step.
        if (name.isEmpty())
            continue;
        if (!Force && View->ColumnOfField(name) >= 0)
            continue;
        TGridColumn c;
        c.FieldName = name;
        // No flag or the flag 1 shows the column; any other text after the colon hides it.
        c.Visible = flag.isEmpty() || flag == QLatin1String("1");
        QString caption = captions[i];
        // A backslash followed by n in the caption stands for a line break. It is replaced before
        // the translation, so the lookup key holds the real line break.
        caption.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        c.Caption = translate(main, caption);
        // The kind can be taken from the data once a result with this field is there; otherwise
        // the column keeps the kind a new TGridColumn has.
        if (const DbResult *r = View->Result(); r && r->fieldIndex(name) >= 0)
            c.Kind = GridColumnKindFor(GridFieldType(*r, r->fieldIndex(name)));
        View->AddColumn(c);
    }
}

// Switches on the footers of the whole view, group footers included, but not if the field has no
// column. A count is shown as a whole number, other kinds with decimals.
void TminiForm::SetFooterSummary(TGridView *View, const QString &Field, int Kind)
{
    if (!View)
        return;
    const int c = View->ColumnOfField(Field);
    if (c < 0)
        return;
    View->SetFooterVisible(true);
    View->SetShowGroupFooters(true);
    View->SetColumnSummary(c, Kind, Kind == skCount ? QStringLiteral("#,#0") : QStringLiteral("#,#0.#0"));
}

void TminiForm::SetColumnReadOnly(TGridView *View, const QString &Field)
{
    // A null view is treated like an unknown field: both give -1 and the call has no effect, so
    // optional columns need no test by the caller.
    const int c = View ? View->ColumnOfField(Field) : -1;
    if (c >= 0)
        View->UpdateColumn(c, [](TGridColumn &col) { col.ReadOnly = true; });
}

void TminiForm::SetColumnWidth(TGridView *View, const QString &Field, int Width)
{
    const int c = View ? View->ColumnOfField(Field) : -1;
    if (c >= 0)
        View->SetColumnWidth(c, Width);
}

// Turns an existing column into a lookup: KeyFields names the key in the list, and ListFields is
// split at semicolons into the fields to show, so "KOD;AD" gives two. Width serves both the column
// and its drop-down list. The column gets its own shared pointer to ListSource, so the caller may
// let go of the list.
void TminiForm::SetLookupColumn(TGridView *View, const QString &Field, int Width,
                                std::shared_ptr<const DbResult> ListSource, const QString &ListFields,
                                const QString &KeyFields)
{
    const int c = View ? View->ColumnOfField(Field) : -1;
    if (c < 0)
        return;
    View->UpdateColumn(c, [&](TGridColumn &col) {
        col.Kind = TGridColumnKind::Lookup;
        col.Lookup.ListSource = ListSource;
        col.Lookup.KeyField = KeyFields;
        col.Lookup.ListFields = ListFields.split(u';', Qt::SkipEmptyParts);
        col.Lookup.DropDownWidth = Width;
        col.Width = Width;
    });
    View->setColumnWidth(c, Width);
}

void TminiForm::AddGridMenuItems(QMenu *, int) {}

// The value starts as 1 and stays so when the query is missing, closed or without the field, and
// for an unknown Kind. Kinds 0 to 2 read the main source, and kind 3 the detail source.
void TminiForm::GetReportVariable(int Kind, QVariant &Value)
{
    Value = 1;
    // An open source with no rows has the field, and its value is null: a
    // report run on an empty list then finds no record, not the one whose key is 1.
    auto take = [&Value](TFormQuery *q, const QString &field) {
        if (q && q->Active() && q->HasField(field))
            Value = q->FieldValue(field);
    };
    switch (Kind) {
    case 0:
        // KARTNO is preferred as the record's key and ID is the substitute: an open source that
        // has just ID, with the value 57, gives 57.
        if (FRaporMenuQ && FRaporMenuQ->HasField(QStringLiteral("KARTNO")))
            take(FRaporMenuQ, QStringLiteral("KARTNO"));
        else
            take(FRaporMenuQ, QStringLiteral("ID"));
        break;
    case 1:
        take(FRaporMenuQ, QStringLiteral("CARIID"));
        break;
    case 2:
        take(FRaporMenuQ, QStringLiteral("TARIH"));
        break;
    case 3:
        take(FRaporMenuDetailQ, QStringLiteral("KARTNO"));
        break;
    default:
        break;
    }
}

// Used in GridLayoutKey() alone; the sections for position and shortcuts take objectName()
// directly, so another name here would move the grid layouts and nothing else.
QString TminiForm::GetRegistryFormName() const
{
    return objectName();
}

void TminiForm::PrepareTemplateScript(TScriptEngine &) {}

// Lists the differing fields one to a line, as in AD=Ali->Veli. Fields of the old set that the new
// one lacks are left out, as are those found in the new set alone. An empty text means no
// difference, or that one of the sets is not open.
QString TminiForm::findDataChanges(const TFormQuery &oldDS, const TFormQuery &newDS)
{
    if (!oldDS.Active() || !newDS.Active() || !oldDS.Rows() || !newDS.Rows())
        return QString();
    QStringList lines;
    const DbResult &o = *oldDS.Rows();
    for (int c = 0; c < o.columnCount(); ++c) {
        const QString field = o.fieldName(c);
        if (!newDS.HasField(field))
            continue;
        const QVariant a = oldDS.FieldValue(field);
        const QVariant b = newDS.FieldValue(field);
        // Null and an empty string have the same text, so the null state is compared as well; a
        // change from one to the other is listed as AD=-> with nothing on either side.
        if (a.isNull() == b.isNull() && a.toString() == b.toString())
            continue;
        lines << field + u'=' + a.toString() + QStringLiteral("->") + b.toString();
    }
    return lines.join(QStringLiteral("\r\n"));
}
