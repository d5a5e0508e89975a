var R: String; d, e: TDateTime; y, m, g, h, dk, sn, ms: Integer; x: Double; v: Variant; arr: Variant;
begin
  x := Abs(-2.5) + Sqrt(16) + Sqr(3) + Sin(0) + Cos(0) + Tan(0) + ArcTan(1) + Exp(0) + Ln(1) + Power(2, 10) + Pi;
  x := x + Int(2.7) + Frac(2.5) + Min(3, 4) + Max(3, 4) + RoundTo(1.2345, -2) + Round(2.5) + Trunc(-2.5);
  Randomize; v := Random(10) + Random;
  arr := VarArrayOf([1, 'iki', 3.0]); y := Low(arr) + High(arr);
  d := EncodeDate(2024, 2, 29) + EncodeTime(13, 45, 30, 500);
  DecodeDate(d, y, m, g); DecodeTime(d, h, dk, sn, ms);
  e := IncMonth(d, 12) + IncDay(d) - StartOfTheMonth(d) + EndOfTheMonth(d);
  y := DayOfWeek(d) + DaysInMonth(d) + YearOf(d) + MonthOf(d) + DayOf(d) + DaysBetween(d, e);
  if IsLeapYear(2024) and not IsLeapYear(1900) then
    R := FormatDateTime('dd.mm.yyyy hh:nn:ss', d) + DateToStr(d) + TimeToStr(d) + DateTimeToStr(d);
  e := StrToDate(DateToStr(d)) + StrToTime(TimeToStr(d)) + StrToDateTime(DateTimeToStr(d));
  if (Date <= Now) and (Time >= 0) then R := 'tamam';
end.
