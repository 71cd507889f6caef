#pragma once
// The people tab of the staff page: four counters over the whole club, the
// role chips with "Показать архив", and the people who pass the filters and
// the page's search, in the back end's order: a table from a 900-wide
// window (the signed-in person marked " (вы)"), else a card per person.
// Every entry opens the employee sheet. A failed read is told in red with
// no retry of its own; F5 reads again.

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include "core/data/employees.h"

class AsyncView;
class Avatar;
class LazyGrid;
class MoneyStat;
class PageTabs;
class QVBoxLayout;
class WrapCheck;

// A pill: small text of its colour on the same colour at 14 %.
struct StaffPill {
    QString text;
    QColor color;
    bool operator==(const StaffPill &) const = default;
};

namespace StaffLook {
// The "Вход" pills of a record, in order.
QList<StaffPill> signInPills(const Employee &e, const QDateTime &nowClub);
StaffPill docsPill(const Employee &e);
StaffPill statusPill(const Employee &e);
// "№42 · 14.12", or "—".
QString lastShiftText(const Employee &e);
// The card row's line under the name, and whether it is red (locked).
QString cardLine(const Employee &e, const QDateTime &nowClub);
} // namespace StaffLook

class StaffPeople : public QWidget {
    Q_OBJECT
public:
    using Open = std::function<void(const std::optional<Employee> &)>;
    StaffPeople(QString query, Open open, QWidget *parent = nullptr);

    void setQuery(const QString &query);
    QString role() const { return _role; }
    void setRole(const QString &role);
    bool archive() const { return _archive; }
    void setArchive(bool on);
    // The records shown now, in order.
    QList<Employee> shown() const;
    bool wide() const { return _wide; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *build(const QList<Employee> &all);
    void setData(const QList<Employee> &all);
    void rebuildList();
    bool wideNow() const;

    QString _query;
    QString _role = Staff::allRoles;
    bool _archive = false;
    bool _wide = true;
    Open _open;
    std::optional<QList<Employee>> _all;

    AsyncView *_view;
    QList<MoneyStat *> _stats;
    PageTabs *_chips = nullptr;
    WrapCheck *_archiveBox = nullptr;
    QPointer<QWidget> _listHolder;
    QVBoxLayout *_listLayout = nullptr;
};

// One line of the wide table, painted; "Профиль" rides on it.
class StaffTableRow : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int rowHeight = 60;
    StaffTableRow(const Employee &e, bool mine, QWidget *parent = nullptr);
    const Employee &employee() const { return _e; }
    // The name as the row shows it (" (вы)" for the signed-in person).
    QString nameText() const;
    QList<StaffPill> pills() const { return _pills; }
    QSize sizeHint() const override { return {900, rowHeight}; }
    QSize minimumSizeHint() const override { return {600, rowHeight}; }
    // Left edges of the columns at a width, then the right end.
    static QList<int> edges(int width);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    Employee _e;
    bool _mine;
    QList<StaffPill> _pills;
    Avatar *_avatar;
    QWidget *_profile;
};

// One person as a card (narrow windows).
class StaffCardRow : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int rowHeight = 70;
    explicit StaffCardRow(const Employee &e, QWidget *parent = nullptr);
    const Employee &employee() const { return _e; }
    QString line() const { return _line; }
    bool red() const { return _red; }
    QSize sizeHint() const override { return {360, rowHeight}; }
    QSize minimumSizeHint() const override { return {200, rowHeight}; }

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    Employee _e;
    QString _line;
    bool _red;
    Avatar *_avatar;
};
