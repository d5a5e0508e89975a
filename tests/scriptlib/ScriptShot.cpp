// Saves pictures of a script form built from a form file and of the script
// dialog's pivot grid, for the documentation:
//   script_shot <folder>   (under a display, e.g. Xvfb)
#include "BaseDataMod.h"
#include "BaseMain.h"
#include "GridPivot.h"
#include "KVFRXLibrary.h"
#include "QtDbSession.h"
#include "ShotSupport.h"
#include "ScriptDlg.h"
#include "cxStrs.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>

namespace {
// Runs FormCreate from the constructor, so the window has been through its form set-up before
// main() hands its address to the script library.
class ShotMainWindow : public TBaseMainForm {
public:
    ShotMainWindow() { FormCreate(); }
};

// A text form in which letters outside ASCII stand as character codes between the quoted parts:
// 'Sipari'#351 reads "Sipariş". The handler names (FormShow, cxButtonEdit1PropertiesButtonClick,
// Button1Click) must match procedures in kScript. ItemIndex counts from 0, so 2 in the radio group
// picks its third item. cxCheckGroup1 has no items here; the main block of the script adds them.
const char kForm[] = R"(object SiparisForm: TSiparisForm
  Caption = 'Sipari'#351' Aktar'#305'm'#305
  ClientHeight = 372
  ClientWidth = 560
  OnShow = FormShow
  object Label1: TLabel
    Left = 16
    Top = 18
    Caption = 'M'#252#351'teri'
  end
  object cxButtonEdit1: TcxButtonEdit
    Left = 120
    Top = 14
    Width = 250
    Properties.OnButtonClick = cxButtonEdit1PropertiesButtonClick
  end
  object Label2: TLabel
    Left = 16
    Top = 52
    Caption = 'Tarih'
  end
  object cxDateEdit1: TcxDateEdit
    Left = 120
    Top = 48
    Width = 130
  end
  object Label3: TLabel
    Left = 16
    Top = 86
    Caption = 'Depo'
  end
  object ComboBox1: TcxComboBox
    Left = 120
    Top = 82
    Width = 250
    Properties.Items.Strings = (
      'Merkez Depo'
      'Ara'#231' 34 ABC 12'
      'Ara'#231' 35 KLM 08')
    ItemIndex = 0
  end
  object cxRadioGroup1: TcxRadioGroup
    Left = 390
    Top = 8
    Width = 154
    Height = 108
    Caption = 'Belge'
    Properties.Items = <
      item
        Caption = 'Fatura'
      end
      item
        Caption = #304'rsaliye'
      end
      item
        Caption = 'Sipari'#351
      end>
    ItemIndex = 2
  end
  object cxPageControl1: TcxPageControl
    Left = 16
    Top = 126
    Width = 528
    Height = 190
    object cxTabSheet1: TcxTabSheet
      Caption = 'Se'#231'enekler'
      object cxCheckGroup1: TcxCheckGroup
        Left = 8
        Top = 6
        Width = 250
        Height = 140
        Caption = 'Aktar'#305'lacaklar'
      end
      object Memo1: TMemo
        Left = 270
        Top = 12
        Width = 240
        Height = 134
      end
    end
    object cxTabSheet2: TcxTabSheet
      Caption = 'Not'
    end
  end
  object CheckBox1: TcxCheckBox
    Left = 16
    Top = 330
    Caption = 'Aktar'#305'mdan sonra raporu g'#246'ster'
    Checked = True
  end
  object Button1: TcxButton
    Left = 364
    Top = 326
    Width = 85
    Caption = 'Aktar'
    OnClick = Button1Click
  end
  object Button2: TcxButton
    Left = 459
    Top = 326
    Width = 85
    Caption = 'Kapat'
    ModalResult = 2
  end
end
)";

// The code behind kForm, which refers to the form's controls by their names. Since FormShow can
// run more than once, the Lines.Count test keeps its two memo lines from being added again. The
// main block must call AddCheckItems before it sets States[0] and States[1], because those entries
// come from the four names split at ";".
const char kScript[] = R"(procedure FormShow(Sender: TObject);
begin
  if Memo1.Lines.Count > 0 then Exit; // the show handler also runs before the main block
  Memo1.Lines.Add('Bekleyen 12 sipariş bulundu.');
  Memo1.Lines.Add('Toplam tutar: ' + FormatBakiye(48210.4));
end;

procedure cxButtonEdit1PropertiesButtonClick(Sender: TObject; AButtonIndex: Integer);
begin
  cxButtonEdit1.Text := 'C004 Çelik Ticaret';
end;

procedure Button1Click(Sender: TObject);
begin
  Memo1.Lines.Add('Aktarıldı.');
end;

begin
  AddCheckItems(cxCheckGroup1, 'Siparişler;Tahsilatlar;İadeler;Ziyaret notları');
  cxCheckGroup1.States[0] := cbsChecked;
  cxCheckGroup1.States[1] := cbsChecked;
  cxButtonEdit1.Text := 'C004 Çelik Ticaret';
end.
)";

