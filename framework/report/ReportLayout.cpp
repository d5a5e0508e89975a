// The passes of a run: bands onto pages, groups and details, page breaks,
// aggregates and the outline, and each object as the items of its page.
#include "FileResolver.h"
#include "ReportBarcode.h"
#include "ReportError.h"
#include "ReportRun.h"
#include "ReportText.h"
#include "ScriptDb.h"
#include "ScriptItems.h"

#include <QFileInfo>

namespace {
// Heights are summed as doubles; without this slack a band that exactly fills the page could be
// moved to the next one by a rounding error.
constexpr double kEpsilon = 1e-6;
// Caps the strings kept for reuse between pages.
constexpr size_t kMostSpareTexts = 4096;

bool sameValue(const TScriptValue &a, const TScriptValue &b)
{
    // Values of different types are equal when their texts agree and either both or neither are
    // blank.
    if (a.type() != b.type())
        return (a.isNull() || a.isEmpty()) == (b.isNull() || b.isEmpty()) && a.toString() == b.toString();
    try {
        return scriptEquals(a, b);
    } catch (const EScriptError &) {
        // A pair the script cannot compare is compared as text, so a group condition does not stop
        // the run here.
        return a.toString() == b.toString();
    }
}

// Aggregates with such a scope start again on every page (see startPage). Without a scope the
// answer is false.
bool pageScoped(const ReportBand *scope)
{
    return scope
           && (scope->Kind == ReportBandKind::PageFooter || scope->Kind == ReportBandKind::ColumnFooter
               || scope->Kind == ReportBandKind::PageHeader || scope->Kind == ReportBandKind::ColumnHeader);
}
} // namespace

double ReportRun::bottomLimit(PagePlan &p) const
{
    // The footers' room is set aside before anything flows: with 297 mm of paper, a 10 mm margin
    // and footers of 5 and 12 mm the flow ends at 270. endPage stacks the same bands from there
    // down.
    double bottom = p.Page->PaperHeight - p.Page->BottomMargin;
    for (const BandRun *b : p.ColumnFooters + p.PageFooters)
        if (b->Band->Visible)
            bottom -= b->Band->Height;
    return bottom;
}

void ReportRun::pass(ReportPageSink *sink, bool final)
{
    // Everything an earlier pass left in the numbering, outline, open groups and aggregates is
    // cleared, so a counting pass and the final one start alike. The sink may be null.
    FSink = sink;
    FFinal = final;
    FPageNo = 0;
    FOutline.clear();
    FOpenGroups.clear();
    for (Aggregate &a : FAggregates)
        a.reset();
    // Set before the first band, since any expression may read the page count.
    FTotalItem->Value = TScriptValue(FTotalPages);
    if (sink)
        sink->begin(FReport.Title());
    for (PagePlan &p : FPlans)
        runPage(p);
    FPage.reset();
    if (sink)
        sink->end(FOutline);
}

void ReportRun::runPage(PagePlan &p)
{
    // The page starts even when the units have no rows, so every plan gives at least one page.
    // Summaries still belong to the flow and may cause a break; the footers come last.
    startPage(p, true);
    for (Unit &u : p.Units)
        runUnit(p, u);
    for (BandRun *s : std::as_const(p.Summaries))
        printBand(p, *s, Role::Flow);
    endPage(p);
}

bool ReportRun::passes(BandRun &b)
{
    // A negative index means no filter. The row and line number must be set before this call, as
    // the condition may read them.
    return b.Filter < 0 || eval(b.Filter).toBool();
}

