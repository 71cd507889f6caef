/*
 * Builds the brand row, labels, button and field style of the sign-in pages, plus two PIN texts.
 * The label and button helpers return a new widget without a parent, for the caller to place. Two
 * widgets paint themselves: WordMark draws a word in two colours, and SpacedLabel lays its text
 * out in a QTextDocument to get a line height QLabel doesn't offer. SpacedLabel measures and
 * paints through the same fill(), so the height it asks for fits what it draws.
 */
#include "screens/signin/signin_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtMath>

#include "core/theme.h"
#include "widgets/btn.h"
#include "widgets/kit_paint.h"
#include "widgets/tl_mark.h"
#include "widgets/text_style.h"

WordMark::WordMark(int pixelSize, QWidget *parent) : QWidget(parent), _size(pixelSize)
{
    setAccessibleName(QStringLiteral("Tillora"));
}

QFont WordMark::font(int pixelSize)
{
    return Tl::Text::wordMark.withSize(pixelSize).font();
}

void WordMark::paint(QPainter &p, const QPointF &origin, int pixelSize)
{
    p.setFont(font(pixelSize));
    const QString first = QStringLiteral("Till");
    p.setPen(Tl::text);
    p.drawText(origin, first);
    p.setPen(Tl::markMid);
    // The second part starts where the first ends: its x is the advance width of "Till" in the
    // font set on the painter above.
    p.drawText(origin + QPointF(QFontMetrics(p.font()).horizontalAdvance(first), 0), QStringLiteral("ora"));
}

QSize WordMark::sizeHint() const
{
    const QFontMetrics fm(font(_size));
    return {fm.horizontalAdvance(QStringLiteral("Tillora")) + 2, fm.height()};
}

void WordMark::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFontMetrics fm(font(_size));
    // paint() takes a baseline, so the ascent is added to the centred top: a widget 40 high with a
    // font height of 30 and an ascent of 24 gets 5 + 24 = 29.
    paint(p, QPointF(0, (height() - fm.height()) / 2 + fm.ascent()), _size);
}

Btn *signinOutlined(const QString &label, const QString &key, std::function<void()> onPressed, const QString &icon)
{
    BtnLook look;
    look.icon = icon;
    auto *b = new Btn(label, std::move(onPressed), look);
    b->setObjectName(key);
    b->setFont(Tl::Text::labelMedium.font());
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return b;
}

void styleSigninField(QLineEdit *field)
{
    field->setMinimumHeight(Tl::signinFieldHeight);
    field->setFont(Tl::Text::input.font());
    field->setStyleSheet(QStringLiteral("QLineEdit{background:%1;border:1px solid %2;border-radius:8px;padding:0 12px;color:%3;}"
                                        "QLineEdit:focus{border:1px solid %4;}")
                             .arg(Tl::css(Tl::signinFieldFill), Tl::css(Tl::signinFieldBorder), Tl::css(Tl::text),
                                  Tl::css(Tl::signinFieldFocus)));
    QPalette pal = field->palette();
    pal.setColor(QPalette::PlaceholderText, Tl::signinHint);
    field->setPalette(pal);
}

QLabel *signinLabel(const QString &text, const TextStyle &style, Qt::Alignment align)
{
    auto *l = new QLabel(text);
    l->setWordWrap(true);
    l->setAlignment(align);
    setTextStyle(l, style);
    return l;
}

QLabel *signinLabel(const QString &text, qreal size, QFont::Weight weight, const QColor &color, Qt::Alignment align)
{
    return signinLabel(text, TextStyle{size, weight, color}, align);
}

SpacedLabel::SpacedLabel(const QString &text, qreal lineHeight, QWidget *parent)
    : QLabel(text, parent), _lineHeight(lineHeight)
{
    // Markup characters in the text show as typed, which matches the setPlainText() call in
    // fill().
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

void SpacedLabel::fill(QTextDocument &doc, qreal width) const
{
    doc.setDefaultFont(font());
    doc.setDocumentMargin(0);
    doc.setPlainText(text());
    QTextBlockFormat lines;
    // Exact pixels: a proportional height would count from the font's own
    // line spacing, not from its size.
    const qreal size = font().pixelSize() > 0 ? font().pixelSize() : font().pointSizeF() * 96.0 / 72.0;
    lines.setLineHeight(size * _lineHeight, QTextBlockFormat::FixedHeight);
    lines.setAlignment(alignment() & Qt::AlignHorizontal_Mask);
    QTextCursor all(&doc);
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(lines);
    doc.setTextWidth(width);
}

int SpacedLabel::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    QTextDocument doc;
    // Held at 1 when the margins use up the width: QTextDocument takes a text width of -1 as no
    // limit and would not wrap at all.
    fill(doc, qMax(1, width - m.left() - m.right()));
    return qCeil(doc.size().height()) + m.top() + m.bottom();
}

QSize SpacedLabel::sizeHint() const
{
    return {320, heightForWidth(320)};
}

QSize SpacedLabel::minimumSizeHint() const
{
    return {120, heightForWidth(120)};
}

// Calls the frame's painting and not QLabel's, which would draw the words a second time with the
// usual line spacing.
void SpacedLabel::paintEvent(QPaintEvent *e)
{
    QFrame::paintEvent(e); // a style sheet's box, if any
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRect inner = contentsRect();
    QTextDocument doc;
    fill(doc, inner.width());
    p.translate(inner.topLeft());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    // A document layout draws in the palette's Text colour, while a label keeps its colour in
    // WindowText, so that one is copied over.
    context.palette.setColor(QPalette::Text, palette().color(QPalette::WindowText));
    doc.documentLayout()->draw(&p, context);
}

QLabel *signinSpacedLabel(const QString &text, const TextStyle &style, qreal lineHeight, Qt::Alignment align)
{
    auto *l = new SpacedLabel(text, lineHeight);
    l->setAlignment(align);
    setTextStyle(l, style);
    return l;
}

QLabel *signinSpacedLabel(const QString &text, qreal size, QFont::Weight weight, const QColor &color, qreal lineHeight,
                          Qt::Alignment align)
{
    return signinSpacedLabel(text, TextStyle{size, weight, color}, lineHeight, align);
}

// Stretches on both sides hold the pair in the middle; the trailing one alone keeps it at the
// left.
QHBoxLayout *brandRow(bool centred)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(Tl::Gap::head);
    if (centred)
        row->addStretch();
    row->addWidget(new TlMark(36));
    row->addWidget(new WordMark(qRound(Tl::Text::wordMark.size)));
    row->addStretch();
    return row;
}

QString pinWhoseText(const QString &name) { return QStringLiteral("PIN-код — ") + name; }

QString wrongPinText(const QString &refusal, const QString &name)
{
    return refusal + QStringLiteral(" — вход как ") + name + QStringLiteral(". Не вы? «Это не я»");
}
