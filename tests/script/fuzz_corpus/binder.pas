Begin
  Self.OnShow:= @FormShow;
  Self.Button1.OnClick:= @Button1Click;
End.