void ReportRun::runUnit(PagePlan &p, Unit &u)
{
    BandRun &m = *u.Master;
    DataSet *d = m.Data;
    // Without a dataset the band repeats as often as its RowCount says.
    int rows = m.Band->RowCount;
    if (d) {
        open(*d);
        rows = d->rows().rowCount();
    }
    const int groups = int(u.Headers.size());
    QList<TScriptValue> previous;
    int previousRow = -1, line = 0;
    bool first = true;
    for (int r = 0; r < rows; ++r) {
        if (d)
            d->Row = r;
        // While the filter and group conditions run, Line# is one past the last printed row. The
        // counter itself moves only for a row that passes, so filtered rows leave no gaps.
        FLine = line + 1;
        FLineItem->Value = TScriptValue(FLine);
        if (!passes(m))
            continue;
        if (groups) {
            QList<TScriptValue> values;
            for (BandRun *h : std::as_const(u.Headers))
                values << eval(h->Condition);
            // The outermost group whose value changed; it and all groups inside it restart. With
            // two groups, (A,1) to (B,1) gives 0, (A,1) to (A,2) gives 1, and no change gives 2,
            // which opens nothing.
            int level = first ? 0 : groups;
            for (int g = 0; !first && g < groups && level == groups; ++g)
                if (!sameValue(values[g], previous[g]))
                    level = g;
            if (!first && level < groups) {
                // Footers belong to the group that ends, so they print with its last printed row
                // current; the new row is put back afterwards.
                if (d)
                    d->Row = previousRow;
                closeGroups(p, u, level);
                if (d)
                    d->Row = r;
            }
            // Rows are numbered from 1 again in every group.
            if (level < groups)
                line = 0;
            for (int g = level; g < groups; ++g) {
                // Reset after the old footers have read the totals and before the new header
                // prints. The header joins FOpenGroups only after printing: if it causes the page
                // break itself, startPage must not print it a second time.
                for (int k : std::as_const(u.Headers[g]->Resets))
                    FAggregates[k].reset();
                printBand(p, *u.Headers[g], Role::Flow);
                FOpenGroups << u.Headers[g];
            }
            previous = values;
        }
        first = false;
        // Not simply r - 1 later on, because the filter may have skipped rows in between.
        previousRow = r;
        FLine = ++line;
        FLineItem->Value = TScriptValue(FLine);
        printBand(p, m, Role::Flow);
        // Iterated without detaching: an empty list would allocate for every row.
        for (qsizetype i = 0, n = u.Details.size(); i < n; ++i)
            runDetail(p, u.Details[i]);
    }
    // When no row passed, no group was opened and no footer is due.
    if (!first) {
        if (d)
            d->Row = previousRow;
        closeGroups(p, u, 0);
    }
}

// Prints the detail's rows under the current parent row, with its children after each row, depth
// first. It is called for every parent row and opens its dataset each time.
void ReportRun::runDetail(PagePlan &p, Detail &detail)
{
    BandRun &b = *detail.Band;
    DataSet *d = b.Data;
    int rows = b.Band->RowCount;
    if (d) {
        open(*d);
        rows = d->rows().rowCount();
    }
    // The parent's Line# comes back at the end, since bands printed after the details may read it.
    const int savedLine = FLine;
    int line = 0;
    for (int r = 0; r < rows; ++r) {
        if (d)
            d->Row = r;
        FLine = line + 1;
        FLineItem->Value = TScriptValue(FLine);
        if (!passes(b))
            continue;
        FLine = ++line;
        FLineItem->Value = TScriptValue(FLine);
        printBand(p, b, Role::Flow);
        for (qsizetype i = 0, n = detail.Children.size(); i < n; ++i)
            runDetail(p, detail.Children[i]);
    }
    FLine = savedLine;
    FLineItem->Value = TScriptValue(FLine);
}

void ReportRun::closeGroups(PagePlan &p, Unit &u, int from)
{
    // From the innermost group outwards. A header stays open until its footer has printed, so a
    // page break caused by the footer still reprints the header above it.
    for (int g = int(u.Headers.size()) - 1; g >= from; --g) {
        if (u.Footers[g])
            printBand(p, *u.Footers[g], Role::Flow);
        FOpenGroups.removeAll(u.Headers[g]);
    }
}

