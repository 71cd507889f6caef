#pragma once
// A list's rows kept by id: a row whose record is shown unchanged stays as it
// is (its hover, focus and a press under way survive a re-read), a changed
// one is brought up to date in place when the list gives an update (else
// made afresh in its place), a new one is made, and a gone one leaves through
// dropLater (a row's own tap may be what removed it). Rows stand in the
// layout from `first` on, in the order given; what stands before stays.
//
//     _debts.show(debtors, [](const BusyPc &d) { return QString::number(d.pc); },
//                 [](const BusyPc &d) { return debtCard(d); });

#include <QHash>
#include <QList>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

#include "widgets/clear_layout.h"

template <class Record>
class KeptRows {
public:
    explicit KeptRows(QVBoxLayout *layout = nullptr, int first = 0) : _layout(layout), _first(first) {}

    // An id the list repeats keeps a row of its own (its n-th one).
    // update brings a shown row to its record's new value.
    using Update = std::function<void(QWidget *row, const Record &record)>;
    void show(const QList<Record> &records, const std::function<QString(const Record &)> &id,
              const std::function<QWidget *(const Record &)> &make, const Update &update = {})
    {
        QHash<QString, Kept> kept;
        QHash<QString, int> seen;
        for (int i = 0; i < records.size(); ++i) {
            const Record &r = records.at(i);
            const QString base = id(r);
            const QString key = base + QLatin1Char('\n') + QString::number(seen[base]++);
            Kept row = _kept.take(key);
            if (row.widget && !(row.record == r)) {
                if (update) {
                    update(row.widget, r);
                } else {
                    dropLater(row.widget);
                    row.widget = nullptr;
                }
            }
            if (row.widget)
                _layout->removeWidget(row.widget);
            else
                row.widget = make(r);
            row.record = r;
            _layout->insertWidget(_first + i, row.widget);
            kept.insert(key, row);
        }
        for (const Kept &gone : std::as_const(_kept))
            dropLater(gone.widget);
        _kept = kept;
    }
    qsizetype count() const { return _kept.size(); }
    // Brings every shown row up to its own record again: what a row derives
    // from now moves while its record stays the same.
    void refresh(const Update &update)
    {
        for (const Kept &row : std::as_const(_kept))
            if (row.widget)
                update(row.widget, row.record);
    }

private:
    struct Kept {
        Record record{};
        QPointer<QWidget> widget;
    };
    QVBoxLayout *_layout;
    int _first;
    QHash<QString, Kept> _kept;
};
