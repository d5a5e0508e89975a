// The main window: its ribbon and fourteen actions, the values it sets at
// creation, the show sequence with the resource bundle and the saved skin,
// and the region control setting.
#include "BaseDataMod.h"
#include "ColourContrast.h"
#include "DrawnTexts.h"
#include "FileDialogDriver.h"
#include "Main.h"
#include "MessageSink.h"
#include "Ribbon.h"
#include "Skins.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyleOption>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeView>


namespace {
// Puts the resource bundle where the window looks for it, so it has to run before the window is
// shown. The assertion returns only from this helper: on a failed copy the test is marked as
// failed, but the caller carries on without the bundle.
void copyBundle(const TempProgramFolder &home)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(KV_PROGRAM_BUNDLE), home.file(QStringLiteral("Korvane.rcc"))));
}
} // namespace

// The window is neither shown nor given a settings file here, so what is checked is the state the
// constructor leaves: the actions exist, have their pictures and are enabled before any bundle or
// data module is loaded.
TEST(MainWindow, RibbonTabGroupsAndTheFourteenActionsInOrder)
{
    TempProgramFolder home;
    RecordingMessages messages;
    TmainForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("KORVANE"));
    ASSERT_EQ(form.ribbon->Tabs().size(), 1);
    EXPECT_EQ(form.ribbon->Tabs()[0], form.mainRibbonTab);
    EXPECT_EQ(form.mainRibbonTab->objectName(), QStringLiteral("mainRibbonTab"));
    EXPECT_EQ(form.ribbon->tabText(0), QStringLiteral("Korvane"));

    const QList<TRibbonGroup *> groups = form.mainRibbonTab->Groups();
    ASSERT_EQ(groups.size(), 3);
    const struct {
        const char *name, *caption, *bar;
    } groupTable[] = {{"barManagerBar1", "Yardımcı İşlemler", "Yardımcı İşlemler"},
                      {"barPrim", "Prim", "Özel 1"},
                      {"barManagerBar2", "Seçenekler", "Seçenekler"}};
    // The caption on the ribbon and the caption of the bar behind it are separate values. They
    // agree for the first and third group, but the second is "Prim" on the ribbon and "Özel 1" as
    // a bar.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(groups[i]->objectName(), QString::fromUtf8(groupTable[i].name));
        EXPECT_EQ(groups[i]->Caption(), QString::fromUtf8(groupTable[i].caption));
        EXPECT_EQ(groups[i]->BarCaption(), QString::fromUtf8(groupTable[i].bar));
    }
    // The third group holds the skin gallery as a child widget, not as an action, which is why its
    // action list is empty.
    EXPECT_EQ(form.bnSkins->parentWidget(), form.barManagerBar2);
    EXPECT_TRUE(form.barManagerBar2->Actions().isEmpty());

    // The rows stand in the order of Actions(): the twelve of the first bar, then the two of the
    // bonus bar. beginGroup marks an action with a separator before it, and image is its index in
    // the large picture list.
    const struct {
        const char *name, *caption;
        int image;
        bool beginGroup;
        TRibbonGroup *bar;
    } actions[] = {
        {"cmdAracKapasite", "Plasiyer Yardımcı Bilgiler", 6, false, form.barManagerBar1},
        {"cmdZiyaret", "Ziyaret Notları", 9, false, form.barManagerBar1},
        {"cmdTalep", "Personel Talepler", 3, false, form.barManagerBar1},
        {"cmdGPSData", "GPS Bilgileri", 11, false, form.barManagerBar1},
        {"cmdLog", "İşlemler Geçmişi", 12, false, form.barManagerBar1},
        {"cmdBolgeKontrol", "Bölge Kontrol", 14, true, form.barManagerBar1},
        {"cmdKKKomisyonu", "Kredi Kart Ayarları", 4, true, form.barManagerBar1},
        {"cmdOdemeKomisyon", "Ödeme Komisyonları", 0, false, form.barManagerBar1},
        {"cmdVadeliBorc", "Vadeli Borç Takibi", 15, true, form.barManagerBar1},
        {"cmdFiyatAdi", "Kullanılan Fiyat", 5, false, form.barManagerBar1},
        {"cmdUrunKisitlama", "Ürün Kısıtlamaları", 13, false, form.barManagerBar1},
        {"cmdGenelAyarlar", "Genel Ayarlar", 10, true, form.barManagerBar1},
        {"cmdPrim", "Personel Primleri", 7, false, form.barPrim},
        {"cmdPrimAyar", "Prim Ayarları", 8, true, form.barPrim},
    };
    const QList<QAction *> all = form.Actions();
    ASSERT_EQ(all.size(), 14);
    // The actions are sorted by the bar the table gives them, in the order met. Comparing these
    // lists with the bars' own then checks membership and order at once.
    QList<QAction *> onBar1, onPrim;
    for (int i = 0; i < 14; ++i) {
        const auto &a = actions[i];
        QAction *action = all[i];
        EXPECT_EQ(action->objectName(), QString::fromLatin1(a.name)) << i;
        EXPECT_EQ(action->text(), QString::fromUtf8(a.caption)) << a.name;
        EXPECT_EQ(action->property("ImageIndex").toInt(), a.image) << a.name;
        EXPECT_FALSE(action->icon().isNull()) << a.name;
        EXPECT_EQ(a.bar->BeginsGroup(action), a.beginGroup) << a.name;
        EXPECT_TRUE(action->isVisible()) << a.name;
        EXPECT_TRUE(action->isEnabled()) << a.name;
        (a.bar == form.barPrim ? onPrim : onBar1) << action;
    }
    EXPECT_EQ(form.barManagerBar1->Actions(), onBar1);
    EXPECT_EQ(form.barPrim->Actions(), onPrim);
    // The public members must point at the same objects as the list; the first and the last entry
    // are taken as samples.
    EXPECT_EQ(form.cmdPrimAyar, all[13]);
    EXPECT_EQ(form.cmdAracKapasite, all[0]);
}

