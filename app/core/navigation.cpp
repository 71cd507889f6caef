#include "core/navigation.h"

#include <QSet>
#include <QStringList>

#include <stdexcept>

#include "core/session.h"

namespace {

Section make(const char *key, const char *title, const char *description, const char *pageTitle,
             const char *icon, const char *permission, bool topOnly)
{
    Section s;
    s.key = QString::fromUtf8(key);
    s.title = QString::fromUtf8(title);
    s.description = QString::fromUtf8(description);
    if (pageTitle)
        s.pageTitle = QString::fromUtf8(pageTitle);
    s.icon = QString::fromUtf8(icon);
    if (permission)
        s.permission = QString::fromUtf8(permission);
    s.topOnly = topOnly;
    return s;
}

QList<Section> buildTable()
{
    const char *sell = "bar:sell_products";
    return {
        make("home", "Главная", "Выручка за день, кто на смене, что требует внимания, профиль кассира и оператора",
             "Главная директора", "space_dashboard", nullptr, true),
        make("orvo", "Tillora", "", nullptr, "point_of_sale", nullptr, false),
        make("orvobank", "Orvo Bank", "Все деньги клуба: кассы, счета, конверты", nullptr,
             "account_balance_wallet", nullptr, true),
        make("acc", "1С", "Бухгалтерия и распределение прихода по суткам С1 + С2", "1С · бухгалтерия",
             "receipt_long", nullptr, true),
        make("credit", "Кредит", "Кредиты и платежи по ним", nullptr, "credit_card", nullptr, true),
        make("pc", "ПК", "Карта ПК: кто играет, сколько осталось, свободные", nullptr, "desktop_windows", sell, false),
        make("orders", "Заказы", "Заказы гостей с компьютера и телефона: имя, ПК, что заказал, «Выдано»", nullptr,
             "shopping_bag", sell, false),
        make("lounge", "Лаунж", "Кофе, чай, милкшейки: заказы бармену, «Готово», забрать и отнести", nullptr,
             "coffee", sell, false),
        make("hall", "Зал оператора", "Обход зала, поломки ПК с фото, потерянные вещи", "Зал", "sports_esports",
             sell, false),
        make("zones", "Залы", "Какой зал сколько приносит", nullptr, "meeting_room", nullptr, true),
        make("tasks", "Задачи", "Задачи смены: поставить, проверить, принять", nullptr, "task_alt",
             "tasks:manage", false),
        make("reports", "Отчёты", "Смены, выручка, бар, расходы, по дням и месяцам", nullptr, "bar_chart",
             "finance:view_expenses", false),
        make("invoices", "Ежедневные платежи",
             "Квитанции поставщиков: кассир загружает, директор оплачивает; зарплата за смены", nullptr,
             "request_quote", "cash:open_shift", false),
        make("payments", "Ежемесячные платежи", "Аренда, интернет, коммуналка — напоминания и оплаты", nullptr,
             "event_repeat", "finance:monthly_payments", false),
        make("staff", "Сотрудники", "", nullptr, "badge", "staff:manage_employees", false),
        make("tech", "Техническое", "Состояние системы, проверки данных, журнал ошибок", nullptr, "build",
             nullptr, true),
        make("settings", "Настройки", "Настройки клуба: способы оплаты, ПК, тарифы, блокировка входа", nullptr,
             "settings", "settings:manage", false),
        make("bar", "Бар", "", "Продажа бара", "local_cafe", sell, false),
        make("cash", "Касса", "", nullptr, "payments", "cash:open_shift", false),
        make("bookings", "Бронирование ПК", "Гость звонит — занимаем ПК на время", "Бронирование ПК",
             "event_available", sell, false),
        make("recon", "Сверка", "Сколько в Langame, сколько в Tillora и почему разница", nullptr, "fact_check",
             "cash:open_shift", false),
        make("inventory", "Склад", "", nullptr, "inventory_2", "inventory:view_stock", false),
        make("suppliers", "Поставщики", "", nullptr, "local_shipping", "inventory:suppliers", false),
        make("debts", "Открытые счета", "Гость ещё в клубе: время и бар в счёт, депозиты", nullptr,
             "receipt_long", sell, false),
        make("redzone", "Неоплаченные счета", "Ушли без оплаты, «Угостил», оплата долгов", nullptr,
             "report_gmailerrorred", sell, false),
        make("lost", "Потерянные вещи", "Что нашли, кто нашёл, кому вернули", nullptr, "search", sell, false),
        make("service", "Сервисный центр", "Кто ремонтирует ПК, мониторы, кондиционеры", nullptr, "handyman",
             sell, false),
        make("calls", "Вызовы", "Вызовы оператора с игровых ПК", nullptr, "notifications_active", sell, false),
    };
}

const QStringList kTopOrder{
    QStringLiteral("orvo"), QStringLiteral("home"), QStringLiteral("orvobank"), QStringLiteral("acc"),
    QStringLiteral("credit"), QStringLiteral("pc"), QStringLiteral("orders"), QStringLiteral("lounge"),
    QStringLiteral("hall"), QStringLiteral("zones"), QStringLiteral("tasks"), QStringLiteral("reports"),
    QStringLiteral("invoices"), QStringLiteral("payments"), QStringLiteral("staff"), QStringLiteral("tech"),
    QStringLiteral("settings"), QStringLiteral("bar"), QStringLiteral("cash"), QStringLiteral("bookings"),
    QStringLiteral("recon"), QStringLiteral("inventory"), QStringLiteral("suppliers"), QStringLiteral("debts"),
    QStringLiteral("redzone"), QStringLiteral("lost"), QStringLiteral("service"), QStringLiteral("calls"),
};

const QStringList kStaffOrder{
    QStringLiteral("orvo"), QStringLiteral("pc"), QStringLiteral("orders"), QStringLiteral("lounge"),
    QStringLiteral("hall"), QStringLiteral("bookings"), QStringLiteral("cash"), QStringLiteral("debts"),
    QStringLiteral("redzone"), QStringLiteral("invoices"), QStringLiteral("bar"), QStringLiteral("recon"),
    QStringLiteral("inventory"), QStringLiteral("tech"), QStringLiteral("suppliers"), QStringLiteral("lost"),
    QStringLiteral("service"), QStringLiteral("tasks"), QStringLiteral("reports"), QStringLiteral("payments"),
    QStringLiteral("staff"), QStringLiteral("calls"), QStringLiteral("settings"),
};

const QSet<QString> kNotForBartender{
    QStringLiteral("hall"), QStringLiteral("bookings"), QStringLiteral("redzone"), QStringLiteral("service"),
    QStringLiteral("orvo"), QStringLiteral("home"), QStringLiteral("cash"), QStringLiteral("recon"),
};

const QSet<QString> kNotForOperator{
    QStringLiteral("orvo"), QStringLiteral("cash"), QStringLiteral("inventory"), QStringLiteral("invoices"),
    QStringLiteral("service"), QStringLiteral("redzone"), QStringLiteral("recon"), QStringLiteral("home"),
};

QString groupOf(const QString &key)
{
    static const QSet<QString> money{
        QStringLiteral("orvobank"), QStringLiteral("acc"), QStringLiteral("credit"),
        QStringLiteral("invoices"), QStringLiteral("payments"), QStringLiteral("recon"),
    };
    static const QSet<QString> shift{
        QStringLiteral("orvo"), QStringLiteral("pc"), QStringLiteral("orders"), QStringLiteral("lounge"),
        QStringLiteral("hall"), QStringLiteral("bookings"), QStringLiteral("cash"), QStringLiteral("bar"),
        QStringLiteral("debts"), QStringLiteral("redzone"), QStringLiteral("calls"), QStringLiteral("lost"),
        QStringLiteral("service"),
    };
    if (key == QLatin1String("home"))
        return {};
    if (money.contains(key))
        return QStringLiteral("Деньги");
    if (shift.contains(key))
        return QStringLiteral("Смена");
    return QStringLiteral("Управление");
}

bool isBartender(const Me &me) { return me.role == QLatin1String("BARTENDER"); }

} // namespace

