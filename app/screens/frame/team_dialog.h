#pragma once
// Who works the shift: the dialog "Кто на смене" with the four places of
// the shift team, and the chooser of one place. Only someone who may open
// shifts changes the team; everyone else reads it. A change goes through
// ShiftController::setTeam, and the dialog follows the re-read shift.

#include <QAbstractButton>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/data/employees.h"
#include "core/data/shift_state.h"

class Avatar;

// A place of the shift team.
struct TeamPlace {
    QString place;      // cashier, operator, bartender, cleaner
    QString requestKey; // its key in POST /api/shift/team
    QString label;
    QStringList roles; // the roles that may fill it
};
const QList<TeamPlace> &teamPlaces();
std::optional<TeamMember> teamMemberAt(const ShiftTeam &team, const QString &place);
// The employees offered for a place: its roles, active only, in the list's order.
QList<Employee> teamCandidates(const QList<Employee> &employees, const TeamPlace &place);

// One line with a person: their avatar (or an empty circle with a plus, or
// an icon), a name over a grey line, and a chevron when it can be tapped.
class PersonRow : public QAbstractButton {
    Q_OBJECT
public:
    PersonRow(int avatarSize, QWidget *parent = nullptr);
    // name empty: the empty circle and the grey "empty" text.
    void setPerson(const QString &name, const QString &emptyText, const QString &sub);
    // An icon in place of the avatar (the "nobody" line).
    void setIcon(const QString &icon);
    void setTappable(bool on);
    bool tappable() const { return _tappable; }
    QString name() const { return _name; }
    QString shownName() const { return _name.isEmpty() ? _empty : _name; }
    QString sub() const { return _sub; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    int _size;
    Avatar *_avatar;
    QString _name, _empty, _sub, _icon;
    bool _tappable = true;
};

// The dialog's content; follows the shift and the session while open.
class TeamDialog : public QWidget {
    Q_OBJECT
public:
    explicit TeamDialog(QWidget *parent = nullptr);
    PersonRow *row(const QString &place) const;

private:
    void sync();
    QCoro::Task<> pick(TeamPlace place);

    QList<QPair<TeamPlace, PersonRow *>> _rows;
};

// Opens the dialog over context's window; completes when it closes.
QCoro::Task<> showTeamDialog(QWidget *context);
// Chooses who fills a place and sends it; completes when the choice was
// sent or abandoned. dialog: the dialog it was opened from (results that
// arrive after it closed are dropped).
QCoro::Task<> pickTeamSlot(QWidget *dialog, TeamPlace place);
