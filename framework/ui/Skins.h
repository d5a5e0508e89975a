#pragma once
// The skins of the application and the ribbon's skin gallery. A skin is one
// style sheet in the resource bundle; the chosen name is kept in the settings
// object (GENEL/SKIN). The 56 names and their numbering are fixed: the number
// is also the picture's index in the gallery's image lists.
#include <QList>
#include <QString>
#include <QStringList>
#include <QToolButton>

class QAction;
class QActionGroup;
class QMenu;
class TAppOptions;
class TImageList;

namespace Skins {
constexpr int Count = 56;
// The skin names by index.
const QStringList &Names();
// The name of an index; empty outside 0-55.
QString Name(int index);
} // namespace Skins

// The gallery: captioned groups of items, each with a caption, a tag and an
// image index, shown as the drop-down menu of a ribbon button.
class TSkinGallery : public QToolButton {
    Q_OBJECT
public:
    explicit TSkinGallery(QWidget *parent = nullptr);

    void Clear();
    // Adds a group with a visible header; returns its number.
    int AddGroup(const QString &caption);
    QAction *AddItem(int group, const QString &caption, int tag, int imageIndex);
    int GroupCount() const { return static_cast<int>(FGroups.size()); }
    QString GroupCaption(int group) const { return FGroups.at(group).caption; }
    const QList<QAction *> &GroupItems(int group) const { return FGroups.at(group).items; }
    // Marks the item selected without running its click handler.
    void SetSelectedItem(QAction *item);
    QAction *SelectedItem() const { return FSelected; }
    QMenu *Menu() const { return FMenu; }

signals:
    void itemClicked(QAction *item);

private:
    struct Group {
        QString caption;
        QList<QAction *> items;
        QAction *heading = nullptr;
    };
    QList<Group> FGroups;
    QMenu *FMenu = nullptr;
    QActionGroup *FExclusive = nullptr;
    QAction *FSelected = nullptr;
};

// What the main window does with skins: loads them from the bundle, fills and
// answers the gallery, and keeps the choice in the settings object.
class TSkinController : public QObject {
    Q_OBJECT
public:
    explicit TSkinController(QObject *parent = nullptr);

    // The resource library's name as the program gives it ("Korvane.DLL" in
    // the program folder); the bundle beside it is read (TDLLHelper).
    QString DLLName;
    // The settings object that keeps the chosen skin; may be none.
    TAppOptions *Options = nullptr;
    // The window over which a failed skin change is reported.
    QWidget *Window = nullptr;

    // Loads the skin's style sheet from the bundle and applies it. Nothing
    // happens for an empty name or a missing bundle; a skin the bundle lacks
    // throws KvIOError.
    virtual void LoadSkinFromResourceDLL(const QString &Name);
    virtual void SetSkin(const QString &Name);
    // SetSkin with the name of that index; outside 0-55 nothing.
    void ApplySkin(int index);
    // The name of the skin in force; empty for the default look.
    QString CurrentSkin() const { return FCurrentSkin; }

    void FillSkinGallery(TSkinGallery *gallery, const TImageList *small, const TImageList *large);
    // Selects and applies the item of that name (its click handler runs).
    // At start-up a skin the bundle lacks falls back to the default look with
    // a log line instead of an error box. Returns the tag.
    int SelectSkinGalleryItem(TSkinGallery *gallery, const QString &name);
    // The tag of the first item whose caption equals name without regard to case; 0 when none.
    static int FindSkinTag(const TSkinGallery *gallery, const QString &name);
    // Keeps the item's caption in the settings and applies its skin; a failure
    // is shown in the standard error box.
    void SkinGalleryItemClick(QAction *item);

private:
    void applyItem(QAction *item);
    QString FCurrentSkin;
};
