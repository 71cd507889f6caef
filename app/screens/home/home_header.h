#pragma once
// The head of the home page: the greeting by the club's hour, today's line
// (the date, the shift's opening time and its С1/С2 badge, then its team or
// when the last shift closed) and the chips of today and the last shifts.

#include <QWidget>

#include <optional>

#include "core/data/home.h"
#include "screens/section.h"

class QLabel;
class Spinner;
class WrapLayout;

// A small bordered box: the slot's label over the member's first name; a
// link to the employee's card when the id is known and the user manages staff.
class TeamBox : public QWidget {
    Q_OBJECT
public:
    TeamBox(const QString &label, const QString &name, std::function<void()> onTap = {}, QWidget *parent = nullptr);
    QString name() const { return _name; }
    bool tappable() const { return bool(_onTap); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    QString _label, _name;
    std::function<void()> _onTap;
};

// A chip of the chips row: a title over a small grey subtitle.
class ShiftChip : public QWidget {
    Q_OBJECT
public:
    ShiftChip(const QString &title, const QString &subtitle, bool today, std::function<void()> onTap = {},
              QWidget *parent = nullptr);
    QString title() const { return _title; }
    QString subtitle() const { return _subtitle; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    QString _title, _subtitle;
    bool _today;
    std::function<void()> _onTap;
};

class HomeHeader : public QWidget {
    Q_OBJECT
public:
    HomeHeader(QString name, GoFn go, QWidget *parent = nullptr);
    // The last payload (none before the first one) at a club time.
    void set(const std::optional<HomeData> &data, const QDateTime &clubNow);
    void setRefreshing(bool on);
    QString title() const;

private:
    void openEmployee(qint64 id);

    QString _name;
    GoFn _go;
    QLabel *_title;
    Spinner *_spinner;
    QWidget *_today;
    QWidget *_chips;
    std::optional<HomeData> _shown;
    QString _shownStamp;
};
