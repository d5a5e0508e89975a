/*
 * Saves an in-memory workbook as .xlsx through libxlsxwriter, and reads or changes single cells of
 * its active sheet. Save takes each sheet in turn: look and page setup, then merged ranges, then
 * the cells in row order; defined names follow once all sheets exist. Positions in the model count
 * from 1 and those of the writer from 0, so they are shifted at each call. Cell formats are
 * referred to by index and turned into writer formats on first use. Save writes a formula with the
 * value stored at the same position as its result, so SetCell has to keep the two maps in step.
 */
#include "Workbook.h"

#include "DateTime.h"
#include "KvError.h"
#include "XlsxWriting.h"

#include <QHash>
#include <QMap>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <vector>

namespace {
// Gives the position of a name in a list, or -1 when it is not there. The callers lay their lists
// out in the order of the writer's constants and use the position as the constant itself, so no
// entry may be moved or left out. The comparison is case-sensitive.
int indexOf(const QString &name, std::initializer_list<const char *> names)
{
    int i = 0;
    for (const char *n : names) {
        if (name == QLatin1String(n))
            return i;
        ++i;
    }
    return -1;
}

// Callers pass only colours of 0 and up; a negative one means that none is set.
lxw_color_t lxwColor(TWorkbook::Color c)
{
    // the writer takes 0 for "no colour" and has a value of its own for black
    return c == 0 ? lxw_color_t(LXW_COLOR_BLACK) : lxw_color_t(c);
}

uint8_t borderStyle(const QString &style)
{
    // "medium" is at position 2, which is LXW_BORDER_MEDIUM. A name outside the list is drawn as a
    // thin line, so the side does not lose its border.
    const int i = indexOf(style, {"", "thin", "medium", "dashed", "dotted", "thick", "double", "hair", "mediumDashed",
                                  "dashDot", "mediumDashDot", "dashDotDot", "mediumDashDotDot", "slantDashDot"});
    return uint8_t(i < 0 ? LXW_BORDER_THIN : i);
}

// Builds one writer format from a stored one, setting only what differs from the writer's
// defaults. Names become constants through indexOf. Rotation needs converting: a stored 120 means
// 30 degrees downwards and becomes 90 - 120 = -30. The format belongs to the workbook, which frees
// it.
lxw_format *makeFormat(lxw_workbook *book, const TWorkbook::CellFormat &f)
{
    lxw_format *x = workbook_add_format(book);
    // A written-out pattern wins over the id. Ids below 164 are the built-in formats and can be
    // set by number; from 164 on a file defines its own, which mean nothing without their pattern.
    // Id 0 is the general format the writer starts with.
    if (!f.NumberFormat.isEmpty())
        format_set_num_format(x, f.NumberFormat.toUtf8().constData());
    else if (f.NumberFormatId > 0 && f.NumberFormatId < 164)
        format_set_num_format_index(x, uint8_t(f.NumberFormatId));
    if (!f.FontName.isEmpty())
        format_set_font_name(x, f.FontName.toUtf8().constData());
    if (f.FontSize > 0)
        format_set_font_size(x, f.FontSize);
    if (f.Bold)
        format_set_bold(x);
    if (f.Italic)
        format_set_italic(x);
    if (f.Strike)
        format_set_font_strikeout(x);
    // Both 0 (empty) and -1 (unknown) leave the text without underline; "double" gives 2, the
    // writer's constant for it.
    if (const int u = indexOf(f.Underline, {"", "single", "double", "singleAccounting", "doubleAccounting"}); u > 0)
        format_set_underline(x, uint8_t(u));
    if (f.FontColor >= 0)
        format_set_font_color(x, lxwColor(f.FontColor));
    // The colours are set only together with a known pattern; without one, the cell stays
    // unfilled.
    if (const int p = indexOf(f.Pattern, {"", "solid", "mediumGray", "darkGray", "lightGray", "darkHorizontal",
                                          "darkVertical", "darkDown", "darkUp", "darkGrid", "darkTrellis",
                                          "lightHorizontal", "lightVertical", "lightDown", "lightUp", "lightGrid",
                                          "lightTrellis", "gray125", "gray0625"});
        p > 0) {
        format_set_pattern(x, uint8_t(p));
        if (f.PatternColor >= 0)
            format_set_fg_color(x, lxwColor(f.PatternColor));
        if (f.BackColor >= 0)
            format_set_bg_color(x, lxwColor(f.BackColor));
    }
    // One routine serves all four sides by taking the writer's two setters as function pointers. A
    // side without a style has no line, so its colour is skipped as well.
    const auto side = [x](const TWorkbook::CellFormat::Side &s, void (*style)(lxw_format *, uint8_t),
                          void (*colour)(lxw_format *, lxw_color_t)) {
        if (s.Style.isEmpty())
            return;
        style(x, borderStyle(s.Style));
        if (s.SideColor >= 0)
            colour(x, lxwColor(s.SideColor));
    };
    side(f.Left, format_set_left, format_set_left_color);
    side(f.Right, format_set_right, format_set_right_color);
    side(f.Top, format_set_top, format_set_top_color);
    side(f.Bottom, format_set_bottom, format_set_bottom_color);
    // Position 0 is the empty name, so only 1 and up are set; the list continues in the order of
    // the writer's horizontal constants.
    if (const int h = indexOf(f.HAlign, {"", "left", "center", "right", "fill", "justify", "centerContinuous", "distributed"});
        h > 0)
        format_set_align(x, uint8_t(h));
    // No empty name leads this list, so 0 is a real choice. The vertical constants follow on from
    // LXW_ALIGN_VERTICAL_TOP: "center" at position 2 gives that constant plus 2.
    if (const int v = indexOf(f.VAlign, {"top", "bottom", "center", "justify", "distributed"}); v >= 0)
        format_set_align(x, uint8_t(LXW_ALIGN_VERTICAL_TOP + v));
    if (f.Wrap)
        format_set_text_wrap(x);
    if (f.Shrink)
        format_set_shrink(x);
    // The writer takes one byte here; a larger indent would wrap round to a small one without the
    // limit.
    if (f.Indent > 0)
        format_set_indent(x, uint8_t(std::min(f.Indent, 255)));
    // the file counts 91-180 degrees downwards and 255 for letters stacked
    if (f.Rotation == 255)
        format_set_rotation(x, 270);
    else if (f.Rotation > 90 && f.Rotation <= 180)
        format_set_rotation(x, int16_t(90 - f.Rotation));
    else if (f.Rotation > 0 && f.Rotation <= 90)
        format_set_rotation(x, int16_t(f.Rotation));
    // Writer formats are locked from the start, so only the unlocked case needs a call.
    if (!f.Locked)
        format_set_unlocked(x);
    if (f.Hidden)
        format_set_hidden(x);
    return x;
}

// The width the writer takes for one the file stores: Excel stores the
// characters' width with five pixels of padding in sevenths (the digit
// width of the default font), and the writer adds them again.
double writerWidth(double stored)
{
    // A stored 9.140625 is 63.98, rounded to 64 pixels, and (64 - 5) / 7 gives 8.43, the writer's
    // default width. Below 12 pixels, which is one character with its padding, the scale is a
    // plain twelfth per pixel; at 12 both formulas give 1, so there is no jump.
    const double pixels = std::round(stored * 7);
    return pixels >= 12 ? (pixels - 5) / 7 : pixels / 12;
}

// Returns 0 for a name the writer has no constant for, and writeLook then leaves the entry out.
// "formula" at position 2 gives the first constant plus 2.
uint8_t ignoredErrorKind(const QString &name)
{
    const int i = indexOf(name, {"numberStoredAsText", "evalError", "formula", "formulaRange", "unlockedFormula",
                                 "emptyCellReference", "listDataValidation", "calculatedColumn", "twoDigitTextYear"});
    return uint8_t(i < 0 ? 0 : LXW_IGNORE_NUMBER_STORED_AS_TEXT + i);
}

// Turns a writer error into an exception that names the file, the sheet, formula or name at fault,
// and the writer's own message.
void check(lxw_error error, const QString &fileName, const QString &what)
{
    if (error != LXW_NO_ERROR)
        throw KvIOError(QStringLiteral("%1 yazılamadı: %2: %3").arg(fileName, what, QString::fromUtf8(lxw_strerror(error))));
}
// The format a cell is written with: its own, else its row's, else its
// column's, else the workbook's first; -1 for a workbook of no formats.
int formatIndex(const QList<TWorkbook::CellFormat> &formats, const TWorkbook::Sheet &sheet, int row, int column)
{
    // A cell's own entry is returned as it stands, while a row or column counts only with a format
    // of 0 or more. Where column ranges overlap, the first with a format wins.
    const auto it = sheet.Formats.find({row, column});
    if (it != sheet.Formats.end())
        return it->second;
    const auto r = sheet.Rows.find(row);
    if (r != sheet.Rows.end() && r->second.Format >= 0)
        return r->second.Format;
    for (const TWorkbook::Columns &c : sheet.ColumnLooks)
        if (column >= c.First && column <= c.Last && c.Format >= 0)
            return c.Format;
    return formats.isEmpty() ? -1 : 0;
}

using FormatOf = std::function<lxw_format *(int)>;

// Columns, rows, panes, the view and the page of a sheet.
void writeLook(lxw_worksheet *sheet, const TWorkbook::Sheet &s, const FormatOf &format, const QString &fileName)
{
    if (s.DefaultRowHeight > 0)
        worksheet_set_default_row(sheet, s.DefaultRowHeight, LXW_FALSE);
    // First and Last are both included and count from 1. The outline level is held to 0-7, the
    // depth Excel allows. The writer's call always wants a width, so a column without one gets 0
    // if hidden and the default otherwise.
    for (const TWorkbook::Columns &c : s.ColumnLooks) {
        lxw_row_col_options options{uint8_t(c.Hidden), uint8_t(std::clamp(c.Level, 0, 7)), uint8_t(c.Collapsed)};
        check(worksheet_set_column_opt(sheet, lxw_col_t(c.First - 1), lxw_col_t(c.Last - 1),
                                       c.Width > 0 ? writerWidth(c.Width) : (c.Hidden ? 0 : LXW_DEF_COL_WIDTH),
                                       format(c.Format), &options),
              fileName, s.Name);
    }
    // The row call wants a height as well. A row that only carries a format must not fall back to
    // the writer's default in a sheet with its own: with a sheet default of 20 it is passed 20.
    for (const auto &[row, r] : s.Rows) {
        lxw_row_col_options options{uint8_t(r.Hidden), uint8_t(std::clamp(r.Level, 0, 7)), uint8_t(r.Collapsed)};
        check(worksheet_set_row_opt(sheet, lxw_row_t(row - 1),
                                    r.Height > 0 ? r.Height : (s.DefaultRowHeight > 0 ? s.DefaultRowHeight : LXW_DEF_ROW_HEIGHT),
                                    format(r.Format), &options),
              fileName, s.Name);
    }
    // The counts need no shift: one frozen row means that scrolling starts at row 1 counted from
    // 0.
    if (s.FrozenRows > 0 || s.FrozenColumns > 0)
        worksheet_freeze_panes(sheet, lxw_row_t(s.FrozenRows), lxw_col_t(s.FrozenColumns));
    if (s.Zoom > 0 && s.Zoom != 100)
        worksheet_set_zoom(sheet, uint16_t(std::clamp(s.Zoom, 10, 400)));
    if (s.RightToLeft)
        worksheet_right_to_left(sheet);
    if (s.TabColor >= 0)
        worksheet_set_tab_color(sheet, lxwColor(s.TabColor));
    const TWorkbook::Page &p = s.Setup;
    // The two flags are combined and set only when they differ from the writer's default, which is
    // gridlines on screen and none in print.
    const int gridlines = (s.HideGridlines ? 0 : LXW_SHOW_SCREEN_GRIDLINES) | (p.Gridlines ? LXW_SHOW_PRINT_GRIDLINES : 0);
    if (gridlines != LXW_SHOW_SCREEN_GRIDLINES)
        worksheet_gridlines(sheet, uint8_t(gridlines));
    if (p.Landscape)
        worksheet_set_landscape(sheet);
    if (p.Paper > 0 && p.Paper < 256)
        worksheet_set_paper(sheet, uint8_t(p.Paper));
    // The scale must come before the fit. Only one of the two can be active in Excel, and the
    // later call decides, so a page marked Fit is fitted even if it has a scale.
    if (p.Scale > 0 && p.Scale != 100)
        worksheet_set_print_scale(sheet, uint16_t(std::clamp(p.Scale, 10, 400)));
    if (p.Fit)
        worksheet_fit_to_pages(sheet, uint16_t(p.FitWidth), uint16_t(p.FitHeight));
    // The four margins are stored in the order left, right, top, bottom.
    worksheet_set_margins(sheet, p.Margins[0], p.Margins[1], p.Margins[2], p.Margins[3]);
    // The writer refuses texts that are too long for Excel, so header and footer are checked.
    if (!p.Header.isEmpty())
        check(worksheet_set_header(sheet, p.Header.toUtf8().constData()), fileName, s.Name);
    if (!p.Footer.isEmpty())
        check(worksheet_set_footer(sheet, p.Footer.toUtf8().constData()), fileName, s.Name);
    if (p.CenterH)
        worksheet_center_horizontally(sheet);
    if (p.CenterV)
        worksheet_center_vertically(sheet);
    if (p.Headings)
        worksheet_print_row_col_headers(sheet);
    if (p.AcrossFirst)
        worksheet_print_across(sheet);
    if (p.FirstPage > 0 && p.FirstPage < 65536)
        worksheet_set_start_page(sheet, uint16_t(p.FirstPage));
    const TWorkbook::Range &area = s.PrintArea;
    // A first row of 0 means that the sheet has no print area.
    if (area.FirstRow > 0)
        check(worksheet_print_area(sheet, lxw_row_t(area.FirstRow - 1), lxw_col_t(area.FirstColumn - 1),
                                   lxw_row_t(area.LastRow - 1), lxw_col_t(area.LastColumn - 1)),
              fileName, s.Name);
    // the writer takes the breaks as a list ended by 0 and keeps its own copy
    for (const auto &[breaks, set] : {std::pair{&s.RowBreaks, true}, std::pair{&s.ColumnBreaks, false}}) {
        if (breaks->isEmpty())
            continue;
        // Rows and columns have number types of different size in the writer, hence two lists. The
        // stored numbers pass unshifted: 20 breaks between rows 20 and 21.
        if (set) {
            std::vector<lxw_row_t> list(breaks->begin(), breaks->end());
            list.push_back(0);
            check(worksheet_set_h_pagebreaks(sheet, list.data()), fileName, s.Name);
        } else {
            std::vector<lxw_col_t> list(breaks->begin(), breaks->end());
            list.push_back(0);
            check(worksheet_set_v_pagebreaks(sheet, list.data()), fileName, s.Name);
        }
    }
    // The writer keeps one text of ranges for each kind of error, and a second call would replace
    // the first. Entries of the same kind are therefore collected and joined by blanks: "A1:A5"
    // and "C1" become "A1:A5 C1".
    QMap<uint8_t, QStringList> ignored;
    for (const auto &[kind, cells] : s.IgnoredErrors)
        if (const uint8_t k = ignoredErrorKind(kind))
            ignored[k] << cells;
    for (auto it = ignored.cbegin(); it != ignored.cend(); ++it)
        check(worksheet_ignore_errors(sheet, it.key(), it.value().join(u' ').toUtf8().constData()), fileName, s.Name);
}

// A formula with the result the file stored, so that a reader that does not
// calculate sees what Excel showed; Excel calculates the workbook again when
// it opens it.
void writeFormula(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t col, const TWorkbook::Formula &f, const QVariant &result,
                  lxw_format *format, const QString &fileName)
{
    const QByteArray text = f.Text.toUtf8();
    double number = 0;
    bool isNumber = true;
    // Dates are stored in a sheet as day numbers, so a date result is converted and treated as a
    // number.
    switch (result.typeId()) {
    case QMetaType::QDate: number = DateTimeConv::fromDate(result.toDate()); break;
    case QMetaType::QDateTime: number = DateTimeConv::fromDateTime(result.toDateTime()); break;
    case QMetaType::Bool: number = result.toBool() ? 1 : 0; break;
    case QMetaType::Double: number = result.toDouble(); break;
    default: isNumber = false;
    }
    lxw_error error;
    // An array formula is written over its whole range, taken from the formula and not from row
    // and col. The writer takes only a number as its result, so number stays 0 for a result of
    // another kind.
    if (f.Array.FirstRow > 0)
        error = worksheet_write_array_formula_num(sheet, lxw_row_t(f.Array.FirstRow - 1), lxw_col_t(f.Array.FirstColumn - 1),
                                                  lxw_row_t(f.Array.LastRow - 1), lxw_col_t(f.Array.LastColumn - 1),
                                                  text.constData(), format, number);
    else if (isNumber)
        error = worksheet_write_formula_num(sheet, row, col, text.constData(), format, number);
    else if (result.isValid() && !result.isNull())
        error = worksheet_write_formula_str(sheet, row, col, text.constData(), format, result.toString().toUtf8().constData());
    else
        error = worksheet_write_formula(sheet, row, col, text.constData(), format);
    check(error, fileName, QStringLiteral("=") + f.Text);
}

// A value in a cell of the workbook's own format.
void writeValue(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t col, const QVariant &v, lxw_format *format)
{
    // Used where the cell has a format of the workbook's own, which then also decides how a date
    // looks. A date without a time is written as midnight, and types not listed go in as text.
    switch (v.typeId()) {
    case QMetaType::Double: case QMetaType::Int: case QMetaType::LongLong:
        worksheet_write_number(sheet, row, col, v.toDouble(), format);
        return;
    case QMetaType::Bool:
        worksheet_write_boolean(sheet, row, col, v.toBool(), format);
        return;
    case QMetaType::QDate: case QMetaType::QDateTime: {
        lxw_datetime d = XlsxWriting::excelDate(v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0))
                                                                              : v.toDateTime());
        worksheet_write_datetime(sheet, row, col, &d, format);
        return;
    }
    default:
        worksheet_write_string(sheet, row, col, v.toString().toUtf8().constData(), format);
    }
}
} // namespace

