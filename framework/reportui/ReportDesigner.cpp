/*
 * Edits a working copy of a report template as a drawing, properties, script or XML, with undo,
 * preview and saving. Scene gestures, drops, property edits and source text all end in change(),
 * which edits a copy of FTemplate and pushes a step holding the template before and after. The
 * step calls setWorkTemplate(), which replaces FTemplate and queues rebuildNow() to redraw the
 * page and the property grid. Scene items name bands and objects by index, so an index holds just
 * until the template changes. Saving hands the edited template to FReport; field lookup and
 * preview merely lend it and put the old one back.
 */
#include "ReportDesigner.h"

#include "KvError.h"
#include "MessageSink.h"
#include "ReportError.h"
#include "ReportPreview.h"
#include "ReportUi.h"
#include "ReportXml.h"

#include <QActionGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QRegularExpression>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUndoCommand>
#include <QVBoxLayout>

namespace {
// Left empty on headings and dataset nodes, which is how mimeData() knows that they cannot be
// dragged.
constexpr int kTextRole = Qt::UserRole;     // what a dragged item becomes in a memo
// Holds the dataset name on dataset nodes; loadFields() ignores a node without it.
constexpr int kDataSetRole = Qt::UserRole + 1;

// Fills the menu for adding bands, in this order. The place of a new band on the page does not
// come from here but from the numeric order of ReportBandKind, see addBand().
const struct {
    ReportBandKind Kind;
    const char *Caption;
} kBands[] = {
    {ReportBandKind::ReportTitle, "Rapor Başlığı"}, {ReportBandKind::PageHeader, "Sayfa Başlığı"},
    {ReportBandKind::ColumnHeader, "Kolon Başlığı"}, {ReportBandKind::GroupHeader, "Grup Başlığı"},
    {ReportBandKind::MasterData, "Ana Veri"},        {ReportBandKind::DetailData, "Detay Veri"},
    {ReportBandKind::GroupFooter, "Grup Altlığı"},   {ReportBandKind::ReportSummary, "Rapor Özeti"},
    {ReportBandKind::ColumnFooter, "Kolon Altlığı"}, {ReportBandKind::PageFooter, "Sayfa Altlığı"},
};

const struct {
    ReportObjectKind Kind;
    const char *Caption;
} kObjects[] = {
    {ReportObjectKind::Memo, "Metin"},    {ReportObjectKind::Line, "Çizgi"},   {ReportObjectKind::Shape, "Kutu"},
    {ReportObjectKind::Picture, "Resim"}, {ReportObjectKind::Barcode, "Barkod"},
};

// Attributes shown as a check box instead of text. The lookup in properties() is case-sensitive,
// so a name must be spelled just as reportAttributes() gives it; a boolean attribute missing here
// would be edited as plain text.
const QStringList kBooleans = {QStringLiteral("Visible"),          QStringLiteral("WordWrap"),
                               QStringLiteral("KeepAspect"),       QStringLiteral("ShowText"),
                               QStringLiteral("ReprintOnNewPage"), QStringLiteral("StartNewPage"),
                               QStringLiteral("PrintOnFirstPage")};

// One step of the undo history: the template before and after it.
class TemplateStep : public QUndoCommand {
public:
    // Keeps both templates whole, so a step needs no knowledge of what the edit did and undoing it
    // cannot drift from the state it started in.
    TemplateStep(ReportDesigner *designer, const QString &text, ReportTemplate before, ReportTemplate after)
        : QUndoCommand(text), FDesigner(designer), FBefore(std::move(before)), FAfter(std::move(after))
    {
    }
    // QUndoStack::push() calls this at once, so pushing a step is also what applies it. It goes to
    // setWorkTemplate() and not to change(), which would push a further step.
    void redo() override { FDesigner->setWorkTemplate(FAfter); }
    void undo() override { FDesigner->setWorkTemplate(FBefore); }

private:
    // Not owned. The undo stack is a member of the designer, so its steps do not outlive it.
    ReportDesigner *FDesigner;
    ReportTemplate FBefore, FAfter;
};
} // namespace

QStringList ReportDataTree::mimeTypes() const
{
    return {ReportDesignView::mimeType(), QStringLiteral("text/plain")};
}

// Offers the first item alone, even when several are passed. Returning null keeps the view from
// starting a drag, which covers headings, dataset nodes and the red node of a failed field lookup.
QMimeData *ReportDataTree::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    if (items.isEmpty() || items.first()->data(0, kTextRole).toString().isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    const QString text = items.first()->data(0, kTextRole).toString();
    // The designer's own type lets the design view recognise the drag; the plain text below serves
    // other drop targets. Both carry the same memo text, such as [Date].
    data->setData(ReportDesignView::mimeType(), text.toUtf8());
    data->setText(text);
    return data;
}

