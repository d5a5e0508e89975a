#pragma once
// Every message to the user goes through one sink: the real one shows the
// task dialog (DialogMessageSink, in the widget library), a recording one
// answers in tests, and a console one (environment KORVANE_MESSAGES=stderr)
// writes to standard error for unattended runs and answers every question as
// if the dialog were closed. No test ever blocks on a modal dialog.
//
// The operations that build the messages (ShowMessageBox, Error, Info, AskFor,
// AskForDelete, AskForQuit) are the same for every sink; a sink only decides
// how one filled-in message is shown and which button is pressed. Nothing here
// needs a display: libraries below the widgets report through this interface.
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;
class TImageList;

// One message as the task dialog shows it.
struct TaskMessage {
    enum Kind { Message, ErrorMessage, Question };
    Kind kind = Message;
    QString Inst;
    QString Remark;
    QString Content;
    QStringList Buttons;
    QString Footer;
    int ImageIndex = -1;      // into the large image list
    int FooterImageIndex = -1; // into the small image list
    int AddExtraHeight = 0;
    QWidget *parent = nullptr; // only the dialog sink looks at it
};

// Translated texts by key: the main window's language file is one.
class TextSource {
public:
    virtual ~TextSource() = default;
    // The translation of Name; Def when there is none.
    virtual QString LoadString(const QString &Name, const QString &Def = QString()) const = 0;
};

// What the main window sets for its message dialogs: glyph indices, the web
// address of the footer, the image lists, the language file and the log.
struct MessageSettings {
    int AskImageIndex = 145;
    int ErrorImageIndex = 144;
    int InfoImageIndex = 65;
    int WebImageIndex = 19;
    int AddExtraHeightForTaskDialog = 0;
    QString WebAddress;                      // GENEL/WEBADRES
    const TImageList *LargeImages = nullptr; // tbLarge; read by the dialog sink
    const TImageList *SmallImages = nullptr; // tbSmall; read by the dialog sink
    const TextSource *Language = nullptr;    // translated button texts and headers
    QString LogPath;                         // error lines are appended here when set
};

class MessageSink {
public:
    virtual ~MessageSink() = default;

    // Shows one message; the index of the button pressed, 0 when the window
    // is closed without a button.
    virtual int Show(const TaskMessage &message) = 0;

    // Information box with the one button "Kapat".
    void ShowMessageBox(const QString &sInst, const QString &sRemark, const QString &sMsg, int ImgIndex,
                        QWidget *parent = nullptr);
    // Writes the error line to the log, then the box "Hata".
    void Error(const QString &Baslik, const QString &mesaj, QWidget *parent = nullptr);
    // The application's standard error box (an error without a header of its own).
    void Error(QWidget *parent, const QString &text);
    // "Evet" then "Hayır": true for "Evet", also when closed without a button.
    bool Info(const QString &Baslik, const QString &mesaj, QWidget *parent = nullptr);
    // "Hayır" then "Evet": true only for "Evet".
    bool AskFor(const QString &Baslik, const QString &Mesaj, QWidget *parent = nullptr);
    bool AskForDelete(QWidget *parent = nullptr);
    // A question that also offers a way back: `back` (its language key and
    // text), "Hayır", "Evet". Closing it without an answer is the way back.
    enum class Answer { Back, No, Yes };
    Answer AskForOrBack(const QString &Baslik, const QString &Mesaj, const QString &backKey, const QString &back,
                        QWidget *parent = nullptr);
    bool AskForQuit(QWidget *parent = nullptr);
    // A message with buttons of the caller's own (the script dialogs); the
    // index of the button pressed as Show answers it.
    int ShowChoice(TaskMessage::Kind kind, const QString &inst, const QString &remark, const QString &content,
                   const QStringList &buttons, int imageIndex, QWidget *parent = nullptr);

    // The message settings of the running program (set by the main window).
    static MessageSettings &settings();
    // The sink in force: the one installed; else the console one when the
    // environment names it; else the program's default (the dialog sink of a
    // program with windows); else the console one.
    static MessageSink &current();
    // Installs a sink for the rest of the process (tests); nullptr restores
    // the default. Answers the sink installed until now, for putting it back.
    static MessageSink *install(MessageSink *sink);
    // The default of a program with windows (the dialog sink); nullptr: none.
    // Answers the default until now, for putting it back.
    static MessageSink *setDefault(MessageSink *sink);

private:
    TaskMessage prepare(TaskMessage::Kind kind, const QString &inst, const QString &remark, const QString &content,
                        const QStringList &buttons, int imageIndex, QWidget *parent) const;
};

class ConsoleMessageSink : public MessageSink {
public:
    int Show(const TaskMessage &message) override;
};

// Records every message and presses the buttons it is told to, in order;
// without an answer left it closes the window (0).
class RecordingMessageSink : public MessageSink {
public:
    int Show(const TaskMessage &message) override;

    QList<TaskMessage> messages;
    QStringList errors; // the content of every error message
    QList<int> answers; // button indices to press, consumed in order
};

// The language keys and texts of the message dialogs.
namespace MessageTexts {
QString LanguageText(const QString &key, const QString &def);
} // namespace MessageTexts
