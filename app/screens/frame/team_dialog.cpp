/*
 * Shows who fills the places of the shift team and lets someone with the right change them.
 * TeamDialog makes a PersonRow for each entry of teamPlaces(), and its sync() refills them from
 * the shift and the session. A tap runs pickTeamSlot(): it loads the employees, narrows them with
 * teamCandidates(), shows a SlotPicker in a sheet and sends the choice through setPlace(). Nothing
 * writes the choice into the row directly; the new name arrives through the watched shift. The
 * dialog may close during any of these waits, so pickTeamSlot() checks for it again after the load
 * and after the sheet.
 */
#include "screens/frame/team_dialog.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "core/data/roles.h"
#include "core/errors.h"
#include "core/session.h"
#include "core/shift.h"
#include "core/theme.h"
#include "widgets/avatar.h"
#include "widgets/btn.h"
#include "widgets/icons.h"
#include "widgets/sheet.h"
#include "widgets/text_style.h"
#include "widgets/toast.h"
#include "widgets/write_run.h"

namespace {

constexpr int kPad = 20;
constexpr int kRowPadX = 10, kRowPadY = 8;
constexpr int kRowRadius = 12;
constexpr int kTextGap = 12; // avatar to the text
const TextStyle kDialogTitle{18, QFont::DemiBold};
const TextStyle kPickerTitle{18, QFont::ExtraBold};

// Reads the session afresh at each call, so sync() and a later tap can get different answers.
bool mayChange()
{
    return may(sessionController().session().me, Right::openShift);
}

// A picked person, or nobody.
struct Choice {
    // Empty means "Никого" was picked, which is sent as a change. A chooser closed without a pick
    // gives no Choice at all.
    std::optional<qint64> id;
};

// The chooser's content: one line per employee who may fill the place, then
// "Никого". Closes with the Choice made.
class SlotPicker : public QWidget {
public:
    // Lists people as given, without filtering, so the caller passes those who fit the place.
    SlotPicker(const TeamPlace &place, const QList<Employee> &people)
    {
        setObjectName(QStringLiteral("teamPicker"));
        setProperty("bottomSheet", true);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(kPad, Tl::Gap::tight, kPad, kPad);
        column->setSpacing(Tl::Gap::tight);
        auto *title = textLabel(place.label + QStringLiteral(" смены"), kPickerTitle, {.align = Qt::AlignCenter});
        title->setObjectName(QStringLiteral("teamPickerTitle"));
        column->addWidget(title);
        column->addSpacing(Tl::Gap::item);
        for (const Employee &e : people) {
            auto *row = new PersonRow(36);
            row->setObjectName(QStringLiteral("pick_") + QString::number(e.id));
            row->setPerson(e.name, QString(), e.roleLabel);
            row->setTappable(false); // no chevron: a choice, not a way further
            row->setEnabled(true);
            // The id is copied because the list may be gone by the time of the click:
            // pickTeamSlot() passes a temporary that ends with the constructor call.
            connect(row, &QAbstractButton::clicked, this, [this, id = e.id] { choose(Choice{id}); });
            column->addWidget(row);
        }
        auto *nobody = new PersonRow(36);
        nobody->setObjectName(QStringLiteral("pick_none"));
        nobody->setPerson(QStringLiteral("Никого"), QString(), QString());
        nobody->setIcon(QStringLiteral("person_off"));
        nobody->setTappable(false);
        connect(nobody, &QAbstractButton::clicked, this, [this] { choose(Choice{}); });
        column->addWidget(nobody);
    }

private:
    void choose(const Choice &choice)
    {
        // The Choice travels inside a QVariant, and pickTeamSlot() must unpack it as the same
        // type. Outside a sheet host a click does nothing.
        if (SheetHost *host = SheetHost::of(this))
            host->finish(QVariant::fromValue(choice));
    }
};

} // namespace

// The table is built at the first call and lives until the program ends, so the reference stays
// valid. Its order is the order of the dialog's rows, and the first string of an entry must be one
// that teamMemberAt() knows.
const QList<TeamPlace> &teamPlaces()
{
    const QStringList &desk = Role::deskRoles();
    static const QList<TeamPlace> table{
        {QStringLiteral("cashier"), QStringLiteral("cashierId"), QStringLiteral("Кассир"), desk},
        {QStringLiteral("operator"), QStringLiteral("operatorId"), QStringLiteral("Оператор"), desk},
        {QStringLiteral("bartender"), QStringLiteral("bartenderId"), QStringLiteral("Бармен"),
         {Role::bartender}},
        {QStringLiteral("cleaner"), QStringLiteral("cleanerId"), QStringLiteral("Клинер"),
         {Role::cleaner}},
    };
    return table;
}

