#pragma once
// "Клубы Tillora": the service operator's page, pushed over the window from
// the settings page. The requests of new clubs from the web site (approve
// gives the new club's code and a welcome to send its director; reject
// keeps it among the processed ones) and every club the service serves.

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/data/platform_clubs.h"

class AsyncView;
#include "widgets/lazy_grid.h"
#include "widgets/write_run.h"
class QVBoxLayout;

class PlatformClubsScreen : public QWidget {
    Q_OBJECT
public:
    explicit PlatformClubsScreen(QWidget *parent = nullptr);

    static void reload();
    QCoro::Task<> approve(ClubRequest request, Press press);
    QCoro::Task<> reject(ClubRequest request, Press press);
    LazyGrid *clubsGrid() const { return _grid; }

private:
    QWidget *build(const PlatformClubs &clubs);
    QWidget *buildRequests(const ClubRequests &requests);
    void fill();
    void fillRequests();

    AsyncView *_requestsView;
    AsyncView *_view;
    QPointer<QWidget> _list;
    QVBoxLayout *_column = nullptr;
    QPointer<LazyGrid> _grid;
    std::optional<PlatformClubs> _clubs;
    QPointer<QWidget> _requestsBox;
    QVBoxLayout *_requestsColumn = nullptr;
    std::optional<ClubRequests> _requests;
    bool _processedOpen = false;
};

// The welcome sheet after an approval: the code, «Копировать», «WhatsApp»
// (when the request's phone makes a chat number) and «Готово».
class NewClubSheet : public QWidget {
    Q_OBJECT
public:
    NewClubSheet(const ClubRequest &request, const QString &code, QWidget *parent = nullptr);
    QString message() const { return _message; }

private:
    QString _message;
};
