// The members of the editors, lists, pages, dates, option groups, timers,
// progress bars and fonts, and of the editors' Properties.
#include "DateTime.h"
#include "FormatSettings.h"
#include "Grid.h"
#include "InputDialogs.h"
#include "ScriptUiMembers.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace ScriptUi::Members {

// ReadOnly and MaxLength, of an editor and of its Properties alike; a
// control that cannot be read-only is disabled instead.
void editOptions(const std::shared_ptr<C> &cls)
{
    // The casts go from the specific to the general: a line edit or a multi-line editor has a
    // read-only state of its own, and any other widget reports and sets the inverse of its enabled
    // state. Testing QWidget first would disable the text editors as well, and a disabled editor
    // no longer lets its text be selected or copied.
    prop(cls, "ReadOnly", "Boolean",
         [](QObject *o) {
             if (auto *e = qobject_cast<QLineEdit *>(o))
                 return TScriptValue(e->isReadOnly());
             if (auto *m = qobject_cast<QPlainTextEdit *>(o))
                 return TScriptValue(m->isReadOnly());
             auto *w = qobject_cast<QWidget *>(o);
             return TScriptValue(w && !w->isEnabled());
         },
         [](QObject *o, const TScriptValue &v) {
             if (auto *e = qobject_cast<QLineEdit *>(o))
                 e->setReadOnly(v.toBool());
             else if (auto *m = qobject_cast<QPlainTextEdit *>(o))
                 m->setReadOnly(v.toBool());
             else if (auto *w = qobject_cast<QWidget *>(o))
                 w->setEnabled(!v.toBool());
         });
    // Script code uses 0 for "no limit", while QLineEdit marks that with its default of 32767, so
    // the two are translated both ways. Writing 0 stores 32767 and reads back 0; writing 40 stores
    // and reads back 40. An object that is not a line edit reads 0 and ignores the write.
    prop(cls, "MaxLength", "Integer",
         [](QObject *o) {
             auto *e = qobject_cast<QLineEdit *>(o);
             return TScriptValue(qint64(e && e->maxLength() != 32767 ? e->maxLength() : 0));
         },
         [](QObject *o, const TScriptValue &v) {
             // The minimum is taken in 64 bits before narrowing to int, so a very large limit ends
             // as 32767 rather than wrapping to a small or negative one.
             if (auto *e = qobject_cast<QLineEdit *>(o))
                 e->setMaxLength(v.toInt() > 0 ? int(qMin<qint64>(v.toInt(), 32767)) : 32767);
         });
}

namespace {
// The editors that stand for the grid suite's number editors, whose edit
// value is a number rather than a text.
bool isNumberEditor(const QObject *o)
{
    // The choice goes by the script class name and not by the Qt type, as a number editor and a
    // text editor may be the same kind of widget. A class missing from this list gives its text as
    // EditValue.
    static const QStringList numberClasses = {QStringLiteral("TcxCalcEdit"), QStringLiteral("TcxCurrencyEdit"),
                                              QStringLiteral("TcxSpinEdit"), QStringLiteral("TSpinEdit")};
    return numberClasses.contains(ClassNameOf(o), Qt::CaseInsensitive);
}

// An editor's text as a number into `value` (0 when empty, and then false):
// what the script wrote as written, what a person typed by the typing rule;
// a text neither reads is refused by name.
bool editorNumber(QObject *o, double &value)
{
    const QString text = textOf(o);
    // Set before any return, so a caller that ignores the result still gets 0 for an empty editor.
    value = 0;
    if (text.trimmed().isEmpty())
        return false;
    const FormatSettings &typed = FormatSettings::display();
    // The optional has three outcomes. Without a value, the text does not count as written by the
    // script and goes on to the typing rule; true means `value` has been filled; false means it
    // was written but is no number, and that raises EConvertError without trying the typing rule.
    if (const std::optional<bool> written = readWrittenNumber(o, text, value)) {
        if (!*written)
            throw EScriptError(typed.notANumber(text), QStringLiteral("EConvertError"));
    } else if (!typed.tryParseEntry(text, value)) {
        throw EScriptError(typed.entryRefusal(text), QStringLiteral("EConvertError"));
    }
    return true;
}
} // namespace