// The window is not shown, so these values come from the constructor alone. The message settings
// belong to MessageSink and not to the window, and constructing the window fills them.
TEST(MainWindow, ValuesSetAtCreation)
{
    TempProgramFolder home;
    RecordingMessages messages;
    TmainForm form;
    EXPECT_EQ(form.AppName, QStringLiteral("Telvastra"));
    EXPECT_EQ(form.HelpFileName, QStringLiteral("Telvastra.CHM"));
    EXPECT_EQ(form.GetRegistryRoot(), QStringLiteral("Software\\Korvane\\TELVASTRA"));
    EXPECT_TRUE(form.RegistryFileName().endsWith(QStringLiteral("/Software/Korvane/TELVASTRA.ini")))
        << form.RegistryFileName();
    EXPECT_EQ(form.GetIniFileName(), home.file(QStringLiteral("Korvane.Dat")));
    const MessageSettings &s = MessageSink::settings();
    // Index 145 lies past the sixteen pictures counted below and so has a picture only once the
    // bundle is loaded. The error index 1 lies within the sixteen, which gives an error box its
    // picture even before the first showing.
    EXPECT_EQ(s.AskImageIndex, 145) << "the question picture, not the first action's";
    EXPECT_EQ(s.ErrorImageIndex, 1);
    EXPECT_EQ(s.WebImageIndex, 0);
    EXPECT_EQ(s.InfoImageIndex, 65);
    EXPECT_EQ(form.tbLarge.Count(), 16) << "the action pictures the window holds itself";
    for (int i = 0; i < 16; ++i)
        EXPECT_FALSE(form.tbLarge.Image(i).isNull()) << i;
    EXPECT_EQ(form.DataMod(), nullptr) << "the data module comes with the first showing";
}

