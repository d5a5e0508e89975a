/*
 * Builds the log's path and line texts, and appends text to the file, opening it anew for each
 * call so that no handle stays open between writes. The line builders only return strings; a
 * caller such as MessageSink::Error passes the result on to append. A failed open or write is
 * raised as KvIOError, while diagnostic lines go to a replaceable sink kept in a function static.
 */
#include "LogFile.h"

#include "FileResolver.h"
#include "KvError.h"
#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <utility>

namespace {
LogFile::Sink &diagnosticSink()
{
    static LogFile::Sink sink;
    return sink;
}
} // namespace

namespace LogFile {

QString defaultPath()
{
    QString name = QCoreApplication::instance() ? QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
                                                : QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    name = QFileInfo(name).completeBaseName();
    if (name.isEmpty())
        name = QStringLiteral("korvane");
    return FileResolver::inProgramFolder(name + QStringLiteral(".log"));
}

void append(const QString &path, const QString &text)
{
    QFile file(path);
    // Asked before the open, because opening for append creates the file and would hide that it is
    // new.
    const bool isNew = !file.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw KvIOError(QStringLiteral("Log dosyası yazılamadı: %1 (%2)").arg(path, file.errorString()));
    if (isNew) {
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        file.write("\xEF\xBB\xBF");
    }
    const QByteArray bytes = text.toUtf8();
    // QFile buffers what it is given, so a full disk may show only at the flush; both results are
    // needed.
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw KvIOError(QStringLiteral("Log dosyası yazılamadı: %1 (%2)").arg(path, file.errorString()));
}

QString engineLine(const QDateTime &when, const QString &text)
{
    return when.toString(QStringLiteral("dd.MM.yyyy HH:mm")) + QStringLiteral(" > ") + text + u'\r';
}

QString errorLine(const QDateTime &when, const QString &message)
{
    return u'[' + when.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) + QStringLiteral("]Error>Hata: >") + message
           + QStringLiteral("\r\n");
}

Sink setDiagnosticSink(Sink sink)
{
    return std::exchange(diagnosticSink(), std::move(sink));
}

void diagnostic(const QString &text)
{
    if (diagnosticSink())
        diagnosticSink()(text);
    else
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

} // namespace LogFile
