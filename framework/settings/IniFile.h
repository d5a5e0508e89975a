#pragma once
// The settings file: INI text, section and key names compared without regard
// to case. Nothing is cached: every read parses the file as it is on disk, so
// a value written by one reader is seen at once by every other. A write
// changes only its own line and replaces the file atomically; other lines and
// comments survive. Files are written in UTF-8; a file in the Turkish Windows
// code page (1254) is still read.
#include <QString>

class TIniFile {
public:
    explicit TIniFile(const QString &fileName);

    const QString &FileName() const { return FFileName; }

    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    // Decimal 32-bit integer; anything else (missing, empty, text, out of range) gives `def`.
    int ReadInteger(const QString &section, const QString &key, int def) const;
    // True for any integer other than 0; a value that is not an integer gives `def`.
    bool ReadBool(const QString &section, const QString &key, bool def) const;
    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;

    // Throw KvIOError when the file cannot be written; nothing is retried.
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteBool(const QString &section, const QString &key, bool value);

private:
    bool find(const QString &section, const QString &key, QString &value) const;
    QString FFileName;
};
