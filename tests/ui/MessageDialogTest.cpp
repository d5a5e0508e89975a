#include "DialogDriver.h"
#include "DialogMessageSink.h"
#include "ImageList.h"
#include "LogFile.h"
#include "MessageSink.h"
#include "TestSupport.h"
#include "XMLIniFile.h"
#include "kvComp.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Installs a recording sink and clean message settings for one test.
// The messages recorded; the settings a test changes are given back.
struct RecordingMessagesAndSettings : RecordingMessages {
    MessageSettings saved = MessageSink::settings();
    ~RecordingMessagesAndSettings() { MessageSink::settings() = saved; }
};

QStringList buttonCaptionsLeftToRight(QDialog *d)
{
    QList<QPushButton *> buttons = d->findChildren<QPushButton *>();
    std::sort(buttons.begin(), buttons.end(), [](auto *a, auto *b) { return a->x() < b->x(); });
    QStringList captions;
    for (auto *b : buttons)
        captions << b->text();
    return captions;
}

QPushButton *buttonWithText(QDialog *d, const QString &text)
{
    for (auto *b : d->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

int contentLineStep()
{
    return QFontMetrics(QFont(QStringLiteral("Tahoma"), 9)).height() + 2;
}
} // namespace

TEST(MessageSink, MessagesCarryTheirExactTexts)
{
    RecordingMessagesAndSettings m;
    MessageSink::settings().WebAddress = QStringLiteral("www.example.com.tr");
    MessageSink &sink = MessageSink::current();

    sink.ShowMessageBox(QStringLiteral("Bilgi"), QStringLiteral("Aktarım"), QStringLiteral("Bitti"), 7);
    sink.Error(QStringLiteral("Bağlantı"), QStringLiteral("Sunucu yok"));
    sink.Info(QStringLiteral("Soru"), QStringLiteral("Devam?"));
    sink.AskFor(QStringLiteral("Soru"), QStringLiteral("Silinsin mi?"));
    sink.AskForDelete();
    sink.AskForQuit();

    struct Expected {
        TaskMessage::Kind kind;
        QString inst, remark, content;
        QStringList buttons;
        int image;
    };
    const QString yes = QStringLiteral("Evet"), no = QStringLiteral("Hayır");
    const Expected expected[] = {
        {TaskMessage::Message, "Bilgi", "Aktarım", "Bitti", {"Kapat"}, 7},
        {TaskMessage::ErrorMessage, "Hata", "Bağlantı", "Sunucu yok", {"Kapat"}, 144},
        {TaskMessage::Question, "Danışma", "Soru", "Devam?", {yes, no}, 65},
        {TaskMessage::Question, "Danışma", "Soru", "Silinsin mi?", {no, yes}, 145},
        {TaskMessage::Question, "Danışma", "İşlem Silme Onayı",
         "Bu işlem silinecektir.\r\n\r\nEmin misiniz?\r\n\r\n ", {no, yes}, 145},
        {TaskMessage::Question, "Danışma", "Program Sonlanacaktır",
         "\nÇalışmanız sona erecek.\r\n\r\nEmin misiniz?\r\n\r\n ", {no, yes}, 145},
    };
    ASSERT_EQ(m.sink.messages.size(), 6);
    for (int i = 0; i < 6; ++i) {
        const TaskMessage &got = m.sink.messages[i];
        EXPECT_EQ(got.kind, expected[i].kind) << i;
        EXPECT_EQ(got.Inst, expected[i].inst) << i;
        EXPECT_EQ(got.Remark, expected[i].remark) << i;
        EXPECT_EQ(got.Content, expected[i].content) << i;
        EXPECT_EQ(got.Buttons, expected[i].buttons) << i;
        EXPECT_EQ(got.ImageIndex, expected[i].image) << i;
        EXPECT_EQ(got.Footer, QStringLiteral("Daha Fazla Bilgi için www.example.com.tr")) << i;
        EXPECT_EQ(got.FooterImageIndex, 19) << i;
    }
    EXPECT_EQ(m.sink.errors, QStringList{QStringLiteral("Sunucu yok")});
}

TEST(MessageSink, AnswersMapToTheQuestionsButtons)
{
    RecordingMessagesAndSettings m;
    MessageSink &sink = MessageSink::current();
    // Closed without a button (no answer told): Info is yes, AskFor is no.
    EXPECT_TRUE(sink.Info(QString(), QString()));
    EXPECT_FALSE(sink.AskFor(QString(), QString()));
    m.sink.answers = {1, 0, 1, 0, 1, 0};
    EXPECT_FALSE(sink.Info(QString(), QString())) << "second button of Info is Hayır";
    EXPECT_TRUE(sink.Info(QString(), QString()));
    EXPECT_TRUE(sink.AskFor(QString(), QString())) << "second button of AskFor is Evet";
    EXPECT_FALSE(sink.AskFor(QString(), QString()));
    EXPECT_TRUE(sink.AskForDelete());
    EXPECT_FALSE(sink.AskForQuit());
}

TEST(MessageSink, ErrorIsLoggedBeforeItIsShown)
{
    RecordingMessagesAndSettings m;
    TempProgramFolder home;
    MessageSink::settings().LogPath = home.file(QStringLiteral("korvane.log"));
    MessageSink::current().Error(QStringLiteral("Başlık"), QStringLiteral("satır 1\r\nsatır 2"));
    MessageSink::current().Error(nullptr, QStringLiteral("LOGO bağlantısı kurulamadı"));
    const QString log = QString::fromUtf8(home.read(QStringLiteral("korvane.log")));
    EXPECT_TRUE(log.contains(QStringLiteral("]Error>Hata: >satır 1\r\nsatır 2\r\n"))) << log;
    EXPECT_TRUE(log.contains(QStringLiteral("]Error>Hata: >LOGO bağlantısı kurulamadı\r\n"))) << log;
    ASSERT_EQ(m.sink.errors.size(), 2);
    EXPECT_EQ(m.sink.messages[1].Remark, QString());
}

TEST(MessageSink, LanguageFileTranslatesHeadersAndButtons)
{
    RecordingMessagesAndSettings m;
    TempProgramFolder home;
    home.write(QStringLiteral("LANG/en.xml"),
               "<?xml version=\"1.0\" encoding=\"ISO-8859-9\"?>\n<Korvane><STRINGS>"
               "<EVET Text=\"Yes\"/><HAYIR Text=\"No\"/><DANISMA Text=\"Question\"/>"
               "<PROGRAMSON Text=\"Closing\"/><PROGRAMSON2 Text=\"Sure?\"/></STRINGS></Korvane>");
    TXMLConfig language;
    language.SetFileName(home.file(QStringLiteral("LANG/en.xml")));
    MessageSink::settings().Language = &language;
    MessageSink::current().AskForQuit();
    MessageSink::current().Info(QStringLiteral("a"), QStringLiteral("b"));
    ASSERT_EQ(m.sink.messages.size(), 2);
    EXPECT_EQ(m.sink.messages[0].Inst, QStringLiteral("Question"));
    EXPECT_EQ(m.sink.messages[0].Remark, QStringLiteral("Closing"));
    EXPECT_EQ(m.sink.messages[0].Content, QStringLiteral("\nSure?"));
    EXPECT_EQ(m.sink.messages[0].Buttons, (QStringList{QStringLiteral("No"), QStringLiteral("Yes")}));
    EXPECT_EQ(m.sink.messages[1].Buttons, (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
}

TEST(TaskDialog, ButtonsReadInListOrderAndReturnTheirIndex)
{
    TKVTaskDialog dialog;
    dialog.Inst = QStringLiteral("Danışma");
    dialog.Buttons = QStringLiteral("Birinci\nİkinci\nÜçüncü");
    QStringList captions;
    QString focused;
    whenDialogShows([&](QDialog *d) {
        captions = buttonCaptionsLeftToRight(d);
        if (QWidget *f = d->focusWidget())
            focused = f->objectName();
        buttonWithText(d, QStringLiteral("İkinci"))->click();
    });
    EXPECT_EQ(dialog.Execute(), 1);
    EXPECT_EQ(dialog.Tag, 1);
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Birinci"), QStringLiteral("İkinci"), QStringLiteral("Üçüncü")}));
    EXPECT_EQ(focused, QStringLiteral("KVBUTTON_2")) << "the last button has the focus";
}

TEST(TaskDialog, NoButtonsClosedByTheWindowReturnsZero)
{
    TKVTaskDialog dialog;
    dialog.Content = QStringLiteral("Kapat düğmesi yok");
    int buttons = -1;
    whenDialogShows([&](QDialog *d) {
        buttons = static_cast<int>(d->findChildren<QPushButton *>().size());
        d->close();
    });
    EXPECT_EQ(dialog.Execute(), 0);
    EXPECT_EQ(buttons, 0);
}

TEST(TaskDialog, RealSinkQuestionsClosedWithoutAButton)
{
    DialogMessageSink sink;
    whenDialogShows([](QDialog *d) { d->close(); });
    EXPECT_TRUE(sink.Info(QStringLiteral("Soru"), QStringLiteral("Devam?")));
    whenDialogShows([](QDialog *d) { d->close(); });
    EXPECT_FALSE(sink.AskFor(QStringLiteral("Soru"), QStringLiteral("Devam?")));
    whenDialogShows([](QDialog *d) { buttonWithText(d, QStringLiteral("Evet"))->click(); });
    EXPECT_TRUE(sink.AskFor(QStringLiteral("Soru"), QStringLiteral("Devam?")));
}

TEST(TaskDialog, ExactButtonsOfDeleteAndQuitQuestions)
{
    DialogMessageSink sink;
    QStringList deleteButtons, quitButtons;
    QString deleteHeader;
    whenDialogShows([&](QDialog *d) {
        deleteButtons = buttonCaptionsLeftToRight(d);
        deleteHeader = d->findChild<TTaskPanelEx *>(QStringLiteral("TASKPANELEX"))->Remark();
        buttonWithText(d, QStringLiteral("Evet"))->click();
    });
    EXPECT_TRUE(sink.AskForDelete());
    whenDialogShows([&](QDialog *d) {
        quitButtons = buttonCaptionsLeftToRight(d);
        buttonWithText(d, QStringLiteral("Hayır"))->click();
    });
    EXPECT_FALSE(sink.AskForQuit());
    EXPECT_EQ(deleteButtons, (QStringList{QStringLiteral("Hayır"), QStringLiteral("Evet")}));
    EXPECT_EQ(quitButtons, (QStringList{QStringLiteral("Hayır"), QStringLiteral("Evet")}));
    EXPECT_EQ(deleteHeader, QStringLiteral("İşlem Silme Onayı"));
}

TEST(TaskDialog, ContentLinesSetTheHeightAndALongLineTheWidth)
{
    auto measure = [](const QString &content) {
        TKVTaskDialog dialog;
        dialog.Content = content;
        dialog.Buttons = QStringLiteral("Kapat");
        QSize size;
        whenDialogShows([&](QDialog *d) {
            size = d->size();
            d->close();
        });
        dialog.Execute();
        return size;
    };
    QStringList twenty, twentyOne;
    for (int i = 0; i < 21; ++i)
        (i < 20 ? twenty : twentyOne) << QStringLiteral("satır %1").arg(i);
    twentyOne = twenty + twentyOne;
    const QSize one = measure(QStringLiteral("tek satır"));
    const QSize h20 = measure(twenty.join(QStringLiteral("\r\n")));
    const QSize h21 = measure(twentyOne.join(QStringLiteral("\r\n")));
    const int step = contentLineStep();
    EXPECT_EQ(one, QSize(350, 200)) << "the smallest dialog";
    EXPECT_EQ(h20.height(), 40 + 90 + 20 * step + 30);
    EXPECT_EQ(h21.height() - h20.height(), step);

    const QString longLine(120, u'W');
    const QSize wide = measure(longLine);
    EXPECT_EQ(wide.width(), QFontMetrics(QFont(QStringLiteral("Tahoma"), 9)).horizontalAdvance(longLine) + 150);
    EXPECT_GT(wide.width(), 350);
}

// The remark line sits at x 76 in its own font; the window is wide enough for
// the whole of it, whatever else the message holds.
TEST(TaskDialog, TheRemarkLineIsShownWhole)
{
    const QString remarks[] = {
        QStringLiteral("Hata"),
        QStringLiteral("Geçersiz değer. Eski değerler için ESC' ye basın"),
        QStringLiteral("Değer kaydedilirken hata oluştu"),
        QString(90, u'W'),
    };
    for (const QString &remark : remarks) {
        TKVTaskDialog dialog;
        dialog.Inst = QStringLiteral("Hata");
        dialog.Remark = remark;
        dialog.Content = QStringLiteral("\"12x\" bir sayı değil");
        dialog.Buttons = QStringLiteral("Kapat");
        QString shown;
        int width = 0;
        whenDialogShows([&](QDialog *d) {
            shown = d->findChild<TTaskPanelEx *>(QStringLiteral("TASKPANELEX"))->ShownRemark();
            width = d->width();
            d->close();
        });
        dialog.Execute();
        EXPECT_EQ(shown, remark) << "drawn as \"" << shown.toStdString() << '"';
        EXPECT_GE(width, 350) << remark.toStdString();
    }
}

TEST(TaskDialog, RadioAndCheckBoxResults)
{
    TKVTaskDialog dialog;
    dialog.Buttons = QStringLiteral("Tamam");
    dialog.Radios = QStringLiteral("A\nB\nC");
    dialog.CheckBoxes = QStringLiteral("x\ny\nz");
    dialog.RadioValue = 1;
    dialog.CheckValue = 5;
    bool first = false, second = true, third = false, radioB = false;
    whenDialogShows([&](QDialog *d) {
        first = d->findChild<QCheckBox *>(QStringLiteral("KVCB_0"))->isChecked();
        second = d->findChild<QCheckBox *>(QStringLiteral("KVCB_1"))->isChecked();
        third = d->findChild<QCheckBox *>(QStringLiteral("KVCB_2"))->isChecked();
        radioB = d->findChild<QRadioButton *>(QStringLiteral("KVRB_1"))->isChecked();
        d->findChild<QRadioButton *>(QStringLiteral("KVRB_2"))->setChecked(true);
        d->findChild<QCheckBox *>(QStringLiteral("KVCB_0"))->setChecked(false);
        buttonWithText(d, QStringLiteral("Tamam"))->click();
    });
    EXPECT_EQ(dialog.Execute(), 0);
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_TRUE(third);
    EXPECT_TRUE(radioB);
    EXPECT_EQ(dialog.RadioValue, 2);
    EXPECT_EQ(dialog.CheckValue, 4);

    // Unchecking every box gives -1.
    whenDialogShows([&](QDialog *d) {
        d->findChild<QCheckBox *>(QStringLiteral("KVCB_2"))->setChecked(false);
        buttonWithText(d, QStringLiteral("Tamam"))->click();
    });
    dialog.Execute();
    EXPECT_EQ(dialog.CheckValue, -1);
}

TEST(TaskDialog, VerifyBoxSitsAboveTheButtons)
{
    TKVTaskDialog dialog;
    dialog.Buttons = QStringLiteral("Tamam");
    dialog.Verify = QStringLiteral("Bir daha sorma");
    dialog.Footer = QStringLiteral("Daha Fazla Bilgi için ");
    int panelHeight = 0, verifyTop = 0, buttonTop = 0, dialogHeight = 0;
    whenDialogShows([&](QDialog *d) {
        auto *panel = d->findChild<TTaskPanelEx *>(QStringLiteral("TASKPANELEX"));
        panelHeight = panel->ButtonPanelHeight();
        auto *verify = d->findChild<QCheckBox *>(QStringLiteral("VERIFYCHECK"));
        verifyTop = verify->y();
        buttonTop = buttonWithText(d, QStringLiteral("Tamam"))->y();
        dialogHeight = d->height();
        verify->setChecked(true);
        buttonWithText(d, QStringLiteral("Tamam"))->click();
    });
    dialog.Execute();
    EXPECT_TRUE(dialog.VerifyChecked);
    EXPECT_EQ(panelHeight, 100);
    EXPECT_EQ(dialogHeight, 100 + 90 + 30 + 35) << "button area, empty content, margin, verify row";
    EXPECT_EQ(verifyTop, dialogHeight - 80);
    EXPECT_EQ(buttonTop, dialogHeight - 100 + 7);
}

TEST(TaskDialog, ContentIsDrawnAsPlainText)
{
    // Markup would draw nothing for "<b></b>"; plain text draws the characters.
    auto render = [](const QString &content) {
        QWidget host;
        host.resize(400, 200);
        TTaskPanelEx panel(&host);
        panel.SetHeader(QString());
        panel.SetRemark(QString());
        panel.SetContent(content);
        return panel.grab().toImage();
    };
    const QImage empty = render(QString());
    EXPECT_NE(render(QStringLiteral("<b></b>")), empty);
    EXPECT_NE(render(QStringLiteral("ORA-00942 <table> bulunamadı")), empty);
}

TEST(TaskDialog, GlyphsComeFromTheImageLists)
{
    RecordingMessagesAndSettings m; // restores the settings
    TImageList large(QSize(32, 32)), small(QSize(16, 16));
    QPixmap red(32, 32);
    red.fill(Qt::red);
    large.Add(red);
    small.Add(red);
    MessageSink::settings().LargeImages = &large;
    MessageSink::settings().SmallImages = &small;
    MessageSink::settings().ErrorImageIndex = 0;
    MessageSink::settings().WebImageIndex = 5; // beyond the list: no footer glyph
    DialogMessageSink sink;
    bool glyph = false, footerGlyph = true;
    whenDialogShows([&](QDialog *d) {
        auto *panel = d->findChild<TTaskPanelEx *>(QStringLiteral("TASKPANELEX"));
        glyph = !panel->Glyph().isNull() && panel->Glyph().size() == QSize(32, 32);
        footerGlyph = !panel->FooterGlyph().isNull();
        d->close();
    });
    sink.Error(QStringLiteral("x"), QStringLiteral("y"));
    EXPECT_TRUE(glyph);
    EXPECT_FALSE(footerGlyph);
}

TEST(PanelEx, DefaultsAndCopies)
{
    QWidget host;
    host.resize(300, 120);
    TPanelEx panel(&host);
    EXPECT_EQ(panel.Header(), QStringLiteral("Panel Ex"));
    EXPECT_EQ(panel.ButtonPanelHeight(), 60);
    EXPECT_EQ(panel.HeaderFont().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(panel.HeaderFont().pointSize(), 12);
    EXPECT_TRUE(panel.HeaderFont().bold());
    EXPECT_EQ(panel.RemarkFont().pointSize(), 8);
    EXPECT_EQ(panel.geometry(), host.rect());
    host.show();
    host.resize(500, 300);
    EXPECT_EQ(panel.geometry(), host.rect()) << "the panel fills its parent";
    QPixmap p(32, 32);
    p.fill(Qt::blue);
    panel.SetGlyph(p);
    p.fill(Qt::green);
    EXPECT_EQ(panel.Glyph().toImage().pixelColor(0, 0), QColor(Qt::blue)) << "the panel keeps its own copy";
}
