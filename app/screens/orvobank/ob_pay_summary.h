#pragma once
// "Сводка по платежам": what to set aside from each shift so the club's
// obligations are covered when due, and which payments that sum is made of.
// A payment of the next 7 days can be marked as set aside this shift in
// full, with a smaller amount ("меньше"), or unmarked; a failed mark is a
// toast and leaves the card as it was. Every figure comes from the page's
// state; after a mark the page reads again.

#include <QPointer>
#include <QWidget>

#include <functional>

#include <qcoro/qcorotask.h>

#include "core/data/orvobank.h"
#include "widgets/kept_rows.h"

class InfoCard;
class MoneyField;
class ObAdviceBox;
class QLabel;
class QVBoxLayout;

class ObPaySummaryCard : public QWidget {
    Q_OBJECT
public:
    explicit ObPaySummaryCard(std::function<void()> changed, QWidget *parent = nullptr);
    void setData(const ObState &state);

    // The payment whose amount entry is open; empty when none.
    QString editing() const { return _editing; }
    void openEntry(const QString &title);
    void closeEntry();
    // Sends a mark (no amount removes it); ignored while one runs.
    void mark(const QString &title, std::optional<qint64> amount);
    bool marking() const { return _marking; }

private:
    // A row under the head: a group's title, or a payment with its entry open or not.
    struct Item {
        QString head;
        ObPayLine line;
        bool editing = false;
        bool operator==(const Item &) const = default;
    };
    void sync();
    QWidget *line(const ObPayLine &line, bool editing);
    QCoro::Task<> runMark(QString title, std::optional<qint64> amount);

    std::function<void()> _changed;
    ObPaySummary _summary;
    bool _built = false;
    QString _editing;
    QString _typed;
    bool _marking = false;
    InfoCard *_card;
    QLabel *_total;
    QLabel *_income;
    QLabel *_left;
    QLabel *_marked;
    ObAdviceBox *_short;
    KeptRows<Item> _lines;
    QLabel *_later;
    QLabel *_none;
    ObAdviceBox *_unknown;
    QLabel *_closing;
    QPointer<MoneyField> _amount;
};