// Construction and showing are checked apart, because showing changes what construction set. The
// skin keeper is declared first and is therefore destroyed last, after the window and the program
// folder.
TEST(MainWindow, ShowSequenceLoadsTheBundleAndTheSavedSkin)
{
    KeptSkin kept;
    TempProgramFolder home;
    copyBundle(home);
    // The name is taken from the skin table, so the saved setting is sure to name an existing
    // skin.
    const QString skin = Skins::Name(3);
    home.write(QStringLiteral("Korvane.Dat"), "[GENEL]\nSKIN=" + skin.toUtf8() + "\nRAPORDIZINI=/baska\n");
    RecordingMessages messages;
    TmainForm form;
    // Before the first showing the report folder is the one from the settings. Showing the window
    // replaces it with the Reports folder under the program folder, as checked further down.
    EXPECT_EQ(form.ReportsDir, QStringLiteral("/baska"));
    form.show();
    QApplication::processEvents();
    ASSERT_NE(form.DataMod(), nullptr);
    EXPECT_TRUE(qobject_cast<TDataMod *>(form.DataMod()));
    // The window is the Qt parent of the data module and therefore deletes it.
    EXPECT_EQ(form.DataMod()->parent(), &form);
    EXPECT_EQ(form.ReportsDir, home.file(QStringLiteral("Reports")));
    EXPECT_EQ(form.DLLName, QStringLiteral("Korvane.DLL"));
    // A bare report name is looked for in the window's report folder, not in the program folder.
    home.write(QStringLiteral("Reports/Satis.FR3"), "<rapor/>");
    // A decoy with a matching name in the program folder: finding this one would mean that the
    // wrong folder was searched.
    home.write(QStringLiteral("satis.fr3"), "<rapor/>");
    // The search ignores case and returns the name as it stands on disk: "satis" gives
    // "Satis.FR3". For "yok", which does not exist, the result is still a full path in the report
    // folder, with ".fr3" added.
    EXPECT_EQ(form.DataMod()->ReportFileName(QStringLiteral("satis")), home.file(QStringLiteral("Reports/Satis.FR3")));
    EXPECT_EQ(form.DataMod()->ReportFileName(QStringLiteral("yok")), home.file(QStringLiteral("Reports/yok.fr3")));

    // The large list starts with 16 pictures and the bundle adds 240, which makes 256. The small
    // list starts empty and gets all of its 256 from the bundle, so an index means the same
    // picture place in both.
    EXPECT_EQ(form.tbLarge.Count(), 256) << "the bundle's pictures follow the window's own sixteen";
    EXPECT_EQ(form.tbSmall.Count(), 256);
    // The last picture of one list and the first of the other are sampled, which also shows that
    // the lists are filled up to their ends.
    EXPECT_EQ(form.tbLarge.Image(255).size(), QSize(32, 32));
    EXPECT_EQ(form.tbSmall.Image(0).size(), QSize(16, 16));
    // The skin lists hold one picture for each skin, so adding a skin also needs a picture in both
    // sizes.
    EXPECT_EQ(form.Skinimg16.Count(), Skins::Count);
    EXPECT_EQ(form.Skinimg48.Count(), Skins::Count);
    EXPECT_EQ(form.Skinimg48.Size(), QSize(48, 48));
    for (const TImageList *l : {&form.DBNavNormal, &form.DBNAVHot, &form.DBNavDisabled})
        EXPECT_EQ(l->Count(), 10);
    // These pointers must refer to the window's own lists and not to copies, so that pictures
    // loaded later are seen through them too.
    EXPECT_EQ(form.MainImages16, &form.tbSmall);
    EXPECT_EQ(form.MainImages32, &form.tbLarge);
    EXPECT_EQ(form.DBNavigatorImageListNormal32, &form.DBNavNormal);
    EXPECT_EQ(form.DBNavigatorImageListHot32, &form.DBNAVHot);
    EXPECT_EQ(form.DBNavigatorImageListDisabled32, &form.DBNavDisabled);

    // The saved skin must arrive in two places, the item selected in the gallery and the
    // controller that applies it.
    ASSERT_NE(form.bnSkins->SelectedItem(), nullptr);
    EXPECT_EQ(form.bnSkins->SelectedItem()->text(), skin);
    EXPECT_EQ(form.cxSkin->CurrentSkin(), skin);
    EXPECT_TRUE(messages.sink.messages.isEmpty());
    // Closing the window asks a question, and this queues the answer that lets it close. The check
    // for no messages comes first, because it is about the showing only.
    messages.sink.answers = {1};
    EXPECT_TRUE(form.close());
}

// A missing bundle is tolerated in silence. The large list keeps the window's own sixteen
// pictures, the other lists stay empty, and no message is raised.
TEST(MainWindow, WithoutTheBundleTheListsStayShortAndNothingIsShown)
{
    TempProgramFolder home;
    RecordingMessages messages;
    TmainForm form;
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(form.tbLarge.Count(), 16);
    EXPECT_EQ(form.tbSmall.Count(), 0);
    EXPECT_EQ(form.Skinimg16.Count(), 0);
    EXPECT_TRUE(messages.sink.messages.isEmpty());
    messages.sink.answers = {1};
    EXPECT_TRUE(form.close());
}

// Only the value 1 turns the control on: a missing entry, 0, 2 and a word all leave it off. The
// last case also shows that section and key are found whatever their case.
TEST(MainWindow, RegionControlOnlyWithTheSetting)
{
    const struct {
        const char *settings;
        bool enabled;
    } cases[] = {{"", false},
                 {"[GENEL]\nBOLGEKONTROL=0\n", false},
                 {"[GENEL]\nBOLGEKONTROL=2\n", false},
                 {"[GENEL]\nBOLGEKONTROL=evet\n", false},
                 {"[genel]\nbolgekontrol=1\n", true}};
    for (const auto &c : cases) {
        TempProgramFolder home;
        home.write(QStringLiteral("Korvane.Dat"), c.settings);
        RecordingMessages messages;
        TmainForm form;
        EXPECT_EQ(form.BolgeKontrolEnabled(), c.enabled) << c.settings;
        // Only the disabled cases are executed. With the setting on, the call would open the form,
        // and no answer is prepared here to close it.
        if (!c.enabled) {
            const int windows = QApplication::topLevelWidgets().size();
            // Called directly and not through the action, so the method itself has to respect the
            // setting. The number of top-level widgets, taken before and again after the events
            // have run, shows that no window was opened, not even a delayed one.
            form.cmdBolgeKontrolExecute();
            QApplication::processEvents();
            EXPECT_TRUE(messages.sink.messages.isEmpty()) << c.settings;
            EXPECT_EQ(QApplication::topLevelWidgets().size(), windows) << c.settings;
        }
    }
}


