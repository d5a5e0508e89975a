// Numbers beyond what a window takes, from a form file or a script, are held
// at the limit (child positions, sizes, indexes, columns, intervals, fonts).
// The suite is built with the standard library's checks, so a limit applied
// with its bounds the wrong way round aborts here.
#include "FormFile.h"
#include "FormFileSamples.h"
#include "ScriptFormBuilder.h"
#include "ScriptLibTestSupport.h"
#include "ScriptUiInternal.h"

#include <QComboBox>
#include <QTabWidget>

namespace {
using FormFileSamples::Bin;

// Feeds oversized and negative numbers in through text form files, binary form files and script
// assignments, and checks that each ends at a fixed limit. This helper builds the smallest binary
// form, F with one label X, whose position is written as a full 32-bit integer so that values far
// outside the limits fit.
QByteArray binaryWithChildPos(int32_t pos)
{
    Bin b;
    b.bytes.append("TPF0");
    b.shortStr("TForm").shortStr("F").end();
    // The first end closes X's properties and the second its list of children; the end on the next
    // line closes F's children. One too few would leave the stream unfinished.
    b.raw({0xF2, 4}).i32(pos).shortStr("TLabel").shortStr("X").end().end();
    b.end();
    return b.bytes;
}
} // namespace

TEST(ScriptLimits, ChildPositionsOfFormFilesAreHeldAtTheirLimits)
{
    // The upper limit is 1 << 30, that is 1073741824, and anything below zero becomes -1. A value
    // within the range passes unchanged.
    const struct {
        const char *text;
        int expected;
    } texts[] = {{"[2]", 2}, {"[2000000000]", 1 << 30}, {"[-7]", -1}};
    for (const auto &c : texts) {
        const TFormFileObject o = FormFile::ReadText(
            QByteArray("object F: TForm\n  object X: TLabel ") + c.text + "\n  end\nend");
        ASSERT_EQ(o.Children.size(), 1) << c.text;
        EXPECT_EQ(o.Children.at(0).ChildPos, c.expected) << c.text;
    }
    // The binary reader has to apply the same limits as the text reader, though the number reaches
    // it by another path.
    const struct {
        int32_t pos;
        int expected;
    } binaries[] = {{3, 3}, {2000000000, 1 << 30}, {-9, -1}};
    for (const auto &c : binaries) {
        const TFormFileObject o = FormFile::ReadBinary(binaryWithChildPos(c.pos));
        ASSERT_EQ(o.Children.size(), 1) << c.pos;
        EXPECT_EQ(o.Children.at(0).ChildPos, c.expected) << c.pos;
    }
}

TEST(ScriptLimits, AFormFilesSizeIsHeldAtItsLimit)
{
    TScriptForm form;
    ScriptFormBuilder::LoadFormFromStream("object F: TForm\n  Width = 50000\n  Height = 60000\nend", &form, nullptr);
    // Both sides are held separately, so 50000 by 60000 becomes a square and the proportion is
    // lost.
    EXPECT_EQ(form.size(), QSize(10000, 10000));
}

TEST(ScriptLimits, ScriptValuesBeyondAControlsRangeAreHeldAtTheLimit)
{
    ScriptLibEnvironment env;
    TScriptForm form;
    // Two pages and two combo items are enough to make any large index invalid.
    ScriptFormBuilder::LoadFormFromStream(
        "object F: TForm\n"
        "  ClientWidth = 300\n  ClientHeight = 200\n"
        "  object Edit1: TEdit\n  end\n"
        "  object ComboBox1: TComboBox\n    Items.Strings = (\n      'Bir'\n      'Iki')\n  end\n"
        "  object PageControl1: TPageControl\n"
        "    object TabSheet1: TTabSheet\n    end\n"
        "    object TabSheet2: TTabSheet\n    end\n"
        "  end\n"
        "  object cxRadioGroup1: TcxRadioGroup\n  end\n"
        "  object Timer1: TTimer\n  end\n"
        "end",
        &form, nullptr);
    TScriptEngine e;
    ScriptLibrary().InstallLibToScript(e, false);
    ScriptUi::AddComponents(e, &form);
    // Most values are held silently: positions and client sizes at 100000, the font at 200 either
    // way, columns at 64, the interval at 1 << 30. A page index past the last page leaves page 0
    // active. The combo box raises an error instead, and its message shows the held index,
    // 1073741824, not the 2000000000 that was assigned.
    const ScriptOutcome o = runScript(QStringLiteral(
        "var R: String;\n"
        "begin\n"
        "  Edit1.Left := 500000; Edit1.Top := -500000;\n"
        "  R := IntToStr(Edit1.Left) + ',' + IntToStr(Edit1.Top);\n"
        "  Edit1.ClientWidth := 500000; Edit1.ClientHeight := 700000;\n"
        "  R := R + '|' + IntToStr(Edit1.ClientWidth) + ',' + IntToStr(Edit1.ClientHeight);\n"
        "  Edit1.Font.Size := 500; R := R + '|' + IntToStr(Edit1.Font.Size);\n"
        "  Edit1.Font.Height := -500; R := R + '|' + IntToStr(Edit1.Font.Height);\n"
        "  PageControl1.ActivePageIndex := 2000000000; R := R + '|' + IntToStr(PageControl1.ActivePageIndex);\n"
        "  cxRadioGroup1.Columns := 100; R := R + '|' + IntToStr(cxRadioGroup1.Columns);\n"
        "  cxRadioGroup1.Properties.Columns := 200; R := R + '|' + IntToStr(cxRadioGroup1.Properties.Columns);\n"
        "  Timer1.Interval := 2000000000; R := R + '|' + IntToStr(Timer1.Interval);\n"
        "  try ComboBox1.ItemIndex := 2000000000; except R := R + '|' + ExceptionMessage; end;\n"
        "end."),
        &e);
    EXPECT_EQ(o.Error, QString()) << o.Position;
    EXPECT_EQ(o.Result, QStringLiteral("100000,-100000|100000,100000|200|-200|0|64|64|1073741824|"
                                       "List index out of bounds (1073741824)"));
}
