/*
 * Decides which sections of the app an employee sees, in what order and where. One constant table
 * describes the sections; visibleSections filters it by role, permission and operator mode and
 * sorts it. The tab, menu, settings and admin lists are then cut from that result, so they rely on
 * its filtering and do not repeat it. frameNav runs the whole chain and picks the section to show.
 */
#include "core/navigation.h"

#include <QDebug>

#include <algorithm>

#include "core/session.h"

// The table names only the columns a row sets; the rest keep their defaults
// on purpose (GCC 12 warns about that even for designated initializers).
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

const QString kBartender = QStringLiteral("BARTENDER");

// Rows may stand in any order here, since the numbers decide: topOrder and staffOrder sort the
// sections, the tab slots sort the tabs, and a number below zero leaves a section out. Within one
// column the numbers must differ, because std::sort does not keep equal rows in a fixed order.
// Keys must differ too, as a lookup stops at the first match.
QList<Section> buildTable()
{
    const QString sell = QStringLiteral("bar:sell_products");
    const QStringList bartender{kBartender};
    using G = SectionGroup;
    using P = Placement;
    // Orders: the top roles see orvo first, then the table order; everybody
    // else the floor first. Tabs: {top, bartender, operator mode, staff}.
    return {
        {.key = "home", .title = "Главная",
         .description = "Выручка за день, кто на смене, что требует внимания, профиль кассира и оператора",
         .pageTitle = "Главная директора", .icon = "space_dashboard", .topOnly = true,
         .topOrder = 1, .group = G::Untitled, .hiddenFrom = bartender, .hiddenInOperatorMode = true,
         .tabs = {.top = 0}, .screen = "HomeScreen"},
        {.key = "orvo", .title = "Tillora", .icon = "point_of_sale",
         .topOrder = 0, .staffOrder = 0, .group = G::Shift, .hiddenFrom = bartender, .hiddenInOperatorMode = true,
         .menuHiddenFrom = bartender, .tabs = {.top = 1, .staff = 0}, .screen = "CashScreen"},
        {.key = "orvobank", .title = "Orvo Bank", .description = "Все деньги клуба: кассы, счета, конверты",
         .icon = "account_balance_wallet", .topOnly = true,
         .topOrder = 2, .group = G::Money, .tabs = {.top = 2}, .screen = "OrvoBankScreen"},
        {.key = "acc", .title = "1С", .description = "Бухгалтерия и распределение прихода по суткам С1 + С2",
         .pageTitle = "1С · бухгалтерия", .icon = "receipt_long", .topOnly = true,
         .topOrder = 3, .group = G::Money, .screen = "AccScreen"},
        {.key = "credit", .title = "Кредит", .description = "Кредиты и платежи по ним", .icon = "credit_card",
         .topOnly = true, .topOrder = 4, .group = G::Money, .screen = "CreditScreen"},
        {.key = "pc", .title = "ПК", .description = "Карта ПК: кто играет, сколько осталось, свободные",
         .icon = "desktop_windows", .permission = sell,
         .topOrder = 5, .staffOrder = 1, .group = G::Shift, .tabs = {.operatorMode = 1, .staff = 2},
         .screen = "PcScreen"},
        {.key = "orders", .title = "Заказы",
         .description = "Заказы гостей с компьютера и телефона: имя, ПК, что заказал, «Выдано»",
         .icon = "shopping_bag", .permission = sell,
         .topOrder = 6, .staffOrder = 2, .group = G::Shift, .tabs = {.bartender = 2, .operatorMode = 2},
         .screen = "OrdersScreen", .badge = {.from = BadgeFrom::OpenOrders}},
        {.key = "lounge", .title = "Лаунж",
         .description = "Кофе, чай, милкшейки: заказы бармену, «Готово», забрать и отнести", .icon = "coffee",
         .permission = sell, .topOrder = 7, .staffOrder = 3, .group = G::Shift, .tabs = {.bartender = 0},
         .screen = "LoungeScreen", .badge = {.from = BadgeFrom::Lounge}},
        {.key = "hall", .title = "Зал оператора", .description = "Обход зала, поломки ПК с фото, потерянные вещи",
         .pageTitle = "Зал", .icon = "sports_esports", .permission = sell,
         .topOrder = 8, .staffOrder = 4, .group = G::Shift, .hiddenFrom = bartender, .tabs = {.operatorMode = 0},
         .screen = "HallScreen", .badge = {.from = BadgeFrom::Hall}},
        {.key = "zones", .title = "Залы", .description = "Какой зал сколько приносит", .icon = "meeting_room",
         .topOnly = true, .topOrder = 9, .placement = P::Settings, .screen = "ZonesScreen"},
        {.key = "tasks", .title = "Задачи", .description = "Задачи смены: поставить, проверить, принять",
         .icon = "task_alt", .permission = "tasks:manage", .topOrder = 10, .staffOrder = 17,
         .screen = "TasksScreen", .badge = {.from = BadgeFrom::NavCounts, .count = "tasks"}},
        {.key = "reports", .title = "Отчёты", .description = "Смены, выручка, бар, расходы, по дням и месяцам",
         .icon = "bar_chart", .permission = "finance:view_expenses", .topOrder = 11, .staffOrder = 18,
         .tabs = {.top = 3}, .screen = "ReportsScreen"},
        {.key = "invoices", .title = "Ежедневные платежи",
         .description = "Квитанции поставщиков: кассир загружает, директор оплачивает; зарплата за смены",
         .icon = "request_quote", .permission = "cash:open_shift",
         .topOrder = 12, .staffOrder = 9, .group = G::Money, .hiddenInOperatorMode = true,
         .screen = "InvoicesScreen", .badge = {.from = BadgeFrom::NavCounts, .count = "invoices", .urgent = true}},
        {.key = "payments", .title = "Ежемесячные платежи",
         .description = "Аренда, интернет, коммуналка — напоминания и оплаты", .icon = "event_repeat",
         .permission = "finance:monthly_payments", .topOrder = 13, .staffOrder = 19, .group = G::Money,
         .screen = "PaymentsScreen"},
        {.key = "staff", .title = "Сотрудники", .icon = "badge", .permission = "staff:manage_employees",
         .topOrder = 14, .staffOrder = 20, .placement = P::Settings, .screen = "StaffScreen"},
        {.key = "tech", .title = "Техническое", .description = "Состояние системы, проверки данных, журнал ошибок",
         .icon = "build", .topOnly = true, .topOrder = 15, .staffOrder = 13, .placement = P::Settings,
         .screen = "TechScreen"},
        {.key = "settings", .title = "Настройки",
         .description = "Настройки клуба: способы оплаты, ПК, тарифы, блокировка входа", .icon = "settings",
         .permission = "settings:manage", .topOrder = 16, .staffOrder = 22, .placement = P::Settings,
         .screen = "SettingsScreen"},
        {.key = "bar", .title = "Бар", .pageTitle = "Продажа бара", .icon = "local_cafe", .permission = sell,
         .topOrder = 17, .staffOrder = 10, .group = G::Shift, .placement = P::Floor, .menuOnlyFor = bartender,
         .tabs = {.bartender = 1, .staff = 3}, .screen = "BarScreen"},
        {.key = "cash", .title = "Касса", .icon = "payments", .permission = "cash:open_shift",
         .topOrder = 18, .staffOrder = 6, .group = G::Shift, .placement = P::Floor, .hiddenFrom = bartender,
         .hiddenInOperatorMode = true, .tabs = {.staff = 1}, .screen = "ShiftScreen"},
        {.key = "bookings", .title = "Бронирование ПК", .description = "Гость звонит — занимаем ПК на время",
         .pageTitle = "Бронирование ПК", .icon = "event_available", .permission = sell,
         .topOrder = 19, .staffOrder = 5, .group = G::Shift, .placement = P::Floor, .hiddenFrom = bartender,
         .screen = "BookingsScreen", .badge = {.from = BadgeFrom::NavCounts, .count = "bookings"}},
        {.key = "recon", .title = "Сверка", .description = "Сколько в Langame, сколько в Tillora и почему разница",
         .icon = "fact_check", .permission = "cash:open_shift",
         .topOrder = 20, .staffOrder = 11, .group = G::Money, .placement = P::Floor, .hiddenFrom = bartender,
         .hiddenInOperatorMode = true, .menuHiddenFrom = bartender, .screen = "ReconScreen"},
        {.key = "inventory", .title = "Склад", .icon = "inventory_2", .permission = "inventory:view_stock",
         .topOrder = 21, .staffOrder = 12, .placement = P::Floor, .hiddenInOperatorMode = true,
         .screen = "InventoryScreen"},
        {.key = "suppliers", .title = "Поставщики", .icon = "local_shipping", .permission = "inventory:suppliers",
         .topOrder = 22, .staffOrder = 14, .placement = P::Floor, .menuOnlyFor = {QStringLiteral("MANAGER")},
         .screen = "SuppliersScreen"},
        {.key = "debts", .title = "Открытые счета", .description = "Гость ещё в клубе: время и бар в счёт, депозиты",
         .icon = "receipt_long", .permission = sell,
         .topOrder = 23, .staffOrder = 7, .group = G::Shift, .placement = P::Floor, .screen = "DebtsScreen", .badge = {.from = BadgeFrom::NavCounts, .count = "debts"}},
        {.key = "redzone", .title = "Неоплаченные счета", .description = "Ушли без оплаты, «Угостил», оплата долгов",
         .icon = "report_gmailerrorred", .permission = sell,
         .topOrder = 24, .staffOrder = 8, .group = G::Shift, .placement = P::Floor, .hiddenFrom = bartender,
         .hiddenInOperatorMode = true, .screen = "RedzoneScreen", .badge = {.from = BadgeFrom::NavCounts, .count = "redzone", .urgent = true}},
        {.key = "lost", .title = "Потерянные вещи", .description = "Что нашли, кто нашёл, кому вернули",
         .icon = "search", .permission = sell,
         .topOrder = 25, .staffOrder = 15, .group = G::Shift, .placement = P::Floor, .screen = "LostScreen", .badge = {.from = BadgeFrom::NavCounts, .count = "lost"}},
        {.key = "service", .title = "Сервисный центр", .description = "Кто ремонтирует ПК, мониторы, кондиционеры",
         .icon = "handyman", .permission = sell,
         .topOrder = 26, .staffOrder = 16, .group = G::Shift, .placement = P::Floor, .hiddenFrom = bartender,
         .hiddenInOperatorMode = true, .screen = "ServiceScreen"},
        {.key = "calls", .title = "Вызовы", .description = "Вызовы оператора с игровых ПК",
         .icon = "notifications_active", .permission = sell,
         .topOrder = 27, .staffOrder = 21, .group = G::Shift, .placement = P::Floor,
         .tabs = {.bartender = 3, .operatorMode = 3}, .screen = "CallsScreen", .badge = {.from = BadgeFrom::NavCounts, .count = "calls", .urgent = true}},
    };
}