const QList<Section> &sectionTable()
{
    static const QList<Section> table = buildTable();
    return table;
}

bool hasSection(const QString &key)
{
    for (const Section &s : sectionTable())
        if (s.key == key)
            return true;
    return false;
}

const Section &sectionByKey(const QString &key)
{
    for (const Section &s : sectionTable())
        if (s.key == key)
            return s;
    throw std::out_of_range("no section " + key.toStdString());
}

const Section &logoutSection()
{
    static const Section s = make("logout", "Выход", "", nullptr, "power_settings_new", nullptr, false);
    return s;
}

const Section &settingsEntrySection()
{
    static const Section s = make("settings", "Настройки", "", nullptr, "settings", nullptr, false);
    return s;
}

bool isTop(const Me &me)
{
    return me.role == QLatin1String("OWNER") || me.role == QLatin1String("DEVELOPER");
}

QList<Section> visibleSections(const Me &me, bool operatorMode)
{
    const bool top = isTop(me);
    QList<Section> out;
    for (const QString &key : top ? kTopOrder : kStaffOrder) {
        const Section &s = sectionByKey(key);
        if (s.topOnly && !top)
            continue;
        if (s.permission && !me.can(*s.permission))
            continue;
        if (isBartender(me) && kNotForBartender.contains(key))
            continue;
        if (operatorMode && kNotForOperator.contains(key))
            continue;
        out << s;
    }
    return out;
}

