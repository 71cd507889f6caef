/*
 * Shows an optional ISO date as a form field and lets the user pick or clear it. Every change of
 * value goes through setValue, which refreshes the text and the clear button; picking and clearing
 * then emit changed, while a direct setValue does not. describe holds the wording and tone rules
 * and takes the day as an argument, so it depends on no clock. Painting calls it again with the
 * club's current date, so the days left are counted afresh at each repaint.
 */
#include "widgets/expiry_field.h"

#include <QPainter>
#include <QToolButton>

#include "core/club_time.h"
#include "core/formats.h"
#include "core/theme.h"
#include "widgets/icons.h"
#include "widgets/pressable.h"
#include "widgets/time_pickers.h"

namespace {
constexpr int kHeight = 54;
constexpr int kIcon = 20;
constexpr int kPad = 14;
constexpr int kClear = 32;

// The club's date, whatever the computer's zone.
QDate clubToday() { return clubClock(clockNow()).date(); }
} // namespace

QColor stockToneColor(StockTone tone)
{
    switch (tone) {
    case StockTone::Red: return Tl::red;
    case StockTone::Amber: return Tl::amber;
    case StockTone::Green: return Tl::green;
    case StockTone::White: return Tl::text;
    // Grey leaves the switch for the muted colour below, as would a value not listed here.
    case StockTone::Grey: break;
    }
    return Tl::muted;
}

ExpiryField::ExpiryField(std::optional<QString> value, QString note, QWidget *parent)
    : QAbstractButton(parent), _note(std::move(note)), _clear(new QToolButton(this))
{
    setAttribute(Qt::WA_Hover); // repaints on entering and leaving; paint asks underMouse()
    setObjectName(QStringLiteral("expiry"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Pressable::attach(this);
    _clear->setObjectName(QStringLiteral("expiryClear"));
    _clear->setToolTip(QStringLiteral("Убрать срок"));
    _clear->setIcon(kitIcon(QStringLiteral("close"), Tl::muted));
    _clear->setAutoRaise(true);
    _clear->setCursor(Qt::PointingHandCursor);
    connect(_clear, &QToolButton::clicked, this, [this] {
        setValue(std::nullopt);
        Q_EMIT changed(std::nullopt);
    });
    connect(this, &QAbstractButton::clicked, this, [this] { pick(); });
    // Comes last because setValue shows or hides _clear, which has to exist by then.
    setValue(std::move(value));
}

void ExpiryField::setValue(std::optional<QString> value)
{
    _value = std::move(value);
    const Shown shown = describe(_value, clubToday());
    setText(shown.text);
    _clear->setVisible(_value.has_value());
    update();
}

ExpiryField::Shown ExpiryField::describe(const std::optional<QString> &value, QDate today)
{
    // No value and text that doesn't parse as an ISO date both give an invalid QDate, and so read
    // as not set.
    const QDate date = value ? QDate::fromString(*value, Qt::ISODate) : QDate();
    if (!date.isValid())
        return {QStringLiteral("не указан"), StockTone::Grey};
    // Negative once the date has passed: yesterday gives -1 and is red, today gives 0 and is amber
    // as the last valid day. From there 7 days left is still amber and 8 is white.
    const qint64 left = today.daysTo(date);
    const QString head = QStringLiteral("до ") + date.toString(QStringLiteral("dd.MM.yyyy"));
    if (left < 0)
        return {head + QStringLiteral(" · истёк"), StockTone::Red};
    if (left == 0)
        return {head + QStringLiteral(" · сегодня последний день"), StockTone::Amber};
    return {head + QStringLiteral(" · осталось %1 дн.").arg(left), left <= 7 ? StockTone::Amber : StockTone::White};
}

QCoro::Task<> ExpiryField::pick()
{
    const QDate today = clubToday();
    QDate start = _value ? QDate::fromString(*_value, Qt::ISODate) : QDate();
    // With no usable date the picker opens 30 days ahead.
    if (!start.isValid())
        start = today.addDays(30);
    // A stored date outside the range starts the picker at the nearest end.
    start = clampDate(start, earliest(today), latest(today));
    // The lambda stores the date as yyyy-MM-dd, the form describe parses back, and sets the value
    // before emitting, so a listener that calls value() gets the new date.
    return pickDateInto(this, QStringLiteral("Годен до"), start, {earliest(today), latest(today)}, [this](QDate d) {
        const QString text = d.toString(QStringLiteral("yyyy-MM-dd"));
        setValue(text);
        Q_EMIT changed(text);
    });
}

QSize ExpiryField::sizeHint() const { return {280, kHeight}; }
QSize ExpiryField::minimumSizeHint() const { return {160, kHeight}; }

void ExpiryField::resizeEvent(QResizeEvent *)
{
    // At the hinted size of 280 by 54 the button sits at x = 240, y = 11, with 8 px left to its
    // right.
    _clear->setGeometry(width() - kClear - 8, (height() - kClear) / 2, kClear, kClear);
}

void ExpiryField::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1 px pen on whole pixels, so the border stays sharp and
    // isn't cut off at the edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(underMouse() || isDown() ? Tl::buttonHot : Tl::field);
    p.setPen(QPen(Tl::outline, 1));
    p.drawRoundedRect(box, Tl::radius, Tl::radius);
    paintKitIcon(p, QRectF(kPad, (height() - kIcon) / 2.0, kIcon, kIcon), QStringLiteral("event_available"), Tl::muted);
    const int left = kPad + kIcon + 12;
    // Both text lines end before the clear button when it shows. At width 280 they run from 46 to
    // 236, 4 px short of the button at 240; without it they reach 266.
    const int right = width() - (_clear->isVisible() ? kClear + 12 : kPad);
    QString label = QStringLiteral("Срок годности");
    if (!_note.isEmpty())
        label += QLatin1Char(' ') + _note;
    p.setFont(Tl::Text::caption.font());
    p.setPen(Tl::muted);
    // The two text rows sit at fixed offsets, 8 to 24 and 26 to 46, which fit because the size
    // policy holds the height at kHeight. A change to kHeight means moving them too.
    const QRect labelBox(left, 8, right - left, 16);
    p.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(p.font()).elidedText(label, Qt::ElideRight, labelBox.width()));
    const Shown shown = describe(_value, clubToday());
    p.setFont(Tl::Text::bodyStrong.font());
    p.setPen(stockToneColor(shown.tone));
    const QRect textBox(left, 26, right - left, 20);
    p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(p.font()).elidedText(shown.text, Qt::ElideRight, textBox.width()));
}
