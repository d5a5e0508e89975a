var Toplam: Integer; L: TStringList; R: String;
const Sinir = $FF; Harfler = ['a'..'z', '_'];
procedure Start; begin L := TStringList.Create; L.Delimiter := ';'; end;
function Topla(a: Integer; var b: Integer; const c: String = 'x'#13#10): Integer;
begin
  Result := a + b; b := Length(c);
  case a of 1..3: Inc(Result); 4, 5: Dec(Result); else Result := Result * 2; end;
end;
procedure Execute;
var i, k: Integer; s: String;
begin
  for i := 1 to 10 do begin k := i; Toplam := Toplam + Topla(i, k); if 'q' in Harfler then continue; end;
  try s := Format('%d', [Toplam]); raise Exception.Create(s); except on E: Exception do s := E.Message; end;
  repeat Dec(k) until k <= 0;
  while k < 3 do begin Inc(k); if k = 2 then break; end;
  try L.Add(s[1]); finally L.Free; end;
end;
procedure Finish; begin Toplam := -Toplam div 2 mod 3 shl 1; R := 'tamam'; end;
begin
end.
