#include "MessageSink.h"
#include "TestSupport.h"
#include "UiTools.h"

#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QFile>
#include <QObject>
#include <QUrl>

namespace {
// Captures what the desktop would open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher()
    {
        for (const char *scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~UrlCatcher() override
    {
        for (const char *scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};
} // namespace

TEST(OpenWithShell, OpensWebAddressesAndExistingDocumentsOnly)
{
    UrlCatcher catcher;
    TempProgramFolder home;
    home.write(QStringLiteral("harita notu.pdf"), "%PDF");
    home.write(QStringLiteral("run.sh"), "#!/bin/sh\n");
    QFile(home.file(QStringLiteral("run.sh"))).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);

    EXPECT_TRUE(Tools::OpenWithShell(nullptr, QStringLiteral("https://maps.example.com/?q=41.0,29.0")));
    EXPECT_TRUE(Tools::OpenWithShell(nullptr, QStringLiteral("http://example.com")));
    EXPECT_TRUE(Tools::OpenWithShell(nullptr, home.file(QStringLiteral("harita notu.pdf"))));
    const QString refused[] = {
        QStringLiteral("javascript:alert(1)"),
        QStringLiteral("ftp://example.com/x"),
        QStringLiteral("http:///no-host"),
        QStringLiteral("/bin/sh"),
        home.file(QStringLiteral("run.sh")),
        QStringLiteral("file:///bin/sh"),
        home.file(QStringLiteral("missing.pdf")),
        QStringLiteral("notepad.exe; rm -rf /"),
        home.path(),
        QString(),
    };
    for (const QString &target : refused)
        EXPECT_FALSE(Tools::OpenWithShell(nullptr, target)) << target;
    ASSERT_EQ(catcher.opened.size(), 3);
    EXPECT_EQ(catcher.opened[0].host(), QStringLiteral("maps.example.com"));
    EXPECT_EQ(catcher.opened[2], QUrl::fromLocalFile(home.file(QStringLiteral("harita notu.pdf"))));
}

TEST(ToolsMessages, WrappersGoThroughTheSink)
{
    RecordingMessages recording;
    RecordingMessageSink &sink = recording.sink;
    Tools::kvShowMessageBox(QStringLiteral("Not"), QStringLiteral("Metin"), 3);
    Tools::Error(QStringLiteral("Başlık"), QStringLiteral("Hata metni"));
    sink.answers = {1};
    EXPECT_TRUE(Tools::AskFor(QStringLiteral("Soru"), QStringLiteral("?")));
    EXPECT_TRUE(Tools::Info(QStringLiteral("Bilgi"), QStringLiteral("!")));
    ASSERT_EQ(sink.messages.size(), 4);
    EXPECT_EQ(sink.messages[0].Inst, QStringLiteral("Bilgi"));
    EXPECT_EQ(sink.messages[0].Remark, QStringLiteral("Not"));
    EXPECT_EQ(sink.messages[0].ImageIndex, 3);
    EXPECT_EQ(sink.messages[1].Inst, QStringLiteral("Hata"));
    EXPECT_EQ(sink.errors, QStringList{QStringLiteral("Hata metni")});
}

namespace {
// A form that closes itself with result 3 once shown and counts its destruction.
class SelfClosingDialog : public QDialog {
public:
    static inline int destroyed = 0;
    explicit SelfClosingDialog(QWidget *owner) : QDialog(owner)
    {
        QTimer::singleShot(0, this, [this] { done(3); });
    }
    ~SelfClosingDialog() override { ++destroyed; }
};
} // namespace

TEST(ToolsForms, ShowModalFormReturnsTheResultAndFreesTheForm)
{
    SelfClosingDialog::destroyed = 0;
    EXPECT_EQ(Tools::ShowModalForm<SelfClosingDialog>(), 3);
    EXPECT_EQ(SelfClosingDialog::destroyed, 1);
}

TEST(ToolsForms, FlushKeyboardMessagesDropsWaitingKeys)
{
    QLineEdit edit;
    auto postKey = [&] {
        QCoreApplication::postEvent(&edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
    };
    postKey();
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.text(), QStringLiteral("a")) << "a waiting key reaches the window";
    postKey();
    QLineEdit other;
    QCoreApplication::postEvent(&other, new QKeyEvent(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b")));
    bool delivered = false;
    QTimer::singleShot(0, &edit, [&delivered] { delivered = true; });
    Tools::FlushKeyboardMessages(&edit);
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.text(), QStringLiteral("a")) << "a flushed key does not";
    EXPECT_EQ(other.text(), QStringLiteral("b")) << "another window's keys stay";
    EXPECT_TRUE(delivered) << "events other than keys are delivered";
}

#include "ToolsUiTest.moc"
