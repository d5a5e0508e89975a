#pragma once
// The ribbon of the main window: tabs of captioned groups of large tool
// buttons, each bound to a QAction that carries the action's name.
#include <QTabWidget>
#include <QWidget>

class QAction;
class QHBoxLayout;
class QLabel;

class TRibbonGroup : public QWidget {
    Q_OBJECT
public:
    TRibbonGroup(const QString &name, const QString &caption, QWidget *parent = nullptr);
    QString Caption() const;
    // The caption of the tool bar the group shows, when it differs from the
    // group's own (a group "Prim" showing the bar "Özel 1").
    QString BarCaption() const { return FBarCaption.isEmpty() ? Caption() : FBarCaption; }
    void SetBarCaption(const QString &value) { FBarCaption = value; }
    // A large button for the action; beginGroup puts a separator before it.
    void AddLargeButton(QAction *action, bool beginGroup = false);
    // Any other widget (a gallery, for example).
    void AddWidget(QWidget *widget);
    QList<QAction *> Actions() const;
    // Whether a separator stands before the action's button.
    bool BeginsGroup(const QAction *action) const { return FGroupStarts.contains(action); }

private:
    QHBoxLayout *FButtons;
    QLabel *FCaption;
    QString FBarCaption;
    QList<const QAction *> FGroupStarts;
    QList<QAction *> FActions; // of the large buttons, in order
};

class TRibbonTab : public QWidget {
    Q_OBJECT
public:
    TRibbonTab(const QString &name, QWidget *parent = nullptr);
    TRibbonGroup *AddGroup(const QString &name, const QString &caption);
    QList<TRibbonGroup *> Groups() const { return FGroups; }

private:
    QHBoxLayout *FLayout;
    QList<TRibbonGroup *> FGroups;
};

class TRibbon : public QTabWidget {
    Q_OBJECT
public:
    explicit TRibbon(QWidget *parent = nullptr);
    TRibbonTab *AddTab(const QString &name, const QString &caption);
    QList<TRibbonTab *> Tabs() const;
};
