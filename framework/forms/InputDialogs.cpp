/*
 * Runs modal prompts for dates, text, a set of options and a single option, with one option-group
 * widget shared by the dialogs that offer choices. The functions at the end fill a dialog before
 * it is shown, run it through Tools::ExecModal and read its widgets back while the dialog object
 * still exists. The date and check dialogs load their start values in FormShow, so those values
 * have to be set before the dialog runs. Each function returns true only on acceptance. After a
 * cancel the outputs differ: dates and document kinds keep their values, texts are empty and
 * option results are -1.
 */
#include "InputDialogs.h"

#include "UiTools.h"
#include "kvComp.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

// ---------------------------------------------------------- TOptionGroup

TOptionGroup::TOptionGroup(bool radio, QWidget *parent) : QGroupBox(parent), FRadio(radio)
{
    FLayout = new QGridLayout(this);
    if (radio) {
        FGroup = new QButtonGroup(this);
        FGroup->setExclusive(true);
    }
}

// Replaces all items; the new ones start unchecked, so a selection has to be set after this call,
// not before.
void TOptionGroup::SetItems(const QStringList &items)
{
    // Deleting a button also takes it out of the layout and the button group. The list is cleared
    // right after, so no pointer to a deleted button stays behind.
    qDeleteAll(FButtons);
    FButtons.clear();
    for (const QString &item : items) {
        QAbstractButton *b = FRadio ? static_cast<QAbstractButton *>(new QRadioButton(item, this))
                                    : static_cast<QAbstractButton *>(new QCheckBox(item, this));
        // The button is appended to FButtons only at the end of the loop body, so the size here is
        // its own index and serves as its id in the group.
        if (FGroup)
            FGroup->addButton(b, int(FButtons.size()));
        // a radio group changes once per choice: when the new item is checked
        connect(b, &QAbstractButton::toggled, this, [this](bool on) {
            if (on || !FRadio)
                emit Changed();
        });
        FButtons << b;
    }
    arrange();
}

void TOptionGroup::SetColumns(int columns)
{
    FColumns = columns;
    arrange();
}

// Fills column by column, top to bottom. Seven items in three columns give (7 + 2) / 3 = 3 rows,
// so item 4 lands in row 1, column 1. Rounding the rows up can leave columns unused: four items in
// three columns make two rows and fill only two columns. Adding a button that is already in the
// layout moves it, which lets SetColumns call this again.
void TOptionGroup::arrange()
{
    // A group of fewer items than columns still shows them: at least one column.
    const int columns = qMax(1, FColumns);
    const int rows = (int(FButtons.size()) + columns - 1) / columns;
    for (int i = 0; i < FButtons.size(); ++i)
        FLayout->addWidget(FButtons[i], rows ? i % rows : 0, rows ? i / rows : 0);
}

int TOptionGroup::ColumnOf(int index) const
{
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    // An index out of range yields a null button, which the layout does not find, so the result is
    // -1.
    const int at = FLayout->indexOf(FButtons.value(index));
    if (at < 0)
        return -1;
    FLayout->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
    return column;
}

// Returns the first checked button. In a check box group that is the lowest checked item, whatever
// else is checked.
int TOptionGroup::ItemIndex() const
{
    for (int i = 0; i < FButtons.size(); ++i)
        if (FButtons[i]->isChecked())
            return i;
    return -1;
}

// In a radio group the item replaces the selection, and an index out of range leaves nothing
// checked. A check box group has no FGroup, so there the item is checked in addition to the
// others.
void TOptionGroup::SetItemIndex(int index)
{
    if (FGroup) {
        // An exclusive group keeps one checked button; -1 clears them all.
        FGroup->setExclusive(false);
        for (QAbstractButton *b : FButtons)
            b->setChecked(false);
        FGroup->setExclusive(true);
    }
    if (index >= 0 && index < FButtons.size())
        FButtons[index]->setChecked(true);
}

// ---------------------------------------------------------- TgetDateForm