// The template is copied, the report is held by reference and must outlive the dialog. Widgets
// come first, then the scene callbacks, and the first fill last, because rebuildNow() uses the
// scene, the page box and the property grid.
ReportDesigner::ReportDesigner(Report &report, QWidget *parent)
    : QDialog(parent), FReport(report), FTemplate(report.Template)
{
    setObjectName(QStringLiteral("ReportDesigner"));
    setWindowTitle(QStringLiteral("Rapor Tasarımcısı") + (report.Title().isEmpty() ? QString() : QStringLiteral(" - ") + report.Title()));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1200, 800);
    // There must be a page at FPage, since properties() indexes Pages without a check. This page
    // is put in directly and is no undo step, so opening an empty report does not count as a
    // change.
    if (FTemplate.Pages.isEmpty()) {
        ReportPage page;
        page.Name = QStringLiteral("Page1");
        FTemplate.Pages << page;
    }

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("designerToolBar"));
    // Makes an action owned by the dialog and appends it to the bar, so the order of the calls is
    // the order of the buttons. The object name is how the action can be found from outside; an
    // empty key leaves it without a shortcut.
    auto action = [&](const char *name, const QString &text, const QKeySequence &key = {}) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        bar->addAction(a);
        return a;
    };
    connect(action("actSave", QStringLiteral("Kaydet"), QKeySequence::Save), &QAction::triggered, this, &ReportDesigner::save);
    connect(action("actSaveAs", QStringLiteral("Farklı Kaydet")), &QAction::triggered, this, &ReportDesigner::saveAs);
    bar->addSeparator();
    // Captions that stay as they are: the step to undo or redo is the hint, so
    // the buttons keep their width and the bar does not move under the user.
    auto step = [&](const char *name, const QString &caption, QKeySequence::StandardKey key, void (QUndoStack::*run)(),
                    void (QUndoStack::*can)(bool), void (QUndoStack::*text)(const QString &)) {
        QAction *a = action(name, caption, key);
        // The stack is empty now and signals canUndo or canRedo just when they change, so the
        // starting state has to be set by hand.
        a->setEnabled(false);
        connect(a, &QAction::triggered, &FUndo, run);
        connect(&FUndo, can, a, &QAction::setEnabled);
        // The text is empty when there is nothing to undo or redo, and the tip is then the bare
        // caption. After a move the undo tip reads "Geri Al: Taşı".
        connect(&FUndo, text, a, [a](const QString &what) {
            a->setToolTip(what.isEmpty() ? a->text() : a->text() + QStringLiteral(": ") + what);
        });
    };
    step("actUndo", QStringLiteral("Geri Al"), QKeySequence::Undo, &QUndoStack::undo, &QUndoStack::canUndoChanged,
         &QUndoStack::undoTextChanged);
    step("actRedo", QStringLiteral("Yinele"), QKeySequence::Redo, &QUndoStack::redo, &QUndoStack::canRedoChanged,
         &QUndoStack::redoTextChanged);
    connect(action("actDelete", QStringLiteral("Sil"), QKeySequence::Delete), &QAction::triggered, this,
            &ReportDesigner::deleteSelection);
    bar->addSeparator();

    auto *bandMenu = new QMenu(this);
    for (const auto &b : kBands) {
        QAction *a = bandMenu->addAction(QString::fromUtf8(b.Caption));
        a->setObjectName(QStringLiteral("actBand_") + reportBandKindName(b.Kind));
        const ReportBandKind kind = b.Kind;
        connect(a, &QAction::triggered, this, [this, kind] { addBand(kind); });
    }
    auto *bandButton = new QToolButton(bar);
    bandButton->setObjectName(QStringLiteral("btnBands"));
    bandButton->setText(QStringLiteral("Bant Ekle"));
    bandButton->setMenu(bandMenu);
    bandButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(bandButton);
    FTools = new QActionGroup(this);
    // At most one tool is checked, and a click on the checked tool releases it again, which plain
    // exclusivity would not allow.
    FTools->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const auto &o : kObjects) {
        // No name is passed, as it is composed from the kind on the next line.
        QAction *a = action(nullptr, QString::fromUtf8(o.Caption));
        a->setObjectName(QStringLiteral("actTool_") + reportObjectKindName(o.Kind));
        a->setCheckable(true);
        // OnBandClicked reads the kind back from here and casts it to ReportObjectKind.
        a->setData(int(o.Kind));
        a->setToolTip(QStringLiteral("%1: bir banda tıklayarak yerleştirin").arg(a->text()));
        FTools->addAction(a);
    }
    bar->addSeparator();
    const struct {
        const char *Name;
        const char *Caption;
        Alignment How;
    } aligns[] = {{"actAlignLeft", "Sola Hizala", AlignLeft},     {"actAlignRight", "Sağa Hizala", AlignRight},
                  {"actAlignTop", "Üste Hizala", AlignTop},       {"actAlignBottom", "Alta Hizala", AlignBottom},
                  {"actSameWidth", "Aynı Genişlik", SameWidth}, {"actSameHeight", "Aynı Yükseklik", SameHeight}};
    for (const auto &a : aligns) {
        // Copied because the lambda outlives the local array it comes from.
        const Alignment how = a.How;
        connect(action(a.Name, QString::fromUtf8(a.Caption)), &QAction::triggered, this, [this, how] { align(how); });
    }
    bar->addSeparator();
    connect(action("actZoomIn", QStringLiteral("Yakınlaştır"), QKeySequence::ZoomIn), &QAction::triggered, this,
            [this] { FView->setZoom(FView->zoom() * 1.25); });
    connect(action("actZoomOut", QStringLiteral("Uzaklaştır"), QKeySequence::ZoomOut), &QAction::triggered, this,
            [this] { FView->setZoom(FView->zoom() / 1.25); });
    FPages = new QComboBox(bar);
    FPages->setObjectName(QStringLiteral("pageBox"));
    bar->addWidget(FPages);
    // Changing the page is not an undo step. The tests skip the index -1 of an empty box and a
    // choice of the page already shown. The rebuild can run at once, as this is not an event of
    // the scene.
    connect(FPages, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && index < FTemplate.Pages.size() && index != FPage) {
            FPage = index;
            rebuildNow();
        }
    });
    // Stays out of the bar's own actions and is placed by ToolBarRow(). accept() leads to done(),
    // so this button asks about unsaved changes like the other ways of closing.
    auto *close = new QAction(QStringLiteral("Kapat"), this);
    close->setObjectName(QStringLiteral("actClose"));
    connect(close, &QAction::triggered, this, &QDialog::accept);

    FScene = new ReportDesignScene(this);
    FView = new ReportDesignView(FScene, this);
    FView->setObjectName(QStringLiteral("designView"));
    FData = new ReportDataTree(this);
    FData->setObjectName(QStringLiteral("dataTree"));
    FData->setHeaderLabel(QStringLiteral("Veri"));
    FData->setDragEnabled(true);
    FData->setDragDropMode(QAbstractItemView::DragOnly);
    // Fields are read when a dataset is first opened, so filling the tree does not query each
    // dataset.
    connect(FData, &QTreeWidget::itemExpanded, this, &ReportDesigner::loadFields);
    FProperties = new QTableWidget(0, 2, this);
    FProperties->setObjectName(QStringLiteral("propertyGrid"));
    FProperties->setHorizontalHeaderLabels({QStringLiteral("Özellik"), QStringLiteral("Değer")});
    FProperties->verticalHeader()->hide();
    FProperties->horizontalHeader()->setStretchLastSection(true);
    // Also emitted while fillProperties() writes the cells, hence the FFilling test; without it
    // each refill would be taken for edits by the user. Column 0 holds the attribute name, which
    // is the key for setProperty().
    connect(FProperties, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (FFilling || item->column() != 1)
            return;
        const QString name = FProperties->item(item->row(), 0)->text();
        // A boolean cell has no text, so its check state is turned into the words that the
        // attribute uses.
        const QString value = item->flags() & Qt::ItemIsUserCheckable
                                  ? (item->checkState() == Qt::Checked ? QStringLiteral("true") : QStringLiteral("false"))
                                  : item->text();
        // After a refused value the grid is read again from the template, so the rejected text
        // does not stay in the cell. An accepted one is shown by the rebuild that change() queues.
        if (!setProperty(name, value))
            fillProperties();
    });

    auto *split = new QSplitter(this);
    split->addWidget(FData);
    split->addWidget(FView);
    split->addWidget(FProperties);
    split->setStretchFactor(1, 1);
    split->setSizes({220, 720, 260});
    // Starts empty; tabChanged() fills this and the script editor each time their tab is entered.
    FXml = new QPlainTextEdit(this);
    FXml->setObjectName(QStringLiteral("xmlSource"));
    FXml->setLineWrapMode(QPlainTextEdit::NoWrap);
    FScript = new QPlainTextEdit(this);
    FScript->setObjectName(QStringLiteral("scriptEditor"));
    FScript->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setStyleHint(QFont::Monospace);
    FXml->setFont(mono);
    FScript->setFont(mono);
    FPreviewHost = new QWidget(this);
    FPreviewHost->setObjectName(QStringLiteral("previewTab"));
    new QVBoxLayout(FPreviewHost);
    FPreviewHost->layout()->setContentsMargins(0, 0, 0, 0);
    FTabs = new QTabWidget(this);
    FTabs->setObjectName(QStringLiteral("designerTabs"));
    FTabs->addTab(split, QStringLiteral("Tasarım"));
    FTabs->addTab(FScript, QStringLiteral("Betik"));
    FTabs->addTab(FPreviewHost, QStringLiteral("Önizleme"));
    FTabs->addTab(FXml, QStringLiteral("XML"));
    // Connected after the tabs are added, because adding the first tab already emits
    // currentChanged.
    connect(FTabs, &QTabWidget::currentChanged, this, &ReportDesigner::tabChanged);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(ReportUi::ToolBarRow(bar, close));
    layout->addWidget(FTabs);

    // A finished move of several objects becomes one undo step. Indices and positions are taken
    // from the items first; in each QPoint x is the band and y the object within it, not a
    // coordinate.
    FScene->OnMoved = [this](const QList<DesignObjectItem *> &moved) {
        QList<QPair<QPoint, QPointF>> places;
        for (DesignObjectItem *i : moved)
            places.append({QPoint(i->band(), i->object()), i->pos()});
        change(QStringLiteral("Taşı"), [&](ReportTemplate &t) {
            for (const auto &[at, pos] : places) {
                ReportObject &o = page(t).Bands[at.x()].Objects[at.y()];
                o.Left = pos.x();
                o.Top = pos.y();
            }
        });
    };
    FScene->OnResized = [this](DesignObjectItem *item, const QSizeF &size) {
        const int b = item->band(), o = item->object();
        change(QStringLiteral("Boyutlandır"), [&](ReportTemplate &t) {
            ReportObject &obj = page(t).Bands[b].Objects[o];
            obj.Width = size.width();
            // A flat line stays flat: with height 0, a drag to 40 x 3 gives width 40 and height 0.
            // A line that already has a height takes the new one, like other objects.
            obj.Height = obj.Kind == ReportObjectKind::Line && obj.Height == 0 ? 0 : size.height();
        });
    };
    FScene->OnBandResized = [this](int band, double height) {
        change(QStringLiteral("Bant Yüksekliği"), [&](ReportTemplate &t) { page(t).Bands[band].Height = height; });
    };
    // Without a checked tool the click has no effect here. With one, the tool is released before
    // placing, so each choice of a tool places one object.
    FScene->OnBandClicked = [this](int band, const QPointF &at) {
        QAction *tool = FTools->checkedAction();
        if (!tool)
            return;
        tool->setChecked(false);
        const auto kind = ReportObjectKind(tool->data().toInt());
        // After the click has been handled: the scene is rebuilt.
        QTimer::singleShot(0, this, [this, kind, band, at] { addObject(kind, band, at); });
    };
    FView->OnDropped = [this](const QString &text, int band, const QPointF &at) { dropText(text, band, at); };
    connect(FScene, &QGraphicsScene::selectionChanged, this, &ReportDesigner::fillProperties);

    fillDataTree();
    rebuildNow();
}

