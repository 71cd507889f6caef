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

class InfoCard;
class MoneyField;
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
    void rebuild();
    QWidget *line(const ObPayLine &line);
    QCoro::Task<> runMark(QString title, std::optional<qint64> amount);

    std::function<void()> _changed;
    ObPaySummary _summary;
    bool _built = false;
    QString _editing;
    QString _typed;
    bool _marking = false;
    InfoCard *_card;
    QVBoxLayout *_rows;
};
