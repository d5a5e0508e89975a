// The scripts' Ansi text functions and TStringList order Turkish text as the
// users' Windows did: İ/i and I/ı are two letters, Ç, Ğ, Ö, Ş, Ü follow C,
// G, O, S, U. Expected values are written out by hand.
#include "ScriptTestSupport.h"

// Runs whole Pascal scripts and compares the text left in R with a written-out value, so the Ansi
// functions and TStringList are tested through the interpreter. Each row holds a label, a script
// and the expected R; the scripts turn numbers and Booleans into text themselves. The first test
// pins case mapping and the comparison of single strings. The second expects the same order from
// Sort, from adding to a sorted list, from IndexOf and from Values.
TEST(ScriptTurkishText, AnsiCaseAndCompare)
{
    // Comparisons are pinned to exactly -1, 0 or 1, because the number itself goes into R: "-11"
    // is -1 followed by 1, so 'ali' comes before 'Ali' when only case differs. The length row
    // catches Unicode's default mapping, which turns İ into i plus a combining dot and would give
    // 7 instead of 5.
    const ScriptCase cases[] = {
        {"lower of dotted capitals", "var R: String; begin R := AnsiLowerCase('İZMİR'); end.", "izmir"},
        {"five letters", "var R: String; begin R := IntToStr(Length(AnsiLowerCase('İZMİR'))); end.", "5"},
        {"lower of dotless capitals", "var R: String; begin R := AnsiLowerCase('ISPARTA'); end.", "ısparta"},
        {"upper", "var R: String; begin R := AnsiUpperCase('şişli ılıca'); end.", "ŞİŞLİ ILICA"},
        {"same letter without case", "var R: String; begin R := IntToStr(AnsiCompareText('ŞİŞLİ', 'Şişli')); end.", "0"},
        {"other letter without case", "var R: String; begin R := IntToStr(AnsiCompareText('ŞIŞLI', 'Şişli')); end.", "-1"},
        {"Ç after C", "var R: String; begin R := IntToStr(AnsiCompareText('Çorum', 'Ceyhan')); end.", "1"},
        {"Ö before P", "var R: String; begin R := IntToStr(AnsiCompareText('Ödemiş', 'pazar')); end.", "-1"},
        {"Ü before V", "var R: String; begin R := IntToStr(AnsiCompareStr('Ümraniye', 'Van')); end.", "-1"},
        {"case decides last", "var R: String; begin R := IntToStr(AnsiCompareStr('ali', 'Ali')) + IntToStr(AnsiCompareStr('Ali', 'ali')); end.", "-11"},
        {"equal", "var R: String; begin R := IntToStr(AnsiCompareStr('Şişli', 'Şişli')); end.", "0"},
        {"same text", "var R: String; begin R := BoolToStr(AnsiSameText('İZMİR', 'izmir') and not AnsiSameText('IZMIR', 'izmir'), True); end.", "True"},
    };
    expectScriptResults(cases, std::size(cases));
}

TEST(ScriptTurkishText, StringListSortsAndFindsTheTurkishWay)
{
    const ScriptCase cases[] = {
        {"sort without case",
         "var L: TStringList; R: String; begin L := TStringList.Create;\n"
         "L.CommaText := 'Zeytinburnu,Üsküdar,Şişli,Sarıyer,Ödemiş,Ordu,İzmir,Irmak,ılgaz,Gebze,Ğ,Çorum,Ceyhan,ankara';\n"
         "L.Sort; R := L.CommaText; L.Free; end.",
         "ankara,Ceyhan,Çorum,Gebze,Ğ,ılgaz,Irmak,İzmir,Ordu,Ödemiş,Sarıyer,Şişli,Üsküdar,Zeytinburnu"},
        {"sorted list keeps its order while adding",
         "var L: TStringList; R: String; begin L := TStringList.Create; L.Sorted := True;\n"
         "L.Add('Uşak'); L.Add('Şile'); L.Add('Ünye'); L.Add('Sinop'); L.Add('Çanakkale'); L.Add('Zile');\n"
         "R := L.CommaText + '|' + IntToStr(L.IndexOf('ŞİLE')) + IntToStr(L.IndexOf('ŞILE')); L.Free; end.",
         "Çanakkale,Sinop,Şile,Uşak,Ünye,Zile|2-1"},
        {"with case, lower before capital",
         "var L: TStringList; R: String; begin L := TStringList.Create; L.CaseSensitive := True;\n"
         "L.CommaText := 'İnci,inci,Ilık,ılık'; L.Sort; R := L.CommaText + IntToStr(L.IndexOf('INCI')); L.Free; end.",
         "ılık,Ilık,inci,İnci-1"},
        {"names without case", "var L: TStringList; R: String; begin L := TStringList.Create;\n"
         "L.Add('ŞEHİR=İzmir'); R := L.Values['şehir'] + '|' + L.Values['ŞEHIR'] + '|'; L.Free; end.",
         "İzmir||"},
    };
    expectScriptResults(cases, std::size(cases));
}
