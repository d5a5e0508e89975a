#include "FormQuery.h"

#include "DbRecord.h"
#include "Grid.h"
#include "KvError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

TFormQuery::TFormQuery(QObject *parent, const QString &name) : QObject(parent)
{
    setObjectName(name);
}

void TFormQuery::SetConnection(DbSession *session)
{
    Close();
    FSession = session;
}

void TFormQuery::Open()
{
    if (!FSession)
        throw KvDatabaseError(QStringLiteral("Veritabanına bağlı değil."), SQL);
    OpenWith(std::make_shared<DbResult>(FSession->select(SQL)));
}

void TFormQuery::OpenWith(std::shared_ptr<DbResult> rows)
{
    FRows = std::move(rows);
    FActive = true;
    FRow = FRows->rowCount() > 0 ? 0 : -1;
    if (FView)
        FView->SetResult(FRows);
    LoadEditors();
    emit opened();
    emit currentChanged(FRow);
}

void TFormQuery::Close()
{
    if (!FActive && !FRows)
        return;
    FActive = false;
    FRow = -1;
    FRows.reset();
    if (FView)
        FView->SetResult(std::make_shared<DbResult>());
    emit closed();
}

void TFormQuery::Refresh()
{
    const int row = RecNo();
    Close();
    Open();
    if (row >= 0 && row < RecordCount())
        SetRecNo(row);
}

int TFormQuery::RecNo() const
{
    if (!FActive || !FRows)
        return -1;
    if (FView) {
        const int r = FView->FocusedRecord();
        if (r >= 0)
            return r;
    }
    return FRow >= 0 && FRow < FRows->rowCount() ? FRow : -1;
}

void TFormQuery::SetRecNo(int row)
{
    if (!FActive || !FRows || row < 0 || row >= FRows->rowCount())
        return;
    FRow = row;
    if (FView)
        FView->SetFocusedRecord(row);
    LoadEditors();
    emit currentChanged(row);
}

bool TFormQuery::LocatePrefix(const QString &field, const QVariant &value)
{
    if (!FActive || !FRows || !HasField(field))
        return false;
    const QString prefix = value.toString();
    for (int r = 0; r < FRows->rowCount(); ++r)
        if (FRows->value(r, field).toString().startsWith(prefix)) {
            SetRecNo(r);
            return true;
        }
    return false;
}

QVariant TFormQuery::FieldValue(const QString &field) const
{
    const int row = RecNo();
    if (row < 0)
        return QVariant();
    if (FView && FView->GridModel()->Result() == FRows.get())
        return FView->GridModel()->FieldValue(row, field);
    return Value(row, field);
}

QVariant TFormQuery::Value(int row, const QString &field) const
{
    if (!FActive || !FRows || row < 0 || row >= FRows->rowCount())
        return QVariant();
    return FRows->value(row, field);
}

void TFormQuery::SetFieldValue(const QString &field, const QVariant &value)
{
    const int row = RecNo();
    if (row < 0 || !FRows)
        throw KvError(QStringLiteral("Kayıt yok: %1 yazılamadı").arg(field));
    const int column = FRows->fieldIndex(field);
    if (column < 0)
        throw KvError(QStringLiteral("Field '%1' not found").arg(field));
    FRows->setValue(row, column, value);
    if (!FLoading)
        LoadEditors();
}

int TFormQuery::Append()
{
    if (!FRows)
        throw KvError(QStringLiteral("Sorgu açık değil"));
    QVariantList nulls;
    for (int c = 0; c < FRows->columnCount(); ++c)
        nulls << QVariant();
    FRows->appendRow(nulls);
    if (FView)
        FView->SetResult(FRows);
    SetRecNo(FRows->rowCount() - 1);
    emit appended(FRow);
    return FRow;
}

TDataRecord TFormQuery::CurrentRecord() const
{
    if (!FRows)
        return TDataRecord();
    return DataRecordOf(*FRows, RecNo());
}

