// The pictures on the dialogs' buttons, from the main window's small image
// list: OK and Cancel show its pictures 10 and 12 in every dialog, the record
// dialog's included; its save-and-new button shows its own (0 unless set).
#include "BaseEdit.h"
#include "FormsTestSupport.h"

#include <QPushButton>

namespace {
// A picture of one colour per index, so that a button tells which it shows.
QColor colourOf(int index)
{
    return QColor::fromHsv(index * 20 % 360, 255, 200 + index % 50);
}

void fillSmallImages(TBaseMainForm &main)
{
    main.tbSmall.Clear();
    for (int i = 0; i < 16; ++i) {
        QPixmap p(16, 16);
        p.fill(colourOf(i));
        main.tbSmall.Add(p);
    }
}

QRgb shown(const QPushButton *button)
{
    const QImage image = button->icon().pixmap(QSize(16, 16)).toImage();
    return image.isNull() ? QRgb(0) : image.pixel(8, 8);
}
} // namespace

TEST(DialogPictures, OkAndCancelShowPictures10And12InEveryDialog)
{
    FormsEnvironment env(ssSQLite);
    fillSmallImages(*env.main);
    {
        TminiDialog d(env.main.get());
        d.show();
        EXPECT_EQ(shown(d.okButton), colourOf(10).rgb());
        EXPECT_EQ(shown(d.cancelButton), colourOf(12).rgb());
    }
    TbaseEditDialog d(env.main.get());
    d.SetNewRecordButtonEnable(true);
    d.SetEditType(edAdd);
    d.show();
    EXPECT_EQ(shown(d.okButton), colourOf(10).rgb());
    EXPECT_EQ(shown(d.cancelButton), colourOf(12).rgb());
    EXPECT_EQ(shown(d.saveAndNewBtn), colourOf(0).rgb());
}
