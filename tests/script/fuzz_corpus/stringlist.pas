var R: String; L, K: TStringList; i: Integer;
begin
  L := TStringList.Create;
  K := TStringList.Create;
  try
    L.Add('b=2'); L.Add('a=1'); L.Insert(0, 'c=3'); L.Exchange(0, 2); L.Delete(1);
    L.Values['d'] := '4'; i := L.IndexOf('c=3') + L.IndexOfName('d') + L.Count;
    R := L.Names[0] + L.ValueFromIndex[0] + L.Values['a'] + L[0] + L.Strings[1] + L.Text + L.CommaText;
    L.Sorted := True; L.Duplicates := dupIgnore; L.Add('b=2'); L.CaseSensitive := False;
    L.Sorted := False; L.Sort; L.Strings[0] := 'z'; L[1] := 'y';
    K.Delimiter := ';'; K.StrictDelimiter := True; K.QuoteChar := '"'; K.DelimitedText := 'x;"y z";w';
    K.NameValueSeparator := ':'; K.Add('k:v'); R := R + K.Values['k'] + K.DelimitedText;
    L.AddStrings(K); K.Text := 'bir'#13#10'iki'; K.CommaText := 'a,"b c"';
    try L.Delete(99); except on E: EStringListError do R := R + E.Message; end;
    try L.LoadFromFile('yok.txt'); except R := R + ExceptionMessage; end;
    L.Clear;
    if (L.Count = 0) and (K is TStringList) and (K.ClassName = 'TStringList') then R := 'tamam';
  finally
    L.Free;
    K.Free;
  end;
end.
