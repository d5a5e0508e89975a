/*
 * Keeps the texts of forms in a language file and puts them back into the forms, either as XML or
 * as plain "text=translation" lines. TXMLConfig owns the loaded document or the lines, finds
 * single strings and writes the file; TXMLForms walks a form's named components and moves their
 * texts in and out. In XML the key is the component's name, in a string file it is the text
 * itself. Setting the file name loads the content, changes are marked as modified, and Save writes
 * only what is marked. Files in ISO-8859-9 pass through the converter here, both ways.
 */
#include "XMLIniFile.h"

#include "KvError.h"
#include "OfficeText.h"
#include "kvComp.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringConverter>
#include <QTextEdit>
#include <QWidget>

// ------------------------------------------------------------------ Latin5

namespace {
struct Turkish {
    char16_t unicode;
    unsigned char byte;
};
// The six places where ISO-8859-9 differs from ISO-8859-1.
constexpr Turkish TurkishLetters[] = {{0x011E, 0xD0}, {0x0130, 0xDD}, {0x015E, 0xDE},
                                      {0x011F, 0xF0}, {0x0131, 0xFD}, {0x015F, 0xFE}};

// Tells which Latin-1 characters have lost their byte: 0xD0 stands for U+011E here, so U+00D0
// cannot be written as that byte.
bool isLatin1Replaced(unsigned byte)
{
    for (const Turkish &t : TurkishLetters)
        if (t.byte == byte)
            return true;
    return false;
}

// Decides both how a file is read and how it is written back; case and outer spaces do not matter.
bool isLatin5Name(const QString &encoding)
{
    const QString e = encoding.trimmed().toUpper();
    return e == QLatin1String("ISO-8859-9") || e == QLatin1String("ISO8859-9") || e == QLatin1String("LATIN5")
        || e == QLatin1String("WINDOWS-1254") || e == QLatin1String("CP1254");
}

// The encoding named in the XML declaration at the start of the bytes; empty when none.
QString declaredEncoding(const QByteArray &bytes)
{
    // Only the first 200 bytes are searched, read one byte per character so that any content can
    // be matched. A file that starts with a UTF-8 byte order mark does not match and goes to the
    // parser as bytes.
    static const QRegularExpression decl(QStringLiteral(R"(^\s*<\?xml[^>]*encoding\s*=\s*["']([A-Za-z0-9._-]+)["'])"));
    const QRegularExpressionMatch m = decl.match(QString::fromLatin1(bytes.left(200)));
    return m.hasMatch() ? m.captured(1) : QString();
}
} // namespace

// One byte gives one character, so this cannot fail: 0x41 stays U+0041, 0xFD becomes U+0131.
QString Latin5::decode(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const unsigned char b = static_cast<unsigned char>(ch);
        char16_t u = b;
        for (const Turkish &t : TurkishLetters)
            if (t.byte == b)
                u = t.unicode;
        out.append(QChar(u));
    }
    return out;
}

// Expects finished XML, since "&" and "<" pass unchanged. What has no byte of its own becomes a
// numeric reference, which the parser turns back: U+011E is written as byte 0xD0, U+00D0 as
// "&#208;" and the euro sign U+20AC as "&#8364;".
QByteArray Latin5::encodeXml(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (auto it = text.cbegin(); it != text.cend(); ++it) {
        char32_t cp = it->unicode();
        // A character beyond U+FFFF takes two units and must give one reference: D83D DE00 becomes
        // "&#128512;", not two halves.
        if (it->isHighSurrogate() && it + 1 != text.cend() && (it + 1)->isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(*it, *(it + 1));
            ++it;
        }
        // 0x80-0x9F is left out and so written as references.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF && !isLatin1Replaced(cp))) {
            out.append(static_cast<char>(cp));
            continue;
        }
        bool done = false;
        for (const Turkish &t : TurkishLetters) {
            if (t.unicode == cp) {
                out.append(static_cast<char>(t.byte));
                done = true;
            }
        }
        if (!done)
            out.append("&#" + QByteArray::number(static_cast<uint>(cp)) + ';');
    }
    return out;
}

// -------------------------------------------------------------- TXMLConfig