void ReportRun::startPage(PagePlan &p, bool first)
{
    // One page is filled again and again: its list keeps its room, and so
    // do its own texts (unless an output keeps the page).
    if (FPage) {
        // If a sink holds a copy of the page, the list is shared: its texts are not ours to take,
        // and data() would copy the whole list.
        if (FPage->Items.isDetached()) {
            PreparedItem *items = FPage->Items.data();
            for (qsizetype i = 0, n = FPage->Items.size(); i < n && FSpareTexts.size() < kMostSpareTexts; ++i)
                if (items[i].kind == PreparedItem::Text && items[i].Lines.size() == 1
                    && items[i].Lines[0].Text.isDetached())
                    FSpareTexts.push_back(std::move(items[i].Lines[0].Text));
        }
        FPage->Items.clear();
    } else
        FPage = std::make_unique<PreparedPage>();
    FPage->Size = QSizeF(p.Page->PaperWidth, p.Page->PaperHeight);
    // Room for the fullest page so far, so the list seldom grows while a page is filled.
    FPage->Items.reserve(FItemsHint);
    ++FPageNo;
    FPageItem->Value = TScriptValue(FPageNo);
    // The position and limit must be set before the first band prints; the limit is worked out
    // anew because it depends on which footers are visible now.
    FY = p.Page->TopMargin;
    FBottom = bottomLimit(p);
    // The old page's footers have already printed in endPage, so the page totals can start again
    // before the new headers read them.
    for (Aggregate &a : FAggregates)
        if (pageScoped(a.Scope))
            a.reset();
    if (first)
        for (BandRun *b : std::as_const(p.Titles))
            printBand(p, *b, Role::Top);
    for (BandRun *b : std::as_const(p.PageHeaders))
        if (!first || b->Band->PrintOnFirstPage)
            printBand(p, *b, Role::Top);
    for (BandRun *b : std::as_const(p.ColumnHeaders))
        printBand(p, *b, Role::Top);
    // Headers of groups still open are repeated from the outermost in, below the page and column
    // headers.
    if (!first)
        for (BandRun *g : std::as_const(FOpenGroups))
            if (g->Band->ReprintOnNewPage)
                printBand(p, *g, Role::Top);
    // Set last, as the bands above are not part of the flow. While it is false no break is made,
    // so a band taller than the page prints on it instead of asking for new pages forever.
    FFlowStarted = false;
}

void ReportRun::endPage(PagePlan &p)
{
    // Footers hang from the flow's limit downwards, column footers first, at the heights
    // bottomLimit reserved, however short the flow was.
    double y = FBottom;
    for (BandRun *b : p.ColumnFooters + p.PageFooters) {
        if (!b->Band->Visible)
            continue;
        const double h = b->Band->Height;
        printBand(p, *b, Role::Bottom, y);
        y += h;
    }
    FItemsHint = qMax(FItemsHint, int(FPage->Items.size()));
    // The page is lent for this call: startPage empties and refills the same object, so a sink
    // that wants it later must copy it.
    if (FFinal && FSink)
        FSink->page(*FPage);
}

void ReportRun::newPage(PagePlan &p)
{
    endPage(p);
    startPage(p, false);
}

const ReportFaceSize &ReportRun::memoSize(ObjectRun &o)
{
    // Both at once: a growing memo is measured before it is laid out.
    if (!o.Size.Face) {
        o.Size = ReportFaceSize(ReportFace::get(o.Object->Font), o.Object->Font.Size);
        o.Font = reportSharedFont(o.Object->Font);
    }
    // Measured on first use and then reused for the object's later rows; o.Font is filled at the
    // same time.
    return o.Size;
}

double ReportRun::memoHeight(ObjectRun &o, const QString &text)
{
    const ReportObject &m = *o.Object;
    const ReportFaceSize &size = memoSize(o);
    // Breaks at the same inner width as emitMemo, so the measured and the drawn lines agree. Three
    // lines of 4 mm with a GapY of 0.5 make 13 mm; the designed height is the least.
    const auto lines = reportBreakLines(text, *size.Face, m.Font.Size, m.Width - 2 * m.GapX, m.WordWrap);
    return qMax(m.Height, lines.size() * size.LineHeightMm + 2 * m.GapY);
}

