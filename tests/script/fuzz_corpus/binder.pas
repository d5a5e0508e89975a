var R: String;
procedure FormShow(Sender: TObject); begin R := R + 'am'; end;
procedure Button1Click(Sender: TObject); begin Self.Caption := 'Tıklandı'; end;
Begin
  R := 'tam';
  Self.OnShow:= @FormShow;
  Self.Button1.OnClick:= @Button1Click;
End.
