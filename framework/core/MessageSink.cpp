/*
 * Fills one TaskMessage per request, hands it to the virtual Show and turns the button index that
 * comes back into the caller's answer. The texts pass through prepare, which adds the footer and
 * extra height from the shared settings. Show also answers 0 when the window is closed, so the
 * order of the buttons in each question decides what closing it means. Which sink is in force is
 * worked out anew at each call of current() from two static pointers; neither is ever deleted
 * here, so whoever sets one must keep the sink alive while it is set.
 */
#include "MessageSink.h"

#include "KvError.h"
#include "LogFile.h"

#include <QDateTime>

#include <utility>

#include <cstdio>

namespace {
MessageSink *&installed()
{
    static MessageSink *sink = nullptr;
    return sink;
}

MessageSink *&programDefault()
{
    static MessageSink *sink = nullptr;
    return sink;
}
} // namespace

QString MessageTexts::LanguageText(const QString &key, const QString &def)
{
    // The source is looked up on each call, so a language set later takes effect with the next
    // message; without a source the default text is used.
    const TextSource *language = MessageSink::settings().Language;
    return language ? language->LoadString(key, def) : def;
}

MessageSettings &MessageSink::settings()
{
    static MessageSettings s;
    return s;
}

MessageSink &MessageSink::current()
{
    // An installed sink comes before the environment variable, so a test that records messages
    // still does so when KORVANE_MESSAGES is set.
    if (installed())
        return *installed();
    // Static, because a reference to it is returned and must outlive this call.
    static ConsoleMessageSink console;
    if (qEnvironmentVariable("KORVANE_MESSAGES").compare(QLatin1String("stderr"), Qt::CaseInsensitive) == 0)
        return console;
    return programDefault() ? *programDefault() : console;
}

MessageSink *MessageSink::install(MessageSink *sink)
{
    return std::exchange(installed(), sink);
}

MessageSink *MessageSink::setDefault(MessageSink *sink)
{
    return std::exchange(programDefault(), sink);
}

TaskMessage MessageSink::prepare(TaskMessage::Kind kind, const QString &inst, const QString &remark,
                                 const QString &content, const QStringList &buttons, int imageIndex,
                                 QWidget *parent) const
{
    const MessageSettings &s = settings();
    TaskMessage m;
    m.kind = kind;
    m.Inst = inst;
    m.Remark = remark;
    m.Content = content;
    m.Buttons = buttons;
    m.ImageIndex = imageIndex;
    m.Footer = QStringLiteral("Daha Fazla Bilgi için ") + s.WebAddress;
    m.FooterImageIndex = s.WebImageIndex;
    m.AddExtraHeight = s.AddExtraHeightForTaskDialog;
    m.parent = parent;
    return m;
}

int MessageSink::ShowChoice(TaskMessage::Kind kind, const QString &inst, const QString &remark, const QString &content,
                            const QStringList &buttons, int imageIndex, QWidget *parent)
{
    return Show(prepare(kind, inst, remark, content, buttons, imageIndex, parent));
}

void MessageSink::ShowMessageBox(const QString &sInst, const QString &sRemark, const QString &sMsg, int ImgIndex,
                                 QWidget *parent)
{
    Show(prepare(TaskMessage::Message, sInst, sRemark, sMsg, {QStringLiteral("Kapat")}, ImgIndex, parent));
}

void MessageSink::Error(const QString &Baslik, const QString &mesaj, QWidget *parent)
{
    const MessageSettings &s = settings();
    // The log is written before Show, which may block until the user closes the box; the line is
    // then already on file. An empty LogPath skips the log.
    if (!s.LogPath.isEmpty()) {
        try {
            LogFile::append(s.LogPath, LogFile::errorLine(QDateTime::currentDateTime(), mesaj));
        } catch (const KvError &e) {
            // The error itself must still reach the user.
            LogFile::diagnostic(e.message());
        }
    }
    Show(prepare(TaskMessage::ErrorMessage, QStringLiteral("Hata"), Baslik, mesaj, {QStringLiteral("Kapat")},
                 s.ErrorImageIndex, parent));
}

void MessageSink::Error(QWidget *parent, const QString &text)
{
    Error(QString(), text, parent);
}

