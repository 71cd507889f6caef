#pragma once
// The section "redzone": guests who left without paying. Open debts are
// grouped per guest (a table from a body 900 wide, else cards) in the order
// the staff dragged them into; the paid debts, the treats and the bar goods
// in bills apart; a search by name or phone; four tiles and a banner. The
// feed polls while the page is seen and is read again after every change
// made through RedActions. The tabs, the search and the button stand from
// the start; the rest waits for the feed and then follows it in place.

#include <QPointer>
#include <QSet>

#include <optional>

#include "core/data/redzone.h"
#include "widgets/kit_page.h"
#include "widgets/page_tabs.h"

class AsyncView;
class FloatingField;
class LazyGrid;
class QLabel;
class QVBoxLayout;
class RedActions;
class RedTable;
class Stats;

class RedzoneScreen : public KitPage {
    Q_OBJECT
public:
    explicit RedzoneScreen(QWidget *parent = nullptr);

    QString tab() const { return _tab; }
    QString query() const { return _query; }
    RedActions *actions() const { return _actions; }
    AsyncView *body() const { return _body; }

    // The body of the tabs is this wide or more: the table, else cards.
    static constexpr int tableWidth = 900;

    // "клиент", "клиента", "клиентов".
    static QString guestsWord(qint64 n);
    // The search test of one debt.
    static bool match(const Debt &debt, const QString &query);
    // Open debts per guest, guests in the order of their first open debt.
    static QList<QList<Debt>> groupsOf(const QList<Debt> &debts);
    // The groups in the saved order "red".
    static QList<QList<Debt>> ordered(const QList<QList<Debt>> &groups);
    // The groups with at least one debt matching, each whole.
    static QList<QList<Debt>> shown(const QList<QList<Debt>> &groups, const QString &query);

    struct Tile {
        QString label, value, note;
        bool red = false;
        bool operator==(const Tile &) const = default;
    };
    static QList<Tile> tiles(const RedzoneState &state);
    // The same with the state's groups already in order.
    static QList<Tile> tiles(const RedzoneState &state, const QList<QList<Debt>> &orderedGroups);
    static QString bannerText(const RedzoneState &state);

    // The drop handler: the full order is kept, hidden guests included.
    void moveRed(const QString &from, const QString &to);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectTab(const QString &tab);
    void changed();
    // The page under the tabs, made once the feed is there.
    QWidget *makeBody(const RedzoneState &state);
    void setData(const RedzoneState &state);
    PageTabs::Tabs stripTabs() const;
    void rebuildOpen();
    void fillCards(const QList<QList<Debt>> &groups);
    void rebuildPaid();
    void rebuildTreat();
    void rebuildGoods();
    // True for a tab not selected: its body is built when it is (the open
    // tab is the one most pages stay on).
    bool deferred(const QString &tab);
    int bodyWidth() const;

    QString _tab = QStringLiteral("open");
    QString _query;
    RedActions *_actions;
    std::optional<RedzoneState> _shown;
    // The shown state's open groups in the saved order, made once per change.
    QList<QList<Debt>> _groups;
    // Tabs whose body waits to be built until they are selected.
    QSet<QString> _stale;
    bool _wideBody = true;

    // The base class filters events before these exist.
    PageTabs *_strip = nullptr;
    AsyncView *_body = nullptr;
    // The parts of the body: valid while it stands.
    QPointer<QWidget> _view;
    QWidget *_banner = nullptr;
    Stats *_stats = nullptr;
    QPointer<RedTable> _table;
    QPointer<LazyGrid> _cards;
    QWidget *_openBody = nullptr;
    QVBoxLayout *_openSlot = nullptr;
    QWidget *_paidBody = nullptr;
    QVBoxLayout *_paidSlot = nullptr;
    QWidget *_treatBody = nullptr;
    QVBoxLayout *_treatSlot = nullptr;
    QWidget *_goodsBody = nullptr;
    QVBoxLayout *_goodsSlot = nullptr;
    FloatingField *_search = nullptr;
};
