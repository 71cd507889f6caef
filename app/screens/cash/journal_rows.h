#pragma once
// The rows of the shift journal, painted in one widget (a shift easily has
// hundreds): a table with a header row when at least 760 wide, a list of
// two-line entries below that. A row with an operation behind it reacts to a
// tap; a cancelled one shows its sum grey and struck through.

#include <QList>

#include <memory>
#include <QWidget>

#include "core/data/journal.h"

class JournalRows : public QWidget {
    Q_OBJECT
public:
    static constexpr int wideFrom = 760;

    explicit JournalRows(QWidget *parent = nullptr);

    // The rows to show, in order (already filtered).
    void setRows(const QList<JournalRow> &rows);
    const QList<JournalRow> &rows() const { return _rows; }
    bool wideForm() const { return width() >= wideFrom; }
    // Where row i stands at the current width.
    QRect rowRect(int i) const;
    // The index of the row under a point; -1 for the header or nothing.
    int rowAt(const QPoint &pos) const;
    // Taps lead somewhere: the row stands for an operation still standing.
    static bool tappable(const JournalRow &row) { return row.opId.has_value() && !row.cancelled; }

    // "—" for no amount, else the signed money text.
    static QString sumText(const JournalRow &row);
    static QColor sumColor(const JournalRow &row);
    // Bold; struck through for a cancelled row.
    static QFont sumFont(const JournalRow &row);
    static QColor toneColor(const QString &tone);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

Q_SIGNALS:
    void tapped(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // One row's boxes at a width.
    struct Placed {
        int y = 0, h = 0;
        QRect time, pill, text, sub, sum; // sub: method (wide) or method · employee (narrow)
        QRect employee;                   // wide only
    };
    struct Layout {
        int width = -1;
        int header = 0; // header row height (wide form)
        int height = 0;
        QList<Placed> rows;
    };
    const Layout &layout(int width) const;
    class Measure;
    struct Measures;
    void paintRow(QPainter &p, const JournalRow &row, const Placed &at, bool wide) const;

    QList<JournalRow> _rows;
    mutable Layout _layout;
    mutable std::shared_ptr<Measures> _measures; // made on first layout
    int _hover = -1;
};