bool isBartender(const Me &me) { return me.role == kBartender; }

// The pointer leads into the static table, so it stays valid after the call; nullptr means the key
// is unknown. Keys are compared exactly, case included.
const Section *findSection(const QString &key)
{
    for (const Section &s : sectionTable())
        if (s.key == key)
            return &s;
    return nullptr;
}

// The tab position of a section in the tab set this employee gets.
int tabSlot(const Section &s, const Me &me, bool operatorMode)
{
    // The order of these checks matters: a top role or a bartender keeps the tab set of the role
    // even in operator mode. For "pc" a bartender in that mode gets the bartender slot, not the
    // operator's 1.
    if (isTop(me))
        return s.tabs.top;
    if (isBartender(me))
        return s.tabs.bartender;
    if (operatorMode)
        return s.tabs.operatorMode;
    return s.tabs.staff;
}

// Tells whether a section that is already visible also belongs in the menu. A refusal here does
// not take the section away: it can still be a tab or stand in the frame's "more" list.
bool inMenu(const Section &s, const Me &me)
{
    // Checked first because it holds for every role: these sections are listed by settingsArea
    // instead.
    if (s.placement == Placement::Settings)
        return false;
    // Top roles skip both role lists below; their floor sections go to adminSections.
    if (isTop(me))
        return s.placement != Placement::Floor;
    if (s.menuHiddenFrom.contains(me.role))
        return false;
    // An empty list means no restriction. "bar" names only BARTENDER, so other staff reach it
    // through a tab and not through the menu.
    return s.menuOnlyFor.isEmpty() || s.menuOnlyFor.contains(me.role);
}

} // namespace