TEST(MainWindow, EveryGlyphTheMessageBoxesAskForExists)
{
    KeptSkin kept;
    TempProgramFolder home;
    copyBundle(home);
    RecordingMessages messages;
    TmainForm form;
    const MessageSettings &s = MessageSink::settings();
    // The message boxes draw from the window's own list. This is fatal because the pointer is used
    // in the checks that follow.
    ASSERT_EQ(s.LargeImages, &form.tbLarge);
    // A start-up error box opens before the window has loaded the bundle.
    EXPECT_FALSE(s.LargeImages->Image(s.ErrorImageIndex).isNull()) << "error glyph at creation";
    form.show();
    QApplication::processEvents();
    for (const int index : {s.AskImageIndex, s.ErrorImageIndex, s.InfoImageIndex})
        EXPECT_FALSE(s.LargeImages->Image(index).isNull()) << index;
    // The web picture is taken from the small list, which is empty until the bundle is loaded, so
    // it can only be checked after the showing.
    EXPECT_FALSE(s.SmallImages->Image(s.WebImageIndex).isNull()) << "web";
    // The error box shows the error picture and the information box the
    // information picture: the same icons as the base window's own indices.
    EXPECT_EQ(s.LargeImages->Image(s.ErrorImageIndex).toImage(), s.LargeImages->Image(144).toImage());
    // Different indices may hold the same picture: 65 equals 2 here, as 1 equals 144 above. The
    // pictures are turned into QImage because its comparison looks at the pixels.
    EXPECT_EQ(s.LargeImages->Image(s.InfoImageIndex).toImage(), s.LargeImages->Image(2).toImage());
    // A question (the quit question, the designer's save question) shows the
    // question picture, never an action's picture such as the calculator of
    // "Ödeme Komisyonları".
    EXPECT_EQ(s.LargeImages->Image(s.AskImageIndex).toImage(), s.LargeImages->Image(145).toImage());
    // The question picture is compared with the picture of each action by content, since a
    // different index alone would not rule out the same picture.
    for (QAction *a : form.Actions())
        EXPECT_NE(s.LargeImages->Image(s.AskImageIndex).toImage(),
                  form.tbLarge.Image(a->property("ImageIndex").toInt()).toImage())
            << a->objectName().toStdString();
}

namespace {
// The controls the forms use, each with what a user must see of it. The
// subclasses open the style options the controls draw with.
struct CheckBox : QCheckBox {
    using QCheckBox::QCheckBox;
    using QCheckBox::initStyleOption;
};
struct RadioButton : QRadioButton {
    using QRadioButton::QRadioButton;
    using QRadioButton::initStyleOption;
};
struct SpinBox : QSpinBox {
    using QSpinBox::initStyleOption;
};
struct DoubleSpinBox : QDoubleSpinBox {
    using QDoubleSpinBox::initStyleOption;
};
struct ComboBox : QComboBox {
    using QComboBox::initStyleOption;
};

// A panel with one sample of each control and state, drawn together so that one grab yields them
// all. The helpers below the constructor give the place of a mark in the panel's coordinates,
// which are also the coordinates of the grabbed picture.
struct ControlPanel : QWidget {
    CheckBox *unchecked = new CheckBox(QStringLiteral("Kapalı kutu"), this);
    CheckBox *checked = new CheckBox(QStringLiteral("Açık kutu"), this);
    CheckBox *disabled = new CheckBox(QStringLiteral("Pasif kutu"), this);
    RadioButton *free = new RadioButton(QStringLiteral("Seçilmemiş"), this);
    RadioButton *chosen = new RadioButton(QStringLiteral("Seçili"), this);
    // These three are made without a parent; adding them to the layout hands them to the panel,
    // which then owns them.
    SpinBox *spin = new SpinBox;
    DoubleSpinBox *number = new DoubleSpinBox;
    ComboBox *combo = new ComboBox;
    QTableWidget *grid = new QTableWidget(2, 1, this);

