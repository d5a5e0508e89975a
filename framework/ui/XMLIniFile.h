#pragma once
// The language file: translated texts for keys (TXMLConfig) and the saved
// captions, texts and hints of forms (TXMLForms). An XML file, normally in
// ISO-8859-9, or a plain "source=translation" text file (string-file mode).
//
// Widgets are found by their object names, which are the component names.
// The attributes keep the names "Text", "Caption" and "Hint"; on a widget
// they mean: a property of that very name when the widget declares one, else
// Caption = the label, button or action text, group box or menu title, or
// window title of the form; Text = the text of a line edit or combo box;
// Hint = the tool tip.
#include "MessageSink.h"

#include <QDomDocument>
#include <QString>
#include <QStringList>

class QObject;
class QWidget;

class TXMLConfig : public TextSource {
public:
    TXMLConfig();
    virtual ~TXMLConfig(); // saves first
    TXMLConfig(const TXMLConfig &) = delete;
    TXMLConfig &operator=(const TXMLConfig &) = delete;

    QString FileName() const { return FFileName; }
    // Loads the file (XML: a new document when it does not exist). Throws
    // KvIOError for a file that is not well-formed XML.
    void SetFileName(const QString &value);
    bool useStringFile() const { return FUseStringFile; }
    void SetUseStringFile(bool value) { FUseStringFile = value; }
    bool Backup() const { return FBackup; }
    void SetBackup(bool value) { FBackup = value; }
    bool Writeable() const { return FWriteable; }
    void SetWriteable(bool value) { FWriteable = value; }
    bool Modified() const { return FModified; }
    QString Version() const { return QStringLiteral("0.1"); }

    // The translation of Name; Def when there is none, Name when Def is empty.
    QString LoadString(const QString &Name, const QString &Def = QString()) const override;
    // Writes the file when modified and writeable, after copying the old one to
    // "<file>.bak" when Backup is on. Throws KvIOError when it cannot write.
    void Save();

    // The document (XML mode) and the lines (string-file mode), for the forms.
    QDomDocument &Document() { return FXMLDoc; }
    QStringList &Lines() { return FStringList; }

    // The encoding the file declares; a new file declares "ISO-8859-9".
    QString Encoding() const { return FEncoding; }

    // A name that can be an element name of the file.
    static bool IsValidName(const QString &name);

protected:
    void LoadDocument();
    bool DocumentOpen() const { return FDocOpen; }
    void SetModified() { FModified = true; }

private:
    void NewDocument();

    QString FFileName;
    bool FUseStringFile = false;
    bool FBackup = true;
    bool FWriteable = true;
    bool FModified = false;
    bool FDocOpen = false;
    QDomDocument FXMLDoc;
    QStringList FStringList;
    QString FEncoding = QStringLiteral("ISO-8859-9");
};

class TXMLForms : public TXMLConfig {
public:
    void SaveForm(QWidget *F);
    void LoadForm(QWidget *F);
};

// ISO-8859-9 (Latin-5, Turkish) text; characters outside it are written as
// XML character references by the language file.
namespace Latin5 {
QString decode(const QByteArray &bytes);
// Encodes text; a character outside the set becomes "&#N;".
QByteArray encodeXml(const QString &text);
} // namespace Latin5
