#include "settingsForms.h"

#include "AppOptions.h"
#include "FormatSettings.h"
#include "KvError.h"
#include "MessageSink.h"
#include "ReaderWriter.h"
#include "kvComp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
const QString kGenel = QStringLiteral("GENEL");

QComboBox *combo(QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// Settings that cannot be written are shown; the dialog then stays open.
bool save(QWidget *form, const std::function<void()> &write)
{
    try {
        write();
        return true;
    } catch (const KvError &e) {
        MessageSink::current().Error(form, e.message());
        return false;
    }
}
} // namespace

// ---------------------------------------------------------------- general

TgenelAyarlarFrm::TgenelAyarlarFrm(QWidget *owner) : TminiDialog(owner)
{
    setObjectName(QStringLiteral("genelAyarlarFrm"));
    SetHeaderTexts(QStringLiteral("Genel Ayarlar"), QStringLiteral("Genel Ayarlar"),
                   QStringLiteral("Program Çalışma Ayarları"), 10);
    resize(620, 330);

    auto *grid = new QGridLayout(Client());
    grid->setContentsMargins(24, 8, 24, 8);
    gpsCB = new QCheckBox(QStringLiteral("Müşteri Ziiyaretinde GPS Doğrulama Kullan"), Client());
    gpsCB->setObjectName(QStringLiteral("gpsCB"));
    grid->addWidget(gpsCB, 0, 0, 1, 4);
    fldCariField = combo(Client(), "fldCariField");
    fldCariOp = combo(Client(), "fldCariOp");
    fldCariValue = new QLineEdit(Client());
    fldCariValue->setObjectName(QStringLiteral("fldCariValue"));
    fldStokField = combo(Client(), "fldStokField");
    fldStokop = combo(Client(), "fldStokop");
    fldStokValue = new QLineEdit(Client());
    fldStokValue->setObjectName(QStringLiteral("fldStokValue"));
    fldBankaField = combo(Client(), "fldBankaField");
    fldBankaOp = combo(Client(), "fldBankaOp");
    fldBankaValue = new QLineEdit(Client());
    fldBankaValue->setObjectName(QStringLiteral("fldBankaValue"));
    const struct {
        const char *label;
        QComboBox *field, *op;
        QLineEdit *value;
    } rows[] = {{"Cari Filtresi", fldCariField, fldCariOp, fldCariValue},
                {"Stok Filtresi", fldStokField, fldStokop, fldStokValue},
                {"Banka Filtresi", fldBankaField, fldBankaOp, fldBankaValue}};
    int r = 1;
    for (const auto &row : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(row.label), Client()), r, 0);
        grid->addWidget(row.field, r, 1);
        grid->addWidget(row.op, r, 2);
        grid->addWidget(row.value, r, 3);
        ++r;
    }
    grid->setRowStretch(r, 1);
    FillFilterCombos();

    FSettings.Check(gpsCB, kGenel, QStringLiteral("GPSDOGRULAMA"), 0);
    const struct {
        const char *section;
        QComboBox *field, *op;
        QLineEdit *value;
    } filters[] = {{"CARIFILTRE", fldCariField, fldCariOp, fldCariValue},
                   {"STOKFILTRE", fldStokField, fldStokop, fldStokValue},
                   {"BANKAFILTRE", fldBankaField, fldBankaOp, fldBankaValue}};
    for (const auto &f : filters) {
        const QString section = QString::fromLatin1(f.section);
        FSettings.Value(f.op, section, QStringLiteral("OP"), -1);
        FSettings.Value(f.field, section, QStringLiteral("FIELD"), 0);
        FSettings.Text(f.value, section, QStringLiteral("VALUE"), QString());
    }
}

void TgenelAyarlarFrm::AddImageComboItem(QComboBox *combo, const QString &description, int value)
{
    combo->addItem(description, value);
}

void TgenelAyarlarFrm::FillFilterCombos()
{
    const auto fill = [](QComboBox *c, std::initializer_list<const char *> items, int first) {
        c->clear();
        int value = first;
        for (const char *item : items)
            AddImageComboItem(c, QString::fromUtf8(item), value++);
    };
    fill(fldCariField,
         {"Firma Kodu", "Firma Adı", "Firma Ünvanı", "Grup Adı", "Özel Kod 1", "Özel Kod 2", "Özel Kod 3", "Özel Kod 4",
          "Özel Kod 5", "EMail", "Web Adresi", "İlçe", "Şehir", "Ülke"},
         0);
    fill(fldStokField,
         {"Stok Kodu", "Cinsi", "Grup Adı", "Alt Grup Adı", "Özel Kod 1", "Özel Kod 2", "Özel Kod 3", "Özel Kod 4",
          "Özel Kod 5"},
         0);
    fill(fldBankaField, {"Banka Kodu", "Banka Adı", "Özel Kod 1", "Özel Kod 2", "Özel Kod 3", "Özel Kod 4", "Özel Kod 5"},
         0);
    for (QComboBox *op : {fldCariOp, fldStokop, fldBankaOp})
        fill(op,
             {"Kullanılmıyor", "Başlar", "Biter", "İçerir", "İçermez", "Eşittir", "Farklıdır", "Boş", "Dolu", "Büyüktür",
              "Küçüktür"},
             -1);
}

void TgenelAyarlarFrm::FormShow()
{
    TminiDialog::FormShow();
    FSettings.Load(Options().ReaderWriter());
}

void TgenelAyarlarFrm::OnOK()
{
    if (save(this, [this] { FSettings.Save(Options().ReaderWriter()); }))
        TminiDialog::OnOK();
}

