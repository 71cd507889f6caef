#pragma once
// The sections of the app and who may see them. One table holds every fact
// about a section: its texts and icon, who may open it, where it sits (order,
// sidebar group, menu, settings area, the top roles' floor menu, phone tabs)
// and which screen class registers for its key. The pure functions below turn
// the signed-in employee into what the main frame shows; the frame only asks.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

struct Me;

// The sidebar's groups, in the order they are shown.
enum class SectionGroup { Untitled, Money, Shift, Management };

// Where a visible section is offered besides the "Ещё" page.
enum class Placement {
    Menu,     // the sidebar's groups
    Settings, // behind the sidebar's "Настройки" entry, never in the groups
    Floor,    // the top roles reach it through the top bar's "Касса админа";
              // everybody else through the sidebar's groups
};

// Position among the four bottom tabs of each role's tab set; -1: no tab.
// The set is chosen by the first that applies: a top role, a bartender,
// operator mode, anybody else.
struct PhoneTabSlots {
    int top = -1;
    int bartender = -1;
    int operatorMode = -1;
    int staff = -1;
    bool operator==(const PhoneTabSlots &) const = default;
};

// The count badge beside a section's entry: where its count comes from.
enum class BadgeFrom {
    None,
    NavCounts,  // a key of GET /api/nav/counts (`count`)
    OpenOrders, // the guests' open orders
    Hall,       // the PCs to clean, and the breakdowns beside them
    Lounge,     // the bartender's open work and the work ready to be taken
};
struct SectionBadge {
    BadgeFrom from = BadgeFrom::None;
    QString count;       // NavCounts: the key of the counts answer
    bool urgent = false; // a red pill; else the ordinary one
    bool operator==(const SectionBadge &) const = default;
};

struct Section {
    QString key;
    QString title;
    QString description;
    std::optional<QString> pageTitle;
    // Name of the drawing in the app's icon set (see screens/nav_icons.h).
    QString icon;
    std::optional<QString> permission;
    bool topOnly = false;
    // Release stage named on the placeholder page of a section not built yet.
    std::optional<QString> stage;

    // Display order for the top roles and for everybody else; -1: never shown.
    int topOrder = -1;
    int staffOrder = -1;
    SectionGroup group = SectionGroup::Management;
    Placement placement = Placement::Menu;
    // Roles that never see it.
    QStringList hiddenFrom;
    // Not shown while the employee works as the hall operator.
    bool hiddenInOperatorMode = false;
    // For roles other than the top ones: kept out of the sidebar's groups for
    // these roles, or for every role but these when menuOnlyFor is not empty.
    QStringList menuHiddenFrom;
    QStringList menuOnlyFor;
    PhoneTabSlots tabs;
    // The class of the page that registers for this key (empty: none yet,
    // the placeholder shows).
    QString screen;
    // Its count badge.
    SectionBadge badge;

    // What the top bar shows while the section is open.
    QString barTitle() const { return pageTitle.value_or(title); }
    bool operator==(const Section &) const = default;
};

using NavGroup = QPair<QString, QList<Section>>;

// The 28 sections, in table order.
const QList<Section> &sectionTable();
// The entry of key. A key outside the table (a slip in a caller) is no crash:
// it yields a stand-in section of that key, titled with it, which nobody is
// offered and whose page is the placeholder.
Section sectionByKey(const QString &key);
bool hasSection(const QString &key);

// The sidebar's two entries outside the table.
const Section &logoutSection();
const Section &settingsEntrySection();

QString groupTitle(SectionGroup group);

// OWNER and DEVELOPER.
bool isTop(const Me &me);
// Whether the employee works as the hall operator of this shift: never its
// cashier; always an OPERATOR; otherwise whoever the team names its operator.
bool operatorMode(const Me &me, std::optional<qint64> cashierId, std::optional<qint64> operatorId);

QList<Section> visibleSections(const Me &me, bool operatorMode);
QList<Section> menuSections(const Me &me, const QList<Section> &sections);
QList<Section> phoneTabs(const Me &me, const QList<Section> &sections, bool operatorMode);
QList<NavGroup> navGroups(const QList<Section> &sections);
// Of sections: those behind the sidebar's "Настройки".
QList<Section> settingsArea(const QList<Section> &sections);
// Of sections: the top bar's "Касса админа" menu (empty below the top roles).
QList<Section> adminSections(const Me &me, const QList<Section> &sections);

// Everything the main frame shows for one build.
struct FrameNav {
    QList<Section> visible;      // may be opened, in display order
    QList<Section> tabs;         // the phone tabs, a sub-list of visible
    QList<NavGroup> groups;      // the sidebar's groups
    QList<Section> settingsArea; // behind the sidebar's "Настройки"
    QList<Section> adminMenu;    // the top bar's "Касса админа"
    QList<Section> more;         // the "Ещё" page: visible without a tab
    QString shown;               // the section on screen; "" when none is visible
};
// accEnabled is the club's switch for the bookkeeping section; asked is the
// key last asked for, shown when the employee may see it, else the first tab
// (or the first visible section).
FrameNav frameNav(const Me &me, bool operatorMode, bool accEnabled, const std::optional<QString> &asked);

QStringList keysOf(const QList<Section> &sections);