void ReportRun::accumulate(BandRun &b)
{
    for (int k : std::as_const(b.Aggregates)) {
        Aggregate &a = FAggregates[k];
        // No inner expression means that rows are counted, whatever they hold.
        if (a.Inner < 0) {
            ++a.Count;
            continue;
        }
        double x = 0;
        // Tries to read the number straight from a field; if that does not work, the expression is
        // evaluated.
        if (!fieldNumber(a.Inner, x)) {
            const TScriptValue v = eval(a.Inner);
            // A blank leaves everything unchanged: 4, blank and 10 give Count 2, Sum 14, Min 4 and
            // Max 10.
            if (v.isNull() || v.isEmpty())
                continue;
            try {
                x = v.toFloat();
            } catch (const EScriptError &e) {
                fail(FExpr[a.Inner].Owner, QStringLiteral("%1(%2): %3").arg(a.Func, FExpr[a.Inner].Source, e.message()));
            }
        }
        // The first value sets both bounds, so the zeros of a reset do not count as values.
        a.Min = a.Count ? qMin(a.Min, x) : x;
        a.Max = a.Count ? qMax(a.Max, x) : x;
        a.Sum += x;
        ++a.Count;
    }
}

// A Flow band may start a new page and moves FY down, a Top band moves FY without breaking, and a
// Bottom band prints at the given top and leaves FY alone.
void ReportRun::printBand(PagePlan &p, BandRun &b, Role role, double top)
{
    ReportBand &band = *b.Band;
    if (!FFinal && b.Plain) {
        // Counting pages: a band without events or growing memos only takes its height.
        if (!band.Visible)
            return;
        // This short way must break and advance exactly as the full one below does, or the counted
        // pages would differ from the printed ones.
        if (role == Role::Flow && FFlowStarted && (band.StartNewPage || FY + band.Height > FBottom + kEpsilon))
            newPage(p);
        // Aggregates cost time, so the counting pass keeps them for plain bands only when the
        // layout depends on data.
        if (band.isData() && FLayoutReadsData)
            accumulate(b);
        if (role != Role::Bottom)
            FY += band.Height;
        if (role == Role::Flow)
            FFlowStarted = true;
        return;
    }
    // Fired before Visible is tested, so the event can still hide or show the band.
    fire(band.OnBeforePrint, b.Handle, band.Name);
    if (!band.Visible)
        return;
    for (ObjectRun &o : b.Objects)
        fire(o.Object->OnBeforePrint, o.Handle, o.Object->Name);
    // Growing memos decide the band's height, so their text comes first.
    double height = band.Height;
    QVarLengthArray<QString, 16> texts;
    QVarLengthArray<bool, 16> known;
    if (b.Grows) {
        texts.resize(b.Objects.size());
        known.resize(b.Objects.size());
        std::fill(known.begin(), known.end(), false);
        for (int i = 0; i < b.Objects.size(); ++i) {
            ObjectRun &o = b.Objects[i];
            if (o.Object->Visible && o.Object->Kind == ReportObjectKind::Memo
                && o.Object->Stretch == ReportStretch::Grow) {
                // The text is kept for emitObject, so the expression is evaluated once and the
                // measured text is the one drawn.
                texts[i] = text(o);
                known[i] = true;
                height = qMax(height, o.Object->Top + memoHeight(o, texts[i]));
            }
        }
    }
    // With FY at 260 and the limit at 270, a band of 12 mm goes to the next page and one of 10 mm
    // stays. StartNewPage has no effect when nothing has flowed yet, which avoids an empty page.
    if (role == Role::Flow && FFlowStarted
        && (band.StartNewPage || FY + height > FBottom + kEpsilon))
        newPage(p);
    // Read after the possible break, because newPage moves FY to below the new page's headers.
    const double y = role == Role::Bottom ? top : FY;
    // Added after the break as well: a row that moves to the next page must not be in the old
    // page's footer totals, and startPage's reset would lose it. Its own memos that are not
    // measured beforehand then see totals with this row included.
    if (band.isData())
        accumulate(b);
    if (FFinal) {
        // Through the list's data: indexing would check for sharing every time.
        ObjectRun *objects = b.Objects.data();
        for (qsizetype i = 0, n = b.Objects.size(); i < n; ++i)
            if (objects[i].Object->Visible)
                emitObject(b, objects[i], p.Page->LeftMargin + objects[i].Object->Left, y + objects[i].Object->Top,
                           height, b.Grows && known[i] ? &texts[i] : nullptr);
        // The outline counts pages from 0, while FPageNo starts at 1.
        if (b.Outline >= 0)
            FOutline.append({eval(b.Outline).toString(), FPageNo - 1, y, b.Level});
    }
    if (role != Role::Bottom)
        FY = y + height;
    if (role == Role::Flow)
        FFlowStarted = true;
}