    ControlPanel()
    {
        auto *layout = new QGridLayout(this);
        checked->setChecked(true);
        disabled->setEnabled(false);
        chosen->setChecked(true);
        // Neither value is at the end of its range. At the minimum the style would draw the down
        // button as disabled, and its arrow would be paler than the limit for enabled controls.
        spin->setValue(7);
        number->setValue(2.5);
        combo->addItems({QStringLiteral("Kullanılmıyor"), QStringLiteral("Başlar")});
        // Setting a check state is what makes the cell draw a check box. Row 0 stays unchecked and
        // row 1 is checked, and the list of marks relies on that order.
        for (int r = 0; r < 2; ++r) {
            auto *item = new QTableWidgetItem(QStringLiteral("Satır %1").arg(r + 1));
            item->setCheckState(r == 0 ? Qt::Unchecked : Qt::Checked);
            grid->setItem(r, 0, item);
        }
        layout->addWidget(unchecked, 0, 0);
        layout->addWidget(checked, 0, 1);
        layout->addWidget(disabled, 0, 2);
        layout->addWidget(free, 1, 0);
        layout->addWidget(chosen, 1, 1);
        layout->addWidget(spin, 2, 0);
        layout->addWidget(number, 2, 1);
        layout->addWidget(combo, 2, 2);
        layout->addWidget(grid, 3, 0, 1, 3);
        resize(520, 260);
    }
    // Moves a rectangle from a child's coordinates to the panel's and keeps its size: for a child
    // at (100, 40), a mark at (3, 4) lies at (103, 44). The result is used as pixel positions, so
    // the picture must have one pixel for each logical unit.
    QRect in(const QWidget *w, const QRect &r) const { return QRect(w->mapTo(this, r.topLeft()), r.size()); }
    // Asks the style where it draws the box or dot, with the same option the button paints with,
    // so the place follows the current skin. The button must be one of the two subclasses above:
    // whatever is not a CheckBox is treated as a RadioButton.
    QRect indicator(QAbstractButton *b, QStyle::SubElement e) const
    {
        QStyleOptionButton o;
        if (auto *c = dynamic_cast<CheckBox *>(b))
            c->initStyleOption(&o);
        else
            static_cast<RadioButton *>(b)->initStyleOption(&o);
        return in(b, b->style()->subElementRect(e, &o, b));
    }
    // A template because the two spin boxes share no base class that offers initStyleOption
    // publicly.
    template <class Spin>
    QRect spinButton(Spin *s, QStyle::SubControl c) const
    {
        QStyleOptionSpinBox o;
        s->initStyleOption(&o);
        return in(s, s->style()->subControlRect(QStyle::CC_SpinBox, &o, c, s));
    }
    QRect comboArrow() const
    {
        QStyleOptionComboBox o;
        combo->initStyleOption(&o);
        return in(combo, combo->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxArrow, combo));
    }
    // Takes a square as high as the row at the left edge of the cell, where the check box is
    // drawn: a row 30 pixels high gives 30 by 30. visualRect counts from the viewport and not from
    // the grid's frame, so the viewport is the widget to map from.
    QRect gridCheck(int row) const
    {
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        return in(grid->viewport(), QRect(cell.left(), cell.top(), cell.height(), cell.height()));
    }
};

// How far the mark in `rect` stands out from what it stands on: the highest
// contrast of one of its pixels with the colour around it.
double markContrast(const QImage &image, const QRect &rect, const QColor &ground)
{
    // Starting at 1 means that an empty rectangle, or one outside the picture, yields 1 and misses
    // each limit used in this file, the lowest of which is 1.3.
    double best = 1;
    const QRect r = rect.intersected(image.rect());
    // The bounds are inclusive because QRect's bottom and right are the last row and column inside
    // it.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            best = qMax(best, ColourContrast::ratio(QColor::fromRgb(image.pixel(x, y)), ground));
    return best;
}

// The highest contrast between the same pixels of two pictures of a mark:
// a check mark or a dot that is drawn shows here.
double markDifference(const QImage &image, const QRect &a, const QRect &b)
{
    // Pixels are paired by their offset from each rectangle's corner, over the size the two have
    // in common. Nothing is clipped to the picture here, so both rectangles must lie inside it.
    double best = 1;
    for (int y = 0; y < qMin(a.height(), b.height()); ++y)
        for (int x = 0; x < qMin(a.width(), b.width()); ++x)
            best = qMax(best, ColourContrast::ratio(QColor::fromRgb(image.pixel(a.left() + x, a.top() + y)),
                                                    QColor::fromRgb(image.pixel(b.left() + x, b.top() + y))));
    return best;
}

