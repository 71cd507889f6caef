#pragma once
// The finance tabs of the reports page and their shared parts: the loading
// view that tells a failure without a retry of its own, the small grey line,
// the figure tile, a line of the profit and loss statement; and the month's
// profit and loss tab itself (MonthTab) with its day chart.

#include <QColor>
#include <QLabel>
#include <QWidget>

#include <functional>
#include <optional>

#include "core/data/reports.h"
#include "core/theme.h"
#include "widgets/tl_card.h"
#include "widgets/async_view.h"

class PageTabs;

// A provider's state as the finance tabs show it: the page placeholder, the
// error in red without a retry (the tab reads again when opened anew), or
// what build makes of the value.
template <class T>
AsyncView *financeLoading(Provider<T> *provider, std::function<QWidget *(const T &)> build)
{
    AsyncView *view = AsyncView::make<T>(provider, std::move(build));
    view->setLook(AsyncView::Look::Block);
    view->setRetryShown(false);
    return view;
}

// The small grey text of a secondary line.
QLabel *mutedText(const QString &text, bool wrap = true);
// A change against the previous month as its small coloured line.
QLabel *deltaText(qint64 current, qint64 previous, const QString &label);

// One line of text that shrinks its font to fit the width it is given.
class FitText : public QWidget {
    Q_OBJECT
public:
    FitText(const QString &text, const TextStyle &style, QWidget *parent = nullptr);
    QString text() const { return _text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString _text;
    TextStyle _style;
};

// A figure tile: the grey label, the value scaled to fit, a note under it.
class ReportTile : public TlCard {
    Q_OBJECT
public:
    ReportTile(const QString &label, const QString &value, QWidget *note, QWidget *parent = nullptr);
    QString value() const;
};

// A statement line: the label on the left, the value at the right end. A
// sub line is indented with a grey label; a total one is bold.
class PnlLine : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Plain, Sub, Total };
    PnlLine(const QString &label, const QString &value, Kind kind, std::optional<QColor> color = std::nullopt,
            QWidget *parent = nullptr);
    QString label() const;
    QString value() const;
    QColor valueColor() const;

private:
    QLabel *_label;
    QLabel *_value;
};

// The month's revenue by day: one bar a day on a common base line, 120 ×
// revenue ÷ the best day + 1 high, a running day darker, the day's number
// under every fifth bar (every bar up to 10 days), a tooltip per bar.
class DayChart : public QWidget {
    Q_OBJECT
public:
    explicit DayChart(const QList<MonthDay> &days, QWidget *parent = nullptr);
    static constexpr int chartHeight = 150;
    // The bar's rectangle, its label ("" when unlabelled) and its tooltip.
    QRect barRect(int index) const;
    QString label(int index) const;
    QString tip(int index) const;
    int barAt(const QPoint &pos) const;
    QSize sizeHint() const override { return {400, chartHeight}; }
    QSize minimumSizeHint() const override { return {60, chartHeight}; }

protected:
    void paintEvent(QPaintEvent *) override;
    bool event(QEvent *event) override;

private:
    QList<MonthDay> _days;
    qint64 _max;
};

// The tab "Месяц" for one month (YYYY-MM): five tiles, the day chart, the
// statement with the fixed payments by category and the channels.
class MonthTab : public QWidget {
    Q_OBJECT
public:
    explicit MonthTab(const QString &month, QWidget *parent = nullptr);
    QString month() const { return _month; }
    AsyncView *view() const { return _view; }

private:
    QWidget *build(const MonthReport &report);
    QString _month;
    AsyncView *_view;
};

// The finance tabs' period chips: a wrapping row, each chip keyed by the
// prefix, "_" and its option's key; a tap, marked chip or not, picks it.
PageTabs *reportChips(const QList<QPair<QString, QString>> &options, const QString &selected, const QString &prefix);

// One amount of the bank's table: a grey "—" for 0, else the money; bold on ask.
QLabel *bankCell(qint64 amount, bool bold = false);

// A finance tab: period chips over the chosen period's report, which a
// change of period replaces. The tab's constructor shows its first period.
class PeriodChipsTab : public QWidget {
    Q_OBJECT
public:
    QString period() const { return _period; }
    void setPeriod(const QString &key);

protected:
    // key: the tab's objectName; prefix keys its chips (reportChips).
    PeriodChipsTab(const QString &key, const QList<QPair<QString, QString>> &periods, const QString &period,
                   const QString &prefix, QWidget *parent);
    // The view of the report of period() (just chosen).
    virtual AsyncView *periodView() = 0;

private:
    QString _period;
    PageTabs *_chips;
    QWidget *_holder;
};

// The tab "Сверка с банком": the club's income by calendar day and channel
// over a chosen period (7 days first), as a table that scrolls sideways.
class BankTab : public PeriodChipsTab {
    Q_OBJECT
public:
    explicit BankTab(QWidget *parent = nullptr);

private:
    AsyncView *periodView() override;
    QWidget *build(const BankReport &report);
};