namespace {
TWorkbook::Sheet namedSheet(const QString &name)
{
    TWorkbook::Sheet s;
    s.Name = name;
    return s;
}
} // namespace

// A new workbook starts with one empty sheet, named like the one SetCell adds when there is none.
TWorkbook::TWorkbook()
{
    Sheets.append(namedSheet(QStringLiteral("Sayfa1")));
}

void TWorkbook::Save(const QString &fileName) const
{
    using namespace XlsxWriting;
    // Stops before the file is opened for writing, so an existing file of that name stays
    // untouched when saving would lose part of its content.
    if (!Unkept.isEmpty())
        throw KvIOError(QStringLiteral("%1 kaydedilmedi: açılan çalışma kitabındaki %2 yeniden yazılamıyor, kaydedilseydi "
                                       "kaybolurdu")
                            .arg(fileName, Unkept.join(QStringLiteral(", "))));
    const CNumericLocale numbers;
    File wb(fileName);
    // These two serve cells without a format of their own, as in a workbook with an empty
    // CellFormats.
    lxw_format *dateFormat = workbook_add_format(wb.book());
    format_set_num_format(dateFormat, "dd.mm.yyyy");
    lxw_format *dateTimeFormat = workbook_add_format(wb.book());
    format_set_num_format(dateTimeFormat, "dd.mm.yyyy hh:mm");
    // the workbook's own formats, made as cells use them
    QHash<int, lxw_format *> formats;
    // Each stored format is made at most once and then shared by all sheets. Looking up a new
    // index inserts a null pointer, which the reference then fills. An index outside the list
    // gives null, meaning no format.
    const FormatOf format = [&](int index) -> lxw_format * {
        if (index < 0 || index >= CellFormats.size())
            return nullptr;
        lxw_format *&f = formats[index];
        if (!f)
            f = makeFormat(wb.book(), CellFormats[index]);
        return f;
    };
    QStringList used;
    for (int i = 0; i < Sheets.size(); ++i) {
        const Sheet &s = Sheets[i];
        // Excel compares sheet names without regard to case, so after "Rapor" a sheet "rapor"
        // becomes "rapor2". If that is taken too, the next number is added to the changed name:
        // "rapor23". Cutting to 28 characters leaves room for three digits within Excel's limit of
        // 31.
        QString name = QString::fromUtf8(sheetName(s.Name));
        // two sheets cannot share a name
        for (int n = 2; used.contains(name, Qt::CaseInsensitive); ++n)
            name = name.left(28) + QString::number(n);
        used << name;
        lxw_worksheet *sheet = workbook_add_worksheet(wb.book(), name.toUtf8().constData());
        if (!sheet)
            throw KvIOError(QStringLiteral("%1 yazılamadı: sayfa %2").arg(fileName, name));
        // The active sheet is shown even if it is marked hidden, because Excel cannot open a
        // workbook on a hidden sheet.
        if (i == ActiveSheet)
            worksheet_activate(sheet);
        else if (s.Hidden)
            worksheet_hide(sheet);
        writeLook(sheet, s, format, fileName);
        // merged ranges first: the writer fills them with empty cells, which the cells below overwrite
        for (const Range &m : s.Merged)
            check(worksheet_merge_range(sheet, lxw_row_t(m.FirstRow - 1), lxw_col_t(m.FirstColumn - 1),
                                        lxw_row_t(m.LastRow - 1), lxw_col_t(m.LastColumn - 1), "",
                                        format(formatIndex(CellFormats, s, m.FirstRow, m.FirstColumn))),
                  fileName, s.Name);
        // Collects each position that needs writing once, sorted by row and then column. A
        // position found only in Formats counts too: it is written as a blank so that its borders
        // or fill appear.
        std::set<std::pair<int, int>> cells;
        // a merged range's first cell holds the writer's empty text until its own value or blank replaces it
        for (const Range &m : s.Merged)
            cells.insert({m.FirstRow, m.FirstColumn});
        for (const auto &c : s.Cells)
            cells.insert(c.first);
        for (const auto &c : s.Formulas)
            cells.insert(c.first);
        for (const auto &c : s.Formats)
            cells.insert(c.first);
        // the cells of an array formula other than its first are the formula's
        QList<Range> arrays;
        for (const auto &[pos, f] : s.Formulas)
            if (f.Array.FirstRow > 0)
                arrays << f.Array;
        for (const auto &pos : cells) {
            const lxw_row_t row = lxw_row_t(pos.first - 1);
            const lxw_col_t col = lxw_col_t(pos.second - 1);
            // The array formula's own cell has an entry in Formulas and is written; the rest of
            // its range is skipped. With a formula in row 2 covering rows 2 to 4 of a column,
            // values stored for rows 3 and 4 would otherwise overwrite parts of the array.
            if (!s.Formulas.count(pos) && std::any_of(arrays.begin(), arrays.end(), [&pos](const Range &a) {
                    return pos.first >= a.FirstRow && pos.first <= a.LastRow && pos.second >= a.FirstColumn
                           && pos.second <= a.LastColumn;
                }))
                continue;
            lxw_format *f = format(formatIndex(CellFormats, s, pos.first, pos.second));
            const auto value = s.Cells.find(pos);
            const QVariant v = value == s.Cells.end() ? QVariant() : value->second;
            const auto formula = s.Formulas.find(pos);
            // The formula goes before the value: what Cells holds at this position is the
            // formula's last result and is passed along with it.
            if (formula != s.Formulas.end()) {
                writeFormula(sheet, row, col, formula->second, v, f, fileName);
                continue;
            }
            if (!v.isValid() || v.isNull())
                worksheet_write_blank(sheet, row, col, f);
            else if (f)
                writeValue(sheet, row, col, v, f);
            else
                writeCell(sheet, int(row), int(col), v, nullptr, dateFormat, dateTimeFormat);
        }
    }
    // Names come after the sheets because the writer looks up the sheet of a name that is local to
    // one. Formulas are stored without the "=", which is added here.
    for (const auto &[name, formula] : Names)
        check(workbook_define_name(wb.book(), name.toUtf8().constData(), (u'=' + formula).toUtf8().constData()),
              fileName, name);
    wb.close();
}

