#include "ReportUi.h"

#include "FileDialogs.h"
#include "ReportWindows.h"
#include "ReportDesigner.h"
#include "ReportPreview.h"
#include "UiTools.h"

#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QToolBar>
#include <QPainter>
#include <QPrinter>

namespace {
ReportUi::ModalRunner &runner()
{
    static ReportUi::ModalRunner r;
    return r;
}
ReportUi::FileAsker &saveAsker()
{
    static ReportUi::FileAsker a;
    return a;
}
ReportUi::FileAsker &openAsker()
{
    static ReportUi::FileAsker a;
    return a;
}
} // namespace

namespace ReportUi {
void InstallWindows()
{
    ReportWindows::install({[](Report &report, const QString &caption) { return ShowPreview(report, caption); },
                            [](Report &report) { return Design(report); }, &SetOutlineVisible});
}

void SetModalRunner(ModalRunner r)
{
    runner() = std::move(r);
    InstallWindows();
}

int Exec(QDialog &dialog)
{
    return runner() ? runner()(dialog) : dialog.exec();
}

void SetSaveFileAsker(FileAsker asker)
{
    saveAsker() = std::move(asker);
}

void SetOpenFileAsker(FileAsker asker)
{
    openAsker() = std::move(asker);
}

QString AskSaveFileName(QWidget *parent, const QString &caption, const QString &filter, const QString &extension)
{
    const QString file = saveAsker() ? saveAsker()(parent, caption, filter)
                                     : FileDialogs::Ask(parent, {FileDialogs::Mode::Save, caption,
                                                                 filter.split(QStringLiteral(";;")), extension});
    if (file.isEmpty() || !QFileInfo(file).suffix().isEmpty())
        return file;
    return file + u'.' + extension;
}

QString AskOpenFileName(QWidget *parent, const QString &caption, const QString &filter)
{
    if (openAsker())
        return openAsker()(parent, caption, filter);
    return FileDialogs::Ask(parent, {FileDialogs::Mode::Open, caption, filter.split(QStringLiteral(";;")), QString()});
}

QHBoxLayout *ToolBarRow(QToolBar *bar, QAction *close)
{
    auto *closeBar = new QToolBar(bar->parentWidget());
    closeBar->setObjectName(QStringLiteral("closeToolBar"));
    closeBar->setToolButtonStyle(bar->toolButtonStyle());
    closeBar->addAction(close);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(bar, 1);
    row->addWidget(closeBar);
    return row;
}

void SetPrinterPage(QPrinter &printer, const PreparedPage &page)
{
    const QSizeF size = page.Size;
    const bool landscape = size.width() > size.height();
    const QPageSize paper(landscape ? size.transposed() : size, QPageSize::Millimeter);
    printer.setPageLayout(QPageLayout(paper, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
}

void Print(const PreparedReport &report, QPrinter &printer)
{
    printer.setFullPage(true);
    if (report.Pages.isEmpty())
        return;
    SetPrinterPage(printer, report.Pages.first());
    QPainter painter(&printer);
    for (qsizetype i = 0; i < report.Pages.size(); ++i) {
        if (i > 0) {
            // A printer keeps its paper while printing: pages of another size
            // go onto the paper of the first (the PDF export keeps each size).
            printer.newPage();
        }
        reportPaintPage(painter, report.Pages[i], printer.resolution(), printer.resolution());
    }
}

int ShowPreview(Report &report, const QString &caption, QWidget *parent)
{
    PreparedReport pages;
    report.Prepare(pages);
    ReportPreviewDialog dialog(report, std::move(pages), caption.isEmpty() ? report.Title() : caption,
                               parent ? parent : Tools::ApplicationMainWindow());
    return Exec(dialog);
}

void SetOutlineVisible(Report &report, bool visible)
{
    report.OutlineVisible = visible;
    if (auto *preview = qobject_cast<ReportPreviewDialog *>(report.PreviewWindow.data()))
        preview->setOutlineVisible(visible);
}

int Design(Report &report, QWidget *parent)
{
    ReportDesigner designer(report, parent ? parent : Tools::ApplicationMainWindow());
    return Exec(designer);
}
} // namespace ReportUi