// Start lays out the grid: BOLGE and then TEMSILCI as row fields, AY across the top and TUTAR in
// the cells. The four names must be columns of the select, and so of the SATIS table that main()
// creates.
const char kPivotScript[] = R"(procedure Start;
begin
  SetPanelCaption('Bölge Satışları');
  SetPanelRemarks('Bölgelere ve aylara göre satış tutarları');
  CreateGrid('', 'select BOLGE, TEMSILCI, AY, TUTAR from SATIS', '', '', 2);
  AddRowField('BOLGE');
  AddRowField('TEMSILCI');
  AddColumnField('AY');
  AddDataField('TUTAR');
end;
procedure Execute; begin end;
procedure Finish; begin end;
begin end.
)";

// Writes the text up to its terminating zero as raw bytes, so the UTF-8 literals reach the disk
// unchanged. The file is closed when f goes out of scope, so its content is complete by the time
// the script library opens it.
void write(const QString &file, const char *text)
{
    QFile f(file);
    if (f.open(QIODevice::WriteOnly))
        f.write(text);
}

} // namespace

// Fills a database with sample sales, connects it to the main window, then takes the two pictures
// one after the other. Returns 2 when no folder is given.
int main(int argc, char *argv[])
{
    // Has to exist before the first widget. It also takes Qt's own options, such as -platform, out
    // of argc and argv, so the check below and argv[1] see only what is left.
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: script_shot <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    cxStrs::SetTurkishStrings();
    // Declared before the windows and so destroyed after them: the folder with the form and script
    // files is removed only once nothing on screen can still use it.
    QTemporaryDir dir;
    ShotMainWindow main;
    // The library asks for the main window through this function, which holds main by reference
    // and so may be called only while main lives.
    ScriptLibrary().MainWindow = [&main] { return &main; };
    auto session = shotDatabase(dir);
    session->execute(QStringLiteral("CREATE TABLE SATIS (BOLGE VARCHAR(20), TEMSILCI VARCHAR(20), AY INTEGER, TUTAR DOUBLE)"));
    // Each row is a region followed by its two representatives, which is why the loop over who
    // runs from 1 to 2 and index 0 is the region.
    const char *regions[][3] = {{"Ege", "Ayşe", "Mehmet"}, {"Marmara", "Can", "Deniz"}, {"İç Anadolu", "Elif", "Murat"}};
    int n = 0;
    for (const auto &r : regions)
        for (int who = 1; who <= 2; ++who)
            for (int month = 1; month <= 3; ++month) {
                // n numbers the 3 x 2 x 3 = 18 rows from 1 and feeds the amount below.
                ++n;
                // The amount depends on n alone, so each run draws the same figures, between 100
                // and 1000. For n = 1: 7919 % 900 = 719, giving 100 + 719 + 0.5 = 819.5. The two
                // names are replaced in one call, so a percent sign in one could not be taken for
                // a placeholder.
                session->execute(QStringLiteral("INSERT INTO SATIS VALUES ('%1', '%2', %3, %4)")
                                     .arg(QString::fromUtf8(r[0]), QString::fromUtf8(r[who]))
                                     .arg(month)
                                     .arg(100 + (n * 7919) % 900 + 0.5 * (n % 3)));
            }
    auto *dm = new TDataMod(&main);
    // The data module takes over the session, which leaves the local pointer empty; the table
    // therefore has to be filled before this point.
    dm->setConn(std::move(session));
    dm->setServerType(ssSQLite);
    main.SetDataMod(dm);

    // Form and script share the base name "siparis" in one folder, since RunScriptForm below is
    // given only the form file.
    write(dir.filePath(QStringLiteral("siparis.DFM")), kForm);
    write(dir.filePath(QStringLiteral("siparis.PAS")), kScript);
    ScriptLibrary().RunScriptForm(dir.filePath(QStringLiteral("siparis.DFM")), QVariant(), QVariant(), nullptr);
    // The call above returns with the form still open, so it can be fetched from the library and
    // photographed.
    TScriptForm *form = ScriptLibrary().ScriptForm();
    grabShot(form, folder + QStringLiteral("/script-form.png"));
    form->hide();

    write(dir.filePath(QStringLiteral("pivot.pas")), kPivotScript);
    TScriptDialog dialog(&main);
    // The script and the size are set before show(), so the dialog appears with both in place when
    // it is photographed.
    dialog.SetScriptName(dir.filePath(QStringLiteral("pivot.pas")));
    dialog.resize(474, 560);
    dialog.show();
    grabShot(&dialog, folder + QStringLiteral("/pivot-grid.png"));
    return 0;
}
