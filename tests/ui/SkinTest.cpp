#include "AppOptions.h"
#include "DLLHelper.h"
#include "DrawnTexts.h"
#include "ImageList.h"
#include "KvError.h"
#include "LogFile.h"
#include "MessageSink.h"
#include "Skins.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QWidgetAction>

namespace {
QString skinSheet(const QString &bundleFile, const QString &skin)
{
    TDLLHelper helper(bundleFile);
    return helper.LoadSkinStyleSheet(skin);
}

// A program folder holding the small test bundle as "KORVANE.RCC".
struct BundleFolder {
    TempProgramFolder home;
    QString dll;
    explicit BundleFolder(const char *bundle = KV_TEST_BUNDLE)
    {
        EXPECT_TRUE(QFile::copy(QString::fromUtf8(bundle), home.file(QStringLiteral("KORVANE.RCC"))));
        dll = home.file(QStringLiteral("Korvane.DLL"));
    }
};
} // namespace

TEST(Skins, FixedNamesAndNumbers)
{
    const QStringList &names = Skins::Names();
    ASSERT_EQ(names.size(), 56);
    EXPECT_EQ(Skins::Name(0), QStringLiteral("Basic"));
    EXPECT_EQ(Skins::Name(13), QStringLiteral("iMaginary"));
    EXPECT_EQ(Skins::Name(21), QStringLiteral("Office2007Black"));
    EXPECT_EQ(Skins::Name(34), QStringLiteral("Office2019Black"));
    EXPECT_EQ(Skins::Name(37), QStringLiteral("Office2019White"));
    EXPECT_EQ(Skins::Name(38), QStringLiteral("Pumpkin"));
    EXPECT_EQ(Skins::Name(53), QStringLiteral("VS2010"));
    EXPECT_EQ(Skins::Name(55), QStringLiteral("Xmas2008Blue"));
    EXPECT_EQ(Skins::Name(56), QString());
    EXPECT_EQ(Skins::Name(-1), QString());
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 56);
}

TEST(Skins, GalleryHasTwoGroupsInIndexOrder)
{
    TSkinGallery gallery;
    TSkinController skins;
    TImageList small(QSize(16, 16));
    QPixmap p(16, 16);
    p.fill(Qt::red);
    small.Add(p);
    skins.FillSkinGallery(&gallery, &small, nullptr);
    skins.FillSkinGallery(&gallery, &small, nullptr); // refilling starts again
    ASSERT_EQ(gallery.GroupCount(), 2);
    EXPECT_EQ(gallery.GroupCaption(0), QStringLiteral("Renkler"));
    EXPECT_EQ(gallery.GroupCaption(1), QStringLiteral("Microsoft Ofis Renkleri"));
    QList<int> colours, office;
    for (QAction *a : gallery.GroupItems(0))
        colours << a->data().toInt();
    for (QAction *a : gallery.GroupItems(1))
        office << a->data().toInt();
    QList<int> expectColours, expectOffice;
    for (int i = 0; i < 56; ++i)
        (i >= 21 && i <= 37 ? expectOffice : expectColours) << i;
    EXPECT_EQ(colours, expectColours);
    EXPECT_EQ(office, expectOffice);
    EXPECT_EQ(gallery.GroupItems(1).first()->text(), QStringLiteral("Office2007Black"));
    EXPECT_EQ(gallery.GroupItems(0).first()->property("imageIndex").toInt(), 0);
    EXPECT_FALSE(gallery.GroupItems(0).first()->icon().isNull()) << "image 0 of the small list";
    EXPECT_TRUE(gallery.GroupItems(0)[1]->icon().isNull()) << "no image 1 in the small list";

    // The menu shows each group's header before its items.
    const QList<QAction *> menu = gallery.Menu()->actions();
    ASSERT_EQ(menu.size(), 58);
    ASSERT_NE(qobject_cast<QWidgetAction *>(menu[0]), nullptr) << "a heading, not an item";
    EXPECT_EQ(menu[0]->text(), QStringLiteral("Renkler"));
    EXPECT_EQ(menu[1]->text(), QStringLiteral("Basic"));
    EXPECT_EQ(menu[39]->text(), QStringLiteral("Xmas2008Blue"));
    EXPECT_EQ(menu[40]->text(), QStringLiteral("Microsoft Ofis Renkleri"));
    EXPECT_EQ(menu[41]->text(), QStringLiteral("Office2007Black"));
}

TEST(Skins, SavedNameSelectsWithoutRegardToCase)
{
    KeptSkin kept;
    BundleFolder bundle;
    TAppOptions options(scIniFile);
    TSkinGallery gallery;
    TSkinController skins;
    skins.DLLName = bundle.dll;
    skins.Options = &options;
    skins.FillSkinGallery(&gallery, nullptr, nullptr);

    EXPECT_EQ(TSkinController::FindSkinTag(&gallery, QStringLiteral("office2019black")), 34);
    EXPECT_EQ(skins.SelectSkinGalleryItem(&gallery, QStringLiteral("office2019black")), 34);
    EXPECT_EQ(options.SkinName(), QStringLiteral("Office2019Black"));
    EXPECT_EQ(gallery.SelectedItem()->text(), QStringLiteral("Office2019Black"));
    EXPECT_EQ(skins.CurrentSkin(), QStringLiteral("Office2019Black"));
    EXPECT_EQ(qApp->styleSheet(), skinSheet(bundle.dll, QStringLiteral("Office2019Black")));
    EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("Office2019Black")));

    // A name no item carries selects and applies "Basic".
    EXPECT_EQ(TSkinController::FindSkinTag(&gallery, QStringLiteral("userSkin")), 0);
    EXPECT_EQ(skins.SelectSkinGalleryItem(&gallery, QStringLiteral("userSkin")), 0);
    EXPECT_EQ(options.SkinName(), QStringLiteral("Basic"));
    EXPECT_EQ(gallery.SelectedItem()->text(), QStringLiteral("Basic"));
    EXPECT_EQ(qApp->styleSheet(), skinSheet(bundle.dll, QStringLiteral("Basic")));
}

