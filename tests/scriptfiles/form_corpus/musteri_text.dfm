object MusteriForm: TMusteriForm
  Left = 200
  Top = 120
  Caption = 'M'#252#351'teri Se'#231'imi'
  ClientHeight = 260
  ClientWidth = 420
  Font.Style = [fsBold]
  OnShow = FormShow
  OnClose = FormClose
  object Label1: TLabel
    Left = 8
    Top = 12
    Caption = 'Ad'
  end
  object Edit1: TcxTextEdit
    Left = 60
    Top = 8
    Width = 200
    Text = 'ilk '  +
      'de'#287'er'
    OnChange = Edit1Change
  end
  object cxButtonEdit1: TcxButtonEdit
    Left = 60
    Top = 40
    Properties.Buttons = <
      item
        Default = True
        Kind = bkEllipsis
      end>
    Properties.OnButtonClick = cxButtonEdit1PropertiesButtonClick
  end
  object ComboBox1: TComboBox
    Left = 60
    Top = 72
    Items.Strings = (
      'Bir'
      'Iki')
    ItemIndex = 1
    OnChange = Edit1Change
  end
  object cxRadioGroup1: TcxRadioGroup
    Left = 270
    Top = 8
    Caption = 'Tip'
    Properties.Items = <
      item
        Caption = 'Nakit'
      end
      item
        Caption = 'Kredi'
      end>
    ItemIndex = 1
  end
  object Panel1: TPanel
    Left = 8
    Top = 110
    Width = 400
    Height = 100
    object Memo1: TMemo
      Left = 4
      Top = 4
      Width = 200
      Height = 80
      Lines.Strings = (
        'satir1')
    end
    object CheckBox1: TcxCheckBox
      Left = 220
      Top = 4
      Caption = 'Onay'
      Checked = True
    end
  end
  object Button1: TcxButton
    Left = 330
    Top = 220
    Caption = 'Tamam'
    OnClick = Button1Click
  end
end
