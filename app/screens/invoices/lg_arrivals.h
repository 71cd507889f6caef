#pragma once
// The sheet of a goods line that waits for Langame: the Langame arrivals of
// the line's product (read once per opening), the one that fits chosen at
// first, and the choice posted as the line's arrival.

#include <QAbstractButton>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

#include "core/data/invoices.h"
#include "widgets/sheet_form.h"

class QVBoxLayout;

// Opens the sheet over context for the line at index; after runs once the
// line is marked (the page reloads).
void showLgArrivals(QWidget *context, const Invoice &invoice, int index, std::function<void()> after);

// One arrival as a full-width choice: time and count at the left, what it
// is at the right; highlighted while chosen.
class ArrivalChip : public QAbstractButton {
    Q_OBJECT
public:
    ArrivalChip(const Inv::LgArrival &arrival, bool chosen, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool _chosen;
};

class LgArrivalsForm : public SheetForm {
    Q_OBJECT
public:
    LgArrivalsForm(const Invoice &invoice, int index, QWidget *context, std::function<void()> after,
                   QWidget *parent = nullptr);
    QStringList chosen() const { return _chosen; }
    bool loaded() const { return _reply.has_value() || _error.has_value(); }

Q_SIGNALS:
    void replied();

private:
    QCoro::Task<> load();
    QCoro::Task<std::optional<Refusal>> save();
    void rebuild();
    void toggle(const QString &key);

    Invoice _invoice;
    int _index;
    InvoiceLine _line;
    QPointer<QWidget> _context;
    std::function<void()> _after;
    std::optional<Inv::LgArrivals> _reply;
    std::optional<QString> _error;
    QStringList _chosen;
    bool _showOld = false;
    bool _firstSeen = false;
    QWidget *_view;
    QVBoxLayout *_column;
};
