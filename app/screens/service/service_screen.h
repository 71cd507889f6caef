#pragma once
// The section "service", the page "Сервисный центр": the club's address
// book of repair masters, filtered by speciality tabs and a live search,
// as cards that call, write or show the way; masters are added, changed
// and deleted through sheets. The book is read when the page opens and
// after each of its writes; it does not poll.

#include <QPointer>

#include <optional>

#include "core/data/service.h"
#include "widgets/kit_page.h"

class AsyncView;
class CardList;
class FloatingField;
class PageTabs;
class QHBoxLayout;

class ServiceScreen : public KitPage {
    Q_OBJECT
public:
    explicit ServiceScreen(QWidget *parent = nullptr);

    QString spec() const { return _spec; }
    void selectSpec(const QString &spec);
    void setQuery(const QString &query);
    PageTabs *tabs() const { return _tabs; }

    void addMaster();
    void editMaster(const ServiceContact &contact);
    void deleteMaster(const ServiceContact &contact);

private:
    void setData(const ServicePayload &payload);
    void syncTabs();
    void rebuildList();

    QString _spec = Service::all;
    QString _query;
    std::optional<ServicePayload> _shown;

    QWidget *_tabsBox;
    QHBoxLayout *_tabsLayout;
    PageTabs *_tabs = nullptr;
    Service::Tabs _tabList;
    FloatingField *_search;
    AsyncView *_listView;
    QPointer<CardList> _list;
};
