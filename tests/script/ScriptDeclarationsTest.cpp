// Declarations of user scripts: type declarations (records, enumerations,
// arrays, subranges), nested routines, `with`, and the ranges of the integer
// types.
#include "ScriptTestSupport.h"

namespace {
struct ErrCase {
    const char *name;
    const char *script;
    const char *message;
    const char *position;
    const char *cls; // empty for a compile error
};

void expectErrors(const ErrCase *cases, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        const ErrCase &c = cases[i];
        const ScriptOutcome o = runScript(QString::fromUtf8(c.script));
        EXPECT_EQ(o.Compiled, *c.cls != 0) << c.name << ": " << o.Error;
        EXPECT_EQ(o.Error, QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(o.Position, QString::fromUtf8(c.position)) << c.name;
        EXPECT_EQ(o.ErrorClass, QString::fromUtf8(c.cls)) << c.name;
    }
}

class ScriptDeclarations : public ::testing::Test {
protected:
    ScriptSeparators sep;
};

TEST_F(ScriptDeclarations, IntegerTypesKeepTheirRanges)
{
    const ScriptCase cases[] = {
        {"integer limits", "var R: String; i: Integer; begin i := 2147483647; R := IntToStr(i); i := -2147483648; R := R + ' ' + IntToStr(i); end.",
         "2147483647 -2147483648"},
        {"int64 holds wide values", "var R: Int64; begin R := 2147483647; R := R * 4; end.", "8589934588"},
        {"wide intermediate fits back", "var R, i: Integer; begin i := 2000000000; R := (i + i) div 4; end.", "1000000000"},
        {"check set beyond 31 items in Int64", "var R: String; C: Int64; i: Integer;\n"
         "begin C := (2 shl 40) or (2 shl 2); for i := 0 to 45 do if (C and (2 shl i)) <> 0 then R := R + IntToStr(i) + ';'; end.",
         "2;40;"},
        {"byte and word", "var R: String; b: Byte; w: Word; begin b := 255; w := 65535; R := IntToStr(b + w); end.", "65790"},
        {"cardinal", "var R: Cardinal; begin R := 4294967295; end.", "4294967295"},
        {"subrange", "type TDigit = 0..9; TMonth = 1..12; var R: String; d: TDigit; m: TMonth; begin d := 9; R := IntToStr(d) + IntToStr(m); end.",
         "91"},
        {"high and low of types", "var R: String; begin R := IntToStr(High(Integer)) + ' ' + IntToStr(Low(Integer)) + ' ' + IntToStr(High(Byte)) + ' ' + IntToStr(High(Int64)); end.",
         "2147483647 -2147483648 255 9223372036854775807"},
        {"maxint", "var R: Integer; begin R := MaxInt; end.", "2147483647"},
        {"integer cast checks too", "var R: Int64; begin R := Integer('-12') + Int64(3000000000); end.", "2999999988"},
    };
    expectScriptResults(cases, std::size(cases));
}

TEST_F(ScriptDeclarations, ValuesOutsideAnIntegerTypeAreRangeErrors)
{
    const ErrCase cases[] = {
        {"assignment past Integer", "var i: Integer;\nbegin\n  i := 2147483647;\n  i := i + 1;\nend.",
         "Range check error: 2147483648 is out of the range of Integer", "4:3", "ERangeError"},
        {"Inc past Integer", "var i: Integer;\nbegin i := MaxInt; Inc(i); end.",
         "Range check error: 2147483648 is out of the range of Integer", "2:20", "ERangeError"},
        {"text past Integer", "var i: Integer;\nbegin i := '3000000000'; end.",
         "Range check error: 3000000000 is out of the range of Integer", "2:7", "ERangeError"},
        {"function result", "function F: Integer; begin Result := 1; Result := Result shl 40; end;\nvar R: Int64;\nbegin R := F; end.",
         "Range check error: 1099511627776 is out of the range of Integer", "1:41", "ERangeError"},
        {"parameter", "procedure P(x: Integer); begin end;\nbegin P(5000000000); end.",
         "Range check error: 5000000000 is out of the range of Integer", "2:7", "ERangeError"},
        {"host parameter", "var R: String;\nbegin R := Copy('abc', 1, 4294967296); end.",
         "Range check error: 4294967296 is out of the range of Integer", "2:7", "ERangeError"},
        {"byte", "var b: Byte;\nbegin b := 256; end.", "Range check error: 256 is out of the range of Byte", "2:7",
         "ERangeError"},
        {"subrange", "type TDigit = 0..9; var d: TDigit;\nbegin d := 10; end.",
         "Range check error: 10 is out of the range of TDigit", "2:7", "ERangeError"},
        {"loop variable", "var i: Integer; n: Int64;\nbegin n := 2147483646; for i := n to n + 5 do ; end.",
         "Range check error: 2147483648 is out of the range of Integer", "2:24", "ERangeError"},
        {"wrong type", "var i: Integer;\nbegin i := 'abc'; end.", "Could not convert variant of type (String) into type (Integer)", "2:7",
         "EVariantTypeCastError"},
        {"check set beyond 31 items in Integer", "var C: Integer;\nbegin C := 2 shl 40; end.",
         "Range check error: 2199023255552 is out of the range of Integer", "2:7", "ERangeError"},
    };
    expectErrors(cases, std::size(cases));
}

TEST_F(ScriptDeclarations, Records)
{
    const ScriptCase cases[] = {
        {"fields read and written",
         "type TPoint = record X, Y: Integer; Name: String; end;\nvar R: String; p: TPoint;\n"
         "begin p.X := 3; p.Y := p.X * 2; p.Name := 'a'; R := p.Name + IntToStr(p.X + p.Y); end.",
         "a9"},
        {"fields start empty", "type TRec = record N: Integer; S: String; D: Double; B: Boolean; end; var R: String; x: TRec;\n"
         "begin R := IntToStr(x.N) + '[' + x.S + ']' + FloatToStr(x.D) + BoolToStr(x.B, True); end.",
         "0[]0False"},
        {"assignment copies", "type TP = record X: Integer; end; var R: String; a, b: TP;\n"
         "begin a.X := 1; b := a; b.X := 2; R := IntToStr(a.X) + IntToStr(b.X); end.",
         "12"},
        {"value parameter is a copy, var parameter is the variable",
         "type TP = record X: Integer; end; var R: String; p: TP;\n"
         "procedure ByValue(q: TP); begin q.X := 99; end;\n"
         "procedure ByRef(var q: TP); begin q.X := q.X + 10; end;\n"
         "function Make(x: Integer): TP; begin Result.X := x; end;\n"
         "begin p := Make(5); ByValue(p); ByRef(p); R := IntToStr(p.X); end.",
         "15"},
        {"nested records and arrays of records",
         "type TAddr = record City: String; end; TCust = record Name: String; Addr: TAddr; Tags: array[1..2] of String; end;\n"
         "var R: String; c: array[0..1] of TCust; i: Integer;\n"
         "begin c[0].Name := 'Ali'; c[0].Addr.City := 'Ankara'; c[1].Addr.City := 'Izmir'; c[1].Tags[2] := 'x';\n"
         "  for i := 0 to 1 do R := R + c[i].Name + '/' + c[i].Addr.City + '/' + c[i].Tags[2] + ';'; end.",
         "Ali/Ankara/;/Izmir/x;"},
        {"dynamic array of records", "type TP = record X: Integer; end; var R: Integer; a: array of TP;\n"
         "begin SetLength(a, 3); a[2].X := 7; SetLength(a, 4); a[3].X := a[2].X + 1; R := a[3].X + Length(a); end.",
         "12"},
        {"record constant", "type TP = record X, Y: Integer; end; const Origin: TP = (X: 4; Y: 5);\nvar R: Integer;\n"
         "begin R := Origin.X * 10 + Origin.Y; end.",
         "45"},
        {"records compare by fields", "type TP = record X: Integer; end; var R: Boolean; a, b: TP;\n"
         "begin a.X := 1; b.X := 1; R := a = b; end.",
         "True"},
        {"record in a variant", "type TP = record X: Integer; end; var R: Integer; p: TP; v: Variant;\n"
         "begin p.X := 4; v := p; v.X := v.X + 1; R := v.X; end.",
         "5"},
        {"local record type", "var R: String;\nprocedure P; type TL = record S: String; end; var l: TL; begin l.S := 'in'; R := l.S; end;\nbegin P; end.",
         "in"},
    };
    expectScriptResults(cases, std::size(cases));
}

TEST_F(ScriptDeclarations, EnumerationsAndOrdinalFunctions)
{
    const ScriptCase cases[] = {
        {"ord succ pred", "type TColor = (clRed, clGreen, clBlue); var R: String; c: TColor;\n"
         "begin c := clRed; c := Succ(c); R := IntToStr(Ord(c)) + IntToStr(Ord(Pred(clBlue))) + IntToStr(Ord(High(TColor))); end.",
         "112"},
        {"case and loop over an enumeration", "type TDay = (Pzt, Sal, Car); var R: String; d: TDay;\n"
         "begin for d := Low(TDay) to High(TDay) do case d of Pzt: R := R + 'P'; Sal, Car: R := R + 'x'; end; end.",
         "Pxx"},
        {"in a set of members", "type TK = (kA, kB, kC); var R: Boolean; k: TK; begin k := kB; R := (k in [kA, kB]) and not (kC in [kA, kB]); end.",
         "True"},
        {"cast to the enumeration", "type TK = (kA, kB, kC); var R: Integer; k: TK; begin k := TK(2); R := Ord(k); end.", "2"},
        {"explicit values", "type TCode = (cOne = 1, cTen = 10); var R: Integer; begin R := Ord(cTen) - Ord(cOne); end.", "9"},
        {"array indexed by an enumeration", "type TK = (kA, kB); var R: Integer; a: array[TK] of Integer; begin a[kB] := 3; R := a[kB] + High(a); end.", "4"},
        {"succ and pred of chars and integers", "var R: String; begin R := Succ('a') + Pred('c') + IntToStr(Succ(9)) + IntToStr(Pred(0)); end.", "bb10-1"},
        {"chr and ord", "var R: String; begin R := Chr(Ord('A') + 2) + IntToStr(Ord(#305)); end.", "C305"},
        {"for over characters", "var R: String; c: Char; begin for c := 'a' to 'e' do R := R + c; end.", "abcde"},
    };
    expectScriptResults(cases, std::size(cases));
}

TEST_F(ScriptDeclarations, Arrays)
{
    const ScriptCase cases[] = {
        {"typed array constant", "const Names: array[0..2] of String = ('Ocak', 'Şubat', 'Mart'); var R: String;\n"
         "begin R := Names[1] + IntToStr(Length(Names)) + IntToStr(High(Names)); end.",
         "Şubat32"},
        {"array type declaration", "type TRow = array[1..3] of Integer; var R: Integer; a, b: TRow; i: Integer;\n"
         "begin for i := 1 to 3 do a[i] := i; b := a; b[1] := 10; R := a[1] + b[1] + Low(b) + High(TRow); end.",
         "15"},
        {"two dimensions", "var R: Integer; m: array[1..2, 1..3] of Integer; i, j: Integer;\n"
         "begin for i := 1 to 2 do for j := 1 to 3 do m[i, j] := i * 10 + j; R := m[2, 3] + m[1][2]; end.",
         "35"},
        {"elements take the element type", "var R: String; a: array[0..1] of Integer; begin a[0] := '12'; a[1] := 2.5; R := IntToStr(a[0] + a[1]); end.", "14"},
        {"open array literal into a typed dynamic array", "var R: Integer; a: array of Integer; begin a := [1, 2, 3]; R := a[0] + a[2] + Length(a); end.", "7"},
        {"dynamic array starts empty and grows", "var R: String; a: array of String; begin R := IntToStr(Length(a)); SetLength(a, 2); a[1] := 'x'; R := R + IntToStr(Length(a)) + '[' + a[0] + a[1] + ']'; end.",
         "02[x]"},
        {"string elements in place", "var R: String; begin R := 'abc'; R[2] := 'X'; end.", "aXc"},
    };
    expectScriptResults(cases, std::size(cases));
}

TEST_F(ScriptDeclarations, NestedRoutines)
{
    const ScriptCase cases[] = {
        {"reads and writes the enclosing locals",
         "var R: String;\nprocedure Outer;\nvar Count: Integer; Log: String;\n"
         "  procedure Add(const S: String); begin Log := Log + S; Inc(Count); end;\n"
         "begin Add('a'); Add('b'); R := Log + IntToStr(Count); end;\nbegin Outer; end.",
         "ab2"},
        {"parameters of the enclosing routine", "var R: Integer;\nfunction Scale(Factor: Integer): Integer;\n"
         "  function Times(x: Integer): Integer; begin Result := x * Factor; end;\n"
         "begin Result := Times(2) + Times(3); end;\nbegin R := Scale(10); end.",
         "50"},
        {"three levels and recursion",
         "var R: String;\nprocedure A;\nvar s: String;\n"
         "  procedure B(n: Integer);\n    procedure C; begin s := s + IntToStr(n); end;\n"
         "  begin C; if n > 0 then B(n - 1); end;\n"
         "begin B(3); R := s; end;\nbegin A; end.",
         "3210"},
        {"sibling nested routines call each other", "var R: String;\nprocedure P;\nvar t: String;\n"
         "  procedure First; begin t := t + '1'; end;\n  procedure Second; begin First; t := t + '2'; end;\n"
         "begin Second; R := t; end;\nbegin P; end.",
         "12"},
        {"nested forward declaration", "var R: Integer;\nfunction F: Integer;\n  function G(n: Integer): Integer; forward;\n"
         "  function H(n: Integer): Integer; begin if n = 0 then Result := 0 else Result := 1 + G(n - 1); end;\n"
         "  function G(n: Integer): Integer; begin if n = 0 then Result := 0 else Result := 10 + H(n - 1); end;\n"
         "begin Result := G(3); end;\nbegin R := F; end.",
         "21"},
        {"result of the enclosing function", "var R: Integer;\nfunction F: Integer;\n  procedure SetIt; begin Result := 7; end;\n"
         "begin SetIt; end;\nbegin R := F; end.",
         "7"},
        {"function name assigns its result from a nested routine",
         "var R: Integer;\nfunction F: Integer;\n  procedure SetIt; begin F := 8; end;\nbegin SetIt; end;\nbegin R := F; end.",
         "8"},
        {"nested names hide outer ones", "var R: String; x: String;\nprocedure P;\nvar x: String;\n  procedure Q; var x: String; begin x := 'q'; R := R + x; end;\n"
         "begin x := 'p'; Q; R := R + x; end;\nbegin x := 'g'; P; R := R + x; end.",
         "qpg"},
        {"var parameter of an outer local", "var R: Integer;\nprocedure P;\nvar n: Integer;\n"
         "  procedure Bump(var v: Integer); begin v := v + 5; end;\n  procedure Q; begin Bump(n); end;\n"
         "begin Q; Q; R := n; end;\nbegin P; end.",
         "10"},
    };
    expectScriptResults(cases, std::size(cases));
}

TEST_F(ScriptDeclarations, WithStatements)
{
    const ScriptCase cases[] = {
        {"record variable is changed in place",
         "type TP = record X, Y: Integer; end; var R: String; p: TP;\n"
         "begin with p do begin X := 1; Y := X + 1; end; R := IntToStr(p.X) + IntToStr(p.Y); end.",
         "12"},
        {"array element record", "type TP = record X: Integer; end; var R: Integer; a: array[1..2] of TP; i: Integer;\n"
         "begin for i := 1 to 2 do with a[i] do X := i * 10; R := a[1].X + a[2].X; end.",
         "30"},
        {"object from a constructor", "var R: String;\nbegin with TStringList.Create do try Add('b'); Add('a'); Sort; R := CommaText + IntToStr(Count); finally Free; end; end.",
         "a,b2"},
        {"typed object variable", "var R: String; L: TStringList;\n"
         "begin L := TStringList.Create; with L do begin Add('x'); Delete(0); Add('y'); end; R := L.Text; L.Free; end.",
         "y\r\n"},
        {"outer names stay reachable", "type TP = record X: Integer; end; var R: String; p: TP; Y: Integer;\n"
         "begin Y := 5; with p do begin X := Y + Length('ab'); R := IntToStr(X); end; end.",
         "7"},
        {"several subjects, the last wins", "type TA = record N: Integer; A: String; end; TB = record N: Integer; B: String; end;\n"
         "var R: String; a: TA; b: TB;\n"
         "begin with a, b do begin N := 2; A := 'a'; B := 'b'; end; R := IntToStr(a.N) + IntToStr(b.N) + a.A + b.B; end.",
         "02ab"},
        {"nested with", "type TIn = record V: Integer; end; TOut = record I: TIn; W: Integer; end; var R: Integer; o: TOut;\n"
         "begin with o do with I do begin V := 3; W := V * 2; end; R := o.I.V + o.W; end.",
         "9"},
        {"variant subject decided at run time", "var R: String; v: Variant;\n"
         "begin v := TStringList.Create; with v do begin Add('q'); Insert(0, 'p'); R := Text; end; Insert('!', R, 1); v.Free; end.",
         "!p\r\nq\r\n"},
        {"exception object", "var R: String;\nbegin try raise EConvertError.Create('bad'); except on E: Exception do with E do R := ClassName + ':' + Message; end; end.",
         "EConvertError:bad"},
        {"with in a nested routine", "type TP = record X: Integer; end; var R: Integer;\nprocedure Outer; var p: TP;\n"
         "  procedure Fill; begin with p do X := 42; end;\nbegin Fill; R := p.X; end;\nbegin Outer; end.",
         "42"},
    };
    expectScriptResults(cases, std::size(cases));
}

TEST_F(ScriptDeclarations, DeclarationErrors)
{
    const ErrCase cases[] = {
        {"unknown field", "type TP = record X: Integer; end; var p: TP;\nbegin p.Z := 1; end.", "Undeclared identifier: 'Z'", "2:9", ""},
        {"duplicate field", "type TP = record X: Integer;\n X: String; end;\nbegin end.", "Duplicate field name: 'X'", "2:2", ""},
        {"record of another type", "type TA = record X: Integer; end; TB = record X: Integer; end; var a: TA; b: TB;\nbegin a := b; end.",
         "Incompatible types: 'TA' and 'TB'", "2:7", "EInvalidCast"},
        {"text into a record", "type TA = record X: Integer; end; var a: TA;\nbegin a := 'x'; end.", "Incompatible types: 'TA' and 'String'",
         "2:7", "EInvalidCast"},
        {"enumeration out of range", "type TK = (kA, kB); var k: TK;\nbegin k := kB; k := Succ(k); end.",
         "Range check error: 2 is out of the range of TK", "2:16", "ERangeError"},
        {"succ of the last boolean", "var b: Boolean;\nbegin b := Succ(True); end.", "Range check error: 2 is out of the range of Boolean", "2:7",
         "ERangeError"},
        {"array index", "var a: array[1..3] of Integer;\nbegin a[4] := 1; end.", "Array index out of bounds (4)", "2:7", "ERangeError"},
        {"array constant of the wrong length", "const A: array[1..3] of Integer = (1, 2);\nbegin end.",
         "Number of elements (2) differs from declaration (3)", "1:35", ""},
        {"a type is no value", "type TK = (kA, kB);\nvar R: Integer;\nbegin R := TK; end.", "'TK' is a type, not a value", "3:12", ""},
        {"set types", "type TS = set of Byte;\nbegin end.", "Set types are not supported", "1:11", ""},
        {"class declarations", "type TC = class\nend;\nbegin end.", "Class declarations are not supported", "1:11", ""},
        {"array too large", "var a: array[1..10000, 1..10000] of Integer;\nbegin end.", "Array type too large", "1:8", ""},
        {"nested routine as procedure value", "procedure P;\nvar v: Variant;\n  procedure Q; begin end;\nbegin v := @Q; end;\nbegin end.",
         "A nested routine cannot be used as a procedure value: 'Q'", "4:13", ""},
        {"outer local in a constant", "procedure P;\nvar x: Integer;\n  procedure Q; const C = x + 1; begin end;\nbegin end;\nbegin end.",
         "Constant expression expected", "3:26", ""},
        {"nested routine unknown outside", "procedure P;\n  procedure Q; begin end;\nbegin end;\nbegin Q; end.",
         "Undeclared identifier: 'Q'", "4:7", ""},
    };
    expectErrors(cases, std::size(cases));
}

// A script as an office would write one: an invoice summary with a record
// type, an enumeration, a typed constant array, a nested routine, `with` on
// a record and on an object, and a case over the enumeration.
TEST_F(ScriptDeclarations, AUserStyleScript)
{
    const ScriptOutcome o = runScript(QStringLiteral(R"(program FaturaOzeti;

type
  TKdvOrani = (kdvYok, kdvIndirimli, kdvGenel);
  TSatir = record
    StokKodu: String;
    Miktar: Integer;
    BirimFiyat: Double;
    Kdv: TKdvOrani;
  end;

const
  KdvYuzde: array[TKdvOrani] of Integer = (0, 10, 20);

var
  Satirlar: array of TSatir;
  Rapor: TStringList;
  R: String;
  i: Integer;

procedure SatirEkle(const Kod: String; Adet: Integer; Fiyat: Double; Kdv: TKdvOrani);
var n: Integer;
begin
  n := Length(Satirlar);
  SetLength(Satirlar, n + 1);
  with Satirlar[n] do
  begin
    StokKodu := Kod;
    Miktar := Adet;
    BirimFiyat := Fiyat;
  end;
  // inside the with, Kdv would be the field itself
  Satirlar[n].Kdv := Kdv;
end;

function KdvAdi(K: TKdvOrani): String;
begin
  case K of
    kdvYok: Result := 'yok';
    kdvIndirimli: Result := 'indirimli';
  else
    Result := 'genel';
  end;
end;

function Ozet(const Baslik: String): String;
var
  Toplam, KdvToplam: Double;
  Adet: Integer;

  procedure Topla(const S: TSatir);
  var Tutar: Double;
  begin
    Tutar := S.Miktar * S.BirimFiyat;
    Toplam := Toplam + Tutar;
    KdvToplam := KdvToplam + Tutar * KdvYuzde[S.Kdv] / 100;
    Inc(Adet, S.Miktar);
  end;

var j: Integer;
begin
  for j := Low(Satirlar) to High(Satirlar) do
    Topla(Satirlar[j]);
  Result := Format('%s: %d adet, %.2f + KDV %.2f = %.2f', [Baslik, Adet, Toplam, KdvToplam, Toplam + KdvToplam]);
end;

begin
  SatirEkle('A-100', 3, 12.5, kdvGenel);
  SatirEkle('B-200', 10, 4, kdvIndirimli);
  SatirEkle('C-300', 1, 99.9, kdvYok);
  Rapor := TStringList.Create;
  try
    with Rapor do
    begin
      Add(Ozet('Fatura'));
      for i := 0 to High(Satirlar) do
        with Satirlar[i] do
          Add(Format('%-6s%3d %s', [StokKodu, Miktar, KdvAdi(Kdv)]));
      R := Text;
    end;
  finally
    Rapor.Free;
  end;
end.)"));
    EXPECT_EQ(o.Error, QString()) << o.Position;
    EXPECT_EQ(o.Result, QStringLiteral("Fatura: 14 adet, 177.40 + KDV 11.50 = 188.90\r\n"
                                       "A-100   3 genel\r\n"
                                       "B-200  10 indirimli\r\n"
                                       "C-300   1 yok\r\n"));
}
} // namespace