TXMLConfig::TXMLConfig()
{
    // Gives Document() a root element from the start, but counts as not open until a file name is
    // set.
    NewDocument();
    FDocOpen = false;
}

TXMLConfig::~TXMLConfig()
{
    try {
        Save();
    } catch (const KvError &) {
        // Nothing can be reported from a destructor; the caller saves explicitly
        // when it needs to know.
    }
}

// Form and component names become element names, so a name that fails here is skipped in XML.
// "btnOk" passes; an empty name, "1st" and "XmlView" do not, the last because names beginning with
// "xml" are reserved.
bool TXMLConfig::IsValidName(const QString &name)
{
    // The ASCII part of XML names: every component name the system gives fits,
    // and the file stays readable in any single-byte encoding.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.-]*$"));
    return valid.match(name).hasMatch() && !name.startsWith(QLatin1String("xml"), Qt::CaseInsensitive);
}

void TXMLConfig::NewDocument()
{
    FXMLDoc = QDomDocument();
    FEncoding = QStringLiteral("ISO-8859-9");
    FXMLDoc.appendChild(FXMLDoc.createElement(QStringLiteral("Korvane")));
    FDocOpen = true;
}

void TXMLConfig::LoadDocument()
{
    QFile f(FFileName);
    if (!f.open(QIODevice::ReadOnly))
        throw KvIOError(QStringLiteral("Dil dosyası okunamadı: %1").arg(FFileName));
    const QByteArray bytes = f.readAll();
    const QString encoding = declaredEncoding(bytes);
    // Parsed into a local document, so that a broken file leaves the present one untouched.
    QDomDocument doc;
    QString error;
    int line = 0, column = 0;
    bool ok;
    // Text decoded here goes to the parser as characters; other encodings are left to the parser,
    // which reads the declaration itself.
    if (isLatin5Name(encoding))
        ok = doc.setContent(Latin5::decode(bytes), &error, &line, &column);
    else
        ok = doc.setContent(bytes, &error, &line, &column);
    if (!ok || doc.documentElement().isNull())
        throw KvIOError(QStringLiteral("%1 (%2:%3): %4").arg(FFileName).arg(line).arg(column).arg(error));
    FXMLDoc = doc;
    // Without a declaration XML is taken as UTF-8.
    FEncoding = encoding.isEmpty() ? QStringLiteral("UTF-8") : encoding;
    FDocOpen = true;
}

void TXMLConfig::SetFileName(const QString &value)
{
    // Setting the same name again does not reload the file.
    if (value == FFileName)
        return;
    FFileName = value;
    if (!FUseStringFile) {
        // If loading throws, the new name stays with no document open, and LoadForm tries the file
        // again.
        FDocOpen = false;
        // A missing file is no error: an empty document takes its place, and the file appears with
        // the first Save.
        if (!value.isEmpty() && QFileInfo(value).isFile())
            LoadDocument();
        else
            NewDocument();
    } else {
        // A string file that is missing or cannot be opened gives an empty list, without an
        // exception.
        FStringList.clear();
        QFile f(value);
        if (!value.isEmpty() && f.open(QIODevice::ReadOnly))
            FStringList = OfficeText::splitLines(OfficeText::decode(f.readAll()));
    }
}

// Falls back to Def, or to the name itself when Def is empty, so an untranslated text shows
// unchanged. In a string file the first matching line wins: with "Kaydet=Save" the name "Kaydet"
// gives "Save".
QString TXMLConfig::LoadString(const QString &Name, const QString &Def) const
{
    QString result = Def.isEmpty() ? Name : Def;
    if (FUseStringFile) {
        // The "=" belongs to the prefix, so that "Save" does not match the line "Save as=...".
        const QString prefix = Name + u'=';
        for (const QString &line : FStringList) {
            if (line.startsWith(prefix))
                return line.mid(line.indexOf(u'=') + 1);
        }
        return result;
    }
    if (FFileName.isEmpty() || !FDocOpen || !IsValidName(Name))
        return result;
    // A missing STRINGS element is null, and searching a null element gives null again, so one
    // test at the end is enough.
    const QDomElement item =
        FXMLDoc.documentElement().firstChildElement(QStringLiteral("STRINGS")).firstChildElement(Name);
    // An empty Text attribute counts as a translation; only a missing one gives the default.
    if (!item.isNull() && item.hasAttribute(QStringLiteral("Text")))
        return item.attribute(QStringLiteral("Text"));
    return result;
}