bool MessageSink::Info(const QString &Baslik, const QString &mesaj, QWidget *parent)
{
    using MessageTexts::LanguageText;
    // "Evet" must stay at index 0: pressing it and closing the window both give 0, hence true;
    // "Hayır" gives 1, hence false.
    const QStringList buttons{LanguageText(QStringLiteral("EVET"), QStringLiteral("Evet")),
                              LanguageText(QStringLiteral("HAYIR"), QStringLiteral("Hayır"))};
    return Show(prepare(TaskMessage::Question, LanguageText(QStringLiteral("DANISMA"), QStringLiteral("Danışma")),
                        Baslik, mesaj, buttons, settings().InfoImageIndex, parent))
        == 0;
}

bool MessageSink::AskFor(const QString &Baslik, const QString &Mesaj, QWidget *parent)
{
    using MessageTexts::LanguageText;
    // The reverse order of Info: closing the window gives 0, which is "Hayır", and only index 1
    // answers true. AskForDelete and AskForQuit rely on this, so a dismissed box neither deletes
    // nor quits.
    const QStringList buttons{LanguageText(QStringLiteral("HAYIR"), QStringLiteral("Hayır")),
                              LanguageText(QStringLiteral("EVET"), QStringLiteral("Evet"))};
    return Show(prepare(TaskMessage::Question, LanguageText(QStringLiteral("DANISMA"), QStringLiteral("Danışma")),
                        Baslik, Mesaj, buttons, settings().AskImageIndex, parent))
        == 1;
}

MessageSink::Answer MessageSink::AskForOrBack(const QString &Baslik, const QString &Mesaj, const QString &backKey,
                                             const QString &back, QWidget *parent)
{
    using MessageTexts::LanguageText;
    const QStringList buttons{LanguageText(backKey, back), LanguageText(QStringLiteral("HAYIR"), QStringLiteral("Hayır")),
                              LanguageText(QStringLiteral("EVET"), QStringLiteral("Evet"))};
    switch (Show(prepare(TaskMessage::Question, LanguageText(QStringLiteral("DANISMA"), QStringLiteral("Danışma")),
                         Baslik, Mesaj, buttons, settings().AskImageIndex, parent))) {
    case 1: return Answer::No;
    case 2: return Answer::Yes;
    // Takes in 0, which is both the back button and a closed window, and any index beyond the
    // three buttons.
    default: return Answer::Back;
    }
}

bool MessageSink::AskForDelete(QWidget *parent)
{
    return AskFor(QStringLiteral("İşlem Silme Onayı"),
                  QStringLiteral("Bu işlem silinecektir.\r\n\r\nEmin misiniz?\r\n\r\n "), parent);
}

bool MessageSink::AskForQuit(QWidget *parent)
{
    using MessageTexts::LanguageText;
    return AskFor(LanguageText(QStringLiteral("PROGRAMSON"), QStringLiteral("Program Sonlanacaktır")),
                  QStringLiteral("\n")
                      + LanguageText(QStringLiteral("PROGRAMSON2"),
                                     QStringLiteral("Çalışmanız sona erecek.\r\n\r\nEmin misiniz?\r\n\r\n ")),
                  parent);
}

int ConsoleMessageSink::Show(const TaskMessage &message)
{
    if (message.kind == TaskMessage::ErrorMessage) {
        const QString text = message.Remark.isEmpty() ? message.Content : message.Remark + u'\n' + message.Content;
        std::fprintf(stderr, "Hata: %s\n", text.toLocal8Bit().constData());
    } else {
        std::fprintf(stderr, "%s: %s\n%s\n", message.Inst.toLocal8Bit().constData(),
                     message.Remark.toLocal8Bit().constData(), message.Content.toLocal8Bit().constData());
        // With several buttons the first is printed, since it is the one the returned 0 stands
        // for: true for Info, false for AskFor, Back for AskForOrBack. A lone button is no choice
        // and is left out.
        if (message.Buttons.size() > 1)
            std::fprintf(stderr, "-> %s\n", message.Buttons.value(0).toLocal8Bit().constData());
    }
    std::fflush(stderr);
    return 0;
}

int RecordingMessageSink::Show(const TaskMessage &message)
{
    messages.append(message);
    if (message.kind == TaskMessage::ErrorMessage)
        errors.append(message.Content);
    // Every message takes an answer, error and information boxes included. With answers {1, 0}, a
    // first AskFor returns true and a second false; an error box shown before them would use up
    // the 1.
    return answers.isEmpty() ? 0 : answers.takeFirst();
}
