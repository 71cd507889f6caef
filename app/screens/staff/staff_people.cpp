/*
 * Lists the club's employees under counters and filters, as painted table rows in a wide window
 * and as cards in a narrow one. staffProvider() feeds build() first and setData() afterwards;
 * setData() stores the whole list, refreshes the counters and calls rebuildList(), which a change
 * of query, role, archive or width calls too. rebuildList() throws the shown entries away and
 * makes new ones from shown(). Rows work out their pills and lock text once, when constructed,
 * from the club's clock, so those texts change only when the list is rebuilt. A click on an entry
 * ends in the _open callback with that employee.
 */
#include "screens/staff/staff_people.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QtMath>

#include "core/club_time.h"
#include "core/formats.h"
#include "core/session.h"
#include "core/theme.h"
#include "widgets/async_view.h"
#include "widgets/avatar.h"
#include "widgets/btn.h"
#include "widgets/clear_layout.h"
#include "widgets/form_fields.h"
#include "widgets/icons.h"
#include "widgets/kit_paint.h"
#include "widgets/lazy_grid.h"
#include "widgets/page_blocks.h"
#include "widgets/page_tabs.h"
#include "widgets/responsive.h"
#include "widgets/small_views.h"
#include "widgets/tiles.h"
#include "widgets/tl_card.h"

namespace {

constexpr int kPad = 16;
constexpr int kProfileWidth = 104;
// Taken off the right of each cell, so an elided text or a pill stops short of the next column.
constexpr int kCellGap = 10;
constexpr int kTableAvatar = 34;
constexpr int kCardAvatar = 42;
constexpr int kPillHeight = 20;
constexpr int kPillPad = 8;
constexpr int kHeadHeight = 36;
constexpr int kMinRowWidth = 280;

QDateTime nowClub() { return clubClock(clockNow()); }

// Keeps what stands before the first space: "14.12 09:30" gives "14.12".
QString dayOf(const QDateTime &t) { return ddmmHhmm(t).section(QLatin1Char(' '), 0, 0); }

// Draws one line, elided to the box. The painter is left with this font and pen, so a caller that
// draws shapes next must set its own pen.
void drawText(QPainter &p, const QRect &box, const QString &text, const QFont &font, const QColor &color)
{
    p.setFont(font);
    p.setPen(color);
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(font).elidedText(text, Qt::ElideRight, box.width()));
}

int pillWidth(const QString &text)
{
    // The text width is rounded up and given one spare pixel, so that rounding in the metrics does
    // not elide a pill that fits: 40.3 becomes 41 + 16 + 1 = 58, leaving 42 for the text.
    return qCeil(QFontMetricsF(Tl::Text::captionStrong.font()).horizontalAdvance(text)) + 2 * kPillPad + 1;
}

// Pills left to right, wrapping to a second line, in a cell.
void paintPills(QPainter &p, const QRect &cell, const QList<StaffPill> &pills)
{
    const QFont font = Tl::Text::captionStrong.font();
    // The first pass only counts lines, because the block is centred vertically and its height
    // must be known before anything is drawn. Its wrapping rule has to match the drawing pass
    // below, or the block sits off centre.
    int lines = 1, x = 0;
    for (const StaffPill &pill : pills) {
        const int w = qMin(pillWidth(pill.text), cell.width());
        // A pill wraps only when something already stands on the line. One wider than the cell was
        // cut to the cell's width above, so it takes a line of its own and its text is elided.
        if (x > 0 && x + w > cell.width()) {
            ++lines;
            x = 0;
        }
        x += w + Tl::Gap::tight;
    }
    const int total = lines * kPillHeight + (lines - 1) * Tl::Gap::tight;
    int y = cell.center().y() - total / 2;
    x = 0;
    p.setRenderHint(QPainter::Antialiasing);
    for (const StaffPill &pill : pills) {
        const int w = qMin(pillWidth(pill.text), cell.width());
        if (x > 0 && x + w > cell.width()) {
            x = 0;
            y += kPillHeight + Tl::Gap::tight;
        }
        const QRectF box(cell.left() + x, y, w, kPillHeight);
        // Set again for every pill: drawText() below leaves the text colour as the pen, which
        // would outline the next box.
        p.setPen(Qt::NoPen);
        p.setBrush(Tl::alphaF(pill.color, 0.14));
        p.drawRoundedRect(box, kPillHeight / 2.0, kPillHeight / 2.0);
        drawText(p, box.toRect().adjusted(kPillPad, 0, -kPillPad, 0), pill.text, font, pill.color);
        x += w + Tl::Gap::tight;
    }
    // The row's painter is shared by all its cells, so the hint is put back for what is drawn
    // after the pills.
    p.setRenderHint(QPainter::Antialiasing, false);
}