namespace {
// A parser turns raw line breaks and tabs in an attribute into spaces, and a raw carriage return
// into a line feed anywhere. They are written as references where they would be lost, so that a
// hint of several lines survives saving and loading.
QString escapeText(const QString &text, bool attribute)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += attribute ? QLatin1String("&quot;") : QLatin1String("\""); break;
        case '\n': out += attribute ? QLatin1String("&#10;") : QLatin1String("\n"); break;
        case '\r': out += QLatin1String("&#13;"); break;
        case '\t': out += attribute ? QLatin1String("&#9;") : QLatin1String("\t"); break;
        default: out += c;
        }
    }
    return out;
}

// The known names rank 0 to 4 in list order; all others share rank 5 and are then sorted by name.
int attributeRank(const QString &name)
{
    static const QStringList known{QStringLiteral("CAPTION"), QStringLiteral("REMARKS"), QStringLiteral("Text"),
                                   QStringLiteral("Caption"), QStringLiteral("Hint")};
    const int i = static_cast<int>(known.indexOf(name));
    return i < 0 ? static_cast<int>(known.size()) : i;
}

void writeNode(QString &out, const QDomNode &node, int depth)
{
    const QString indent(depth * 2, u' ');
    if (node.isElement()) {
        const QDomElement e = node.toElement();
        out += indent + u'<' + e.tagName();
        const QDomNamedNodeMap attrs = e.attributes();
        QList<QDomAttr> list;
        for (int i = 0; i < attrs.count(); ++i)
            list.append(attrs.item(i).toAttr());
        // The attribute map promises no order of its own. Hint, Text and Caption come out as Text,
        // Caption, Hint.
        std::sort(list.begin(), list.end(), [](const QDomAttr &a, const QDomAttr &b) {
            const int ra = attributeRank(a.name()), rb = attributeRank(b.name());
            return ra != rb ? ra < rb : a.name() < b.name();
        });
        for (const QDomAttr &a : list)
            out += u' ' + a.name() + QLatin1String("=\"") + escapeText(a.value(), true) + u'"';
        if (!e.hasChildNodes()) {
            out += QLatin1String("/>\n");
            return;
        }
        // An element holding only text keeps it on its line.
        if (e.childNodes().count() == 1 && e.firstChild().isText()) {
            out += u'>' + escapeText(e.text(), false) + QLatin1String("</") + e.tagName() + QLatin1String(">\n");
            return;
        }
        out += QLatin1String(">\n");
        for (QDomNode c = e.firstChild(); !c.isNull(); c = c.nextSibling())
            writeNode(out, c, depth + 1);
        out += indent + QLatin1String("</") + e.tagName() + QLatin1String(">\n");
    } else if (node.isCDATASection()) {
        out += indent + QLatin1String("<![CDATA[") + node.toCDATASection().data() + QLatin1String("]]>\n");
    } else if (node.isText()) {
        const QString t = node.toText().data();
        // Text beside other nodes is trimmed before it is indented; otherwise the indentation
        // would grow with each save. Pure white space is dropped.
        if (!t.trimmed().isEmpty())
            out += indent + escapeText(t.trimmed(), false) + u'\n';
    } else if (node.isComment()) {
        out += indent + QLatin1String("<!--") + node.toComment().data() + QLatin1String("-->\n");
    } else if (node.isProcessingInstruction() && node.nodeName() != QLatin1String("xml")) {
        // The xml declaration is passed over, since Save writes its own.
        const QDomProcessingInstruction pi = node.toProcessingInstruction();
        out += indent + QLatin1String("<?") + pi.target() + u' ' + pi.data() + QLatin1String("?>\n");
    }
}
} // namespace

