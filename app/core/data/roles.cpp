/*
 * Answers what a signed-in person may do or see by comparing the role and asking Me::can, with the
 * optional overloads turning nobody into false before they look further.
 */
#include "core/data/roles.h"

#include "core/session.h"

bool Role::director(const QString &role) { return role == owner || role == manager; }

const QStringList &Role::deskRoles()
{
    static const QStringList roles{cashier, seniorAdmin, hallOperator, manager};
    return roles;
}

bool isOwner(const Me &me) { return me.role == Role::owner; }

// The dereferenced value is a Me, so this calls the overload above and not itself.
bool isOwner(const std::optional<Me> &me) { return me && isOwner(*me); }

bool isDirector(const Me &me) { return Role::director(me.role); }

bool isDirector(const std::optional<Me> &me) { return me && isDirector(*me); }

bool isBartender(const std::optional<Me> &me) { return me && me->role == Role::bartender; }

bool may(const std::optional<Me> &me, const QString &right) { return me && me->can(right); }

bool mayTreatGuests(const std::optional<Me> &me) { return isDirector(me) || may(me, Right::treatGuest); }

bool givesAdvances(const std::optional<Me> &me)
{
    return isDirector(me) || (me && me->role == Role::developer);
}

bool seesShiftMoney(const std::optional<Me> &me)
{
    // Must come first: the lines below dereference me. A manager isn't named there and needs one
    // of the three rights.
    if (!me)
        return false;
    return me->role == Role::owner || me->role == Role::developer || me->can(Right::openShift)
           || me->can(Right::closeShift) || me->can(Right::viewExpenses);
}
