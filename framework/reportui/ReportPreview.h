#pragma once
// The preview of a prepared report: its pages with navigation and zoom, the
// outline beside them, printing and the exports. As a window of its own it
// closes with "Kapat"; placed inside another window (the designer's
// "Önizleme" tab) it is part of that window and closes with it.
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
    enum class Placement { Window, Embedded };
    ReportPreviewDialog(Report &report, PreparedReport pages, const QString &caption, QWidget *parent = nullptr,
                        Placement placement = Placement::Window);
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
    // Escape closes a preview window; in an embedded one it goes to the window around.
    void reject() override;

private:
    void paint(QPrinter *printer);
    void updatePageLabel();

    Report &FReport;
    PreparedReport FPages;
    Placement FPlacement;
    QPrinter FPrinter;
    QPrintPreviewWidget *FPreview = nullptr;
    QTreeWidget *FOutline = nullptr;
    QSplitter *FSplitter = nullptr;
    QSpinBox *FPageBox = nullptr;
    QLabel *FPageCount = nullptr;
};
