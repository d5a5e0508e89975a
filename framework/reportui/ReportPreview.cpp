/*
 * Shows an already laid out report in a print preview widget and lets the user page through it,
 * zoom, print and export. The constructor builds the toolbar, the outline tree and the preview and
 * connects them before the first rendering. Screen and paper share one drawing path,
 * ReportUi::Print, while exports send the same pages through a sink. Moves from the buttons and
 * the outline pass through setCurrentPage, and updatePageLabel carries the result back to the page
 * box. The report object is shared: it supplies the initial outline state and holds a pointer to
 * the open preview.
 */
#include "ReportPreview.h"

#include "KvError.h"
#include "MessageSink.h"
#include "ReportUi.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
struct ExportKind {
    ReportExportFormat Format;
    const char *Caption;
    const char *Filter;
    const char *Extension;
};
// The position of a row is its identity: it sets the menu order, the number in the action's object
// name and the argument of exportAs. Moving the PDF row down, for example, would give the name
// actExport0 to another format.
const ExportKind kExports[] = {
    {ReportExportFormat::Pdf, "PDF Dosyası", "PDF Dosyası (*.pdf)", "pdf"},
    {ReportExportFormat::Csv, "CSV Dosyası", "CSV Dosyası (*.csv)", "csv"},
    {ReportExportFormat::Html, "HTML Dosyası", "HTML Dosyası (*.html *.htm)", "html"},
    {ReportExportFormat::Text, "Metin Dosyası", "Metin Dosyası (*.txt)", "txt"},
    {ReportExportFormat::Xlsx, "Excel Dosyası", "Excel Dosyası (*.xlsx)", "xlsx"},
};
} // namespace