void ReportRun::emitObject(BandRun &b, ObjectRun &o, double x, double y, double bandHeight, const QString *memoText)
{
    (void)b;
    const ReportObject &obj = *o.Object;
    QRectF box(x, y, obj.Width, obj.Height);
    switch (obj.Kind) {
    case ReportObjectKind::Memo: {
        // Null means that the text was not needed for the height and is evaluated now.
        QString t = memoText ? *memoText : text(o);
        // Grows with its own text, not to the height of the band; BandHeight below instead reaches
        // to the band's bottom edge.
        if (obj.Stretch == ReportStretch::Grow)
            box.setHeight(memoHeight(o, t));
        else if (obj.Stretch == ReportStretch::BandHeight)
            box.setHeight(qMax(obj.Height, bandHeight - obj.Top));
        // Must come before o.Font is read, as this call fills it.
        const ReportFaceSize &size = memoSize(o);
        emitMemo(obj, o.Font, size, std::move(t), box, o.Last);
        break;
    }
    case ReportObjectKind::Line: {
        PreparedItem item;
        item.kind = PreparedItem::Line;
        // The two corners are the end points of the line, so a width or height of zero gives an
        // upright or level one.
        item.Box = QRectF(QPointF(x, y), QPointF(x + obj.Width, y + obj.Height));
        item.Color = obj.LineColor;
        item.LineWidth = obj.LineWidth;
        FPage->Items << std::move(item);
        break;
    }
    case ReportObjectKind::Shape: {
        PreparedItem item;
        item.kind = PreparedItem::Rect;
        item.Box = box;
        // An invalid colour means no outline.
        item.Color = obj.LineWidth > 0 ? obj.LineColor : QColor();
        item.LineWidth = obj.LineWidth;
        item.Fill = obj.Fill;
        FPage->Items << std::move(item);
        break;
    }
    case ReportObjectKind::Picture: {
        // The picture is made once and then shared by all items that show it. An embedded image
        // comes before a file.
        if (!o.Image && !obj.Image.isNull())
            o.Image = std::make_shared<const QImage>(obj.Image);
        if (!o.Image && !obj.File.isEmpty()) {
            // A relative path starts from the report's folder, or from the program's when the
            // report has no file name yet.
            const QString base = FReport.FileName.isEmpty() ? FileResolver::inProgramFolder(QString())
                                                            : QFileInfo(FReport.FileName).absolutePath();
            const QString path = QFileInfo(obj.File).isAbsolute() ? obj.File : FileResolver::resolve(base, obj.File);
            QImage image;
            if (!image.load(path))
                fail(obj.Name, QStringLiteral("Resim okunamadı: %1").arg(path));
            o.Image = std::make_shared<const QImage>(image);
        }
        if (!o.Image)
            break;
        QRectF area = box;
        // The picture is fitted and centred: 200 x 100 pixels in a 40 x 40 mm box become 40 x 20
        // mm with 10 mm free above and below.
        if (obj.KeepAspect) {
            QSizeF size = QSizeF(o.Image->size()).scaled(box.size(), Qt::KeepAspectRatio);
            area = QRectF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(),
                          size.height());
        }
        PreparedItem item;
        item.kind = PreparedItem::Image;
        item.Box = area;
        item.Picture = o.Image;
        FPage->Items << std::move(item);
        break;
    }
    case ReportObjectKind::Barcode:
        emitBarcode(o, box);
        break;
    }
}

