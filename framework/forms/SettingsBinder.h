#pragma once
// Binds the editors of a settings dialog to keys of the settings file: Load
// reads every key into its editor (with the key's default when it is absent),
// Save writes every editor back. A dialog loads when it shows and saves on OK
// only, so cancelling writes nothing.
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class TBaseReaderWriter;

class TSettingsBinder {
public:
    // A check box: checked when the key reads 1; written as 1 or 0.
    void Check(QCheckBox *box, const QString &section, const QString &key, int def);
    // A line edit: the text as stored and as typed.
    void Text(QLineEdit *edit, const QString &section, const QString &key, const QString &def);
    // A combo whose items carry their values (item data): the item of the
    // stored value is chosen; a value no item carries chooses none and is
    // written back as it was read.
    void Value(QComboBox *combo, const QString &section, const QString &key, int def);
    // A fixed list: the item at (value - offset), written back as index +
    // offset; a value outside the list chooses none, written as offset - 1.
    void Index(QComboBox *combo, const QString &section, const QString &key, int def, int offset);
    // A spin edit: the number as stored.
    void Number(QSpinBox *spin, const QString &section, const QString &key, int def);
    // A number the file holds as it was written ("1.500" is one and a half),
    // shown in the display format ("1,5"); a text that reads as no number is
    // shown as it stands. Left as shown, it is written back exactly as it was
    // read; changed, as typed.
    void WrittenNumber(QLineEdit *edit, const QString &section, const QString &key, const QString &def);
    // The edit still shows what WrittenNumber loaded into it.
    static bool ShowsLoadedNumber(const QLineEdit *edit);

    void Load(TBaseReaderWriter &rw);
    // Writes the keys in the order they were bound.
    void Save(TBaseReaderWriter &rw) const;

private:
    struct Binding {
        QPointer<QWidget> editor;
        QString section, key;
        std::function<void(TBaseReaderWriter &, QWidget *)> load;
        std::function<void(TBaseReaderWriter &, QWidget *)> save;
    };
    QList<Binding> FBindings;
};