void TXMLConfig::Save()
{
    if (!FModified || !FWriteable || FFileName.isEmpty())
        return;
    QByteArray bytes;
    if (FUseStringFile) {
        // Each line ends in CR LF, the last one too; an empty list gives an empty file.
        bytes = FStringList.join(QStringLiteral("\r\n")).toUtf8();
        if (!FStringList.isEmpty())
            bytes += "\r\n";
    } else {
        // Written in the encoding the file declares (Qt's own writer would put
        // UTF-8 bytes under an ISO-8859-9 declaration), with a stable order of
        // attributes so that saving an unchanged form changes nothing.
        QString body;
        // Starts from the document, not its root, so that comments before or after the root are
        // kept.
        for (QDomNode n = FXMLDoc.firstChild(); !n.isNull(); n = n.nextSibling())
            writeNode(body, n, 0);
        const QString declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n").arg(FEncoding);
        // Any encoding other than the Latin-5 names is written as UTF-8 and declared so, whatever
        // the file declared before.
        if (isLatin5Name(FEncoding))
            bytes = Latin5::encodeXml(declaration + body);
        else
            bytes = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n").toUtf8() + body.toUtf8();
    }
    if (FBackup && QFileInfo(FFileName).isFile()) {
        const QString bak = FFileName + QStringLiteral(".bak");
        // QFile::copy does not overwrite, so the old backup must go first. The copy is made before
        // the file is touched and holds the state before this save; if it fails, nothing is
        // written.
        QFile::remove(bak);
        if (!QFile::copy(FFileName, bak))
            throw KvIOError(QStringLiteral("Yedek dosyası yazılamadı: %1").arg(bak));
    }
    // Writes to a temporary file that replaces the real one only at commit(), so a failed write
    // leaves the old file whole.
    QSaveFile out(FFileName);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw KvIOError(QStringLiteral("Dil dosyası yazılamadı: %1").arg(FFileName));
    // Cleared only after success, so that a later Save or the destructor tries again.
    FModified = false;
}

// --------------------------------------------------------------- TXMLForms

namespace {
// Decides which texts a component has: a row its Caption, a panel its header and remark, anything
// else the Text, Caption and Hint that propertyFor finds.
enum class Kind { GridRow, PanelEx, Other };

// Rows are known by class name and need a Caption property. A panel must be exactly TPanelEx; a
// class derived from it counts as Other.
Kind kindOf(const QObject *o)
{
    const QString cls = QString::fromLatin1(o->metaObject()->className());
    if ((cls.compare(QLatin1String("TCXDBEDITORROW"), Qt::CaseInsensitive) == 0
         || cls.compare(QLatin1String("TCXCATEGORYROW"), Qt::CaseInsensitive) == 0)
        && o->metaObject()->indexOfProperty("Caption") >= 0)
        return Kind::GridRow;
    if (o->metaObject() == &TPanelEx::staticMetaObject)
        return Kind::PanelEx;
    return Kind::Other;
}

// Accepts declared and dynamic properties, but only strings. Names are case-sensitive, so a
// QLineEdit's "text" does not answer for "Text".
bool hasOwnProperty(const QObject *o, const char *name)
{
    const int i = o->metaObject()->indexOfProperty(name);
    return (i >= 0 && o->metaObject()->property(i).metaType().id() == QMetaType::QString)
        || o->property(name).typeId() == QMetaType::QString;
}

// The Qt property that holds a component's "Text", "Caption" or "Hint"; empty for none.
QByteArray propertyFor(const QObject *o, const QString &attribute)
{
    // A property of exactly the asked name goes before the Qt one chosen by class.
    const QByteArray own = attribute.toLatin1();
    if (hasOwnProperty(o, own.constData()))
        return own;
    if (attribute == QLatin1String("Caption")) {
        if (qobject_cast<const QLabel *>(o) || qobject_cast<const QAbstractButton *>(o)
            || qobject_cast<const QAction *>(o))
            return "text";
        if (qobject_cast<const QGroupBox *>(o) || qobject_cast<const QMenu *>(o))
            return "title";
        return {};
    }
    if (attribute == QLatin1String("Text")) {
        if (qobject_cast<const QLineEdit *>(o))
            return "text";
        if (auto *combo = qobject_cast<const QComboBox *>(o))
            return combo->isEditable() ? "currentText" : QByteArray();
        if (qobject_cast<const QPlainTextEdit *>(o) || qobject_cast<const QTextEdit *>(o))
            return "plainText";
        return {};
    }
    if (attribute == QLatin1String("Hint")) {
        if (qobject_cast<const QWidget *>(o))
            return "toolTip";
        if (auto *action = qobject_cast<const QAction *>(o)) {
            // An action without a tool tip of its own answers its text.
            QString plain = action->text();
            plain.remove(u'&');
            // Such an action gets no Hint: "&Open" answers "Open", and saving that would only
            // repeat the caption.
            return action->toolTip() == plain ? QByteArray() : QByteArray("toolTip");
        }
    }
    return {};
}

// Empty both for an empty text and for a component without such a property; callers treat the two
// alike.
QString readText(const QObject *o, const QString &attribute)
{
    const QByteArray prop = propertyFor(o, attribute);
    return prop.isEmpty() ? QString() : o->property(prop.constData()).toString();
}

// Does nothing for a component without such a property, so a stray attribute in the file does no
// harm.
void writeText(QObject *o, const QString &attribute, const QString &value)
{
    const QByteArray prop = propertyFor(o, attribute);
    if (!prop.isEmpty())
        o->setProperty(prop.constData(), value);
}

const QStringList &textAttributes()
{
    static const QStringList names{QStringLiteral("Text"), QStringLiteral("Caption"), QStringLiteral("Hint")};
    return names;
}

// Saving a form again updates its elements instead of adding second ones. The parent is a shared
// handle, so the addition lands in the document although it is passed by value.
QDomElement findOrAdd(QDomDocument &doc, QDomElement parent, const QString &name)
{
    QDomElement e = parent.firstChildElement(name);
    if (e.isNull()) {
        e = doc.createElement(name);
        parent.appendChild(e);
    }
    return e;
}

// Takes descendants at any depth, but not the form itself, whose title the callers handle. A
// component without a name has no key in the file.
QList<QObject *> namedComponents(QWidget *F)
{
    QList<QObject *> result;
    for (QObject *o : F->findChildren<QObject *>())
        if (!o->objectName().isEmpty())
            result.append(o);
    return result;
}

// Tells input fields, such as QLineEdit, by class name; SaveForm leaves them out.
bool classContainsEdit(const QObject *o)
{
    return QString::fromLatin1(o->metaObject()->className()).toUpper().contains(QLatin1String("EDIT"));
}
} // namespace

