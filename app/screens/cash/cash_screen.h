#pragma once
// The cashier's dashboard of the running shift: the drawer count and opening
// while no shift is open; otherwise how much cash should be in the drawer,
// the takings by channel, the team, tiles to the other sections, what left
// the club without money, and the club's floor, open and unpaid bills.
// Everything comes from providers; the page itself changes no data.

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "core/data/bar.h"
#include "core/shift.h"
#include "screens/section.h"
#include "widgets/kit_page.h"

class AsyncView;
class CashHero;
class MoneyStat;
class QVBoxLayout;

// One line of the "Не деньги за смену" card.
struct NonMoneyRow {
    QString title;
    qint64 amount = 0;
    QString note;
    bool red = false;
    bool operator==(const NonMoneyRow &) const = default;
};
// The non-money lines of a shift summary, in their fixed order.
QList<NonMoneyRow> nonMoneyRows(const ShiftSummary &summary);

class CashScreen : public QWidget {
    Q_OBJECT
public:
    explicit CashScreen(GoFn go, QWidget *parent = nullptr);
    AsyncView *body() const { return _body; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    GoFn _go;
    AsyncView *_body;
};

// The page of an open shift.
class OpenCash : public KitPage {
    Q_OBJECT
public:
    OpenCash(const ShiftState &state, GoFn go, QWidget *parent = nullptr);
    // Brings the shown page up to date without rebuilding it.
    void setState(const ShiftState &state);

    // The hint of the lounge tile for the bar's view of the shift (none yet:
    // its first hint).
    static QString loungeHint(const std::optional<BarShiftState> &barShift);
    // Label and hint of the fourth action tile for a window width.
    static QString redzoneTileLabel(int windowWidth);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Tile {
        QString label;
        qint64 value = 0;
        QString hint, key;
        QString method; // the payment history it opens; none: a still tile
        bool pending = false; // its data still loads
    };
    QList<Tile> moneyTiles() const;
    void syncHero();
    void buildActions();
    void syncMoney();
    void buildSummaryBlocks();

    ShiftState _state;
    GoFn _go;
    CashHero *_hero;
    QVBoxLayout *_actionsSlot;
    QWidget *_actions = nullptr;
    bool _narrowWindow = false;
    QVBoxLayout *_moneySlot;
    QWidget *_money = nullptr;
    QList<Tile> _shownTiles;
    QList<MoneyStat *> _tiles;
    QVBoxLayout *_summarySlot;
    QWidget *_summary = nullptr;
    ShiftSummary _shownSummary;
    // The shift's money is shown only to whom a right opens it: the page of
    // anybody else holds the team, the tasks and the actions of his rights.
    bool _seesMoney = false;
};