void editMembers(const std::shared_ptr<C> &cls)
{
    editOptions(cls);
    // Once the text is empty, a number editor's Value reads 0 and its EditValue reads Null.
    method(cls, "procedure Clear", [](QObject *o, P &) {
        setTextOf(o, QString());
        return none();
    });
    method(cls, "procedure SelectAll", [](QObject *o, P &) {
        if (auto *e = qobject_cast<QLineEdit *>(o))
            e->selectAll();
        else if (auto *m = qobject_cast<QPlainTextEdit *>(o))
            m->selectAll();
        return none();
    });
    // the numeric editors' value. A value the script (or the form file)
    // wrote reads back as written; what a person typed is read as numbers are
    // typed everywhere in the program. An empty editor is 0.
    prop(cls, "Value", "Double",
         [](QObject *o) {
             double d = 0;
             // The result is dropped on purpose: Value is a Double and cannot be Null, so an empty
             // editor gives the 0 that editorNumber has put in `d`. Text that is no number still
             // raises its error from here.
             editorNumber(o, d);
             return TScriptValue(d);
         },
         // shown as the user would type it
         [](QObject *o, const TScriptValue &v) {
             // A number goes in together with its display text, so that editorNumber can later
             // recognise it as written. Anything not numeric is set as plain text and is judged
             // only when Value is next read.
             if (v.isNumeric())
                 setNumberOf(o, v.toFloat(), FormatSettings::display().entryText(v.toFloat()));
             else
                 setTextOf(o, v.toString());
         });
    // Every editor's value as a variant: a number editor's is its number, read
    // as Value reads it (Null when empty); any other editor's is its text.
    prop(cls, "EditValue", "Variant",
         [](QObject *o) {
             if (!isNumberEditor(o))
                 return TScriptValue(textOf(o));
             double d = 0;
             // Null keeps an empty editor apart from one that holds zero: an empty text gives Null
             // here and 0 from Value, while a text of "0" gives 0 from both.
             return editorNumber(o, d) ? TScriptValue(d) : TScriptValue::null();
         },
         [](QObject *o, const TScriptValue &v) {
             // Unlike Value, this shows the variant's own string form and not the entry format,
             // and it does so for text editors too, since the setter does not ask isNumberEditor.
             if (v.isNumeric())
                 setNumberOf(o, v.toFloat(), v.toString());
             else
                 setTextOf(o, v.toString());
         });
    propertiesMember(cls);
    prop(cls, "PasswordChar", "Char",
         [](QObject *o) {
             // Only the echo mode is kept, not the character: after writing "#" the property reads
             // "*", and an editor that shows its text reads as an empty string.
             auto *e = qobject_cast<QLineEdit *>(o);
             return TScriptValue(e && e->echoMode() == QLineEdit::Password ? QStringLiteral("*") : QString());
         },
         [](QObject *o, const TScriptValue &v) {
             // Both an empty string and the character with code 0 mean "show the text". The empty
             // test has to come first, because at(0) needs at least one character.
             if (auto *e = qobject_cast<QLineEdit *>(o))
                 e->setEchoMode(v.toString().isEmpty() || v.toString().at(0).unicode() == 0 ? QLineEdit::Normal : QLineEdit::Password);
         });
}

void stringsMembers(const std::shared_ptr<C> &cls, const char *name)
{
    // Reading hands out a handle to the strings object of the control, so changes made through it
    // reach the widget. Assigning does not replace that object; it only rewrites the widget's
    // texts.
    prop(cls, name, "TStrings", [](QObject *o) { return TScriptValue::object(itemsHandle(o)); },
         [](QObject *o, const TScriptValue &v) {
             // Items := AList copies the texts
             TScriptObject *src = TScriptObjects::get(v.toHandle());
             auto *list = scriptInstance<TScriptStringList>(src);
             // When the source is itself a widget's list, its Items may be older than what the
             // widget holds, so it is refreshed before being copied.
             if (auto *ws = dynamic_cast<TWidgetStrings *>(list))
                 ws->pull();
             TWidgetStrings::write(o, list->Items);
         });
}

