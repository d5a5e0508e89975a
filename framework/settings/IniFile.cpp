/*
 * Reads and edits an INI file as a list of text lines, keeping no parsed copy in memory. Every
 * lookup reads the whole file again and classifies its lines with parse, so it sees whatever the
 * last write left there. Typed reads and writes convert to and from the string versions. A write
 * changes or inserts the lines it needs, then replaces the file as a whole, which preserves
 * comments and unknown lines.
 */
#include "IniFile.h"

#include "KvError.h"
#include "OfficeText.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace {

// Other covers blank lines, comments and malformed lines; name and value stay empty for it.
struct Line {
    enum Kind { Other, Section, Key } kind = Other;
    QString name; // section or key name, trimmed
    QString value;
};

// Only the first "=" splits, so "A = b=c" gives key "A" and value "b=c". A ";" after the value is
// part of the value, and "[abc" without its bracket is Other, not a key.
Line parse(const QString &raw)
{
    Line line;
    const QString text = raw.trimmed();
    if (text.isEmpty() || text.startsWith(u';') || text.startsWith(u'#'))
        return line;
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        if (close > 0) {
            line.kind = Line::Section;
            line.name = text.mid(1, close - 1).trimmed();
        }
        return line;
    }
    const qsizetype eq = text.indexOf(u'=');
    if (eq > 0) { // a line without "=" or without a key is malformed and skipped
        line.kind = Line::Key;
        line.name = text.left(eq).trimmed();
        line.value = text.mid(eq + 1).trimmed();
    }
    return line;
}

QByteArray readBytes(const QString &fileName, bool *exists = nullptr)
{
    QFile file(fileName);
    if (exists)
        *exists = file.exists();
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray(); // a missing or unreadable file reads as all defaults
    return file.readAll();
}

// Leaves value untouched on failure, which includes text such as "12a" and numbers outside the int
// range.
bool parseInt(const QString &text, int &value)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (ok)
        value = v;
    return ok;
}

} // namespace

TIniFile::TIniFile(const QString &fileName) : FFileName(fileName) {}

// Names match without regard to case. The scan goes on past the end of a matching section, so keys
// in a later section of the same name are found too. value is set only when true is returned.
bool TIniFile::find(const QString &section, const QString &key, QString &value) const
{
    const QStringList lines = OfficeText::splitLines(OfficeText::decode(readBytes(FFileName)));
    bool inSection = false;
    for (const QString &raw : lines) {
        const Line line = parse(raw);
        if (line.kind == Line::Section)
            inSection = line.name.compare(section, Qt::CaseInsensitive) == 0;
        else if (inSection && line.kind == Line::Key && line.name.compare(key, Qt::CaseInsensitive) == 0) {
            value = line.value;
            return true; // the first occurrence wins, as with the Windows profile API
        }
    }
    return false;
}

// A key present with nothing after "=" returns an empty string, not def.
QString TIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    QString value;
    return find(section, key, value) ? value : def;
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    QString text;
    int value = def;
    if (find(section, key, text) && parseInt(text, value))
        return value;
    return def;
}

// Any nonzero number is true. Words such as "true" are not numbers and give def.
bool TIniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool TIniFile::SectionExists(const QString &section) const
{
    for (const QString &raw : OfficeText::splitLines(OfficeText::decode(readBytes(FFileName)))) {
        const Line line = parse(raw);
        if (line.kind == Line::Section && line.name.compare(section, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool TIniFile::ValueExists(const QString &section, const QString &key) const
{
    QString value;
    return find(section, key, value);
}

// Works in three steps: locate the key or its section, change the line list, write the list out.
// Throws KvIOError when the file cannot be replaced.
void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    bool exists = false;
    const QByteArray bytes = readBytes(FFileName, &exists);
    // One CRLF anywhere makes every line end in CRLF on output; a new or empty file gets LF.
    const QString eol = bytes.contains("\r\n") ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QStringList lines = OfficeText::splitLines(OfficeText::decode(bytes));
    // Values are single lines: a line break would start a new key.
    QString clean = value;
    clean.replace(u'\r', u' ').replace(u'\n', u' ');

    // lastOfSection is the header or the last key seen in the section, and a new key goes right
    // below it. For "[A]", "x=1", "; note", "[B]" it ends at 1, so a new key of A is inserted at
    // index 2, above the note.
    qsizetype sectionLine = -1, lastOfSection = -1, keyLine = -1;
    for (qsizetype i = 0; i < lines.size() && keyLine < 0; ++i) {
        const Line line = parse(lines[i]);
        if (line.kind == Line::Section) {
            if (sectionLine >= 0)
                break; // left the first matching section
            if (line.name.compare(section, Qt::CaseInsensitive) == 0)
                sectionLine = lastOfSection = i;
        } else if (sectionLine >= 0) {
            if (line.kind == Line::Key && line.name.compare(key, Qt::CaseInsensitive) == 0)
                keyLine = i;
            else if (line.kind == Line::Key)
                lastOfSection = i; // comments before the next section belong to it
        }
    }
    if (keyLine >= 0) {
        // Keep the key as spelled in the file.
        const QString &old = lines[keyLine];
        // The text before the first "=" is kept but trimmed: " Port = 5" set to 7 becomes
        // "Port=7".
        lines[keyLine] = old.left(old.indexOf(u'=')).trimmed() + u'=' + clean;
    } else if (sectionLine >= 0) {
        lines.insert(lastOfSection + 1, key + u'=' + clean);
    } else {
        // Separates the new section from earlier text with one blank line, unless the file is
        // empty or already ends in one.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QString());
        lines.append(u'[' + section + u']');
        lines.append(key + u'=' + clean);
    }

    // QSaveFile collects the output in a temporary file and puts it in place only on commit, so a
    // failure before that leaves the old settings intact.
    QSaveFile out(FFileName);
    if (!out.open(QIODevice::WriteOnly))
        throw KvIOError(QStringLiteral("Ayar dosyası yazılamadı: %1 (%2)").arg(FFileName, out.errorString()));
    // Only a newly created file is restricted to its owner here.
    if (!exists)
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Output is UTF-8, whatever encoding the text was decoded from.
    const QByteArray text = (lines.join(eol) + eol).toUtf8();
    if (out.write(text) != text.size() || !out.commit())
        throw KvIOError(QStringLiteral("Ayar dosyası yazılamadı: %1 (%2)").arg(FFileName, out.errorString()));
}

void TIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    // Stored as digits because ReadBool goes through ReadInteger.
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