ReportDesigner::~ReportDesigner()
{
    // The scene's items call back into the designer while they go.
    disconnect(FScene, nullptr, this, nullptr);
}

// Called by the undo steps. FTemplate is replaced at once, while the scene still shows the old
// items until the queued rebuild runs.
void ReportDesigner::setWorkTemplate(const ReportTemplate &t)
{
    FTemplate = t;
    // The new template may have fewer pages: with FPage at 2 and two pages left it becomes 1. With
    // no page it becomes 0, and rebuildNow() then adds the page that belongs there.
    if (FPage >= FTemplate.Pages.size())
        FPage = qMax(0, int(FTemplate.Pages.size()) - 1);
    scheduleRebuild();
}

// The way for an edit to enter the undo history. The edit runs once, on a copy and before this
// returns, so callers may capture locals by reference and read what it wrote to them. FTemplate
// itself must not be touched in the edit.
void ReportDesigner::change(const QString &text, const std::function<void(ReportTemplate &)> &edit)
{
    ReportTemplate after = FTemplate;
    edit(after);
    // An edit without effect leaves no step and does not make the document count as changed. The
    // rebuild is still needed, since an item may stand where the mouse left it while the template
    // says otherwise.
    if (after == FTemplate) {
        scheduleRebuild();
        return;
    }
    FUndo.push(new TemplateStep(this, text, FTemplate, after));
}

