/*
 * Shows groups of unpaid bills either as rows of a table or as standalone cards. RedGroupFacts::of
 * folds a group into sums, counts and its latest notice, and both looks take their texts and
 * colors from that result. The table's header, painted cells, "left" label and buttons share the
 * column edges from RedRow::edges, so they stay aligned at any width. Buttons and taps end in
 * RedActions, which is held weakly and gets the bills of the group. Groups given to the table must
 * not be empty, because its key is read from the first bill.
 */
#include "screens/redzone/red_views.h"

#include <cmath>

#include <QApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/formats.h"
#include "core/theme.h"
#include "screens/redzone/red_actions.h"
#include "widgets/btn.h"
#include "widgets/icons.h"
#include "widgets/drag_card.h"
#include "widgets/lazy_grid.h"
#include "widgets/text_style.h"
#include "widgets/wrap_layout.h"

namespace {

constexpr int kPillPadX = 9;
constexpr int kPillPadY = 3;
constexpr int kRowPadY = 12;
// Used both between buttons on a line and between wrapped lines, so placeButtons and
// heightForWidth have to use the same value.
constexpr int kButtonGap = 6;
constexpr int kRowButtonHeight = 32;
constexpr int kRowButtonPad = 10;

QString joinDot(const QStringList &parts)
{
    // Empty parts are dropped before joining, so a missing phone leaves no stray dot: an empty
    // phone and "счетов: 3" give just "счетов: 3".
    QStringList kept;
    for (const QString &p : parts)
        if (!p.isEmpty())
            kept << p;
    return kept.join(QStringLiteral(" · "));
}

QString pcText(const Debt &d) { return QStringLiteral("ПК #") + (d.pcId.isEmpty() ? QStringLiteral("—") : d.pcId); }

} // namespace

// ---- pill ----

