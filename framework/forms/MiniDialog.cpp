/*
 * Frames a dialog with a header panel, a client area and two buttons, placing them by arithmetic
 * instead of a Qt layout. A resize stretches myPanel over the dialog, refits the client between
 * header and button strip, then moves the buttons. The OK button and the shortcut keys both go
 * through cmdOK to OnOK(), while Cancel calls reject() directly. On show, the base form's work,
 * including the first-time FormShow(), is done before fitClient() grows the dialog to what the
 * client's layout asks for.
 */
#include "MiniDialog.h"

#include "BaseMain.h"
#include "kvComp.h"

#include <QAction>
#include <QLayout>
#include <QPushButton>
#include <QResizeEvent>

namespace {
// The header's height above the client area.
constexpr int kHeaderHeight = 60;
} // namespace

TminiDialog::TminiDialog(QWidget *owner) : TminiForm(owner)
{
    setObjectName(QStringLiteral("miniDialog"));
    SetSizeable(false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    resize(480, 360);
    myPanel = new TPanelEx(this);
    myPanel->setObjectName(QStringLiteral("myPanel"));
    FClient = new QWidget(myPanel);
    FClient->setObjectName(QStringLiteral("clientPanel"));

    // As an action shortcut, Escape is taken before QDialog sees the key. While cmdOK is disabled
    // its shortcuts are off too, and Escape falls through to QDialog, which rejects.
    cmdOK = AddAction(QStringLiteral("cmdOK"), QStringLiteral("Tamam"),
                      {QKeySequence(Qt::Key_F2), QKeySequence(Qt::Key_Escape)}, 10);
    connect(cmdOK, &QAction::triggered, this, [this] { OnOK(); });

    okButton = new QPushButton(myPanel);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setAutoDefault(false);
    okButton->setText(cmdOK->text());
    connect(okButton, &QPushButton::clicked, cmdOK, &QAction::trigger);
    connect(cmdOK, &QAction::changed, okButton, [this] {
        okButton->setText(cmdOK->text());
        okButton->setEnabled(cmdOK->isEnabled());
        okButton->setVisible(cmdOK->isVisible());
    });
    cancelButton = new QPushButton(QStringLiteral("İptal"), myPanel);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setAutoDefault(false);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    placeClient();
    PlaceButtons();
}

void TminiDialog::SetHeaderTexts(const QString &caption, const QString &header, const QString &remark,
                                 int headerImageIndex)
{
    setWindowTitle(caption);
    myPanel->SetHeader(header);
    myPanel->SetRemark(remark);
    FHeaderImageIndex = headerImageIndex;
}

void TminiDialog::OnOK()
{
    accept();
}

void TminiDialog::ApplyHeaderGlyph(int imageIndex)
{
    TBaseMainForm *main = GetMainForm();
    if (main && imageIndex >= 0 && imageIndex < main->tbLarge.Count())
        myPanel->SetGlyph(main->tbLarge.Image(imageIndex));
}

void TminiDialog::ApplyButtonImage(QPushButton *button, int imageIndex)
{
    TBaseMainForm *main = GetMainForm();
    if (main && main->tbSmall.Count() > 0 && imageIndex >= 0 && imageIndex < main->tbSmall.Count())
        button->setIcon(QIcon(main->tbSmall.Image(imageIndex)));
}

void TminiDialog::FormShow()
{
    TminiForm::FormShow();
    ApplyHeaderGlyph(FHeaderImageIndex);
    ApplyButtonImage(okButton, FOkButtonImageIndex);
    ApplyButtonImage(cancelButton, FCancelButtonImageIndex);
    myPanel->setAutoFillBackground(false);
    // The icons just set can widen the size hints, so the buttons are fitted and placed again.
    PlaceButtons();
}

void TminiDialog::FitButton(QPushButton *button)
{
    const QSize hint = button->sizeHint();
    button->resize(qMax(hint.width(), 75), hint.height());
}

void TminiDialog::PlaceButtons()
{
    FitButton(okButton);
    FitButton(cancelButton);
    const int strip = myPanel->ButtonPanelHeight();
    const int panel = myPanel->height();
    // Centres a button in the strip at the panel's foot: with a panel of 360, a strip of 50 and a
    // button of 24, top is 360 + 13 - 50 = 323.
    auto top = [&](const QPushButton *b) { return panel + (strip - b->height()) / 2 - strip; };
    const int w = width();
    // isHidden() tells whether the button itself was hidden; isVisible() would be false for both
    // buttons until the dialog is on screen.
    if (!cancelButton->isHidden()) {
        cancelButton->move(w - cancelButton->width() - 32, top(cancelButton));
        okButton->move(w - okButton->width() - cancelButton->width() - 64, top(okButton));
    } else {
        okButton->move(w - okButton->width() - 32, top(okButton));
    }
}

void TminiDialog::placeClient()
{
    FClient->setGeometry(0, kHeaderHeight, myPanel->width(),
                         qMax(0, myPanel->height() - kHeaderHeight - myPanel->ButtonPanelHeight()));
}

void TminiDialog::showEvent(QShowEvent *event)
{
    TminiForm::showEvent(event);
    fitClient();
}

// Grows, never shrinks. A 480 x 360 dialog with a 50 pixel strip whose layout needs 400 x 320
// keeps its width and gets the height 60 + 320 + 50 = 430. A client without a layout leaves the
// size alone.
void TminiDialog::fitClient()
{
    QLayout *layout = FClient->layout();
    if (!layout)
        return;
    layout->activate();
    const QSize need = layout->sizeHint();
    const int w = qMax(width(), need.width());
    const int h = qMax(height(), kHeaderHeight + need.height() + myPanel->ButtonPanelHeight());
    if (w != width() || h != height())
        resize(w, h);
}

void TminiDialog::resizeEvent(QResizeEvent *event)
{
    TminiForm::resizeEvent(event);
    // The panel comes first: both calls below measure from its height.
    myPanel->setGeometry(rect());
    placeClient();
    PlaceButtons();
}