// Several changes within one event share a single rebuild: the flag stays set until rebuildNow()
// clears it.
void ReportDesigner::scheduleRebuild()
{
    if (FRebuildPending)
        return;
    FRebuildPending = true;
    // Never inside the scene's own event: its items go away with the rebuild.
    QTimer::singleShot(0, this, &ReportDesigner::rebuildNow);
}

// Draws the state of FTemplate anew and keeps the selection by name, because the items themselves
// are replaced. It may also be called directly; a rebuild already queued then still runs and draws
// the same state again.
void ReportDesigner::rebuildNow()
{
    FRebuildPending = false;
    // A template from the XML tab or the undo history can come without pages, which the
    // constructor's test does not catch.
    if (FTemplate.Pages.isEmpty()) {
        ReportPage page;
        page.Name = QStringLiteral("Page1");
        FTemplate.Pages << page;
    }
    const QStringList selected = FScene->selectedNames();
    // selectedNames() is complemented with the names of selected bands. value() gives an empty
    // band instead of failing when the old index lies past the end of the new list.
    QStringList bands;
    for (QGraphicsItem *i : FScene->selectedItems())
        if (i->type() == DesignBandItem::Type)
            bands << page(FTemplate).Bands.value(static_cast<DesignBandItem *>(i)->band()).Name;
    {
        // Removing and selecting items would emit selectionChanged and run fillProperties() on a
        // scene half built. The grid is filled once at the end instead.
        const QSignalBlocker block(FScene);
        FScene->show(page(FTemplate), selected + bands);
    }
    {
        // The first entry added to an emptied box becomes current. With FPage at 2, that signal
        // would set the page to 0 and start a rebuild inside this one.
        const QSignalBlocker block(FPages);
        FPages->clear();
        for (int i = 0; i < FTemplate.Pages.size(); ++i)
            FPages->addItem(FTemplate.Pages[i].Name.isEmpty() ? QStringLiteral("Sayfa %1").arg(i + 1) : FTemplate.Pages[i].Name);
        FPages->setCurrentIndex(FPage);
        FPages->setVisible(FTemplate.Pages.size() > 1);
    }
    fillProperties();
}

