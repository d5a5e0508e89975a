#pragma once
// Types text into a widget key by key, as a Turkish keyboard sends it:
// QTest::keyClicks takes Latin-1 letters only, and "Ş", "İ" or "ı" are not.
#include <QString>
#include <QTest>
#include <QWidget>

inline void typeText(QWidget *widget, const QString &text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}
