#include "GridFilterDialog.h"

#include "FormatSettings.h"
#include "Grid.h"
#include "MessageSink.h"
#include "cxStrs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString text(const char *id)
{
    return cxStrs::GetResourceString(QLatin1String(id));
}
} // namespace

TGridFilterDialog::TGridFilterDialog(TGridView *view) : QDialog(view), FView(view)
{
    setObjectName(QStringLiteral("gridFilterDialog"));
    setWindowTitle(text("cxSFilterDialogCaption"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(text("cxSFilterDialogRows"), this));
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    FRowsBox = new QWidget(scroll);
    auto *rows = new QVBoxLayout(FRowsBox);
    rows->addStretch(1);
    scroll->setWidget(FRowsBox);
    layout->addWidget(scroll, 1);

    auto *join = new QHBoxLayout;
    FAnd = new QRadioButton(text("cxSFilterDialogOperationAnd"), this);
    FOr = new QRadioButton(text("cxSFilterDialogOperationOr"), this);
    FAnd->setChecked(true);
    join->addWidget(FAnd);
    join->addWidget(FOr);
    join->addStretch(1);
    auto *add = new QPushButton(text("cxSFilterAddCondition"), this);
    auto *clear = new QPushButton(text("cxSFilterClearAll"), this);
    join->addWidget(add);
    join->addWidget(clear);
    layout->addLayout(join);
    connect(add, &QPushButton::clicked, this, [this] { AddCondition(); });
    connect(clear, &QPushButton::clicked, this, &TGridFilterDialog::ClearAll);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(text("cxSFilterControlDialogActionOkCaption"), QDialogButtonBox::AcceptRole);
    buttons->addButton(text("cxSFilterControlDialogActionCancelCaption"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(640, 320);
}

int TGridFilterDialog::AddCondition()
{
    Row row;
    row.box = new QWidget(FRowsBox);
    auto *h = new QHBoxLayout(row.box);
    h->setContentsMargins(0, 0, 0, 0);
    row.field = new QComboBox(row.box);
    for (int c = 0; c < FView->ColumnCount(); ++c)
        row.field->addItem(FView->Column(c).Caption, FView->Column(c).FieldName);
    row.op = new QComboBox(row.box);
    for (TGridFilterOperator op : GridFilter::Operators())
        row.op->addItem(GridFilter::OperatorCaption(op), int(op));
    row.value = new QLineEdit(row.box);
    row.value2 = new QLineEdit(row.box);
    row.value2->hide();
    auto *remove = new QToolButton(row.box);
    remove->setText(QStringLiteral("×"));
    remove->setToolTip(text("cxSFilterRemoveRow").remove(u'&'));
    h->addWidget(row.field, 2);
    h->addWidget(row.op, 2);
    h->addWidget(row.value, 2);
    h->addWidget(row.value2, 1);
    h->addWidget(remove);
    QLineEdit *value2 = row.value2;
    QLineEdit *value = row.value;
    QComboBox *op = row.op;
    connect(op, &QComboBox::currentIndexChanged, this, [op, value, value2] {
        const auto o = TGridFilterOperator(op->currentData().toInt());
        value2->setVisible(o == TGridFilterOperator::Between || o == TGridFilterOperator::NotBetween);
        value->setEnabled(o != TGridFilterOperator::IsNull && o != TGridFilterOperator::IsNotNull);
    });
    QWidget *box = row.box;
    connect(remove, &QToolButton::clicked, this, [this, box] {
        for (int i = 0; i < FRows.size(); ++i)
            if (FRows[i].box == box) {
                RemoveCondition(i);
                return;
            }
    });
    auto *rows = static_cast<QVBoxLayout *>(FRowsBox->layout());
    rows->insertWidget(rows->count() - 1, row.box);
    FRows << row;
    return int(FRows.size()) - 1;
}

void TGridFilterDialog::RemoveCondition(int row)
{
    if (row < 0 || row >= FRows.size())
        return;
    delete FRows[row].box;
    FRows.removeAt(row);
}

void TGridFilterDialog::ClearAll()
{
    while (!FRows.isEmpty())
        RemoveCondition(0);
}

void TGridFilterDialog::SetConditions(const QList<TGridFilterCondition> &conditions, bool joinWithOr)
{
    ClearAll();
    for (const TGridFilterCondition &c : conditions) {
        const int r = AddCondition();
        FRows[r].field->setCurrentIndex(FRows[r].field->findData(c.FieldName));
        FRows[r].op->setCurrentIndex(FRows[r].op->findData(int(c.Operator)));
        FRows[r].value->setText(c.Value);
        FRows[r].value2->setText(c.Value2);
    }
    (joinWithOr ? FOr : FAnd)->setChecked(true);
}

QList<TGridFilterCondition> TGridFilterDialog::Conditions() const
{
    QList<TGridFilterCondition> list;
    for (const Row &r : FRows) {
        if (r.field->currentIndex() < 0)
            continue;
        TGridFilterCondition c;
        c.FieldName = r.field->currentData().toString();
        c.Operator = TGridFilterOperator(r.op->currentData().toInt());
        c.Value = r.value->text();
        c.Value2 = r.value2->text();
        list << c;
    }
    return list;
}

void TGridFilterDialog::accept()
{
    using Op = TGridFilterOperator;
    const FormatSettings &numbers = FormatSettings::display();
    for (const Row &r : std::as_const(FRows)) {
        const int column = r.field->currentIndex();
        if (column < 0 || column >= FView->ColumnCount())
            continue;
        const TGridColumnKind kind = FView->Column(column).Kind;
        const bool dates = kind == TGridColumnKind::Date || kind == TGridColumnKind::DateTime;
        if (kind != TGridColumnKind::Number && !dates)
            continue;
        const auto op = Op(r.op->currentData().toInt());
        if (!GridFilter::ComparesNumbers(op))
            continue;
        const bool between = op == Op::Between || op == Op::NotBetween;
        for (QLineEdit *edit : {r.value, r.value2}) {
            if (edit == r.value2 && !between)
                continue;
            // An empty value is no number or date either: the condition would hide every row.
            double value = 0;
            if (dates ? GridFilter::ReadsAsDate(edit->text()) : numbers.tryParseEntry(edit->text(), value))
                continue;
            MessageSink::current().Error(text("cxSFilterDialogCaption"),
                                         dates ? GridFilter::NotADate(edit->text()) : numbers.entryRefusal(edit->text()),
                                         this);
            edit->setFocus();
            edit->selectAll();
            return;
        }
    }
    QDialog::accept();
}

bool TGridFilterDialog::JoinWithOr() const
{
    return FOr->isChecked();
}
