#pragma once
// The grid kit's card view: every record of a result as a card of captioned
// rows, the cards flowing left to right and wrapping. Like the table view it
// reads the session's result in place.
#include "DbResult.h"

#include <QListView>

#include <memory>

class TGridCardModel;

class TGridCardView : public QListView {
    Q_OBJECT
public:
    struct Row {
        QString FieldName;
        QString Caption;
        bool Visible = true;
    };

    explicit TGridCardView(QWidget *parent = nullptr);

    void SetResult(std::shared_ptr<DbResult> result);
    DbResult *Result() const;
    // A row bound to a field; the caption is the field name when empty.
    int AddRow(const QString &fieldName, const QString &caption, bool visible = true);
    int RowCount() const;
    const Row &RowAt(int row) const;
    // -1 when no row is bound to the field (without regard to case).
    int RowOfField(const QString &fieldName) const;
    int RecordCount() const;
    // The card of a record as its visible rows, "Caption: value" per line.
    QStringList CardLines(int record) const;
    // Cards as wide as their widest caption and value need.
    void BestFit();

private:
    TGridCardModel *FModel;
};