// The grey heads of the table.
class TableHead : public QWidget {
public:
    TableHead()
    {
        setObjectName(QStringLiteral("staffTableHead"));
        setFixedHeight(kHeadHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        static const QStringList heads{QStringLiteral("Сотрудник"), QStringLiteral("Роль"), QStringLiteral("Вход"),
                                       QStringLiteral("Документы"), QStringLiteral("Последняя смена"),
                                       QStringLiteral("Статус")};
        // The same edges() the rows use, which keeps the heads above their columns. The head of
        // column i ends at x[i + 1], so the last one needs the seventh edge, where the button's
        // column begins.
        const QList<int> x = StaffTableRow::edges(width());
        for (int i = 0; i < heads.size(); ++i)
            drawText(p, QRect(x[i], 0, x[i + 1] - x[i] - kCellGap, height()), heads[i], Tl::Text::note.font(),
                     Tl::muted);
    }
};

} // namespace

// ---- what a record shows ----

namespace StaffLook {

// The login and PIN pills add up, and "нет входа" appears only when both are missing. A lock is
// told besides either case, so a locked employee with a login and a PIN gets three pills.
QList<StaffPill> signInPills(const Employee &e, const QDateTime &now)
{
    QList<StaffPill> out;
    if (e.login)
        out << StaffPill{QStringLiteral("Логин ") + *e.login, Tl::bronze};
    if (e.hasPin)
        out << StaffPill{QStringLiteral("PIN"), Tl::green};
    if (!e.login && !e.hasPin)
        out << StaffPill{QStringLiteral("нет входа"), Tl::red};
    if (e.locked(now))
        out << StaffPill{QStringLiteral("закрыт до ") + hhmm(e.lockedUntil), Tl::red};
    return out;
}

StaffPill docsPill(const Employee &e)
{
    const int n = e.docsOnFile();
    return n > 0 ? StaffPill{QString::number(n), Tl::green} : StaffPill{QStringLiteral("нет"), Tl::muted};
}

StaffPill statusPill(const Employee &e)
{
    if (e.status == EmployeeStatus::active)
        return {QStringLiteral("Активен"), Tl::green};
    if (e.status == EmployeeStatus::suspended)
        return {QStringLiteral("Приостановлен"), Tl::amber};
    if (e.status == EmployeeStatus::archived)
        return {QStringLiteral("Уволен"), Tl::muted};
    // A status not known here is shown as its raw text in grey, so the cell is never blank for a
    // new one.
    return {e.status, Tl::muted};
}

QString lastShiftText(const Employee &e)
{
    if (!e.lastShift)
        return QStringLiteral("—");
    return QStringLiteral("№%1 · %2").arg(e.lastShift->number).arg(dayOf(e.lastShift->at));
}

// Active is the normal case and goes unsaid; any other status follows the role. An active employee
// with a PIN and the login "anna" gets the role label, "PIN" and "логин anna", joined by dots.
QString cardLine(const Employee &e, const QDateTime &now)
{
    QStringList parts{e.roleLabel};
    if (!e.activeStatus())
        parts << Staff::statusLabel(e.status);
    if (e.hasPin)
        parts << QStringLiteral("PIN");
    if (e.login)
        parts << QStringLiteral("логин ") + *e.login;
    if (e.locked(now))
        parts << QStringLiteral("вход закрыт до ") + hhmm(e.lockedUntil);
    return parts.join(QStringLiteral(" · "));
}

} // namespace StaffLook

