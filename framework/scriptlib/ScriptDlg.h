#pragma once
// TScriptDialog: a dialog whose content a script builds. Its script runs an
// SQL query and shows the rows as a table, as cards or as a pivot table, with
// footer summaries, a header caption, a remark and an icon of its choice. The
// script gets the whole function library and eight procedures of the dialog's
// own; it runs through "Start", "Execute" and "Finish" when the dialog shows.
#include "DbResult.h"
#include "GridPivot.h"
#include "MiniDialog.h"
#include "ScriptEngine.h"

#include <QPointer>
#include <QVariant>

#include <memory>

class TGrid;
class TGridCardView;

class TScriptDialog : public TminiDialog {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TScriptDialog(QWidget *owner = nullptr);
    ~TScriptDialog() override;

    QString ScriptName() const { return FScriptName; }
    void SetScriptName(const QString &value) { FScriptName = value; }
    QVariant IslemNo() const { return FIslemNo; }
    void SetIslemNo(const QVariant &value) { FIslemNo = value; }
    QVariant DetayIslemNo() const { return FDetayIslemNo; }
    void SetDetayIslemNo(const QVariant &value) { FDetayIslemNo = value; }

    // Adds the dialog's items to the script engine.
    virtual void PrepareScript();
    void LoadDialogScript();
    void RunDialogScript();
    // The answer of the eight procedures; other names do nothing.
    TScriptValue CallDialogMethod(TScriptObject *Instance, TScriptClass *ClassType, const QString &MethodName,
                                  TScriptValueList &Params);

    TScriptEngine &mScript() { return *FScript; }
    // What CreateGrid built last: a table or card grid, or a pivot grid.
    QWidget *GridWidget() const { return FCxGrid; }
    TGrid *TableGrid() const;
    TGridCardView *CardGrid() const;
    TPivotGrid *PivotGrid() const { return FCxPivotGrid; }
    // The rows of the last query.
    const DbResult *Rows() const { return FRows.get(); }

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void CreateGrid(const QString &SQL, const QString &Fields, const QString &Captions, qint64 Tip);
    void CreateSummary(const QString &Field, qint64 Tip);
    void moveField(const QString &FldName, int area);
    void WMBestFit();
    void placeGrids();

    std::unique_ptr<TScriptEngine> FScript;
    QPointer<QWidget> FCxGrid;
    QPointer<TPivotGrid> FCxPivotGrid;
    QList<QPointer<QWidget>> FBuilt; // every grid built, placed in the panel
    std::shared_ptr<DbResult> FRows;
    QString FScriptName;
    QVariant FDetayIslemNo;
    QVariant FIslemNo;
};