// Writes the form's present texts as a base for translation. In XML they go under FORMS, in an
// element named after the form with one child for each component, and are saved at once. A string
// file only collects lines and is written by a later Save or the destructor.
void TXMLForms::SaveForm(QWidget *F)
{
    if (!F || FileName().isEmpty())
        return;
    if (useStringFile()) {
        QStringList texts{F->windowTitle()};
        for (QObject *o : namedComponents(F)) {
            switch (kindOf(o)) {
            case Kind::GridRow:
                texts << o->property("Caption").toString();
                break;
            case Kind::PanelEx: {
                auto *panel = static_cast<TPanelEx *>(o);
                texts << panel->Header() << panel->Remark();
                break;
            }
            case Kind::Other:
                if (!classContainsEdit(o))
                    for (const QString &a : textAttributes())
                        texts << readText(o, a);
                break;
            }
        }
        QStringList &lines = Lines();
        for (const QString &t : texts) {
            if (t.isEmpty())
                continue;
            // Each text starts as its own translation, "Kaydet=Kaydet". An existing "Kaydet=Save"
            // stands before it in the list and so still wins in LoadString.
            const QString line = t + u'=' + t;
            if (!lines.contains(line))
                lines.append(line);
        }
        SetModified();
        return;
    }
    if (!DocumentOpen() || !IsValidName(F->objectName()))
        return;
    QDomDocument &doc = Document();
    QDomElement forms = findOrAdd(doc, doc.documentElement(), QStringLiteral("FORMS"));
    QDomElement form = findOrAdd(doc, forms, F->objectName());
    form.setAttribute(QStringLiteral("CAPTION"), F->windowTitle());
    for (QObject *o : namedComponents(F)) {
        // A name the file cannot hold would leave a file that no longer loads.
        if (!IsValidName(o->objectName()))
            continue;
        switch (kindOf(o)) {
        case Kind::GridRow:
            findOrAdd(doc, form, o->objectName())
                .setAttribute(QStringLiteral("CAPTION"), o->property("Caption").toString());
            break;
        case Kind::PanelEx: {
            auto *panel = static_cast<TPanelEx *>(o);
            QDomElement e = findOrAdd(doc, form, o->objectName());
            e.setAttribute(QStringLiteral("CAPTION"), panel->Header());
            e.setAttribute(QStringLiteral("REMARKS"), panel->Remark());
            break;
        }
        case Kind::Other:
            if (classContainsEdit(o))
                break;
            for (const QString &a : textAttributes()) {
                const QString value = readText(o, a);
                // The element is made only for a text that is not empty, so components without
                // texts leave no trace. An attribute already in the file stays when its text is
                // now empty.
                if (!value.isEmpty())
                    findOrAdd(doc, form, o->objectName()).setAttribute(a, value);
            }
            break;
        }
    }
    SetModified();
    Save();
}