// ---- the table's line ----

StaffTableRow::StaffTableRow(const Employee &e, bool mine, QWidget *parent)
    : QAbstractButton(parent), _e(e), _mine(mine), _pills(StaffLook::signInPills(e, nowClub()))
{
    setObjectName(QStringLiteral("staffRow_%1").arg(e.id));
    setCursor(Qt::PointingHandCursor);
    // Has Qt repaint the row when the pointer enters or leaves, which the underMouse() fill in
    // paintEvent() depends on.
    setAttribute(Qt::WA_Hover);
    setFixedHeight(rowHeight);
    _avatar = new Avatar(e.name, kTableAvatar, this);
    _avatar->setObjectName(QStringLiteral("staffAvatar_%1").arg(e.id));
    _avatar->setPhoto(e.photoId);
    // Clicks on the photo fall through to the row instead of stopping at the child widget.
    _avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    BtnLook look;
    look.clear = true;
    // The button clicks the row itself, so the one connection to the row's clicked signal made in
    // rebuildList() serves both.
    auto *profile = new Btn(QStringLiteral("Профиль"), [this] { click(); }, look, this);
    profile->setObjectName(QStringLiteral("staffProfile_%1").arg(e.id));
    _profile = profile;
}

// paintEvent() does not use this: it draws the name and the mark apart, in two colours. A change
// of the suffix has to be made in both places.
QString StaffTableRow::nameText() const { return _mine ? _e.name + QStringLiteral(" (вы)") : _e.name; }

// Returns eight values: the left edges of the six text columns, the left edge of the button's
// column and its right end. The shares add up to 15; at a width of 886, flex is 886 - 32 - 104 =
// 750, or 50 a share, which gives 16, 216, 316, 466, 566, 666, 766 and 870.
QList<int> StaffTableRow::edges(int width)
{
    static const int shares[] = {4, 2, 3, 2, 2, 2};
    // Below 136 nothing is left to share, and the clamp keeps the columns from getting negative
    // widths.
    const int flex = qMax(0, width - 2 * kPad - kProfileWidth);
    QList<int> out;
    int x = kPad;
    int used = 0;
    for (int s : shares) {
        out << x;
        used += s;
        // Computed from the running total of shares instead of adding up rounded widths, so
        // rounding does not pile up and the last column ends exactly at kPad + flex.
        x = kPad + flex * used / 15;
    }
    out << x << x + kProfileWidth;
    return out;
}

void StaffTableRow::resizeEvent(QResizeEvent *)
{
    const QList<int> x = edges(width());
    _avatar->setGeometry(x[0], (height() - kTableAvatar) / 2, kTableAvatar, kTableAvatar);
    const QSize hint = _profile->sizeHint();
    const int w = qMin(hint.width(), kProfileWidth);
    // Aligned to the right end, and cut to its column when the button's hint is wider.
    _profile->setGeometry(x[7] - w, (height() - hint.height()) / 2, w, hint.height());
}

void StaffTableRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (underMouse() || isDown())
        p.fillRect(rect(), Tl::graphite);
    p.setPen(Tl::outline);
    p.drawLine(0, 0, width(), 0);
    const QList<int> x = edges(width());
    const auto cell = [&](int i) { return QRect(x[i], 0, x[i + 1] - x[i] - kCellGap, height()); };

    // Name, " (вы)" in grey, the phone under it.
    QRect name = cell(0).adjusted(kTableAvatar + Tl::Gap::head, 0, 0, 0);
    const QFont bold = Tl::Text::bodyBold.font();
    const QFont small = Tl::Text::note.font();
    const bool phone = !_e.phone.isEmpty();
    const int lineH = QFontMetrics(bold).height();
    // With a phone the name's box ends at the middle of the row and the phone starts just under
    // it; without one the name has the full height and is centred.
    QRect top = phone ? QRect(name.left(), height() / 2 - lineH, name.width(), lineH) : name;
    const QString mark = _mine ? QStringLiteral(" (вы)") : QString();
    // The mark's width is reserved before the name is elided, so a long name loses its own tail
    // and never the mark.
    const int markW = _mine ? qCeil(QFontMetricsF(bold).horizontalAdvance(mark)) + 1 : 0;
    QRect nameBox = top.adjusted(0, 0, -markW, 0);
    // The mark follows the drawn name. With 120 left for the name, one that measures 80 puts the
    // mark at 80, and one of 200 is elided and puts it at 120.
    const int nameW = qMin(nameBox.width(), qCeil(QFontMetricsF(bold).horizontalAdvance(_e.name)) + 1);
    drawText(p, nameBox, _e.name, bold, Tl::text);
    if (_mine)
        drawText(p, QRect(nameBox.left() + nameW, top.top(), markW, top.height()), mark, bold, Tl::muted);
    if (phone)
        drawText(p, QRect(name.left(), height() / 2 + 1, name.width(), QFontMetrics(small).height()), _e.phone, small,
                 Tl::muted);

    drawText(p, cell(1), _e.roleLabel, Tl::Text::bodyStrong.font(), Tl::text);
    paintPills(p, cell(2), _pills);
    paintPills(p, cell(3), {StaffLook::docsPill(_e)});
    drawText(p, cell(4), StaffLook::lastShiftText(_e), Tl::Text::label.font(), Tl::soft);
    paintPills(p, cell(5), {StaffLook::statusPill(_e)});
}

// ---- the card row ----

StaffCardRow::StaffCardRow(const Employee &e, QWidget *parent)
    : QAbstractButton(parent), _e(e), _line(StaffLook::cardLine(e, nowClub())), _red(e.locked(nowClub()))
{
    // _line and _red are already fixed by the initialisers, so a lock that runs out stays red
    // until the list is rebuilt.
    setObjectName(QStringLiteral("staffCard_%1").arg(e.id));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFixedHeight(rowHeight);
    _avatar = new Avatar(e.name, kCardAvatar, this);
    _avatar->setObjectName(QStringLiteral("staffAvatar_%1").arg(e.id));
    _avatar->setPhoto(e.photoId);
    _avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StaffCardRow::resizeEvent(QResizeEvent *)
{
    _avatar->setGeometry(kPad, (height() - kCardAvatar) / 2, kCardAvatar, kCardAvatar);
}

void StaffCardRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintRoundedBox(p, rect(), Tl::cardRadius, underMouse() || isDown() ? Tl::graphite : Tl::surface, Tl::cardBorder);
    const int left = kPad + kCardAvatar + Tl::Gap::line;
    const int chevron = Tl::markSize + kPad;
    // The text stops a gap before the chevron, whose mark and right padding are counted in
    // chevron.
    const int w = width() - left - chevron - Tl::Gap::item;
    const QFont bold = Tl::Text::bodyBold.font();
    const QFont small = Tl::Text::note.font();
    const int nameH = QFontMetrics(bold).height();
    drawText(p, QRect(left, height() / 2 - nameH, w, nameH), _e.name, bold, Tl::text);
    drawText(p, QRect(left, height() / 2 + 2, w, QFontMetrics(small).height()), _line, small,
             _red ? Tl::red : Tl::muted);
    paintKitIcon(p, QRectF(width() - chevron, (height() - Tl::markSize) / 2.0, Tl::markSize, Tl::markSize),
                 QStringLiteral("chevron_right"), Tl::muted);
}

// ---- the tab ----

StaffPeople::StaffPeople(QString query, Open open, QWidget *parent)
    : QWidget(parent), _query(std::move(query)), _open(std::move(open))
{
    setObjectName(QStringLiteral("staffPeople"));
    auto *column = plainColumn(this);
    // The first callback makes the whole body, the second puts later data into it, so a new read
    // leaves the counters, chips and archive box in place.
    _view = AsyncView::make<QList<Employee>>(
        &staffProvider(), [this](const QList<Employee> &all) { return build(all); },
        [this](QWidget *, const QList<Employee> &all) { setData(all); });
    _view->setLook(AsyncView::Look::Block);
    _view->setErrorKey(QStringLiteral("staffError"));
    // The failure is told, not offered for a retry (F5 reads again).
    _view->setRetryShown(false);
    column->addWidget(_view);
}