const QList<Section> &sectionTable()
{
    // Built on the first call and never changed afterwards, which keeps references and pointers
    // into it valid.
    static const QList<Section> table = buildTable();
    return table;
}

bool hasSection(const QString &key) { return findSection(key) != nullptr; }

Section sectionByKey(const QString &key)
{
    if (const Section *s = findSection(key))
        return *s;
    qWarning("no section %s", qPrintable(key));
    Section standIn;
    standIn.key = key;
    standIn.title = key;
    standIn.icon = QStringLiteral("search");
    return standIn;
}

// Kept outside the table, so hasSection("logout") is false and no filter or list below ever meets
// it.
const Section &logoutSection()
{
    static const Section s{.key = "logout", .title = "Выход", .icon = "power_settings_new"};
    return s;
}

// Shares its key with the table's settings row but sets no order, permission or screen, so the two
// must not be swapped for one another.
const Section &settingsEntrySection()
{
    static const Section s{.key = "settings", .title = "Настройки", .icon = "settings"};
    return s;
}

QString groupTitle(SectionGroup group)
{
    // There is no default branch, so a compiler can warn when a new group is not handled.
    // Management leaves the switch to share the final return, which also covers a value outside
    // the enum.
    switch (group) {
    case SectionGroup::Untitled:
        return {};
    case SectionGroup::Money:
        return QStringLiteral("Деньги");
    case SectionGroup::Shift:
        return QStringLiteral("Смена");
    case SectionGroup::Management:
        break;
    }
    return QStringLiteral("Управление");
}

