#include "widgets/nav_badge.h"

#include <QHBoxLayout>
#include <QPainter>

#include "core/data/hall.h"
#include "core/data/nav_counts.h"
#include "core/data/orders.h"
#include "core/navigation.h"
#include "core/theme.h"
#include "widgets/icons.h"
#include "widgets/kit_paint.h"
#include "widgets/lounge_dots.h"
#include "widgets/small_views.h"

namespace {

// Pill geometry: 22 high, at least 24 wide, 7 inside each side; the glow
// needs room around it.
constexpr int kPillH = 22, kPillMinW = 24, kPillPad = 7, kGlow = 3;
const QColor &kPillBase = Tl::Badge::base;
const QColor &kInkRed = Tl::Badge::inkRed;
const QColor &kInkAmber = Tl::Badge::inkAmber;
const QColor &kInkBronze = Tl::Badge::inkBronze;
const QColor &kWrench = Tl::Badge::wrench;

QFont pillFont()
{
    QFont f = Tl::Text::badge.font();
    f.setPixelSize(12);
    f.setBold(true);
    return f;
}

QColor over(const QColor &top, qreal alpha, const QColor &base)
{
    return lerpColor(base, top, alpha);
}

// The section table's badge column for key; none for a key outside it (the
// phone's «Ещё»), asked without the warning a missing section deserves.
SectionBadge badgeOf(const QString &key) { return hasSection(key) ? sectionByKey(key).badge : SectionBadge{}; }

} // namespace

const QColor NavBadge::ordinary = Tl::deepBronze;
const QColor NavBadge::urgent = Tl::coral;
const QColor NavBadge::cleaning = Tl::amber;

// The breakdowns beside the hall item: a small wrench and their number.
class WrenchCount : public QWidget {
public:
    explicit WrenchCount(QWidget *parent) : QWidget(parent) {}
    void setCount(qint64 n)
    {
        if (n == _n)
            return;
        _n = n;
        updateGeometry();
        update();
    }
    QSize sizeHint() const override
    {
        return {14 + 3 + QFontMetrics(pillFont()).horizontalAdvance(QString::number(_n)), kPillH + 2 * kGlow};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const qreal mid = height() / 2.0;
        paintKitIcon(p, QRectF(0, mid - 7, 14, 14), QStringLiteral("build"), kWrench);
        p.setFont(pillFont());
        p.setPen(kWrench);
        p.drawText(QRectF(17, 0, width() - 17, height()), Qt::AlignVCenter | Qt::AlignLeft, QString::number(_n));
    }

private:
    qint64 _n = -1;
};

// ---- CountPill

CountPill::CountPill(const QColor &color, const QString &key, QWidget *parent) : QWidget(parent), _color(color)
{
    if (!key.isEmpty())
        setObjectName(key);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString CountPill::textFor(qint64 count)
{
    return count >= 100 ? QStringLiteral("99+") : QString::number(count);
}

QColor CountPill::ink(const QColor &pill)
{
    if (pill.rgb() == NavBadge::urgent.rgb() || pill.rgb() == Tl::red.rgb())
        return kInkRed;
    if (pill.rgb() == Tl::amber.rgb())
        return kInkAmber;
    return kInkBronze;
}

void CountPill::setCount(qint64 count)
{
    if (count == _count)
        return;
    const bool wider = textFor(count).size() != textFor(_count).size();
    _count = count;
    if (wider)
        updateGeometry();
    update();
}

void CountPill::setColor(const QColor &color)
{
    if (color == _color)
        return;
    _color = color;
    update();
}

QSize CountPill::sizeHint() const
{
    const int textWidth = QFontMetrics(pillFont()).horizontalAdvance(text());
    return {qMax(kPillMinW, textWidth + 2 * kPillPad) + 2 * kGlow, kPillH + 2 * kGlow};
}

void CountPill::paintEvent(QPaintEvent *)
{
    //   .-------.   glow of the colour at 35 %
    //  (   12    )  fill: colour at 22 % over near-black, edge at 70 %
    //   '-------'
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = QRectF(rect()).adjusted(kGlow, kGlow, -kGlow, -kGlow);
    const qreal r = pill.height() / 2;
    paintSoftRect(p, pill, r, Tl::alphaF(_color, 0.35), kGlow * 2);
    p.setPen(QPen(Tl::alphaF(_color, 0.7), 1));
    p.setBrush(over(_color, 0.22, kPillBase));
    p.drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), r, r);
    p.setFont(pillFont());
    p.setPen(ink(_color));
    p.drawText(pill, Qt::AlignCenter, text());
}

