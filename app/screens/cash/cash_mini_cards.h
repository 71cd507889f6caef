#pragma once
// The three small cards at the foot of the cash dashboard: who plays in the
// club now, the guests' open bills and the unpaid bills. Each only reads
// another section's data and opens that section.

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include "core/data/hall.h"
#include "widgets/cards.h"
class QVBoxLayout;

namespace MiniCards {

// PCs in the club; a fixed number of the app.
constexpr int clubSize = 48;

// A zone of the club's floor plan that holds PCs.
struct Zone {
    QString key;
    QString label;
};
// The zones with seats, in the plan's order, and the PC numbers of each.
const QList<Zone> &seatedZones();
QList<int> zonePcs(const QString &key);

// round(busy × 100 ÷ 48), halves away from zero.
int busyPercent(int busy);
// ⌊width ÷ 166⌋ held to 1…4.
int zoneColumns(double width);
// How many of the PCs are busy.
int busyIn(const QList<int> &pcs, const QList<BusyPc> &busy);
// The PCs whose paid time ends within 15 minutes (or has ended), soonest first.
QList<BusyPc> soonPcs(const QList<BusyPc> &busy);

// Whole minutes from seatedAt to now, 0 when it does not parse.
qint64 seatedMinutes(const QString &seatedAt, const QDateTime &nowUtc);
// "45м", "2ч 5м".
QString durationText(qint64 minutes);
// Seated over 12 hours, or before the shift opened (none: not known).
bool fromEarlierShift(qint64 minutes, const QString &seatedAt, const QString &openedAt);

} // namespace MiniCards

class AsyncView;
class QLabel;

// Base of the three: a slot that holds the card.
class MiniCardBase : public QWidget {
    Q_OBJECT
public:
    explicit MiniCardBase(std::function<void()> action, QWidget *parent = nullptr);
    InfoCard *card() const { return _card; }

protected:
    void setCard(InfoCard *card);
    // The card's rows follow provider: a placeholder line while it loads and
    // the failure with its retry, never the empty text before a read. The
    // card reads another section's data: it keeps no poll going.
    AsyncView *follow(ProviderBase *provider, std::function<QWidget *()> rows, std::function<bool()> changed);
    std::function<void()> _action;

private:
    QVBoxLayout *_slot;
    QPointer<InfoCard> _card;
};

class ClubNowCard : public MiniCardBase {
    Q_OBJECT
public:
    explicit ClubNowCard(std::function<void()> action, QWidget *parent = nullptr);

private:
    void rebuild();
};

class TabsMini : public MiniCardBase {
    Q_OBJECT
public:
    explicit TabsMini(std::function<void()> action, QWidget *parent = nullptr);
    AsyncView *body() const { return _body; }

private:
    QWidget *rows();

    AsyncView *_body;
    QStringList _shown;
};

class RedMini : public MiniCardBase {
    Q_OBJECT
public:
    explicit RedMini(std::function<void()> action, QWidget *parent = nullptr);
    AsyncView *body() const { return _body; }

private:
    QWidget *rows();

    AsyncView *_body;
    QLabel *_sum = nullptr;
};
