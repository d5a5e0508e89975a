/*
 * Lets the user edit a list of captions and file names in a two-column grid and keeps it in one
 * section of the main window's options. The caller sets the captions and the list type before
 * showing the form, because FormShow derives the extension, the texts and the section to load from
 * them. Grid and form share the list inside the data source, so code that changes the list
 * directly calls DataChanged afterwards. Only OnOK writes the list back, to the section it was
 * loaded from.
 */
#include "RaporList.h"

#include "BaseMain.h"
#include "ScriptUi.h"
#include "UiTools.h"
#include "cxCustomDataTools.h"
#include "kvComp.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The file-name column: an edit with a button that opens the file picker.
class FileNameDelegate : public QStyledItemDelegate {
public:
    FileNameDelegate(TraporListfrm *form, QObject *parent) : QStyledItemDelegate(parent), FForm(form) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *editor = new QWidget(parent);
        auto *layout = new QHBoxLayout(editor);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto *edit = new QLineEdit(editor);
        edit->setObjectName(QStringLiteral("fileNameEdit"));
        auto *button = new QToolButton(editor);
        button->setObjectName(QStringLiteral("fileNameButton"));
        button->setText(QStringLiteral("…"));
        layout->addWidget(edit, 1);
        layout->addWidget(button);
        editor->setFocusProxy(edit);
        const int row = index.row();
        TraporListfrm *form = FForm;
        // The picker stores its result straight in the list, so the edit must be refreshed from
        // there; otherwise the later commit through setModelData would write the old text over the
        // picked name. The editor is the connection's context object, which ends the connection
        // when the editor is destroyed.
        QObject::connect(button, &QToolButton::clicked, editor, [form, row, edit] {
            form->SelectFileForRow(row);
            edit->setText(form->DataSource()->FileNameList().Item(row)->FFileName);
        });
        return editor;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        editor->findChild<QLineEdit *>()->setText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, editor->findChild<QLineEdit *>()->text());
    }

private:
    TraporListfrm *FForm;
};
} // namespace

// Hands out a reference to one shared function object, so assigning to the result replaces the
// picker for every later call in the process.
std::function<bool(QString &, const QString &, const QString &)> &TraporListfrm::OpenFilePicker()
{
    static std::function<bool(QString &, const QString &, const QString &)> picker = SelectOpenFileName;
    return picker;
}

TraporListfrm::TraporListfrm(QWidget *owner) : TminiDialog(owner), FFileNameDataSource(new TFileNameDataSource(this))
{
    setObjectName(QStringLiteral("raporListfrm"));
    setWindowTitle(QStringLiteral("raporListfrm"));
    FDefaultExt = QStringLiteral("fr3");
    FFileFilterCaption = QStringLiteral("Rapor");
    SetHeaderImageIndex(101);
    resize(640, 420);
    auto *layout = new QVBoxLayout(Client());
    layout->setContentsMargins(16, 8, 16, 8);
    cxGrid1 = new QTableView(Client());
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setModel(FFileNameDataSource);
    // Column 1 holds the file name and column 0 the caption. The view does not take ownership of a
    // delegate, hence the grid as its parent.
    cxGrid1->setItemDelegateForColumn(1, new FileNameDelegate(this, cxGrid1));
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    cxGrid1->setColumnWidth(0, 200);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    // rows are added and removed as in the grid of old: Insert and Ctrl+Delete
    auto *insert = new QAction(QStringLiteral("Yeni Satır"), cxGrid1);
    insert->setObjectName(QStringLiteral("cmdInsertRow"));
    insert->setShortcut(QKeySequence(Qt::Key_Insert));
    // With the widget context the key works only while the grid itself has the focus, so Insert
    // pressed inside an open cell editor stays with that editor. The same holds for Ctrl+Delete
    // below.
    insert->setShortcutContext(Qt::WidgetShortcut);
    connect(insert, &QAction::triggered, this, [this] {
        // With a current cell the new record goes in at its row, and without one, as in an empty
        // list, it is appended. The returned row then becomes current.
        const int row = cxGrid1->currentIndex().isValid() ? FFileNameDataSource->InsertRecord(cxGrid1->currentIndex().row())
                                                          : FFileNameDataSource->AppendRecord();
        cxGrid1->setCurrentIndex(FFileNameDataSource->index(row, 0));
    });
    auto *remove = new QAction(QStringLiteral("Satırı Sil"), cxGrid1);
    remove->setObjectName(QStringLiteral("cmdDeleteRow"));
    remove->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    remove->setShortcutContext(Qt::WidgetShortcut);
    connect(remove, &QAction::triggered, this, [this] {
        if (cxGrid1->currentIndex().isValid())
            FFileNameDataSource->DeleteRecord(cxGrid1->currentIndex().row());
    });
    cxGrid1->addAction(insert);
    cxGrid1->addAction(remove);
    layout->addWidget(cxGrid1);
}

