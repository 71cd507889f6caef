#pragma once
// The wide layout's navigation column: logo, the grouped section entries with
// their badges, the shift's state, "Настройки" and "Выход". The frame hands
// it new values on every build; entries are kept (with their hover and
// sweep) while the list of sections stays the same.

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

#include "core/data/shift_state.h"
#include "core/navigation.h"
#include "screens/frame/section_screen.h"

class Dot;
class NavItem;
class QLabel;
class QVBoxLayout;

class Sidebar : public QWidget {
    Q_OBJECT
public:
    // badgeFor makes the badge of an entry (nothing for none).
    using BadgeFactory = std::function<QWidget *(const Section &)>;

    Sidebar(GoFn go, std::function<void()> logout, BadgeFactory badgeFor, QWidget *parent = nullptr);

    // shiftKnown is false until the shift has been read: the shift row then
    // claims neither "open" nor "closed".
    void setState(const QList<NavGroup> &groups, const QString &shown, bool shiftKnown,
                  const std::optional<OpenShift> &shift, const QList<Section> &settingsArea);
    QList<NavItem *> items() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void rebuildGroups(const QList<NavGroup> &groups);
    void syncSettings(const QString &shown);

    GoFn _go;
    std::function<void()> _logout;
    BadgeFactory _badgeFor;
    QWidget *_groupsHost;
    QVBoxLayout *_groupsLayout;
    QStringList _groupKeys; // "title:key key" per group, to know when to rebuild
    QList<NavItem *> _items;
    QLabel *_shiftLine;
    Dot *_shiftDot;
    NavItem *_settings = nullptr;
    QVBoxLayout *_bottom;
    QList<Section> _settingsArea;
    QString _shown;
};
