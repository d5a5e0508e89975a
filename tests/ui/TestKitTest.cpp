// The recording of drawn texts that the skin and form tests use: it is the
// application's style while it lives and not a moment longer.
#include "DrawnTexts.h"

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
