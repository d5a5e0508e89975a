object F: TForm
  A = -12
  B = $1F
  C = 1.5
  D = 2.5E3
  E = 12.3400c
  G = 'it''s'#13#10'x' +
    'y'
  H = {0A0B FF}
  I = nil
  J = False
  K = [fsBold, fsItalic]
  L = (
    'a'
    1
    <
      item
        Caption = 'c'
      end>)
  M = <
    item [0]
      Kind = bkEllipsis
    end>
  N = clBtnFace
  O = #350'ablon'
  Font.Style = []
  object X: TLabel [2]
  end
  inherited Y: TPanel
    inline Z: TFrame1
    end
  end
end
