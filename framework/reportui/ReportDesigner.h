#pragma once
// The visual designer of a report: the page with its bands as strips and
// their objects placed, moved and resized with the mouse on a grid, tools to
// add bands and objects and to align them, the properties of the selection,
// the data tree whose fields and variables are dragged onto a band, undo, a
// live preview, and the script and the XML source on tabs of their own.
// It edits a copy of the template; saving hands it to the report and writes
// the file the engine reads.
#include "Report.h"
#include "ReportDesignScene.h"

#include <QDialog>
#include <QTreeWidget>
#include <QUndoStack>

class QPlainTextEdit;
class QTableWidget;
class QTableWidgetItem;
class QTabWidget;
class QComboBox;
class QActionGroup;

// The data tree: datasets with their fields, variables and the system values.
class ReportDataTree : public QTreeWidget {
    Q_OBJECT
public:
    using QTreeWidget::QTreeWidget;
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
    QStringList mimeTypes() const override;
};

class ReportDesigner : public QDialog {
    Q_OBJECT
public:
    enum Alignment { AlignLeft, AlignRight, AlignTop, AlignBottom, SameWidth, SameHeight };

    explicit ReportDesigner(Report &report, QWidget *parent = nullptr);
    ~ReportDesigner() override;

    const ReportTemplate &workTemplate() const { return FTemplate; }
    int currentPage() const { return FPage; }
    ReportDesignScene *scene() const { return FScene; }
    ReportDesignView *view() const { return FView; }
    ReportDataTree *dataTree() const { return FData; }
    QTableWidget *propertyGrid() const { return FProperties; }
    QUndoStack *undoStack() { return &FUndo; }
    QTabWidget *tabs() const { return FTabs; }

    void addBand(ReportBandKind kind);
    // A new object at `at` (mm) in band `band` of the current page.
    void addObject(ReportObjectKind kind, int band, const QPointF &at);
    // What a field dropped on a band becomes: a memo showing it.
    void dropText(const QString &text, int band, const QPointF &at);
    void align(Alignment how);
    void deleteSelection();
    // Sets a property of the selection (the page when nothing is selected);
    // false with a message when the value is not one the property takes.
    bool setProperty(const QString &name, const QString &value);
    QString property(const QString &name) const;
    bool save();
    bool saveAs();
    // The scene shows the template as it is now (changes rebuild it after
    // the event that made them).
    void rebuildNow();

    // Replaces the template as one undoable step.
    void change(const QString &text, const std::function<void(ReportTemplate &)> &edit);
    void setWorkTemplate(const ReportTemplate &t);

protected:
    void done(int result) override;

private:
    struct Target {
        int Band = -1;
        int Object = -1;
    };
    struct Prop {
        QString Name;
        QString Value;
        bool Boolean = false;
        bool ReadOnly = false;
    };
    Target target() const;
    QList<Prop> properties() const;
    bool apply(ReportTemplate &t, const Target &at, const QString &name, const QString &value, QString &error) const;
    void fillProperties();
    void fillDataTree();
    void loadFields(QTreeWidgetItem *dataSet);
    void scheduleRebuild();
    void tabChanged(int index);
    bool leaveSourceTabs();
    void showPreview();
    ReportPage &page(ReportTemplate &t) const { return t.Pages[FPage]; }

    Report &FReport;
    ReportTemplate FTemplate;
    int FPage = 0;
    QUndoStack FUndo;
    ReportDesignScene *FScene = nullptr;
    ReportDesignView *FView = nullptr;
    ReportDataTree *FData = nullptr;
    QTableWidget *FProperties = nullptr;
    QTabWidget *FTabs = nullptr;
    QPlainTextEdit *FXml = nullptr;
    QString FXmlShown;
    QPlainTextEdit *FScript = nullptr;
    QWidget *FPreviewHost = nullptr;
    QComboBox *FPages = nullptr;
    QActionGroup *FTools = nullptr;
    int FLastTab = 0;
    bool FRebuildPending = false;
    bool FFilling = false;
};
