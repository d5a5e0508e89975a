type TIn = record V: Integer; S: String; end; TOut = record I: TIn; W: array of TIn; end;
var R, Count: String; o: TOut; v, x: Variant; L: TStringList; n: Integer;
function Make(k: Integer): TIn; begin Result.V := k; Result.S := IntToStr(k); end;
begin
  SetLength(o.W, 2);
  with o, I do begin V := 1; S := 'in'; W[1] := Make(5); end;
  with o.W[1] do V := V + Length(S);
  with Make(3) do R := S + IntToStr(V);
  v := TStringList.Create;
  with v do begin Add('q'); Insert(0, 'p'); R := R + IntToStr(Count); end;
  x := o.I;
  with x do begin V := 9; Count := Count + S; end;
  L := TStringList.Create;
  with L, o.I do begin Add(S); Add(IntToStr(V)); n := Count; end;
  R := R + Count + IntToStr(n) + IntToStr(o.W[1].V) + IntToStr(x.V) + L.CommaText + v.Text;
  with TStringList.Create do try CommaText := R; R := R + IntToStr(Count); finally Free; end;
  L.Free; v.Free;
R := 'tamam';
end.