Pill::Pill(const QString &text, const QColor &color, QWidget *parent) : QLabel(text, parent), _color(color)
{
    setTextFormat(Qt::PlainText);
    // Grows in height only to take wrapped lines (see heightForWidth).
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    // Without this flag layouts would not ask heightForWidth, and a pill squeezed below its text
    // width would have no room for its wrapped lines.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSizeF Pill::measure(const QString &text)
{
    // The padding is added on both sides: text 60 wide and 14 high gives a pill of 78 by 20.
    // RedRow uses this too, for pills it paints without creating widgets, so the font here must
    // stay the one paint() sets.
    const QFontMetricsF fm(Tl::Text::captionStrong.withWeight(QFont::Bold).font());
    return {fm.horizontalAdvance(text) + 2 * kPillPadX, fm.height() + 2 * kPillPadY};
}

// toSize() rounds to the nearest pixel and may cut a fraction off: 78.4 becomes 78. The extra
// pixel makes it 79, so the text fits on one line without being elided.
QSize Pill::sizeHint() const { return measure(text()).toSize() + QSize(1, 0); }

QSize Pill::minimumSizeHint() const
{
    // The longest word sets the narrowest width, so wrapping can happen between words. The bound
    // matters for a single word: 60.4 wide gives 61 + 18 + 1 = 80, but sizeHint() is 79, and a
    // minimum above the preferred size would make no sense.
    const QFontMetricsF fm(Tl::Text::captionStrong.withWeight(QFont::Bold).font());
    qreal word = 0;
    for (const QString &w : text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        word = qMax(word, fm.horizontalAdvance(w));
    return QSize(int(std::ceil(word)) + 2 * kPillPadX + 1, sizeHint().height()).boundedTo(sizeHint());
}

// The text's lines at this width: one line when it fits, else wrapped by words.
QRectF Pill::wrappedBox(qreal width) const
{
    // The height limit of 1e6 is there just to leave the line count free. The lower bound of 1
    // keeps the text area positive when the width is smaller than the padding. The result is as
    // wide as the wrapped text needs, which can be less than the width asked for.
    const QFontMetricsF fm(Tl::Text::captionStrong.withWeight(QFont::Bold).font());
    const QRectF r = fm.boundingRect(QRectF(0, 0, qMax<qreal>(1, width - 2 * kPillPadX), 1e6),
                                     Qt::AlignLeft | Qt::TextWordWrap, text());
    return {0, 0, r.width() + 2 * kPillPadX, r.height() + 2 * kPillPadY};
}

int Pill::heightForWidth(int width) const
{
    // paintEvent chooses between one line and wrapping by the same comparison with sizeHint(). If
    // the two conditions differed, the height given by the layout would not match what is drawn.
    if (width >= sizeHint().width())
        return sizeHint().height();
    return int(std::ceil(wrappedBox(width).height()));
}

void Pill::paint(QPainter &p, const QRectF &box, const QString &text, const QColor &color)
{
    // The painter is the caller's: RedRow goes on painting with it, so the font, pen, brush and
    // render hint are put back at the end. Text wider than the box is cut with an ellipsis here;
    // wrapping is done in paintEvent alone.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Tl::alpha(color, 31));
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    p.setFont(Tl::Text::captionStrong.withWeight(QFont::Bold).font());
    p.setPen(color);
    p.drawText(box.adjusted(kPillPadX, 0, -kPillPadX, 0), Qt::AlignCenter,
               QFontMetricsF(p.font()).elidedText(text, Qt::ElideRight, box.width() - 2 * kPillPadX));
    p.restore();
}

void Pill::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QSizeF s = measure(text());
    if (width() < sizeHint().width()) {
        // Too narrow for one line: a rounded box of wrapped lines.
        const QRectF box = wrappedBox(width());
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Tl::alpha(_color, 31));
        // The corner radius comes from the height of one line, not of the whole box, so a pill of
        // three lines keeps the same corners as a short one.
        p.drawRoundedRect(box, s.height() / 2, s.height() / 2);
        p.setFont(Tl::Text::captionStrong.withWeight(QFont::Bold).font());
        p.setPen(_color);
        p.drawText(box.adjusted(kPillPadX, kPillPadY, -kPillPadX, -kPillPadY), Qt::AlignLeft | Qt::TextWordWrap,
                   text());
        return;
    }
    // The box is no wider than the measured text and is centred in height, so a widget stretched
    // by its layout does not stretch the pill.
    paint(p, QRectF(0, (height() - s.height()) / 2, qMin<qreal>(width(), s.width()), s.height()), text(), _color);
}

// ---- row button ----

RowButton::RowButton(const QString &text, bool primary, std::function<void()> onClick, QWidget *parent)
    : QAbstractButton(parent), _primary(primary)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFont(Tl::Text::buttonCompact.font());
    // Makes Qt repaint the button when the pointer enters or leaves; the hot look in paintEvent
    // depends on that.
    setAttribute(Qt::WA_Hover);
    // The width is measured once from the text given here, so a later setText() would not update
    // _size. Text 50 wide gives 50 + 2 * 10 = 70.
    _size = {QFontMetrics(font()).horizontalAdvance(text) + 2 * kRowButtonPad, kRowButtonHeight};
    connect(this, &QAbstractButton::clicked, this, [onClick] {
        if (onClick)
            onClick();
    });
}


void RowButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel outline on pixel centres; otherwise its outer half
    // would fall outside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool hot = underMouse() || isDown();
    if (_primary) {
        // On hover or press the first color stop alone changes, so the far corner of the button
        // keeps its color.
        QLinearGradient fill(box.topLeft(), box.bottomRight());
        fill.setColorAt(0, hot ? Tl::bronze : Tl::deepBronze);
        fill.setColorAt(1, Tl::gradientEnd);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
    } else {
        p.setPen(hot ? Tl::bronze : Tl::outline);
        p.setBrush(hot ? Tl::pressHighlight : Qt::transparent);
    }
    p.drawRoundedRect(box, 9, 9);
    p.setPen(_primary ? Tl::white : Tl::soft);
    p.drawText(rect(), Qt::AlignCenter, text());
}