TraporListfrm::~TraporListfrm() = default;

QString TraporListfrm::Section() const
{
    // With FIniCaption "X" the section is "RAPORX" for reports and "TEMPLATEX" for the other type,
    // so one form can keep both lists apart.
    return (FRaporType == rltRapor ? QStringLiteral("RAPOR") : QStringLiteral("TEMPLATE")) + FIniCaption;
}

void TraporListfrm::FormShow()
{
    TminiDialog::FormShow();
    setWindowTitle(FRaporCaption);
    if (FRaporType == rltRapor) {
        FDefaultExt = QStringLiteral("fr3");
        FFileFilterCaption = QStringLiteral("Rapor");
    } else {
        FDefaultExt = QStringLiteral("kvt");
        FFileFilterCaption = QString::fromUtf8("Şablon");
    }
    // Without a main window there are no options to read, and the list stays as it is.
    if (TBaseMainForm *main = GetMainForm())
        FFileNameDataSource->FileNameList().Load(main->Options(), Section());
    FFileNameDataSource->DataChanged();
    myPanel->SetHeader(FRaporCaption);
    myPanel->SetRemark(FRaporCaption + QStringLiteral(" İçin Kullanıcı Tanımlı ") + FFileFilterCaption + QStringLiteral(" Dosyaları"));
}

void TraporListfrm::SelectFileForRow(int row)
{
    if (row < 0 || row >= FFileNameDataSource->FileNameList().Count())
        return;
    QString fileName;
    // the kind's word names the files; the picker filters on their extension
    const QString filter = FFileFilterCaption + QStringLiteral(" Dosyaları (*.") + FDefaultExt + QStringLiteral(")|*.")
        + FDefaultExt + QStringLiteral("|Tüm Dosyalar(*.*)|*.*");
    // The filter alternates description and pattern, for reports "Rapor Dosyaları
    // (*.fr3)|*.fr3|Tüm Dosyalar(*.*)|*.*". When the picker returns false the row keeps its old
    // file name.
    if (!OpenFilePicker()(fileName, FDefaultExt, filter))
        return;
    FFileNameDataSource->FileNameList().Item(row)->FFileName = fileName;
    FFileNameDataSource->DataChanged();
}

void TraporListfrm::OnOK()
{
    // a cell still being edited belongs to the list that is saved
    if (QWidget *editor = cxGrid1->indexWidget(cxGrid1->currentIndex()))
        editor->clearFocus();
    cxGrid1->setCurrentIndex(QModelIndex());
    // Saving comes after the cell editing has been ended and before the base class handles OK.
    if (TBaseMainForm *main = GetMainForm())
        FFileNameDataSource->FileNameList().Save(main->Options(), Section());
    TminiDialog::OnOK();
}

bool ShowRaporList(const QString &RaporCaption, const QString &IniCaption, TRaporListType RaporType)
{
    TraporListfrm form(Tools::ApplicationMainWindow());
    form.FRaporCaption = RaporCaption;
    form.FIniCaption = IniCaption;
    form.FRaporType = RaporType;
    return Tools::ExecModal(&form) == QDialog::Accepted;
}
