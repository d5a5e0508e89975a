#include "kvComp.h"

#include "UiTools.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QShowEvent>
#include <QtMath>

namespace kvComp {
bool UseSystemStyle = false;

QStringList SplitLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(breaks);
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
} // namespace kvComp

namespace {
QFont tahoma(int points, bool bold = false)
{
    QFont f(QStringLiteral("Tahoma"), points);
    f.setBold(bold);
    return f;
}

// The number after the first five characters of a control's name ("KVRB_3" -> 3).
int nameIndex(const QString &name)
{
    return name.mid(5).toInt();
}
} // namespace

// ---------------------------------------------------------------- TPanelEx

TPanelEx::TPanelEx(QWidget *parent)
    : QWidget(parent), FHeader(QStringLiteral("Panel Ex")), FRemark(DefaultRemark()),
      FHeaderFont(tahoma(12, true)), FRemarkFont(DefaultRemarkFont())
{
    setAutoFillBackground(true);
    // The panel covers its parent's whole client area.
    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
}

QString TPanelEx::DefaultRemark()
{
    return QStringLiteral("Korvane Yazılım");
}

void TPanelEx::SetHeader(const QString &value)
{
    FHeader = value;
    update();
}

void TPanelEx::SetRemark(const QString &value)
{
    FRemark = value;
    update();
}

void TPanelEx::SetHeaderFont(const QFont &font)
{
    FHeaderFont = font;
    update();
}

void TPanelEx::SetRemarkFont(const QFont &font)
{
    FRemarkFont = font;
    update();
}

void TPanelEx::SetGlyph(const QPixmap &glyph)
{
    FGlyph = glyph.copy();
    update();
}

void TPanelEx::SetButtonPanelHeight(int value)
{
    FButtonPanelHeight = value;
    update();
}

bool TPanelEx::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

QColor TPanelEx::HeaderTextColor() const
{
    return kvComp::UseSystemStyle ? palette().color(QPalette::WindowText) : palette().color(QPalette::Highlight);
}

QColor TPanelEx::RemarkTextColor() const
{
    return palette().color(QPalette::WindowText);
}

void TPanelEx::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!FGlyph.isNull())
        p.drawPixmap(QRect(16, 16, 32, 32), FGlyph);
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(66, 32, width() - 16, 32);
    p.drawLine(0, height() - FButtonPanelHeight, width(), height() - FButtonPanelHeight);

    p.setFont(FHeaderFont);
    p.setPen(HeaderTextColor());
    p.drawText(QRect(66, 8, qMax(0, width() - 82), QFontMetrics(FHeaderFont).height()),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, FHeader);
    p.setFont(FRemarkFont);
    p.setPen(RemarkTextColor());
    p.drawText(remarkRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, ShownRemark());
}

namespace {
// The remark line starts at x 76 and ends where the header's separator does.
constexpr int kRemarkLeft = 76;
constexpr int kRemarkRightMargin = 16;
} // namespace

QFont TPanelEx::DefaultRemarkFont()
{
    return QFont(QStringLiteral("Arial"), 8);
}

QRect TPanelEx::remarkRect() const
{
    return QRect(kRemarkLeft, 35, qMax(0, width() - kRemarkLeft - kRemarkRightMargin),
                 QFontMetrics(FRemarkFont).height());
}

int TPanelEx::WidthForRemark(const QString &remark, const QFont &font)
{
    return kRemarkLeft + qCeil(QFontMetricsF(font).horizontalAdvance(remark)) + kRemarkRightMargin;
}

QString TPanelEx::ShownRemark() const
{
    return QFontMetrics(FRemarkFont).elidedText(FRemark, Qt::ElideRight, remarkRect().width());
}

// ------------------------------------------------------------ TTaskPanelEx

TTaskPanelEx::TTaskPanelEx(QWidget *parent) : TPanelEx(parent) {}

void TTaskPanelEx::SetContent(const QString &value)
{
    FContent = value;
    update();
}

void TTaskPanelEx::SetFooter(const QString &value)
{
    FFooter = value;
    update();
}

void TTaskPanelEx::SetVerify(const QString &value)
{
    FVerify = value;
    update();
}

