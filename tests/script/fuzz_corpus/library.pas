var R, s: String; i: Integer; v: Variant; y, m, dd: Integer; t: TDateTime; L: TStringList; f: Double;
begin
  s := Concat('Kor', 'van', 'e');
  if ContainsText(s, 'VAN') and StartsStr('K', s) then s := ReplaceText(s, 'e', 'E');
  R := UpCase(s[1]) + MidStr(s, 2, 3) + ExtractFileName('/a/b.kvt') + ChangeFileExt('x.txt', '.csv');
  R := R + IncludeTrailingPathDelimiter('/ofis') + AnsiQuotedStr(s, '''') + IntToStr(LastDelimiter('.', 'a.b.c'));
  Val('12x', v, i); R := R + IntToStr(i) + IntToStr(VarType(v)) + IntToStr(VarType('x')) + IntToStr(varUString);
  if TryStrToInt('42', i) and not TryStrToInt('3000000000', i) then R := R + IntToStr(i);
  R := R + FloatToStrF(Pi, ffFixed, 10, 3) + FloatToStrF(1e10, ffExponent, 4, 2) + FloatToStrF(1234.5, ffNumber, 10, 1);
  R := R + IntToStr(Ceil(1.2)) + IntToStr(Floor(-1.2)) + FloatToStr(Log10(100)) + FloatToStr(SimpleRoundTo(2.345));
  R := R + BoolToStr(InRange(3, 1, 5)) + IntToStr(EnsureRange(9, 0, 5)) + FloatToStr(Sum([1, 2])) + FloatToStr(Mean([1, 3]));
  t := EncodeDateTime(2024, 2, 29, 23, 59, 59, 999);
  t := IncSecond(IncYear(t), 1); DecodeDate(t, y, m, dd);
  R := R + IntToStr(y * 10000 + m * 100 + dd) + IntToStr(WeekOf(t)) + IntToStr(DayOfTheWeek(t)) + IntToStr(HoursBetween(t, IncDay(t, -2)));
  R := R + DateTimeToStr(EndOfTheMonth(t)) + DateToStr(StartOfTheWeek(t)) + IntToStr(MonthsBetween(t, EncodeDate(2020, 1, 1)));
  v := VarArrayCreate([0, 2, 1, 2], varInteger); v[2][2] := 7;
  R := R + IntToStr(VarArrayHighBound(v, 2)) + IntToStr(VarArrayDimCount(v)) + IntToStr(Succ(v[2][2]));
  L := TStringList.Create;
  try
    L.AddObject('b', L); L.InsertObject(0, 'a', TObject(5)); L.Sorted := True;
    R := R + IntToStr(L.IndexOfObject(L)) + IntToStr(Integer(L.Objects[0]));
    with L do begin Add('c'); Delete(0); R := R + CommaText; end;
  finally
    L.Free;
  end;
  f := 0; if IsZero(f) and SameValue(0.1 + 0.2, 0.3) then R := R + 'ok';
R := 'tamam';
end.