// Every text of the panel whole and readable, every box, mark and arrow seen.
void expectControlsSeen(ControlPanel &panel, const QList<TextRecorder::Drawn> &drawn, const QString &skin)
{
    // Grabbing paints the panel again, and the recorder adds those texts to the list that drawn
    // refers to. It therefore has to happen before the loop starts, as the list must not grow
    // while it is walked.
    const QImage image = panel.grab().toImage();
    QStringList texts;
    for (const TextRecorder::Drawn &d : drawn) {
        if (d.text.trimmed().isEmpty())
            continue;
        texts << d.text;
        // The character is the ellipsis that Qt puts in place of the part it leaves out.
        EXPECT_FALSE(d.text.contains(QChar(0x2026))) << skin << ": " << d.text;
        // One pixel is allowed for rounding: in a place 80 pixels wide a text of 81 passes and one
        // of 82 is reported as cut.
        EXPECT_LE(d.width, d.rect.width() + 1) << skin << ": " << d.text << " is cut";
        // The background is the most common colour behind the text. Disabled texts may be paler
        // and need only 3.0 instead of 4.5.
        EXPECT_GE(ColourContrast::ratio(d.colour, dominantColour(image, d.rect)), d.enabled ? 4.5 : 3.0)
            << skin << ": " << d.text << " in " << d.colour.name();
    }
    // The loop above judges only what was drawn, so a text missing altogether would slip through
    // it. Of the combo box only the current item is expected, since the list is closed.
    for (const char *t : {"Kapalı kutu", "Açık kutu", "Pasif kutu", "Seçilmemiş", "Seçili", "Kullanılmıyor"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << skin << ": " << t << " in " << texts.join(u'|');

    // The order matters, because the comparisons at the end pick their pairs by position: 0 and 1
    // are the boxes, 3 and 4 the radio buttons, 10 and 11 the grid cells. The last member is the
    // widget whose colour the mark must stand out from.
    const struct {
        const char *what;
        QRect mark;
        QWidget *on;
    } marks[] = {
        {"unchecked box", panel.indicator(panel.unchecked, QStyle::SE_CheckBoxIndicator), panel.unchecked},
        {"checked box", panel.indicator(panel.checked, QStyle::SE_CheckBoxIndicator), panel.checked},
        {"disabled box", panel.indicator(panel.disabled, QStyle::SE_CheckBoxIndicator), panel.disabled},
        {"free radio", panel.indicator(panel.free, QStyle::SE_RadioButtonIndicator), panel.free},
        {"chosen radio", panel.indicator(panel.chosen, QStyle::SE_RadioButtonIndicator), panel.chosen},
        {"spin up", panel.spinButton(panel.spin, QStyle::SC_SpinBoxUp), panel.spin},
        {"spin down", panel.spinButton(panel.spin, QStyle::SC_SpinBoxDown), panel.spin},
        {"number up", panel.spinButton(panel.number, QStyle::SC_SpinBoxUp), panel.number},
        {"number down", panel.spinButton(panel.number, QStyle::SC_SpinBoxDown), panel.number},
        {"drop-down arrow", panel.comboArrow(), panel.combo},
        {"unchecked cell", panel.gridCheck(0), panel.grid->viewport()},
        {"checked cell", panel.gridCheck(1), panel.grid->viewport()},
    };
    for (const auto &m : marks) {
        // The ground is the most common colour of the whole control, not of the mark's own place,
        // where a filled box could itself be the most common colour.
        const QColor ground = dominantColour(image, panel.in(m.on, m.on->rect()));
        const double seen = markContrast(image, m.mark, ground);
        EXPECT_GE(seen, m.on->isEnabled() ? 3.0 : 2.0) << skin << ": " << m.what << " " << seen;
    }
    // Checked and unchecked differ by a mark that reads.
    EXPECT_GE(markDifference(image, marks[1].mark, marks[0].mark), 3.0) << skin << ": the check mark";
    EXPECT_GE(markDifference(image, marks[4].mark, marks[3].mark), 3.0) << skin << ": the radio dot";
    EXPECT_GE(markDifference(image, marks[11].mark, marks[10].mark), 3.0) << skin << ": the cell's check mark";
}
} // namespace

namespace {
// The file dialog's tool buttons: back, forward, up, new folder and the two views.
const char *const kFileDialogButtons[] = {"backButton",      "forwardButton",  "toParentButton",
                                          "newFolderButton", "listModeButton", "detailModeButton"};

// The file dialog with its folder read (`rows` shown with their dates), as the user first sees it.
bool folderShown(QFileDialog *dialog, int rows)
{
    auto *list = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    // The file system model reads a folder in the background, so both the row count and the date
    // of the last row (column 3) are awaited, for up to a minute. The caller must expect at least
    // one row. Without a tree view the result is false at once.
    const bool read = list && QTest::qWaitFor([&] {
        const QModelIndex root = list->rootIndex();
        return list->model()->rowCount(root) == rows
               && !list->model()->index(rows - 1, 3, root).data().toString().isEmpty();
    }, 60000);
    // A short pause after the data has arrived lets the dialog adjust its columns and repaint
    // before it is measured.
    QTest::qWait(50);
    return read;
}
} // namespace

// Under every skin the file dialog shows the pictures of its tool buttons and
// opens wide enough for its columns: every heading and every size, kind and
// date whole, and every column in sight.
TEST(MainWindow, EverySkinShowsTheFileDialogsButtonsAndWholeColumns)
{
    // The skins are applied in turn to a single window, and a new dialog is opened for each. The
    // folder tree is made beforehand and holds exactly one entry on each level, which is the row
    // count the waits below ask for.
    TempProgramFolder home;
    copyBundle(home);
    RecordingMessages messages;
    DialogFolders folders;
    // A folder, and in it a workbook (which the dialog's filter shows) of a long kind.
    QDir().mkpath(folders.home() + QStringLiteral("/Raporlar"));
    QFile workbook(folders.home() + QStringLiteral("/Raporlar/Satış Raporu 2024 Aralık.xlsx"));
    ASSERT_TRUE(workbook.open(QIODevice::WriteOnly));
    workbook.write("x");
    workbook.close();
    TmainForm form;
    form.show();
    for (int skin = 0; skin < Skins::Count; ++skin) {
        const QString name = Skins::Name(skin);
        form.cxSkin->ApplySkin(skin);
        // Filled by the handler, so that afterwards it can be told whether a dialog opened at all;
        // if none did, none of the checks inside would have run.
        QStringList seen;
        // Every heading and every text whole, every column in sight.
        auto expectWholeColumns = [&name](QFileDialog *d, const QString &where) {
            auto *list = d->findChild<QTreeView *>(QStringLiteral("treeView"));
            ASSERT_TRUE(list);
            QHeaderView *header = list->header();
            int columns = 0;
            // A cell's text has the style's margin on either side.
            const int margin = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
            const QModelIndex root = list->rootIndex();
            for (int c = 0; c < header->count(); ++c) {
                columns += header->sectionSize(c);
                EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << name << where << ": heading " << c;
                // The first column is skipped here and only its heading is checked: the cells that
                // must be whole are those with size, kind and date.
                for (int r = 0; c > 0 && r < list->model()->rowCount(root); ++r) {
                    const QString text = list->model()->index(r, c, root).data().toString();
                    EXPECT_GE(header->sectionSize(c), list->fontMetrics().horizontalAdvance(text) + margin)
                        << name << where << ": " << text;
                }
            }
            // The sum of the widths must fit into the viewport, otherwise the view would have to
            // be scrolled sideways to see the last column.
            EXPECT_LE(columns, list->viewport()->width()) << name << where << ": every column in sight";
        };
        // Installed before Ask is called, because Ask does not return until the dialog is closed;
        // the checks have to run from inside its modal loop.
        whenModal<QFileDialog>([&](QFileDialog *d) {
            seen << QStringLiteral("shown");
            if (!folderShown(d, 1)) {
                ADD_FAILURE() << name << ": the folder was not read";
                // The dialog is closed before leaving early, otherwise Ask would go on waiting for
                // the user.
                d->reject();
                return;
            }
            const QImage picture = d->grab().toImage();
            for (const char *button : kFileDialogButtons) {
                auto *b = d->findChild<QToolButton *>(QLatin1String(button));
                ASSERT_TRUE(b && b->isVisible()) << name << ": " << button;
                const QRect place(b->mapTo(d, QPoint(0, 0)), b->size());
                const QColor ground = dominantColour(picture, place);
                // Back and forward are disabled in a dialog just opened: their pictures are paler.
                const double least = b->isEnabled() ? 2.0 : 1.3;
                // Two pixels are taken off each side so that the button's frame does not count as
                // its picture: of 24 by 24 pixels the inner 20 by 20 are searched.
                EXPECT_GE(markContrast(picture, place.adjusted(2, 2, -2, -2), ground), least) << name << ": " << button;
            }
            expectWholeColumns(d, QString());
            // Into the folder (clicked, then Enter), whose workbook's kind is longer, under the
            // platform's look and under a skin (the skins share one layout).
            if (skin < 2) {
                auto *list = d->findChild<QTreeView *>(QStringLiteral("treeView"));
                // The only row of the first level is the folder "Raporlar", so row 0 is the one to
                // enter.
                const QModelIndex folder = list->model()->index(0, 0, list->rootIndex());
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(folder).center());
                QTest::keyClick(list, Qt::Key_Return);
                EXPECT_EQ(d->directory().dirName(), QStringLiteral("Raporlar")) << name;
                // The new folder is read in the background as well, so its single row, the
                // workbook, has to be awaited before the columns are measured again.
                if (folderShown(d, 1))
                    expectWholeColumns(d, QStringLiteral(", in Raporlar"));
                else
                    ADD_FAILURE() << name << ": Raporlar was not read";
            }
            d->reject();
        });
        FileDialogs::Ask(&form, {FileDialogs::Mode::Save, QStringLiteral("Kaydet"),
                                 {QStringLiteral("Excel Dosyası (*.xlsx)")}, QStringLiteral("xlsx")});
        // Exactly one entry: the dialog opened once for this skin.
        EXPECT_EQ(seen, QStringList{"shown"}) << name;
    }
    // The skin's style sheet is set on the application and would outlive this window, so it is
    // removed for the tests that follow.
    qApp->setStyleSheet(QString());
}

