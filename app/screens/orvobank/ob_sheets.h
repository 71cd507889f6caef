#pragma once
// The read-only sheets of the Orvo Bank page: the list frame, and what each
// tile opens: a wallet's money since accounting began, by position and line
// by line; a channel's takings and spending; the cash of every shift with
// its categories as bars and its events under day headings; the history of
// the envelopes and the month's obligations.

#include <QWidget>

#include <functional>

#include "core/data/orvobank.h"

class LazyGrid;
class QVBoxLayout;

// The frame: a bold centred title, a grey subtitle, the views in a column
// that scrolls, at most 560 wide and 85 % of the window high.
class ObListSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 560;
    ObListSheet(const QString &title, const QString &subtitle, QWidget *parent = nullptr);
    void add(QWidget *view);
    // A long list made as the sheet scrolls: count lines of make.
    LazyGrid *addLines(int count, std::function<QWidget *(int)> make);
    QString title() const { return _titleText; }
    QString subtitle() const { return _subtitleText; }
    QSize sizeHint() const override;

private:
    QString _titleText, _subtitleText;
    QVBoxLayout *_column;
};

// One line: the label with its grey comment, the value at the right.
QWidget *obLine(const QString &label, const QString &value, const QColor &color, const QString &comment = {});
// A grey label over a group of lines.
QWidget *obLabel(const QString &text);

// The scope chips of the cash: "За всё время" and "С <since> (Orvo Bank)".
QWidget *obScopeChips(const ObState &state, const QString &scope, std::function<void(const QString &)> choose);

ObListSheet *obWalletSheet(const ObState &state, const QString &wallet);
// chips: the scope chips, for the cash only.
ObListSheet *obFlowSheet(const ObState &state, const QString &channel, const QString &title, QWidget *chips = nullptr);
ObListSheet *obCashAllSheet(const ObCashAll &cash, QWidget *chips = nullptr);

// A category of the cash: its line and a thin bar filled to its share.
class ObBar : public QWidget {
    Q_OBJECT
public:
    ObBar(const ObCashCat &cat, qint64 scale, const QColor &color, QWidget *parent = nullptr);
    double share() const { return _share; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    double _share;
    QColor _color;
    QWidget *_strip;
};

// The history of the envelopes and the month's obligations, as list sheets.
QWidget *obEnvHistorySheet(const ObState &state);
// goPayments: closes the sheet and opens the payments section.
QWidget *obMonthlySheet(const ObState &state, std::function<void()> goPayments);
