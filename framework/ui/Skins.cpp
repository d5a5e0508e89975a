/*
 * Numbers the skins, lists them in a drop-down menu of two groups and puts the chosen one in force
 * as the style sheet of the whole application. The number travels as the item's tag:
 * FillSkinGallery stores it, a click or the start-up selection reads it back, and ApplySkin turns
 * it into a name for SetSkin and LoadSkinFromResourceDLL. Both routes meet in applyItem and differ
 * in how they answer a failed load. The gallery has to be filled before a name is selected, since
 * an empty one applies nothing.
 */
#include "Skins.h"

#include "AppOptions.h"
#include "DLLHelper.h"
#include "FileResolver.h"
#include "ImageList.h"
#include "KvError.h"
#include "LogFile.h"
#include "MessageSink.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QWidgetAction>

namespace Skins {
const QStringList &Names()
{
    // The position is the skin's number, so an insertion or a new order would shift the tags, the
    // pictures and the Office range 21-37 that FillSkinGallery tests.
    static const QStringList names{
        QStringLiteral("Basic"), QStringLiteral("Black"), QStringLiteral("Blue"), QStringLiteral("Blueprint"),
        QStringLiteral("Caramel"), QStringLiteral("Coffee"), QStringLiteral("Darkroom"), QStringLiteral("DarkSide"),
        QStringLiteral("DevExpressDarkStyle"), QStringLiteral("DevExpressStyle"), QStringLiteral("Foggy"),
        QStringLiteral("GlassOceans"), QStringLiteral("HighContrast"), QStringLiteral("iMaginary"),
        QStringLiteral("Lilian"), QStringLiteral("LiquidSky"), QStringLiteral("LondonLiquidSky"),
        QStringLiteral("McSkin"), QStringLiteral("Metropolis"), QStringLiteral("MetropolisDark"),
        QStringLiteral("MoneyTwins"), QStringLiteral("Office2007Black"), QStringLiteral("Office2007Blue"),
        QStringLiteral("Office2007Green"), QStringLiteral("Office2007Pink"), QStringLiteral("Office2007Silver"),
        QStringLiteral("Office2010Black"), QStringLiteral("Office2010Blue"), QStringLiteral("Office2010Silver"),
        QStringLiteral("Office2013DarkGray"), QStringLiteral("Office2013LightGray"),
        QStringLiteral("Office2013White"), QStringLiteral("Office2016Colorful"), QStringLiteral("Office2016Dark"),
        QStringLiteral("Office2019Black"), QStringLiteral("Office2019Colorful"),
        QStringLiteral("Office2019DarkGray"), QStringLiteral("Office2019White"), QStringLiteral("Pumpkin"),
        QStringLiteral("Seven"), QStringLiteral("SevenClassic"), QStringLiteral("Sharp"),
        QStringLiteral("SharpPlus"), QStringLiteral("Silver"), QStringLiteral("Springtime"),
        QStringLiteral("Stardust"), QStringLiteral("Summer2008"), QStringLiteral("TheAsphaltWorld"),
        QStringLiteral("TheBezier"), QStringLiteral("Valentine"), QStringLiteral("VisualStudio2013Blue"),
        QStringLiteral("VisualStudio2013Dark"), QStringLiteral("VisualStudio2013Light"), QStringLiteral("VS2010"),
        QStringLiteral("Whiteprint"), QStringLiteral("Xmas2008Blue")};
    return names;
}

QString Name(int index)
{
    // The range is tested against Count, not against the list's size, so the two must change
    // together.
    return index >= 0 && index < Count ? Names()[index] : QString();
}
} // namespace Skins

// ------------------------------------------------------------ TSkinGallery