// Under each of the 56 skins: the ribbon, the gallery and the controls the
// forms use.
TEST(MainWindow, EverySkinKeepsEveryCaptionWholeAndReadable)
{
    // The recorder collects each text as it is painted. Each check therefore empties the list,
    // paints one thing, and reads the list together with a picture of the same thing; without the
    // emptying, texts of the previous skin or widget would be counted.
    TempProgramFolder home;
    copyBundle(home);
    RecordingMessages messages;
    TextRecorder recorder;
    QList<TextRecorder::Drawn> &drawn = recorder.drawn;
    {
        // The inner block destroys the panel and the window while the recorder and the program
        // folder still exist.
        TmainForm form;
        form.resize(1280, 800);
        form.show();
        // The panel is a window of its own with no parent, and gets the skin through the
        // application's style sheet.
        ControlPanel panel;
        panel.show();
        QApplication::processEvents();
        for (int skin = 0; skin < Skins::Count; ++skin) {
            const QString name = Skins::Name(skin);
            form.cxSkin->ApplySkin(skin);
            // Lets the new style sheet take effect and the pending repaints finish, so that they
            // do not add to the list after it has been emptied.
            QApplication::processEvents();
            // The controls of the forms: check boxes, radio buttons, spin and
            // combo boxes, a grid's check cells.
            drawn.clear();
            // repaint draws at once, whereas update would only schedule it and leave the list
            // empty for the check.
            panel.repaint();
            expectControlsSeen(panel, drawn, name);

            drawn.clear();
            // Grabbing serves both ends: it paints the ribbon, which fills the list, and gives the
            // picture from which the background colours are read.
            const QImage ribbon = form.ribbon->grab().toImage();
            QStringList whole;
            for (const TextRecorder::Drawn &d : std::as_const(drawn)) {
                EXPECT_FALSE(d.text.contains(QChar(0x2026))) << name << ": " << d.text;
                const double c = ColourContrast::ratio(d.colour, dominantColour(ribbon, d.rect));
                EXPECT_GE(c, 3.0) << name << ": " << d.text << " in " << d.colour.name();
                whole << d.text;
            }
            // The buttons are compared by iconText, the text a tool button draws for its action.
            // Each action must occur, since one that is not drawn would leave nothing for the loop
            // above to check.
            for (QAction *a : form.Actions())
                EXPECT_TRUE(whole.contains(a->iconText())) << name << ": " << a->iconText() << " in " << whole.join(u'|');

            // The gallery's drop-down: both group headings drawn, readable.
            drawn.clear();
            QMenu *menu = form.bnSkins->Menu();
            // popup returns at once, unlike exec, so the test can go on and grab the open menu.
            menu->popup(QPoint(0, 0));
            QApplication::processEvents();
            const QImage list = menu->grab().toImage();
            // Closed before the checks, so that the next skin opens the menu afresh.
            menu->hide();
            for (const char *heading : {"Renkler", "Microsoft Ofis Renkleri"}) {
                bool found = false;
                for (const TextRecorder::Drawn &d : std::as_const(drawn)) {
                    if (d.text != QString::fromUtf8(heading))
                        continue;
                    found = true;
                    EXPECT_GE(ColourContrast::ratio(d.colour, dominantColour(list, d.rect)), 3.0) << name << ": " << heading;
                }
                // If the heading was not drawn, the contrast check in the loop did not run, so its
                // absence has to be reported separately.
                EXPECT_TRUE(found) << name << ": " << heading;
            }
        }
    }
}

