#pragma once
// Roles and permission keys as the back end names them, and the questions
// screens ask about a person: no screen compares them as text.

#include <QString>
#include <QStringList>
#include <optional>

struct Me;

namespace Role {
inline const QString owner = QStringLiteral("OWNER");
inline const QString developer = QStringLiteral("DEVELOPER");
inline const QString manager = QStringLiteral("MANAGER");
inline const QString seniorAdmin = QStringLiteral("SENIOR_ADMIN");
inline const QString cashier = QStringLiteral("CASHIER");
inline const QString hallOperator = QStringLiteral("OPERATOR");
inline const QString bartender = QStringLiteral("BARTENDER");
inline const QString cleaner = QStringLiteral("CLEANER");

// The owner and the manager: the club's directors (they treat guests, take
// from the till and see the account's admin entries).
bool director(const QString &role);
// Who may stand at the front desk: cashier or hall operator of a shift.
const QStringList &deskRoles();
} // namespace Role

// Permission keys, for Me::can.
namespace Right {
inline const QString openShift = QStringLiteral("cash:open_shift");
inline const QString closeShift = QStringLiteral("cash:close_shift");
inline const QString sellProducts = QStringLiteral("bar:sell_products");
inline const QString treatGuest = QStringLiteral("bar:treat_guest");
inline const QString editPrices = QStringLiteral("bar:edit_prices");
inline const QString editStock = QStringLiteral("inventory:edit_stock");
inline const QString receiveStock = QStringLiteral("inventory:receive_stock");
inline const QString viewExpenses = QStringLiteral("finance:view_expenses");
inline const QString manageEmployees = QStringLiteral("staff:manage_employees");
inline const QString viewProfit = QStringLiteral("finance:view_profit");
inline const QString monthlyPayments = QStringLiteral("finance:monthly_payments");
} // namespace Right

// Questions about a signed-in person; each answers false for nobody.
bool isOwner(const std::optional<Me> &me);
bool isOwner(const Me &me);
bool isDirector(const std::optional<Me> &me);
bool isDirector(const Me &me);
bool isBartender(const std::optional<Me> &me);
bool may(const std::optional<Me> &me, const QString &right);
// Treating a guest: the directors always, others with the right.
bool mayTreatGuests(const std::optional<Me> &me);
// The running shift's money (the drawer, takings, guests' bills): the top
// roles and whoever a right of the desk or of expenses opens it to.
bool seesShiftMoney(const std::optional<Me> &me);
// Advances from the drawer: the owner, the service's developer, the manager.
bool givesAdvances(const std::optional<Me> &me);