void TTaskPanelEx::SetFooterGlyph(const QPixmap &glyph)
{
    FFooterBitmap = glyph.copy();
    update();
}

QFont TTaskPanelEx::ContentFont() const
{
    QFont f(HeaderFont().family(), 9);
    return f;
}

void TTaskPanelEx::paintEvent(QPaintEvent *event)
{
    TPanelEx::paintEvent(event);
    QPainter p(this);
    const QColor text = kvComp::UseSystemStyle ? palette().color(QPalette::WindowText)
                                               : palette().color(QPalette::Text);
    const QFont contentFont = ContentFont();
    const QFontMetrics fm(contentFont);
    p.setFont(contentFont);
    p.setPen(text);
    // One line per line of the content, spaced as the dialog measured them;
    // drawn as plain text, nothing in it is markup.
    int y = 55;
    for (const QString &line : kvComp::SplitLines(FContent)) {
        p.drawText(QRect(90, y, qMax(0, width() - 90), fm.height()),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextExpandTabs, line);
        y += fm.height() + 2;
    }
    p.setPen(palette().color(QPalette::Mid));
    if (!FFooter.isEmpty()) {
        p.drawLine(0, height() - 40, width(), height() - 40);
        p.setFont(RemarkFont());
        p.setPen(text);
        const int x = FFooterBitmap.width() > 0 ? 30 : 8;
        p.drawText(QRect(x, height() - 16, qMax(0, width() - x), QFontMetrics(RemarkFont()).height()),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, FFooter);
    }
    if (!FVerify.isEmpty()) {
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, height() - 100, width(), height() - 100);
    }
    if (FFooterBitmap.width() > 0)
        p.drawPixmap(QRect(QPoint(8, height() - 18), QPoint(24, height() - 2)), FFooterBitmap);
}

// ----------------------------------------------------------- TKVTaskDialog

TKVTaskDialog::TKVTaskDialog(QObject *parent) : QObject(parent) {}

TKVTaskDialog::~TKVTaskDialog()
{
    delete FForm.data();
}

int TKVTaskDialog::MeasureDialogWidth(int &runningHeight) const
{
    const QFontMetrics fm(tahoma(9));
    int width = 300;
    runningHeight = 90;
    for (const QString &line : kvComp::SplitLines(Content)) {
        const int w = fm.horizontalAdvance(line);
        if (w + 150 > width)
            width = w + 150;
        runningHeight += fm.height() + 2;
    }
    int buttons = 10;
    for (const QString &caption : kvComp::SplitLines(Buttons))
        buttons += qMax(fm.horizontalAdvance(caption) + 50, ButtonWidth);
    width = qMax(width, buttons);
    width = qMax(width, QFontMetrics(tahoma(12, true)).horizontalAdvance(Inst) + 106);
    width = qMax(width, fm.horizontalAdvance(Remark));
    // The remark is drawn in the panel's remark font from x 76, not from the
    // left edge: a window only as wide as the bare text cut its last letters.
    width = qMax(width, TPanelEx::WidthForRemark(Remark, TPanelEx::DefaultRemarkFont()));
    width = qMax(width, fm.horizontalAdvance(Verify));
    return qMax(width, 350);
}