void itemIndexMember(const std::shared_ptr<C> &cls)
{
    // -1 means that nothing is chosen, and it is also what a control of any other kind reads;
    // writing to such a control does nothing.
    prop(cls, "ItemIndex", "Integer",
         [](QObject *o) {
             if (auto *c = qobject_cast<QComboBox *>(o))
                 return TScriptValue(qint64(c->currentIndex()));
             if (auto *l = qobject_cast<QListWidget *>(o))
                 return TScriptValue(qint64(l->currentRow()));
             if (auto *g = qobject_cast<TOptionGroup *>(o))
                 return TScriptValue(qint64(g->ItemIndex()));
             return TScriptValue(qint64(-1));
         },
         [](QObject *o, const TScriptValue &v) {
             // Clamping comes before the narrowing to int. Without it 4294967296 would wrap to 0
             // and choose the first entry; with it the value becomes 1073741824 and a combo box
             // refuses it. Anything below -1 becomes -1, which clears the choice.
             const int i = int(std::clamp<qint64>(v.toInt(), -1, 1 << 30));
             if (auto *c = qobject_cast<QComboBox *>(o)) {
                 // Qt would silently clear the choice for an index past the end, so it is refused
                 // here. With three entries, -1 to 2 pass and 3 is refused; an empty combo box
                 // accepts only -1.
                 if (i >= c->count())
                     outOfBounds(i);
                 c->setCurrentIndex(i);
             } else if (auto *l = qobject_cast<QListWidget *>(o)) {
                 l->setCurrentRow(i);
             } else if (auto *g = qobject_cast<TOptionGroup *>(o)) {
                 g->SetItemIndex(i);
             }
         });
}

void buttonMembers(const std::shared_ptr<C> &cls)
{
    // QPushButton has no modal result, so the number lives in a dynamic property of the widget.
    // One that was never set reads as 0.
    prop(cls, "ModalResult", "Integer", [](QObject *o) { return TScriptValue(o->property("kvModalResult").toLongLong()); },
         [](QObject *o, const TScriptValue &v) { o->setProperty("kvModalResult", v.toInt()); });
    // Only a QPushButton can be a default button; any other object reads False and ignores the
    // write.
    prop(cls, "Default", "Boolean",
         [](QObject *o) {
             auto *b = qobject_cast<QPushButton *>(o);
             return TScriptValue(b && b->isDefault());
         },
         [](QObject *o, const TScriptValue &v) {
             if (auto *b = qobject_cast<QPushButton *>(o))
                 b->setDefault(v.toBool());
         });
    prop(cls, "Cancel", "Boolean", [](QObject *o) { return TScriptValue(o->property("kvCancel").toBool()); },
         [](QObject *o, const TScriptValue &v) { o->setProperty("kvCancel", v.toBool()); });
    method(cls, "procedure Click", [](QObject *o, P &) {
        // click() acts as a press by the user: it emits the button's signals, toggles a checkable
        // button and does nothing while the button is disabled.
        if (auto *b = qobject_cast<QAbstractButton *>(o))
            b->click();
        return none();
    });
}