// An unknown place gives the same empty result as a place nobody fills.
std::optional<TeamMember> teamMemberAt(const ShiftTeam &team, const QString &place)
{
    if (place == QLatin1String("cashier"))
        return team.cashier;
    if (place == QLatin1String("operator"))
        return team.hallOperator;
    if (place == QLatin1String("bartender"))
        return team.bartender;
    if (place == QLatin1String("cleaner"))
        return team.cleaner;
    return std::nullopt;
}

// People already placed elsewhere are not left out. The cashier's and the operator's places take
// the same desk roles, so one person can be offered for both.
QList<Employee> teamCandidates(const QList<Employee> &employees, const TeamPlace &place)
{
    QList<Employee> out;
    for (const Employee &e : employees)
        if (place.roles.contains(e.role) && e.activeStatus())
            out << e;
    return out;
}

// ---- PersonRow ----

PersonRow::PersonRow(int avatarSize, QWidget *parent) : QAbstractButton(parent), _size(avatarSize)
{
    setAttribute(Qt::WA_Hover); // repaints on entering and leaving; paint asks underMouse()
    _avatar = new Avatar(QString(), avatarSize, this);
    // The avatar lies on top of the button and would otherwise take the clicks and hovering meant
    // for the row.
    _avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    setCursor(Qt::PointingHandCursor);
}

void PersonRow::setPerson(const QString &name, const QString &emptyText, const QString &sub)
{
    _name = name;
    _empty = emptyText;
    _sub = sub;
    _avatar->setName(name);
    // The avatar shows only for a named person in a row without an icon; otherwise paintEvent()
    // draws the circle itself. Testing _icon here lets setPerson() and setIcon() come in either
    // order.
    _avatar->setVisible(!name.isEmpty() && _icon.isEmpty());
    setAccessibleName(shownName());
    update();
}

void PersonRow::setIcon(const QString &icon)
{
    _icon = icon;
    _avatar->setVisible(false);
    update();
}

// Governs the chevron and the room kept for it. Whether the row takes clicks is up to
// setEnabled(), so the chooser's rows can be clicked without a chevron.
void PersonRow::setTappable(bool on)
{
    _tappable = on;
    update();
}

QSize PersonRow::sizeHint() const
{
    // The taller of avatar and text decides the height. With a 38 px avatar and two lines of 36 px
    // together, the row is 38 + 2 * 8 = 54 px high.
    const int text = QFontMetrics(Tl::Text::bodyStrong.font()).height()
                     + (_sub.isEmpty() ? 0 : QFontMetrics(Tl::Text::note.font()).height());
    return {260, qMax(_size, text) + 2 * kRowPadY};
}

void PersonRow::resizeEvent(QResizeEvent *)
{
    // Must match the circle in paintEvent(), so that a row keeps its layout when a name comes or
    // goes.
    _avatar->setGeometry(kRowPadX, (height() - _size) / 2, _size, _size);
}

void PersonRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (underMouse() && isEnabled()) {
        p.setPen(Qt::NoPen);
        p.setBrush(Tl::pressHighlight);
        p.drawRoundedRect(QRectF(rect()), kRowRadius, kRowRadius);
    }
    // Inset by half a pixel and one pixel smaller, so the 1 px outline fills the avatar's square
    // exactly: for size 38 it runs from 10 to 48.
    const QRectF circle(kRowPadX + 0.5, (height() - _size) / 2 + 0.5, _size - 1, _size - 1);
    if (!_icon.isEmpty()) {
        // "Nobody": a person crossed out.
        const QRectF icon = circle.adjusted(_size * 0.2, _size * 0.2, -_size * 0.2, -_size * 0.2);
        paintKitIcon(p, icon, QStringLiteral("person_outline"), Tl::muted);
        p.setPen(QPen(Tl::muted, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(icon.topLeft(), icon.bottomRight());
    } else if (_name.isEmpty()) {
        p.setPen(QPen(Tl::outline, 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(circle);
        const QRectF plus = circle.adjusted(_size * 0.3, _size * 0.3, -_size * 0.3, -_size * 0.3);
        paintKitIcon(p, plus, QStringLiteral("add"), Tl::muted);
    }
    const int x = kRowPadX + _size + kTextGap;
    // The chevron starts 26 px from the right edge, so keeping 28 leaves 2 px between it and the
    // longest text.
    const int right = _tappable ? 28 : kRowPadX;
    const int w = width() - x - right;
    const QFontMetrics nameFm(Tl::Text::bodyStrong.font()), subFm(Tl::Text::note.font());
    const int textH = nameFm.height() + (_sub.isEmpty() ? 0 : subFm.height());
    // Name and grey line are centred as one block; without the grey line the name alone sits in
    // the middle.
    int y = (height() - textH) / 2;
    p.setFont(Tl::Text::bodyStrong.font());
    p.setPen(_name.isEmpty() ? Tl::muted : Tl::text);
    p.drawText(QRect(x, y, w, nameFm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               nameFm.elidedText(shownName(), Qt::ElideRight, w));
    if (!_sub.isEmpty()) {
        y += nameFm.height();
        p.setFont(Tl::Text::note.font());
        p.setPen(Tl::muted);
        p.drawText(QRect(x, y, w, subFm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   subFm.elidedText(_sub, Qt::ElideRight, w));
    }
    if (_tappable)
        paintKitIcon(p, QRectF(width() - 26, (height() - 18) / 2.0, 18, 18), QStringLiteral("chevron_right"),
                     Tl::muted);
}

// ---- the dialog ----

TeamDialog::TeamDialog(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("teamDialog"));
    // The kit's dialog is as wide as every dialog; the rows fill it.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPad, kPad, kPad, Tl::Gap::line);
    column->setSpacing(Tl::Gap::tight);
    auto *title = textLabel(QStringLiteral("Кто на смене"), kDialogTitle);
    title->setObjectName(QStringLiteral("teamTitle"));
    column->addWidget(title);
    column->addSpacing(Tl::Gap::item);
    for (const TeamPlace &place : teamPlaces()) {
        auto *row = new PersonRow(38);
        row->setObjectName(QStringLiteral("team_") + place.place);
        connect(row, &QAbstractButton::clicked, this, [this, place] {
            // Asked again at the click, since the right may have gone after the last sync()
            // enabled the row. The place is captured by copy, as the loop variable won't outlast
            // the loop.
            if (mayChange())
                pick(place);
        });
        column->addWidget(row);
        _rows.append({place, row});
    }
    BtnLook look;
    look.text = true;
    auto *done = new Btn(QStringLiteral("Готово"), [this] {
        if (SheetHost *host = SheetHost::of(this))
            host->finish(true);
    }, look);
    done->setObjectName(QStringLiteral("teamDone"));
    column->addSpacing(Tl::Gap::item);
    column->addWidget(done, 0, Qt::AlignRight);

    // Needs the rows made above. The shift is watched for the names, the session for the right to
    // change them.
    sync();
    shiftProvider().watch(this, [this] { sync(); });
    sessionProvider().watch(this, [this] { sync(); });
}

// Null for a place the table doesn't have.
PersonRow *TeamDialog::row(const QString &place) const
{
    for (const auto &[p, row] : _rows)
        if (p.place == place)
            return row;
    return nullptr;
}

void TeamDialog::sync()
{
    const ShiftState state = shiftController().state();
    // Without a shift the team is empty, and all rows read "не выбран".
    const ShiftTeam team = state.shift ? state.shift->team : ShiftTeam{};
    const bool may = mayChange();
    for (const auto &[place, row] : _rows) {
        const auto member = teamMemberAt(team, place.place);
        row->setPerson(member ? member->name : QString(), QStringLiteral("не выбран"), place.label);
        // Chevron, clicks and cursor change together, so a reader without the right sees plain
        // lines that don't respond.
        row->setTappable(may);
        row->setEnabled(may);
        row->setCursor(may ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
}

QCoro::Task<> TeamDialog::pick(TeamPlace place)
{
    co_await pickTeamSlot(this, std::move(place));
}

namespace {

// Takes its arguments by value: they then live in the coroutine itself and outlast the call that
// started it.
QCoro::Task<> setPlace(QString key, std::optional<qint64> person) { co_await shiftController().setTeamPlace(key, person); }

} // namespace

QCoro::Task<> pickTeamSlot(QWidget *dialog, TeamPlace place)
{
    // Turns null when the dialog is destroyed, where the raw pointer would dangle after a wait.
    QPointer<QWidget> shown(dialog);
    QList<Employee> people;
    try {
        people = co_await loadEmployees();
    } catch (const std::exception &e) {
        // A failed load is reported only while the dialog is still there; either way nothing is
        // chosen or sent.
        if (shown)
            toast(shown, errorText(e));
        co_return;
    }
    if (!shown)
        co_return;
    auto *picker = new SlotPicker(place, teamCandidates(people, place));
    const std::optional<QVariant> choice = co_await showSheet(shown.data(), picker);
    // Stops when the sheet closed without a pick. "Никого" does not stop here, as it arrives as a
    // Choice without an id.
    if (!choice || !shown)
        co_return;
    // On success the re-read shift shows the new person in the dialog.
    const WriteReport report;
    // Picking employee 7 as bartender sends "bartenderId" with 7; "Никого" sends the same key with
    // no person.
    const auto sending = [key = place.requestKey, person = choice->value<Choice>().id] { return setPlace(key, person); };
    co_await runWrite(shown, Press(shown.data(), place.requestKey),
                      sending,
                      report);
}

QCoro::Task<> showTeamDialog(QWidget *context)
{
    co_await showSheet(context, new TeamDialog);
}
