#pragma once
// The blocks of the accounting page below the tiles: the cash waiting for
// the director's decision, the history of moves with its wallet chips and
// paging, the envelopes, the stats grid and the running shift's feed; and
// the cancel and envelope sheets they open.

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>

#include "core/data/orvobank.h"
#include "widgets/sheet_form.h"

class AsyncView;
class Btn;
class CardGrid;
class EmptyNote;
class FloatingField;
class InfoCard;
class LazyGrid;
class MoneyField;
class PageTabs;
class QLabel;
class QVBoxLayout;

// "Ждут решения (n)": one row per pending cash event with its decisions.
// Taking no room while nothing waits.
class ObPendingCard : public QWidget {
    Q_OBJECT
public:
    using Decide = std::function<void(const QString &key, const QString &to)>;
    explicit ObPendingCard(Decide decide, QWidget *parent = nullptr);
    void setData(const ObState &state);
    // The decision buttons of a kind: label and target, in order.
    static QList<QPair<QString, QString>> choices(const ObPending &item);

private:
    Decide _decide;
    QList<ObPending> _shown;
    InfoCard *_card;
    QVBoxLayout *_rows;
};

// "История": wallet chips, day headings, rows with their links, and
// "Показать ещё (n)".
class ObHistoryCard : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const ObEntry &)> cancel;
        std::function<void(const QString &key, const QString &to)> reassign;
    };
    static constexpr int kFirst = 60;
    static constexpr int kMore = 100;
    explicit ObHistoryCard(Actions actions, QWidget *parent = nullptr);
    void setData(const ObState &state);
    void setWallet(const QString &wallet);
    void showMore();
    QString wallet() const { return _wallet; }
    int limit() const { return _limit; }
    int shownRows() const;
    LazyGrid *rows() const { return _grid; }
    Btn *moreButton() const { return _more; }

private:
    void rebuild();

    Actions _actions;
    QString _wallet = QStringLiteral("all");
    int _limit = kFirst;
    ObState _state;
    PageTabs *_chips;
    EmptyNote *_empty;
    LazyGrid *_grid;
    Btn *_more;
};

// One history line: time, wallet, what, transit, who, links; the amount.
QWidget *obHistRow(const ObEntry &entry, const QString &heading, const ObHistoryCard::Actions &actions);

// "Отменить запись?": the reason, then the cancel of the entry's move.
class ObCancelSheet : public SheetForm {
    Q_OBJECT
public:
    explicit ObCancelSheet(const ObEntry &entry, QWidget *parent = nullptr);
    FloatingField *reason() const { return _reason; }

private:
    FloatingField *_reason;
};

// "Конверты": their sum, the new-envelope link, a row per envelope.
class ObEnvelopesCard : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const QString &name, int direction)> open; // empty name: a new one
    };
    explicit ObEnvelopesCard(Actions actions, QWidget *parent = nullptr);
    void setData(const ObState &state);

private:
    Actions _actions;
    QList<ObEnvelope> _shown;
    bool _built = false;
    InfoCard *_card;
    QLabel *_sum;
    QVBoxLayout *_rows;
};

// The envelope sheet: a new envelope, money put in or taken out.
class ObEnvSheet : public SheetForm {
    Q_OBJECT
public:
    ObEnvSheet(const ObState &state, const QString &name, int direction, QWidget *parent = nullptr);
    const ObEnvDraft &draft() const { return _draft; }

private:
    QCoro::Task<std::optional<Refusal>> send();
    ObEnvDraft _draft;
    QList<ObEnvelope> _envelopes;
};

// The four money tiles: what can be taken, the envelopes, the month's
// fixed payments, what is left to pay.
class ObStatsGrid : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> envelopes;
        std::function<void()> monthly;
    };
    explicit ObStatsGrid(Actions actions, QWidget *parent = nullptr);
    void setData(const ObState &state);

private:
    Actions _actions;
    QList<ObStat> _shown;
    QVBoxLayout *_column;
    CardGrid *_grid = nullptr;
};

// "Прямо сейчас": the running shift's payments and moves. A feed that never
// loaded says so, never that it is quiet; one whose re-read failed no longer
// says it updates by itself.
class ObFeedCard : public QWidget {
    Q_OBJECT
public:
    explicit ObFeedCard(QWidget *parent = nullptr);
    QString stateLine() const;

private:
    void syncLine();
    QWidget *buildRows(const ObFeed &feed);
    void fillRows(const ObFeed &feed);

    InfoCard *_card;
    QLabel *_line;
    AsyncView *_view;
    QVBoxLayout *_rows = nullptr;
};

// The history of the envelopes and the month's obligations, as list sheets.
QWidget *obEnvHistorySheet(const ObState &state);
// goPayments: closes the sheet and opens the payments section.
QWidget *obMonthlySheet(const ObState &state, std::function<void()> goPayments);
