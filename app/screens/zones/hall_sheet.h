#pragma once
// A hall's month in a sheet: its guests, its bar orders and, for a real hall,
// its seatings and its PCs, one tab at a time (every opening starts on the
// guests). Long lists are made as they scroll.

#include <QDate>

#include "core/data/zones.h"
#include "widgets/sheet_form.h"

class PageTabs;
class QVBoxLayout;

class HallSheet : public SheetForm {
    Q_OBJECT
public:
    HallSheet(const ZoneRecord &zone, const QDate &month, QWidget *parent = nullptr);
    QString tab() const { return _tab; }
    void selectTab(const QString &tab);
    // One tab's content as a widget (what the sheet shows under its tabs).
    static QWidget *tabContent(const ZoneRecord &zone, const QString &tab);

private:
    ZoneRecord _zone;
    QString _tab = QStringLiteral("guests");
    PageTabs *_tabs;
    QWidget *_holder;
    QVBoxLayout *_holderLayout;
    QWidget *_content = nullptr;
};
