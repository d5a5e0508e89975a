#pragma once
// The self-drawn message dialog of the system and the header panels of every
// framework dialog: TPanelEx (glyph, bold header, remark line, button area)
// and TTaskPanelEx (adds content, footer and a verify area). All texts are
// drawn as plain text: database messages contain "<" and ">".
#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <QDialog>

namespace kvComp {
// False at program start; the base main window sets it at its creation. True:
// the platform style's buttons and label text colour.
extern bool UseSystemStyle;
// The lines of a text the way the message dialog splits them: at CR LF, CR or
// LF; a break at the very end adds no empty line.
QStringList SplitLines(const QString &text);
} // namespace kvComp

class TPanelEx : public QWidget {
    Q_OBJECT
public:
    explicit TPanelEx(QWidget *parent = nullptr);

    QString Header() const { return FHeader; }
    void SetHeader(const QString &value);
    QString Remark() const { return FRemark; }
    void SetRemark(const QString &value);
    // The remark as the panel draws it: cut short with "…" when the panel
    // is too narrow for the whole line.
    QString ShownRemark() const;
    QFont HeaderFont() const { return FHeaderFont; }
    void SetHeaderFont(const QFont &font);
    QFont RemarkFont() const { return FRemarkFont; }
    void SetRemarkFont(const QFont &font);
    QPixmap Glyph() const { return FGlyph; }
    void SetGlyph(const QPixmap &glyph); // keeps its own copy
    int ButtonPanelHeight() const { return FButtonPanelHeight; }
    void SetButtonPanelHeight(int value);

    static QString DefaultRemark();
    // The panel width that shows a remark whole in the given font.
    static int WidthForRemark(const QString &remark, const QFont &font);
    static QFont DefaultRemarkFont();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The colours the texts are drawn in.
    QColor HeaderTextColor() const;
    QColor RemarkTextColor() const;

private:
    QRect remarkRect() const;

    QString FHeader;
    QString FRemark;
    QFont FHeaderFont;
    QFont FRemarkFont;
    QPixmap FGlyph;
    int FButtonPanelHeight = 60;
};

class TTaskPanelEx : public TPanelEx {
    Q_OBJECT
public:
    explicit TTaskPanelEx(QWidget *parent = nullptr);

    QString Content() const { return FContent; }
    void SetContent(const QString &value);
    QString Footer() const { return FFooter; }
    void SetFooter(const QString &value);
    QString Verify() const { return FVerify; }
    void SetVerify(const QString &value);
    QPixmap FooterGlyph() const { return FFooterBitmap; }
    void SetFooterGlyph(const QPixmap &glyph);
    // The font of the content: the header font's family, 9 pt, regular.
    QFont ContentFont() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap FFooterBitmap;
    QString FFooter;
    QString FContent;
    QString FVerify;
};

// One message: fill the properties, Execute, read the results, destroy.
class TKVTaskDialog : public QObject {
    Q_OBJECT
public:
    explicit TKVTaskDialog(QObject *parent = nullptr);
    ~TKVTaskDialog() override;

    QString Inst, Remark, Content, Buttons, Radios, CheckBoxes, Verify, Footer, FooterLink;
    QPixmap Glyph, FooterGlyph;
    int ButtonWidth = 75;
    int AddExtraHeight = 0;
    int Tag = 0;
    int RadioValue = -1;
    int CheckValue = -1;
    bool VerifyChecked = false;
    // The window that owns the dialog; none: the application's main window.
    QWidget *Owner = nullptr;

    // Shows the dialog modally; the index of the button pressed, or the Tag
    // left from before when the window is closed without a button.
    int Execute();
    // The dialog window while it is shown (tests drive it through this).
    QDialog *TaskDialogForm() const { return FForm; }

    // The dialog's width for the current texts (exposed for the base forms).
    int MeasureDialogWidth(int &runningHeight) const;

private:
    void ButtonClick(int index);
    void CollectResults();
    void ArrangeButtons();

    QPointer<QDialog> FForm;
    class TTaskPanelEx *FPanel = nullptr;
};