// ---- facts ----

RedGroupFacts RedGroupFacts::of(const QList<Debt> &group)
{
    RedGroupFacts f;
    // An empty group leaves the facts at their defaults; first() and last() below must not be
    // called on an empty list.
    if (group.isEmpty())
        return f;
    // The order of the list matters: the texts show first.at as the start of the debt and last.at
    // as its end, so the bills have to come in oldest first.
    f.first = group.first();
    f.last = group.last();
    f.n = int(group.size());
    for (const Debt &d : group) {
        // Takes the first phone that is not empty, so one bill without a phone does not hide a
        // number known from another.
        if (f.phone.isEmpty())
            f.phone = d.phone;
        f.lineCount += int(Red::linesOf(d).size());
        f.offCount += Red::offCount(d);
    }
    f.billSum = Red::amountOf(group);
    f.paidSum = Red::paidOf(group);
    f.left = Red::leftOf(group);
    // The notice state is that of the last bill alone. A group whose older bill was notified and
    // whose newest was not reads as not notified, and noticeCount does not add up the other bills'
    // notices.
    if (!f.last.notices.isEmpty())
        f.notice = f.last.notices.last();
    f.noticeCount = int(f.last.notices.size());
    return f;
}

QString RedGroupFacts::tableNotice() const
{
    // The short form for a narrow table column: how and when. cardNotice adds who sent it and how
    // often.
    if (!notice)
        return QStringLiteral("не уведомлён");
    return QStringLiteral("✓ ") + Red::noticeText(notice->how) + QStringLiteral(" · ") + Red::ddmm(notice->at);
}

QString RedGroupFacts::cardNotice() const
{
    if (!notice)
        return QStringLiteral("не уведомлён");
    QString out = QStringLiteral("✓ ") + Red::noticeText(notice->how) + QStringLiteral(" · ") + notice->by
                  + QStringLiteral(" · ") + Red::ddmm(notice->at);
    // One notice is already told by its date, so the count appears from the second on.
    if (noticeCount >= 2)
        out += QStringLiteral(" · напоминали ")
               + counted(noticeCount, QStringLiteral("раз"), QStringLiteral("раза"), QStringLiteral("раз"));
    return out;
}

QColor RedGroupFacts::noticeColor() const { return notice ? Tl::green : Tl::red; }

QString RedGroupFacts::cardLangame() const
{
    // Three cases: all lines written off, none, or a part. With 2 of 5 lines off neither check
    // holds and the text ends in "списано 2 из 5".
    if (allOff())
        return QStringLiteral("✓ списано в Langame");
    if (offCount == 0)
        return QStringLiteral("в Langame не списано");
    return QStringLiteral("Langame: списано ") + QString::number(offCount) + QStringLiteral(" из ")
           + QString::number(lineCount);
}

QColor RedGroupFacts::cardLangameColor() const
{
    // Follows the same three cases in the same order as cardLangame, so a change to one has to be
    // made in the other.
    if (allOff())
        return Tl::green;
    return offCount == 0 ? Tl::muted : Tl::amber;
}

QString RedGroupFacts::notifyLabel() const
{
    return notice ? QStringLiteral("Напомнить") : QStringLiteral("Уведомить");
}

// ---- table row ----