// Puts the stored texts into the form and creates nothing in the file: what the file lacks stays
// as the form has it. In a string file the text now shown is the key, so one that is already
// translated usually finds no line and stays.
void TXMLForms::LoadForm(QWidget *F)
{
    if (!F)
        return;
    if (useStringFile()) {
        F->setWindowTitle(LoadString(F->windowTitle()));
        for (QObject *o : namedComponents(F)) {
            switch (kindOf(o)) {
            case Kind::GridRow:
                o->setProperty("Caption", LoadString(o->property("Caption").toString()));
                break;
            case Kind::PanelEx: {
                auto *panel = static_cast<TPanelEx *>(o);
                panel->SetHeader(LoadString(panel->Header()));
                panel->SetRemark(LoadString(panel->Remark()));
                break;
            }
            case Kind::Other: {
                // Goes by the object's name, not its class as SaveForm does: "EditCity" keeps its
                // Text, while its Caption and Hint are still translated.
                const bool nameHasEdit = o->objectName().toUpper().contains(QLatin1String("EDIT"));
                for (const QString &a : textAttributes()) {
                    if (a == QLatin1String("Text") && nameHasEdit)
                        continue;
                    const QString value = readText(o, a);
                    if (!value.isEmpty())
                        writeText(o, a, LoadString(value));
                }
                break;
            }
            }
        }
        return;
    }
    // Makes up for a document that could not be opened earlier; throws KvIOError when it still
    // cannot be read.
    if (!DocumentOpen() && !FileName().isEmpty())
        LoadDocument();
    if (!DocumentOpen() || !IsValidName(F->objectName()))
        return;
    const QDomElement forms = Document().documentElement().firstChildElement(QStringLiteral("FORMS"));
    if (forms.isNull())
        return;
    const QDomElement form = forms.firstChildElement(F->objectName());
    if (form.isNull())
        return;
    // An attribute that is present but empty clears the title; only a missing one leaves it. The
    // same holds for the components below.
    if (form.hasAttribute(QStringLiteral("CAPTION")))
        F->setWindowTitle(form.attribute(QStringLiteral("CAPTION")));
    for (QObject *o : namedComponents(F)) {
        if (!IsValidName(o->objectName()))
            continue;
        const QDomElement e = form.firstChildElement(o->objectName());
        if (e.isNull())
            continue;
        switch (kindOf(o)) {
        case Kind::GridRow:
            if (e.hasAttribute(QStringLiteral("CAPTION")))
                o->setProperty("Caption", e.attribute(QStringLiteral("CAPTION")));
            break;
        case Kind::PanelEx: {
            auto *panel = static_cast<TPanelEx *>(o);
            if (e.hasAttribute(QStringLiteral("CAPTION")))
                panel->SetHeader(e.attribute(QStringLiteral("CAPTION")));
            if (e.hasAttribute(QStringLiteral("REMARKS")))
                panel->SetRemark(e.attribute(QStringLiteral("REMARKS")));
            break;
        }
        case Kind::Other: {
            const bool nameHasEdit = o->objectName().toUpper().contains(QLatin1String("EDIT"));
            // Caption comes before Hint, so propertyFor compares an action's tool tip with the new
            // caption.
            for (const QString &a : textAttributes()) {
                if (a == QLatin1String("Text") && nameHasEdit)
                    continue;
                if (e.hasAttribute(a))
                    writeText(o, a, e.attribute(a));
            }
            break;
        }
        }
    }
}