// An exact match on the role text; any other role, an empty one included, is treated as staff
// throughout.
bool isTop(const Me &me)
{
    return me.role == QLatin1String("OWNER") || me.role == QLatin1String("DEVELOPER");
}

bool operatorMode(const Me &me, std::optional<qint64> cashierId, std::optional<qint64> operatorId)
{
    // Being the cashier outweighs the rest, even the OPERATOR role. With id 7, cashier 7 and
    // operator 7 give false, while cashier 5 and operator 7 give true. An empty optional equals no
    // id, so with both empty only the OPERATOR role gives true.
    if (cashierId == me.id)
        return false;
    if (me.role == QLatin1String("OPERATOR"))
        return true;
    return operatorId == me.id;
}

// Applies every access rule of the table; the functions below take its result and do not check
// permissions again. The result is a list of copies, sorted for this employee.
QList<Section> visibleSections(const Me &me, bool operatorMode)
{
    const bool top = isTop(me);
    QList<Section> ordered;
    // The order column is also a membership test: a negative number means the section is not for
    // this kind of employee at all.
    for (const Section &s : sectionTable())
        if ((top ? s.topOrder : s.staffOrder) >= 0)
            ordered << s;
    std::sort(ordered.begin(), ordered.end(), [top](const Section &a, const Section &b) {
        return top ? a.topOrder < b.topOrder : a.staffOrder < b.staffOrder;
    });
    QList<Section> out;
    for (const Section &s : std::as_const(ordered)) {
        // Needed besides the order test, since a top-only row may still carry a staff order:
        // "tech" has 13, yet staff must not get it.
        if (s.topOnly && !top)
            continue;
        // A row without a permission passes here; one that names a permission is checked for the
        // top roles as well.
        if (s.permission && !me.can(*s.permission))
            continue;
        if (s.hiddenFrom.contains(me.role))
            continue;
        // Applies to the top roles too: an owner in operator mode does not get "home" or "orvo".
        if (operatorMode && s.hiddenInOperatorMode)
            continue;
        out << s;
    }
    return out;
}

// Expects the result of visibleSections: only placement and role lists are checked here, so the
// raw table would let in sections the employee has no permission for. The given order is kept.
QList<Section> menuSections(const Me &me, const QList<Section> &sections)
{
    QList<Section> out;
    for (const Section &s : sections)
        if (inMenu(s, me))
            out << s;
    return out;
}