RedRow::RedRow(const QList<Debt> &group, RedActions *actions, QWidget *parent)
    : QWidget(parent), _group(group), _f(RedGroupFacts::of(group)), _actions(actions)
{
    // Names are built from the first bill's id, and GroupCard uses the same prefixes, so a lookup
    // by name works in either look. Renaming one means renaming both.
    setObjectName(QStringLiteral("red_") + _f.first.id);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The handlers hold a weak pointer and their own copy of the bills, so a click after the
    // actions object is destroyed does nothing.
    const QPointer<RedActions> acts(actions);
    const QList<Debt> g = group;
    auto *pay = new RowButton(QStringLiteral("Оплатить"), true, [acts, g] { if (acts) acts->pay(g); }, this);
    pay->setObjectName(QStringLiteral("redPay_") + _f.first.id);
    auto *notify = new RowButton(_f.notifyLabel(), false, [acts, g] { if (acts) acts->notify(g); }, this);
    notify->setObjectName(QStringLiteral("redNotify_") + _f.first.id);
    // Without an emoji font the gift would be an empty square: words then.
    auto *gift = new RowButton(emojiOr(Tl::Text::buttonCompact.font(), QStringLiteral("🎁"), QStringLiteral("Угостил")),
                               false, [acts, g] { if (acts) acts->treat(g); }, this);
    gift->setObjectName(QStringLiteral("rzTreat_") + _f.first.id);
    gift->setToolTip(QStringLiteral("Угостил — простить долг"));
    gift->setAccessibleName(QStringLiteral("Угостил"));
    // The order here is the order on screen from left to right; placeButtons goes through it
    // backwards.
    _buttons = {pay, notify, gift};
    // The sum left is a real label and not painted text like the other columns, so it has to be
    // positioned in resizeEvent.
    _left = new QLabel(money(_f.left), this);
    _left->setObjectName(QStringLiteral("redLeft_") + _f.first.id);
    _left->setTextFormat(Qt::PlainText);
    _left->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextStyle(_left, Tl::Text::bodyBold.withColor(Tl::red));
}

QList<qreal> RedRow::edges(qreal width)
{
    // Gives one edge more than there are weights, and column n lies between edges n - 1 and n. The
    // callers index up to 9, so there must be nine weights. With an inner width of 900 and weights
    // totalling 18, a weight of 2 makes a column of 100.
    int total = 0;
    for (int w : weights)
        total += w;
    // A widget narrower than its two paddings gets zero inner width, so the edges all fall on padX
    // instead of running backwards.
    const qreal inner = qMax<qreal>(0, width - 2 * padX);
    QList<qreal> out{qreal(padX)};
    qreal x = padX;
    for (int w : weights) {
        x += inner * w / total;
        out << x;
    }
    return out;
}

QPair<QString, QString> RedRow::cell(int column) const
{
    // Columns count from 1, and the pair is the title and the line below it. Columns 1 to 3 alone
    // can have a second line; the buttons' column falls to the default and has no text.
    const bool one = _f.n == 1;
    switch (column) {
    case 1:
        return {Red::namesOf(_group),
                joinDot({_f.phone, one ? QString() : QStringLiteral("счетов: ") + QString::number(_f.n)})};
    case 2:
        return {Red::ddmm(_f.first.at),
                one ? _f.first.by : QStringLiteral("последний ") + Red::ddmm(_f.last.at)};
    case 3:
        // Bills of one group may come from different places, so a group shows how many there are
        // and the source is named for a single bill alone.
        if (!one)
            return {counted(_f.n, QStringLiteral("раз"), QStringLiteral("раза"), QStringLiteral("раз")),
                    QStringLiteral("по датам →")};
        if (_f.first.fromTab())
            return {pcText(_f.first), QStringLiteral("открытый счёт")};
        return {QStringLiteral("Вручную"), QString()};
    case 4:
        return {money(_f.billSum), QString()};
    case 5:
        return {money(_f.paidSum), QString()};
    case 6:
        return {money(_f.left), QString()};
    case 7:
        return {_f.tableNotice(), QString()};
    case 8:
        return {_f.allOff() ? QStringLiteral("✓ списано")
                            : QStringLiteral("списано ") + QString::number(_f.offCount) + QStringLiteral(" из ")
                                  + QString::number(_f.lineCount),
                QString()};
    default:
        return {};
    }
}

