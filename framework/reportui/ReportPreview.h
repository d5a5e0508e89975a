#pragma once
// The preview of a prepared report: its pages with navigation and zoom, the
// outline beside them, printing and the exports.
#include "PreparedPage.h"
#include "Report.h"

#include <QDialog>
#include <QPrinter>

class QLabel;
class QPrintPreviewWidget;
class QSpinBox;
class QTreeWidget;
class QSplitter;

class ReportPreviewDialog : public QDialog {
    Q_OBJECT
public:
    ReportPreviewDialog(Report &report, PreparedReport pages, const QString &caption, QWidget *parent = nullptr);
    ~ReportPreviewDialog() override;

    const PreparedReport &pages() const { return FPages; }
    int currentPage() const; // 1-based
    void setCurrentPage(int page);
    bool outlineVisible() const;
    void setOutlineVisible(bool visible);
    double zoom() const;
    void setZoom(double factor);
    QPrintPreviewWidget *previewWidget() const { return FPreview; }
    QTreeWidget *outlineTree() const { return FOutline; }

    // Writes the pages shown to a file; KvError when it cannot be written.
    void exportTo(const QString &fileName, ReportExportFormat format);

public slots:
    void printPages();
    void exportAs(int format);

private:
    void paint(QPrinter *printer);
    void updatePageLabel();

    Report &FReport;
    PreparedReport FPages;
    QPrinter FPrinter;
    QPrintPreviewWidget *FPreview = nullptr;
    QTreeWidget *FOutline = nullptr;
    QSplitter *FSplitter = nullptr;
    QSpinBox *FPageBox = nullptr;
    QLabel *FPageCount = nullptr;
};