// Starts afresh, so fields read earlier are dropped and read again when their dataset is next
// opened. It has to run again when queries or variables may have changed, as after an edit of the
// XML.
void ReportDesigner::fillDataTree()
{
    FData->clear();
    auto *sets = new QTreeWidgetItem(FData, {QStringLiteral("Veri Kümeleri")});
    QStringList names;
    for (const ReportQuery &q : std::as_const(FTemplate.Queries))
        names << q.Name;
    // Datasets that the report gets from outside stand beside the template's own queries and are
    // treated alike from here on.
    names << FReport.OutsideDataSetNames();
    for (const QString &name : std::as_const(names)) {
        auto *item = new QTreeWidgetItem(sets, {name});
        item->setData(0, kDataSetRole, name);
        // Shows the arrow although there are no children yet; without it the node could not be
        // opened and loadFields() would never be called.
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    auto *variables = new QTreeWidgetItem(FData, {QStringLiteral("Değişkenler")});
    for (const ReportVariable &v : std::as_const(FTemplate.Variables)) {
        auto *item = new QTreeWidgetItem(variables, {v.Name});
        item->setData(0, kTextRole, QStringLiteral("[%1]").arg(v.Name));
    }
    auto *system = new QTreeWidgetItem(FData, {QStringLiteral("Sistem")});
    const struct {
        const char *Caption, *Text;
    } values[] = {{"Sayfa No", "[Page#]"}, {"Sayfa Sayısı", "[TotalPages#]"}, {"Satır No", "[Line#]"},
                  {"Tarih", "[Date]"},      {"Saat", "[Time]"}};
    for (const auto &v : values) {
        auto *item = new QTreeWidgetItem(system, {QString::fromUtf8(v.Caption)});
        item->setData(0, kTextRole, QString::fromUtf8(v.Text));
    }
    // This emits itemExpanded too, but the heading has no dataset name, so loadFields() returns at
    // once.
    sets->setExpanded(true);
    variables->setExpanded(true);
}

// Adds the field nodes on the first opening. Later openings find children and return, and this
// includes the red node of a failure: the lookup is tried again when the tree has been refilled.
void ReportDesigner::loadFields(QTreeWidgetItem *item)
{
    const QString name = item->data(0, kDataSetRole).toString();
    if (name.isEmpty() || item->childCount() > 0)
        return;
    // The fields of the template being designed, not of the one loaded.
    const ReportTemplate saved = FReport.Template;
    FReport.Template = FTemplate;
    try {
        for (const QString &field : FReport.FieldNames(name)) {
            auto *child = new QTreeWidgetItem(item, {field});
            // Gives a memo expression with the field in quotes, for example [Orders."Total"] for
            // field Total of dataset Orders. dropText() reads the dataset name back out of this
            // form.
            child->setData(0, kTextRole, QStringLiteral("[%1.\"%2\"]").arg(name, field));
        }
    } catch (const KvError &e) {
        auto *child = new QTreeWidgetItem(item, {QStringLiteral("Alanlar okunamadı")});
        child->setToolTip(0, e.message());
        child->setForeground(0, Qt::red);
    }
    FReport.Template = saved;
}

void ReportDesigner::addBand(ReportBandKind kind)
{
    change(QStringLiteral("Bant Ekle"), [&](ReportTemplate &t) {
        ReportBand band;
        band.Kind = kind;
        band.Name = t.uniqueName(reportBandKindName(kind));
        band.Height = kind == ReportBandKind::MasterData || kind == ReportBandKind::DetailData ? 6 : 10;
        QList<ReportBand> &bands = page(t).Bands;
        // Example: headers A and B are followed by a footer for B. The list of open groups goes A,
        // then A and B, then A again, so the new footer gets A. A footer without a group counts
        // for the last group open at that point. If none is open, Group stays empty.
        if (kind == ReportBandKind::GroupFooter) {
            // It closes the innermost group still without a footer.
            QStringList open;
            for (const ReportBand &b : std::as_const(bands)) {
                if (b.Kind == ReportBandKind::GroupHeader)
                    open << b.Name;
                else if (b.Kind == ReportBandKind::GroupFooter)
                    open.removeAll(b.Group.isEmpty() && !open.isEmpty() ? open.last() : b.Group);
            }
            if (!open.isEmpty())
                band.Group = open.last();
        }
        // Bands stand in the order they print in.
        qsizetype at = bands.size();
        // Searches from the back for the last band whose kind is not greater and inserts behind
        // it, so a band joins the end of its own kind. With kinds 1, 4, 4, 9 a new 4 goes to index
        // 3. If every band has a greater kind it goes to index 0.
        for (qsizetype i = bands.size() - 1; i >= 0; --i) {
            if (int(bands[i].Kind) <= int(kind)) {
                at = i + 1;
                break;
            }
            at = i;
        }
        bands.insert(at, band);
    });
}

// Runs from a timer after the click, so the file dialog is not opened inside the mouse event. A
// file that cannot be read adds nothing, but closing the dialog without a file still adds the
// picture object, with a null image.
void ReportDesigner::addObject(ReportObjectKind kind, int band, const QPointF &at)
{
    ReportObject o = reportNewObject(kind);
    if (kind == ReportObjectKind::Picture) {
        const QString file = ReportUi::AskOpenFileName(this, QStringLiteral("Resim"),
                                                       QStringLiteral("Resimler (*.png *.jpg *.jpeg *.bmp *.gif)"));
        QImage image;
        if (!file.isEmpty() && !image.load(file)) {
            MessageSink::current().Error(QStringLiteral("Resim"), QStringLiteral("Resim okunamadı: %1").arg(file), this);
            return;
        }
        o.Image = reportImage(image);
    } else if (kind == ReportObjectKind::Barcode) {
        o.Expression = QStringLiteral("'590123412345'");
    }
    change(QStringLiteral("Nesne Ekle"), [&](ReportTemplate &t) {
        // The name is chosen within the edit, against the template it goes into. As the edit has
        // run when change() returns, o.Name is set for the selection below.
        o.Name = t.uniqueName(reportObjectKindName(kind));
        o.Left = at.x();
        o.Top = at.y();
        page(t).Bands[band].Objects << o;
    });
    // rebuildNow() restores what is selected, so the old selection must go first; the loop below
    // goes through objects and would leave a selected band selected.
    FScene->clearSelection();
    scheduleRebuild();
    // Queued behind the rebuild, because the item for the new object does not exist before it.
    QTimer::singleShot(0, this, [this, name = o.Name] {
        for (DesignObjectItem *i : FScene->objectItems())
            i->setSelected(i->model().Name == name);
    });
}

// Adding the memo and giving the band its dataset are one edit, so a single undo takes back both.
void ReportDesigner::dropText(const QString &text, int band, const QPointF &at)
{
    change(QStringLiteral("Alan Bırak"), [&](ReportTemplate &t) {
        ReportObject o = reportNewObject(ReportObjectKind::Memo);
        o.Name = t.uniqueName(QStringLiteral("Memo"));
        o.Text = text;
        o.Left = at.x();
        o.Top = at.y();
        o.Width = 30;
        ReportBand &b = page(t).Bands[band];
        // Keeps the memo inside the band where it can, but at least 1 mm high. In a band of 6 mm,
        // a drop at 2 leaves at most 4; a drop at 5.5 leaves 0.5, so the memo gets 1 and reaches
        // below the band.
        o.Height = qMin(o.Height, qMax(1.0, b.Height - at.y()));
        b.Objects << o;
        // A field dropped on a data band without a dataset gives the band its dataset.
        static const QRegularExpression field(QStringLiteral("^\\[([A-Za-z_][A-Za-z0-9_]*)\\.\"[^\"]*\"\\]$"));
        // [Orders."Total"] yields Orders, while [Date] or [Page#] does not match and leaves the
        // band as it is. A dataset already set is not replaced.
        const auto m = field.match(text);
        if (m.hasMatch() && b.isData() && b.DataSet.isEmpty())
            b.DataSet = m.captured(1);
    });
}

// Finds the common value over the selected objects first and then writes it to each. Selected
// bands are ignored, and fewer than two objects leave nothing to align. Top is measured within the
// object's own band, so objects of different bands get the same distance from their band's top.
void ReportDesigner::align(Alignment how)
{
    QList<DesignObjectItem *> items;
    for (QGraphicsItem *i : FScene->selectedItems())
        if (i->type() == DesignObjectItem::Type)
            items << static_cast<DesignObjectItem *>(i);
    if (items.size() < 2)
        return;
    // Starting points beyond any page: the smallest value is sought from above, the largest from
    // below.
    double value = how == AlignLeft || how == AlignTop ? 1e9 : -1e9;
    for (DesignObjectItem *i : std::as_const(items)) {
        const ReportObject &o = i->model();
        switch (how) {
        case AlignLeft: value = qMin(value, o.Left); break;
        case AlignTop: value = qMin(value, o.Top); break;
        case AlignRight: value = qMax(value, o.Left + o.Width); break;
        case AlignBottom: value = qMax(value, o.Top + o.Height); break;
        case SameWidth: value = qMax(value, o.Width); break;
        case SameHeight: value = qMax(value, o.Height); break;
        }
    }
    // Right and bottom edges are met by moving, not by resizing. Lefts 10 and 40 with widths 20
    // and 15 end at 30 and 55, so the value is 55 and the new lefts are 35 and 40. The item
    // pointers are still valid here, as the rebuild comes later.
    change(QStringLiteral("Hizala"), [&](ReportTemplate &t) {
        for (DesignObjectItem *i : std::as_const(items)) {
            ReportObject &o = page(t).Bands[i->band()].Objects[i->object()];
            switch (how) {
            case AlignLeft: o.Left = value; break;
            case AlignTop: o.Top = value; break;
            case AlignRight: o.Left = value - o.Width; break;
            case AlignBottom: o.Top = value - o.Height; break;
            case SameWidth: o.Width = value; break;
            case SameHeight: o.Height = value; break;
            }
        }
    });
}

void ReportDesigner::deleteSelection()
{
    // Each point holds the band in x and the object's index within that band in y.
    QList<QPoint> objects;
    QList<int> bands;
    for (QGraphicsItem *i : FScene->selectedItems()) {
        if (i->type() == DesignObjectItem::Type)
            objects << QPoint(static_cast<DesignObjectItem *>(i)->band(), static_cast<DesignObjectItem *>(i)->object());
        else if (i->type() == DesignBandItem::Type)
            bands << static_cast<DesignBandItem *>(i)->band();
    }
    if (objects.isEmpty() && bands.isEmpty())
        return;
    // Objects go before bands, because removing a band would shift the band numbers stored with
    // the objects. An object whose band is selected as well is removed first, and then the band.
    change(QStringLiteral("Sil"), [&](ReportTemplate &t) {
        QList<ReportBand> &list = page(t).Bands;
        // From the back, so that the numbers of the others stay right.
        std::sort(objects.begin(), objects.end(), [](QPoint a, QPoint b) { return a.x() != b.x() ? a.x() > b.x() : a.y() > b.y(); });
        for (QPoint p : std::as_const(objects))
            list[p.x()].Objects.removeAt(p.y());
        // With bands 1 and 3 selected, 3 goes first and 1 keeps its number; the other way round 3
        // would have become 2.
        std::sort(bands.begin(), bands.end(), std::greater<int>());
        for (int b : std::as_const(bands))
            list.removeAt(b);
    });
}

// Decides what the property grid shows and edits. An object wins over a selected band, and with
// neither the page is meant. selectedItems() has no defined order, so with several objects
// selected it is not settled which one is taken.
ReportDesigner::Target ReportDesigner::target() const
{
    Target t;
    for (QGraphicsItem *i : FScene->selectedItems()) {
        if (i->type() == DesignObjectItem::Type) {
            t.Band = static_cast<DesignObjectItem *>(i)->band();
            t.Object = static_cast<DesignObjectItem *>(i)->object();
            return t;
        }
        if (i->type() == DesignBandItem::Type)
            t.Band = static_cast<DesignBandItem *>(i)->band();
    }
    return t;
}

// Reads from FTemplate and not from the scene items, so the values are current even before a
// rebuild. Row order is the order of reportAttributes().
QList<ReportDesigner::Prop> ReportDesigner::properties() const
{
    const Target at = target();
    const ReportPage &p = FTemplate.Pages[FPage];
    QList<QPair<QString, QString>> attributes;
    if (at.Object >= 0)
        attributes = reportAttributes(p.Bands[at.Band].Objects[at.Object]);
    else if (at.Band >= 0)
        attributes = reportAttributes(p.Bands[at.Band]);
    else
        attributes = reportAttributes(p);
    QList<Prop> out;
    for (const auto &[name, value] : std::as_const(attributes)) {
        Prop prop;
        prop.Name = name;
        prop.Value = value;
        prop.Boolean = kBooleans.contains(name);
        // The kind is shown but cannot be edited in the grid.
        prop.ReadOnly = name == QLatin1String("Kind");
        out << prop;
    }
    return out;
}

// Ignores case in the name. An unknown name and an attribute with an empty value both come back as
// an empty string.
QString ReportDesigner::property(const QString &name) const
{
    for (const Prop &p : properties())
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
            return p.Value;
    return QString();
}

// Changes the template passed in, which lets setProperty() try a value before it touches the
// history. reportWithAttribute() returns a changed copy, so when it throws, the assignment does
// not happen and t stays as it was.
bool ReportDesigner::apply(ReportTemplate &t, const Target &at, const QString &name, const QString &value, QString &error) const
{
    // Numbers as a Turkish user writes them, too.
    QString v = value;
    // The comma is replaced in these attributes alone: "12,5" becomes "12.5", while a comma in a
    // text or an expression must stay.
    static const QStringList numbers = {QStringLiteral("Left"), QStringLiteral("Top"), QStringLiteral("Width"),
                                        QStringLiteral("Height"), QStringLiteral("FontSize"), QStringLiteral("FrameWidth"),
                                        QStringLiteral("LineWidth"), QStringLiteral("GapX"), QStringLiteral("GapY"),
                                        QStringLiteral("PaperWidth"), QStringLiteral("PaperHeight"),
                                        QStringLiteral("LeftMargin"), QStringLiteral("TopMargin"),
                                        QStringLiteral("RightMargin"), QStringLiteral("BottomMargin")};
    if (numbers.contains(name, Qt::CaseInsensitive))
        v.replace(u',', u'.');
    try {
        ReportPage &p = page(t);
        if (at.Object >= 0) {
            ReportObject &o = p.Bands[at.Band].Objects[at.Object];
            o = reportWithAttribute(o, name, v);
        } else if (at.Band >= 0) {
            ReportBand &b = p.Bands[at.Band];
            b = reportWithAttribute(b, name, v);
        } else {
            p = reportWithAttribute(p, name, v);
        }
    } catch (const KvReportError &e) {
        error = e.message();
        return false;
    }
    return true;
}

// Tries the value on a copy first, so a refused one leaves neither a step nor a changed template.
// A value equal to the present one succeeds, and change() then adds no step.
bool ReportDesigner::setProperty(const QString &name, const QString &value)
{
    const Target at = target();
    ReportTemplate probe = FTemplate;
    QString error;
    if (!apply(probe, at, name, value, error)) {
        // "satır 1, sütun n: ..." speaks of the file; here only the reason matters.
        MessageSink::current().Error(QStringLiteral("Özellik"), error.section(QStringLiteral(": "), 1), this);
        return false;
    }
    change(QStringLiteral("%1 = %2").arg(name, value), [&](ReportTemplate &t) { t = probe; });
    return true;
}

void ReportDesigner::fillProperties()
{
    // Held until the last cell is set, so that the itemChanged handler takes none of these writes
    // for input.
    FFilling = true;
    FProperties->setRowCount(0);
    for (const Prop &p : properties()) {
        const int row = FProperties->rowCount();
        FProperties->insertRow(row);
        auto *name = new QTableWidgetItem(p.Name);
        name->setFlags(Qt::ItemIsEnabled);
        auto *value = new QTableWidgetItem;
        if (p.Boolean) {
            // Neither editable nor selectable: a click toggles the box and no text editor opens.
            value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            value->setCheckState(p.Value == QLatin1String("true") ? Qt::Checked : Qt::Unchecked);
        } else {
            value->setText(p.Value);
            value->setFlags(p.ReadOnly ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsSelectable);
        }
        FProperties->setItem(row, 0, name);
        FProperties->setItem(row, 1, value);
    }
    FFilling = false;
}

// Called after the switch, so the tab that was left is known just from FLastTab. Its text is taken
// over first and the new tab filled second; the preview or the XML would otherwise show the
// template without the latest typing.
void ReportDesigner::tabChanged(int index)
{
    const int previous = FLastTab;
    FLastTab = index;
    QWidget *left = FTabs->widget(previous);
    // What was typed on a source tab counts when it differs from what the tab showed.
    if (left == FXml && FXml->toPlainText() != FXmlShown) {
        try {
            const ReportTemplate t = reportFromXml(FXml->toPlainText().toUtf8());
            change(QStringLiteral("XML"), [&](ReportTemplate &w) { w = t; });
            // change() merely queues a rebuild; here it runs at once, and the data tree follows
            // because the XML may hold other queries and variables.
            rebuildNow();
            fillDataTree();
        } catch (const KvReportError &e) {
            MessageSink::current().Error(QStringLiteral("XML"), e.message(), this);
            // Returns to the XML tab with the faulty text intact. If the signal got through,
            // tabChanged() would run again and overwrite that text with the XML of the old
            // template.
            const QSignalBlocker block(FTabs);
            FTabs->setCurrentWidget(FXml);
            FLastTab = FTabs->currentIndex();
            return;
        }
    } else if (left == FScript && FScript->toPlainText() != FTemplate.Script) {
        const QString script = FScript->toPlainText();
        change(QStringLiteral("Betik"), [&](ReportTemplate &w) { w.Script = script; });
    }
    QWidget *now = FTabs->widget(index);
    if (now == FXml) {
        // Remembered for the comparison on leaving, so that merely looking at the XML does not
        // count as an edit.
        FXmlShown = QString::fromUtf8(reportToXml(FTemplate));
        FXml->setPlainText(FXmlShown);
    } else if (now == FScript) {
        FScript->setPlainText(FTemplate.Script);
    } else if (now == FPreviewHost) {
        showPreview();
    }
}

// Builds a new preview each time the tab is entered. If preparing fails, the message takes the
// place of the pages and the designer stays usable.
void ReportDesigner::showPreview()
{
    QLayout *layout = FPreviewHost->layout();
    // Taking an item from a layout deletes neither it nor its widget, so both are deleted here.
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The report prints the template being designed; its own stays as it was.
    const ReportTemplate saved = FReport.Template;
    // A QPointer, because the window may be destroyed meanwhile; it then turns null instead of
    // dangling.
    const QPointer<QObject> window = FReport.PreviewWindow;
    FReport.Template = FTemplate;
    try {
        PreparedReport pages;
        FReport.Prepare(pages);
        layout->addWidget(new ReportPreviewDialog(FReport, std::move(pages), windowTitle(), FPreviewHost,
                                                  ReportPreviewDialog::Placement::Embedded));
    } catch (const KvError &e) {
        auto *label = new QLabel(e.message(), FPreviewHost);
        label->setObjectName(QStringLiteral("previewError"));
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("color: #b00000"));
        layout->addWidget(label);
    }
    FReport.Template = saved;
    FReport.PreviewWindow = window;
}

