// Writes the program's resource bundle sources: the icons of every group as
// PNG, one style sheet per skin and the resource list (Korvane.qrc). Run it
// again after changing a colour or a picture here:
//   cmake --build <build> --target kv_make_bundle && <build>/resources/kv_make_bundle <repo>/resources/bundle
#include "ColourContrast.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <cstdio>
#include <utility>

namespace {
// One row of the skin table. The colours are "#rrggbb" texts, or empty in the row that keeps the
// platform's own look. Rows are filled by position, so the order of the fields here and of the
// values in the table must change together.
struct Skin {
    const char *name;
    // `text` is chosen for `base`, the input fields. Where the same colour lands on `window` or
    // `button` it first passes through readableOn. `accentText` belongs on `accent` and goes into
    // the sheet as written.
    const char *window, *base, *text, *button, *accent, *accentText, *border;
};

// Clean themes under the fixed skin names: light, dark, blue, warm, green and
// pink families, each with its own accent.
const Skin skins[] = {
    {"Basic", "", "", "", "", "", "", ""},
    {"Black", "#2b2b2b", "#1e1e1e", "#e6e6e6", "#3a3a3a", "#5a9bd5", "#ffffff", "#4a4a4a"},
    {"Blue", "#dfe9f5", "#ffffff", "#1b2a3a", "#c9daf0", "#2f6db5", "#ffffff", "#8fb0d8"},
    {"Blueprint", "#1f3d66", "#24497a", "#e8f0fb", "#2d5a94", "#8cc4ff", "#0b1e36", "#5f87bd"},
    {"Caramel", "#f1e4cf", "#fffaf1", "#3d2b17", "#e3cfae", "#b5722a", "#ffffff", "#c9aa7c"},
    {"Coffee", "#e6dccf", "#faf6f0", "#3a2a1c", "#d6c6b1", "#7b5538", "#ffffff", "#b39c82"},
    {"Darkroom", "#333333", "#262626", "#dcdcdc", "#404040", "#d07a2d", "#ffffff", "#505050"},
    {"DarkSide", "#2e3238", "#23262b", "#e0e2e6", "#3b4047", "#6aa84f", "#ffffff", "#4b5158"},
    {"DevExpressDarkStyle", "#3c3c3c", "#2d2d2d", "#f0f0f0", "#4a4a4a", "#ff8c00", "#000000", "#5a5a5a"},
    {"DevExpressStyle", "#f2f2f2", "#ffffff", "#202020", "#e4e4e4", "#5a8ed0", "#ffffff", "#c4c4c4"},
    {"Foggy", "#e9ecef", "#f8f9fa", "#343a40", "#dde1e5", "#6c8ebf", "#ffffff", "#c3c9cf"},
    {"GlassOceans", "#d3e8ef", "#f4fbfd", "#123845", "#bcdbe6", "#1f8aa8", "#ffffff", "#8fc3d3"},
    {"HighContrast", "#000000", "#000000", "#ffffff", "#000000", "#ffff00", "#000000", "#ffffff"},
    {"iMaginary", "#eef0f7", "#ffffff", "#23264a", "#dfe2f0", "#6a5acd", "#ffffff", "#b7bcd9"},
    {"Lilian", "#f3e8f2", "#fffaff", "#3b2339", "#e7d2e5", "#a2548f", "#ffffff", "#cfa9c9"},
    {"LiquidSky", "#d9ecfb", "#ffffff", "#0f2f4d", "#c3e0f7", "#1e88e5", "#ffffff", "#90c2ec"},
    {"LondonLiquidSky", "#dce6ee", "#ffffff", "#1d2b38", "#c7d5e1", "#3d6f99", "#ffffff", "#9db4c8"},
    {"McSkin", "#e8e8e8", "#ffffff", "#1a1a1a", "#d8d8d8", "#c0392b", "#ffffff", "#b5b5b5"},
    {"Metropolis", "#ffffff", "#ffffff", "#222222", "#f0f0f0", "#0078d7", "#ffffff", "#d0d0d0"},
    {"MetropolisDark", "#1f1f1f", "#161616", "#eeeeee", "#2d2d2d", "#0a84ff", "#ffffff", "#3f3f3f"},
    {"MoneyTwins", "#e3eee3", "#fbfffb", "#1c331c", "#cfe3cf", "#3f8f3f", "#ffffff", "#9cc49c"},
    {"Office2007Black", "#3b3b3b", "#f4f4f4", "#111111", "#5a5a5a", "#f5b840", "#000000", "#6c6c6c"},
    {"Office2007Blue", "#bfdbff", "#ffffff", "#15428b", "#d5e7ff", "#ffc53d", "#000000", "#8db2e3"},
    {"Office2007Green", "#d5e8cf", "#ffffff", "#24461b", "#e2f0dd", "#f2b33d", "#000000", "#9fc393"},
    {"Office2007Pink", "#f6dbe6", "#ffffff", "#5b1f38", "#fae7ef", "#e07aa5", "#ffffff", "#dea3bb"},
    {"Office2007Silver", "#e5e9ee", "#ffffff", "#2c3540", "#eef1f5", "#f3c04b", "#000000", "#b6bec8"},
    {"Office2010Black", "#2f2f2f", "#f1f1f1", "#101010", "#4b4b4b", "#f6c343", "#000000", "#616161"},
    {"Office2010Blue", "#cfddee", "#ffffff", "#1e395b", "#e1ebf7", "#f8d36b", "#000000", "#a5bfdd"},
    {"Office2010Silver", "#e9edf1", "#ffffff", "#3b3b3b", "#f3f5f7", "#f8d36b", "#000000", "#bfc6ce"},
    {"Office2013DarkGray", "#bdbdbd", "#f3f3f3", "#262626", "#d4d4d4", "#2a8dd4", "#ffffff", "#9a9a9a"},
    {"Office2013LightGray", "#f3f3f3", "#ffffff", "#262626", "#e6e6e6", "#2a8dd4", "#ffffff", "#d4d4d4"},
    {"Office2013White", "#ffffff", "#ffffff", "#262626", "#f6f6f6", "#2a8dd4", "#ffffff", "#d4d4d4"},
    {"Office2016Colorful", "#f3f3f3", "#ffffff", "#262626", "#e8e8e8", "#2b579a", "#ffffff", "#c6c6c6"},
    {"Office2016Dark", "#444444", "#363636", "#f0f0f0", "#555555", "#6ea6e8", "#000000", "#6a6a6a"},
    {"Office2019Black", "#262626", "#1b1b1b", "#f2f2f2", "#363636", "#3b8ed8", "#ffffff", "#4a4a4a"},
    {"Office2019Colorful", "#f3f2f1", "#ffffff", "#252423", "#e1dfdd", "#185abd", "#ffffff", "#c8c6c4"},
    {"Office2019DarkGray", "#666666", "#525252", "#f5f5f5", "#777777", "#8ab6ea", "#000000", "#858585"},
    {"Office2019White", "#ffffff", "#ffffff", "#252423", "#f3f2f1", "#185abd", "#ffffff", "#d2d0ce"},
    {"Pumpkin", "#f7e1c6", "#fff8ef", "#4a2508", "#efc999", "#e0720c", "#ffffff", "#d9a466"},
    {"Seven", "#e7eef7", "#ffffff", "#1e2b3b", "#dce6f3", "#3399ff", "#ffffff", "#a7bcd6"},
    {"SevenClassic", "#f0f0f0", "#ffffff", "#000000", "#e1e1e1", "#3399ff", "#ffffff", "#adadad"},
    {"Sharp", "#3f4a56", "#313a43", "#eef2f6", "#4c5866", "#e57c23", "#ffffff", "#5d6a79"},
    {"SharpPlus", "#39424d", "#2c333b", "#f1f4f7", "#47525f", "#2fa4e7", "#ffffff", "#586575"},
    {"Silver", "#e4e6e8", "#fbfbfb", "#2a2d30", "#d3d6d9", "#7a8a9a", "#ffffff", "#b2b7bc"},
    {"Springtime", "#e5f3dc", "#fbfff8", "#26401a", "#d2eac2", "#5fb336", "#ffffff", "#a9d38e"},
    {"Stardust", "#d8d6e6", "#f6f5fb", "#26223f", "#c7c4dc", "#5b4fa8", "#ffffff", "#a19cc4"},
    {"Summer2008", "#fbf2d5", "#fffdf5", "#4b3a06", "#f4e3ad", "#e3a81b", "#000000", "#dcc57d"},
    {"TheAsphaltWorld", "#474c52", "#3a3f44", "#ececec", "#575d64", "#c9a227", "#000000", "#6a7178"},
    {"TheBezier", "#f5f5f5", "#ffffff", "#2d2d2d", "#e9e9e9", "#009688", "#ffffff", "#cfcfcf"},
    {"Valentine", "#f9dfe3", "#fff7f8", "#5a1420", "#f3c6ce", "#d6334f", "#ffffff", "#e49aa7"},
    {"VisualStudio2013Blue", "#cfd6e5", "#ffffff", "#1e1e1e", "#e4e8f1", "#007acc", "#ffffff", "#a6b1c6"},
    {"VisualStudio2013Dark", "#2d2d30", "#1e1e1e", "#f1f1f1", "#3e3e42", "#007acc", "#ffffff", "#434346"},
    {"VisualStudio2013Light", "#eeeef2", "#ffffff", "#1e1e1e", "#f5f5f5", "#007acc", "#ffffff", "#cccedb"},
    {"VS2010", "#2b3c59", "#ffffff", "#0f1a2b", "#ced4df", "#e5c365", "#000000", "#8e9bbc"},
    {"Whiteprint", "#ffffff", "#ffffff", "#1b4f8a", "#f2f6fb", "#1b4f8a", "#ffffff", "#b9cde4"},
    {"Xmas2008Blue", "#d4e4f7", "#f7fbff", "#0d2a52", "#bed5f1", "#b3202a", "#ffffff", "#89acd9"},
};

// The skin's text colour where it reads on `background`; otherwise a near
// white or near black, whichever reads better (a dark window whose text
// colour was chosen for the light input fields).
QColor readableOn(const QColor &text, const QColor &background)
{
    // The skin's own colour wins whenever it reaches 4.5, so a theme changes only where it has to.
    // Office2007Black needs the steps below: its text #111111 suits the light fields (#f4f4f4) but
    // not the window #3b3b3b, where #f2f2f2 is taken instead.
    if (ColourContrast::ratio(text, background) >= 4.5)
        return text;
    // A mid grey reads body text only in pure black or white.
    for (const auto &pair : {std::pair{QColor("#f2f2f2"), QColor("#111111")}, std::pair{QColor("#ffffff"), QColor("#000000")}}) {
        // The better of the two for this background; a tie goes to the light one. The softer pair
        // comes first, so pure white or black is reached only when the near tones fail.
        const QColor better = ColourContrast::ratio(pair.first, background) >= ColourContrast::ratio(pair.second, background)
                                  ? pair.first
                                  : pair.second;
        // Being the better of a pair is not enough: below 4.5 the loop goes on to the stronger
        // pair.
        if (ColourContrast::ratio(better, background) >= 4.5)
            return better;
    }
    // Last resort without a threshold, so the function returns a usable colour for whatever
    // background it is given.
    return ColourContrast::ratio(QColor("#ffffff"), background) >= ColourContrast::ratio(QColor("#000000"), background)
               ? QColor("#ffffff")
               : QColor("#000000");
}

// Disabled text: half-way from the window text towards the window colour,
// moved back towards the text until it still reads on the window.
QString disabledText(const Skin &s)
{
    // The mix starts from the corrected text, not the raw one, because the raw colour may itself
    // be unreadable on the window. The window must not be empty here; styleSheet returns before
    // this call when it is.
    const QColor win(s.window), text = readableOn(QColor(s.text), win);
    // t is the share of the window colour: 0.5 is the midpoint, and each step of 0.05 moves back
    // towards the text. The first mix that passes is therefore the palest acceptable one.
    for (double t = 0.5; t > 0; t -= 0.05) {
        // Each channel is mixed on its own. For the skin Black the text is 230 and the window 43
        // per channel, so t = 0.5 gives 230 + (43 - 230) * 0.5, about 136, a middle grey.
        const QColor c = QColor::fromRgbF(text.redF() + (win.redF() - text.redF()) * t,
                                          text.greenF() + (win.greenF() - text.greenF()) * t,
                                          text.blueF() + (win.blueF() - text.blueF()) * t);
        // A lower bar than the 4.5 of ordinary text: disabled text should look weaker and still be
        // legible.
        if (ColourContrast::ratio(c, win) >= 3.5)
            return c.name();
    }
    // No mix passed, so disabled text looks like enabled text rather than becoming unreadable.
    return text.name();
}

// Builds one skin's sheet from a template in which capital words such as WIN or BORDER are
// placeholders. They are exchanged by plain, case-sensitive text replacement over the whole sheet,
// so no selector or property in the template may contain one of these words in capitals.
QString styleSheet(const Skin &s)
{
    // The name goes in before the replacements and is subject to them too: a skin name with WIN or
    // TEXT in capitals would be altered in this header.
    QString css = QStringLiteral("/* Korvane skin: %1 */\n").arg(QLatin1String(s.name));
    // An empty window colour alone marks the platform look. The early return also keeps empty
    // colours away from the contrast calculations and replacements below.
    if (!*s.window)
        // The platform's disabled grey is too pale to read on its own window;
        // the ribbon's actions are disabled until their forms exist.
        return css + QStringLiteral("/* The platform's own look. */\n"
                                    "QToolButton:disabled, QLabel:disabled, QCheckBox:disabled, QRadioButton:disabled "
                                    "{ color: #6b6b6b; }\n");
    // The general QWidget rule sets the ground and the later rules refine it. Between rules of
    // equal specificity the later one wins, so their order matters. The TRibbonGroup and
    // QFileDialog rules name a parent as well and so override the plain QToolButton rules.
    css += QStringLiteral(R"(QWidget { background-color: WIN; color: WINTEXT; }
QLineEdit, QTextEdit, QPlainTextEdit, QComboBox, QAbstractSpinBox, QDateTimeEdit, QAbstractItemView {
  background-color: BASE; color: TEXT; border: 1px solid BORDER;
  selection-background-color: ACCENT; selection-color: ACCENTTEXT; }
QLineEdit:focus, QComboBox:focus, QAbstractSpinBox:focus, QAbstractItemView:focus { border-color: ACCENT; }
QComboBox { padding: 1px 18px 1px 3px; }
QComboBox::drop-down { width: 16px; }
QAbstractSpinBox::up-button, QAbstractSpinBox::down-button { width: 16px; }
QAbstractSpinBox::up-arrow, QAbstractSpinBox::down-arrow { width: 9px; height: 5px; }
QPushButton, QToolButton { background-color: BTN; color: BTNTEXT; border: 1px solid BORDER; border-radius: 3px; padding: 4px 10px; }
QPushButton:hover, QToolButton:hover { border-color: ACCENT; }
QPushButton:pressed, QToolButton:pressed, QToolButton:checked { background-color: ACCENT; color: ACCENTTEXT; }
QPushButton:default { border: 2px solid ACCENT; }
QPushButton:disabled, QToolButton:disabled, QLineEdit:disabled, QLabel:disabled { color: DISABLED; }
TRibbonGroup QToolButton { background-color: transparent; color: WINTEXT; border: 1px solid transparent; padding: 2px 3px; }
TRibbonGroup QToolButton:hover { border-color: ACCENT; }
TRibbonGroup QToolButton:pressed, TRibbonGroup QToolButton:checked { background-color: ACCENT; color: ACCENTTEXT; }
TRibbonGroup QToolButton:disabled { color: DISABLED; }
/* The file dialog's tool buttons are small squares: the padding above leaves their pictures no room. */
QFileDialog QToolButton { padding: 1px; }
QHeaderView::section { background-color: BTN; color: BTNTEXT; border: 0; border-right: 1px solid BORDER; border-bottom: 1px solid BORDER; padding: 3px; }
QTableView { gridline-color: BORDER; alternate-background-color: WIN; }
QTabWidget::pane { border: 1px solid BORDER; }
QTabBar::tab { background: BTN; color: BTNTEXT; padding: 5px 12px; border: 1px solid BORDER; border-bottom: none; }
QTabBar::tab:selected { background: WIN; color: WINTEXT; border-top: 2px solid ACCENT; }
QMenuBar, QStatusBar { background-color: BTN; color: BTNTEXT; }
QMenu { background-color: BASE; color: TEXT; border: 1px solid BORDER; }
QMenu::item:selected, QMenuBar::item:selected { background-color: ACCENT; color: ACCENTTEXT; }
QGroupBox { border: 1px solid BORDER; margin-top: 1.2em; }
QGroupBox::title { subcontrol-origin: margin; left: 8px; color: WINTEXT; }
QToolTip { background-color: BASE; color: TEXT; border: 1px solid ACCENT; }
)");
    // Longer names first: WINTEXT holds WIN and TEXT.
    css.replace(QLatin1String("DISABLED"), disabledText(s));
    // Must run before ACCENT and TEXT. Were ACCENT replaced first, "ACCENTTEXT" would become
    // "#5a9bd5TEXT" and end as two colours run together, which is no valid value.
    css.replace(QLatin1String("ACCENTTEXT"), QLatin1String(s.accentText));
    // Text that stands directly on the window. In VS2010 the text #0f1a2b is meant for white
    // fields and would vanish on the window #2b3c59, so it is checked against the window here.
    css.replace(QLatin1String("WINTEXT"), readableOn(QColor(s.text), QColor(s.window)).name());
    // The same check against the button colour, which also lies behind headers, tabs, the menu bar
    // and the status bar. The result can differ from the window's text colour.
    css.replace(QLatin1String("BTNTEXT"), readableOn(QColor(s.text), QColor(s.button)).name());
    // With WINTEXT gone, the WIN that remains stands alone.
    css.replace(QLatin1String("WIN"), QLatin1String(s.window));
    css.replace(QLatin1String("BASE"), QLatin1String(s.base));
    // Only now is a bare TEXT unambiguous: the three longer names ending in it have been replaced.
    // This is the skin's colour as written, used on BASE.
    css.replace(QLatin1String("TEXT"), QLatin1String(s.text));
    css.replace(QLatin1String("BTN"), QLatin1String(s.button));
    // Needs ACCENTTEXT to be gone already. The colours put in so far are "#" and lower-case hex
    // digits, so no replacement can hit the result of an earlier one.
    css.replace(QLatin1String("ACCENT"), QLatin1String(s.accent));
    css.replace(QLatin1String("BORDER"), QLatin1String(s.border));
    return css;
}

QImage canvas(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so without this fill the parts no glyph covers would
    // show leftovers of memory.
    img.fill(Qt::transparent);
    return img;
}

// A swatch of the skin: window, a button band and the accent.
QImage skinPicture(const Skin &s, int size)
{
    QImage img = canvas(size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The platform skin has empty colours, and QColor("") is invalid and would paint black. It
    // gets neutral greys and a blue accent so that its swatch still looks like the others.
    const QColor win = *s.window ? QColor(s.window) : QColor("#efefef");
    const QColor btn = *s.button ? QColor(s.button) : QColor("#dcdcdc");
    const QColor acc = *s.accent ? QColor(s.accent) : QColor("#3a7bd5");
    const QColor border = *s.border ? QColor(s.border) : QColor("#9a9a9a");
    // The corner radius grows with the picture: 2 pixels at size 16, 6 at size 48.
    const qreal r = size / 8.0;
    QPainterPath clip;
    // Inset by half a pixel, so the one-pixel outline drawn along this path runs through pixel
    // centres and stays sharp. At size 16 it spans 0.5 to 15.5.
    clip.addRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), r, r);
    p.setClipPath(clip);
    p.fillRect(img.rect(), win);
    // The measures are shares of the size. At 16 pixels the button band is 4.8 high, and the
    // accent bar runs from 2.4 to 13.6 across and from 8 to 12 down.
    p.fillRect(QRectF(0, 0, size, size * 0.3), btn);
    p.fillRect(QRectF(size * 0.15, size * 0.5, size * 0.7, size * 0.25), acc);
    // The outline straddles the clip path, so with clipping still on its outer half would be cut
    // away. Drawn last, it also covers the stepped edge the clip leaves on the fills.
    p.setClipping(false);
    p.setPen(QPen(border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(clip);
    return img;
}

// Draws one of ten pictures, chosen by `which` from 0 to 9; another number gives an empty picture.
// The same number ends the file name, so reordering the cases would exchange the icons under their
// existing names.
QImage navigatorGlyph(int which, const QColor &colour)
{
    // The coordinates below are written for a 32-pixel square centred on (16, 16); changing the
    // size alone would not scale them.
    const int size = 32;
    QImage img = canvas(size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Filled shapes are drawn without a pen, which would otherwise widen them by its own width.
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // A triangle 10 wide and 16 high, centred on y = 16. `x` is its left edge in both directions:
    // the tip when it points left, the upright side when it points right.
    auto triangle = [&](bool left, qreal x) {
        QPolygonF t;
        if (left)
            t << QPointF(x + 10, 8) << QPointF(x + 10, 24) << QPointF(x, 16);
        else
            t << QPointF(x, 8) << QPointF(x, 24) << QPointF(x + 10, 16);
        p.drawPolygon(t);
    };
    // For the glyphs made of lines. Round caps and joins keep their ends and corners soft at this
    // small size.
    const QPen stroke(colour, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (which) {
    // Bar from 8 to 11, then the triangle from 12 to 22. Case 3 is its mirror image about x = 16:
    // triangle from 10 to 20, bar from 21 to 24.
    case 0: p.drawRect(QRectF(8, 8, 3, 16)); triangle(true, 12); break;
    case 1: triangle(true, 11); break;
    case 2: triangle(false, 11); break;
    case 3: triangle(false, 10); p.drawRect(QRectF(21, 8, 3, 16)); break;
    case 4: p.drawRect(QRectF(14, 7, 4, 18)); p.drawRect(QRectF(7, 14, 18, 4)); break;
    case 5: p.drawRect(QRectF(7, 14, 18, 4)); break;
    case 6: {
        p.setPen(stroke);
        p.drawLine(QPointF(9, 23), QPointF(22, 10));
        // The pen goes off again so that the small tip keeps its exact corners.
        p.setPen(Qt::NoPen);
        QPolygonF tip;
        tip << QPointF(6, 26) << QPointF(8, 20) << QPointF(12, 24);
        p.drawPolygon(tip);
        break;
    }
    case 7:
        p.setPen(stroke);
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF() << QPointF(8, 17) << QPointF(14, 23) << QPointF(24, 9));
        break;
    case 8:
        p.setPen(stroke);
        p.drawLine(QPointF(9, 9), QPointF(23, 23));
        p.drawLine(QPointF(23, 9), QPointF(9, 23));
        break;
    case 9: {
        p.setPen(stroke);
        p.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree, counter-clockwise from three o'clock: the arc
        // starts at 30 degrees and runs 280, leaving a gap of 80 on the right. Its start, near
        // (23, 12), is where the arrow head is placed.
        p.drawArc(QRectF(8, 8, 16, 16), 30 * 16, 280 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        QPolygonF head;
        head << QPointF(22, 4) << QPointF(27, 13) << QPointF(18, 13);
        p.drawPolygon(head);
        break;
    }
    }
    return img;
}

// Writes one PNG and notes its path for the resource list. The path is noted relative to `dir`,
// because Korvane.qrc lies there and its entries are resolved from its own folder.
bool save(const QImage &img, const QString &dir, const QString &name, QStringList &files)
{
    const QString rel = QStringLiteral("icons/") + name + QStringLiteral(".png");
    // Noted before the picture is written, so the list is complete even when saving fails; main
    // then reports the failure through its exit code.
    files << rel;
    // PNG is lossless; the last argument only trades time for size. A low value on Qt's scale of 0
    // to 100 means strong compression.
    return img.save(dir + u'/' + rel, "PNG", 9);
}
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // Wrong usage ends with 2, before anything is written, so a build step can tell it from a
    // failed write, which ends with 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: kv_make_bundle <bundle folder>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    // Creates missing parent folders too and accepts existing ones. A failure is not tested here;
    // it shows when the files below cannot be written.
    QDir().mkpath(dir + QStringLiteral("/icons"));
    QDir().mkpath(dir + QStringLiteral("/skins"));
    QStringList files;
    // Collected with &=, which still evaluates its right side after a failure: one bad file does
    // not stop the others, yet the exit code reports it.
    bool ok = true;
    // The row's position in the table becomes part of its icon names: Basic gives SKIN160 and
    // SKIN480, Black SKIN161 and SKIN481. A row inserted in the middle renumbers the icons of the
    // rows after it.
    int index = 0;
    for (const Skin &s : skins) {
        ok &= save(skinPicture(s, 16), dir, QStringLiteral("SKIN16%1").arg(index), files);
        ok &= save(skinPicture(s, 48), dir, QStringLiteral("SKIN48%1").arg(index), files);
        // File names are upper case, so DarkSide becomes skins/DARKSIDE.qss. Two skins whose names
        // differ only in case would overwrite each other.
        const QString rel = QStringLiteral("skins/%1.qss").arg(QString::fromLatin1(s.name).toUpper());
        QFile f(dir + u'/' + rel);
        // The && keeps write from running on a file that did not open. Even the platform skin has
        // a header comment, so zero bytes counts as a failure.
        ok &= f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(styleSheet(s).toUtf8()) > 0;
        files << rel;
        ++index;
    }
    // The image lists' icons come from the icon theme at build time (icons/catalogue.txt).
    const struct {
        const char *group;
        QColor colour;
    } navigator[] = {{"DBNAVNORMAL", QColor("#44546a")}, {"DBNAVHOT", QColor("#1e78d7")},
                     {"DBNAVDISABLED", QColor("#b8bec6")}};
    // Ten glyphs in three colours, named by group and number, from DBNAVNORMAL0 to DBNAVDISABLED9.
    for (const auto &state : navigator)
        for (int i = 0; i < 10; ++i)
            ok &= save(navigatorGlyph(i, state.colour), dir, QString::fromLatin1(state.group) + QString::number(i),
                       files);

    QFile qrc(dir + QStringLiteral("/Korvane.qrc"));
    ok &= qrc.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // Declared after the file, so it is destroyed first and flushes its buffer while the file is
    // still open.
    QTextStream out(&qrc);
    out << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/\">\n";
    // Sorted so that the list depends only on the names and not on the order of the loops above; a
    // new run with the same names gives the same file.
    files.sort();
    for (const QString &f : files)
        out << "  <file>" << f << "</file>\n";
    out << "</qresource>\n</RCC>\n";
    return ok ? 0 : 1;
}