int RedRow::placeButtons(int width, bool apply)
{
    // Returns the number of button lines, and moves the buttons only when apply is set, so
    // heightForWidth can try a width without side effects. Example: a column offering 200 and
    // widths of 90, 100 and 40. The last takes 40 plus a gap of 6, leaving 154; the middle one
    // leaves 48; the first does not fit and starts a second line, so the result is 2.
    const QList<qreal> x = edges(width);
    const int right = int(x[9]);
    const int left = int(x[8]) + 4;
    int lineRight = right;
    int line = 0;
    const int h = _buttons.first()->sizeHint().height();
    const int rowH = qMax(h, 0);
    int placedInLine = 0;
    // Right-aligned, last button rightmost; a button that does not fit wraps to
    // the next line.
    for (int i = int(_buttons.size()) - 1; i >= 0; --i) {
        RowButton *b = _buttons[i];
        const int w = b->sizeHint().width();
        // The first button on a line is placed even when it is wider than the column. Without that
        // check it would open a new line and leave an empty one above it.
        if (placedInLine > 0 && lineRight - w < left) {
            ++line;
            lineRight = right;
            placedInLine = 0;
        }
        if (apply)
            b->setGeometry(lineRight - w, kRowPadY + line * (rowH + kButtonGap), w, h);
        lineRight -= w + kButtonGap;
        ++placedInLine;
    }
    return line + 1;
}

int RedRow::heightForWidth(int width) const
{
    // The cast is needed because placeButtons is not const; with apply false it changes no
    // geometry.
    const int lines = const_cast<RedRow *>(this)->placeButtons(width, false);
    const int buttons = lines * _buttons.first()->sizeHint().height() + (lines - 1) * kButtonGap;
    // The title over the subtitle; the fonts never change while the app runs.
    static const int text = QFontMetrics(Tl::Text::body.font()).height()
                            + QFontMetrics(Tl::Text::note.font()).height() + Tl::Gap::subtitle;
    // The taller of the buttons and the two text lines decides. Two lines of buttons 32 high take
    // 2 * 32 + 6 = 70, and with the padding of 12 above and below the row is 94 high, provided the
    // text needs no more than 70.
    return qMax(buttons, text) + 2 * kRowPadY;
}

// The width of 1000 is a nominal one to get a height from; the real height follows from
// heightForWidth once the width is known.
QSize RedRow::sizeHint() const { return {1000, heightForWidth(1000)}; }

void RedRow::resizeEvent(QResizeEvent *)
{
    // Has to run on each resize, as the columns move with the width and the buttons may wrap
    // differently.
    placeButtons(width(), true);
    const QList<qreal> x = edges(width());
    // Column 6, with the same 8 pixels kept free on the right as in the painted cells and the
    // header, so the sums line up under their title.
    _left->setGeometry(QRectF(x[5], 0, x[6] - x[5] - 8, height()).toRect());
}

void RedRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (underMouse())
        p.fillRect(rect(), Tl::pressHighlight);
    p.setPen(Tl::outline);
    p.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
    const QList<qreal> x = edges(width());
    const QFont titleFont = Tl::Text::body.font();
    const QFont subFont = Tl::Text::note.font();
    const QFontMetricsF tm(titleFont), sm(subFont);
    const qreal titleY = kRowPadY;
    // col counts from 1 as in cell(), so its box starts at edge col - 1. The text is cut with an
    // ellipsis to the column less 8 pixels, so a long name cannot run into the next column.
    const auto textAt = [&](int col, const QString &text, const QFont &font, const QColor &color, qreal y,
                            bool rightAligned) {
        const QRectF box(x[col - 1], y, x[col] - x[col - 1] - 8, QFontMetricsF(font).height());
        p.setFont(font);
        p.setPen(color);
        p.drawText(box, (rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                   QFontMetricsF(font).elidedText(text, Qt::ElideRight, box.width()));
    };
    // These columns start at the top padding to leave room for the second line; the ones after
    // them have a single line and are centred in the row's height.
    for (int col : {1, 2, 3}) {
        const auto [title, sub] = cell(col);
        textAt(col, title, col == 1 ? Tl::Text::bodyStrong.font() : titleFont, Tl::text, titleY, false);
        if (!sub.isEmpty())
            textAt(col, sub, subFont, Tl::muted, titleY + tm.height() + Tl::Gap::subtitle, false);
    }
    const qreal midY = (height() - tm.height()) / 2;
    textAt(4, cell(4).first, titleFont, Tl::text, midY, true);
    textAt(5, cell(5).first, titleFont, Tl::muted, midY, true);
    // Column 6 is the "left" label.
    const QString notice = cell(7).first;
    const QSizeF ns = Pill::measure(notice);
    // Painted straight into the row, without Pill widgets. The width is capped by the column, and
    // Pill::paint then shortens the text to fit.
    Pill::paint(p, QRectF(x[6], (height() - ns.height()) / 2, qMin(ns.width(), x[7] - x[6] - 8), ns.height()), notice,
                _f.noticeColor());
    const QString lg = cell(8).first;
    // A pill marks just the finished state; a partial or missing write-off stays plain muted text.
    if (_f.allOff()) {
        const QSizeF ls = Pill::measure(lg);
        Pill::paint(p, QRectF(x[7], (height() - ls.height()) / 2, qMin(ls.width(), x[8] - x[7] - 8), ls.height()), lg,
                    Tl::green);
    } else {
        textAt(8, lg, subFont, Tl::muted, (height() - sm.height()) / 2, false);
    }
}

// Press, move and release together decide what counts as a tap. Each handler ignores the event
// after reading it, so that it goes on to the parent; accepting it would keep the surrounding
// DragCard from seeing the start of a drag.
void RedRow::mousePressEvent(QMouseEvent *event)
{
    // The card around takes the press too: a move starts its drag.
    if (event->button() == Qt::LeftButton) {
        _pressed = true;
        _pressAt = event->position().toPoint();
    }
    event->ignore();
}

void RedRow::mouseMoveEvent(QMouseEvent *event)
{
    // Once the pointer has gone the drag distance from the press, the tap is off for good, even if
    // the pointer comes back before the release.
    if (_pressed && (event->position().toPoint() - _pressAt).manhattanLength() >= QApplication::startDragDistance())
        _pressed = false;
    event->ignore();
}

void RedRow::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the row or with another button does not count as a tap.
    const bool tapped = _pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared before tap() runs, so the press is already finished when the action starts.
    _pressed = false;
    if (tapped)
        tap();
    event->ignore();
}

void RedRow::tap()
{
    if (!_actions)
        return;
    // Several bills open the group's view, a single one goes straight to its detail. The last
    // button of GroupCard makes the same choice.
    if (_f.n > 1)
        _actions->group(_group);
    else
        _actions->detail(_f.first);
}

// ---- header ----