// False means that nothing was saved and the caller should stay open: the typed XML is invalid,
// the file dialog was dismissed or writing failed.
bool ReportDesigner::save()
{
    if (!leaveSourceTabs())
        return false;
    // saveAs() sets the file name and calls save() again, which then passes this test.
    if (FReport.FileName.isEmpty())
        return saveAs();
    try {
        FReport.Template = FTemplate;
        FReport.SaveToFile(FReport.FileName);
    } catch (const KvError &e) {
        MessageSink::current().Error(QStringLiteral("Kaydet"), e.message(), this);
        return false;
    }
    // Marks this step as the saved state. Undoing away from it makes the stack unclean, and
    // returning to it makes it clean again, which done() relies on.
    FUndo.setClean();
    return true;
}

bool ReportDesigner::saveAs()
{
    if (!leaveSourceTabs())
        return false;
    const QString file = ReportUi::AskSaveFileName(this, QStringLiteral("Farklı Kaydet"),
                                                   QStringLiteral("Rapor Dosyası (*.fr3)"), QStringLiteral("fr3"));
    if (file.isEmpty())
        return false;
    // Kept so that a failed save does not leave the report bound to a file that was not written;
    // the next save would otherwise aim at it.
    const QString previous = FReport.FileName;
    FReport.FileName = file;
    if (!save()) {
        FReport.FileName = previous;
        return false;
    }
    setWindowTitle(QStringLiteral("Rapor Tasarımcısı - ") + FReport.Title());
    return true;
}

