// The preview and the designer, offscreen: what the preview shows and how
// it moves through pages, prints and exports; the designer driven with the
// mouse and drag and drop, its undo, properties, source tabs, and a saved
// template that the engine loads unchanged.
#include "FileDialogDriver.h"
#include "MessageSink.h"
#include "ReportDesigner.h"
#include "ReportError.h"
#include "ReportPreview.h"
#include "ReportTestSupport.h"
#include "ReportUi.h"

#include <QAction>
#include <QApplication>
#include <QAbstractButton>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QFile>
#include <QFileInfo>

namespace {
const QByteArray kList = R"(<Report>
  <Query Name="Satis"><SQL>SELECT * FROM SATIS ORDER BY MUSTERI, ID</SQL></Query>
  <Page PaperHeight="100" TopMargin="5" BottomMargin="5">
    <Band Kind="PageHeader" Name="PH" Height="8"><Memo Name="mBaslik" Left="0" Top="0" Width="100" Height="6">Liste</Memo></Band>
    <Band Kind="GroupHeader" Name="GH" Height="8" Condition='Satis."MUSTERI"' OutlineText='Satis."MUSTERI"'>
      <Memo Name="mMusteri" Left="0" Top="0" Width="100" Height="6">[Satis."MUSTERI"]</Memo></Band>
    <Band Kind="MasterData" Name="MD" Height="10" DataSet="Satis">
      <Memo Name="mUrun" Left="5" Top="0" Width="60" Height="6">[Satis."URUN"]</Memo></Band>
    <Band Kind="PageFooter" Name="PF" Height="8"><Memo Name="mSayfa" Left="0" Top="0" Width="100" Height="6">Sayfa [Page#]</Memo></Band>
  </Page>
</Report>)";

class ReportUiTest : public ::testing::Test {
protected:
    ReportUiTest()
    {
        FDb.load(FReport, kList);
        FReport.FileName = FDb.path(QStringLiteral("liste.fr3"));
    }
    ~ReportUiTest() override
    {
        ReportUi::SetModalRunner({});
        ReportUi::SetSaveFileAsker({});
    }

    RecordingMessageSink FSink;
    ScopedMessageSink FSinkInstalled{&FSink};
    TempProgramFolder FHome;
    SalesDb FDb;
    Report FReport;
};

// A mouse event on the view's viewport at a point of the scene.
void mouse(ReportDesignView *view, QEvent::Type type, const QPointF &scenePos, Qt::MouseButtons buttons)
{
    const QPointF at = view->mapFromScene(scenePos);
    QMouseEvent e(type, at, view->viewport()->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &e);
}
} // namespace

