#pragma once
// The section "debts": every open bill as a card, the deposits and treats
// apart, four summary tiles and the bills closed lately with a search. The
// cashier drags cards into an order this computer keeps; the feed is read
// again every 30 s while the page is shown and after every change made
// through a card.

#include <QPointer>
#include <QTimer>
#include <optional>

#include "core/data/bills.h"
#include "widgets/kit_page.h"

class FloatingField;
class QVBoxLayout;
class QLabel;
class TabActions;

class DebtsScreen : public KitPage {
    Q_OBJECT
public:
    explicit DebtsScreen(QWidget *parent = nullptr);

    QString tab() const { return _tab; }
    QString histTab() const { return _histTab; }
    QString query() const { return _query; }
    TabActions *actions() const { return _actions; }
    const QTimer &reloadTimer() const { return _timer; }

    // The four tiles of a feed at a moment: label, value, note each.
    struct Tile {
        QString label, value, note;
        bool operator==(const Tile &) const = default;
    };
    static QList<Tile> tiles(const BillsState &feed, const QDateTime &nowUtc);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void selectTab(const QString &tab);
    // After a change made through a card: the bills and the shift again.
    void changed();
    void sync();
    void rebuild();
    void rebuildHead(const BillsState *feed);
    void rebuildGrids();
    void rebuildHistory();
    QWidget *grid(const QList<Tab> &list, const QString &listName);
    void moved(const QString &listName, const QStringList &shown, const QString &dragged, const QString &target);
    static void clear(QVBoxLayout *slot);

    QString _tab = QStringLiteral("open");
    QString _histTab = QStringLiteral("hTabs");
    QString _query;
    QTimer _timer;
    TabActions *_actions;
    std::optional<BillsState> _shown;
    QStringList _headLabels;

    QLabel *_shiftLine;
    QVBoxLayout *_errorSlot;
    QVBoxLayout *_headSlot;
    QVBoxLayout *_statsSlot;
    QWidget *_skeleton;
    QWidget *_openBody;
    QVBoxLayout *_openSlot;
    QWidget *_depBody;
    QVBoxLayout *_depSlot;
    QWidget *_histBody;
    QVBoxLayout *_histChipsSlot;
    FloatingField *_search;
    QVBoxLayout *_histSlot;
};
