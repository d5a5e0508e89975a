type
  TKind = (kNone, kSale = 3, kReturn);
  TDigit = 0..9;
  TLine = record
    Code: String;
    Qty: Integer;
    Price: Double;
    Kind: TKind;
    Tags: array[1..2] of String;
  end;
  TLines = array of TLine;
  TGrid = array[TKind, 1..3] of Byte;
const
  Names: array[0..2] of String = ('a', 'b', 'c');
  Origin: TLine = (Code: 'x'; Qty: 1);
var
  Lines: TLines; G: TGrid; d: TDigit; k: TKind; R: String; Big: Int64; c: Cardinal; w: Word;
function Total(const L: TLines): Double;
var Sum: Double; Count: Integer;
  procedure AddOne(const X: TLine);
    procedure Bump; begin Inc(Count); end;
  begin Sum := Sum + X.Qty * X.Price; Bump; end;
var i: Integer;
begin
  for i := Low(L) to High(L) do AddOne(L[i]);
  Result := Sum / Max(Count, 1);
end;
begin
  SetLength(Lines, 2);
  with Lines[0] do begin Code := Names[1]; Qty := 3; Price := 2.5; Kind := kSale; Tags[2] := 'y'; end;
  Lines[1] := Origin;
  Lines[1].Kind := Succ(Lines[0].Kind);
  for k := Low(TKind) to High(TKind) do G[k, 2] := Ord(k);
  d := High(TDigit);
  Big := High(Integer); Big := Big * 4;
  c := 4294967295; w := Low(Word);
  try d := d + 1; except on E: ERangeError do R := E.Message; end;
  try Lines[0].Qty := Big; except R := R + ExceptionMessage; end;
  with Lines[1], Lines[0] do R := R + Code + IntToStr(Qty) + FloatToStr(Total(Lines));
  case Lines[1].Kind of kNone: R := R + '0'; kSale..kReturn: R := R + IntToStr(Ord(Pred(kReturn))); end;
  for d := 9 downto 7 do R := R + Chr(Ord('0') + d);
R := 'tamam';
end.