// Measures the window, not the tab, so whatever stands beside the tab does not move the
// breakpoint. window() is the topmost parent at the time of the call, which is why build() and
// resizeEvent() both ask afresh.
bool StaffPeople::wideNow() const { return window()->width() >= Tl::wideBreakpoint; }

// Role and archive live in members, so a body built again comes up with the filters as they were.
// setData() goes last because it needs the tiles and the list's layout made here.
QWidget *StaffPeople::build(const QList<Employee> &all)
{
    _wide = wideNow();
    auto *body = new QWidget;
    auto *column = plainColumn(body, Tl::Gap::section);

    struct TileDef {
        QString label, hint, icon;
    };
    // The order of these tiles is shared with keys below and with values in setData(), which match
    // them by index alone.
    const QList<TileDef> defs{{QStringLiteral("Активных"), QStringLiteral("могут входить в систему"), QStringLiteral("badge")},
                              {QStringLiteral("Приостановлены"), QStringLiteral("вход заблокирован"), QStringLiteral("lock")},
                              {QStringLiteral("Без документов"), QStringLiteral("можно добавить в профиле"),
                               QStringLiteral("description")},
                              {QStringLiteral("Без PIN"), QStringLiteral("не смогут войти"), QStringLiteral("shield")}};
    static const QStringList keys{QStringLiteral("staffActive"), QStringLiteral("staffSuspended"),
                                  QStringLiteral("staffNoDocs"), QStringLiteral("staffNoPin")};
    auto *grid = new MoneyGrid;
    grid->setObjectName(QStringLiteral("staffStats"));
    // Drops the pointers to the tiles of an earlier body before the new ones are added.
    _stats.clear();
    for (int i = 0; i < defs.size(); ++i) {
        MoneyStatOptions o;
        o.hint = defs[i].hint;
        o.icon = defs[i].icon;
        o.count = true;
        auto *tile = new MoneyStat(defs[i].label, 0, o);
        tile->setObjectName(keys[i]);
        grid->addTile(tile);
        _stats << tile;
    }
    column->addWidget(grid);

    PageTabs::Tabs chips;
    for (const auto &r : Staff::roleFilters())
        chips << qMakePair(r.first, r.second);
    _chips = new PageTabs(chips, _role, true);
    _chips->setObjectName(QStringLiteral("staffRoles"));
    connect(_chips, &PageTabs::changed, this, &StaffPeople::setRole);
    _archiveBox = new WrapCheck(QStringLiteral("Показать архив"));
    _archiveBox->setObjectName(QStringLiteral("staffArchive"));
    // Set before toggled is connected, so restoring the state does not count as a change by the
    // user.
    _archiveBox->setChecked(_archive);
    // Kept on one line beside the chips.
    _archiveBox->setMinimumWidth(_archiveBox->sizeHint().width());
    connect(_archiveBox, &QAbstractButton::toggled, this, &StaffPeople::setArchive);
    column->addWidget(new HeadRow(_chips, {_archiveBox}));

    auto *holder = new QWidget;
    _listLayout = plainColumn(holder);
    // A QPointer empties itself when the holder is deleted, and rebuildList() checks it before
    // touching the plain _listLayout pointer.
    _listHolder = holder;
    column->addWidget(holder);
    setData(all);
    return body;
}

void StaffPeople::setData(const QList<Employee> &all)
{
    _all = all;
    // Counted over everyone read, so the filters and the search do not change the counters.
    const Staff::Counts c = Staff::counts(all);
    const int values[] = {c.active, c.suspended, c.noDocs, c.noPin};
    for (int i = 0; i < _stats.size(); ++i)
        _stats[i]->setValue(values[i]);
    rebuildList();
}