void checkMembers(const std::shared_ptr<C> &cls)
{
    // The cast is to the common base of buttons, so this serves check boxes and radio buttons
    // alike. Qt ignores setChecked on a button that is not checkable.
    prop(cls, "Checked", "Boolean",
         [](QObject *o) {
             auto *b = qobject_cast<QAbstractButton *>(o);
             return TScriptValue(b && b->isChecked());
         },
         [](QObject *o, const TScriptValue &v) {
             if (auto *b = qobject_cast<QAbstractButton *>(o))
                 b->setChecked(v.toBool());
         });
    // The script's order is 0 unchecked, 1 checked, 2 grayed, while Qt numbers partially checked
    // as 1 and checked as 2. The states are therefore mapped by name; a plain cast would swap the
    // last two.
    prop(cls, "State", "TCheckBoxState",
         [](QObject *o) {
             auto *b = qobject_cast<QCheckBox *>(o);
             return TScriptValue(qint64(!b ? 0 : b->checkState() == Qt::Checked ? 1 : b->checkState() == Qt::PartiallyChecked ? 2 : 0));
         },
         [](QObject *o, const TScriptValue &v) {
             if (auto *b = qobject_cast<QCheckBox *>(o)) {
                 // Writing 2 turns the third state on, and the isTristate() part keeps it on
                 // afterwards. Writing 0 or 1 thus never takes the third state away from a box
                 // that had it.
                 b->setTristate(v.toInt() == 2 || b->isTristate());
                 // Any number other than 1 and 2 unchecks the box.
                 b->setCheckState(v.toInt() == 1 ? Qt::Checked : v.toInt() == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
             }
         });
}

void pageMembers(const std::shared_ptr<C> &pages, const std::shared_ptr<C> &sheet)
{
    // The accessors below use the result without testing it, so they rely on must() not returning
    // null for an object of the wrong type.
    auto tabs = [](QObject *o) { return must<QTabWidget>(o, "page control"); };
    prop(pages, "ActivePageIndex", "Integer", [tabs](QObject *o) { return TScriptValue(qint64(tabs(o)->currentIndex())); },
         [tabs](QObject *o, const TScriptValue &v) { tabs(o)->setCurrentIndex(int(std::clamp<qint64>(v.toInt(), -1, 1 << 30))); });
    prop(pages, "PageCount", "Integer", [tabs](QObject *o) { return TScriptValue(qint64(tabs(o)->count())); });
    prop(pages, "ActivePage", "TTabSheet",
         [tabs](QObject *o) {
             // Without pages there is no current widget, and the property is then the nil object,
             // handle 0.
             QWidget *w = tabs(o)->currentWidget();
             return w ? ValueOf(w) : TScriptValue::object(0);
         },
         [tabs](QObject *o, const TScriptValue &v) {
             // Nil, or an object that is no widget, leaves the current page as it is.
             if (auto *w = qobject_cast<QWidget *>(ObjectOf(v.toHandle())))
                 tabs(o)->setCurrentWidget(w);
         });
    pages->addIndexedProperty(QStringLiteral("Pages"), 1, QStringLiteral("TTabSheet"), [tabs](O *o, C *, const N &, const P &i) {
        QTabWidget *t = tabs(componentOf(o));
        // The index stays in 64 bits until it has been compared with the page count, so a huge one
        // cannot wrap into the valid range. With three pages, 0 to 2 pass while -1 and 3 are
        // refused.
        const qint64 k = i.at(0).toInt();
        if (k < 0 || k >= t->count())
            outOfBounds(k);
        return ValueOf(t->widget(int(k)));
    });
    // QTabWidget keeps its pages inside an internal stacked widget, so a sheet's parent is that
    // stack and its grandparent is the page control. For a sheet not yet placed in one this gives
    // null, and the members below then answer -1, False or nil.
    auto owner = [](QObject *o) {
        auto *w = qobject_cast<QWidget *>(o);
        return w && w->parentWidget() ? qobject_cast<QTabWidget *>(w->parentWidget()->parentWidget()) : nullptr;
    };
    prop(sheet, "PageIndex", "Integer", [owner](QObject *o) {
        // The static_cast holds because owner() returns a control only when `o` is a QWidget.
        QTabWidget *t = owner(o);
        return TScriptValue(qint64(t ? t->indexOf(static_cast<QWidget *>(o)) : -1));
    });
    // Hiding a tab keeps its page in the control, so PageIndex, PageCount and the positions in
    // Pages do not shift.
    prop(sheet, "TabVisible", "Boolean",
         [owner](QObject *o) {
             QTabWidget *t = owner(o);
             return TScriptValue(t ? t->isTabVisible(t->indexOf(static_cast<QWidget *>(o))) : false);
         },
         [owner](QObject *o, const TScriptValue &v) {
             if (QTabWidget *t = owner(o))
                 t->setTabVisible(t->indexOf(static_cast<QWidget *>(o)), v.toBool());
         });
    prop(sheet, "PageControl", "TPageControl", [owner](QObject *o) {
        QTabWidget *t = owner(o);
        return t ? ValueOf(t) : TScriptValue::object(0);
    });
}

void dateMembers(const std::shared_ptr<C> &cls)
{
    // QDateTimeEdit is the base of both QDateEdit and QTimeEdit, so one accessor covers all three.
    auto edit = [](QObject *o) { return must<QDateTimeEdit>(o, "date edit"); };
    // Only the date part of the given value is used, and the editor keeps its time. Time below
    // does the reverse, while DateTime and EditValue set both parts at once.
    prop(cls, "Date", "TDateTime", [edit](QObject *o) { return TScriptValue::date(DateTimeConv::fromDate(edit(o)->date())); },
         [edit](QObject *o, const TScriptValue &v) { edit(o)->setDate(dateTimeOf(v).date()); });
    // A time is a fraction of a day, so the milliseconds since midnight are divided by the
    // 86400000 in a day: 18:00 is 64800000 ms and reads as 0.75, with no date part.
    prop(cls, "Time", "TDateTime",
         [edit](QObject *o) { return TScriptValue::date(edit(o)->time().msecsSinceStartOfDay() / 86400000.0); },
         [edit](QObject *o, const TScriptValue &v) { edit(o)->setTime(dateTimeOf(v).time()); });
    prop(cls, "DateTime", "TDateTime", [edit](QObject *o) { return dateValue(edit(o)->dateTime()); },
         [edit](QObject *o, const TScriptValue &v) { edit(o)->setDateTime(dateTimeOf(v)); });
    prop(cls, "EditValue", "Variant", [edit](QObject *o) { return dateValue(edit(o)->dateTime()); },
         [edit](QObject *o, const TScriptValue &v) { edit(o)->setDateTime(dateTimeOf(v)); });
    propertiesMember(cls);
}

void listBoxMembers(const std::shared_ptr<C> &cls)
{
    auto list = [](QObject *o) { return must<QListWidget>(o, "list box"); };
    prop(cls, "Count", "Integer", [list](QObject *o) { return TScriptValue(qint64(list(o)->count())); });
    // Only Qt's MultiSelection mode counts as True, where each click toggles one row. Writing
    // False goes to single selection, so SelCount is then at most 1 for choices made by the user.
    prop(cls, "MultiSelect", "Boolean",
         [list](QObject *o) { return TScriptValue(list(o)->selectionMode() == QAbstractItemView::MultiSelection); },
         [list](QObject *o, const TScriptValue &v) {
             list(o)->setSelectionMode(v.toBool() ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
         });
    prop(cls, "SelCount", "Integer", [list](QObject *o) { return TScriptValue(qint64(list(o)->selectedItems().size())); });
    cls->addIndexedProperty(
        QStringLiteral("Selected"), 1, QStringLiteral("Boolean"),
        [list](O *o, C *, const N &, const P &i) {
            // item() returns null for a row that does not exist, which serves as the bounds check.
            // outOfBounds must not return, since the item is used right after it.
            QListWidgetItem *item = list(componentOf(o))->item(int(i.at(0).toInt()));
            if (!item)
                outOfBounds(i.at(0).toInt());
            return TScriptValue(item->isSelected());
        },
        [list](O *o, C *, const N &, const P &i, const TScriptValue &v) {
            QListWidgetItem *item = list(componentOf(o))->item(int(i.at(0).toInt()));
            if (!item)
                outOfBounds(i.at(0).toInt());
            item->setSelected(v.toBool());
        });
    method(cls, "procedure Clear", [list](QObject *o, P &) {
        // QListWidget owns its items and deletes them here, so no QListWidgetItem pointer may be
        // kept across this call.
        list(o)->clear();
        return none();
    });
}

void optionGroupMembers(const std::shared_ptr<C> &cls, bool check)
{
    auto group = [](QObject *o) { return must<TOptionGroup>(o, "option group"); };
    // The column count is held between 1 and 64: writing 0 gives 1 and writing 100 gives 64.
    prop(cls, "Columns", "Integer", [group](QObject *o) { return TScriptValue(qint64(group(o)->Columns())); },
         [group](QObject *o, const TScriptValue &v) { group(o)->SetColumns(int(std::clamp<qint64>(v.toInt(), 1, 64))); });
    propertiesMember(cls);
    // Checked and States make sense only where several buttons can be on at once; other groups
    // stop here.
    if (!check)
        return;
    // read only, as the check group's set of checked items
    prop(cls, "Checked", "integer", [group](QObject *o) { return TScriptValue(checkedSet(group(o))); });
    cls->addIndexedProperty(
        QStringLiteral("States"), 1, QStringLiteral("Integer"),
        [group](O *o, C *, const N &, const P &i) {
            // Button() giving null stands for an index outside the group, and as with a list box
            // the code below needs outOfBounds not to return.
            QAbstractButton *b = group(componentOf(o))->Button(int(i.at(0).toInt()));
            if (!b)
                outOfBounds(i.at(0).toInt());
            return TScriptValue(qint64(b->isChecked() ? 1 : 0));
        },
        [group](O *o, C *, const N &, const P &i, const TScriptValue &v) {
            QAbstractButton *b = group(componentOf(o))->Button(int(i.at(0).toInt()));
            if (!b)
                outOfBounds(i.at(0).toInt());
            // Only 1 checks the button; 0, 2 and any other number uncheck it, as these buttons
            // have no third state here.
            b->setChecked(v.toInt() == 1);
        });
}

void timerMembers(const std::shared_ptr<C> &cls)
{
    prop(cls, "Interval", "Integer",
         [](QObject *o) { return TScriptValue(qint64(qobject_cast<QTimer *>(o) ? qobject_cast<QTimer *>(o)->interval() : 0)); },
         [](QObject *o, const TScriptValue &v) {
             // The interval is in milliseconds, and a negative one becomes 0. Qt restarts a
             // running timer when its interval changes, so the time already waited is lost.
             if (auto *t = qobject_cast<QTimer *>(o))
                 t->setInterval(int(std::clamp<qint64>(v.toInt(), 0, 1 << 30)));
         });
}

void progressMembers(const std::shared_ptr<C> &cls)
{
    // Order matters when these are set: QProgressBar ignores a value outside its range, which is 0
    // to 100 by default. To show 300 of 500, Max has to be written before Position. A Min and Max
    // that are both 0 make Qt show a busy indicator.
    auto bar = [](QObject *o) { return must<QProgressBar>(o, "progress bar"); };
    prop(cls, "Position", "Integer", [bar](QObject *o) { return TScriptValue(qint64(bar(o)->value())); },
         [bar](QObject *o, const TScriptValue &v) { bar(o)->setValue(int(v.toInt())); });
    prop(cls, "Min", "Integer", [bar](QObject *o) { return TScriptValue(qint64(bar(o)->minimum())); },
         [bar](QObject *o, const TScriptValue &v) { bar(o)->setMinimum(int(v.toInt())); });
    prop(cls, "Max", "Integer", [bar](QObject *o) { return TScriptValue(qint64(bar(o)->maximum())); },
         [bar](QObject *o, const TScriptValue &v) { bar(o)->setMaximum(int(v.toInt())); });
}

void fontMembers(const std::shared_ptr<C> &cls)
{
    // The script's font has no state of its own apart from the colour number: the members read the
    // widget's font, and each setter changes a copy and gives it back with setFont. Without that
    // last step nothing on the screen would change.
    auto target = [](QObject *o) { return must<QWidget>(o, "control with a font"); };
    prop(cls, "Name", "String", [target](QObject *o) { return TScriptValue(target(o)->font().family()); },
         [target](QObject *o, const TScriptValue &v) {
             QFont f = target(o)->font();
             f.setFamily(v.toString());
             target(o)->setFont(f);
         });
    prop(cls, "Size", "Integer", [target](QObject *o) { return TScriptValue(qint64(target(o)->font().pointSize())); },
         [target](QObject *o, const TScriptValue &v) {
             QFont f = target(o)->font();
             // Qt does not accept a size of 0 or less, hence the lower bound of 1. Size and Height
             // replace each other, as a QFont holds its size either in points or in pixels; the
             // one written last counts.
             f.setPointSize(int(std::clamp<qint64>(v.toInt(), 1, 200)));
             target(o)->setFont(f);
         });
    prop(cls, "Height", "Integer", [target](QObject *o) { return TScriptValue(qint64(-target(o)->font().pixelSize())); },
         [target](QObject *o, const TScriptValue &v) {
             QFont f = target(o)->font();
             // The sign is dropped when writing and a pixel size reads back negative: both 16 and
             // -16 give 16 pixels, and Height then reads -16.
             f.setPixelSize(int(std::clamp<qint64>(std::llabs(v.toInt()), 1, 200)));
             target(o)->setFont(f);
         });
    prop(cls, "Color", "TColor", [](QObject *o) { return TScriptValue(o->property("kvFontColor").toLongLong()); },
         [target](QObject *o, const TScriptValue &v) {
             // The number is stored beside the palette so that it reads back just as the script
             // wrote it. It is stored before the validity check, so a number that yields no valid
             // colour is still remembered while the palette stays unchanged.
             o->setProperty("kvFontColor", v.isString() ? 0 : v.toInt());
             const QColor c = colorFromValue(v);
             if (!c.isValid())
                 return;
             QPalette pal = target(o)->palette();
             // Different kinds of widget draw their text with different palette roles: labels with
             // WindowText, editors and lists with Text, push buttons with ButtonText. Setting all
             // three lets one property serve them all.
             pal.setColor(QPalette::WindowText, c);
             pal.setColor(QPalette::Text, c);
             pal.setColor(QPalette::ButtonText, c);
             target(o)->setPalette(pal);
         });
    // a set of fsBold (0), fsItalic (1), fsUnderline (2), fsStrikeOut (3)
    prop(cls, "Style", "TFontStyles",
         [target](QObject *o) {
             const QFont f = target(o)->font();
             TScriptValueList set;
             if (f.bold())
                 set << TScriptValue(qint64(0));
             if (f.italic())
                 set << TScriptValue(qint64(1));
             if (f.underline())
                 set << TScriptValue(qint64(2));
             if (f.strikeOut())
                 set << TScriptValue(qint64(3));
             return TScriptValue::array(set);
         },
         [target](QObject *o, const TScriptValue &v) {
             QFont f = target(o)->font();
             QList<qint64> members;
             // A value that is not an array leaves `members` empty and so turns all four styles
             // off.
             if (v.isArray())
                 for (const TScriptValue &m : v.items())
                     members << m.toInt();
             // The given set replaces the old one rather than adding to it: [0, 2] turns bold and
             // underline on, and italic and strikeout off.
             f.setBold(members.contains(0));
             f.setItalic(members.contains(1));
             f.setUnderline(members.contains(2));
             f.setStrikeOut(members.contains(3));
             target(o)->setFont(f);
         });
}

void propertiesMembers(const std::shared_ptr<C> &cls)
{
    for (const char *e : kPropertyEvents)
        cls->addEvent(QString::fromLatin1(e));
    // The object behind Properties is the editor widget itself, as the casts in these members
    // show, so ReadOnly written here and ReadOnly written on the editor are one and the same
    // state.
    editOptions(cls);
    // There is no setter, but the strings object handed out can still be changed through its own
    // members.
    prop(cls, "Items", "TStrings", [](QObject *o) { return TScriptValue::object(itemsHandle(o)); });
    prop(cls, "Columns", "Integer",
         [](QObject *o) {
             // A control that is not an option group reads as one column and ignores the write.
             auto *g = qobject_cast<TOptionGroup *>(o);
             return TScriptValue(qint64(g ? g->Columns() : 1));
         },
         [](QObject *o, const TScriptValue &v) {
             if (auto *g = qobject_cast<TOptionGroup *>(o))
                 g->SetColumns(int(std::clamp<qint64>(v.toInt(), 1, 64)));
         });
    prop(cls, "ShowTime", "Boolean", [](QObject *o) { return TScriptValue(o->property("kvShowTime").toBool()); },
         [](QObject *o, const TScriptValue &v) {
             o->setProperty("kvShowTime", v.toBool());
             // Only a QDateEdit changes its display; on any other editor the flag is merely
             // remembered and read back.
             if (auto *d = qobject_cast<QDateEdit *>(o))
                 d->setDisplayFormat(v.toBool() ? QStringLiteral("dd.MM.yyyy HH:mm") : QStringLiteral("dd.MM.yyyy"));
         });
}

// TStrings: TStringList's members, each reading the widget's texts first and
// writing them back afterwards.
std::shared_ptr<C> stringsClass()
{
    const std::shared_ptr<C> list = TScriptStringList::scriptClass();
    auto cls = std::make_shared<C>(QStringLiteral("TStrings"), list);
    // Besides the object called, any widget list among the arguments is refreshed too, so that a
    // method combining two lists sees the current texts of both. isAlive is asked before get,
    // because a handle may outlive its object.
    auto pullAll = [](O *o, const P &params) {
        if (auto *ws = dynamic_cast<TWidgetStrings *>(o))
            ws->pull();
        for (const TScriptValue &v : params)
            if (v.isObject() && TScriptObjects::isAlive(v.rawInt()))
                if (auto *other = dynamic_cast<TWidgetStrings *>(TScriptObjects::get(v.rawInt())))
                    other->pull();
    };
    auto pushBack = [](O *o) {
        if (auto *ws = dynamic_cast<TWidgetStrings *>(o))
            ws->push();
    };
    for (const TScriptMethod &m : list->ownMethods()) {
        if (m.Sig.IsConstructor)
            continue;
        // The handler is copied and captured by value, as the wrapper is called long after this
        // loop and its `m` are gone.
        TScriptCallHandler h = m.Handler;
        cls->addMethod(m.Sig, [h, pullAll, pushBack](O *o, C *c, const N &n, P &p) {
            // The order is the point of the wrapper: pull, run the plain list's method, then push.
            // Without the pull, the push would overwrite the widget with outdated texts. If the
            // handler throws, the push is skipped and the widget keeps what it had.
            pullAll(o, p);
            TScriptValue r = h(o, c, n, p);
            pushBack(o);
            return r;
        });
    }
    for (const TScriptProperty &p : list->ownProperties()) {
        TScriptGetHandler get = p.Getter;
        // Left empty for a property without a setter, so a read-only property of the list stays
        // read-only here.
        TScriptSetHandler set;
        if (p.Setter) {
            TScriptSetHandler inner = p.Setter;
            set = [inner, pullAll, pushBack](O *o, C *c, const N &n, const P &i, const TScriptValue &v) {
                // The assigned value is passed as the sole argument, so a widget list on the
                // right-hand side is refreshed before it is read.
                pullAll(o, {v});
                inner(o, c, n, i, v);
                pushBack(o);
            };
        }
        // Reading pulls but does not push, since a getter is not expected to change the texts.
        auto getter = [get, pullAll](O *o, C *c, const N &n, const P &i) {
            pullAll(o, {});
            return get(o, c, n, i);
        };
        // The default flag is carried over, so that indexing the object directly works for
        // TStrings as it does for the list it is built on.
        if (p.IndexCount > 0)
            cls->addIndexedProperty(p.Name, p.IndexCount, p.TypeName, getter, set, list->isDefaultProperty(p.Name.toUpper()));
        else
            cls->addProperty(p.Name, p.TypeName, getter, set);
    }
    return cls;
}

} // namespace ScriptUi::Members