ReportPreviewDialog::ReportPreviewDialog(Report &report, PreparedReport pages, const QString &caption, QWidget *parent,
                                         Placement placement)
    : QDialog(parent), FReport(report), FPages(std::move(pages)), FPlacement(placement),
      FPrinter(QPrinter::ScreenResolution)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(caption);
    if (FPlacement == Placement::Embedded) {
        // QDialog makes itself a top-level window even with a parent; plain Qt::Widget flags let
        // it sit inside the parent's layout.
        setWindowFlags(Qt::Widget);
    } else {
        setWindowFlag(Qt::WindowMaximizeButtonHint);
        resize(1000, 760);
    }
    // With full page on, the origin is the corner of the paper and not of the printable area.
    FPrinter.setFullPage(true);
    // The first page alone sets up the preview's printer here; an empty report leaves the
    // printer's defaults.
    if (!FPages.Pages.isEmpty())
        ReportUi::SetPrinterPage(FPrinter, FPages.Pages.first());

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("previewToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Each call appends to the bar, so the order of the calls is the order of the buttons. Without
    // a key the action gets no shortcut, as with the two fit actions.
    auto action = [&](const char *name, const QString &text, const QKeySequence &key = {}) {
        auto *a = bar->addAction(text);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        return a;
    };
    connect(action("actPrint", QStringLiteral("Yazdır"), QKeySequence::Print), &QAction::triggered, this,
            &ReportPreviewDialog::printPages);
    auto *exportMenu = new QMenu(this);
    for (int i = 0; i < int(std::size(kExports)); ++i) {
        QAction *a = exportMenu->addAction(QString::fromUtf8(kExports[i].Caption));
        a->setObjectName(QStringLiteral("actExport%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { exportAs(i); });
    }
    auto *exportButton = new QToolButton(bar);
    exportButton->setObjectName(QStringLiteral("btnExport"));
    exportButton->setText(QStringLiteral("Dışa Aktar"));
    exportButton->setMenu(exportMenu);
    exportButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(exportButton);
    bar->addSeparator();
    connect(action("actFirst", QStringLiteral("İlk Sayfa"), Qt::Key_Home), &QAction::triggered, this,
            [this] { setCurrentPage(1); });
    connect(action("actPrior", QStringLiteral("Önceki Sayfa"), Qt::Key_PageUp), &QAction::triggered, this,
            [this] { setCurrentPage(currentPage() - 1); });
    FPageBox = new QSpinBox(bar);
    FPageBox->setObjectName(QStringLiteral("pageBox"));
    // An empty report still gets the range 1 to 1, as the box must hold a valid page number.
    FPageBox->setRange(1, qMax(1, int(FPages.Pages.size())));
    bar->addWidget(FPageBox);
    FPageCount = new QLabel(bar);
    bar->addWidget(FPageCount);
    connect(action("actNext", QStringLiteral("Sonraki Sayfa"), Qt::Key_PageDown), &QAction::triggered, this,
            [this] { setCurrentPage(currentPage() + 1); });
    connect(action("actLast", QStringLiteral("Son Sayfa"), Qt::Key_End), &QAction::triggered, this,
            [this] { setCurrentPage(int(FPages.Pages.size())); });
    bar->addSeparator();
    // The handlers read FPreview when triggered, so they can be connected before the widget
    // exists.
    connect(action("actZoomIn", QStringLiteral("Yakınlaştır"), QKeySequence::ZoomIn), &QAction::triggered, this,
            [this] { FPreview->zoomIn(); });
    connect(action("actZoomOut", QStringLiteral("Uzaklaştır"), QKeySequence::ZoomOut), &QAction::triggered, this,
            [this] { FPreview->zoomOut(); });
    connect(action("actFitPage", QStringLiteral("Sayfaya Sığdır")), &QAction::triggered, this,
            [this] { FPreview->fitInView(); });
    connect(action("actFitWidth", QStringLiteral("Genişliğe Sığdır")), &QAction::triggered, this,
            [this] { FPreview->fitToWidth(); });
    bar->addSeparator();
    QAction *outline = action("actOutline", QStringLiteral("Ana Hat"));
    outline->setCheckable(true);
    connect(outline, &QAction::toggled, this, &ReportPreviewDialog::setOutlineVisible);
    FOutline = new QTreeWidget(this);
    FOutline->setObjectName(QStringLiteral("outlineTree"));
    FOutline->header()->hide();
    // The chain of open ancestors, outermost first. Entries at the same or a deeper level are
    // dropped before the new item is attached to the last one left. Levels 0, 1, 1, 0 give a root
    // with two children and then a second root: the last entry pops both the 1 and the 0.
    QList<QTreeWidgetItem *> parents;
    for (int i = 0; i < FPages.Outline.size(); ++i) {
        const ReportOutlineEntry &e = FPages.Outline[i];
        while (parents.size() > e.Level + 0 && !parents.isEmpty()
               && parents.last()->data(0, Qt::UserRole + 1).toInt() >= e.Level)
            parents.removeLast();
        auto *item = parents.isEmpty() ? new QTreeWidgetItem(FOutline) : new QTreeWidgetItem(parents.last());
        item->setText(0, e.Text);
        item->setData(0, Qt::UserRole, e.Page);
        // The level is kept in the item because the loop above reads it back when it unwinds the
        // chain.
        item->setData(0, Qt::UserRole + 1, e.Level);
        parents << item;
    }
    // Outline pages count from 0 and the preview's from 1, so an entry with Page 0 opens page 1.
    connect(FOutline, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { setCurrentPage(item->data(0, Qt::UserRole).toInt() + 1); });

    FPreview = new QPrintPreviewWidget(&FPrinter, this);
    FPreview->setObjectName(QStringLiteral("previewWidget"));
    // Must be connected before updatePreview below, since the widget gets its pages by emitting
    // this signal.
    connect(FPreview, &QPrintPreviewWidget::paintRequested, this, &ReportPreviewDialog::paint);
    connect(FPreview, &QPrintPreviewWidget::previewChanged, this, &ReportPreviewDialog::updatePageLabel);
    // The comparison stops a needless jump when the box already shows the preview's page.
    connect(FPageBox, &QSpinBox::valueChanged, this, [this](int page) {
        if (page != currentPage())
            FPreview->setCurrentPage(page);
    });

    FSplitter = new QSplitter(this);
    FSplitter->addWidget(FOutline);
    FSplitter->addWidget(FPreview);
    // Extra width goes to the preview; the outline starts at 220 of the window's 1000 pixels.
    FSplitter->setStretchFactor(1, 1);
    FSplitter->setSizes({220, 780});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (FPlacement == Placement::Window) {
        auto *close = new QAction(QStringLiteral("Kapat"), this);
        close->setObjectName(QStringLiteral("actClose"));
        connect(close, &QAction::triggered, this, &QDialog::accept);
        layout->addLayout(ReportUi::ToolBarRow(bar, close));
    } else {
        layout->addWidget(bar);
    }
    layout->addWidget(FSplitter);

    outline->setChecked(FReport.OutlineVisible);
    // setChecked emits toggled only on a change, so a report with the outline off would leave the
    // tree showing without this direct call.
    setOutlineVisible(FReport.OutlineVisible);
    FPreview->updatePreview();
    FPreview->fitToWidth();
    updatePageLabel();
    FReport.PreviewWindow = this;
}

ReportPreviewDialog::~ReportPreviewDialog()
{
    // A later preview of the same report may have taken over the pointer, and closing the older
    // one must not clear it.
    if (FReport.PreviewWindow == this)
        FReport.PreviewWindow = nullptr;
}

void ReportPreviewDialog::reject()
{
    if (FPlacement == Placement::Window)
        QDialog::reject();
    else if (auto *window = qobject_cast<QDialog *>(this->window()); window && window != this)
        window->reject(); // Escape means the window it stands in
}

void ReportPreviewDialog::paint(QPrinter *printer)
{
    ReportUi::Print(FPages, *printer);
}

int ReportPreviewDialog::currentPage() const
{
    return FPreview->currentPage();
}

void ReportPreviewDialog::setCurrentPage(int page)
{
    // Clamping lets the buttons ask for a page past either end: with 5 pages, next on page 5 asks
    // for 6 and stays on 5. An empty report yields 1.
    FPreview->setCurrentPage(qBound(1, page, qMax(1, int(FPages.Pages.size()))));
    updatePageLabel();
}

bool ReportPreviewDialog::outlineVisible() const
{
    // isHidden reflects the explicit setting, so the answer is right even before the dialog is on
    // screen, when isVisible would be false.
    return !FOutline->isHidden();
}

void ReportPreviewDialog::setOutlineVisible(bool visible)
{
    FOutline->setVisible(visible);
    // Keeps the button in step when the call comes from code. The toggled signal leads back here
    // once, finds the states equal and stops.
    if (QAction *a = findChild<QAction *>(QStringLiteral("actOutline")); a && a->isChecked() != visible)
        a->setChecked(visible);
}

double ReportPreviewDialog::zoom() const
{
    return FPreview->zoomFactor();
}

void ReportPreviewDialog::setZoom(double factor)
{
    FPreview->setZoomFactor(factor);
}

void ReportPreviewDialog::updatePageLabel()
{
    FPageCount->setText(QStringLiteral(" / %1 ").arg(FPages.Pages.size()));
    // Blocked so that following the preview doesn't fire the page box's own handler.
    const QSignalBlocker block(FPageBox);
    FPageBox->setValue(currentPage());
}

void ReportPreviewDialog::printPages()
{
    // A separate printer takes the choices made in the dialog, so FPrinter and the preview keep
    // their setup.
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Yazdır"));
    if (ReportUi::Exec(dialog) != QDialog::Accepted)
        return;
    ReportUi::Print(FPages, printer);
}

void ReportPreviewDialog::exportTo(const QString &fileName, ReportExportFormat format)
{
    // The sink needs this order: begin with the title, the pages in sequence, then end with the
    // outline. Exceptions pass to the caller.
    std::unique_ptr<ReportPageSink> sink = reportExportSink(format, fileName);
    sink->begin(FPages.Title);
    for (const PreparedPage &page : std::as_const(FPages.Pages))
        sink->page(page);
    sink->end(FPages.Outline);
}

void ReportPreviewDialog::exportAs(int format)
{
    // The argument is a row of kExports, 0 to 4, not a ReportExportFormat value, and isn't checked
    // here.
    const ExportKind &kind = kExports[format];
    const QString file = ReportUi::AskSaveFileName(this, QString::fromUtf8(kind.Caption), QString::fromUtf8(kind.Filter),
                                                   QString::fromLatin1(kind.Extension));
    // An empty name means no file was chosen, so nothing is written.
    if (file.isEmpty())
        return;
    try {
        exportTo(file, kind.Format);
    } catch (const KvError &e) {
        MessageSink::current().Error(QStringLiteral("Dışa Aktarma"), e.message(), this);
    }
}
