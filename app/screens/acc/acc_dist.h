#pragma once
// How one business day's income was split (the finished form) or would be
// split if the running shift closed now (the preview form), and the day sheet
// the bookkeeping page opens from its list of days, where a day whose shifts
// have all closed is split, or split again, on demand.

#include <QPointer>
#include <QWidget>

#include "core/data/acc.h"
#include "widgets/sheet_form.h"

class AccDistView : public QWidget {
    Q_OBJECT
public:
    AccDistView(const AccDist &dist, bool preview, QWidget *parent = nullptr);
};

class AccDaySheet : public SheetForm {
    Q_OBJECT
public:
    // page: where the toast of a re-split shows; period: the month it reloads.
    AccDaySheet(const AccDay &day, const QString &period, QWidget *page);

private:
    static QCoro::Task<std::optional<QString>> resplit(QString date, QString period, QPointer<QWidget> page);
};