TgetDateForm::TgetDateForm(QWidget *owner) : TminiDialog(owner)
{
    setObjectName(QStringLiteral("getDateForm"));
    SetHeaderImageIndex(135);
    auto *layout = new QGridLayout(Client());
    layout->setContentsMargins(24, 8, 24, 8);
    lbl1 = new QLabel(QStringLiteral("Başlangıç Tarihi"), Client());
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl2 = new QLabel(QStringLiteral("Bitiş Tarihi"), Client());
    lbl2->setObjectName(QStringLiteral("lbl2"));
    date1 = new QDateTimeEdit(Client());
    date1->setObjectName(QStringLiteral("date1"));
    date2 = new QDateTimeEdit(Client());
    date2->setObjectName(QStringLiteral("date2"));
    for (QDateTimeEdit *d : {date1, date2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    evrakCB = new TOptionGroup(false, Client());
    evrakCB->setObjectName(QStringLiteral("evrakCB"));
    evrakCB->setTitle(QStringLiteral(" Evrak Tipi "));
    evrakCB->SetItems({QStringLiteral("Çek"), QStringLiteral("Senet"), QStringLiteral("VİSA")});
    layout->addWidget(lbl1, 0, 0);
    layout->addWidget(date1, 0, 1);
    layout->addWidget(lbl2, 1, 0);
    layout->addWidget(date2, 1, 1);
    layout->addWidget(evrakCB, 2, 0, 1, 2);
    layout->setRowStretch(3, 1);
    // Comes last because it sets texts and visibility on the labels, edits and group created
    // above.
    SetInputType(diSingleDate);
}

void TgetDateForm::SetInputType(TDateInputType value)
{
    FInputType = value;
    const bool two = value != diSingleDate;
    const bool evrak = value == diSingleEvrak || value == diMultipleEvrak;
    lbl1->setText(two ? QStringLiteral("Başlangıç Tarihi") : QStringLiteral("Tarih"));
    lbl2->setVisible(two);
    date2->setVisible(two);
    evrakCB->setVisible(evrak);
    // Indexed by the enum value, so the order has to match TDateInputType: 310 belongs to
    // diMultipleDate, 422 to diMultipleEvrak.
    static const int heights[] = {270, 310, 342, 422};
    resize(width(), heights[value]);
    setWindowTitle(two ? QStringLiteral("Tarihleri giriniz") : QStringLiteral("Tarihi giriniz"));
    // These dates last only until FormShow, which overwrites both edits from FTarih1 and FTarih2.
    date1->setDate(QDate::currentDate());
    if (two)
        date2->setDate(QDate::currentDate());
}

void TgetDateForm::SetShowTime(bool showTime)
{
    for (QDateTimeEdit *d : {date1, date2})
        d->setDisplayFormat(showTime ? QStringLiteral("dd.MM.yyyy HH:mm") : QStringLiteral("dd.MM.yyyy"));
}

// Copies the start dates into the edits. The copy goes one way: the user's choice stays in date1
// and date2, and Tarih1 and Tarih2 keep returning the start values.
void TgetDateForm::FormShow()
{
    TminiDialog::FormShow();
    // An unset date (before the thirtieth day of the scale) is today.
    const TDateTime today = DateTimeConv::fromDate(QDate::currentDate());
    if (FTarih1 < 30)
        FTarih1 = today;
    if (FTarih2 < 30)
        FTarih2 = today;
    date1->setDateTime(DateTimeConv::toDateTime(FTarih1));
    date2->setDateTime(DateTimeConv::toDateTime(FTarih2));
}

// Stores the checked kinds as numbers counted from 1 and joined by commas: the first and third
// checked give "1,3", none gives an empty string. The loop's 3 matches the three items set in the
// constructor.
void TgetDateForm::OnOK()
{
    QStringList kinds;
    for (int i = 0; i < 3; ++i)
        if (evrakCB->Button(i)->isChecked())
            kinds << QString::number(i + 1);
    FEvrakStr = kinds.join(u',');
    accept();
}

// --------------------------------------------------------- text and memo

TinputTextDlg::TinputTextDlg(QWidget *owner) : TminiDialog(owner)
{
    setObjectName(QStringLiteral("inputTextDlg"));
    SetHeaderImageIndex(88);
    resize(440, 220);
    auto *layout = new QVBoxLayout(Client());
    layout->setContentsMargins(24, 8, 24, 8);
    Label1 = new QLabel(Client());
    Label1->setObjectName(QStringLiteral("Label1"));
    cxTextEdit1 = new QLineEdit(Client());
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    layout->addWidget(Label1);
    layout->addWidget(cxTextEdit1);
    layout->addStretch(1);
    cxTextEdit1->setFocus();
}

TinputMemoDlg::TinputMemoDlg(QWidget *owner) : TminiDialog(owner)
{
    setObjectName(QStringLiteral("inputMemoDlg"));
    SetHeaderImageIndex(88);
    resize(480, 360);
    auto *layout = new QVBoxLayout(Client());
    layout->setContentsMargins(24, 8, 24, 8);
    Label1 = new QLabel(Client());
    Label1->setObjectName(QStringLiteral("Label1"));
    cxMemo1 = new QPlainTextEdit(Client());
    cxMemo1->setObjectName(QStringLiteral("cxMemo1"));
    layout->addWidget(Label1);
    layout->addWidget(cxMemo1, 1);
}

// ---------------------------------------------------------- check, radio

TinputCheckBoxDlg::TinputCheckBoxDlg(QWidget *owner) : TminiDialog(owner)
{
    setObjectName(QStringLiteral("inputCheckBoxDlg"));
    SetHeaderImageIndex(117);
    resize(480, 380);
    auto *layout = new QVBoxLayout(Client());
    layout->setContentsMargins(24, 8, 24, 8);
    cxCheckGroup1 = new TOptionGroup(false, Client());
    cxCheckGroup1->setObjectName(QStringLiteral("cxCheckGroup1"));
    sCB = new QCheckBox(QStringLiteral("Hepsi"), Client());
    sCB->setObjectName(QStringLiteral("sCB"));
    layout->addWidget(cxCheckGroup1, 1);
    layout->addWidget(sCB);
    // Uses clicked rather than toggled, so only a click on the box spreads its state to the items;
    // setting it from code would not. Nothing runs the other way: changing an item leaves sCB as
    // it is.
    connect(sCB, &QCheckBox::clicked, this, [this](bool checked) {
        for (int i = 0; i < cxCheckGroup1->Count(); ++i)
            cxCheckGroup1->Button(i)->setChecked(checked);
    });
}

// Takes the labels separated by semicolons. The same string again returns early and keeps the
// current checks.
void TinputCheckBoxDlg::SetCheckItem(const QString &Value)
{
    if (Value == FCheckItem)
        return;
    FCheckItem = Value;
    // Splitting an empty string would give one item without a label, so it is turned into an empty
    // list.
    cxCheckGroup1->SetItems(Value.isEmpty() ? QStringList() : Value.split(u';'));
}

void TinputCheckBoxDlg::FormShow()
{
    TminiDialog::FormShow();
    // One column for every full six items: 13 items give 2 columns of up to 7 rows. Fewer than six
    // give 0, which arrange raises to 1.
    cxCheckGroup1->SetColumns(cxCheckGroup1->Count() / 6);
    // -1 has every bit set and checks every item; items past the 63rd have no bit of their own
    for (int i = 0; i < cxCheckGroup1->Count(); ++i)
        cxCheckGroup1->Button(i)->setChecked(i < 63 && (quint64(FDefault) & (quint64(2) << i)) != 0);
}

// Item i stands for the value 2 << i, so bit 0 stays unused: the first and third items checked
// give 2 + 8 = 10. Item 62 takes the sign bit, so a valid result can be negative; the first 63
// items together give -2, which stays distinct from -1. Note that -1 means nothing checked here,
// but everything checked when passed in as FDefault.
qint64 TinputCheckBoxDlg::GetCheckResult()
{
    quint64 bits = 0;
    for (int i = 0; i < cxCheckGroup1->Count() && i < 63; ++i)
        if (cxCheckGroup1->Button(i)->isChecked())
            bits |= quint64(2) << i;
    FResult = bits == 0 ? -1 : qint64(bits);
    return FResult;
}

TinputRadioBoxDlg::TinputRadioBoxDlg(QWidget *owner) : TminiDialog(owner)
{
    setObjectName(QStringLiteral("inputRadioBoxDlg"));
    SetHeaderImageIndex(117);
    resize(440, 320);
    auto *layout = new QVBoxLayout(Client());
    layout->setContentsMargins(24, 8, 24, 8);
    cxRadioGroup1 = new TOptionGroup(true, Client());
    cxRadioGroup1->setObjectName(QStringLiteral("cxRadioGroup1"));
    layout->addWidget(cxRadioGroup1, 1);
}

void TinputRadioBoxDlg::SetCheckItem(const QString &Value)
{
    if (Value == FCheckItem)
        return;
    FCheckItem = Value;
    cxRadioGroup1->SetItems(Value.isEmpty() ? QStringList() : Value.split(u';'));
    // Starts with the first item chosen; with an empty list this does nothing.
    cxRadioGroup1->SetItemIndex(0);
}

// -------------------------------------------------------------- routines


namespace {
// Shared by InputDate and Input2Date; a null Date2 selects the single-date form. The outputs are
// written only after acceptance, and EvrakStr only when WithEvrak is set.
bool dateInput(const QString &Caption, TDateTime &Date1, TDateTime *Date2, bool WithEvrak, QString &EvrakStr,
               bool ShowTime)
{
    auto form = std::make_unique<TgetDateForm>(static_cast<QWidget *>(nullptr));
    form->SetInputType(Date2 ? (WithEvrak ? diMultipleEvrak : diMultipleDate) : (WithEvrak ? diSingleEvrak : diSingleDate));
    form->SetShowTime(ShowTime);
    form->SetTarih1(Date1);
    if (Date2)
        form->SetTarih2(*Date2);
    form->myPanel->SetHeader(Caption);
    form->myPanel->SetRemark(Date2 ? QStringLiteral("Tarihleri Seçin") : QStringLiteral("Tarihi Seçin"));
    const bool ok = Tools::ExecModal(form.get()) == QDialog::Accepted;
    if (ok) {
        auto value = [ShowTime](const QDateTimeEdit *e) {
            // Without ShowTime only the date is taken, so a time of day passed in with the start
            // value is dropped from the result.
            return ShowTime ? DateTimeConv::fromDateTime(e->dateTime()) : DateTimeConv::fromDate(e->date());
        };
        Date1 = value(form->date1);
        if (Date2)
            *Date2 = value(form->date2);
        if (WithEvrak)
            EvrakStr = form->EvrakStr();
    }
    return ok;
}
} // namespace

bool InputDate(const QString &Caption, TDateTime &Date, bool WithEvrak, QString &EvrakStr, bool ShowTime)
{
    return dateInput(Caption, Date, nullptr, WithEvrak, EvrakStr, ShowTime);
}

bool Input2Date(const QString &Caption, TDateTime &Date1, TDateTime &Date2, bool WithEvrak, QString &EvrakStr,
                bool ShowTime)
{
    return dateInput(Caption, Date1, &Date2, WithEvrak, EvrakStr, ShowTime);
}

bool InputText(const QString &DefStr, const QString &Caption, const QString &remarks, const QString &lblCaption,
               QString &T)
{
    TinputTextDlg form(Tools::ApplicationMainWindow());
    form.setWindowTitle(Caption);
    form.myPanel->SetHeader(Caption);
    form.myPanel->SetRemark(remarks);
    form.Label1->setText(lblCaption);
    form.cxTextEdit1->setText(DefStr);
    // The edit already holds its copy of DefStr, so a caller may pass one string as both default
    // and result. After a cancel T is empty, not the default.
    T.clear();
    const bool ok = Tools::ExecModal(&form) == QDialog::Accepted;
    if (ok)
        T = form.cxTextEdit1->text();
    return ok;
}

bool InputMemo(const QString &DefStr, const QString &Caption, const QString &remarks, const QString &lblCaption,
               QString &T)
{
    TinputMemoDlg form(Tools::ApplicationMainWindow());
    form.setWindowTitle(Caption);
    form.myPanel->SetHeader(Caption);
    form.myPanel->SetRemark(remarks);
    form.Label1->setText(lblCaption);
    form.cxMemo1->setPlainText(DefStr);
    T.clear();
    const bool ok = Tools::ExecModal(&form) == QDialog::Accepted;
    if (ok)
        T = form.cxMemo1->toPlainText();
    return ok;
}

// T carries the initial bits in and the result out. It is -1 both after a cancel and after OK with
// nothing checked, so only the return value tells them apart.
bool InputCheck(const QString &Item, const QString &Caption, const QString &remarks, const QString &lblCaption, qint64 &T)
{
    TinputCheckBoxDlg form(Tools::ApplicationMainWindow());
    form.setWindowTitle(Caption);
    form.myPanel->SetHeader(Caption);
    form.myPanel->SetRemark(remarks);
    form.cxCheckGroup1->setTitle(lblCaption);
    form.SetCheckItem(Item);
    form.FDefault = T;
    const bool ok = Tools::ExecModal(&form) == QDialog::Accepted;
    T = ok ? form.GetCheckResult() : -1;
    return ok;
}

bool InputRadio(const QString &Item, const QString &Caption, const QString &remarks, const QString &lblCaption, int &T,
                int ImageIndex)
{
    TinputRadioBoxDlg form(Tools::ApplicationMainWindow());
    form.setWindowTitle(Caption);
    form.myPanel->SetHeader(Caption);
    form.myPanel->SetRemark(remarks);
    form.cxRadioGroup1->setTitle(lblCaption);
    form.SetCheckItem(Item);
    // Has to follow SetCheckItem, which rebuilds the buttons and selects the first. A T out of
    // range, such as -1, opens the dialog with nothing selected.
    form.cxRadioGroup1->SetItemIndex(T);
    form.SetHeaderImageIndex(ImageIndex);
    // The start index has been used by now, so resetting T makes a cancel leave -1.
    T = -1;
    const bool ok = Tools::ExecModal(&form) == QDialog::Accepted;
    if (ok)
        T = form.cxRadioGroup1->ItemIndex();
    return ok;
}
