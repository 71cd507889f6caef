#pragma once
// Which page each section key opens: the one registered for it
// (screens/section.h), else the placeholder.
//
// Also the narrow layout's "Ещё" page.

#include <QList>
#include <QWidget>

#include <functional>

#include "core/navigation.h"
#include "core/session.h"
#include "screens/section.h"
#include "widgets/list_row.h"

// The page of section (a new widget, owned by the caller).
QWidget *sectionScreen(const Section &section, const QString &name, GoFn go);

// The placeholder page of a section whose screen is not built yet.
class SectionSoon : public QWidget {
    Q_OBJECT
public:
    explicit SectionSoon(const Section &section, QWidget *parent = nullptr);
    const Section &section() const { return _section; }

private:
    Section _section;
};

// One row of the "Ещё" page: the section's icon and title, a chevron.
class MoreRow : public ListRow {
    Q_OBJECT
public:
    explicit MoreRow(const Section &section, QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeBadge();
    QWidget *_badge = nullptr; // the section's count badge, left of the chevron
};

class TlCard;

// The "Ещё" page: the sections without a phone tab, then the account panel.
class MoreScreen : public QWidget {
    Q_OBJECT
public:
    MoreScreen(const Me &me, const QList<Section> &sections, GoFn go, QWidget *parent = nullptr);
    // Follows the frame's sections while open (a shift or the settings change them).
    void setSections(const QList<Section> &sections);

private:
    GoFn _go;
    TlCard *_card;
    QStringList _keys;
};
