#include "Ribbon.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

TRibbonGroup::TRibbonGroup(const QString &name, const QString &caption, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    FButtons = new QHBoxLayout;
    FButtons->setSpacing(2);
    layout->addLayout(FButtons, 1);
    FCaption = new QLabel(caption, this);
    FCaption->setObjectName(name + QStringLiteral("Caption"));
    FCaption->setAlignment(Qt::AlignCenter);
    FCaption->setTextFormat(Qt::PlainText);
    layout->addWidget(FCaption);
}

QString TRibbonGroup::Caption() const
{
    return FCaption->text();
}

void TRibbonGroup::AddLargeButton(QAction *action, bool beginGroup)
{
    if (beginGroup && FButtons->count() > 0) {
        auto *line = new QFrame(this);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        FButtons->addWidget(line);
        FGroupStarts << action;
    }
    // A large button shows its caption on two lines, as ribbons do; the
    // action's own text stays as it is.
    const QString text = action->text();
    if (action->iconText() == text && text.contains(u' ')) {
        int best = -1;
        for (int i = 0; i < text.size(); ++i) {
            if (text[i] == u' ' && (best < 0 || qAbs(i - text.size() / 2) < qAbs(best - text.size() / 2)))
                best = i;
        }
        action->setIconText(text.left(best) + u'\n' + text.mid(best + 1));
    }
    auto *button = new QToolButton(this);
    button->setObjectName(action->objectName() + QStringLiteral("Button"));
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(32, 32));
    button->setAutoRaise(true);
    button->setMinimumWidth(64);
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    FButtons->addWidget(button);
    FActions << action;
}

void TRibbonGroup::AddWidget(QWidget *widget)
{
    widget->setParent(this);
    FButtons->addWidget(widget);
}

QList<QAction *> TRibbonGroup::Actions() const
{
    return FActions;
}

TRibbonTab::TRibbonTab(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    FLayout = new QHBoxLayout(this);
    FLayout->setContentsMargins(2, 2, 2, 2);
    FLayout->addStretch(1);
}

TRibbonGroup *TRibbonTab::AddGroup(const QString &name, const QString &caption)
{
    auto *group = new TRibbonGroup(name, caption, this);
    if (!FGroups.isEmpty()) {
        auto *line = new QFrame(this);
        line->setFrameShape(QFrame::VLine);
        FLayout->insertWidget(FLayout->count() - 1, line);
    }
    FLayout->insertWidget(FLayout->count() - 1, group);
    FGroups << group;
    return group;
}

TRibbon::TRibbon(QWidget *parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("ribbon"));
    setDocumentMode(true);
}

TRibbonTab *TRibbon::AddTab(const QString &name, const QString &caption)
{
    auto *tab = new TRibbonTab(name, this);
    addTab(tab, caption);
    return tab;
}

QList<TRibbonTab *> TRibbon::Tabs() const
{
    QList<TRibbonTab *> tabs;
    for (int i = 0; i < count(); ++i) {
        if (auto *t = qobject_cast<TRibbonTab *>(widget(i)))
            tabs << t;
    }
    return tabs;
}
