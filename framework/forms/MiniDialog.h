#pragma once
// TminiDialog: the base of every dialog: a base form with the header panel
// (glyph, title, remark) and the OK and Cancel buttons in its button strip.
// "Tamam" answers F2 and Escape: Escape confirms a dialog, it does not cancel it.
#include "MiniForm.h"

class QPushButton;
class TPanelEx;

class TminiDialog : public TminiForm {
    Q_OBJECT
    Q_PROPERTY(int HeaderImageIndex READ HeaderImageIndex WRITE SetHeaderImageIndex)
public:
    Q_INVOKABLE explicit TminiDialog(QWidget *owner = nullptr);

    int HeaderImageIndex() const { return FHeaderImageIndex; }
    void SetHeaderImageIndex(int value) { FHeaderImageIndex = value; }
    int OkButtonImageIndex() const { return FOkButtonImageIndex; }
    void SetOkButtonImageIndex(int value) { FOkButtonImageIndex = value; }
    int CancelButtonImageIndex() const { return FCancelButtonImageIndex; }
    void SetCancelButtonImageIndex(int value) { FCancelButtonImageIndex = value; }

    // The window caption, the header panel's title and remark, and its glyph.
    void SetHeaderTexts(const QString &caption, const QString &header, const QString &remark, int headerImageIndex);

    // The area between the header and the button strip, where a dialog lays out its controls.
    QWidget *Client() const { return FClient; }
    // Places OK and Cancel by the dialog's formulas (also on every resize).
    virtual void PlaceButtons();

    TPanelEx *myPanel = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QAction *cmdOK = nullptr;

protected:
    // "Tamam": the modal result OK. Derived dialogs validate or save first.
    virtual void OnOK();
    void FormShow() override;
    // After the dialog's own show: large enough for what its client lays out.
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void ApplyHeaderGlyph(int imageIndex);
    void ApplyButtonImage(QPushButton *button, int imageIndex);
    // A button as wide as its text and glyph need (at least 75 pixels).
    static void FitButton(QPushButton *button);

    int FHeaderImageIndex = -1;
    int FOkButtonImageIndex = 10;
    int FCancelButtonImageIndex = 12;

private:
    void placeClient();
    // Grows the dialog until its client area holds the sizes its controls ask
    // for (whole captions, whole drop-down texts, under the skin in force).
    void fitClient();
    QWidget *FClient = nullptr;
};
