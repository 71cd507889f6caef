#pragma once
// A seated guest's balance history (a sheet over the PC sheet) and the
// discount line of the PC sheet. Both read Langame through the back end once
// per opening; nothing polls.

#include <QPointer>

#include <optional>

#include "core/data/guest_history.h"
#include "widgets/page_blocks.h"
#include "widgets/sheet_form.h"

class QVBoxLayout;

// "История баланса": three totals and the operations of 30 days, 90 on request.
class GuestHistorySheet : public SheetForm {
    Q_OBJECT
public:
    GuestHistorySheet(const QString &guestId, const QString &name, QWidget *parent = nullptr);
    int days() const { return _days; }
    void showDays(int days);

private:
    QCoro::Task<> load();
    void setContent(QWidget *content);

    QString _guestId;
    int _days = 30;
    quint64 _generation = 0;
    QWidget *_holder;
    QVBoxLayout *_holderLayout;
};

// Opens the history over context and completes when it closes.
QCoro::Task<> showGuestHistory(QWidget *context, QString guestId, QString name);

// "Скидка": read when the line is made; "…" until the answer.
class GuestDiscount : public QWidget {
    Q_OBJECT
public:
    explicit GuestDiscount(const QString &guestId, QWidget *parent = nullptr);
    QString value() const;

private:
    QCoro::Task<> load(QString guestId);
    void setLine(const QString &value, std::optional<QColor> color);
    QVBoxLayout *_layout;
    QPointer<KV> _line;
};
