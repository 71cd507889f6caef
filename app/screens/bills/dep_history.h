#pragma once
// The story of a deposit under its card: every deposit, part payment and
// write-off, newest first, each with what was left after it.

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include "core/data/bills.h"

class QAbstractButton;

struct DepRow {
    QString label;
    QString value;
    QString note;
    QColor color;
    QString at;
    bool operator==(const DepRow &) const = default;
};

// "07.03 19:05" in club time; empty when the time does not read.
QString depWhen(const QString &at);
// The rows, newest first; the rest counts from 0 on a deposit, from the
// treat's amount on a treat.
QList<DepRow> depHistoryRows(const Tab &tab);

// A section open at first; nothing is drawn when there are no rows.
class DepHistory : public QWidget {
    Q_OBJECT
public:
    explicit DepHistory(const Tab &tab, QWidget *parent = nullptr);
    bool expanded() const { return _expanded; }
    void setExpanded(bool on);
    QAbstractButton *header() const { return _header; }

private:
    QAbstractButton *_header = nullptr;
    QWidget *_rows = nullptr;
    QString _title;
    bool _expanded = true;
};