QList<Section> menuSections(const Me &me, const QList<Section> &sections)
{
    QSet<QString> hidden{QStringLiteral("settings"), QStringLiteral("zones"), QStringLiteral("staff"),
                         QStringLiteral("tech")};
    if (isTop(me)) {
        for (const char *k : {"bar", "cash", "bookings", "recon", "inventory", "suppliers", "debts", "redzone",
                              "lost", "service", "calls"})
            hidden << QLatin1String(k);
    } else {
        if (isBartender(me))
            hidden << QStringLiteral("orvo") << QStringLiteral("recon") << QStringLiteral("suppliers");
        else
            hidden << QStringLiteral("bar");
        if (me.role != QLatin1String("MANAGER"))
            hidden << QStringLiteral("suppliers");
    }
    QList<Section> out;
    for (const Section &s : sections)
        if (!hidden.contains(s.key))
            out << s;
    return out;
}

QList<Section> phoneTabs(const Me &me, const QList<Section> &sections, bool operatorMode)
{
    QStringList keys;
    if (isTop(me))
        keys = {QStringLiteral("home"), QStringLiteral("orvo"), QStringLiteral("orvobank"), QStringLiteral("reports")};
    else if (isBartender(me))
        keys = {QStringLiteral("lounge"), QStringLiteral("bar"), QStringLiteral("orders"), QStringLiteral("calls")};
    else if (operatorMode)
        keys = {QStringLiteral("hall"), QStringLiteral("pc"), QStringLiteral("orders"), QStringLiteral("calls")};
    else
        keys = {QStringLiteral("orvo"), QStringLiteral("cash"), QStringLiteral("pc"), QStringLiteral("bar")};
    const QStringList given = keysOf(sections);
    QList<Section> out;
    for (const QString &k : keys)
        if (given.contains(k))
            out << sectionByKey(k);
    return out;
}

QList<NavGroup> navGroups(const QList<Section> &sections)
{
    if (sections.size() <= 6)
        return {NavGroup{QString(), sections}};
    QList<NavGroup> out;
    for (const QString &title : {QString(), QStringLiteral("Деньги"), QStringLiteral("Смена"),
                                 QStringLiteral("Управление")}) {
        QList<Section> members;
        for (const Section &s : sections)
            if (groupOf(s.key) == title)
                members << s;
        if (!members.isEmpty())
            out << NavGroup{title, members};
    }
    return out;
}

QStringList keysOf(const QList<Section> &sections)
{
    QStringList keys;
    for (const Section &s : sections)
        keys << s.key;
    return keys;
}
