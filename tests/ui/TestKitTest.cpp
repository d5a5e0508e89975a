// The test kit's helpers that act on the whole application: each acts for
// its own test only and not a moment longer.
#include "DrawnTexts.h"
#include "FileDialogDriver.h"
#include "TestScope.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>

#include <gtest/gtest.h>

namespace {
QStringList texts(const TextRecorder &r)
{
    QStringList t;
    for (const TextRecorder::Drawn &d : r.drawn)
        t << d.text;
    return t;
}
} // namespace

// A recording, also one inside another and one during which a skin is
// applied, puts back the style and the skin it found: what is drawn after it
// goes to the recording of before, and once every recording has ended the
// application draws with the very style it had (a recording left in force
// would write into its ended list in every later test).
TEST(DrawnTexts, ARecordingPutsBackTheStyleAndTheSkinItFound)
{
    KeptSkin kept;
    qApp->setStyleSheet(QString());
    QStyle *const plain = QApplication::style();
    const QString skin = QStringLiteral("QLabel { color: #123456; }");
    qApp->setStyleSheet(skin);
    QLabel label(QStringLiteral("Kapat"));
    label.show();
    {
        TextRecorder outer;
        label.grab();
        EXPECT_EQ(texts(outer), QStringList{QStringLiteral("Kapat")});
        EXPECT_EQ(outer.drawn.value(0).colour, QColor(0x12, 0x34, 0x56)) << "under the skin found";
        {
            TextRecorder inner;
            qApp->setStyleSheet(QStringLiteral("QLabel { color: #654321; }"));
            outer.drawn.clear();
            label.grab();
            EXPECT_EQ(texts(inner), QStringList{QStringLiteral("Kapat")});
            EXPECT_EQ(inner.drawn.value(0).colour, QColor(0x65, 0x43, 0x21));
            EXPECT_TRUE(outer.drawn.isEmpty());
        }
        EXPECT_EQ(qApp->styleSheet(), skin);
        outer.drawn.clear();
        label.grab();
        EXPECT_EQ(texts(outer), QStringList{QStringLiteral("Kapat")}) << "the recording of before records again";
        EXPECT_EQ(outer.drawn.value(0).colour, QColor(0x12, 0x34, 0x56));
    }
    EXPECT_EQ(qApp->styleSheet(), skin);
    qApp->setStyleSheet(QString());
    EXPECT_EQ(QApplication::style(), plain);
}

// A dialog driver whose window did not come ends with its test: it does not
// act on a later test's window, with what the ended test had on its stack.
TEST(DialogDrivers, ADriverEndsWithItsTest)
{
    bool acted = false;
    whenModal<QDialog>([&acted](QDialog *d) {
        acted = true;
        d->reject();
    });
    TestScope::end(); // as when the test that asked for it ends
    QDialog later;
    later.setModal(true);
    later.show();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(acted);
    EXPECT_TRUE(later.isVisible());

    // A driver of the running test acts on its window.
    whenModal<QDialog>([&acted](QDialog *d) {
        acted = true;
        d->reject();
    });
    clock.restart();
    while (!acted && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(acted);
    EXPECT_FALSE(later.isVisible());
}
