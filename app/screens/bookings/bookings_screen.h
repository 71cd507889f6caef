#pragma once
// The section "bookings", the page «Бронирование ПК»: four counters (today,
// due soon, late, all waiting), the tabs "Карта клуба" (the floor as a
// booking picker: a tap books a PC, "Выбрать несколько" collects several),
// "Предстоящие" and "История" (cards grouped by the club's date, searched by
// name, phone or PC), and "Новая бронь". The bookings are read again every
// 30 s while the page is seen.

#include <QPointer>
#include <QSet>

#include <optional>

#include "core/data/booking_desk.h"
#include "widgets/kit_page.h"

class AsyncView;
class StateBanner;
class Btn;
class ClubMap;
class EmptyNote;
class FloatingField;
class LazyGrid;
class PageTabs;
class QLabel;
class Stats;
struct Stat;

class BookingsScreen : public KitPage {
    Q_OBJECT
public:
    explicit BookingsScreen(QWidget *parent = nullptr);

    QString tab() const { return _tab; }
    void selectTab(const QString &tab);
    void setQuery(const QString &query);
    bool multi() const { return _multi; }
    QSet<int> selection() const { return _selection; }
    LazyGrid *grid() const;
    ClubMap *map() const;

    // The map's tap and the multi-select's button.
    void tapPc(int pc);
    void toggleMulti();
    void bookSelection();
    // Opens the form with these PCs (none: "Новая бронь").
    void book(const QSet<int> &pcs);

    static QList<Stat> statsOf(const std::optional<BookingList> &data, const QDateTime &nowUtc);
    static QList<QPair<QString, QString>> tabLabels(const std::optional<BookingList> &data);

private:
    void sync();
    void rebuild();
    void syncMapCard();

    QString _tab = QStringLiteral("map");
    QString _query;
    bool _multi = false;
    QSet<int> _selection;
    std::optional<BookingList> _shown;

    StateBanner *_errorView;
    Stats *_stats;
    PageTabs *_tabs;
    FloatingField *_search;
    AsyncView *_body;
    QPointer<QWidget> _mapCard;
    QPointer<QLabel> _mapLine;
    QPointer<Btn> _multiButton;
    QPointer<Btn> _bookButton;
    QPointer<ClubMap> _map;
    QPointer<QLabel> _labels;
    QPointer<QWidget> _listBox;
    QPointer<QWidget> _empty;
    QPointer<EmptyNote> _none;
    QPointer<LazyGrid> _grid;
};