void ReportRun::emitMemo(const ReportObject &m, const ReportFont *font, const ReportFaceSize &size, QString text,
                         const QRectF &box, const TScriptValue &value)
{
    // Items are added in drawing order: the fill first, then the text, then the frame on top.
    if (m.Fill.isValid()) {
        PreparedItem fill;
        fill.kind = PreparedItem::Rect;
        fill.Box = box;
        fill.Fill = m.Fill;
        FPage->Items << std::move(fill);
    }
    if (!text.isEmpty()) {
        const double inner = box.width() - 2 * m.GapX;
        // Filled where it stays: a page holds thousands of these.
        PreparedItem &item = FPage->Items.emplaceBack();
        // The reference holds only until the next item is added to the page, so the frame's lines
        // must wait until the text is finished.
        item.kind = PreparedItem::Text;
        item.Box = box;
        item.Font = font;
        item.Face = size.Face;
        // The value travels beside its text, so an export can write a real number or date; other
        // types leave only the text.
        switch (value.type()) {
        case TScriptType::Integer: item.Number = {PreparedNumber::Integer, value.rawInt(), 0}; break;
        case TScriptType::Float: item.Number = {PreparedNumber::Float, 0, value.rawFloat()}; break;
        // A spreadsheet keeps a Currency as a float.
        case TScriptType::Currency: item.Number = {PreparedNumber::Float, 0, value.toFloat()}; break;
        case TScriptType::Date: item.Number = {PreparedNumber::Date, 0, value.rawFloat()}; break;
        default: break;
        }
        const double lineHeight = size.LineHeightMm, ascent = size.AscentMm;
        // Most memos are one line that fits: it is the text itself, measured once.
        const double oneWidth = size.oneLineWidth(text, size.limit(inner), m.WordWrap);
        ReportTextLines lines;
        // A negative width says that the text is not a single line that fits and has to be broken.
        if (oneWidth < 0)
            lines = reportBreakLines(text, *size.Face, m.Font.Size, inner, m.WordWrap);
        const qsizetype count = oneWidth < 0 ? lines.size() : 1;
        const double avail = box.height() - 2 * m.GapY, total = count * lineHeight;
        double top = box.top() + m.GapY;
        // The offset is negative when the lines are higher than the room: three lines of 4 mm in 8
        // mm of room start 2 mm higher when centred.
        if (m.VAlign == ReportVAlign::Center)
            top += (avail - total) / 2;
        else if (m.VAlign == ReportVAlign::Bottom)
            top += avail - total;
        // Clipped when the lines overflow or start above the box; the 0.01 mm keeps rounding from
        // clipping a text that just fits. A line that is too wide also sets it, in place.
        item.Clip = total > avail + 0.01 || top < box.top();
        auto place = [&](QString &&line, double width, qsizetype i) {
            double x = box.left() + m.GapX;
            if (m.HAlign == ReportHAlign::Center)
                x += (inner - width) / 2;
            else if (m.HAlign == ReportHAlign::Right)
                x += inner - width;
            item.Clip |= width > inner + 0.01;
            item.Lines.append({std::move(line), x, top + i * lineHeight + ascent, width});
        };
        if (oneWidth >= 0) {
            place(std::move(text), oneWidth, 0);
        } else {
            // Kept whole before the broken lines are placed, since they alone no longer give the
            // original text. A single line needs no second copy.
            item.FullText = text;
            item.Lines.reserve(count);
            for (qsizetype i = 0; i < count; ++i)
                place(std::move(lines[i].Text), lines[i].Width, i);
        }
    }
    // Outside the text's block, so an empty memo still gets its frame.
    if (m.Frame.any()) {
        auto side = [&](QPointF a, QPointF b) {
            PreparedItem &line = FPage->Items.emplaceBack();
            line.kind = PreparedItem::Line;
            line.Box = QRectF(a, b);
            line.Color = m.Frame.Color;
            line.LineWidth = m.Frame.Width;
        };
        if (m.Frame.Top)
            side(box.topLeft(), box.topRight());
        if (m.Frame.Bottom)
            side(box.bottomLeft(), box.bottomRight());
        if (m.Frame.Left)
            side(box.topLeft(), box.bottomLeft());
        if (m.Frame.Right)
            side(box.topRight(), box.bottomRight());
    }
}

