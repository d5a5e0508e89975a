var R, s, t: String; i, p: Integer; c: Char; v: Variant;
begin
  s := '  Çağrı Şükrü İlker  ';
  t := Trim(s) + TrimLeft(s) + TrimRight(s) + UpperCase(s) + LowerCase(s) + AnsiUpperCase(s) + AnsiLowerCase(s);
  i := Length(t) + Pos('ğ', s) + AnsiPos('İ', s) + PosEx('r', s, 8);
  t := Copy(s, 3, 5) + Copy(s, 4) + LeftStr(s, 4) + RightStr(s, 3) + StringOfChar('*', 3) + DupeString('ab', 2);
  Delete(t, 2, 3); Insert('<>', t, 2); SetLength(t, 10);
  t := StringReplace(s, 'ü', 'u', [rfReplaceAll, rfIgnoreCase]) + ReverseString('abc') + NameCase('ali veli');
  i := CompareText('a', 'B') + CompareStr('a', 'B') + AnsiCompareText('ç', 'Ç') + Ord('A') + Ord(Chr(66));
  if AnsiSameText('ğ', 'Ğ') then c := 'e' else c := 'h';
  t := Format('%d|%5s|%-5s|%.2f|%x|%3d%%|%.4d|%s|%n|%e|%g|%1:s', [42, 'ab', 'cd', 3.14159, 255, 7, 9, c, 1234.5, 0.5, 2.5]);
  t := IntToStr(i) + IntToHex(255, 4) + FloatToStr(1.25) + CurrToStr(3.5) + BoolToStr(True) + BoolToStr(False, True);
  i := StrToInt('12') + StrToIntDef('x', 3) + Round(StrToFloat(FloatToStr(2.5))) + Round(StrToFloatDef('y', 1.5)) + Trunc(StrToCurr('4'));
  if ValidInt('12') and ValidFloat(FloatToStr(1.5)) and not ValidDate('32.13.2020') and StrToBool('True') then p := 1;
  t := VarToStr(Null) + VarToStr(12) + FormatFloat('#,##0.00', 1234.567) + FormatCurr('0.00', 2);
  try StrToInt('on'); except on E: EConvertError do t := t + E.Message; end;
  v := Unassigned; if VarIsEmpty(v) and not VarIsClear(t) then R := 'tamam';
end.