// ------------------------------------------------------------ credit card

TkrediKartForm::TkrediKartForm(QWidget *owner) : TminiDialog(owner)
{
    setObjectName(QStringLiteral("krediKartForm"));
    SetHeaderTexts(QStringLiteral("Kredi Kart Ayarları"), QStringLiteral("Kredi Kart Ayarları"),
                   QStringLiteral("Cihazda Kullanılacak Kredi Kartı Ayarları"), 4);
    resize(520, 290);

    auto *form = new QFormLayout(Client());
    form->setContentsMargins(24, 8, 24, 8);
    kkKomisyonu = new QLineEdit(Client());
    kkKomisyonu->setObjectName(QStringLiteral("kkKomisyonu"));
    kkKullanCB = new QCheckBox(QStringLiteral("Fatura Ödemelerinde Kredi Kart Kullanılırsa Fiyat Değiştir"), Client());
    kkKullanCB->setObjectName(QStringLiteral("kkKullanCB"));
    kkFiyatGrubu = combo(Client(), "kkFiyatGrubu");
    kkFiyatGrubu->addItems({QStringLiteral("1. Fiyat"), QStringLiteral("2. Fiyat"), QStringLiteral("3. Fiyat"),
                            QStringLiteral("4. Fiyat")});
    form->addRow(QStringLiteral("Kredi Kart Komisyonu"), kkKomisyonu);
    form->addRow(QString(), kkKullanCB);
    form->addRow(QStringLiteral("Fiyat Grubu"), kkFiyatGrubu);

    // The percentage the file holds is shown as the form shows every number
    // ("1.500", one and a half as the send reads it, shows "1,5") and is kept
    // as it stands unless the user changes it; what is typed is kept as typed
    // ("2,5" or "2.5"), as the exports read it.
    FSettings.WrittenNumber(kkKomisyonu, kGenel, QStringLiteral("KREDIKARTKOMISYONYUZDESI"), QStringLiteral("0"));
    FSettings.Check(kkKullanCB, kGenel, QStringLiteral("KREDIKARTTAHSILATFIYATDEGISTIR"), 0);
    FSettings.Index(kkFiyatGrubu, kGenel, QStringLiteral("KREDIKARTTAHSILATFIYATGRUBU"), 1, 1);
}

void TkrediKartForm::LoadSettings()
{
    FSettings.Load(Options().ReaderWriter());
}

void TkrediKartForm::SaveSettings()
{
    FSettings.Save(Options().ReaderWriter());
}

void TkrediKartForm::FormShow()
{
    TminiDialog::FormShow();
    LoadSettings();
}

void TkrediKartForm::OnOK()
{
    // The percentage the file holds is the send's to read, as it was
    // written; only one the user typed is checked, as every typed number is.
    const QString typed = kkKomisyonu->text();
    const FormatSettings &numbers = FormatSettings::display();
    double rate = 0;
    if (!TSettingsBinder::ShowsLoadedNumber(kkKomisyonu) && !typed.trimmed().isEmpty()) {
        if (!numbers.tryParseEntry(typed, rate)) {
            MessageSink::current().Error(QStringLiteral("Kredi Kart Ayarları"), numbers.entryRefusal(typed), this);
            kkKomisyonu->setFocus();
            return;
        }
        // Kept as typed ("2,5" or "2.5") when the send reads it so; a grouped
        // whole amount, which the send would not, is kept with "." decimals.
        double stored = 0;
        if (!numbers.tryParseWritten(typed, stored) || stored != rate)
            kkKomisyonu->setText(FormatSettings{u'.', QChar()}.entryText(rate));
    }
    if (save(this, [this] { SaveSettings(); }))
        TminiDialog::OnOK();
}

// --------------------------------------------------------- due-date debt

TBorcVadesiForm::TBorcVadesiForm(QWidget *owner) : TminiDialog(owner)
{
    setObjectName(QStringLiteral("BorcVadesiForm"));
    SetHeaderTexts(QStringLiteral("Borç Vadesi Ayarları"), QStringLiteral("Vadeli Borç Ayarları"),
                   QStringLiteral("Vadeli Borçlar İçin Satış Ayarları"), 4);
    resize(500, 280);

    auto *grid = new QGridLayout(Client());
    grid->setContentsMargins(24, 8, 24, 8);
    borcCB = new QCheckBox(QStringLiteral("Cihaz Üzerinde Borç Vadesi Takibi Yap"), Client());
    borcCB->setObjectName(QStringLiteral("borcCB"));
    borcGun = new QSpinBox(Client());
    borcGun->setObjectName(QStringLiteral("borcGun"));
    borcGun->setRange(0, 9999);
    grid->addWidget(borcCB, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Ortalama Borç Vadesi"), Client()), 1, 0);
    grid->addWidget(borcGun, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Günü Geçerse Satış Yapma"), Client()), 1, 2);
    grid->setRowStretch(2, 1);

    FSettings.Check(borcCB, kGenel, QStringLiteral("BORCVADESI"), 0);
    FSettings.Number(borcGun, kGenel, QStringLiteral("BORCVADEGUNU"), 7);
}

void TBorcVadesiForm::LoadSettings()
{
    FSettings.Load(Options().ReaderWriter());
}

void TBorcVadesiForm::SaveSettings()
{
    FSettings.Save(Options().ReaderWriter());
}

void TBorcVadesiForm::FormShow()
{
    TminiDialog::FormShow();
    LoadSettings();
}

void TBorcVadesiForm::OnOK()
{
    if (save(this, [this] { SaveSettings(); }))
        TminiDialog::OnOK();
}
