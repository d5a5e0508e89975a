var R: String; O: TObject; n: Integer;
procedure FormShow(Sender: TObject);
begin
  if (Sender as TForm).Caption = 'Form1 (2)' then R := R + 'am';
end;
procedure Button1Click(Sender: TObject); begin Self.Tag := Self.Tag + 1; end;
procedure Edit1Change(Sender: TObject); begin Self.Items[0] := (Sender as TEdit).Caption; end;
begin
  Self.Caption := Self.Caption + ' (' + IntToStr(Self.Count + 2) + ')';
  Self.Items[1] := 'bir'; Self[0] := 'sıfır'; n := Self.Count;
  Self.Button1.Caption := 'Tamam'; Self.Edit1.Caption := Self.Button1.Caption;
  Self.OnShow := @FormShow; Self.Button1.OnClick := @Button1Click; Self.Edit1.OnChange := @Edit1Change;
  if Assigned(Self.OnShow) and (Self.Button1 is TButton) and not (Self.Edit1 is TButton) then Self.Show;
  O := TStringList.Create;
  try (O as TForm).Caption := 'x'; except on E: EInvalidCast do R := E.Message; end;
  O.Free;
  try Self.Items[5000] := 'uzak'; except on E: Exception do R := R + E.ClassName; end;
  if Self.ClassName = 'TForm' then R := 'tam';
end.