int TKVTaskDialog::Execute()
{
    QWidget *owner = Owner ? Owner : Tools::ApplicationMainWindow();
    auto *form = new QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    FForm = form;
    form->setObjectName(QStringLiteral("KVTaskDialogForm"));
    form->setWindowTitle(QApplication::applicationDisplayName());
    form->setModal(true);

    int running = 0;
    int width = MeasureDialogWidth(running);

    FPanel = new TTaskPanelEx(form);
    FPanel->setObjectName(QStringLiteral("TASKPANELEX"));
    int buttonPanel = (!Footer.isEmpty() || FooterGlyph.width() > 0) ? 60 : 40;
    if (!Verify.isEmpty())
        buttonPanel += 40;
    FPanel->SetButtonPanelHeight(buttonPanel);
    FPanel->SetHeader(Inst);
    FPanel->SetRemark(Remark);
    FPanel->SetContent(Content);
    FPanel->SetFooter(Footer);
    FPanel->SetVerify(Verify);
    FPanel->SetGlyph(Glyph);
    FPanel->SetFooterGlyph(FooterGlyph);

    const QStringList radios = kvComp::SplitLines(Radios);
    for (int i = 0; i < radios.size(); ++i) {
        auto *rb = new QRadioButton(radios[i], FPanel);
        rb->setObjectName(QStringLiteral("KVRB_%1").arg(i));
        rb->setGeometry(90, running, ButtonWidth, 20);
        rb->setChecked(i == RadioValue);
        running += 25;
    }
    const QStringList boxes = kvComp::SplitLines(CheckBoxes);
    for (int i = 0; i < boxes.size(); ++i) {
        auto *cb = new QCheckBox(boxes[i], FPanel);
        cb->setObjectName(QStringLiteral("KVCB_%1").arg(i));
        cb->setGeometry(90, running, ButtonWidth, 20);
        cb->setChecked(CheckValue != -1 && i < 31 && (CheckValue & (1 << i)) != 0);
        running += 25;
    }

    int height = qMax(buttonPanel + running + 30, AddExtraHeight + 200);
    if (!Verify.isEmpty()) {
        // The verify box sits in the bottom area, above the buttons' row.
        running = height + 35;
        auto *vb = new QCheckBox(Verify, FPanel);
        vb->setObjectName(QStringLiteral("VERIFYCHECK"));
        vb->setChecked(false);
        vb->adjustSize();
        vb->move(10, running - 80);
        height = running;
    }
    form->setFixedSize(width, height);
    FPanel->setGeometry(form->rect());

    const QStringList captions = kvComp::SplitLines(Buttons);
    const QFontMetrics fm(tahoma(9));
    int right = width - 20;
    QPushButton *last = nullptr;
    for (int i = static_cast<int>(captions.size()) - 1; i >= 0; --i) {
        const int w = qMax(fm.horizontalAdvance(captions[i]) + 30, ButtonWidth);
        auto *button = new QPushButton(captions[i], FPanel);
        button->setObjectName(QStringLiteral("KVBUTTON_%1").arg(i));
        button->setProperty("tag", i);
        button->setAutoDefault(false);
        button->setGeometry(right - w, 0, w, 30);
        right -= w + 10;
        connect(button, &QPushButton::clicked, this, [this, i] { ButtonClick(i); });
        if (!last)
            last = button;
    }
    if (last) {
        last->setDefault(true);
        last->setFocus();
    }

    // Centred on the desktop.
    if (QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        form->move(screen->availableGeometry().center() - QPoint(width / 2, height / 2));

    ArrangeButtons();
    form->exec();
    delete form;
    FPanel = nullptr;
    return Tag;
}

void TKVTaskDialog::ArrangeButtons()
{
    const int top = FPanel->height() - FPanel->ButtonPanelHeight() + 7;
    int widest = 0;
    for (QWidget *child : FPanel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<QPushButton *>(child))
            child->move(child->x(), top);
        widest = qMax(widest, child->geometry().right() + 1);
    }
    // A control wider than the measured window widens it.
    if (widest + 20 > FForm->width()) {
        FForm->setFixedWidth(widest + 20);
        FPanel->setGeometry(FForm->rect());
    }
}

void TKVTaskDialog::ButtonClick(int index)
{
    Tag = index;
    VerifyChecked = false;
    RadioValue = -1;
    CheckValue = -1;
    CollectResults();
    FForm->done(QDialog::Accepted);
}

void TKVTaskDialog::CollectResults()
{
    for (QRadioButton *rb : FForm->findChildren<QRadioButton *>())
        if (rb->isChecked())
            RadioValue = nameIndex(rb->objectName());
    for (QCheckBox *cb : FForm->findChildren<QCheckBox *>()) {
        if (cb->objectName() == QLatin1String("VERIFYCHECK")) {
            VerifyChecked = cb->isChecked();
        } else if (cb->isChecked()) {
            const int bit = 1 << nameIndex(cb->objectName());
            CheckValue = CheckValue == -1 ? bit : (CheckValue | bit);
        }
    }
}