TEST_F(ReportUiTest, ThePreviewShowsPagesAndOutlineAndWritesThem)
{
    int shown = 0;
    ReportUi::SetModalRunner([&](QDialog &dialog) {
        ++shown;
        auto &preview = dynamic_cast<ReportPreviewDialog &>(dialog);
        EXPECT_EQ(preview.windowTitle(), QStringLiteral("liste.fr3"));
        EXPECT_EQ(FReport.PreviewWindow, &preview);
        // 100 - 10 margins - 16 header and footer: 7 bands of 10 mm, groups included.
        EXPECT_EQ(preview.pages().Pages.size(), 2);
        EXPECT_EQ(preview.previewWidget()->pageCount(), 2);
        preview.setCurrentPage(2);
        EXPECT_EQ(preview.currentPage(), 2);
        preview.setCurrentPage(9);
        EXPECT_EQ(preview.currentPage(), 2);
        EXPECT_EQ(preview.outlineTree()->topLevelItemCount(), 3);
        EXPECT_EQ(preview.outlineTree()->topLevelItem(2)->text(0), QStringLiteral("Çınar Gıda"));
        EXPECT_FALSE(preview.outlineVisible());
        ReportUi::SetOutlineVisible(FReport, true); // what the script's SetRaporOutLine does
        EXPECT_TRUE(preview.outlineVisible());
        const QString pdf = FDb.path(QStringLiteral("onizleme.pdf"));
        preview.exportTo(pdf, ReportExportFormat::Pdf);
        EXPECT_EQ(pdfPages(pdf), 2);
        // The export menu asks for a file; cancelling writes nothing.
        ReportUi::SetSaveFileAsker([](QWidget *, const QString &, const QString &) { return QString(); });
        preview.exportAs(1);
        EXPECT_TRUE(FSink.messages.isEmpty());
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(ReportUi::ShowPreview(FReport, QString()), int(QDialog::Accepted));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(FReport.PreviewWindow, nullptr);
    EXPECT_TRUE(FReport.OutlineVisible);
}

TEST_F(ReportUiTest, PrintingDrawsThePagesThePdfHas)
{
    PreparedReport pages;
    FReport.Prepare(pages);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString file = FDb.path(QStringLiteral("yazici.pdf"));
    printer.setOutputFileName(file);
    ReportUi::Print(pages, printer);
    EXPECT_EQ(pdfPages(file), 2);
    const QString text = pdfText(file);
    for (const char *t : {"Liste", "Akın Market", "Şeker", "Sayfa 1", "Çınar Gıda", "Sayfa 2"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text;
}

TEST_F(ReportUiTest, ATemplateThatCannotBePreparedIsAnErrorNotAnEmptyPreview)
{
    FReport.Template.query(QStringLiteral("Satis"))->SQL = QStringLiteral("SELECT * FROM YOK");
    bool shown = false;
    ReportUi::SetModalRunner([&](QDialog &) {
        shown = true;
        return 0;
    });
    EXPECT_THROW(ReportUi::ShowPreview(FReport, QString()), KvReportError);
    EXPECT_FALSE(shown);
}

TEST_F(ReportUiTest, TheDesignerAddsABandTakesADroppedFieldMovesItAndUndoes)
{
    ReportDesigner designer(FReport);
    designer.resize(1200, 800);
    designer.show();
    QApplication::processEvents();
    const int bands = int(designer.workTemplate().Pages[0].Bands.size());

    // A summary band goes after the data, before the page footer.
    designer.findChild<QAction *>(QStringLiteral("actBand_ReportSummary"))->trigger();
    QApplication::processEvents();
    const QList<ReportBand> &after = designer.workTemplate().Pages[0].Bands;
    ASSERT_EQ(after.size(), bands + 1);
    EXPECT_EQ(after[bands - 1].Kind, ReportBandKind::ReportSummary);
    EXPECT_EQ(after[bands - 1].Name, QStringLiteral("ReportSummary1"));

    // The dataset's fields come from the database; one is dropped on the new band.
    QTreeWidgetItem *sets = designer.dataTree()->topLevelItem(0);
    QTreeWidgetItem *satis = sets->child(0);
    ASSERT_EQ(satis->text(0), QStringLiteral("Satis"));
    satis->setExpanded(true);
    ASSERT_EQ(satis->childCount(), 5);
    EXPECT_EQ(satis->child(4)->text(0), QStringLiteral("TUTAR"));
    std::unique_ptr<QMimeData> mime(designer.dataTree()->mimeData({satis->child(4)}));
    ASSERT_TRUE(mime);
    DesignBandItem *summary = designer.scene()->bandItem(bands - 1);
    ASSERT_TRUE(summary);
    const QPointF dropAt = summary->mapToScene(QPointF(20.3, 1.2));
    designer.view()->ensureVisible(QRectF(dropAt, QSizeF(40, 10)));
    const QPoint viewAt = designer.view()->mapFromScene(dropAt);
    QDragEnterEvent enter(viewAt, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(designer.view()->viewport(), &enter);
    QDropEvent drop(viewAt, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(designer.view()->viewport(), &drop);
    QApplication::processEvents();
    const ReportObject *memo = const_cast<ReportTemplate &>(designer.workTemplate()).object(QStringLiteral("Memo1"));
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->Text, QStringLiteral("[Satis.\"TUTAR\"]"));
    EXPECT_NEAR(memo->Left, 20, 1.01);
    EXPECT_NEAR(memo->Top, 1, 1.01);
    const double left = memo->Left, top = memo->Top;

    // Dragged 15 mm right and 2 mm down with the mouse: it lands on the grid.
    DesignObjectItem *item = nullptr;
    for (DesignObjectItem *i : designer.scene()->objectItems())
        if (i->model().Name == QLatin1String("Memo1"))
            item = i;
    ASSERT_TRUE(item);
    const QPointF grab = item->mapToScene(QPointF(5, 2));
    mouse(designer.view(), QEvent::MouseButtonPress, grab, Qt::LeftButton);
    mouse(designer.view(), QEvent::MouseMove, grab + QPointF(7.2, 1.1), Qt::LeftButton);
    mouse(designer.view(), QEvent::MouseMove, grab + QPointF(15.2, 2.1), Qt::LeftButton);
    mouse(designer.view(), QEvent::MouseButtonRelease, grab + QPointF(15.2, 2.1), Qt::NoButton);
    QApplication::processEvents();
    memo = const_cast<ReportTemplate &>(designer.workTemplate()).object(QStringLiteral("Memo1"));
    ASSERT_TRUE(memo);
    EXPECT_DOUBLE_EQ(memo->Left, left + 15);
    EXPECT_DOUBLE_EQ(memo->Top, top + 2);

    // Undo takes the steps back one by one.
    QAction *undo = designer.findChild<QAction *>(QStringLiteral("actUndo"));
    undo->trigger();
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(const_cast<ReportTemplate &>(designer.workTemplate()).object(QStringLiteral("Memo1"))->Left, left);
    undo->trigger();
    QApplication::processEvents();
    EXPECT_EQ(const_cast<ReportTemplate &>(designer.workTemplate()).object(QStringLiteral("Memo1")), nullptr);
    undo->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(designer.workTemplate() == FReport.Template);
    EXPECT_FALSE(undo->isEnabled());
    designer.findChild<QAction *>(QStringLiteral("actRedo"))->trigger();
    EXPECT_EQ(designer.workTemplate().Pages[0].Bands.size(), bands + 1);
}

TEST_F(ReportUiTest, ATemplateSavedByTheDesignerLoadsIntoTheEngineUnchanged)
{
    ReportDesigner designer(FReport);
    designer.addBand(ReportBandKind::ReportTitle);
    QApplication::processEvents();
    designer.addObject(ReportObjectKind::Barcode, 0, QPointF(10, 1));
    designer.addObject(ReportObjectKind::Shape, 0, QPointF(60, 1));
    QApplication::processEvents();
    // Properties through the panel's own path, a wrong one refused with a message.
    for (DesignObjectItem *i : designer.scene()->objectItems())
        i->setSelected(i->model().Name == QLatin1String("Barcode1"));
    EXPECT_EQ(designer.property(QStringLiteral("BarType")), QStringLiteral("EAN13"));
    EXPECT_TRUE(designer.setProperty(QStringLiteral("BarType"), QStringLiteral("EAN8")));
    EXPECT_TRUE(designer.setProperty(QStringLiteral("Expression"), QStringLiteral("'1234567'")));
    EXPECT_TRUE(designer.setProperty(QStringLiteral("Height"), QStringLiteral("8,5")));
    EXPECT_TRUE(designer.setProperty(QStringLiteral("Top"), QStringLiteral("4")));
    EXPECT_FALSE(designer.setProperty(QStringLiteral("BarType"), QStringLiteral("QR")));
    ASSERT_EQ(FSink.messages.size(), 1);
    EXPECT_TRUE(FSink.messages[0].Content.contains(QStringLiteral("BarType"))) << FSink.messages[0].Content;
    QApplication::processEvents();
    for (DesignObjectItem *i : designer.scene()->objectItems())
        i->setSelected(i->model().Name == QLatin1String("Barcode1") || i->model().Name == QLatin1String("Shape1"));
    designer.align(ReportDesigner::AlignTop);
    QApplication::processEvents();

    const QString file = FDb.path(QStringLiteral("tasarim.fr3"));
    ReportUi::SetSaveFileAsker([&](QWidget *, const QString &, const QString &) { return FDb.path(QStringLiteral("tasarim")); });
    FReport.FileName.clear();
    ASSERT_TRUE(designer.save());
    EXPECT_EQ(FReport.FileName, file);
    EXPECT_TRUE(designer.undoStack()->isClean());
    Report loaded;
    loaded.LoadFromFile(file);
    EXPECT_TRUE(loaded.Template == designer.workTemplate());
    EXPECT_TRUE(FReport.Template == designer.workTemplate());
    const ReportObject *barcode = loaded.Template.object(QStringLiteral("Barcode1"));
    ASSERT_TRUE(barcode);
    EXPECT_EQ(barcode->BarType, ReportBarcodeType::EAN8);
    EXPECT_DOUBLE_EQ(barcode->Height, 8.5);
    EXPECT_DOUBLE_EQ(barcode->Top, 1); // aligned with the shape
    // And it prints.
    loaded.SetSession([this] { return &FDb.session(); });
    PreparedReport pages;
    EXPECT_EQ(loaded.Prepare(pages), 2);
}

TEST_F(ReportUiTest, TheSourceTabsEditTheTemplateAndThePreviewTabPrintsIt)
{
    ReportDesigner designer(FReport);
    QTabWidget *tabs = designer.tabs();
    tabs->setCurrentIndex(3); // XML
    auto *xml = designer.findChild<QPlainTextEdit *>(QStringLiteral("xmlSource"));
    ASSERT_TRUE(xml->toPlainText().contains(QStringLiteral("Name=\"mUrun\"")));
    xml->setPlainText(xml->toPlainText().replace(QStringLiteral("Liste"), QStringLiteral("Satış Listesi")));
    tabs->setCurrentIndex(0);
    EXPECT_EQ(designer.workTemplate().Pages[0].Bands[0].Objects[0].Text, QStringLiteral("Satış Listesi"));
    // A broken text stays on its tab with the reason.
    tabs->setCurrentIndex(3);
    xml->setPlainText(QStringLiteral("<Report><Page>"));
    tabs->setCurrentIndex(0);
    EXPECT_EQ(tabs->currentIndex(), 3);
    ASSERT_EQ(FSink.messages.size(), 1);
    xml->setPlainText(QString::fromUtf8(reportToXml(designer.workTemplate())));
    tabs->setCurrentIndex(1); // the script
    auto *script = designer.findChild<QPlainTextEdit *>(QStringLiteral("scriptEditor"));
    script->setPlainText(QStringLiteral("begin\n  mBaslik.Text := 'Betikten';\nend."));
    tabs->setCurrentIndex(2); // the preview prints the template being designed
    auto *preview = designer.findChild<ReportPreviewDialog *>();
    ASSERT_TRUE(preview);
    EXPECT_EQ(pageTexts(preview->pages().Pages[0]).first(), QStringLiteral("Betikten"));
    EXPECT_EQ(FReport.Template.Script, QString()); // the report keeps its own until saved
    designer.undoStack()->setClean();
}

namespace {
// The tool button of `close` in the window's bars, as the user sees it: shown
// and wholly inside the window (not behind a bar's overflow).
bool inSight(QWidget *window, QAction *action)
{
    for (QToolBar *bar : window->findChildren<QToolBar *>()) {
        QWidget *button = bar->widgetForAction(action);
        if (!button)
            continue;
        const QRect place(button->mapTo(window, QPoint(0, 0)), button->size());
        return button->isVisible() && window->rect().contains(place);
    }
    return false;
}
} // namespace

TEST_F(ReportUiTest, ThePreviewKeepsKapatInSightAndExportsUnderTheFormatsExtension)
{
    ReportUi::SetModalRunner([&](QDialog &dialog) {
        auto &preview = dynamic_cast<ReportPreviewDialog &>(dialog);
        preview.show();
        QApplication::processEvents();
        EXPECT_TRUE(inSight(&preview, preview.findChild<QAction *>(QStringLiteral("actClose"))))
            << "at the default size";
        preview.resize(520, 400);
        QApplication::processEvents();
        EXPECT_TRUE(inSight(&preview, preview.findChild<QAction *>(QStringLiteral("actClose")))) << "narrow";

        // A name typed without an extension gets the chosen format's; one
        // typed with an extension keeps it.
        QString typed;
        ReportUi::SetSaveFileAsker([&](QWidget *, const QString &, const QString &) { return typed; });
        const struct {
            int format;
            const char *typed, *written;
        } cases[] = {{0, "rapor", "rapor.pdf"},    {1, "rapor", "rapor.csv"}, {2, "rapor", "rapor.html"},
                     {3, "rapor", "rapor.txt"},    {4, "rapor", "rapor.xlsx"}, {1, "liste.dat", "liste.dat"}};
        for (const auto &c : cases) {
            typed = FDb.path(QString::fromLatin1(c.typed));
            preview.exportAs(c.format);
            EXPECT_TRUE(QFileInfo::exists(FDb.path(QString::fromLatin1(c.written)))) << c.format << " " << c.written;
        }
        EXPECT_FALSE(QFileInfo::exists(FDb.path(QStringLiteral("rapor")))) << "no file without an extension";
        EXPECT_TRUE(FSink.messages.isEmpty());
        return int(QDialog::Accepted);
    });
    ReportUi::ShowPreview(FReport, QString());
    EXPECT_EQ(pdfPages(FDb.path(QStringLiteral("rapor.pdf"))), 2);
}

// The export's save dialog opens at home, not in the working folder, and puts
// the format's extension on a typed "rapor" before it asks about an existing
// "rapor.pdf": "No" keeps the file and the dialog; "Yes" writes the report.
TEST_F(ReportUiTest, TheExportAsksBeforeReplacingTheFileWithTheFormatsExtension)
{
    DialogFolders folders;
    const QString pdf = folders.home() + QStringLiteral("/rapor.pdf");
    {
        QFile old(pdf);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("eski");
    }
    auto contents = [&pdf] {
        QFile f(pdf);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    ReportUi::SetModalRunner([&](QDialog &dialog) {
        dialog.show();
        auto *asPdf = dialog.findChild<QAction *>(QStringLiteral("actExport0"));
        EXPECT_NE(asPdf, nullptr);
        if (!asPdf)
            return int(QDialog::Rejected);
        for (const auto button : {QMessageBox::No, QMessageBox::Yes}) {
            SaveDialogAnswer answer;
            answerSaveDialog(answer, QStringLiteral("rapor"), button);
            asPdf->trigger();
            EXPECT_EQ(answer.shownFolder, folders.home()) << "working folder: " << folders.work().toStdString();
            EXPECT_TRUE(answer.question.contains(QStringLiteral("rapor.pdf"))) << answer.question.toStdString();
            EXPECT_EQ(answer.stillOpen, button == QMessageBox::No);
            EXPECT_EQ(contents() == "eski", button == QMessageBox::No);
        }
        return int(QDialog::Accepted);
    });
    ReportUi::ShowPreview(FReport, QString());
    EXPECT_EQ(pdfPages(pdf), 2);
    EXPECT_FALSE(QFileInfo::exists(folders.home() + QStringLiteral("/rapor")));
    EXPECT_TRUE(FSink.messages.isEmpty());
}

TEST_F(ReportUiTest, TheDesignersBarStaysPutAndKeepsKapatInSight)
{
    ReportDesigner designer(FReport);
    designer.show();
    QApplication::processEvents();
    auto *undo = designer.findChild<QAction *>(QStringLiteral("actUndo"));
    auto *close = designer.findChild<QAction *>(QStringLiteral("actClose"));
    EXPECT_TRUE(inSight(&designer, close)) << "at the default size";
    auto *bar = designer.findChild<QToolBar *>(QStringLiteral("designerToolBar"));
    ASSERT_NE(bar, nullptr);
    QWidget *undoButton = bar->widgetForAction(undo);
    ASSERT_NE(undoButton, nullptr);
    const QRect before = undoButton->geometry();
    QList<QRect> places;
    for (QAction *a : bar->actions())
        if (QWidget *w = bar->widgetForAction(a))
            places << w->geometry();

    designer.findChild<QAction *>(QStringLiteral("actBand_ReportSummary"))->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->text(), QStringLiteral("Geri Al"));
    EXPECT_TRUE(undo->toolTip().startsWith(QStringLiteral("Geri Al: "))) << undo->toolTip().toStdString();
    EXPECT_EQ(undoButton->geometry(), before) << "the undo button keeps its width";
    QList<QRect> after;
    for (QAction *a : bar->actions())
        if (QWidget *w = bar->widgetForAction(a))
            after << w->geometry();
    EXPECT_EQ(after, places) << "no command moves";
    EXPECT_TRUE(inSight(&designer, close));
}

namespace {
// The buttons reading "Kapat" that the user sees in the window.
QList<QAbstractButton *> kapatButtons(QWidget *window)
{
    QList<QAbstractButton *> shown;
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (b->isVisible() && b->text() == QLatin1String("Kapat"))
            shown << b;
    return shown;
}
} // namespace

TEST_F(ReportUiTest, TheDesignersPreviewTabBringsNoKapatOfItsOwnAndEscapeKeepsIt)
{
    ReportDesigner designer(FReport);
    designer.show();
    designer.findChild<QAction *>(QStringLiteral("actBand_ReportSummary"))->trigger();
    QApplication::processEvents();
    designer.tabs()->setCurrentIndex(2);
    QApplication::processEvents();
    auto *preview = designer.findChild<ReportPreviewDialog *>();
    ASSERT_TRUE(preview);
    ASSERT_TRUE(preview->isVisible());
    const QList<QAbstractButton *> kapat = kapatButtons(&designer);
    ASSERT_EQ(kapat.size(), 1) << "one Kapat: the designer's";
    EXPECT_FALSE(preview->isAncestorOf(kapat[0]));

    // Escape on the page means the designer: it asks about the change, and
    // going back leaves the preview on its tab.
    QTest::keyClick(preview->previewWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_EQ(FSink.messages.size(), 1);
    EXPECT_EQ(FSink.messages[0].Content, QStringLiteral("Değişiklikler kaydedilsin mi?"));
    EXPECT_TRUE(designer.isVisible());
    EXPECT_EQ(designer.tabs()->currentIndex(), 2);
    EXPECT_TRUE(preview->isVisible()) << "the tab is not blank";
    designer.undoStack()->setClean();
}

TEST_F(ReportUiTest, ClosingTheDesignerWithChangesOffersAWayBack)
{
    const struct {
        const char *name;
        QList<int> answers;
        bool closed, saved;
    } cases[] = {
        {"question closed without an answer", {}, false, false},
        {"Vazgeç", {0}, false, false},
        {"Hayır", {1}, true, false},
        {"Evet", {2}, true, true},
    };
    for (const auto &c : cases) {
        QFile::remove(FReport.FileName);
        FSink.messages.clear();
        FSink.answers = c.answers;
        ReportDesigner designer(FReport);
        designer.show();
        designer.findChild<QAction *>(QStringLiteral("actBand_ReportSummary"))->trigger();
        QApplication::processEvents();
        const QList<QAbstractButton *> kapat = kapatButtons(&designer);
        ASSERT_EQ(kapat.size(), 1) << c.name;
        QTest::mouseClick(kapat[0], Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(FSink.messages.size(), 1) << c.name;
        EXPECT_EQ(FSink.messages[0].Remark, QStringLiteral("Rapor Tasarımcısı")) << c.name;
        EXPECT_EQ(FSink.messages[0].Buttons, (QStringList{"Vazgeç", "Hayır", "Evet"})) << c.name;
        EXPECT_EQ(designer.isVisible(), !c.closed) << c.name;
        EXPECT_EQ(QFile::exists(FReport.FileName), c.saved) << c.name;
        if (c.saved) {
            QFile saved(FReport.FileName);
            ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << c.name;
            EXPECT_TRUE(reportFromXml(saved.readAll()).band(QStringLiteral("ReportSummary1"))) << c.name;
        }
        if (!c.closed) { // the work is still there to go on with
            EXPECT_EQ(designer.workTemplate().Pages[0].Bands.size(), FReport.Template.Pages[0].Bands.size() + 1) << c.name;
        }
        designer.undoStack()->setClean();
    }
}
