var R, s: String; i, j, n: Integer; a: array[1..5] of Integer; v: Variant; f: Double; b: Boolean;
const Adim = 2; Rakamlar = ['0'..'9'];
function Kare(x: Integer): Integer; begin Result := x * x; end;
function Ilk(x: Integer): Integer; begin if x > 3 then Exit(x); Ilk := -x; end;
procedure Takas(var x, y: Integer); var t: Integer; begin t := x; x := y; y := t; end;
procedure Sonra; forward;
procedure Once; begin n := n + 1; Sonra; end;
procedure Sonra; begin if n < 3 then Once; end;
function Faktoriyel(k: Integer): Integer; begin if k <= 1 then Result := 1 else Result := k * Faktoriyel(k - 1); end;
begin
  ; begin end;
  for i := 1 to 5 do a[i] := Kare(i);
  for i := 5 downto 1 do if Odd(i) then n := n + a[i] else n := n - 1;
  i := 0;
  while i < 10 do begin Inc(i, Adim); if i = 6 then continue; if i > 8 then break; end;
  repeat Dec(i); until i <= 0;
  j := 7; Takas(i, j);
  case j of 0: s := 'sıfır'; 1..3: s := 'az'; 4, 5, 6: s := 'orta'; else s := 'çok'; end;
  case s of 'az': n := 1; 'çok': n := 2; end;
  if (i > 0) and not (j = 0) or (i xor j > 3) then s := s + '!' else if i < 0 then s := '' else s := s + '?';
  n := (17 div 3) + (17 mod 3) + (1 shl 4) + (256 shr 2) + (12 and 10) + (12 or 3) - -2;
  f := 7 / 2 + 1.5e1 - Ilk(2) * Ilk(5); v := Null; b := VarIsNull(v) and ('5' in Rakamlar);
  v := '5' + 3; s := 'it''s' + #13#10 + #$41; s[1] := 'I';
  Once; n := n + Faktoriyel(6);
  try
    try n := n div (i - i); except on E: EDivByZero do s := E.Message; on E: Exception do raise; end;
    raise EConvertError.Create('dönüşüm');
  except
    on E: EConvertError do s := s + E.ClassName;
  end;
  try s := s + 'x'; finally s := s + 'y'; end;
  try try raise Exception.Create('iç'); except s := s + ExceptionMessage; raise; end; except s := s + 'dış'; end;
  R := 'tamam';
end.
