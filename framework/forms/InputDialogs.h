#pragma once
// Small modal dialogs that ask for one value: a date or a date range
// (optionally with document kinds), a line of text, a text of several lines,
// a set of options and one option of several. Each routine creates its
// dialog, shows it, reads the answer and frees it.
#include "DateTime.h"
#include "MiniDialog.h"
#include "UiTools.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QList>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QDateTimeEdit;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

enum TDateInputType { diSingleDate, diMultipleDate, diSingleEvrak, diMultipleEvrak };

// A group box of check boxes or radio buttons laid out in columns.
class TOptionGroup : public QGroupBox {
    Q_OBJECT
public:
    TOptionGroup(bool radio, QWidget *parent);
    void SetItems(const QStringList &items);
    int Count() const { return int(FButtons.size()); }
    QAbstractButton *Button(int index) const { return FButtons.value(index); }
    void SetColumns(int columns);
    // The layout column an item stands in.
    int ColumnOf(int index) const;
    int Columns() const { return FColumns; }
    // The checked item of a radio group; -1 when none.
    int ItemIndex() const;
    void SetItemIndex(int index);

signals:
    // An item was checked or unchecked by the user or by code.
    void Changed();

private:
    void arrange();
    bool FRadio;
    int FColumns = 1;
    QList<QAbstractButton *> FButtons;
    QButtonGroup *FGroup = nullptr;
    QGridLayout *FLayout = nullptr;
};

class TgetDateForm : public TminiDialog {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TgetDateForm(QWidget *owner = nullptr);
    void SetInputType(TDateInputType value);
    TDateInputType InputType() const { return FInputType; }
    TDateTime Tarih1() const { return FTarih1; }
    void SetTarih1(TDateTime v) { FTarih1 = v; }
    TDateTime Tarih2() const { return FTarih2; }
    void SetTarih2(TDateTime v) { FTarih2 = v; }
    QString EvrakStr() const { return FEvrakStr; }
    // Both date edits with or without the time.
    void SetShowTime(bool showTime);

    QLabel *lbl1 = nullptr;
    QLabel *lbl2 = nullptr;
    QDateTimeEdit *date1 = nullptr;
    QDateTimeEdit *date2 = nullptr;
    TOptionGroup *evrakCB = nullptr;

protected:
    void FormShow() override;
    void OnOK() override;

private:
    TDateInputType FInputType = diSingleDate;
    QString FEvrakStr;
    TDateTime FTarih2 = 0;
    TDateTime FTarih1 = 0;
};

class TinputTextDlg : public TminiDialog {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TinputTextDlg(QWidget *owner = nullptr);
    QLabel *Label1 = nullptr;
    QLineEdit *cxTextEdit1 = nullptr;
};

class TinputMemoDlg : public TminiDialog {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TinputMemoDlg(QWidget *owner = nullptr);
    QLabel *Label1 = nullptr;
    QPlainTextEdit *cxMemo1 = nullptr;
};

class TinputCheckBoxDlg : public TminiDialog {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TinputCheckBoxDlg(QWidget *owner = nullptr);
    void SetCheckItem(const QString &Value);
    QString CheckItem() const { return FCheckItem; }
    // The bit set of the checked items (2 << i) in 64 bits; -1 when none.
    qint64 GetCheckResult();
    qint64 FDefault = -1;

    TOptionGroup *cxCheckGroup1 = nullptr;
    QCheckBox *sCB = nullptr;

protected:
    void FormShow() override;

private:
    QString FCheckItem;
    qint64 FResult = -1;
};

class TinputRadioBoxDlg : public TminiDialog {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TinputRadioBoxDlg(QWidget *owner = nullptr);
    void SetCheckItem(const QString &Value);
    QString CheckItem() const { return FCheckItem; }
    TOptionGroup *cxRadioGroup1 = nullptr;

private:
    QString FCheckItem;
};

namespace InputDialogs {
// Answers the routines' dialogs with `answer` for its lifetime (tests), then
// shows them modally again.
class ScopedAnswer : public Tools::ScopedModalAnswer {
public:
    explicit ScopedAnswer(std::function<int(TminiDialog *dialog)> answer)
        : Tools::ScopedModalAnswer(
              [answer = std::move(answer)](QDialog *d) { return answer(qobject_cast<TminiDialog *>(d)); })
    {
    }
};
} // namespace InputDialogs

bool InputDate(const QString &Caption, TDateTime &Date, bool WithEvrak, QString &EvrakStr, bool ShowTime);
bool Input2Date(const QString &Caption, TDateTime &Date1, TDateTime &Date2, bool WithEvrak, QString &EvrakStr,
                bool ShowTime);
bool InputText(const QString &DefStr, const QString &Caption, const QString &remarks, const QString &lblCaption,
               QString &T);
bool InputMemo(const QString &DefStr, const QString &Caption, const QString &remarks, const QString &lblCaption,
               QString &T);
bool InputCheck(const QString &Item, const QString &Caption, const QString &remarks, const QString &lblCaption,
                qint64 &T);
bool InputRadio(const QString &Item, const QString &Caption, const QString &remarks, const QString &lblCaption, int &T,
                int ImageIndex);
