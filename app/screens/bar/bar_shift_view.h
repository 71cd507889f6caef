#pragma once
// The bar's view of the running shift: the counter sales and lounge records
// with their match in Langame, the lounge's punched-against-recorded card and
// a cancel with a reason from any row that stands. Everything comes from
// barShiftProvider; the view holds nothing of its own.

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/data/bar.h"
#include "core/data/bar_writes.h"
#include "widgets/write_run.h"

class QLabel;
class QVBoxLayout;

// The Langame badge of a row: text and colour, nothing for a cancelled row,
// a row without a match or an unknown state.
struct LgBadge {
    QString text;
    QColor color;
    QString key; // "lg_" + status
};
std::optional<LgBadge> lgBadge(const BarRow &row);

// One sale or lounge record, painted in one go; the badge is its only child.
class BarShiftRow : public QAbstractButton {
    Q_OBJECT
public:
    BarShiftRow(const BarRow &row, const QString &line, QWidget *parent = nullptr);
    const BarRow &row() const { return _row; }
    // The goods as "name ×qty, …".
    static QString itemsText(const BarRow &row);
    // The grey line: the cancel reason, or the time and the line text.
    QString greyLine() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    BarRow _row;
    QString _line;
    QLabel *_badge = nullptr;
};

class BarShiftView : public QWidget {
    Q_OBJECT
public:
    explicit BarShiftView(QWidget *parent = nullptr);

    // Asks for a reason and posts the cancel; an empty reason sends nothing.
    QCoro::Task<> cancel(bar::RowKind kind, BarRow row, Press press);

private:
    QWidget *build(const BarShiftState &s);
};