QList<Employee> StaffPeople::shown() const
{
    // Empty both before the first read and when nobody passes the filters; _all tells the two
    // apart.
    return _all ? Staff::shown(*_all, _role, _archive, _query) : QList<Employee>();
}

// Also works before the first read: the query is stored, rebuildList() returns at once, and the
// list built later uses it.
void StaffPeople::setQuery(const QString &query)
{
    if (_query == query)
        return;
    _query = query;
    rebuildList();
}

void StaffPeople::setRole(const QString &role)
{
    _role = role;
    // Keeps the chips in step when the role is set from code and not by a press on them.
    if (_chips)
        _chips->setSelected(role);
    rebuildList();
}

void StaffPeople::setArchive(bool on)
{
    if (_archive == on)
        return;
    // Stored before the box is changed: setChecked() emits toggled, which calls this method again,
    // and that call must find the value equal and return, or the list would be rebuilt twice.
    _archive = on;
    if (_archiveBox && _archiveBox->isChecked() != on)
        _archiveBox->setChecked(on);
    rebuildList();
}

void StaffPeople::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The list is rebuilt only when the breakpoint is crossed. With it at 900, going from 1000 to
    // 950 changes nothing, while 950 to 880 swaps the table for cards.
    if (wideNow() != _wide) {
        _wide = wideNow();
        rebuildList();
    }
}

void StaffPeople::rebuildList()
{
    if (!_listHolder || !_all)
        return;
    clearLayout(_listLayout);
    const QList<Employee> list = shown();
    if (list.isEmpty()) {
        auto *none = new EmptyNote(QStringLiteral("Никого не нашли"));
        none->setObjectName(QStringLiteral("staffNone"));
        auto *card = new TlCard(none);
        card->setObjectName(QStringLiteral("staffEmpty"));
        _listLayout->addWidget(card);
        return;
    }
    // The click handlers hold the tab weakly, so a click that comes after it is gone does nothing.
    const QPointer<StaffPeople> self(this);
    const auto open = [self](const Employee &e) {
        if (self && self->_open)
            self->_open(e);
    };
    if (_wide) {
        const std::optional<Me> me = sessionController().session().me;
        // With nobody signed in, -1 is compared with the records' ids, so an ordinary record gets
        // no " (вы)".
        const qint64 myId = me ? me->id : -1;
        auto *card = new TlCard;
        card->setObjectName(QStringLiteral("staffTable"));
        // No side padding, because edges() already insets the columns by kPad; the head and the
        // rows get the same width and line up.
        card->setPadding(QMargins(0, Tl::Gap::item, 0, Tl::Gap::item));
        // Each row draws its own dividing line at the top, so the rows have to touch.
        card->body()->setSpacing(0);
        card->body()->addWidget(new TableHead);
        auto *rows = new LazyGrid(1, kMinRowWidth, 0);
        rows->setObjectName(QStringLiteral("staffRows"));
        // The maker holds its own copy of the list, so index i keeps meaning the same person even
        // after setData() replaces _all.
        rows->setCards(int(list.size()), [list, myId, open](int i) -> QWidget * {
            auto *row = new StaffTableRow(list.at(i), list.at(i).id == myId);
            const Employee e = list.at(i);
            // The row is the connection's context, so the handler and its copy of the employee go
            // away with the row.
            QObject::connect(row, &QAbstractButton::clicked, row, [open, e] { open(e); });
            return row;
        });
        card->body()->addWidget(rows);
        _listLayout->addWidget(card);
    } else {
        // Cards have their own borders and stand apart by a gap, unlike the table's rows, and they
        // need no head and no signed-in id.
        auto *rows = new LazyGrid(1, kMinRowWidth, Tl::Gap::item);
        rows->setObjectName(QStringLiteral("staffCards"));
        rows->setCards(int(list.size()), [list, open](int i) -> QWidget * {
            auto *row = new StaffCardRow(list.at(i));
            const Employee e = list.at(i);
            QObject::connect(row, &QAbstractButton::clicked, row, [open, e] { open(e); });
            return row;
        });
        _listLayout->addWidget(rows);
    }
}