// Positions count from 1. An empty cell, a position outside the sheet and a missing active sheet
// all give an invalid QVariant. For a formula this is the stored result, not its text.
QVariant TWorkbook::Cell(int row, int column) const
{
    if (ActiveSheet < 0 || ActiveSheet >= Sheets.size())
        return QVariant();
    const auto &cells = Sheets[ActiveSheet].Cells;
    const auto it = cells.find({row, column});
    return it == cells.end() ? QVariant() : it->second;
}

void TWorkbook::SetCell(int row, int column, const QVariant &value)
{
    if (row < 1 || row > MaxRow || column < 1 || column > MaxColumn)
        throw KvError(QStringLiteral("Hücre sayfanın dışında: satır %1, sütun %2").arg(row).arg(column));
    // Makes sure there is a sheet to write to. The list is filled first, so that falling back to
    // sheet 0 is valid afterwards.
    if (Sheets.isEmpty())
        Sheets.append(namedSheet(QStringLiteral("Sayfa1")));
    if (ActiveSheet < 0 || ActiveSheet >= Sheets.size())
        ActiveSheet = 0;
    Sheet &sheet = Sheets[ActiveSheet];
    // Runs before any cell is touched, so a refused change leaves the sheet's content as it was.
    // The whole range is closed to changes, including the cell that holds the array formula.
    for (const auto &[pos, f] : sheet.Formulas)
        if (f.Array.FirstRow > 0 && row >= f.Array.FirstRow && row <= f.Array.LastRow && column >= f.Array.FirstColumn
            && column <= f.Array.LastColumn)
            throw KvError(QStringLiteral("Hücre bir dizi formülünün parçası, tek başına değiştirilemez: satır %1, sütun %2")
                              .arg(row)
                              .arg(column));
    // The formula has to go with the old value; otherwise Save would write it again, with the new
    // value as its result.
    sheet.Formulas.erase({row, column});
    auto &cells = sheet.Cells;
    // A null value empties the cell but leaves its entry in Formats, so it keeps its look and is
    // saved as a formatted blank.
    if (!value.isValid() || value.isNull())
        cells.erase({row, column});
    else
        cells[{row, column}] = value;
}
