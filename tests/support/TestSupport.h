#pragma once
// Shared test helpers: a temporary program folder and file access.
#include "ProgramFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A fresh program folder for one test; restored when it goes out of scope.
class TempProgramFolder {
public:
    TempProgramFolder() { ProgramFolder::setOverride(FDir.path()); }
    ~TempProgramFolder() { ProgramFolder::setOverride(QString()); }

    QString path() const { return FDir.path() + u'/'; }
    QString file(const QString &relative) const { return path() + relative; }

    void write(const QString &relative, const QByteArray &bytes) const
    {
        const QString name = file(relative);
        QDir().mkpath(QFileInfo(name).absolutePath());
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
        f.write(bytes);
    }
    QByteArray read(const QString &relative) const
    {
        QFile f(file(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir FDir;
};

inline std::ostream &operator<<(std::ostream &os, const QString &s)
{
    return os << s.toStdString();
}