void ReportRun::emitBarcode(ObjectRun &o, const QRectF &box)
{
    const ReportObject &obj = *o.Object;
    const QString value = eval(o.Value).toString();
    EanSymbol symbol;
    try {
        symbol = reportEanSymbol(obj.BarType, value);
    } catch (const KvReportError &e) {
        // The page shows what is wrong with this one symbol; the rest prints.
        ReportObject notice = obj;
        notice.Font.Color = QColor(Qt::red);
        notice.Font.Size = qMin(obj.Font.Size, 8.0);
        notice.Frame = ReportFrame();
        notice.Fill = QColor();
        // The item keeps a pointer to its font, so it gets the shared one; notice ends with this
        // block.
        emitMemo(notice, reportSharedFont(notice.Font), ReportFaceSize(ReportFace::get(notice.Font), notice.Font.Size),
                 e.message(), box);
        return;
    }
    const bool ean8 = obj.BarType == ReportBarcodeType::EAN8;
    // The empty margins beside the bars, in modules, are part of the box. EAN-13 takes 11 + 95 + 7
    // = 113, so a box 37.29 mm wide gives modules of 0.33 mm.
    const int quietLeft = ean8 ? 7 : 11, quietRight = 7;
    const int modules = int(symbol.Modules.size());
    const double module = box.width() / (quietLeft + modules + quietRight);
    ReportFace &face = ReportFace::get(obj.Font.Family, false, false);
    // Digits about as wide as the seven modules under which each one stands.
    const double digitSize = 7 * module / qMax(0.01, face.widthMm(u"0", 1.0)) * 0.85;
    // Without digits the bars reach the bottom of the box. With them, the guards go down half the
    // height of the text.
    const double textHeight = obj.ShowText ? face.lineHeightMm(digitSize) : 0;
    const double barBottom = box.bottom() - textHeight, guardBottom = box.bottom() - textHeight / 2;
    const double x0 = box.left() + quietLeft * module;
    for (int i = 0; i < modules;) {
        if (symbol.Modules[i] != u'1') {
            ++i;
            continue;
        }
        int j = i;
        // Neighbouring dark modules become one rectangle, which avoids hairlines between them, but
        // a guard is not joined to a data bar, as their lengths differ.
        while (j < modules && symbol.Modules[j] == u'1' && symbol.Guards[j] == symbol.Guards[i])
            ++j;
        PreparedItem bar;
        bar.kind = PreparedItem::Rect;
        bar.Box = QRectF(QPointF(x0 + i * module, box.top()),
                         QPointF(x0 + j * module, symbol.Guards[i] == u'1' && obj.ShowText ? guardBottom : barBottom));
        bar.Fill = obj.LineColor;
        FPage->Items << std::move(bar);
        i = j;
    }
    if (!obj.ShowText)
        return;
    PreparedItem digits;
    digits.kind = PreparedItem::Text;
    digits.Box = box;
    ReportFont digitFont = obj.Font;
    digitFont.Bold = digitFont.Italic = digitFont.Underline = false;
    digitFont.Size = digitSize;
    // Shared for the same reason as above: digitFont is local, and the page outlives it.
    digits.Font = reportSharedFont(digitFont);
    digits.Face = &face;
    digits.FullText = symbol.Digits;
    const double baseline = box.bottom() - face.lineHeightMm(digitSize) + face.ascentMm(digitSize);
    auto group = [&](const QString &text, double left, double width) {
        // Centres the digits in the given width; their Y is the common baseline.
        const double w = face.widthMm(text, digitSize);
        digits.Lines.append({text, left + (width - w) / 2, baseline, w});
    };
    if (ean8) {
        // Four digits take 4 x 7 = 28 modules. The second half starts at 3 + 28 + 5 = 36, after
        // the start guard, the first half and the centre guard.
        group(symbol.Digits.mid(0, 4), x0 + 3 * module, 28 * module);
        group(symbol.Digits.mid(4, 4), x0 + 36 * module, 28 * module);
    } else {
        // The first digit has no bars of its own and stands in the left margin, one module clear
        // of them. The others stand in two halves of 42 modules, the second at 3 + 42 + 5 = 50.
        group(symbol.Digits.left(1), box.left(), quietLeft * module - module);
        group(symbol.Digits.mid(1, 6), x0 + 3 * module, 42 * module);
        group(symbol.Digits.mid(7, 6), x0 + 50 * module, 42 * module);
    }
    FPage->Items << std::move(digits);
}