// Switching the tab runs tabChanged() before setCurrentIndex() returns. If the XML is invalid,
// that call switches back, so the index is not 0 afterwards and the caller has to stop.
bool ReportDesigner::leaveSourceTabs()
{
    // Text typed on the XML or script tab counts before saving.
    if (FTabs->currentWidget() == FXml || FTabs->currentWidget() == FScript) {
        FTabs->setCurrentIndex(0);
        return FTabs->currentIndex() == 0;
    }
    return true;
}

// accept(), reject() and the window's close button all arrive here, so the question is asked in
// one place. Returning without QDialog::done() keeps the dialog open.
void ReportDesigner::done(int result)
{
    if (!leaveSourceTabs())
        return;
    // Comes after leaveSourceTabs(), which may itself add a step; asked earlier, typed source text
    // could be lost without a question.
    if (!FUndo.isClean()) {
        // "Vazgeç" (or closing the question) returns to the designer, so that
        // a "Kapat" pressed by mistake neither saves nor loses the work.
        switch (MessageSink::current().AskForOrBack(QStringLiteral("Rapor Tasarımcısı"),
                                                    QStringLiteral("Değişiklikler kaydedilsin mi?"),
                                                    QStringLiteral("VAZGEC"), QStringLiteral("Vazgeç"), this)) {
        case MessageSink::Answer::Back:
            return;
        case MessageSink::Answer::Yes:
            if (!save())
                return;
            break;
        // The edits live in FTemplate, so closing without saving leaves the report with the
        // template it had.
        case MessageSink::Answer::No:
            break;
        }
    }
    QDialog::done(result);
}
