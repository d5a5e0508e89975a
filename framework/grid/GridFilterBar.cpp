#include "GridFilterBar.h"

#include "Grid.h"
#include "cxStrs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

namespace {
QString resource(const char *id)
{
    return cxStrs::GetResourceString(QLatin1String(id));
}

QString captionOf(const TGridView &view, const QString &field)
{
    const int column = view.ColumnOfField(field);
    const QString caption = column >= 0 ? view.Column(column).Caption : QString();
    return (caption.isEmpty() ? field : caption).simplified();
}
} // namespace

TGridFilterBar::TGridFilterBar(TGridView *view) : QWidget(view->Grid()), FView(view)
{
    setObjectName(QStringLiteral("filterBar"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::AlternateBase);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    FClear = new QToolButton(this);
    FClear->setObjectName(QStringLiteral("filterClearButton"));
    FClear->setText(QStringLiteral("×"));
    FClear->setToolTip(resource("cxSFilterClearAll").remove(u'&'));
    FClear->setAutoRaise(true);
    FText = new QLabel(this);
    FText->setObjectName(QStringLiteral("filterText"));
    FText->setTextFormat(Qt::PlainText);
    FCustomize = new QToolButton(this);
    FCustomize->setObjectName(QStringLiteral("filterCustomizeButton"));
    FCustomize->setText(resource("scxGridFilterCustomizeButtonCaption"));
    FCustomize->setAutoRaise(true);
    layout->addWidget(FClear);
    layout->addWidget(FText, 1);
    layout->addWidget(FCustomize);
    connect(FClear, &QToolButton::clicked, this, &TGridFilterBar::ClearFilter);
    connect(FCustomize, &QToolButton::clicked, FView, &TGridView::ShowFilterDialog);
    connect(FView->FilterProxy(), &TGridFilterProxy::FilterChanged, this, &TGridFilterBar::refresh);
    hide();
}

QString TGridFilterBar::FilterText() const
{
    const TGridFilterProxy *proxy = FView->FilterProxy();
    const QString blank = QStringLiteral(" ");
    QStringList parts;
    for (int c = 0; c < FView->ColumnCount(); ++c) {
        const QString text = proxy->ColumnFilter(c);
        if (!text.isEmpty())
            parts << captionOf(*FView, FView->Column(c).FieldName) + blank
                         + GridFilter::OperatorCaption(TGridFilterOperator::Contains) + blank + text;
    }
    QStringList conditions;
    for (const TGridFilterCondition &c : proxy->Conditions())
        conditions << ConditionText(*FView, c);
    if (!conditions.isEmpty()) {
        const bool useOr = proxy->ConditionsJoinedWithOr();
        QString joined = conditions.join(blank + resource(useOr ? "cxSFilterOrCaption" : "cxSFilterAndCaption") + blank);
        if (useOr && conditions.size() > 1 && !parts.isEmpty())
            joined = u'(' + joined + u')';
        parts << joined;
    }
    return parts.join(blank + resource("cxSFilterAndCaption") + blank);
}

QString TGridFilterBar::ConditionText(const TGridView &view, const TGridFilterCondition &c)
{
    using Op = TGridFilterOperator;
    const QString blank = QStringLiteral(" ");
    QString text = captionOf(view, c.FieldName) + blank + GridFilter::OperatorCaption(c.Operator);
    if (c.Operator == Op::Between || c.Operator == Op::NotBetween)
        text += blank + c.Value + blank + resource("cxSFilterAndCaption") + blank + c.Value2;
    else if (c.Operator != Op::IsNull && c.Operator != Op::IsNotNull)
        text += blank + c.Value;
    return text;
}

void TGridFilterBar::ClearFilter()
{
    if (TGridFilterRow *row = FView->Grid()->FilterRow())
        for (int c = 0; c < FView->ColumnCount(); ++c)
            if (QLineEdit *edit = row->Editor(c)) {
                const QSignalBlocker block(edit);
                edit->clear();
            }
    FView->FilterProxy()->ClearColumnFilters();
    FView->SetFilterConditions({}, FView->FilterProxy()->ConditionsJoinedWithOr());
}

void TGridFilterBar::refresh()
{
    const QString text = FilterText();
    FText->setText(text);
    FText->setToolTip(text);
    setVisible(!text.isEmpty());
}
