#include "Grid.h"

#include "cxStrs.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>

// ----------------------------------------------------------- TGridFilterRow

TGridFilterRow::TGridFilterRow(TGridView *view) : QWidget(view->Grid()), FView(view)
{
    setObjectName(QStringLiteral("filterRow"));
    QHeaderView *h = view->horizontalHeader();
    connect(h, &QHeaderView::sectionResized, this, &TGridFilterRow::Place);
    connect(h, &QHeaderView::sectionMoved, this, &TGridFilterRow::Place);
    connect(h, &QHeaderView::geometriesChanged, this, &TGridFilterRow::Place);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &TGridFilterRow::Place);
}

QSize TGridFilterRow::sizeHint() const
{
    return QSize(100, QLineEdit().sizeHint().height());
}

QLineEdit *TGridFilterRow::Editor(int column) const
{
    return FEdits.value(column);
}

void TGridFilterRow::Rebuild()
{
    qDeleteAll(FEdits);
    FEdits.clear();
    for (int c = 0; c < FView->ColumnCount(); ++c) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("filterRowEdit_") + FView->Column(c).FieldName);
        edit->setPlaceholderText(cxStrs::GetResourceString(QStringLiteral("scxGridFilterRowInfoText")));
        edit->setText(FView->FilterProxy()->ColumnFilter(c));
        connect(edit, &QLineEdit::textChanged, this, [this, c](const QString &text) {
            FView->FilterProxy()->SetColumnFilter(c, text);
        });
        FEdits << edit;
    }
    Place();
}

void TGridFilterRow::Place()
{
    const QHeaderView *h = FView->horizontalHeader();
    const int left = FView->viewport()->geometry().x();
    for (int c = 0; c < FEdits.size(); ++c) {
        QLineEdit *e = FEdits[c];
        if (h->isSectionHidden(c)) {
            e->hide();
            continue;
        }
        const int x = left + h->sectionViewportPosition(c);
        e->setGeometry(x, 0, h->sectionSize(c), height());
        e->setVisible(x + h->sectionSize(c) > left && x < width());
    }
}
