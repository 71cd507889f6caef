#pragma once
// The section "staff", the page "Сотрудники": the tabs "Сотрудники", "Роли и
// права" and, for those who may read it, "Журнал действий"; on the people
// tab the search (name, phone, login) and "Добавить сотрудника". The tab and
// the search last as long as the page; each tab's body is made afresh when
// it is chosen.

#include <QPointer>

#include <optional>

#include "core/data/employees.h"
#include "screens/staff/staff_people.h"
#include "widgets/kit_page.h"
#include "widgets/page_tabs.h"

class Btn;
class FloatingField;
class QVBoxLayout;
struct Me;

class StaffScreen : public KitPage {
    Q_OBJECT
public:
    explicit StaffScreen(QWidget *parent = nullptr);

    // The tabs a person sees, in order.
    static PageTabs::Tabs tabsFor(const std::optional<Me> &me);

    QString tab() const { return _tab; }
    void selectTab(const QString &tab);
    QString query() const { return _query; }
    void setQuery(const QString &query);
    StaffPeople *people() const { return _people; }

    // The employee sheet for a record, none for a new employee.
    void openEmployee(const std::optional<Employee> &record);

private:
    void makeBody();

    QString _tab = QStringLiteral("people");
    QString _query;
    PageTabs *_tabs;
    FloatingField *_search;
    Btn *_add;
    QWidget *_bodyHolder;
    QVBoxLayout *_body;
    QPointer<StaffPeople> _people;
};