// ---- BadgeBox

BadgeBox::BadgeBox(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    apply();
}

void BadgeBox::setVisible(bool visible)
{
    _wanted = visible;
    apply();
}

void BadgeBox::setContent(bool content)
{
    if (content == _content)
        return;
    _content = content;
    apply();
}

void BadgeBox::apply()
{
    QWidget::setVisible(_wanted && _content && parentWidget());
}

bool BadgeBox::event(QEvent *e)
{
    const bool done = QWidget::event(e);
    if (e->type() == QEvent::ParentChange)
        apply();
    return done;
}

// ---- NavBadge

bool NavBadge::hasBadge(const QString &key) { return badgeOf(key).from != BadgeFrom::None; }

BadgeCount NavBadge::countFor(const QString &key)
{
    // Loading, failed without counts, or a key the answer lacks: 0.
    const SectionBadge badge = badgeOf(key);
    const NavCounts counts = navCountsProvider().valueOr({});
    switch (badge.from) {
    case BadgeFrom::None:
        break;
    case BadgeFrom::NavCounts:
        return {counts.of(badge.count), badge.urgent ? urgent : ordinary};
    case BadgeFrom::OpenOrders:
        return {openOrders(ordersProvider().value()), ordinary};
    case BadgeFrom::Hall: {
        // The wrench counts the breakdowns the hall lists, once the hall is
        // read: the light count is read at another moment and may lag.
        const auto &hall = hallProvider().value();
        return {hall ? hall->cleanCount : 0, cleaning, hall ? qint64(hall->issues.size()) : counts.issues};
    }
    case BadgeFrom::Lounge:
        // One pill where two do not fit (a phone tab): the open work.
        return {qint64(barTodo(ordersProvider().value()).size()), cleaning};
    }
    return {};
}

void NavBadge::watchFor(const QString &key, QObject *context, std::function<void()> onChange)
{
    const BadgeFrom from = badgeOf(key).from;
    if (from == BadgeFrom::None)
        return;
    if (from != BadgeFrom::Lounge)
        navCountsProvider().watch(context, onChange);
    if (from == BadgeFrom::OpenOrders || from == BadgeFrom::Lounge)
        ordersProvider().watch(context, onChange);
    if (from == BadgeFrom::Hall)
        hallProvider().watch(context, onChange);
}

NavBadge::NavBadge(const QString &sectionKey, QWidget *parent) : BadgeBox(parent), _key(sectionKey)
{
    auto *row = plainRow(this, 4);
    if (!hasBadge(sectionKey))
        return;
    if (badgeOf(sectionKey).from == BadgeFrom::Hall) {
        // The row carries the key; the amber pill has none of its own.
        setObjectName(QStringLiteral("navBadge_") + sectionKey);
        _wrench = new WrenchCount(this);
        row->addWidget(_wrench);
        _pill = new CountPill(cleaning, {}, this);
    } else {
        _pill = new CountPill(countFor(sectionKey).color, QStringLiteral("navBadge_") + sectionKey, this);
    }
    row->addWidget(_pill);
    watchFor(sectionKey, this, [this] { sync(); });
    sync();
}

void NavBadge::sync()
{
    const BadgeCount c = countFor(_key);
    if (_wrench) {
        _wrench->setCount(c.issues);
        _wrench->setVisible(c.issues >= 1);
    }
    _pill->setCount(c.count);
    _pill->setVisible(c.count >= 1);
    setContent(c.shown());
}

QWidget *sectionBadge(const QString &sectionKey, QWidget *parent)
{
    switch (badgeOf(sectionKey).from) {
    case BadgeFrom::None:
        return nullptr;
    case BadgeFrom::Lounge:
        return LoungeDots::live(parent);
    default:
        return new NavBadge(sectionKey, parent);
    }
}

// ---- AdminSumBadge

AdminSumBadge::AdminSumBadge(QWidget *parent) : BadgeBox(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    _pill = new CountPill(NavBadge::urgent, QStringLiteral("adminSum"), this);
    row->addWidget(_pill);
    auto sync = [this] {
        const NavCounts c = navCountsProvider().valueOr({});
        _pill->setCount(c.debts + c.redzone);
        setContent(_pill->count() >= 1);
    };
    navCountsProvider().watch(this, sync);
    sync();
}
