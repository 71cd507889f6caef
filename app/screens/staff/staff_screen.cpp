/*
 * Builds the staff page and swaps its body by tab. The constructor lays out the head row and a
 * holder, then makeBody fills the holder for _tab; selectTab runs makeBody again when the tab
 * changes. The query is kept in _query, so it outlasts the people list, which is made anew from
 * it.
 */
#include "screens/staff/staff_screen.h"

#include <QVBoxLayout>

#include "core/run_reported.h"
#include "core/session.h"
#include "screens/section.h"
#include "screens/staff/employee_sheet.h"
#include "screens/staff/staff_people.h"
#include "screens/staff/staff_tabs.h"
#include "widgets/btn.h"
#include "widgets/clear_layout.h"
#include "widgets/form_fields.h"
#include "widgets/form_steps.h"
#include "widgets/responsive.h"
#include "widgets/small_views.h"

static SectionRegistration registration(QStringLiteral("staff"),
                                        [](const Section &, const QString &, GoFn) { return new StaffScreen; });

PageTabs::Tabs StaffScreen::tabsFor(const std::optional<Me> &me)
{
    PageTabs::Tabs tabs{{QStringLiteral("people"), QStringLiteral("Сотрудники")},
                        {QStringLiteral("roles"), QStringLiteral("Роли и права")}};
    // Without a signed-in person the list stays at the two common tabs.
    if (me && me->can(Right::viewLogs))
        tabs << qMakePair(QStringLiteral("log"), QStringLiteral("Журнал действий"));
    return tabs;
}

StaffScreen::StaffScreen(QWidget *parent) : KitPage(QStringLiteral("Сотрудники"), parent)
{
    setObjectName(QStringLiteral("staffScreen"));
    _tabs = new PageTabs(tabsFor(sessionController().session().me), _tab);
    _tabs->setObjectName(QStringLiteral("staffTabs"));
    connect(_tabs, &PageTabs::changed, this, &StaffScreen::selectTab);
    _search = headSearch(QStringLiteral("Имя, телефон, логин"), QStringLiteral("staffSearch"));
    connect(_search, &QLineEdit::textChanged, this, &StaffScreen::setQuery);
    BtnLook filled;
    filled.primary = true;
    filled.icon = QStringLiteral("add");
    _add = new Btn(QStringLiteral("Добавить сотрудника"), [this] { openEmployee(std::nullopt); }, filled);
    _add->setObjectName(QStringLiteral("staffAdd"));
    addBlock(new HeadRow(_tabs, {_search, _add}), {.reveal = false, .gapAfter = Tl::Gap::tabs});

    _bodyHolder = new QWidget;
    _body = plainColumn(_bodyHolder);
    addBlock(_bodyHolder, {.reveal = false, .gapAfter = 0});
    // Comes last because makeBody shows or hides _search and _add and fills _body, so all three
    // must exist.
    makeBody();

    readAgainOnF5(this, [this] { refreshStaffTab(_tab); });
}

void StaffScreen::selectTab(const QString &tab)
{
    // Choosing the shown tab again keeps its body and whatever state that holds.
    if (tab == _tab)
        return;
    _tab = tab;
    _tabs->setSelected(tab);
    makeBody();
}

void StaffScreen::setQuery(const QString &query)
{
    takeQuery(_search, _query, query);
    // On another tab there is no list to filter; makeBody hands _query to the next one.
    if (_people)
        _people->setQuery(query);
}

void StaffScreen::makeBody()
{
    const bool people = _tab == QLatin1String("people");
    _search->setVisible(people);
    _add->setVisible(people);
    clearLayout(_body);
    // Cleared by hand: a QPointer empties itself only once its object is destroyed, and the other
    // tabs do not set it.
    _people = nullptr;
    if (people) {
        // Guarded, so a callback that comes after the page is gone does nothing.
        const QPointer<StaffScreen> self(this);
        _people = new StaffPeople(_query, [self](const std::optional<Employee> &e) {
            if (self)
                self->openEmployee(e);
        });
        _body->addWidget(_people);
        return;
    }
    _body->addWidget(makeStaffTab(_tab));
}

void StaffScreen::openEmployee(const std::optional<Employee> &record)
{
    runReported(editEmployee(this, record), QStringLiteral("карточка сотрудника"));
}
