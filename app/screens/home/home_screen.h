#pragma once
// The director's home dashboard (section "home"): a greeting and today's
// shift with its team, the last shifts as chips, then yesterday's recap, the
// money of the running shift, the shift's news, the invoices to pay and the
// club's monthly payments. Every link opens a section through onOpen; the
// page itself never navigates. Its data polls while the page is seen (the
// providers' own period); F5 reads the home, the invoices and the payments
// again and re-reads the shift.

#include <QPointer>

#include <qcoro/qcorotask.h>

#include "core/data/home.h"
#include "screens/section.h"
#include "widgets/kit_page.h"

class AsyncView;
class HomeHeader;

class HomeScreen : public KitPage {
    Q_OBJECT
public:
    HomeScreen(GoFn onOpen, QString name, QWidget *parent = nullptr);

    // Reloads the home, the invoices and the payments and re-reads the shift
    // (not quietly); done when the shift's read has landed.
    QCoro::Task<> refresh();
    bool refreshing() const { return _refreshing; }
    HomeHeader *header() const { return _header; }
    // The recap (and the home's error card), the news.
    AsyncView *recapView() const { return _recap; }
    AsyncView *newsView() const { return _news; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    GoFn _onOpen;
    HomeHeader *_header;
    AsyncView *_recap;
    AsyncView *_news;
    bool _refreshing = false;
};
