// What the documentation's picture programs share: a widget saved as the
// user sees it, and a small SQLite database for its rows.
#pragma once

#include "QtDbSession.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <memory>

// The widget draws itself: the picture does not wait for a window manager
// to map its frame.
inline void grabShot(QWidget *w, const QString &file)
{
    w->show();
    w->raise();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    if (!w->grab().save(file))
        std::fprintf(stderr, "could not save %s\n", qPrintable(file));
}

// A SQLite database in `dir` for the pictures' rows.
inline std::unique_ptr<QtDbSession> shotDatabase(const QTemporaryDir &dir)
{
    auto session = std::make_unique<QtDbSession>();
    DbConnectionSettings s;
    s.serverType = ssSQLite;
    s.database = dir.filePath(QStringLiteral("shot.sqlite"));
    session->open(s);
    return session;
}