// Picks the sections that have a slot in this employee's tab set and sorts them by it. Slots give
// an order, not fixed positions: staff have orvo 0, cash 1, pc 2 and bar 3, and when cash is not
// visible, pc simply follows orvo.
QList<Section> phoneTabs(const Me &me, const QList<Section> &sections, bool operatorMode)
{
    QList<Section> out;
    for (const Section &s : sections)
        if (tabSlot(s, me, operatorMode) >= 0)
            out << s;
    std::sort(out.begin(), out.end(), [&](const Section &a, const Section &b) {
        return tabSlot(a, me, operatorMode) < tabSlot(b, me, operatorMode);
    });
    return out;
}

QList<NavGroup> navGroups(const QList<Section> &sections)
{
    // Up to six sections stay in one group without a title, and an empty list gives one empty
    // group. Titled groups start at seven.
    if (sections.size() <= 6)
        return {NavGroup{QString(), sections}};
    QList<NavGroup> out;
    // This list sets the order of the groups on screen. A group missing from it would silently
    // lose its sections once there are more than six, so a new SectionGroup value must be added
    // both here and in groupTitle.
    for (SectionGroup group :
         {SectionGroup::Untitled, SectionGroup::Money, SectionGroup::Shift, SectionGroup::Management}) {
        QList<Section> members;
        for (const Section &s : sections)
            if (s.group == group)
                members << s;
        // A group with no visible section is dropped, so no title stands over nothing.
        if (!members.isEmpty())
            out << NavGroup{groupTitle(group), members};
    }
    return out;
}

// The counterpart of the first check in inMenu: the same placement that keeps a section out of the
// menu brings it here, so none is listed in both.
QList<Section> settingsArea(const QList<Section> &sections)
{
    QList<Section> out;
    for (const Section &s : sections)
        if (s.placement == Placement::Settings)
            out << s;
    return out;
}

// Holds the floor sections that inMenu refuses to the top roles. For them each visible section
// thus lands in exactly one of the menu, the settings area and this list. Other roles get an empty
// list, as their floor sections may stay in the menu.
QList<Section> adminSections(const Me &me, const QList<Section> &sections)
{
    QList<Section> out;
    if (!isTop(me))
        return out;
    for (const Section &s : sections)
        if (s.placement == Placement::Floor)
            out << s;
    return out;
}

FrameNav frameNav(const Me &me, bool operatorMode, bool accEnabled, const std::optional<QString> &asked)
{
    FrameNav nav;
    nav.visible = visibleSections(me, operatorMode);
    // Must come before the lists below are built, as they are all cut from nav.visible; a
    // switched-off "acc" then appears in none of them and cannot be shown when asked for.
    if (!accEnabled)
        nav.visible.removeIf([](const Section &s) { return s.key == QLatin1String("acc"); });
    nav.tabs = phoneTabs(me, nav.visible, operatorMode);
    nav.groups = navGroups(menuSections(me, nav.visible));
    nav.settingsArea = settingsArea(nav.visible);
    nav.adminMenu = adminSections(me, nav.visible);
    // Whatever has no tab goes to "more" in visible order, sections kept out of the menu included,
    // so each visible section is reachable from one of the two.
    const QStringList tabKeys = keysOf(nav.tabs);
    for (const Section &s : std::as_const(nav.visible))
        if (!tabKeys.contains(s.key))
            nav.more << s;

    // The asked key counts only if it is visible. A cashier outside operator mode who asks for
    // "credit" lands on "orvo", the first staff tab. Without tabs the first visible section is
    // taken, and with nothing visible nav.shown keeps its initial value.
    if (asked && keysOf(nav.visible).contains(*asked))
        nav.shown = *asked;
    else if (!nav.tabs.isEmpty())
        nav.shown = nav.tabs.first().key;
    else if (!nav.visible.isEmpty())
        nav.shown = nav.visible.first().key;
    return nav;
}

// Gives one key per section in the same order, so positions in both lists match.
QStringList keysOf(const QList<Section> &sections)
{
    QStringList keys;
    for (const Section &s : sections)
        keys << s.key;
    return keys;
}
