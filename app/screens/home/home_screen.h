#pragma once
// The director's home dashboard (section "home"): a greeting and today's
// shift with its team, the last shifts as chips, then yesterday's recap, the
// money of the running shift, the shift's news, the invoices to pay and the
// club's monthly payments. Every link opens a section through onOpen; the
// page itself never navigates. Its data is reloaded every 60 s while it is
// shown; F5 reloads it and re-reads the shift.

#include <QPointer>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include "core/data/home.h"
#include "screens/frame/section_screen.h"
#include "widgets/kit_page.h"

class DailyPay;
class ErrorRetry;
class HomeHeader;
class Monthly;
class NewsCard;
class OrvoCard;
class QVBoxLayout;
class RecapCard;

class HomeScreen : public KitPage {
    Q_OBJECT
public:
    static constexpr int tickMs = 60000;

    HomeScreen(GoFn onOpen, QString name, QWidget *parent = nullptr);

    // Reloads the home, the invoices and the payments and re-reads the shift
    // (not quietly); done when the shift's read has landed.
    QCoro::Task<> refresh();
    bool refreshing() const { return _refreshing; }
    // Reloads every provider of the page but the shift.
    void tick();
    HomeHeader *header() const { return _header; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void sync();

    GoFn _onOpen;
    HomeHeader *_header;
    QVBoxLayout *_errorSlot;
    QPointer<ErrorRetry> _error;
    QVBoxLayout *_recapSlot;
    QPointer<RecapCard> _recap;
    QVBoxLayout *_newsSlot;
    QPointer<NewsCard> _news;
    QTimer _tick;
    bool _refreshing = false;
};
