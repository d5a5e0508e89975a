/*
 * Ties each editor of a settings dialog to one section and key, as a pair of functions that read
 * the value into the widget and write it back. The binding methods only append such a pair to
 * FBindings, and no value moves until Load or Save walks that list. Load has to run before Save
 * for the editors that must give back what they could not show, because it leaves the value read
 * as dynamic properties on the widget itself. The pairs capture their arguments by value, since
 * they run long after the binding call has returned.
 */
#include "SettingsBinder.h"

#include "FormatSettings.h"
#include "ReaderWriter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

namespace {
// The value a combo read that none of its items carries.
const char *const kUnmatched = "SettingsUnmatchedValue";
// A written number's text as the file held it, and as the edit showed it.
const char *const kStoredText = "SettingsStoredText";
const char *const kShownText = "SettingsShownText";
} // namespace

void TSettingsBinder::Check(QCheckBox *box, const QString &section, const QString &key, int def)
{
    // Only 1 counts as checked: a stored 2 shows the box unchecked, and the next Save turns it
    // into 0.
    FBindings << Binding{box, section, key,
                         [section, key, def](TBaseReaderWriter &rw, QWidget *w) {
                             static_cast<QCheckBox *>(w)->setChecked(rw.ReadInteger(section, key, def) == 1);
                         },
                         [section, key](TBaseReaderWriter &rw, QWidget *w) {
                             rw.WriteInteger(section, key, static_cast<QCheckBox *>(w)->isChecked() ? 1 : 0);
                         }};
}

void TSettingsBinder::Text(QLineEdit *edit, const QString &section, const QString &key, const QString &def)
{
    FBindings << Binding{edit, section, key,
                         [section, key, def](TBaseReaderWriter &rw, QWidget *w) {
                             static_cast<QLineEdit *>(w)->setText(rw.ReadString(section, key, def));
                         },
                         [section, key](TBaseReaderWriter &rw, QWidget *w) {
                             rw.WriteString(section, key, static_cast<QLineEdit *>(w)->text());
                         }};
}

void TSettingsBinder::Value(QComboBox *combo, const QString &section, const QString &key, int def)
{
    FBindings << Binding{combo, section, key,
                         [section, key, def](TBaseReaderWriter &rw, QWidget *w) {
                             auto *c = static_cast<QComboBox *>(w);
                             const int value = rw.ReadInteger(section, key, def);
                             const int item = c->findData(value);
                             // findData gives -1 when no item carries the value, and index -1
                             // leaves the combo with nothing chosen.
                             c->setCurrentIndex(item);
                             // With items 10 and 20 and a stored 15, the property keeps 15 and
                             // Save writes 15 again unless the user picks an item. On a match an
                             // invalid QVariant removes the property, so a value from an earlier
                             // Load cannot come back.
                             c->setProperty(kUnmatched, item < 0 ? QVariant(value) : QVariant());
                         },
                         [section, key](TBaseReaderWriter &rw, QWidget *w) {
                             auto *c = static_cast<QComboBox *>(w);
                             const QVariant value =
                                 c->currentIndex() >= 0 ? c->currentData() : c->property(kUnmatched);
                             // The value is invalid when the chosen item has no data, or when
                             // nothing is chosen and Load kept nothing. The key then stays in the
                             // file as it is.
                             if (value.isValid())
                                 rw.WriteInteger(section, key, value.toInt());
                         }};
}

void TSettingsBinder::Index(QComboBox *combo, const QString &section, const QString &key, int def, int offset)
{
    FBindings << Binding{combo, section, key,
                         [section, key, def, offset](TBaseReaderWriter &rw, QWidget *w) {
                             auto *c = static_cast<QComboBox *>(w);
                             // With offset 1 a stored 3 chooses item 2, and saving item 2 writes 3
                             // again.
                             const int item = rw.ReadInteger(section, key, def) - offset;
                             c->setCurrentIndex(item >= 0 && item < c->count() ? item : -1);
                         },
                         [section, key, offset](TBaseReaderWriter &rw, QWidget *w) {
                             rw.WriteInteger(section, key, static_cast<QComboBox *>(w)->currentIndex() + offset);
                         }};
}

void TSettingsBinder::Number(QSpinBox *spin, const QString &section, const QString &key, int def)
{
    FBindings << Binding{spin, section, key,
                         [section, key, def](TBaseReaderWriter &rw, QWidget *w) {
                             // The spin box clamps to its own range, so with a maximum of 99 a
                             // stored 500 shows as 99 and is saved as 99.
                             static_cast<QSpinBox *>(w)->setValue(rw.ReadInteger(section, key, def));
                         },
                         [section, key](TBaseReaderWriter &rw, QWidget *w) {
                             rw.WriteInteger(section, key, static_cast<QSpinBox *>(w)->value());
                         }};
}

void TSettingsBinder::WrittenNumber(QLineEdit *edit, const QString &section, const QString &key, const QString &def)
{
    FBindings << Binding{edit, section, key,
                         [section, key, def](TBaseReaderWriter &rw, QWidget *w) {
                             auto *e = static_cast<QLineEdit *>(w);
                             const QString stored = rw.ReadString(section, key, def);
                             const FormatSettings &shown = FormatSettings::display();
                             double value = 0;
                             e->setText(shown.tryParseWritten(stored, value) ? shown.entryText(value) : stored);
                             e->setProperty(kStoredText, stored);
                             // Read back from the edit, not from the text passed in, because the
                             // edit may alter it, for instance by its maximum length.
                             // ShowsLoadedNumber would otherwise take that for typing.
                             e->setProperty(kShownText, e->text());
                         },
                         [section, key](TBaseReaderWriter &rw, QWidget *w) {
                             auto *e = static_cast<QLineEdit *>(w);
                             // A stored "1.500" shown as "1,5" goes back as "1.500" while
                             // untouched; after typing "1,50" the file gets "1,50".
                             rw.WriteString(section, key,
                                            ShowsLoadedNumber(e) ? e->property(kStoredText).toString() : e->text());
                         }};
}

bool TSettingsBinder::ShowsLoadedNumber(const QLineEdit *edit)
{
    // Before the first Load the property does not exist, so the answer is false and Save writes
    // the edit's text.
    const QVariant shown = edit->property(kShownText);
    return shown.isValid() && edit->text() == shown.toString();
}

void TSettingsBinder::Load(TBaseReaderWriter &rw)
{
    // The QPointer turns null when its widget is destroyed. Such a binding is skipped, and Save
    // leaves its key alone.
    for (const Binding &b : FBindings)
        if (b.editor)
            b.load(rw, b.editor);
}

void TSettingsBinder::Save(TBaseReaderWriter &rw) const
{
    for (const Binding &b : FBindings)
        if (b.editor)
            b.save(rw, b.editor);
}
