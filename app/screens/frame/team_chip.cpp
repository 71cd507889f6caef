/*
 * Keeps a clickable chip in step with the shift's team. sync() reads the shift and caches the
 * result in _asking and _columns; sizeHint() and paintEvent() work from these two alone and don't
 * touch the shift. The constructor runs sync() once and then again on changes the shift provider
 * reports. Sizing and painting repeat the same arithmetic with the same constants, fonts and
 * texts, so a change to one needs the same change in the other.
 */
#include "screens/frame/team_chip.h"

#include <QPainter>

#include "core/shift.h"
#include "core/theme.h"
#include "screens/frame/team_dialog.h"
#include "widgets/icons.h"

namespace {

constexpr int kPadX = 12, kPadY = 7;
constexpr int kRadius = 12;
constexpr int kColumnGap = 14;
constexpr int kIcon = 16;
const TextStyle kAsk = Tl::Text::note.withColor(Tl::amber);
const TextStyle kColumnLabel = TextStyle(10).withColor(Tl::muted);
const TextStyle kColumnValue = Tl::Text::note;
// The call to name the team: amber at 40 % around it.
const QColor kAskEdge = Tl::alphaF(Tl::amber, 0.4);

} // namespace

TeamChip::TeamChip(QWidget *parent) : QAbstractButton(parent)
{
    setAttribute(Qt::WA_Hover); // repaints on entering and leaving; paint asks underMouse()
    setObjectName(QStringLiteral("teamBtn"));
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] { showTeamDialog(this); });
    // Registered before the direct call below, which fills the chip without waiting for a first
    // change.
    shiftProvider().watch(this, [this] { sync(); });
    sync();
}

QString TeamChip::firstName(const QString &name)
{
    // Trimming comes first because a leading blank would otherwise be found at index 0 and give an
    // empty name. " Анна Петрова" becomes "Анна Петрова", the blank is at 4 and the result is
    // "Анна".
    const QString trimmed = name.trimmed();
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    return blank < 0 ? trimmed : trimmed.left(blank);
}

void TeamChip::sync()
{
    const ShiftState state = shiftController().state();
    // The rest still runs while the chip is hidden, so the cached columns don't keep an earlier
    // shift's names.
    setVisible(state.open());
    const ShiftTeam team = state.shift ? state.shift->team : ShiftTeam{};
    const auto name = [](const std::optional<TeamMember> &m) { return m ? firstName(m->name) : QString(); };
    const QString op = name(team.hallOperator), bar = name(team.bartender), clean = name(team.cleaner);
    // The cashier, the team's fourth place, is not counted: a shift with just a cashier named
    // still asks. A member with a blank name counts as nobody.
    _asking = op.isEmpty() && bar.isEmpty() && clean.isEmpty();
    const auto or_ = [](const QString &s) { return s.isEmpty() ? QStringLiteral("нет") : s; };
    _columns = {{QStringLiteral("Оператор"), or_(op)}, {QStringLiteral("Бармен"), or_(bar)},
                {QStringLiteral("Клинер"), or_(clean)}};
    setAccessibleName(_asking ? QStringLiteral("Указать, кто на смене") : QStringLiteral("Кто на смене"));
    // The width depends on the names, so the layout has to read sizeHint() again; a repaint alone
    // would keep the old width.
    updateGeometry();
    update();
}

QSize TeamChip::sizeHint() const
{
    if (_asking) {
        const QFontMetrics fm(kAsk.font());
        return {2 * kPadX + kIcon + 6 + fm.horizontalAdvance(QStringLiteral("Указать, кто на смене")),
                2 * kPadY + qMax(kIcon, fm.height())};
    }
    const QFontMetrics label(kColumnLabel.font()), value(kColumnValue.font());
    int w = 0;
    for (const auto &[l, v] : _columns)
        w += qMax(label.horizontalAdvance(l), value.horizontalAdvance(v));
    // Gaps stand between columns, one fewer than the columns. Widths of 50, 40 and 45 give 135 + 2
    // * 14 = 163, and 187 with the padding.
    w += kColumnGap * (int(_columns.size()) - 1);
    return {2 * kPadX + w, 2 * kPadY + label.height() + value.height()};
}

void TeamChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(_asking ? kAskEdge : Tl::outline, 1));
    p.setBrush(underMouse() ? Tl::chipHover : Tl::surface);
    // Half a pixel inwards puts the 1 px outline on whole pixels and keeps it inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    const QRect inner = rect().adjusted(kPadX, kPadY, -kPadX, -kPadY);
    if (_asking) {
        paintKitIcon(p, QRectF(inner.left(), inner.center().y() - kIcon / 2.0, kIcon, kIcon),
                     QStringLiteral("person_outline"), Tl::amber);
        p.setFont(kAsk.font());
        p.setPen(Tl::amber);
        p.drawText(inner.adjusted(kIcon + 6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Указать, кто на смене"));
        return;
    }
    const QFontMetrics label(kColumnLabel.font()), value(kColumnValue.font());
    int x = inner.left();
    for (const auto &[l, v] : _columns) {
        // The same column width as in sizeHint(); a different rule here would push the last column
        // past the padding.
        const int w = qMax(label.horizontalAdvance(l), value.horizontalAdvance(v));
        p.setFont(kColumnLabel.font());
        p.setPen(Tl::muted);
        p.drawText(QRect(x, inner.top(), w, label.height()), Qt::AlignLeft | Qt::AlignVCenter, l);
        p.setFont(kColumnValue.font());
        p.setPen(Tl::text);
        p.drawText(QRect(x, inner.top() + label.height(), w, value.height()), Qt::AlignLeft | Qt::AlignVCenter, v);
        x += w + kColumnGap;
    }
}