TSkinGallery::TSkinGallery(QWidget *parent) : QToolButton(parent)
{
    FMenu = new QMenu(this);
    FExclusive = new QActionGroup(this);
    // Checking one item unchecks the one checked before it, across all groups.
    FExclusive->setExclusive(true);
    setMenu(FMenu);
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

// The items are children of the gallery, not of the menu, so clearing the menu alone would leave
// them alive; they are deleted here first. The headings belong to the menu and go with its
// clear(). Item pointers handed out earlier are invalid afterwards.
void TSkinGallery::Clear()
{
    for (const Group &g : FGroups)
        for (QAction *a : g.items) {
            FExclusive->removeAction(a);
            delete a;
        }
    FGroups.clear();
    FMenu->clear();
    FSelected = nullptr;
}

int TSkinGallery::AddGroup(const QString &caption)
{
    // A heading of its own: menu sections show their text only under some
    // styles, and under a skin's style sheet not at all.
    auto *heading = new QWidgetAction(FMenu);
    auto *label = new QLabel(caption);
    label->setObjectName(QStringLiteral("skinGalleryHeading"));
    // Keeps a caption with markup characters from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setContentsMargins(8, 4, 8, 2);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    // The action takes ownership of the label.
    heading->setDefaultWidget(label);
    heading->setText(caption);
    FMenu->addAction(heading);
    FGroups.append({caption, {}, heading});
    return static_cast<int>(FGroups.size()) - 1;
}

// The group must be a number AddGroup returned. With two groups, an item for group 0 goes in
// before the heading of group 1; for the last group there is no next heading, and inserting before
// null appends to the menu. The gallery is the item's parent, which is how SkinGalleryItemClick
// finds its way back.
QAction *TSkinGallery::AddItem(int group, const QString &caption, int tag, int imageIndex)
{
    auto *item = new QAction(caption, this);
    item->setData(tag);
    item->setProperty("imageIndex", imageIndex);
    item->setCheckable(true);
    FExclusive->addAction(item);
    // Items are appended at the end of their group, before the next heading.
    QAction *before = group + 1 < FGroups.size() ? FGroups.at(group + 1).heading : nullptr;
    FMenu->insertAction(before, item);
    FGroups[group].items.append(item);
    connect(item, &QAction::triggered, this, [this, item] { emit itemClicked(item); });
    return item;
}

// setChecked emits toggled but not triggered, so itemClicked stays silent. The button takes the
// item's large picture where it has one, otherwise the menu's. Null only clears the selection; the
// button keeps its text and picture.
void TSkinGallery::SetSelectedItem(QAction *item)
{
    FSelected = item;
    if (item) {
        item->setChecked(true);
        setText(item->text());
        setIcon(item->property("largeIcon").value<QIcon>().isNull() ? item->icon()
                                                                    : item->property("largeIcon").value<QIcon>());
    }
}

// --------------------------------------------------------- TSkinController

TSkinController::TSkinController(QObject *parent) : QObject(parent) {}

void TSkinController::LoadSkinFromResourceDLL(const QString &Name)
{
    if (Name.isEmpty())
        return;
    // A bare file name is looked up in the program folder, an absolute path is taken as it is.
    const QString dll = QFileInfo(DLLName).isAbsolute() ? DLLName : FileResolver::inProgramFolder(DLLName);
    TDLLHelper helper(dll);
    if (!helper.BundleExists())
        return;
    // The helper releases the bundle also when the skin is missing.
    const QString sheet = helper.LoadSkinStyleSheet(Name);
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        app->setStyleSheet(sheet);
    // Reached only when the sheet was loaded: after an exception the former sheet and the former
    // name both stay in force.
    FCurrentSkin = Name;
}

void TSkinController::SetSkin(const QString &Name)
{
    LoadSkinFromResourceDLL(Name);
}

// Goes through the virtual SetSkin, so an override also sees the skins chosen in the gallery.
void TSkinController::ApplySkin(int index)
{
    if (index < 0 || index >= Skins::Count)
        return;
    SetSkin(Skins::Name(index));
}

void TSkinController::FillSkinGallery(TSkinGallery *gallery, const TImageList *small, const TImageList *large)
{
    gallery->Clear();
    const int colours = gallery->AddGroup(QStringLiteral("Renkler"));
    const int office = gallery->AddGroup(QStringLiteral("Microsoft Ofis Renkleri"));
    for (int i = 0; i < Skins::Count; ++i) {
        // 21 is Office2007Black and 37 is Office2019White; the Office names lie between them
        // without a gap.
        const int group = (i >= 21 && i <= 37) ? office : colours;
        QAction *item = gallery->AddItem(group, Skins::Name(i), i, i);
        // A list may be missing or shorter than the skins; those items then have no picture.
        if (small && i < small->Count())
            item->setIcon(QIcon(small->Image(i)));
        if (large && i < large->Count())
            item->setProperty("largeIcon", QIcon(large->Image(i)));
    }
    // Connected once per gallery: refilling keeps one handler.
    if (!gallery->property("kvSkinHandler").toBool()) {
        connect(gallery, &TSkinGallery::itemClicked, this, &TSkinController::SkinGalleryItemClick);
        gallery->setProperty("kvSkinHandler", true);
    }
}

// 0 is also the tag of the first skin, so an unknown name leads to "Basic" in a gallery filled by
// FillSkinGallery.
int TSkinController::FindSkinTag(const TSkinGallery *gallery, const QString &name)
{
    for (int g = 0; g < gallery->GroupCount(); ++g)
        for (QAction *item : gallery->GroupItems(g))
            if (item->text().compare(name, Qt::CaseInsensitive) == 0)
                return item->data().toInt();
    return 0;
}

// Works on the tag, not the name: for an unknown name the item with tag 0 is selected, applied and
// kept in the settings. Applies the item directly, without emitting itemClicked.
int TSkinController::SelectSkinGalleryItem(TSkinGallery *gallery, const QString &name)
{
    const int tag = FindSkinTag(gallery, name);
    for (int g = 0; g < gallery->GroupCount(); ++g) {
        for (QAction *item : gallery->GroupItems(g)) {
            if (item->data().toInt() != tag)
                continue;
            gallery->SetSelectedItem(item);
            try {
                applyItem(item);
            } catch (const KvError &e) {
                // A skin missing from the bundle must not stop every start.
                LogFile::diagnostic(QStringLiteral("Tema yüklenemedi, varsayılan görünüm kullanılıyor: %1")
                                        .arg(e.message()));
                if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
                    app->setStyleSheet(QString());
                // Only the look is reset; the item stays selected and its name stays in the
                // settings.
                FCurrentSkin.clear();
            }
            return tag;
        }
    }
    return tag;
}

// The name is stored before the skin is loaded, so it is kept even when loading throws.
void TSkinController::applyItem(QAction *item)
{
    if (Options)
        Options->setSkinName(item->text());
    ApplySkin(item->data().toInt());
}

// The item is marked before its skin is loaded. When that fails, the error box appears and the
// previous style sheet stays, unlike at start-up.
void TSkinController::SkinGalleryItemClick(QAction *item)
{
    if (auto *gallery = qobject_cast<TSkinGallery *>(item->parent()))
        gallery->SetSelectedItem(item);
    try {
        applyItem(item);
    } catch (const KvError &e) {
        MessageSink::current().Error(Window, e.message());
    }
}