void TFormQuery::BindView(TGridView *view)
{
    FView = view;
    if (!view)
        return;
    if (FActive)
        view->SetResult(FRows);
    connect(view, &TGridView::FocusedRecordChanged, this, [this](int record) {
        if (record < 0)
            return;
        FRow = record;
        LoadEditors();
        emit currentChanged(record);
    });
}

void TFormQuery::BindEditor(QWidget *editor, const QString &field)
{
    FEditors << qMakePair(QPointer<QWidget>(editor), field);
    auto changed = [this, editor] { editorChanged(editor); };
    if (auto *e = qobject_cast<QLineEdit *>(editor))
        connect(e, &QLineEdit::textEdited, this, changed);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(editor))
        connect(p, &QPlainTextEdit::textChanged, this, changed);
    else if (auto *c = qobject_cast<QCheckBox *>(editor))
        connect(c, &QCheckBox::toggled, this, changed);
    else if (auto *s = qobject_cast<QSpinBox *>(editor))
        connect(s, &QSpinBox::valueChanged, this, changed);
    else if (auto *d = qobject_cast<QDoubleSpinBox *>(editor))
        connect(d, &QDoubleSpinBox::valueChanged, this, changed);
    else if (auto *t = qobject_cast<QDateTimeEdit *>(editor))
        connect(t, &QDateTimeEdit::dateTimeChanged, this, changed);
    else if (auto *b = qobject_cast<QComboBox *>(editor))
        connect(b, &QComboBox::currentTextChanged, this, changed);
    LoadEditors();
}

void TFormQuery::LoadEditors()
{
    FLoading = true;
    for (const auto &pair : FEditors) {
        QWidget *w = pair.first;
        if (!w)
            continue;
        const QVariant v = FieldValue(pair.second);
        const QSignalBlocker block(w);
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setText(v.toString());
        else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
            p->setPlainText(v.toString());
        else if (auto *c = qobject_cast<QCheckBox *>(w))
            c->setChecked(v.toString() == QLatin1String("1") || v.toString().startsWith(u'T', Qt::CaseInsensitive)
                          || (v.typeId() == QMetaType::Bool && v.toBool()));
        else if (auto *s = qobject_cast<QSpinBox *>(w))
            s->setValue(v.toInt());
        else if (auto *d = qobject_cast<QDoubleSpinBox *>(w))
            d->setValue(v.toDouble());
        else if (auto *t = qobject_cast<QDateTimeEdit *>(w))
            t->setDateTime(v.isNull() ? QDateTime(QDate::currentDate(), QTime(0, 0)) : v.toDateTime());
        else if (auto *b = qobject_cast<QComboBox *>(w))
            b->setCurrentText(v.toString());
    }
    FLoading = false;
}

void TFormQuery::editorChanged(QWidget *editor)
{
    if (FLoading)
        return;
    for (const auto &pair : FEditors) {
        if (pair.first != editor)
            continue;
        QVariant v;
        if (auto *e = qobject_cast<QLineEdit *>(editor))
            v = e->text();
        else if (auto *p = qobject_cast<QPlainTextEdit *>(editor))
            v = p->toPlainText();
        else if (auto *c = qobject_cast<QCheckBox *>(editor))
            v = c->isChecked() ? 1 : 0;
        else if (auto *s = qobject_cast<QSpinBox *>(editor))
            v = s->value();
        else if (auto *d = qobject_cast<QDoubleSpinBox *>(editor))
            v = d->value();
        else if (auto *t = qobject_cast<QDateTimeEdit *>(editor))
            v = t->dateTime();
        else if (auto *b = qobject_cast<QComboBox *>(editor))
            v = b->currentText();
        FLoading = true;
        try {
            SetFieldValue(pair.second, v);
        } catch (const KvError &) {
            // no record to write into: the editor shows a value nothing keeps
        }
        FLoading = false;
    }
}
