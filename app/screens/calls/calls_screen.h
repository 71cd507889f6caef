#pragma once
// The section "calls", the page "Вызовы": the guests' calls from the PCs.
// Two tiles (who waits, how many today), the tabs as chips with a grey hint
// beside them, and the first 200 cards of the chosen list; the desk answers
// with "Иду" and "Готово". The owner finds the shortcut block at the foot.
// The calls are read again every 15 s while the page is seen.

#include <QPointer>

#include <optional>

#include "core/data/calls.h"
#include "widgets/kit_page.h"

class AsyncView;
class CardList;
class LazyGrid;
class PageTabs;
class Stats;
struct Stat;

class CallsScreen : public KitPage {
    Q_OBJECT
public:
    explicit CallsScreen(QWidget *parent = nullptr);

    static constexpr int kMostCards = 200;

    QString tab() const { return _tab; }
    void selectTab(const QString &tab);
    LazyGrid *grid() const;

    // The calls of a tab ("open", "today", "all"), in the server's order.
    static QList<Call> callsOf(const CallList &data, const QString &tab,
                               const QDateTime &nowUtc = clockNow());
    static QList<Stat> statsOf(const CallList &data, const QDateTime &nowUtc = clockNow());
    static QList<QPair<QString, QString>> tabLabels(const std::optional<CallList> &data);

private:
    void sync();
    void rebuildList();

    QString _tab = QStringLiteral("open");
    std::optional<CallList> _shown;
    AsyncView *_statsView;
    QPointer<Stats> _stats;
    PageTabs *_tabs;
    AsyncView *_listView;
    QPointer<CardList> _list;
};
