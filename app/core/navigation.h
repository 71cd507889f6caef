#pragma once
// The sections of the app and who may see them: the fixed table, and the pure
// functions that turn the signed-in employee into the visible sections, the
// main menu, the phone tabs and the sidebar's groups.

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

struct Me;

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

    // What the top bar shows while the section is open.
    QString barTitle() const { return pageTitle.value_or(title); }
    bool operator==(const Section &) const = default;
};

using NavGroup = QPair<QString, QList<Section>>;

// The 28 sections, in table order.
const QList<Section> &sectionTable();
// The entry of key; a key outside the table is a programming error and throws
// std::out_of_range.
const Section &sectionByKey(const QString &key);
bool hasSection(const QString &key);

// The sidebar's two entries outside the table.
const Section &logoutSection();
const Section &settingsEntrySection();

// OWNER and DEVELOPER.
bool isTop(const Me &me);
QList<Section> visibleSections(const Me &me, bool operatorMode);
QList<Section> menuSections(const Me &me, const QList<Section> &sections);
QList<Section> phoneTabs(const Me &me, const QList<Section> &sections, bool operatorMode);
QList<NavGroup> navGroups(const QList<Section> &sections);

QStringList keysOf(const QList<Section> &sections);