TEST(Skins, MissingSkinAtStartUpFallsBackWithALogLine)
{
    KeptSkin kept;
    BundleFolder bundle;
    RecordedDiagnostics log;
    RecordingMessages messages;
    TSkinGallery gallery;
    TSkinController skins;
    skins.DLLName = bundle.dll;
    skins.FillSkinGallery(&gallery, nullptr, nullptr);
    qApp->setStyleSheet(QStringLiteral("QWidget { color: red; }"));
    EXPECT_EQ(skins.SelectSkinGalleryItem(&gallery, QStringLiteral("Pumpkin")), 38);
    EXPECT_EQ(qApp->styleSheet(), QString()) << "the default look";
    EXPECT_TRUE(messages.sink.messages.isEmpty()) << "no error box at start-up";
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines[0].contains(QStringLiteral("PUMPKIN"))) << log.lines[0];

    // The user's own click shows the error.
    gallery.GroupItems(0)[1]->trigger(); // "Black" is not in the test bundle
    ASSERT_EQ(messages.sink.errors.size(), 1);
    EXPECT_TRUE(messages.sink.errors[0].contains(QStringLiteral("BLACK")));
    // A skin that exists, clicked, applies.
    gallery.GroupItems(1)[34 - 21]->trigger();
    EXPECT_EQ(skins.CurrentSkin(), QStringLiteral("Office2019Black"));
    EXPECT_EQ(gallery.SelectedItem()->text(), QStringLiteral("Office2019Black"));
}

TEST(Skins, MissingBundleLoadsNothingAndReportsNothing)
{
    KeptSkin kept;
    TempProgramFolder home;
    RecordingMessages messages;
    TSkinController skins;
    skins.DLLName = home.file(QStringLiteral("Korvane.DLL"));
    qApp->setStyleSheet(QString());
    skins.SetSkin(QStringLiteral("Office2019Black"));
    skins.ApplySkin(56);
    EXPECT_EQ(qApp->styleSheet(), QString());
    EXPECT_TRUE(messages.sink.messages.isEmpty());

    TDLLHelper helper(skins.DLLName);
    EXPECT_FALSE(helper.LoadDLL());
    TImageList list(QSize(16, 16));
    list.Add(QPixmap(16, 16));
    helper.LoadImageListFromIcon(list, QStringLiteral("TBSMALL"));
    EXPECT_EQ(list.Count(), 1) << "the list keeps what it had";
}

TEST(Skins, IconGroupStopsAtTheFirstGap)
{
    BundleFolder bundle;
    TDLLHelper helper(bundle.dll);
    EXPECT_EQ(TDLLHelper::BundlePath(bundle.dll), bundle.home.file(QStringLiteral("KORVANE.RCC")));
    TImageList list(QSize(16, 16));
    list.Add(QPixmap(16, 16));
    helper.LoadImageListFromIcon(list, QStringLiteral("GAP"));
    EXPECT_TRUE(helper.Loaded());
    EXPECT_EQ(list.Count(), 3) << "icons 0, 1, 2 and 4: the gap at 3 ends the group";
    helper.LoadImageListFromIcon(list, QStringLiteral("NOSUCHGROUP"));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_THROW(helper.LoadSkinStyleSheet(QStringLiteral("Seven")), KvIOError);
    helper.UnLoadDLL();
    EXPECT_FALSE(helper.Loaded());
}

TEST(Skins, ProgramBundleHoldsEverySkinAndIconGroup)
{
    BundleFolder bundle(KV_PROGRAM_BUNDLE);
    TDLLHelper helper(bundle.dll);
    for (const QString &name : Skins::Names())
        EXPECT_NO_THROW(helper.LoadSkinStyleSheet(name)) << name;
    struct Group {
        const char *name;
        int size, minimum;
    };
    for (const Group &g : {Group{"SKIN16", 16, 56}, Group{"SKIN48", 48, 56}, Group{"TBSMALL", 16, 256},
                           Group{"TBLARGE", 32, 240}, Group{"DBNAVNORMAL", 32, 10}, Group{"DBNAVHOT", 32, 10},
                           Group{"DBNAVDISABLED", 32, 10}}) {
        TImageList list(QSize(g.size, g.size));
        helper.LoadImageListFromIcon(list, QString::fromLatin1(g.name));
        EXPECT_GE(list.Count(), g.minimum) << g.name;
        EXPECT_EQ(list.Image(0).size(), QSize(g.size, g.size)) << g.name;
    }
}
