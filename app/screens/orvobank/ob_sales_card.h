#pragma once
// "Продажи": what the club earned in a period and from what — five figures,
// plain-language conclusions, revenue by zone, product group, payment
// channel and hour of the day, and the products. Starts on this month; a
// chip switches the period. A period's states are its view's: the
// placeholder while it loads, the error with a retry, a failed re-read
// marked over the figures shown.

#include <QPointer>
#include <QWidget>

#include "core/data/orvobank_sales.h"
#include "widgets/async_view.h"

class InfoCard;
class PageTabs;
class QVBoxLayout;

class ObSalesCard : public QWidget {
    Q_OBJECT
public:
    explicit ObSalesCard(QWidget *parent = nullptr);
    QString period() const { return _period; }
    void setPeriod(const QString &period);
    bool showAll() const { return _showAll; }
    void toggleAll();
    AsyncView *view() const { return _view; }
    // The card's body for a period's answer, as its view shows it.
    QWidget *build(const ObSales &sales);

private:
    void bind();

    QString _period = ObSalesPeriod::month;
    bool _showAll = false;
    InfoCard *_card;
    PageTabs *_chips;
    QVBoxLayout *_holder;
    QPointer<AsyncView> _view;
};

// The revenue of the 24 hours as one painted strip, each bar with its tooltip.
class ObHoursStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 110;
    static constexpr int kBarMax = 90;
    explicit ObHoursStrip(const QList<qint64> &hours, QWidget *parent = nullptr);
    // The bar of an hour as painted at the current size.
    QRectF bar(int hour) const;
    QString tip(int hour) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    bool event(QEvent *e) override;

private:
    QList<qint64> _hours;
    qint64 _top = 1;
};