RedHead::RedHead(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("redHead"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void RedHead::paintEvent(QPaintEvent *)
{
    // One label for each column of RedRow::edges, in the same order; the empty last one stands
    // over the buttons.
    static const char *const labels[9] = {"Клиент", "С какого дня", "Откуда", "Счёт", "Оплачено",
                                          "Осталось", "Уведомлён", "Langame", ""};
    QPainter p(this);
    p.setFont(Tl::Text::noteStrong.font());
    p.setPen(Tl::muted);
    const QList<qreal> x = RedRow::edges(width());
    for (int i = 0; i < 9; ++i) {
        // The index counts from 0 here, so 3 to 5 are columns 4 to 6, the sums that RedRow aligns
        // to the right.
        const bool right = i >= 3 && i <= 5;
        p.drawText(QRectF(x[i], 0, x[i + 1] - x[i] - 8, height()), (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                   QString::fromUtf8(labels[i]));
    }
}

// ---- table ----

RedTable::RedTable(const QList<QList<Debt>> &groups, RedActions *actions, QWidget *parent)
    : TlCard(nullptr, parent), _actions(actions), _list(new LazyGrid(1, 0, 0))
{
    setObjectName(QStringLiteral("redTable"));
    setPadding(QMargins(0, 4, 0, 4));
    // No spacing, so the rows touch the header and each other; the line between them is drawn by
    // the row at its top edge.
    body()->setSpacing(0);
    body()->addWidget(new RedHead);
    _list->setObjectName(QStringLiteral("redRows"));
    setGroups(groups);
    body()->addWidget(_list);
}

void RedTable::setGroups(const QList<QList<Debt>> &groups)
{
    // Stored before setCards, because the builder reads _groups by index when a card is made,
    // which for a lazy grid can be after this call returns.
    _groups = groups;
    _list->setCards(count(), [this](int i) -> QWidget * {
        const QList<Debt> &g = _groups.at(i);
        // The group's key goes into the drag card and its object name, whereas the row inside is
        // named by its first bill's id. An empty group has no first bill and must not get here.
        const QString key = g.first().group;
        auto *drag = new DragCard(key, new RedRow(g, _actions));
        drag->setObjectName(QStringLiteral("drag_") + key);
        connect(drag, &DragCard::moved, this, &RedTable::moved);
        return drag;
    });
}

QList<RedRow *> RedTable::rows() const
{
    // Returns just the rows made so far, so a row further down is missing until makeUpTo has
    // reached it. The static_cast relies on setGroups putting a RedRow into each DragCard.
    QList<RedRow *> out;
    for (int i = 0; i < _list->made(); ++i)
        if (auto *drag = qobject_cast<DragCard *>(_list->card(i)))
            out << static_cast<RedRow *>(drag->card());
    return out;
}

void RedTable::makeUpTo(int index)
{
    _list->makeUpTo(index);
}

// ---- card ----

QString GroupCard::subline(const RedGroupFacts &f)
{
    QString more;
    // A single bill tells its day, its source and who entered it; several tell their count and the
    // span from the first to the last day. joinDot then leaves the phone out when there is none.
    if (f.n == 1) {
        more = Red::ddmm(f.first.at) + QStringLiteral(" · ")
               + (f.first.fromTab() ? pcText(f.first) + QStringLiteral(" · открытый счёт")
                                                         : QStringLiteral("вручную"))
               + QStringLiteral(" · ") + f.first.by;
    } else {
        more = QStringLiteral("счетов: ") + QString::number(f.n) + QStringLiteral(" · с ") + Red::ddmm(f.first.at)
               + QStringLiteral(" по ") + Red::ddmm(f.last.at);
    }
    return joinDot({f.phone, more});
}

GroupCard::GroupCard(const QList<Debt> &group, RedActions *actions, QWidget *parent) : TlCard(nullptr, parent)
{
    // The facts live only until the constructor ends, so the card does not follow later changes of
    // the bills; new data needs a new card.
    const RedGroupFacts f = RedGroupFacts::of(group);
    setObjectName(QStringLiteral("red_") + f.first.id);
    body()->setSpacing(Tl::Gap::line);

    auto *top = new QHBoxLayout;
    top->setSpacing(Tl::Gap::line);
    auto *who = new QVBoxLayout;
    who->setSpacing(Tl::Gap::subtitle);
    who->addWidget(textLabel(Red::namesOf(group), Tl::Text::lead, {.wrap = true}));
    auto *sub = textLabel(subline(f), Tl::Text::mutedNote, {.wrap = true});
    sub->setObjectName(QStringLiteral("redSub_") + f.first.id);
    who->addWidget(sub);
    // The stretch gives spare width to the name, which wraps, while the sums on the right keep the
    // width they need.
    top->addLayout(who, 1);
    auto *sums = new QVBoxLayout;
    sums->setSpacing(Tl::Gap::subtitle);
    auto *left = textLabel(money(f.left), Tl::Text::figureNarrow.withColor(Tl::red));
    left->setObjectName(QStringLiteral("redLeft_") + f.first.id);
    left->setAlignment(Qt::AlignRight);
    sums->addWidget(left, 0, Qt::AlignRight);
    // Before a first payment this line would add nothing but a zero, so it is left out.
    if (f.paidSum > 0) {
        auto *of = textLabel(QStringLiteral("из ") + money(f.billSum) + QStringLiteral(" · оплачено ") + money(f.paidSum),
                             Tl::Text::mutedNote);
        of->setObjectName(QStringLiteral("redOf_") + f.first.id);
        sums->addWidget(of, 0, Qt::AlignRight);
    }
    sums->addStretch();
    top->addLayout(sums);
    body()->addLayout(top);

    // The comment belongs to one bill, so a group does not show any; its bills are reached through
    // "По датам".
    if (f.n == 1 && !f.first.comment.isEmpty()) {
        QString text = f.first.comment;
        if (!f.first.promise.isEmpty())
            text += QStringLiteral(" · обещал: ") + f.first.promise;
        auto *comment = textLabel(text, Tl::Text::label.withColor(Tl::soft), {.wrap = true});
        comment->setObjectName(QStringLiteral("redComment_") + f.first.id);
        body()->addWidget(comment);
    }

    // Wraps the pills onto a further line when the card is too narrow for both side by side.
    auto *pills = new WrapLayout(Tl::Gap::item, Tl::Gap::item);
    auto *notice = new Pill(f.cardNotice(), f.noticeColor());
    notice->setObjectName(QStringLiteral("redNotice_") + f.first.id);
    auto *lg = new Pill(f.cardLangame(), f.cardLangameColor());
    lg->setObjectName(QStringLiteral("redLg_") + f.first.id);
    pills->addWidget(notice);
    pills->addWidget(lg);
    auto *pillsBox = new QWidget;
    pillsBox->setLayout(pills);
    body()->addWidget(pillsBox);

    const QPointer<RedActions> acts(actions);
    const QList<Debt> g = group;
    // Copied out because f is a local: the handler of the last button runs long after the
    // constructor has returned.
    const Debt firstBill = f.first;
    BtnLook filled;
    filled.primary = true;
    auto *pay = new Btn(f.n == 1 ? QStringLiteral("Оплатить") : QStringLiteral("Оплатить всё"),
                        [acts, g] { if (acts) acts->pay(g); }, filled);
    pay->setObjectName(QStringLiteral("redPay_") + f.first.id);
    auto *notify = new Btn(f.notifyLabel(), [acts, g] { if (acts) acts->notify(g); });
    notify->setObjectName(QStringLiteral("redNotify_") + f.first.id);
    auto *gift = new Btn(emojiOr(Tl::Text::button.font(), QStringLiteral("🎁 Угостил"), QStringLiteral("Угостил")),
                         [acts, g] { if (acts) acts->treat(g); });
    gift->setObjectName(QStringLiteral("rzTreat_") + f.first.id);
    const bool one = f.n == 1;
    // The label and the action hang on the same flag, so "Подробно" opens the bill and "По датам"
    // opens the group.
    auto *more = new Btn(one ? QStringLiteral("Подробно") : QStringLiteral("По датам"), [acts, g, firstBill, one] {
        if (!acts)
            return;
        if (one)
            acts->detail(firstBill);
        else
            acts->group(g);
    });
    more->setObjectName(QStringLiteral("redMore_") + f.first.id);
    auto *buttons = new WrapLayout(Tl::Gap::item, Tl::Gap::item);
    // This order is the order on screen, and the buttons wrap as the pills do.
    for (Btn *b : {pay, notify, gift, more})
        buttons->addWidget(b);
    auto *buttonsBox = new QWidget;
    buttonsBox->setLayout(buttons);
    body()->addWidget(buttonsBox);
}
